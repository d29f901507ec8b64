/*
 * Paints a timetable of fixed-size cells and turns mouse and key input into signals. setContent()
 * replaces the data; painting and hit testing share the rectangles of cellRect(), with the header
 * strip and the time column held in place while the rest scrolls. Input becomes a Hit,
 * isClickable() decides whether it counts, and activate() hands it to a click method that checks
 * it and emits. Grid column 0 is the time column, so class column 0 is grid column 1, and a body
 * row equal to rowCount() is the row of the add button. Fonts, colours and pictures are cached in
 * m_look until the appearance changes.
 */
#include "screens/timetable/timetable_grid.h"

#include "components/timetable_colors.h"
#include "fluent/fluent_icon.h"
#include "fluent/theme.h"
#include "utilities/custom_theme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStaticText>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kW = TimetableGrid::kCellWidth;
constexpr int kH = TimetableGrid::kCellHeight;
// Shared by the text margins, the delete mark and the add button.
constexpr int kPad = 6;

// Sizes are in pixels, like the cells, so text and row height are in the same unit.
QFont sized(const QFont& base, int pixels, int weight = QFont::Normal, bool italic = false) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    return f;
}

// The metrics must belong to the font beside them, since text is elided with one and drawn with
// the other. The cache is mutable because the painting code reaches a face through a const Look.
struct Face {
    QFont font;
    QFontMetrics metrics;
    // Each text at a width, elided and laid out once: a repaint of the few hundred
    // texts in view then only draws them. Dropped with the look (theme, font).
    mutable QHash<QPair<QString, int>, QStaticText> laidOut;
    explicit Face(const QFont& f) : font(f), metrics(f) {}
};

// One line of text in `r`, elided at its right; centred vertically, and
// horizontally with Qt::AlignHCenter.
void drawLine(QPainter& p, const QRect& r, const QString& text, const Face& face,
              const QColor& color, int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    // A full cache is emptied as a whole; texts still in view are laid out again when they are
    // next drawn.
    constexpr qsizetype kMostKept = 4096;
    // The width is part of the key because it decides where the text is elided. The colour is not,
    // since it comes from the pen at drawing time.
    const QPair<QString, int> key(text, r.width());
    auto it = face.laidOut.constFind(key);
    if (it == face.laidOut.constEnd()) {
        if (face.laidOut.size() >= kMostKept)
            face.laidOut.clear();
        QStaticText line(face.metrics.elidedText(text, Qt::ElideRight, r.width()));
        line.setTextFormat(Qt::PlainText);
        line.prepare(QTransform(), face.font);
        it = face.laidOut.insert(key, line);
    }
    const double width = it->size().width();
    // A text 60 wide in a rectangle 100 wide starts 20 from its left edge. Qt::AlignCenter
    // contains the tested bit, so it centres too.
    const double x = (flags & Qt::AlignHCenter) ? r.left() + (r.width() - width) / 2 : r.left();
    const double y = r.top() + (r.height() - face.metrics.height()) / 2.0;
    p.setFont(face.font);
    p.setPen(color);
    p.save();
    // Intersecting keeps the caller's clip. Replacing it would let the text of a half-scrolled
    // class cell run over the time column.
    p.setClipRect(r, Qt::IntersectClip);
    p.drawStaticText(QPointF(x, y), *it);
    p.restore();
}

}  // namespace

// An aggregate filled by position in look(): a member added or moved here needs the same change
// there.
struct TimetableGrid::Look {
    Face label, small, subject, teacher, teacherLarge, duration, breakText;
    QColor page, text, secondary, border, card, header, accent, accentText;
    QColor orange, blue, red, breakBand, breakCell, editTiming;
    QPixmap deleteMark, addCell, addButton;
    // The rounded box of a cell by its fill and outline colours, drawn once: an
    // antialiased rounded rectangle is filled span by span across the GUI thread
    // pool, and a screen of cells handed out that way costs more than the cells.
    mutable QHash<QPair<QRgb, QRgb>, QPixmap> boxes;
};

namespace {

// The box of a cell, `size` in device-independent pixels; `outline` fully transparent for none.
using CellBoxes = QHash<QPair<QRgb, QRgb>, QPixmap>;

// The key holds just the two colours, so the users of one cache must ask for one box size; both
// calls in paintCell() shrink a cell by 4 on each side.
const QPixmap& cellBox(CellBoxes& boxes, QSize size, double ratio, const QColor& fill,
                       const QColor& outline) {
    const QPair<QRgb, QRgb> key(fill.rgba(), outline.rgba());
    auto it = boxes.constFind(key);
    if (it == boxes.constEnd()) {
        // At a ratio of 2 a box of 100 by 50 gets 200 by 100 real pixels, while the painter goes
        // on counting in 100 by 50.
        QPixmap box(size * ratio);
        box.setDevicePixelRatio(ratio);
        // A new pixmap has undefined content, and the corners outside the rounding are not
        // painted.
        box.fill(Qt::transparent);
        QPainter p(&box);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(fill);
        if (outline.alpha() == 0) {
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRect(QPoint(0, 0), size), 4, 4);
        } else {
            // A pen 1 wide is centred on its path; moving the path in by half a pixel puts the
            // line fully inside the pixmap.
            p.setPen(QPen(outline, 1));
            p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 4,
                              4);
        }
        p.end();
        it = boxes.insert(key, box);
    }
    // The reference lasts until the next insertion into the hash, so it is to be drawn at once and
    // not kept.
    return *it;
}

}  // namespace

// Builds the look on first use after a reset and then returns the same one; the reference must not
// be held across a reset of m_look.
const TimetableGrid::Look& TimetableGrid::look() const {
    if (m_look)
        return *m_look;
    const QFont f = font();
    const auto& theme = fluent::Theme::instance().colors();
    const QColor secondary = AppColors::getSecondaryTextColor(this);
    // The order follows the declaration of Look. Many neighbours are plain colours, so two swapped
    // entries would still compile. The last entry is the empty box cache.
    m_look = std::make_shared<const Look>(Look{
        Face(sized(f, 13, QFont::DemiBold)),
        Face(sized(f, 11)),
        Face(sized(f, 12, QFont::Bold)),
        Face(sized(f, 11)),
        Face(sized(f, 12)),
        Face(sized(f, 10)),
        Face(sized(f, 12, QFont::DemiBold)),
        theme.page,
        theme.text,
        secondary,
        AppColors::getBorderColor(this),
        AppColors::getCardColor(this),
        AppColors::getHeaderColor(this),
        theme.accent,
        theme.accentText,
        timetable_colors::text(timetable_colors::orange()),
        timetable_colors::text(timetable_colors::blue()),
        timetable_colors::text(timetable_colors::red()),
        timetable_colors::tint(timetable_colors::orange(), 0.05),
        timetable_colors::tint(timetable_colors::orange(), 0.1),
        timetable_colors::tint(timetable_colors::blue(), 0.1),
        fluent::FluentIcon::pixmap(Icon::Delete, timetable_colors::text(timetable_colors::red()),
                                   16),
        fluent::FluentIcon::pixmap(Icon::Add, secondary, 16),
        fluent::FluentIcon::pixmap(Icon::Add, theme.accentText, 14),
        {},
    });
    return *m_look;
}

// Drops the cached look, which is built from the widget's font and colours; the next paint makes a
// new one.
void TimetableGrid::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange ||
        e->type() == QEvent::StyleChange)
        m_look.reset();
    QAbstractScrollArea::changeEvent(e);
}

TimetableGrid::TimetableGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("timetableGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent() could not
    // change the cursor on hover.
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setSingleStep(24);
    verticalScrollBar()->setSingleStep(24);
    // Theme and accent have separate signals, and the look holds colours from both, so either one
    // drops it.
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, [this] {
        m_look.reset();
        viewport()->update();
    });
    connect(&fluent::Theme::instance(), &fluent::Theme::accentChanged, this, [this] {
        m_look.reset();
        viewport()->update();
    });
}

// The cells come row by row, one for each class column, and break rows need their places too,
// because cell() counts them in its index.
void TimetableGrid::setContent(QList<Column> columns, QList<Row> rows, std::vector<Cell> cells,
                               bool editMode) {
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_cells = std::move(cells);
    m_editMode = editMode;
    // Clamped after the new rows and mode are in place, since these set the number of body rows.
    // The inner max keeps the upper bound from falling below 0 when there are none.
    m_currentRow = std::clamp(m_currentRow, 0, std::max(0, bodyRowCount() - 1));
    // The upper bound is columnCount() and not one less, because 0 stands for the time column.
    m_currentColumn = std::clamp(m_currentColumn, 0, columnCount());
    updateScrollBars();
    viewport()->update();
}

int TimetableGrid::contentHeight() const {
    return kH * (1 + bodyRowCount());
}

const TimetableGrid::Cell& TimetableGrid::cell(int row, int column) const {
    // With 6 class columns, row 2 and column 3 give index 15. The range is not checked, so callers
    // pass a valid row and column.
    return m_cells[size_t(row) * size_t(columnCount()) + size_t(column)];
}

QStringList TimetableGrid::cellTexts(int row, int column) const {
    const Row& r = m_rows.at(row);
    // A break row gives its label for any column, without reading a cell.
    if (r.isBreak)
        return {r.label};
    const auto& slot = cell(row, column).slot;
    // A slot lacking its subject or its teacher counts as empty, just as in paintCell() and in the
    // tooltip.
    if (!slot || !slot->subjectName || !slot->teacherName)
        return {};
    QStringList out{*slot->subjectName, *slot->teacherName};
    if (slot->duration)
        out.append(QString::number(*slot->duration) + QStringLiteral("min"));
    return out;
}

int TimetableGrid::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

// The click methods check their own ranges, so a call with a row or column outside the grid emits
// nothing.
void TimetableGrid::clickTiming(int row) {
    if (row >= 0 && row < rowCount())
        Q_EMIT timingClicked(row);
}

void TimetableGrid::clickDelete(int row) {
    // The test for edit mode matters for the Delete key, which comes here without passing
    // isClickable().
    if (m_editMode && row >= 0 && row < rowCount())
        Q_EMIT deleteClicked(row);
}

// Does not look at edit mode; for mouse and keys isClickable() has done so before.
void TimetableGrid::clickCell(int row, int column) {
    if (row >= 0 && row < rowCount() && column >= 0 && column < columnCount())
        Q_EMIT cellClicked(row, column);
}

void TimetableGrid::clickAddPeriod() {
    if (m_editMode && rowCount() > 0)
        Q_EMIT addPeriodClicked();
}

void TimetableGrid::updateScrollBars() {
    const QSize view = viewport()->size();
    horizontalScrollBar()->setPageStep(view.width());
    // Content 1000 wide in a view 600 wide scrolls from 0 to 400; content that fits gets the range
    // 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - view.width()));
    // The header strip covers one row of the view, so a page is that much shorter, but at least
    // one row.
    verticalScrollBar()->setPageStep(std::max(kH, view.height() - kH));
    // Both heights include the header strip, so it cancels out and the last row stops at the
    // bottom edge.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - view.height()));
}

void TimetableGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void TimetableGrid::scrollContentsBy(int, int) {
    // The header strip and the time column do not move with the content, so shifting the old
    // pixels would be wrong and the whole view is painted again.
    viewport()->update();
}

// In viewport coordinates: body row 0 starts below the header strip, and a cell scrolled out of
// view gets a rectangle outside the viewport.
QRect TimetableGrid::cellRect(int bodyRow, int gridColumn) const {
    return QRect(columnLeft(gridColumn), kH + bodyRow * kH - verticalScrollBar()->value(), kW, kH);
}

int TimetableGrid::columnLeft(int gridColumn) const {
    // The time column stays at the left edge; the class columns scroll under it.
    return gridColumn == 0 ? 0 : gridColumn * kW - horizontalScrollBar()->value();
}

// Used for both painting and hit testing. The picture of 16 by 16 sits in this square of 20, which
// leaves 2 more pixels to click on each side.
QRect TimetableGrid::deleteMarkRect(int bodyRow) const {
    const QRect r = cellRect(bodyRow, 0);
    return QRect(r.right() - kPad - 18, r.top() + 4, 20, 20);
}

QRect TimetableGrid::addButtonRect() const {
    // The add button's row directly follows the last data row.
    const QRect r = cellRect(rowCount(), 0);
    return r.adjusted(kPad, 14, -kPad, -14);
}

TimetableGrid::Hit TimetableGrid::hitAt(const QPoint& pos) const {
    if (pos.y() < kH)
        return {};  // the header strip
    // The time column does not scroll, so a point over it keeps its x. Right of it the offset
    // counts: 10 pixels past the time column, scrolled by two columns, gives 3 * kW + 10, which is
    // grid column 3 and class column 2.
    const int x = pos.x() < kW ? pos.x() : pos.x() + horizontalScrollBar()->value();
    const int y = pos.y() - kH + verticalScrollBar()->value();
    if (x < 0 || x >= contentWidth() || y < 0)
        return {};
    const int row = y / kH;
    const int gridColumn = x / kW;
    if (row >= bodyRowCount())
        return {};
    // In the add row only the button itself reacts, not the space around it.
    if (row == rowCount()) {
        if (gridColumn == 0 && addButtonRect().contains(pos))
            return {Part::AddPeriod, row, -1};
        return {};
    }
    if (gridColumn == 0) {
        // The mark lies inside the time cell, so it has to be tested before the cell takes the
        // hit.
        if (m_editMode && deleteMarkRect(row).contains(pos))
            return {Part::Delete, row, -1};
        return {Part::Timing, row, -1};
    }
    return {Part::Cell, row, gridColumn - 1};
}

bool TimetableGrid::isClickable(const Hit& h) const {
    switch (h.part) {
        case Part::None:
            return false;
        case Part::Cell:
            // Break cells react outside edit mode as well; teaching cells do so only in it.
            return m_editMode || m_rows.at(h.row).isBreak;
        default:
            return true;
    }
}

void TimetableGrid::activate(const Hit& h) {
    switch (h.part) {
        case Part::Timing:
            clickTiming(h.row);
            break;
        case Part::Delete:
            clickDelete(h.row);
            break;
        case Part::Cell:
            clickCell(h.row, h.column);
            break;
        case Part::AddPeriod:
            clickAddPeriod();
            break;
        case Part::None:
            break;
    }
}

void TimetableGrid::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(e);
    const Hit h = hitAt(e->position().toPoint());
    // The current cell moves even when the hit is not clickable, so the arrow keys continue from
    // there. Hits in the time column, the delete mark and the add button all select column 0.
    if (h.row >= 0) {
        m_currentRow = h.row;
        m_currentColumn = h.part == Part::Cell ? h.column + 1 : 0;
        viewport()->update();
    }
    if (isClickable(h))
        activate(h);
}

void TimetableGrid::mouseMoveEvent(QMouseEvent* e) {
    // The same test as in mousePressEvent(), so the hand appears just where a press does
    // something.
    viewport()->setCursor(isClickable(hitAt(e->position().toPoint())) ? Qt::PointingHandCursor
                                                                      : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(e);
}

void TimetableGrid::ensureVisible(int bodyRow, int gridColumn) {
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // A class column is in view right of the time column, which never scrolls.
    const int left = gridColumn * kW - kW;
    // Scrolling to left puts the column right beside the time column. Its right edge needs left +
    // 2 * kW, as the time column takes one width: grid column 3 in a view three columns wide
    // scrolls to kW.
    if (gridColumn > 0 && left < h->value())
        h->setValue(left);
    else if (gridColumn > 0 && left + 2 * kW > h->value() + viewport()->width())
        h->setValue(left + 2 * kW - viewport()->width());
    const int top = bodyRow * kH;
    // The header strip hides the top of the view, so rows have one row height less to fit in.
    const int bodyHeight = viewport()->height() - kH;
    if (top < v->value())
        v->setValue(top);
    else if (top + kH > v->value() + bodyHeight)
        v->setValue(top + kH - bodyHeight);
}

void TimetableGrid::keyPressEvent(QKeyEvent* e) {
    const int rows = bodyRowCount();
    // Without rows there is no cell to move to or activate.
    if (rows == 0)
        return QAbstractScrollArea::keyPressEvent(e);
    int row = m_currentRow;
    int col = m_currentColumn;
    switch (e->key()) {
        case Qt::Key_Left:
            col = std::max(0, col - 1);
            break;
        case Qt::Key_Right:
            col = std::min(columnCount(), col + 1);
            break;
        case Qt::Key_Up:
            row = std::max(0, row - 1);
            break;
        case Qt::Key_Down:
            row = std::min(rows - 1, row + 1);
            break;
        case Qt::Key_Home:
            col = 0;
            break;
        case Qt::Key_End:
            col = columnCount();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: {
            // Builds the hit that a click on the current cell would give, so keys and mouse go
            // through the same isClickable() and activate().
            Hit h;
            h.row = row;
            if (row == rowCount())
                h.part = col == 0 ? Part::AddPeriod : Part::None;
            else if (col == 0)
                h.part = Part::Timing;
            else {
                h.part = Part::Cell;
                h.column = col - 1;
            }
            if (isClickable(h))
                activate(h);
            return;
        }
        case Qt::Key_Delete:
            // Works only from the time column of a data row; clickDelete() then refuses it outside
            // edit mode.
            if (col == 0 && row < rowCount())
                clickDelete(row);
            return;
        default:
            return QAbstractScrollArea::keyPressEvent(e);
    }
    if (row == rowCount())
        col = 0;  // the add row has only its button
    // Reached by the movement keys alone, since the other branches have returned.
    m_currentRow = row;
    m_currentColumn = col;
    ensureVisible(row, col);
    viewport()->update();
}

void TimetableGrid::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    // The frame around the current cell is drawn only with focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void TimetableGrid::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

bool TimetableGrid::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // The event was sent to the viewport, so its position is already in the coordinates
        // hitAt() expects.
        const Hit h = hitAt(help->pos());
        QString tip;
        if (h.part == Part::Cell && !m_rows.at(h.row).isBreak) {
            const auto& slot = cell(h.row, h.column).slot;
            // Subject and teacher only: rooms are not the grid's.
            if (slot && slot->subjectName && slot->teacherName)
                tip = *slot->subjectName + u'\n' + *slot->teacherName;
        } else if (h.part == Part::Delete) {
            tip = QStringLiteral("Delete");
        }
        // Moving on to a place without a tip takes away the one still showing.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

// Paints only the rows and columns in view, in layers: bands and cells, time column, grid lines,
// focus frame, and the header last. Later layers cover earlier ones, so the order matters.
void TimetableGrid::paintEvent(QPaintEvent*) {
    const Look& l = look();
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), l.page);

    const int hOff = horizontalScrollBar()->value();
    const int vOff = verticalScrollBar()->value();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int gridColumns = columnCount() + 1;
    // The first class column partly or wholly right of the time column, and the last in view.
    const int firstCol = std::clamp((hOff + kW) / kW, 1, gridColumns);
    // Scrolled by 2.5 columns in a view 5 columns wide, the range is 3 to 7. Without class columns
    // it is 1 to 0, and the loops over it do nothing.
    const int lastCol = std::clamp((hOff + width) / kW, 0, gridColumns - 1);
    const QRect classArea(kW, 0, std::max(0, width - kW), height);

    // The body under the header strip.
    p.save();
    // Keeps a row that is partly scrolled up from painting into the header strip.
    p.setClipRect(QRect(0, kH, width, std::max(0, height - kH)));
    const int firstRow = std::max(0, vOff / kH);
    const int lastRow = std::min(bodyRowCount() - 1, (vOff + height - kH) / kH);
    for (int r = firstRow; r <= lastRow && r < rowCount(); ++r) {
        if (m_rows.at(r).isBreak) {
            // The band runs under the time column too, so it is filled before the cells and the
            // timing text are drawn on it.
            const QRect band = cellRect(r, 0).united(cellRect(r, std::max(0, lastCol)));
            p.fillRect(band, l.breakBand);
        }
        p.save();
        // Setting a clip replaces the one before, so the body's rectangle is repeated here.
        // Starting at kW cuts off class cells that have scrolled under the time column.
        p.setClipRect(classArea.intersected(QRect(0, kH, width, std::max(0, height - kH))));
        for (int g = firstCol; g <= lastCol; ++g) paintCell(p, r, g - 1, cellRect(r, g));
        p.restore();
        paintTiming(p, r, cellRect(r, 0));
    }
    if (m_editMode && rowCount() > 0 && lastRow >= rowCount())
        paintAddRow(p, firstCol, lastCol);
    // Grid lines of the body.
    p.setPen(QPen(l.border, 1));
    // The lines stop at the last column when the content is narrower than the view.
    const int right = std::min(width, contentWidth() - hOff);
    for (int r = firstRow; r <= lastRow; ++r) {
        // The last pixel line of the row, so the line belongs to the cell above it.
        const int y = kH + (r + 1) * kH - vOff - 1;
        p.drawLine(QPoint(0, y), QPoint(right, y));
    }
    const int bodyBottom = std::min(height, kH + bodyRowCount() * kH - vOff);
    // The time column's two edges, then the class columns' right of it.
    p.drawLine(QPoint(0, kH), QPoint(0, bodyBottom));
    p.drawLine(QPoint(kW, kH), QPoint(kW, bodyBottom));
    // One step past lastCol draws the right edge of the last column.
    for (int g = firstCol; g <= lastCol + 1 && g <= gridColumns; ++g) {
        const int x = columnLeft(g);
        if (x >= kW)
            p.drawLine(QPoint(x, kH), QPoint(x, bodyBottom));
    }
    if (hasFocus() && bodyRowCount() > 0) {
        p.setPen(QPen(l.accent, 2));
        p.setBrush(Qt::NoBrush);
        // Drawn inset, so that a pen 2 wide stays within the cell.
        p.drawRect(cellRect(m_currentRow, m_currentColumn).adjusted(1, 1, -2, -2));
    }
    p.restore();

    paintHeader(p, firstCol, lastCol);
}

void TimetableGrid::paintHeader(QPainter& p, int firstCol, int lastCol) const {
    const Look& l = look();
    // Never less than the time column, so the strip still covers it when there are no classes.
    const int right = std::max(kW, columnLeft(lastCol) + kW);
    const QRect strip(0, 0, right, kH);
    // The card colour goes first, so a translucent header colour blends with it and not with the
    // page.
    p.fillRect(strip, l.card);
    p.fillRect(strip, l.header);
    p.save();
    // Class headings scroll under the "TIMING" cell, which is drawn after this clip is lifted.
    p.setClipRect(QRect(kW, 0, std::max(0, viewport()->width() - kW), kH));
    for (int g = firstCol; g <= lastCol; ++g) {
        const QRect inner = QRect(columnLeft(g), 0, kW, kH).adjusted(kPad, kPad, -kPad, -kPad);
        const Column& c = m_columns.at(g - 1);
        drawLine(p, QRect(inner.left(), inner.top() + 4, inner.width(), 20), c.className, l.label,
                 l.text, Qt::AlignCenter);
        drawLine(p, QRect(inner.left(), inner.top() + 24, inner.width(), 16), c.section, l.small,
                 l.secondary, Qt::AlignCenter);
    }
    p.restore();
    drawLine(p, QRect(0, 0, kW, kH).adjusted(kPad, kPad, -kPad, -kPad), QStringLiteral("TIMING"),
             l.label, l.text, Qt::AlignCenter);
    p.setPen(QPen(l.border, 1));
    p.drawLine(strip.topLeft(), strip.topRight());
    p.drawLine(strip.bottomLeft(), strip.bottomRight());
    p.drawLine(QPoint(0, 0), QPoint(0, kH));
    p.drawLine(QPoint(kW, 0), QPoint(kW, kH));
    for (int g = firstCol; g <= lastCol + 1; ++g) {
        const int x = columnLeft(g);
        if (x >= kW)
            p.drawLine(QPoint(x, 0), QPoint(x, kH));
    }
}

void TimetableGrid::paintTiming(QPainter& p, int row, const QRect& r) const {
    const Look& l = look();
    const Row& data = m_rows.at(row);
    QColor labelColor = l.text;
    // Breaks keep their orange label in edit mode and do not get the edit tint.
    if (data.isBreak) {
        labelColor = l.orange;
    } else if (m_editMode) {
        p.fillRect(r, l.editTiming);
        labelColor = l.blue;
    }
    // Only the label gives up width: the delete mark ends 24 pixels below the top of the cell,
    // above the timing line that starts at 30.
    const int markRoom = m_editMode ? 22 : 0;
    const QRect label(r.left() + kPad, r.top() + 8, r.width() - 2 * kPad - markRoom, 20);
    drawLine(p, label, data.label, l.label, labelColor);
    drawLine(p, QRect(r.left() + kPad, r.top() + 30, r.width() - 2 * kPad, 18), data.timing,
             l.small, l.secondary);
    if (m_editMode)
        p.drawPixmap(deleteMarkRect(row).adjusted(2, 2, -2, -2), l.deleteMark);
}

void TimetableGrid::paintCell(QPainter& p, int row, int column, const QRect& r) const {
    const Look& l = look();
    const Row& data = m_rows.at(row);
    if (data.isBreak) {
        const QRect box = r.adjusted(4, 4, -4, -4);
        p.drawPixmap(box.topLeft(), cellBox(l.boxes, box.size(), viewport()->devicePixelRatioF(),
                                            l.breakCell, Qt::transparent));
        drawLine(p, box, data.label, l.breakText, l.orange, Qt::AlignCenter);
        return;
    }
    const Cell& c = cell(row, column);
    // The slot is read further down without another test, so this has to cover the slot, its
    // subject and its teacher.
    const bool assigned = c.slot && c.slot->subjectName && c.slot->teacherName;
    if (!assigned) {
        // Outside edit mode an empty cell stays blank.
        if (m_editMode)
            p.drawPixmap(QRect(r.center().x() - 8, r.center().y() - 8, 16, 16), l.addCell);
        return;
    }
    // The box is tinted from the subject colour in either case; a valid text colour replaces it
    // for the text alone.
    const QColor subject = c.textColor.isValid() ? c.textColor : c.subjectColor;
    const QRect box = r.adjusted(4, 4, -4, -4);
    p.drawPixmap(box.topLeft(), cellBox(l.boxes, box.size(), viewport()->devicePixelRatioF(),
                                        fluent::withOpacity(c.subjectColor, kCellTint),
                                        fluent::withOpacity(c.subjectColor, 0.6)));
    const QRect inner = box.adjusted(kPad, 3, -kPad, -3);
    const bool hasDuration = c.slot->duration.has_value();
    const int lines = hasDuration ? 3 : 2;
    // Whole pixels: an inner height of 50 gives three lines of 16, with 2 left over at the bottom.
    // Without a duration the two lines take half each.
    const int lineHeight = inner.height() / lines;
    drawLine(p, QRect(inner.left(), inner.top(), inner.width(), lineHeight), *c.slot->subjectName,
             l.subject, subject);
    drawLine(p, QRect(inner.left(), inner.top() + lineHeight, inner.width(), lineHeight),
             *c.slot->teacherName, m_editMode ? l.teacherLarge : l.teacher,
             m_editMode ? subject : l.secondary);
    if (hasDuration)
        drawLine(p, QRect(inner.left(), inner.top() + 2 * lineHeight, inner.width(), lineHeight),
                 QString::number(*c.slot->duration) + QStringLiteral("min"), l.duration,
                 l.secondary);
}

void TimetableGrid::paintAddRow(QPainter& p, int firstCol, int lastCol) const {
    // Only the time column holds something, and it is always in view.
    Q_UNUSED(firstCol);
    const Look& l = look();
    const QRect button = addButtonRect();
    // Smooths just the rounded outline and is switched off again, because the grid lines that
    // follow use the same painter.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(l.accentText, 1));
    p.setBrush(fluent::withOpacity(l.accentText, 0.08));
    p.drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawPixmap(QRect(button.left() + 8, button.center().y() - 7, 14, 14), l.addButton);
    // The text starts after the 8 pixels of margin, the 14 of the plus sign and a gap of 4.
    drawLine(p, button.adjusted(26, 0, -4, 0), QStringLiteral("Add Period"), l.breakText,
             l.accentText);
    Q_UNUSED(lastCol);
}
