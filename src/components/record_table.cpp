#include "components/record_table.h"

#include "components/text_views.h"

#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/focus_mark.h"
#include "fluent/status_tone.h"
#include "fluent/theme.h"
#include "utilities/custom_theme.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCache>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyleHints>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr int kPadding = 4;    // each side of a cell: 8 between columns
constexpr int kWidestBar = 3;  // the row mark inside the first cell
// A fixed column widens for this many characters of a text at most; a longer one is cut with
// an ellipsis. A stored text may be megabytes, and measuring or showing it all would cost
// its whole length at every refresh.
constexpr qsizetype kWidestFittedText = 120;
constexpr int kHeaderHeight = 40;
constexpr int kIconSize = 16;
constexpr int kMaxActionSlot = 28;

const QColor kBlue = fluent::AccentColors::blue();
const QColor kRed = fluent::AccentColors::red();

int barWidth(RowMark mark) {
    switch (mark) {
        case RowMark::Selected:
            return 3;
        case RowMark::Shown:
            return 2;
        case RowMark::Plain:
            break;
    }
    return 1;
}

QColor rowBackground(RowMark mark, int row) {
    const bool dark = fluent::Theme::instance().isDark();
    switch (mark) {
        case RowMark::Selected:
            return dark ? fluent::AccentColors::redTintDark()
                        : fluent::AccentColors::redTintLight();
        case RowMark::Shown: {
            // The accent tint over the card, made opaque so the hover layer composes.
            return fluent::composite(AppColors::getHeaderColor(), AppColors::getCardColor());
        }
        case RowMark::Plain:
            break;
    }
    return row % 2 == 0 ? AppColors::getCardColor() : AppColors::getSecondaryCardColor();
}

QColor barColor(RowMark mark) {
    switch (mark) {
        case RowMark::Selected:
            return kRed;
        case RowMark::Shown:
            return kBlue;
        case RowMark::Plain:
            break;
    }
    return AppColors::getBorderColor();
}

QFont cellFont(const QFont& base, int pixelSize, int weight) {
    QFont f = base;
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// Where the action icons of a cell stand: `count` square slots side by side.
struct ActionSlots {
    QRect area;
    int slot = 0;

    ActionSlots(const QRect& content, int count, Qt::Alignment align) {
        if (count <= 0)
            return;
        slot = std::min(kMaxActionSlot, content.width() / count);
        const int width = slot * count;
        int x = content.left();
        if (align & Qt::AlignHCenter)
            x += (content.width() - width) / 2;
        else if (align & Qt::AlignRight)
            x = content.right() + 1 - width;
        area = QRect(x, content.center().y() - slot / 2, width, slot);
    }
    QRect at(int i) const { return QRect(area.left() + i * slot, area.top(), slot, slot); }
    int indexAt(const QPoint& p) const {
        if (slot <= 0 || !area.contains(p))
            return -1;
        return (p.x() - area.left()) / slot;
    }
};

}  // namespace

// Rows and columns only; the delegate reads the cells from the source itself.
class RecordTableModel : public QAbstractTableModel {
public:
    explicit RecordTableModel(RecordTable* table) : QAbstractTableModel(table), m_table(table) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_table->columns().size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || !m_table->source().cell ||
            m_table->columns().at(index.column()).actions)
            return {};
        return m_table->source().cell(index.row(), index.column()).text;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < columnCount())
            return m_table->columns().at(section).title;
        return {};
    }

    // Grows or shrinks at the end, then repaints every row: the view keeps its
    // scroll position and nothing is rebuilt.
    void setRows(int rows) {
        if (rows > m_rows) {
            beginInsertRows({}, m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        } else if (rows < m_rows) {
            beginRemoveRows({}, rows, m_rows - 1);
            m_rows = rows;
            endRemoveRows();
        }
        if (m_rows > 0)
            Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    }
    void columnsChanged() { Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

private:
    RecordTable* m_table;
    int m_rows = 0;
};

class RecordTableView : public QTableView {
public:
    explicit RecordTableView(RecordTable* table) : QTableView(table), m_table(table) {
        m_hold.setSingleShot(true);
        connect(&m_hold, &QTimer::timeout, this, [this] {
            m_held = true;
            m_table->longPressRow(m_pressRow);
        });
        setMouseTracking(true);
    }

    // Lays the rows out now, which a change of their number otherwise leaves to a timer of
    // its own: run after the repaint, it would repaint every row a second time.
    void layoutRowsNow() { executeDelayedItemsLayout(); }

    int hoveredRow() const { return m_hoverRow; }
    int hoveredActionIndex() const { return m_hoverAction; }

    // The row that Up, Down and Enter act on; -1 before the keyboard reached the table.
    int currentRow() const { return m_currentRow; }
    // With `reveal`, scrolls up or down until the row is in view (never sideways).
    void setCurrentRow(int row, bool reveal = true) {
        const int rows = model()->rowCount();
        row = rows == 0 ? -1 : std::clamp(row, 0, rows - 1);
        if (row == m_currentRow)
            return;
        m_currentRow = row;
        if (row >= 0 && reveal) {
            QScrollBar* bar = verticalScrollBar();
            const int top = rowViewportPosition(row);
            const int bottom = top + rowHeight(row);
            if (top < 0)
                bar->setValue(bar->value() + top);
            else if (bottom > viewport()->height())
                bar->setValue(bar->value() + bottom - viewport()->height());
        }
        viewport()->update();
    }

    // The actions column, or -1.
    int actionsColumn() const {
        for (int i = 0; i < m_table->columns().size(); ++i)
            if (m_table->columns().at(i).actions)
                return i;
        return -1;
    }
    // Where the actions column stands while the rows are wider than the view: at the right
    // edge of the viewport, the other columns scrolling under it. Empty when it is in view
    // where it is.
    QRect pinnedActions() const {
        const int column = actionsColumn();
        if (column < 0 || isColumnHidden(column))
            return {};
        // Only while the rows are wider than the view; then also where it stands anyway.
        if (horizontalHeader()->length() <= viewport()->width())
            return {};
        const int width = columnWidth(column);
        return QRect(viewport()->width() - width, 0, width, viewport()->height());
    }
    // The rectangle of a cell as drawn: the actions column's at its pinned place.
    QRect drawnRect(const QModelIndex& index) const {
        QRect r = visualRect(index);
        const QRect pinned = pinnedActions();
        if (!pinned.isEmpty() && index.column() == actionsColumn())
            r.moveLeft(pinned.left());
        return r;
    }
    // The cell drawn under a viewport point: the pinned column over what scrolls under it.
    QModelIndex drawnIndexAt(const QPoint& pos) const {
        const QModelIndex index = indexAt(pos);
        if (!index.isValid() || !pinnedActions().contains(pos))
            return index;
        return model()->index(index.row(), actionsColumn());
    }

    // The space a row leaves below it.
    int gapBelow(RowMark mark) const {
        return mark == RowMark::Selected ? m_table->gapBelowSelected() : 0;
    }
    // The content rectangle of a cell (inside its padding, the row's bar and the space it
    // leaves below).
    QRect contentRect(const QRect& cell, int column, RowMark mark) const {
        const int bar = column == 0 ? barWidth(mark) : 0;
        return cell.adjusted(kPadding + bar, 0, -kPadding, -gapBelow(mark));
    }

    // The action under a viewport point, with its row; -1 when none.
    int actionAt(const QPoint& pos, int* rowOut) const {
        const QModelIndex index = drawnIndexAt(pos);
        *rowOut = index.isValid() ? index.row() : -1;
        if (!index.isValid() || !m_table->columns().at(index.column()).actions ||
            !m_table->source().actions)
            return -1;
        const RowMark mark =
            m_table->source().mark ? m_table->source().mark(index.row()) : RowMark::Plain;
        const QList<RowAction> actions = m_table->source().actions(index.row());
        const ActionSlots slots(contentRect(drawnRect(index), index.column(), mark),
                                int(actions.size()), m_table->columns().at(index.column()).align);
        const int at = slots.indexAt(pos);
        return at >= 0 && !actions.at(at).isNone() ? at : -1;
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            // The cells paint every pixel of their own; the card shows only beside and below
            // the rows, so the rows are not filled twice at every repaint.
            const QRect rows(0, 0, horizontalHeader()->length() - horizontalHeader()->offset(),
                             verticalHeader()->length() - verticalHeader()->offset());
            QPainter p(viewport());
            p.setClipRegion(e->region() - rows);
            p.fillRect(viewport()->rect(), AppColors::getCardColor());
        }
        QTableView::paintEvent(e);
        paintPinnedActions();
        paintCurrentRowMark();
    }

    // A sideways scroll moves the pixels of the viewport, the pinned column's too: the
    // whole viewport is drawn again.
    void scrollContentsBy(int dx, int dy) override {
        QTableView::scrollContentsBy(dx, dy);
        if (dx != 0 && actionsColumn() >= 0) {
            viewport()->update();
            horizontalHeader()->viewport()->update();
        }
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return;
        const QModelIndex index = indexAt(e->position().toPoint());
        m_pressRow = index.isValid() ? index.row() : -1;
        if (m_pressRow >= 0)
            setCurrentRow(m_pressRow, false);
        m_pressPos = e->position().toPoint();
        m_held = false;
        if (m_pressRow >= 0)
            m_hold.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }

    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint pos = e->position().toPoint();
        if (m_pressRow >= 0 &&
            (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_hold.stop();
            m_pressRow = -1;
        }
        int row = -1;
        const int action = actionAt(pos, &row);
        if (row != m_hoverRow || action != m_hoverAction) {
            m_hoverRow = row;
            m_hoverAction = action;
            viewport()->setCursor(action >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
            viewport()->update();
        }
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        const bool tap = m_pressRow >= 0 && !m_held && m_hold.isActive();
        m_hold.stop();
        const int pressed = m_pressRow;
        m_pressRow = -1;
        if (!tap || e->button() != Qt::LeftButton)
            return;
        int row = -1;
        const int action = actionAt(e->position().toPoint(), &row);
        if (row != pressed)
            return;
        if (action >= 0) {
            const QList<RowAction> actions = m_table->source().actions(row);
            m_table->activateAction(row, actions.at(action).name);
        } else {
            m_table->tapRow(row);
        }
    }

    void keyPressEvent(QKeyEvent* e) override {
        const int rows = model()->rowCount();
        switch (e->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (rows > 0) {
                    m_keyboardFocus = true;
                    const int step = e->key() == Qt::Key_Up ? -1 : 1;
                    setCurrentRow(m_currentRow < 0 ? 0 : m_currentRow + step);
                }
                e->accept();
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // What a tap on the row does: its details, or in selection mode its mark.
                if (m_currentRow >= 0 && m_currentRow < rows)
                    m_table->tapRow(m_currentRow);
                e->accept();
                return;
            default:
                break;
        }
        QTableView::keyPressEvent(e);
    }

    void focusInEvent(QFocusEvent* e) override {
        m_keyboardFocus = fluent::isKeyboardFocus(e->reason());
        if (m_currentRow < 0 && m_keyboardFocus)
            setCurrentRow(rowAt(0) >= 0 ? rowAt(0) : 0);
        QTableView::focusInEvent(e);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        m_keyboardFocus = false;
        QTableView::focusOutEvent(e);
        viewport()->update();
    }

    void leaveEvent(QEvent* e) override {
        m_hoverRow = -1;
        m_hoverAction = -1;
        viewport()->update();
        QTableView::leaveEvent(e);
    }

    bool viewportEvent(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            int row = -1;
            const int action = actionAt(help->pos(), &row);
            if (action >= 0) {
                QToolTip::showText(help->globalPos(),
                                   m_table->source().actions(row).at(action).toolTip, viewport());
            } else {
                QToolTip::hideText();
            }
            return true;
        }
        return QTableView::viewportEvent(e);
    }

private:
    // The kit's focus mark around the current row while the keyboard is in the table.
    void paintCurrentRowMark() {
        if (!hasFocus() || !m_keyboardFocus || m_currentRow < 0 ||
            m_currentRow >= model()->rowCount())
            return;
        const int top = rowViewportPosition(m_currentRow);
        QPainter p(viewport());
        fluent::paintFocusMark(p, QRectF(0, top, viewport()->width(), rowHeight(m_currentRow)), 4);
    }

    void paintPinnedActions() {
        const QRect pinned = pinnedActions();
        if (pinned.isEmpty() || model()->rowCount() == 0)
            return;
        const int column = actionsColumn();
        QPainter p(viewport());
        p.setClipRect(pinned);
        p.fillRect(pinned, AppColors::getCardColor());
        const int first = std::max(0, rowAt(0));
        int last = rowAt(viewport()->height() - 1);
        if (last < 0)
            last = model()->rowCount() - 1;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, column);
            option.rect = drawnRect(index);
            itemDelegate()->paint(&p, option, index);
        }
        // Its edge over the columns scrolling under it.
        p.fillRect(QRect(pinned.left(), 0, 1, pinned.height()),
                   fluent::Theme::instance().colors().divider);
    }

    RecordTable* m_table;
    QTimer m_hold;
    int m_currentRow = -1;
    bool m_keyboardFocus = false;
    int m_pressRow = -1;
    QPoint m_pressPos;
    bool m_held = false;
    int m_hoverRow = -1;
    int m_hoverAction = -1;
};

namespace {

// What a cell's pixels depend on besides its place: the texts, then every number
// (colours, sizes, weights, flags) that changes a pixel.
struct CellImageKey {
    QString text;
    QVarLengthArray<quint64, 24> values;  // on the stack: a key is made for every cell painted

    void add(std::initializer_list<quint64> more) { values.append(more.begin(), more.size()); }
    bool operator==(const CellImageKey& o) const = default;
};

size_t qHash(const CellImageKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.values);
}

quint64 colorValue(const QColor& c) {
    return c.isValid() ? quint64(c.rgba()) : quint64(1) << 32;
}

// A number for each font a cell was painted in, so that a key holds it as a value.
quint64 fontNumber(const QFont& font) {
    static QHash<QString, quint64> numbers;
    const QString key = font.key();
    const auto found = numbers.constFind(key);
    if (found != numbers.constEnd())
        return *found;
    const quint64 n = quint64(numbers.size());
    numbers.insert(key, n);
    return n;
}

// What a cell adds to its ground: the part of its picture that differs from the plain
// ground, and where in the cell that part stands (none: the cell is its ground alone).
struct CellInk {
    QImage image;
    QPoint offset;
};

// Cell pictures shared by every table: shaping and drawing the texts and pills of a
// row is most of a repaint, and the same cells come back at every repaint (hover,
// scrolling back, a search typed again). Bounded by bytes.
QCache<CellImageKey, CellInk>& cellImages() {
    static QCache<CellImageKey, CellInk> cache(16 * 1024 * 1024);
    return cache;
}

// The picture cut to the pixels that differ from the one pixel of `ground`, in whole
// logical pixels. A cell is mostly ground: filling it and copying the rest reads a
// fraction of the bytes.
CellInk inkOf(QImage picture, const QImage& ground, int dpr) {
    if (picture.depth() != 32 || ground.depth() != 32)
        return {std::move(picture), {}};
    const QRgb plain = *reinterpret_cast<const QRgb*>(ground.constScanLine(0));
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int first = 0;
        while (first < picture.width() && line[first] == plain) ++first;
        if (first == picture.width())
            continue;
        int last = picture.width() - 1;
        while (line[last] == plain) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return {};
    // Out to whole logical pixels; the picture's sides are whole ones already.
    const auto whole = [dpr](int n) {
        return (n + dpr - 1) / dpr * dpr;
    };
    left -= left % dpr;
    top -= top % dpr;
    const QRect cut(left, top, whole(right + 1 - left), whole(bottom + 1 - top));
    CellInk ink{picture.copy(cut), cut.topLeft() / dpr};
    ink.image.setDevicePixelRatio(dpr);
    return ink;
}

// The format of the raster image `p` draws on, when it is one that a cached picture
// can be copied onto pixel for pixel (whole device pixels, no scaling); else
// Format_Invalid.
QImage::Format copyableTarget(QPainter* p, qreal dpr) {
    QPaintEngine* engine = p->paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return QImage::Format_Invalid;
    const QTransform t = p->deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy()) || dpr != std::floor(dpr))
        return QImage::Format_Invalid;
    return static_cast<const QImage*>(engine->paintDevice())->format();
}

class RecordTableDelegate : public QStyledItemDelegate {
public:
    RecordTableDelegate(RecordTable* table, RecordTableView* view)
        : QStyledItemDelegate(table), m_table(table), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {RecordTable::kMinFlexibleWidth, RecordTable::kRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const RecordTableSource& source = m_table->source();
        const int row = index.row();
        const int column = index.column();
        const TableColumn& spec = m_table->columns().at(column);
        const RowMark mark = source.mark ? source.mark(row) : RowMark::Plain;
        const auto& colors = fluent::Theme::instance().colors();
        // The row above the space it leaves, if any, which shows the card.
        QRect r = option.rect;
        if (const int gap = m_view->gapBelow(mark); gap > 0) {
            p->fillRect(QRect(r.left(), r.bottom() + 1 - gap, r.width(), gap),
                        AppColors::getCardColor());
            r.setBottom(r.bottom() - gap);
        }
        const bool hovered = m_view->hoveredRow() == row;

        const QColor background = rowBackground(mark, row);
        const int bar = column == 0 ? barWidth(mark) : 0;
        // The cell right of the bar and above the divider, drawn once and kept.
        const QRect area(r.left() + bar, r.top(), r.width() - bar, r.height() - 1);
        const QRect content = m_view->contentRect(option.rect, column, mark);
        CellImageKey key;
        const bool withActions = spec.actions && source.actions;
        const bool withCell = !spec.actions && source.cell;
        QList<RowAction> actions;
        int hoveredAction = -1;
        TableCell cell;
        if (withActions) {
            actions = source.actions(row);
            hoveredAction = hovered ? m_view->hoveredActionIndex() : -1;
            for (const RowAction& a : actions) {
                key.text += a.glyph.name() + QChar(u'\0');
                key.add({colorValue(a.color)});
            }
            key.add({quint64(hoveredAction + 1), colorValue(colors.subtlePressed)});
        } else if (withCell) {
            cell = source.cell(row, column);
            key.text = cell.text;
            key.add({quint64(cell.kind), colorValue(cell.color), quint64(cell.weight),
                     quint64(cell.pillStyle), quint64(cell.pixelSize), colorValue(colors.control),
                     colorValue(colors.cardBorder)});
        }
        const auto draw = [&](QPainter* q, const QRect& c) {
            if (withActions)
                paintActions(q, c, spec.align, actions, hoveredAction, background);
            else if (withCell)
                paintCell(q, c, spec.align, cell, option.font, background);
        };
        const qreal dpr = p->device()->devicePixelRatio();
        const QImage::Format format = (withActions || withCell) && !area.isEmpty()
                                          ? copyableTarget(p, dpr)
                                          : QImage::Format_Invalid;
        const bool kept = format != QImage::Format_Invalid;

        // The row's layers: background, hover, divider, bar; under a kept picture (which
        // holds the first two itself) only the strips it leaves.
        auto ground = [&](const QRect& part) {
            p->fillRect(part, background);
            if (hovered)
                p->fillRect(part, colors.subtleHover);
        };
        if (kept) {
            ground(QRect(r.left(), r.bottom(), r.width(), 1));
            if (bar > 0)
                ground(QRect(r.left(), r.top(), bar, r.height() - 1));
        } else {
            ground(r);
        }
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colors.divider);
        if (column == 0)
            p->fillRect(QRect(r.left(), r.top(), bar, r.height()), barColor(mark));

        if (!kept) {
            // Only a cell drawn here sets the painter's pen and font; the rest fill and copy.
            if (withActions || withCell) {
                p->save();
                draw(p, content);
                p->restore();
            }
            return;
        }
        if (!(option.font == m_font)) {
            m_font = option.font;
            m_fontNumber = fontNumber(option.font);
        }
        key.add({m_fontNumber, quint64(spec.align), quint64(area.width()), quint64(area.height()),
                 quint64(content.left() - area.left()), quint64(content.width()),
                 colorValue(background), quint64(hovered), colorValue(colors.subtleHover),
                 colorValue(colors.text), quint64(fluent::Theme::instance().isDark()), quint64(dpr),
                 quint64(format)});
        if (const CellInk* ink = cellImages().object(key)) {
            ground(area);
            if (!ink->image.isNull())
                p->drawImage(area.topLeft() + ink->offset, ink->image);
            return;
        }
        // The same layers as on the row: its background, the hover, then the content.
        QImage image(area.size() * dpr, format);
        image.setDevicePixelRatio(dpr);
        QImage plain(QSize(1, 1), format);
        for (QImage* target : {&image, &plain}) {
            QPainter q(target);
            const QRect local(QPoint(0, 0), target->deviceIndependentSize().toSize());
            q.fillRect(local, background);
            if (hovered)
                q.fillRect(local, colors.subtleHover);
            if (target == &image)
                draw(&q, content.translated(-area.topLeft()));
        }
        p->drawImage(area.topLeft(), image);
        auto* ink = new CellInk(inkOf(std::move(image), plain, int(dpr)));
        cellImages().insert(key, ink, ink->image.sizeInBytes() + qsizetype(sizeof(CellInk)));
    }

private:
    void paintActions(QPainter* p, const QRect& content, Qt::Alignment align,
                      const QList<RowAction>& actions, int hoveredAction,
                      const QColor& background) const {
        const ActionSlots slots(content, int(actions.size()), align);
        p->setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < actions.size(); ++i) {
            if (actions.at(i).isNone())
                continue;
            const QRect slot = slots.at(i);
            if (hoveredAction == i) {
                p->setPen(Qt::NoPen);
                p->setBrush(fluent::Theme::instance().colors().subtlePressed);
                p->drawRoundedRect(QRectF(slot).adjusted(2, 2, -2, -2), 4, 4);
            }
            const QColor color =
                actions.at(i).color.isValid()
                    ? fluent::statusTone(actions.at(i).color, fluent::ToneUse::Icon, background)
                    : fluent::Theme::instance().colors().text;
            const QPixmap icon = fluent::FluentIcon::pixmap(actions.at(i).glyph, color, kIconSize);
            p->drawPixmap(QRect(slot.center().x() - kIconSize / 2 + 1,
                                slot.center().y() - kIconSize / 2 + 1, kIconSize, kIconSize),
                          icon);
        }
    }

    void paintCell(QPainter* p, const QRect& content, Qt::Alignment align, const TableCell& cell,
                   const QFont& base, const QColor& background) const {
        const auto& colors = fluent::Theme::instance().colors();
        // A status colour drawn as text, on the row or on the cell's own tint.
        auto textTone = [&](double tint) {
            if (!cell.color.isValid())
                return colors.text;
            const QColor ground =
                tint > 0 ? fluent::composite(fluent::withOpacity(cell.color, tint), background)
                         : background;
            return fluent::statusTone(
                cell.color, tint > 0 ? fluent::ToneUse::TintedText : fluent::ToneUse::Text, ground);
        };
        const QColor color = textTone(0);
        switch (cell.kind) {
            case TableCell::Kind::Text: {
                p->setFont(cellFont(base, cell.pixelSize, cell.weight));
                p->setPen(color);
                // A character takes a pixel at least: what lies past the width never shows,
                // and a stored text may be megabytes.
                const QString text =
                    p->fontMetrics().elidedText(shownText(cell.text, std::max(content.width(), 1)),
                                                Qt::ElideRight, content.width());
                p->drawText(content, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
                return;
            }
            case TableCell::Kind::Pill:
            case TableCell::Kind::Chip: {
                const bool pill = cell.kind == TableCell::Kind::Pill;
                p->setFont(cellFont(base, pill ? 11 : 12, cell.weight));
                const QFontMetrics fm = p->fontMetrics();
                const int height = pill ? 22 : 24;
                const QString shown = shownText(cell.text, std::max(content.width(), 1));
                const int width =
                    std::min(content.width(), fm.horizontalAdvance(shown) + (pill ? 16 : 14));
                const QRect box = placed(content, align, width, height);
                QColor fill, border, text;
                if (!pill) {
                    fill = cell.color.isValid() ? fluent::withOpacity(cell.color, 0.12)
                                                : colors.control;
                    border = cell.color.isValid() ? fluent::withOpacity(cell.color, 0.4)
                                                  : colors.cardBorder;
                    text = textTone(0.12);
                } else if (cell.pillStyle == TableCell::PillStyle::Filled) {
                    fill = cell.color;
                    border = fluent::withOpacity(cell.color, 0.3);
                    text = fluent::AccentColors::onAccent();
                } else {
                    fill = fluent::withOpacity(cell.color, 0.1);
                    border = cell.pillStyle == TableCell::PillStyle::Outlined
                                 ? cell.color
                                 : fluent::withOpacity(cell.color, 0.3);
                    text = textTone(0.1);
                }
                p->setRenderHint(QPainter::Antialiasing);
                p->setPen(QPen(border, 1));
                p->setBrush(fill);
                p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
                p->setPen(text);
                p->drawText(box.adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextSingleLine,
                            fm.elidedText(shown, Qt::ElideRight, box.width() - 12));
                return;
            }
            case TableCell::Kind::Swatch: {
                const QRect box = placed(content, align, 20, 20);
                p->setRenderHint(QPainter::Antialiasing);
                p->setPen(QPen(AppColors::getBorderColor(), 1));
                p->setBrush(cell.color);
                p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
                return;
            }
        }
    }

    static QRect placed(const QRect& content, Qt::Alignment align, int width, int height) {
        int x = content.left();
        if (align & Qt::AlignHCenter)
            x += (content.width() - width) / 2;
        else if (align & Qt::AlignRight)
            x = content.right() + 1 - width;
        return QRect(x, content.center().y() - height / 2 + 1, width, height);
    }

    RecordTable* m_table;
    RecordTableView* m_view;
    mutable QFont m_font;  // the last font painted with, and its number
    mutable quint64 m_fontNumber = 0;
};

// Column titles, semibold on the accent-tinted band.
class RecordTableHeader : public QHeaderView {
public:
    RecordTableHeader(RecordTable* table, RecordTableView* view)
        : QHeaderView(Qt::Horizontal, view), m_table(table), m_view(view) {
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionsMovable(false);
        setFixedHeight(kHeaderHeight);
        // Its band is painted over the whole of it, so the card under it is not painted
        // again with it.
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Its height is fixed: the base's hint measures every title again whenever the view
    // lays itself out (each time the table is shown), for a height the view never takes.
    QSize sizeHint() const override { return {length(), kHeaderHeight}; }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(viewport());
            p.fillRect(viewport()->rect(), AppColors::getCardColor());
            p.fillRect(viewport()->rect(), AppColors::getHeaderColor());
            p.fillRect(QRect(0, height() - 1, width(), 1),
                       fluent::Theme::instance().colors().divider);
        }
        QHeaderView::paintEvent(e);
        // The pinned actions column's title, at the same place as its cells.
        const QRect pinned = m_view ? m_view->pinnedActions() : QRect();
        if (pinned.isEmpty())
            return;
        QPainter p(viewport());
        const QRect band(pinned.left(), 0, pinned.width(), height());
        p.fillRect(band, AppColors::getCardColor());
        p.fillRect(band, AppColors::getHeaderColor());
        p.fillRect(QRect(band.left(), height() - 1, band.width(), 1),
                   fluent::Theme::instance().colors().divider);
        p.fillRect(QRect(band.left(), 0, 1, height()), fluent::Theme::instance().colors().divider);
        paintSection(&p, band, m_view->actionsColumn());
    }
    void paintSection(QPainter* p, const QRect& rect, int section) const override {
        if (section < 0 || section >= m_table->columns().size())
            return;
        const TableColumn& spec = m_table->columns().at(section);
        p->save();
        p->setFont(cellFont(font(), 14, QFont::DemiBold));
        p->setPen(fluent::Theme::instance().colors().text);
        // The same inset as the cells below, bar included, so titles line up.
        const QRect content =
            rect.adjusted(kPadding + (section == 0 ? kWidestBar : 0), 0, -kPadding, 0);
        p->drawText(content, int(spec.align | Qt::AlignVCenter) | Qt::TextSingleLine,
                    p->fontMetrics().elidedText(spec.title, Qt::ElideRight, content.width()));
        p->restore();
    }

private:
    RecordTable* m_table;
    RecordTableView* m_view;
};

QLabel* centredLabel(QWidget* parent, const QString& name) {
    auto* label = new WrappedLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

RecordTable::RecordTable(QList<TableColumn> columns, QWidget* parent)
    : QWidget(parent), m_columns(std::move(columns)), m_fitted(m_columns.size(), 0) {
    setObjectName(QStringLiteral("recordTable"));
    m_faces = new QStackedLayout(this);
    m_faces->setContentsMargins(0, 0, 0, 0);

    auto* card = new fluent::Card(this);
    card->setPadding(1);
    m_tablePane = card;
    m_tableLayout = card->layout();
    m_tableLayout->setSpacing(0);

    m_model = new RecordTableModel(this);
    m_view = new RecordTableView(this);
    m_view->setObjectName(QStringLiteral("recordTableView"));
    m_view->setHorizontalHeader(new RecordTableHeader(this, m_view));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new RecordTableDelegate(this, m_view));
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Column widths are the table's own; the style's minimum (from the font) would widen
    // narrow columns such as the selection column.
    m_view->horizontalHeader()->setMinimumSectionSize(0);
    m_view->setShowGrid(false);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Reached by Tab; Up and Down move its current row, Enter taps it.
    m_view->setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the table; the view's own current cell never scrolls it.
    m_view->setTabKeyNavigation(false);
    m_view->setAutoScroll(false);
    m_view->setWordWrap(false);
    // Below the fixed columns and the flexible ones' minimum, the rows scroll sideways.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalScrollBar()->setSingleStep(kRowHeight / 2);
    m_view->viewport()->setAutoFillBackground(false);
    // The view paints every pixel of its viewport itself, so the card under it is not
    // painted again at every repaint of the rows.
    m_view->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_view->viewport()->installEventFilter(this);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (fitFixedColumns(false))
            layoutColumns();
    });
    m_tableLayout->addWidget(m_view, 1);

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    auto* empty = new QVBoxLayout(m_empty);
    empty->setSpacing(8);
    empty->addStretch(1);
    m_emptyIcon = new fluent::IconView(fluent::Glyph(), 64, fluent::AccentColors::grey(), m_empty);
    empty->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    empty->addSpacing(8);
    m_emptyTitle = centredLabel(m_empty, QStringLiteral("emptyTitle"));
    fluent::setTextStyle(m_emptyTitle, 18, QFont::DemiBold);
    empty->addWidget(m_emptyTitle);
    m_emptySubtitle = centredLabel(m_empty, QStringLiteral("emptySubtitle"));
    m_emptySubtitle->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppColors::getSecondaryTextColor().name()));
    empty->addWidget(m_emptySubtitle);
    m_emptyButton = new fluent::Button(QString(), m_empty);
    m_emptyButton->setObjectName(QStringLiteral("emptyButton"));
    m_emptyButton->hide();
    empty->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    connect(m_emptyButton, &QAbstractButton::clicked, this, &RecordTable::emptyButtonClicked);
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, m_emptySubtitle, [this] {
        m_emptySubtitle->setStyleSheet(
            QStringLiteral("color: %1;").arg(AppColors::getSecondaryTextColor().name()));
    });
    auto repaint = [this] {
        m_view->viewport()->update();
        m_view->horizontalHeader()->viewport()->update();
    };
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, repaint);
    connect(&fluent::Theme::instance(), &fluent::Theme::accentChanged, this, repaint);

    m_faces->addWidget(m_tablePane);
    m_faces->addWidget(m_empty);
    m_faces->setCurrentWidget(m_empty);
}

RecordTable::~RecordTable() {
    // The view asks the model, which reads the columns and the source, while it is torn
    // down; it goes first, while they still exist, and without this filter watching it go.
    m_view->viewport()->removeEventFilter(this);
    delete m_view;
}

void RecordTable::setSource(RecordTableSource source) {
    m_source = std::move(source);
    m_view->viewport()->update();
}

void RecordTable::setGapBelowSelected(int units) {
    m_gapBelowSelected = units;
    m_view->viewport()->update();
}

void RecordTable::setColumnWidth(int column, int width) {
    if (column < 0 || column >= m_columns.size() || m_columns[column].width == width)
        return;
    m_columns[column].width = width;
    layoutColumns();
}

void RecordTable::refresh(int rowCount) {
    m_model->setRows(rowCount);
    if (fitFixedColumns(true))
        layoutColumns();
    // A view not shown (under the loading ring) lays its rows out as it shows, at the size it
    // then has; laid out now, at the size it last had, they would be laid out again there.
    if (m_view->isVisible())
        m_view->layoutRowsNow();
    if (m_view->currentRow() >= rowCount)
        m_view->setCurrentRow(rowCount - 1);
    m_faces->setCurrentWidget(rowCount > 0 ? m_tablePane : m_empty);
    if (m_footer)
        m_footer->setVisible(rowCount > 0);
    m_view->viewport()->update();
}

int RecordTable::rowCount() const {
    return m_model->rowCount();
}

void RecordTable::setEmptyState(const EmptyState& state) {
    m_emptyIcon->setIcon(state.glyph);
    m_emptyIcon->setVisible(!state.glyph.isNull());
    m_emptyTitle->setText(state.title);
    m_emptySubtitle->setText(state.subtitle);
    m_emptySubtitle->setVisible(!state.subtitle.isEmpty());
    m_emptyButton->setText(state.buttonText);
    m_emptyButton->setVisible(!state.buttonText.isEmpty());
}

bool RecordTable::isShowingEmptyState() const {
    return m_faces->currentWidget() == m_empty;
}

void RecordTable::setFooter(QWidget* footer) {
    if (m_footer)
        m_footer->deleteLater();
    m_footer = footer;
    if (!footer)
        return;
    auto* line = new QFrame(m_tablePane);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;")
                            .arg(fluent::Theme::instance().colors().divider.name(QColor::HexArgb)));
    m_tableLayout->addWidget(line);
    m_tableLayout->addWidget(footer);
    footer->setVisible(rowCount() > 0);
}

void RecordTable::activateAction(int row, const QString& name) {
    if (!actionNames(row).contains(name))
        return;
    Q_EMIT actionActivated(row, name);
}

void RecordTable::tapRow(int row) {
    if (row >= 0 && row < rowCount())
        Q_EMIT rowTapped(row);
}

void RecordTable::longPressRow(int row) {
    if (row >= 0 && row < rowCount())
        Q_EMIT rowLongPressed(row);
}

QTableView* RecordTable::view() const {
    return m_view;
}

QStringList RecordTable::actionNames(int row) const {
    QStringList names;
    if (row < 0 || row >= rowCount() || !m_source.actions)
        return names;
    for (const RowAction& a : m_source.actions(row))
        if (!a.isNone())
            names << a.name;
    return names;
}

bool RecordTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        fitFixedColumns(false);
        layoutColumns();
    }
    return QWidget::eventFilter(watched, event);
}

int RecordTable::sectionWidth(int column, int contentWidth) {
    return contentWidth + 2 * kPadding + (column == 0 ? kWidestBar : 0);
}

int RecordTable::contentWidth(int column) const {
    if (column < 0 || column >= m_columns.size())
        return 0;
    return m_view->horizontalHeader()->sectionSize(column) - sectionWidth(column, 0);
}

int RecordTable::fixedWidth(int column) const {
    return std::max(m_columns.at(column).width, m_fitted.at(column));
}

bool RecordTable::fitFixedColumns(bool rowsChanged) {
    // A column widens to what it has shown: the rows in view, and a screen below them before
    // the view is laid out. A list of many thousand rows is never measured whole.
    const int first = std::max(0, m_view->rowAt(0));
    const int screen = std::max(m_view->viewport()->height(), 20 * kRowHeight) / kRowHeight + 1;
    const int end = std::min(rowCount(), first + screen);
    // The rows to measure: all in view, or those in view not yet measured, below and above.
    std::pair<int, int> spans[2] = {{first, end}, {0, 0}};
    if (!rowsChanged) {
        spans[0] = {first, std::min(end, m_measuredFirst)};
        spans[1] = {std::max(first, m_measuredEnd), end};
        if (spans[0].first >= spans[0].second && spans[1].first >= spans[1].second)
            return false;
    }
    m_measuredFirst = rowsChanged ? first : std::min(first, m_measuredFirst);
    m_measuredEnd = rowsChanged ? end : std::max(end, m_measuredEnd);
    // No rows, no header: the empty view stands in the table's place.
    if (end <= first)
        return false;
    const QFont base = m_view->font();
    // The few faces the cells use, each made once, and each text measured once in it.
    struct Face {
        int pixelSize, weight;
        QFontMetricsF metrics;
        QHash<QString, int> widths;
    };
    std::vector<Face> faces;
    const auto advance = [&](const QString& text, int pixelSize, int weight) {
        auto face = std::find_if(faces.begin(), faces.end(), [&](const Face& f) {
            return f.pixelSize == pixelSize && f.weight == weight;
        });
        if (face == faces.end())
            face = faces.insert(
                faces.end(),
                Face{pixelSize, weight, QFontMetricsF(cellFont(base, pixelSize, weight)), {}});
        const QString shown = shownText(text, kWidestFittedText);
        auto known = face->widths.constFind(shown);
        if (known == face->widths.cend())
            known =
                face->widths.insert(shown, int(std::ceil(face->metrics.horizontalAdvance(shown))));
        return *known;
    };
    // A column once as wide as its title stays so: the titles are measured once.
    const bool titles = !std::exchange(m_titlesFitted, true);
    bool widened = false;
    for (int i = 0; i < m_columns.size(); ++i) {
        const TableColumn& c = m_columns.at(i);
        if (c.width <= 0 || c.actions)
            continue;
        int widest = titles ? advance(c.title, 14, QFont::DemiBold) : 0;
        for (const auto& [from, to] : spans) {
            for (int row = from; m_source.cell && row < to; ++row) {
                const TableCell cell = m_source.cell(row, i);
                switch (cell.kind) {
                    case TableCell::Kind::Text:
                        widest = std::max(widest, advance(cell.text, cell.pixelSize, cell.weight));
                        break;
                    case TableCell::Kind::Pill:
                        widest = std::max(widest, advance(cell.text, 11, cell.weight) + 16);
                        break;
                    case TableCell::Kind::Chip:
                        widest = std::max(widest, advance(cell.text, 12, cell.weight) + 14);
                        break;
                    case TableCell::Kind::Swatch:
                        break;
                }
            }
        }
        if (widest > m_fitted.at(i)) {
            widened = widened || widest > fixedWidth(i);
            m_fitted[i] = widest;
        }
    }
    return widened;
}

int RecordTable::leastWidth() const {
    int width = 2;  // the card's edge on each side
    for (int i = 0; i < m_columns.size(); ++i)
        width += sectionWidth(i, m_columns.at(i).width > 0 ? fixedWidth(i) : kMinFlexibleWidth);
    return width;
}

int RecordTable::heightForRows(int rows) const {
    return 2 + kHeaderHeight + rows * kRowHeight;
}

void RecordTable::layoutColumns() {
    const int available = m_view->viewport()->width();
    int fixed = 0;
    double flex = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        const TableColumn& c = m_columns.at(i);
        if (c.width > 0)
            fixed += sectionWidth(i, fixedWidth(i));
        else
            flex += c.flex;
    }
    const int left = std::max(0, available - fixed);
    // A flexible column whose share is below its least width keeps that least width, and the
    // others share what it leaves: giving it the least on top of the shares would make the
    // rows wider than the view while there is room.
    QList<bool> atLeast(m_columns.size(), false);
    int shared = left;
    double sharing = flex;
    for (bool again = true; again && sharing > 0;) {
        again = false;
        for (int i = 0; i < m_columns.size(); ++i) {
            const TableColumn& c = m_columns.at(i);
            if (c.width > 0 || atLeast[i])
                continue;
            const int least = sectionWidth(i, kMinFlexibleWidth);
            if (shared * c.flex / sharing < least) {
                atLeast[i] = true;
                shared -= least;
                sharing -= c.flex;
                again = true;
            }
        }
    }
    int given = 0;
    int lastShared = -1;
    for (int i = 0; i < m_columns.size(); ++i) {
        const TableColumn& c = m_columns.at(i);
        int width = 0;
        if (c.width > 0) {
            width = sectionWidth(i, fixedWidth(i));
        } else if (atLeast[i]) {
            width = sectionWidth(i, kMinFlexibleWidth);
            given += width;
        } else {
            width = int(std::max(0, shared) * c.flex / sharing);
            given += width;
            lastShared = i;
        }
        m_view->horizontalHeader()->resizeSection(i, width);
    }
    // Rounding leftovers go to the last sharing column, so the rows end flush.
    if (lastShared >= 0 && given < left)
        m_view->horizontalHeader()->resizeSection(
            lastShared, m_view->horizontalHeader()->sectionSize(lastShared) + left - given);
}
