#include "fluent/combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "fluent/fluent_icon.h"
#include "fluent/focus_mark.h"
#include "fluent/theme.h"

namespace fluent {

namespace {
constexpr int kGlyphRole = Qt::UserRole + 100;
constexpr int kNoteRole = Qt::UserRole + 101;

// Draws an item as the kit's list does, then its note after the text.
class NotedItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString note = index.data(kNoteRole).toString();
        if (note.isEmpty())
            return;
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        // Where the item's own text ends, as the style lays it out.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int left = text.left() + margin + QFontMetrics(opt.font).horizontalAdvance(opt.text) +
                         ComboBox::kNoteGap;
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(ComboBox::noteFont(opt.font));
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRect(left, text.top(), std::max(text.right() - left, 0), text.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, note);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString note = index.data(kNoteRole).toString();
        if (!note.isEmpty()) {
            QStyleOptionViewItem opt(option);
            initStyleOption(&opt, index);
            size.rwidth() += ComboBox::kNoteGap +
                             QFontMetrics(ComboBox::noteFont(opt.font)).horizontalAdvance(note);
        }
        return size;
    }
};
}  // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    // Qt's wheel focus would make every box a form scrolls past the one that takes the wheel.
    setFocusPolicy(Qt::StrongFocus);
    // Icons are 16 units (the kit's style says so: setting it here would make the list).
    connect(this, &QComboBox::activated, this, [this](int index) { choose(index); });
    // QComboBox moves to the first item when items arrive; the value decides instead.
    const QAbstractItemModel* items = model();
    for (auto arrived : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(items, arrived, this, &ComboBox::syncToValue);
        connect(items, arrived, this, &ComboBox::itemsChanged);
    }
    connect(items, &QAbstractItemModel::modelReset, this, &ComboBox::syncToValue);
    connect(items, &QAbstractItemModel::modelReset, this, &ComboBox::itemsChanged);
    connect(items, &QAbstractItemModel::dataChanged, this, &ComboBox::itemsChanged);
    connect(items, &QAbstractItemModel::layoutChanged, this, &ComboBox::itemsChanged);
    connect(&Theme::instance(), &Theme::changed, this, &ComboBox::refreshIcons);
}

void ComboBox::addOption(const QString& text, const QVariant& value, const Glyph& glyph) {
    QComboBox::addItem(text, value);
    if (!glyph.isNull()) {
        setItemData(count() - 1, int(glyph.icon()), kGlyphRole);
        setItemIcon(count() - 1,
                    FluentIcon::icon(glyph, Theme::instance().colors().text, kIconSize));
    }
}

void ComboBox::clearOptions() {
    clear();
}

void ComboBox::setValue(const QVariant& value) {
    m_value = value;
    syncToValue();
}

void ComboBox::setOptionFont(int index, const QFont& font) {
    setItemData(index, font, Qt::FontRole);
}

void ComboBox::setOptionNote(int index, const QString& note) {
    setItemData(index, note.isEmpty() ? QVariant() : QVariant(note), kNoteRole);
}

QString ComboBox::optionNote(int index) const {
    return itemData(index, kNoteRole).toString();
}

QFont ComboBox::noteFont(const QFont& font) {
    QFont note = font;
    note.setItalic(true);
    if (note.pixelSize() > 0)
        note.setPixelSize(std::max(note.pixelSize() - 2, 9));
    else
        note.setPointSizeF(note.pointSizeF() * 0.85);
    return note;
}

void ComboBox::choose(int index) {
    if (index < 0 || index >= count())
        return;
    m_value = itemData(index);
    syncToValue();
    Q_EMIT valueChosen(m_value);
}

void ComboBox::syncToValue() {
    if (m_syncing)
        return;
    m_syncing = true;
    setCurrentIndex(m_value.isValid() ? findData(m_value) : -1);
    m_syncing = false;
}

void ComboBox::refreshIcons() {
    const QColor c = Theme::instance().colors().text;
    for (int i = 0; i < count(); ++i) {
        const QVariant glyph = itemData(i, kGlyphRole);
        if (glyph.isValid())
            setItemIcon(i, FluentIcon::icon(Icon(glyph.toInt()), c, kIconSize));
    }
}

void ComboBox::showPopup() {
    // Made when first opened: most drop-downs of a page never are.
    if (!m_popupMade) {
        m_popupMade = true;
        setView(new ComboPopup(this));
        view()->setObjectName(QStringLiteral("comboPopup"));
        view()->setIconSize(iconSize());
        setItemDelegate(new NotedItemDelegate(view()));
        // Styled before the list is measured for its place.
        view()->ensurePolished();
    }
    QComboBox::showPopup();
    fitListToItems();
}

void ComboBox::fitListToItems() {
    // Qt widens the list only to its own measure of the texts, without the rows' padding and
    // notes: a list narrower than its widest row is widened to it, staying on the screen.
    QAbstractItemView* list = view();
    QWidget* popup = list->window();
    if (!popup->isVisible())
        return;
    const int missing = list->sizeHintForColumn(0) - list->viewport()->width();
    if (missing <= 0)
        return;
    QRect place = popup->geometry();
    place.setWidth(place.width() + missing);
    if (const QScreen* shown = popup->screen()) {
        const QRect room = shown->availableGeometry();
        place.setWidth(std::min(place.width(), room.width()));
        if (place.right() > room.right())
            place.moveRight(room.right());
        if (place.left() < room.left())
            place.moveLeft(room.left());
    }
    popup->setGeometry(place);
}

void ComboBox::itemsChanged() {
    m_measure.hint.reset();
    m_measure.least.reset();
    if (sizeAdjustPolicy() == AdjustToContentsOnFirstShow)
        updateGeometry();
}

void ComboBox::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        m_measure.hint.reset();
        m_measure.least.reset();
    }
    QComboBox::changeEvent(e);
}

QSize ComboBox::sizeHint() const {
    return sizeAdjustPolicy() == AdjustToContentsOnFirstShow ? measuredFace(false)
                                                             : QComboBox::sizeHint();
}

QSize ComboBox::minimumSizeHint() const {
    return sizeAdjustPolicy() == AdjustToContentsOnFirstShow ? measuredFace(true)
                                                             : QComboBox::minimumSizeHint();
}

QSize ComboBox::measuredFace(bool least) const {
    Measure& m = m_measure;
    if (m.placeholder != placeholderText() || m.iconSize != iconSize() ||
        m.leastLength != minimumContentsLength()) {
        m = {placeholderText(), iconSize(), minimumContentsLength(), {}, {}};
    }
    std::optional<QSize>& cached = least ? m.least : m.hint;
    if (cached)
        return *cached;
    // As Qt measures items it follows: the widest text, an icon and a gap before it when it
    // has one, at least seven x's when there are none, the least length and the placeholder.
    const QFontMetrics fm = fontMetrics();
    const int iconRoom = iconSize().width() + 4;
    int width = 0;
    bool icons = false;
    const bool items = !least || minimumContentsLength() == 0;
    if (items && count() == 0)
        width = 7 * fm.horizontalAdvance(u'x');
    const QFontMetrics noteMetrics(noteFont(font()));
    for (int i = 0; i < count(); ++i) {
        const bool icon = !itemIcon(i).isNull();
        icons |= icon;
        if (!items)
            continue;
        const QString note = optionNote(i);
        // The list is at least as wide as the face: a noted item fits both.
        const int noteRoom = note.isEmpty() ? 0 : kNoteGap + noteMetrics.horizontalAdvance(note);
        width = std::max(width,
                         fm.boundingRect(itemText(i)).width() + (icon ? iconRoom : 0) + noteRoom);
    }
    if (minimumContentsLength() > 0) {
        width = std::max(
            width, minimumContentsLength() * fm.horizontalAdvance(u'X') + (icons ? iconRoom : 0));
    }
    if (!placeholderText().isEmpty())
        width = std::max(width, fm.boundingRect(placeholderText()).width());
    int height = std::max(int(std::ceil(QFontMetricsF(fm).height())), 14) + 2;
    if (icons)
        height = std::max(height, iconSize().height() + 2);
    cached = faceSize({width, height});
    return *cached;
}

QSize ComboBox::faceSize(QSize contents) {
    // The box and the chevron's room around the widest item, with two units to spare.
    constexpr int kWidthAround = 2 * kBorder + kPaddingLeft + kPaddingRight + kChevronRoom + 2;
    return {contents.width() + kWidthAround,
            std::max(contents.height(), kInnerHeight) + 2 * kBorder};
}

bool ComboBox::event(QEvent* e) {
    // The whole face changes under the pointer, not only the part it is over.
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
        update();
    // A text cut short on the face shows whole in its tooltip.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString shown = currentIndex() < 0 ? placeholderText() : currentText();
        if (fontMetrics().horizontalAdvance(shown) > textField().width()) {
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), shown, this);
            return true;
        }
    }
    return QComboBox::event(e);
}

void ComboBox::focusInEvent(QFocusEvent* e) {
    m_keyboardFocus = isKeyboardFocus(e->reason());
    QComboBox::focusInEvent(e);
}

void ComboBox::focusOutEvent(QFocusEvent* e) {
    m_keyboardFocus = false;
    QComboBox::focusOutEvent(e);
}

void ComboBox::wheelEvent(QWheelEvent* e) {
    if (!hasFocus()) {
        e->ignore();
        return;
    }
    // Qt's own step would make the list only to move the choice; the wheel picks as a user
    // does, past items that cannot be picked.
    const int step = e->angleDelta().y() > 0 ? -1 : e->angleDelta().y() < 0 ? 1 : 0;
    e->accept();
    if (step == 0)
        return;
    for (int i = currentIndex() + step; i >= 0 && i < count(); i += step) {
        if (model()->flags(model()->index(i, modelColumn(), rootModelIndex())) &
            Qt::ItemIsEnabled) {
            choose(i);
            return;
        }
    }
}

QRect ComboBox::textField() const {
    QRect field = rect().adjusted(kBorder + kPaddingLeft, kBorder,
                                  -kBorder - kPaddingRight - kChevronRoom, -kBorder);
    if (currentIndex() >= 0 && !itemIcon(currentIndex()).isNull())
        field.setLeft(field.left() + iconSize().width() + kIconGap);
    return field;
}

void ComboBox::paintEvent(QPaintEvent*) {
    const auto& c = Theme::instance().colors();
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const bool enabled = opt.state & QStyle::State_Enabled;
    QColor fill = c.control;
    if (!enabled)
        fill = c.controlDisabled;
    else if (opt.state & QStyle::State_On)
        fill = c.controlPressed;
    else if (underMouse())
        fill = c.controlHover;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr qreal kRadius = 4;
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(c.controlBorder, kBorder));
    p.setBrush(fill);
    p.drawRoundedRect(r, kRadius, kRadius);
    // The slightly darker bottom edge.
    p.setPen(QPen(c.controlBottomBorder, kBorder));
    p.setBrush(Qt::NoBrush);
    p.setClipRect(QRectF(0, height() - 3, width(), 3));
    p.drawRoundedRect(r, kRadius, kRadius);
    p.setClipping(false);
    if (m_keyboardFocus && hasFocus())
        paintFocusMark(p, rect(), kRadius);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The item shown, or the placeholder, in the text colour as the sheet had them; cut with
    // an ellipsis where it does not fit (its tooltip shows it whole).
    const QRect field = textField();
    const bool placeholder = currentIndex() < 0;
    const QIcon icon = placeholder ? QIcon() : itemIcon(currentIndex());
    if (!icon.isNull()) {
        const QSize size = iconSize();
        const QPixmap pixmap =
            icon.pixmap(size, devicePixelRatioF(), enabled ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(QPoint(field.left() - size.width() - kIconGap,
                            field.top() + (field.height() - size.height()) / 2),
                     pixmap);
    }
    p.setClipRect(field);
    p.setPen(enabled ? c.text : c.disabledText);
    p.drawText(field, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(placeholder ? placeholderText() : currentText(),
                                        Qt::ElideRight, field.width()));

    // The chevron, in the theme's colour.
    p.setClipping(false);
    const QColor fg = enabled ? c.secondaryText : c.disabledText;
    p.drawPixmap(QPointF(width() - 26, (height() - 12) / 2.0),
                 FluentIcon::pixmap(Icon::ChevronDown, fg, 12));
}

}  // namespace fluent
