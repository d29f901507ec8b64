/*
 * Draws push buttons from the theme's colours. currentStates() reads the widget's state, the
 * virtual backgroundColor() and foregroundColor() turn it into colours, and paintEvent() paints
 * with them, so subclasses restyle by overriding those two. contentSize() measures what
 * paintEvent() draws and also feeds sizeHint(). Setters that can change the size call
 * updateGeometry() as well as update(); those that only change a colour call update() alone.
 */
#include "fluent/button.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "fluent/accent_colors.h"
#include "fluent/fluent_icon.h"
#include "fluent/focus_mark.h"
#include "fluent/progress.h"

namespace fluent {

namespace {
constexpr int kHeight = 32;
constexpr int kPadding = 12;
constexpr int kGap = 8;
constexpr int kRadius = 4;
}  // namespace

Button::Button(Kind kind, const QString& text, QWidget* parent, const Glyph& glyph)
    : QAbstractButton(parent), m_kind(kind), m_glyph(glyph) {
    setText(text);
    // Makes Qt repaint when the pointer enters or leaves, which the hover colours rely on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto repaint = qOverload<>(&QWidget::update);
    connect(&Theme::instance(), &Theme::changed, this, repaint);
    connect(&Theme::instance(), &Theme::accentChanged, this, repaint);
}

Button::Button(const QString& text, QWidget* parent) : Button(Kind::Standard, text, parent) {}

Button::Button(const Glyph& glyph, const QString& text, QWidget* parent)
    : Button(Kind::Standard, text, parent, glyph) {}

void Button::setGlyph(const Glyph& glyph) {
    // Pages set the glyph their state asks for at every redraw; the same one changes nothing
    // (a new size hint would lay out the whole page again).
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    updateGeometry();
    update();
}

void Button::setIconPixelSize(int size) {
    m_iconSize = size;
    updateGeometry();
    update();
}

void Button::setForegroundColor(const QColor& color) {
    m_foreground = color;
    update();
}

void Button::setIconColor(const QColor& color) {
    m_iconColor = color;
    update();
}

void Button::setBusy(bool busy, const QString& text, int ringSize) {
    m_busy = busy;
    m_busyText = text;
    m_ringSize = ringSize;
    // The animation is made the first time the button turns busy, then kept and only started or
    // stopped.
    if (busy && !m_spin)
        m_spin = makeLoopAnimation(this, 1600);
    if (m_spin) {
        if (busy) {
            m_spin->start();
        } else {
            m_spin->stop();
        }
    }
    updateGeometry();
    update();
}

// Pressed and Hovered can both be set, so the colour methods have to test Pressed first. A
// disabled button does not report Hovered.
ButtonStates Button::currentStates() const {
    ButtonStates s;
    if (!isEnabled())
        s |= ButtonState::Disabled;
    if (isDown())
        s |= ButtonState::Pressed;
    if (underMouse() && isEnabled())
        s |= ButtonState::Hovered;
    if (hasFocus())
        s |= ButtonState::Focused;
    return s;
}

QColor Button::backgroundColor() const {
    const auto& c = Theme::instance().colors();
    const ButtonStates s = currentStates();
    if (m_kind == Kind::Standard) {
        if (s & ButtonState::Disabled)
            return c.controlDisabled;
        if (s & ButtonState::Pressed)
            return c.controlPressed;
        if (s & ButtonState::Hovered)
            return c.controlHover;
        return c.control;
    }
    // The other kinds have no fill until hovered or pressed; FilledButton overrides the method and
    // does not get here.
    if (s & ButtonState::Disabled)
        return Qt::transparent;
    if (s & ButtonState::Pressed)
        return c.subtlePressed;
    if (s & ButtonState::Hovered)
        return c.subtleHover;
    return Qt::transparent;
}

QColor Button::foregroundColor() const {
    const auto& c = Theme::instance().colors();
    if (!isEnabled())
        return c.disabledText;
    // A fixed colour outranks the pressed dimming but not the disabled colour.
    if (m_foreground.isValid())
        return m_foreground;
    return isDown() ? c.secondaryText : c.text;
}

QColor Button::borderColor() const {
    return m_kind == Kind::Standard ? Theme::instance().colors().controlBorder : QColor();
}

QSize Button::contentSize(bool busy) const {
    const QFontMetrics fm(font());
    if (busy) {
        const int w =
            m_ringSize + (m_busyText.isEmpty() ? 0 : kGap + fm.horizontalAdvance(m_busyText));
        return {w, m_ringSize};
    }
    int w = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    // The gap counts only between two parts: a 16 px glyph with a 50 px label gives 16 + 8 + 50 =
    // 74, the glyph alone 16.
    if (!m_glyph.isNull())
        w += m_iconSize + (text().isEmpty() ? 0 : kGap);
    return {w, std::max(fm.height(), m_iconSize)};
}

QSize Button::sizeHint() const {
    const QSize normal = contentSize(false);
    const QSize busy = m_busy ? contentSize(true) : QSize();
    const bool iconOnly = text().isEmpty() && !m_glyph.isNull();
    // A lone 16 px icon gets (32 - 16) / 2 = 8 px on each side, 32 in all; a 50 px label gives 50
    // + 24 = 74. The wider of the normal and busy contents counts, so a short busy text does not
    // shrink the button.
    const int pad = iconOnly ? (kHeight - m_iconSize) / 2 : kPadding;
    const int w = std::max(normal.width(), busy.width()) + 2 * pad;
    const int h = std::max(kHeight, normal.height() + 12);
    return {iconOnly ? std::max(w, h) : std::max(w, 40), h};
}

void Button::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the 1 px pen falls on whole pixels instead of blurring over two.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor bg = backgroundColor();
    const QColor border = borderColor();
    p.setPen(border.isValid() && isEnabled() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(r, kRadius, kRadius);
    if (m_kind == Kind::Standard && isEnabled() && !isDown()) {
        // The slightly darker bottom edge of a raised control.
        p.setPen(QPen(Theme::instance().colors().controlBottomBorder, 1));
        // The full outline is drawn again, but the clip lets through only the lowest 3 px, so the
        // darker line follows the rounded corners.
        p.setClipRect(QRectF(0, height() - 3, width(), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, kRadius, kRadius);
        p.setClipping(false);
    }
    if (m_keyboardFocus && hasFocus())
        paintFocusMark(p, rect(), kRadius);

    const QColor fg = foregroundColor();
    const QSize content = contentSize(m_busy);
    // Centred on what is drawn now, so a lone ring sits in the middle even when the button is kept
    // wide for its label.
    double x = (width() - content.width()) / 2.0;
    const double cy = height() / 2.0;
    if (m_busy) {
        drawRingFrame(p, QRectF(x, cy - m_ringSize / 2.0, m_ringSize, m_ringSize),
                      m_spin ? m_spin->currentValue().toDouble() : 0.0, fg);
        if (!m_busyText.isEmpty()) {
            p.setPen(fg);
            p.drawText(QRectF(x + m_ringSize + kGap, 0, width(), height()),
                       Qt::AlignLeft | Qt::AlignVCenter, m_busyText);
        }
        return;
    }
    if (!m_glyph.isNull()) {
        // The icon's own colour is dropped when disabled, so icon and label take the same disabled
        // colour.
        const QColor ic = isEnabled() && m_iconColor.isValid() ? m_iconColor : fg;
        p.drawPixmap(QPointF(x, cy - m_iconSize / 2.0),
                     FluentIcon::pixmap(m_glyph, ic, m_iconSize));
        x += m_iconSize + kGap;
    }
    if (!text().isEmpty()) {
        p.setPen(fg);
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

void Button::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(e);
}

void Button::focusInEvent(QFocusEvent* e) {
    // The reason is known only in this event, so it is kept for paintEvent(), which shows the
    // focus mark by it.
    m_keyboardFocus = isKeyboardFocus(e->reason());
    QAbstractButton::focusInEvent(e);
}

void Button::focusOutEvent(QFocusEvent* e) {
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(e);
}

FilledButton::FilledButton(const QString& text, QWidget* parent)
    : Button(Kind::Filled, text, parent) {}

FilledButton::FilledButton(const Glyph& glyph, const QString& text, QWidget* parent)
    : Button(Kind::Filled, text, parent, glyph) {}

void FilledButton::setFillColor(const QColor& color) {
    m_fill = color;
    update();
}

QColor FilledButton::backgroundColor() const {
    const ButtonStates s = currentStates();
    if (!m_fill.isValid())
        return Theme::instance().filledBackground(s);
    // There is no disabled case: a fixed fill keeps its full colour then, as currentStates()
    // leaves out Hovered.
    if (s & ButtonState::Pressed)
        return withOpacity(m_fill, 0.8);
    if (s & ButtonState::Hovered)
        return withOpacity(m_fill, 0.9);
    return m_fill;
}

QColor FilledButton::foregroundColor() const {
    if (m_fill.isValid())
        return AccentColors::onAccent();
    return Theme::instance().filledForeground(currentStates());
}

// A glyph without a label takes the icon-only path of sizeHint(), which makes the button square.
IconButton::IconButton(const Glyph& glyph, QWidget* parent)
    : Button(Kind::Subtle, {}, parent, glyph) {}

HyperlinkButton::HyperlinkButton(const QString& text, QWidget* parent)
    : Button(Kind::Hyperlink, text, parent) {
    setCursor(Qt::PointingHandCursor);
}

QColor HyperlinkButton::foregroundColor() const {
    const auto& c = Theme::instance().colors();
    if (!isEnabled())
        return c.disabledText;
    if (m_foreground.isValid())
        return m_foreground;
    // Pressing fades the accent text to 80 % opacity; the tests before it keep the order of
    // Button::foregroundColor().
    return isDown() ? withOpacity(c.accentText, 0.8) : c.accentText;
}

}  // namespace fluent
