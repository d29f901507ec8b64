/*
 * Paints a scrollable table of time rows by classes and turns clicks and keys into signals.
 * setContent replaces the columns, rows and cells together; painting, hit testing and tooltips
 * read that content. cellRect and hitAt are the two directions between cells and viewport pixels,
 * both shifted by the scroll bars and the fixed header strip. A mouse press or Enter becomes a
 * Hit, passes isClickable and activate, and ends in a click method, which checks its own
 * conditions before it emits. Grid column 0 holds the timings, so class column c is grid column c
 * + 1.
 */
#include "screens/timetable_grid.h"

#include "fluent/fluent_icon.h"
#include "fluent/theme.h"
#include "screens/timetable_colors.h"
#include "utilities/custom_theme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kW = TimetableGrid::kCellWidth;
constexpr int kH = TimetableGrid::kCellHeight;
constexpr int kPad = 6;

// The pixel size replaces a point size in the base font, so text keeps its proportion to the fixed
// cell height.
QFont sized(const QFont& base, int pixels, int weight = QFont::Normal, bool italic = false) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    return f;
}

// Text wider than the rectangle ends in an ellipsis. It is measured in the font it is drawn with,
// or the cut would fall in the wrong place.
void drawLine(QPainter& p, const QRect& r, const QString& text, const QFont& font,
              const QColor& color, int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, flags, QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width()));
}

}  // namespace

TimetableGrid::TimetableGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("timetableGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events would arrive only while a button is held, and the hand cursor
    // would not follow the pointer.
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setSingleStep(24);
    verticalScrollBar()->setSingleStep(24);
    // The viewport is the receiver, so the connection ends with it; qOverload picks the update()
    // that takes no arguments.
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, viewport(),
            qOverload<>(&QWidget::update));
}

// The cells must come row by row, columnCount() to a row. Break rows need their entries too, since
// the index in cell() counts them. The keyboard cursor keeps its place where the new table still
// has it.
void TimetableGrid::setContent(QList<Column> columns, QList<Row> rows, std::vector<Cell> cells,
                               bool editMode) {
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_cells = std::move(cells);
    m_editMode = editMode;
    // The inner max keeps the upper bound at 0 for an empty table; std::clamp is undefined when
    // the upper bound is below the lower.
    m_currentRow = std::clamp(m_currentRow, 0, std::max(0, bodyRowCount() - 1));
    m_currentColumn = std::clamp(m_currentColumn, 0, columnCount());
    updateScrollBars();
    viewport()->update();
}

// The extra 1 is the header strip, which is as high as one row.
int TimetableGrid::contentHeight() const {
    return kH * (1 + bodyRowCount());
}

// There is no bounds check here. With 5 classes, row 2 and column 3 read entry 2 * 5 + 3 = 13.
const TimetableGrid::Cell& TimetableGrid::cell(int row, int column) const {
    return m_cells[size_t(row) * size_t(columnCount()) + size_t(column)];
}

// A break row gives its label for whatever column is asked. Other cells give nothing unless both
// subject and teacher are set, the same test as in paintCell; a duration of 40 adds "40min".
QStringList TimetableGrid::cellTexts(int row, int column) const {
    const Row& r = m_rows.at(row);
    if (r.isBreak)
        return {r.label};
    const auto& slot = cell(row, column).slot;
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

// Works outside edit mode too. The add row lies at rowCount(), so it is refused here.
void TimetableGrid::clickTiming(int row) {
    if (row >= 0 && row < rowCount())
        Q_EMIT timingClicked(row);
}

// Edit mode is tested here because the Delete key comes straight to this method, past isClickable.
void TimetableGrid::clickDelete(int row) {
    if (m_editMode && row >= 0 && row < rowCount())
        Q_EMIT deleteClicked(row);
}

void TimetableGrid::clickCell(int row, int column) {
    if (row >= 0 && row < rowCount() && column >= 0 && column < columnCount())
        Q_EMIT cellClicked(row, column);
}

void TimetableGrid::clickAddPeriod() {
    if (m_editMode && rowCount() > 0)
        Q_EMIT addPeriodClicked();
}

// The header never scrolls, yet contentHeight counts it, so the last row ends exactly at the
// bottom edge. Ten body rows in a viewport six cells high give a range of 11 - 6 = 5 cells; at the
// end row 9 starts at 1 + 9 - 5 = 5 cells and ends at 6.
void TimetableGrid::updateScrollBars() {
    const QSize view = viewport()->size();
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - view.width()));
    // A page is the height left under the header, but at least one row, so paging still moves in a
    // very low window.
    verticalScrollBar()->setPageStep(std::max(kH, view.height() - kH));
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - view.height()));
}

void TimetableGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void TimetableGrid::scrollContentsBy(int, int) {
    // Everything is painted again instead of shifting pixels, because the header must stay in
    // place while the body moves under it.
    viewport()->update();
}

// Gives viewport coordinates, so the rectangle may lie partly or wholly outside the visible area.
// The column is a grid column, with 0 for the timings.
QRect TimetableGrid::cellRect(int bodyRow, int gridColumn) const {
    return QRect(gridColumn * kW - horizontalScrollBar()->value(),
                 kH + bodyRow * kH - verticalScrollBar()->value(), kW, kH);
}

// Shared by hitAt and paintTiming, so the mark is clickable just where it is drawn.
QRect TimetableGrid::deleteMarkRect(int bodyRow) const {
    const QRect r = cellRect(bodyRow, 0);
    return QRect(r.right() - kPad - 18, r.top() + 4, 20, 20);
}

// The button sits in the timing column of the row after the last stored one.
QRect TimetableGrid::addButtonRect() const {
    const QRect r = cellRect(rowCount(), 0);
    return r.adjusted(kPad, 14, -kPad, -14);
}

// Undoes cellRect: the scroll offsets are added back and the header height taken off before
// dividing. A point 2.5 cells from the left of the content is in grid column 2, which is class
// column 1.
TimetableGrid::Hit TimetableGrid::hitAt(const QPoint& pos) const {
    if (pos.y() < kH)
        return {};  // the header strip
    const int x = pos.x() + horizontalScrollBar()->value();
    const int y = pos.y() - kH + verticalScrollBar()->value();
    if (x < 0 || x >= contentWidth() || y < 0)
        return {};
    const int row = y / kH;
    const int gridColumn = x / kW;
    if (row >= bodyRowCount())
        return {};
    // The add row must be handled before the code below, as m_rows has no entry for it. Only its
    // button counts as a hit.
    if (row == rowCount()) {
        if (gridColumn == 0 && addButtonRect().contains(pos))
            return {Part::AddPeriod, row, -1};
        return {};
    }
    if (gridColumn == 0) {
        // The mark lies inside the timing cell, so it is tested first; otherwise each click on it
        // would count as a click on the timing.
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
            // Break cells react outside edit mode as well, while lesson cells react only in it.
            // Only Cell hits look up the row, and hitAt gives those for stored rows alone.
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
    // The cursor moves to the hit cell even when it is not clickable, and before activate, since a
    // connected handler may replace the content at once.
    if (h.row >= 0) {
        m_currentRow = h.row;
        m_currentColumn = h.part == Part::Cell ? h.column + 1 : 0;
        viewport()->update();
    }
    if (isClickable(h))
        activate(h);
}

void TimetableGrid::mouseMoveEvent(QMouseEvent* e) {
    viewport()->setCursor(isClickable(hitAt(e->position().toPoint())) ? Qt::PointingHandCursor
                                                                      : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(e);
}

// Scrolls by the least amount that shows the whole cell. With a viewport 2.5 cells wide at offset
// 0, grid column 3 ends at 4 cells, so the offset becomes 4 - 2.5 = 1.5 cells.
void TimetableGrid::ensureVisible(int bodyRow, int gridColumn) {
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const int left = gridColumn * kW;
    if (left < h->value())
        h->setValue(left);
    else if (left + kW > h->value() + viewport()->width())
        h->setValue(left + kW - viewport()->width());
    const int top = bodyRow * kH;
    // Rows are visible only below the header, so its height is left out of the room for them.
    const int bodyHeight = viewport()->height() - kH;
    if (top < v->value())
        v->setValue(top);
    else if (top + kH > v->value() + bodyHeight)
        v->setValue(top + kH - bodyHeight);
}

// Works on copies of the cursor. The arrows, Home and End fall through to the end, where it is
// stored and scrolled into view; Enter, Space and Delete return early and leave it where it is.
void TimetableGrid::keyPressEvent(QKeyEvent* e) {
    const int rows = bodyRowCount();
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
            // Builds the Hit a click at the cursor would give, so keys and mouse obey the same
            // isClickable rule.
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
            // Deleting works from the timing column only, where the delete mark is drawn.
            if (col == 0 && row < rowCount())
                clickDelete(row);
            return;
        default:
            return QAbstractScrollArea::keyPressEvent(e);
    }
    if (row == rowCount())
        col = 0;  // the add row has only its button
    m_currentRow = row;
    m_currentColumn = col;
    ensureVisible(row, col);
    viewport()->update();
}

void TimetableGrid::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    // The focus ring is drawn only while the grid has focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
}

void TimetableGrid::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

// The help event is sent to the viewport, so its position can go to hitAt as it is. Returning true
// ends the handling of the event here.
bool TimetableGrid::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const Hit h = hitAt(help->pos());
        QString tip;
        if (h.part == Part::Cell && !m_rows.at(h.row).isBreak) {
            const auto& slot = cell(h.row, h.column).slot;
            if (slot && slot->subjectName && slot->teacherName) {
                tip = *slot->subjectName + u'\n' + *slot->teacherName;
                if (slot->room && !slot->room->isEmpty())
                    tip += QStringLiteral("\nRoom: ") + *slot->room;
            }
        } else if (h.part == Part::Delete) {
            tip = QStringLiteral("Delete");
        }
        // Hiding the text removes a tip left from the cell the pointer was on before.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

// Order matters: cell contents first, then grid lines over them, then the focus ring, and the
// header last. Only the rows and columns in view are painted.
void TimetableGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const QColor page = fluent::Theme::instance().colors().page;
    p.fillRect(viewport()->rect(), page);

    const int hOff = horizontalScrollBar()->value();
    const int vOff = verticalScrollBar()->value();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int gridColumns = columnCount() + 1;
    // With an offset of 1.5 cells and a viewport 3 cells wide, the columns run from 1 to 4 (4.5
    // rounded down), so cells cut by either edge are included.
    const int firstCol = std::clamp(hOff / kW, 0, gridColumns);
    const int lastCol = std::clamp((hOff + width) / kW, 0, gridColumns - 1);

    // The body under the header strip.
    p.save();
    // The clip keeps a row scrolled halfway under the header from painting into its strip.
    p.setClipRect(QRect(0, kH, width, std::max(0, height - kH)));
    const int firstRow = std::max(0, vOff / kH);
    const int lastRow = std::min(bodyRowCount() - 1, (vOff + height - kH) / kH);
    const QColor border = AppColors::getBorderColor(this);
    // lastRow may be the add row, which has no entry in m_rows, so this loop stops at the stored
    // rows.
    for (int r = firstRow; r <= lastRow && r < rowCount(); ++r) {
        if (m_rows.at(r).isBreak) {
            const QRect band = cellRect(r, 0).united(cellRect(r, gridColumns - 1));
            p.fillRect(band, timetable_colors::tint(timetable_colors::orange(), 0.05));
        }
        for (int g = firstCol; g <= lastCol; ++g) {
            const QRect rect = cellRect(r, g);
            if (g == 0)
                paintTiming(p, r, rect);
            else
                paintCell(p, r, g - 1, rect);
        }
    }
    if (m_editMode && rowCount() > 0 && lastRow >= rowCount())
        paintAddRow(p, firstCol, lastCol);
    // Grid lines of the body.
    p.setPen(QPen(border, 1));
    for (int r = firstRow; r <= lastRow; ++r) {
        const QRect rect = cellRect(r, 0).united(cellRect(r, gridColumns - 1));
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    // The vertical lines stop at the last row when the table is shorter than the viewport.
    const int bodyBottom = std::min(height, kH + bodyRowCount() * kH - vOff);
    // One line more than there are columns in view, to close the right side of the last one.
    for (int g = firstCol; g <= lastCol + 1 && g <= gridColumns; ++g) {
        const int x = g * kW - hOff;
        p.drawLine(QPoint(x, kH), QPoint(x, bodyBottom));
    }
    if (hasFocus() && bodyRowCount() > 0) {
        QPen focus(fluent::Theme::instance().colors().accent, 2);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        // A pen 2 pixels wide reaches 1 pixel to either side of its line; the inset keeps the
        // whole ring inside the cell.
        p.drawRect(cellRect(m_currentRow, m_currentColumn).adjusted(1, 1, -2, -2));
    }
    p.restore();

    paintHeader(p, firstCol, lastCol);
}

// Uses the horizontal offset only, so the strip follows the columns sideways but stays at the top
// when the rows scroll.
void TimetableGrid::paintHeader(QPainter& p, int firstCol, int lastCol) const {
    const int hOff = horizontalScrollBar()->value();
    const QColor text = fluent::Theme::instance().colors().text;
    const QColor secondary = AppColors::getSecondaryTextColor(this);
    const QColor border = AppColors::getBorderColor(this);
    const QFont bold = sized(font(), 13, QFont::DemiBold);
    const QFont small = sized(font(), 11);
    for (int g = firstCol; g <= lastCol; ++g) {
        const QRect r(g * kW - hOff, 0, kW, kH);
        p.fillRect(r, AppColors::getCardColor(this));
        p.fillRect(r, AppColors::getHeaderColor(this));
        const QRect inner = r.adjusted(kPad, kPad, -kPad, -kPad);
        if (g == 0) {
            drawLine(p, inner, QStringLiteral("TIMING"), bold, text, Qt::AlignCenter);
        } else {
            const Column& c = m_columns.at(g - 1);
            drawLine(p, QRect(inner.left(), inner.top() + 4, inner.width(), 20), c.className, bold,
                     text, Qt::AlignCenter);
            drawLine(p, QRect(inner.left(), inner.top() + 24, inner.width(), 16), c.section, small,
                     secondary, Qt::AlignCenter);
        }
        p.setPen(QPen(border, 1));
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topLeft(), r.topRight());
    }
    const int right = (columnCount() + 1) * kW - hOff;
    p.drawLine(QPoint(right, 0), QPoint(right, kH));
}

void TimetableGrid::paintTiming(QPainter& p, int row, const QRect& r) const {
    const Row& data = m_rows.at(row);
    const QColor text = fluent::Theme::instance().colors().text;
    const QColor secondary = AppColors::getSecondaryTextColor(this);
    QColor labelColor = text;
    if (data.isBreak) {
        labelColor = timetable_colors::text(timetable_colors::orange());
    } else if (m_editMode) {
        p.fillRect(r, timetable_colors::tint(timetable_colors::blue(), 0.1));
        labelColor = timetable_colors::text(timetable_colors::blue());
    }
    // The label gives up 22 pixels so that it ends before the delete mark. The timing text below
    // needs no such room: it starts 30 pixels down, and the mark ends at 24.
    const int markRoom = m_editMode ? 22 : 0;
    const QRect label(r.left() + kPad, r.top() + 8, r.width() - 2 * kPad - markRoom, 20);
    drawLine(p, label, data.label, sized(font(), 13, QFont::DemiBold), labelColor);
    drawLine(p, QRect(r.left() + kPad, r.top() + 30, r.width() - 2 * kPad, 18), data.timing,
             sized(font(), 11), secondary);
    if (m_editMode) {
        const QRect mark = deleteMarkRect(row);
        p.drawPixmap(
            mark.adjusted(2, 2, -2, -2),
            fluent::FluentIcon::pixmap(QStringLiteral("delete"),
                                       timetable_colors::text(timetable_colors::red()), 16));
    }
}

// A break repeats its label in each class column. A lesson cell without both subject and teacher
// counts as free and shows a plus sign in edit mode, nothing otherwise.
void TimetableGrid::paintCell(QPainter& p, int row, int column, const QRect& r) const {
    const Row& data = m_rows.at(row);
    if (data.isBreak) {
        const QRect box = r.adjusted(4, 4, -4, -4);
        p.setPen(Qt::NoPen);
        p.setBrush(timetable_colors::tint(timetable_colors::orange(), 0.1));
        p.drawRoundedRect(box, 4, 4);
        drawLine(p, box, data.label, sized(font(), 12, QFont::DemiBold),
                 timetable_colors::text(timetable_colors::orange()), Qt::AlignCenter);
        return;
    }
    const Cell& c = cell(row, column);
    const bool assigned = c.slot && c.slot->subjectName && c.slot->teacherName;
    if (!assigned) {
        if (m_editMode) {
            const QRect icon(r.center().x() - 8, r.center().y() - 8, 16, 16);
            p.drawPixmap(icon,
                         fluent::FluentIcon::pixmap(QStringLiteral("add"),
                                                    AppColors::getSecondaryTextColor(this), 16));
        }
        return;
    }
    // The text takes the readable tone of the subject colour, while border and fill below use the
    // colour itself.
    const QColor subject = timetable_colors::text(c.subjectColor);
    const QRect box = r.adjusted(4, 4, -4, -4);
    p.setPen(QPen(fluent::withOpacity(c.subjectColor, 0.6), 1));
    p.setBrush(fluent::withOpacity(c.subjectColor, 0.08));
    // The half-pixel inset centres the 1-pixel border on whole pixels, so it stays sharp under
    // antialiasing.
    p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QRect inner = box.adjusted(kPad, 3, -kPad, -3);
    const bool hasDuration = c.slot->duration.has_value();
    // The lines share the inner height equally: 46 pixels, for example, would give two lines of
    // 23, or three of 15 with a duration.
    const int lines = hasDuration ? 3 : 2;
    const int lineHeight = inner.height() / lines;
    drawLine(p, QRect(inner.left(), inner.top(), inner.width(), lineHeight), *c.slot->subjectName,
             sized(font(), 12, QFont::Bold), subject);
    const QColor teacherColor = m_editMode ? subject : AppColors::getSecondaryTextColor(this);
    drawLine(p, QRect(inner.left(), inner.top() + lineHeight, inner.width(), lineHeight),
             *c.slot->teacherName, sized(font(), m_editMode ? 12 : 11), teacherColor);
    if (hasDuration)
        drawLine(p, QRect(inner.left(), inner.top() + 2 * lineHeight, inner.width(), lineHeight),
                 QString::number(*c.slot->duration) + QStringLiteral("min"), sized(font(), 10),
                 AppColors::getSecondaryTextColor(this));
}

// Reached from paintEvent only in edit mode with at least one stored row, the same conditions
// under which clickAddPeriod emits.
void TimetableGrid::paintAddRow(QPainter& p, int firstCol, int lastCol) const {
    if (firstCol > 0)
        return;  // only the timing column holds something
    const QRect button = addButtonRect();
    const QColor accent = fluent::Theme::instance().colors().accentText;
    p.setPen(QPen(accent, 1));
    p.setBrush(fluent::withOpacity(accent, 0.08));
    p.drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QRect icon(button.left() + 8, button.center().y() - 7, 14, 14);
    p.drawPixmap(icon, fluent::FluentIcon::pixmap(QStringLiteral("add"), accent, 14));
    drawLine(p, button.adjusted(26, 0, -4, 0), QStringLiteral("Add Period"),
             sized(font(), 12, QFont::DemiBold), accent);
    Q_UNUSED(lastCol);
}
