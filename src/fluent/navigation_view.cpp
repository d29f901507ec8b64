/*
 * Fills a window with a title strip, a fixed-width pane of buttons and a scrolling content area,
 * and swaps pages in that area. A click on a pane button is turned into the button's current index
 * and handed to setSelectedIndex(), which moves the selected mark, disposes of the old page, runs
 * the new entry's factory and then emits selectedIndexChanged(). Main and footer entries sit in
 * two vectors but share one run of indices, which entry() and item() translate. The painted parts
 * read their colours from Theme while painting and repaint on its changed signal.
 */
#include "fluent/navigation_view.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "fluent/fluent_icon.h"
#include "fluent/focus_keeper.h"
#include "fluent/focus_mark.h"
#include "fluent/theme.h"

namespace fluent {

namespace {
// The content area: the page background with a rounded top-left corner, as in the system's
// own navigation views. The focus stays in it when the control that has it goes.
class ContentHost : public QWidget {
public:
    explicit ContentHost(QWidget* parent) : QWidget(parent), m_keeper(new FocusKeeper(this)) {
        connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    // The keeper is asked first; the ordinary Tab step runs only when it returns false.
    bool focusNextPrevChild(bool next) override {
        return m_keeper->keepFocus() || QWidget::focusNextPrevChild(next);
    }
    void paintEvent(QPaintEvent*) override {
        const auto& c = Theme::instance().colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double r = 8;
        QPainterPath path;
        // The outline runs one pixel past the right and bottom edges, so its stroke is seen only
        // at the left and the top. The half-pixel offsets centre the 1 px pen on a pixel row. With
        // r = 8 the top line ends at x = 8.5 and the arc turns from there to (0.5, 8.5).
        path.moveTo(width() + 1, 0.5);
        path.lineTo(r + 0.5, 0.5);
        path.arcTo(QRectF(0.5, 0.5, 2 * r, 2 * r), 90, 90);
        path.lineTo(0.5, height() + 1);
        path.lineTo(width() + 1, height() + 1);
        path.closeSubpath();
        p.setPen(QPen(c.cardBorder, 1));
        p.setBrush(c.page);
        p.drawPath(path);
    }

private:
    FocusKeeper* m_keeper;
};

class Pane : public QWidget {
public:
    explicit Pane(QWidget* parent) : QWidget(parent) {
        connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Theme::instance().colors().window);
    }
};
}  // namespace

NavigationItem::NavigationItem(const Glyph& glyph, const QString& title, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph) {
    setText(title);
    // Makes Qt repaint on enter and leave; paintEvent() reads underMouse() and would show a stale
    // fill without it.
    setAttribute(Qt::WA_Hover);
    // Tab reaches the item, but a click does not take the focus from the control that has it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(36);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void NavigationItem::setSelected(bool selected) {
    m_selected = selected;
    update();
}

void NavigationItem::paintEvent(QPaintEvent*) {
    const auto& c = Theme::instance().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(4, 2, -4, -2);
    QColor fill = Qt::transparent;
    // Pressed wins over selected and hovered. Those two share a fill, so the accent pill is what
    // tells a selected item from a hovered one.
    if (isDown()) {
        fill = c.subtlePressed;
    } else if (m_selected || underMouse()) {
        fill = c.subtleHover;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 4, 4);
    if (m_keyboardFocus && hasFocus())
        paintFocusMark(p, r, 4);
    if (m_selected) {
        // The pill is 16 px high and centred: in a 36 px item r runs from 2 to 34, so the pill
        // spans 10 to 26, level with the icon.
        p.setBrush(c.accent);
        p.drawRoundedRect(QRectF(r.left(), r.center().y() - 8, 3, 16), 1.5, 1.5);
    }
    const QColor fg = isEnabled() ? c.text : c.disabledText;
    p.drawPixmap(QPointF(r.left() + 12, r.center().y() - 8), FluentIcon::pixmap(m_glyph, fg, 16));
    p.setPen(fg);
    // The text starts at 44: 12 px before the icon, 16 for it and 16 after. The width drops by 48
    // to leave 4 px at the right, and the text is elided to that same width.
    p.drawText(QRectF(r.left() + 44, r.top(), r.width() - 48, r.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(text(), Qt::ElideRight, int(r.width() - 48)));
}

void NavigationItem::focusInEvent(QFocusEvent* e) {
    // Remembered for paintEvent(), which knows that the item has the focus but not how it came.
    m_keyboardFocus = isKeyboardFocus(e->reason());
    QAbstractButton::focusInEvent(e);
}

void NavigationItem::focusOutEvent(QFocusEvent* e) {
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(e);
}

NavigationView::NavigationView(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_titleHost = new Pane(this);
    m_titleHost->setObjectName(QStringLiteral("navigationTitleBar"));
    m_titleHost->setFixedHeight(50);
    auto* titleLayout = new QHBoxLayout(m_titleHost);
    titleLayout->setContentsMargins(16, 0, 16, 0);
    outer->addWidget(m_titleHost);

    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    outer->addLayout(row, 1);

    m_pane = new Pane(this);
    m_pane->setObjectName(QStringLiteral("navigationPane"));
    m_pane->setFixedWidth(220);
    auto* paneLayout = new QVBoxLayout(m_pane);
    paneLayout->setContentsMargins(0, 4, 0, 8);
    paneLayout->setSpacing(0);
    m_mainLayout = new QVBoxLayout();
    m_mainLayout->setSpacing(2);
    m_footerLayout = new QVBoxLayout();
    m_footerLayout->setSpacing(2);
    paneLayout->addLayout(m_mainLayout);
    // The stretch takes the spare height and so holds the footer items at the bottom.
    paneLayout->addStretch(1);
    paneLayout->addLayout(m_footerLayout);
    row->addWidget(m_pane);

    m_content = new ContentHost(this);
    m_content->setObjectName(QStringLiteral("navigationContent"));
    auto* contentLayout = new QVBoxLayout(m_content);
    // One pixel stays free at the left and top, or the scroll area would cover the border that
    // ContentHost paints.
    contentLayout->setContentsMargins(1, 1, 0, 0);
    // A page that needs more room than the window gives scrolls here: no page can make its
    // window wider or taller.
    m_scroll = new QScrollArea(m_content);
    m_scroll->setObjectName(QStringLiteral("navigationScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    contentLayout->addWidget(m_scroll);
    row->addWidget(m_content, 1);
}

NavigationItem* NavigationView::makeItem(const Glyph& glyph, const QString& title,
                                         PageFactory factory, bool footer) {
    auto* button = new NavigationItem(glyph, title, m_pane);
    (footer ? m_footer : m_main).push_back({button, std::move(factory)});
    (footer ? m_footerLayout : m_mainLayout)->addWidget(button);
    // The index is looked up at click time, not captured, because a main item added later shifts
    // the footer items: with two main items the first footer item is 2, with three it is 3.
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        for (int i = 0; i < count(); ++i) {
            if (item(i) == button)
                return setSelectedIndex(i);
        }
    });
    renumber();
    return button;
}

void NavigationView::addItem(const Glyph& glyph, const QString& title, PageFactory factory) {
    makeItem(glyph, title, std::move(factory), false);
}

void NavigationView::addFooterItem(const Glyph& glyph, const QString& title, PageFactory factory) {
    makeItem(glyph, title, std::move(factory), true);
}

// Names all the items again, since a new main item moves every footer index up by one.
void NavigationView::renumber() {
    for (int i = 0; i < count(); ++i) item(i)->setObjectName(QStringLiteral("navItem_%1").arg(i));
}

// Maps the shared index to its vector: with three main items, index 4 is m_footer[1]. An index out
// of range, including the initial -1, gives null. The pointer holds only until the next item is
// added, which may move the vector's storage.
NavigationView::Entry* NavigationView::entry(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    const auto main = int(m_main.size());
    return index < main ? &m_main[std::size_t(index)] : &m_footer[std::size_t(index - main)];
}

NavigationItem* NavigationView::item(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    const auto main = int(m_main.size());
    return index < main ? m_main[std::size_t(index)].button
                        : m_footer[std::size_t(index - main)].button;
}

// Null just empties the slot. m_titleBar is a QPointer, so a bar already destroyed elsewhere reads
// as null and is not deleted again.
void NavigationView::setTitleBar(QWidget* titleBar) {
    if (m_titleBar)
        m_titleBar->deleteLater();
    m_titleBar = titleBar;
    if (titleBar)
        m_titleHost->layout()->addWidget(titleBar);
}

void NavigationView::setPaneWidth(int width) {
    m_pane->setFixedWidth(width);
}

// An index out of range or already selected changes nothing and emits nothing. On the first
// selection m_selected is -1, so there is no old button to unmark.
void NavigationView::setSelectedIndex(int index) {
    Entry* e = entry(index);
    if (!e || index == m_selected)
        return;
    if (Entry* old = entry(m_selected))
        old->button->setSelected(false);
    m_selected = index;
    e->button->setSelected(true);
    if (m_page) {
        // Later, not now: the old page may be the sender of the click that got us here.
        m_scroll->takeWidget();
        m_page->hide();
        // takeWidget() left the page without an owner. With a parent again it is destroyed along
        // with the view if that goes before the deferred delete runs.
        m_page->setParent(m_content);
        m_page->deleteLater();
    }
    // With an empty factory, or one that returns null, the content area stays blank, yet the item
    // is selected and the signal still goes out.
    m_page = e->factory ? e->factory() : nullptr;
    if (m_page) {
        // setWidget() turns the page's auto-fill on, so turning it off has to come after this
        // call.
        m_scroll->setWidget(m_page);
        // The host draws the page background with its rounded corner.
        m_page->setAutoFillBackground(false);
        m_page->show();
    }
    // Emitted last, so that handlers find selectedIndex() and currentPage() already changed.
    Q_EMIT selectedIndexChanged(index);
}

}  // namespace fluent
