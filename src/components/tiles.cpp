/*
 * Two widgets painted by hand: a fixed square that shows an icon or a picture, and a button that
 * is a whole row. The square fills its ground first and draws the picture over it if one was set,
 * else the glyph. The card gets its size from the row layout its content is put in, and repaints
 * itself when the theme changes.
 */
#include "components/tiles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "fluent/theme.h"

IconTile::IconTile(int side, int radius, const QColor& fill, const fluent::Glyph& glyph,
                   int iconSize, const QColor& iconColor, QWidget* parent)
    : QWidget(parent),
      m_radius(radius),
      m_fill(fill),
      m_glyph(glyph),
      m_iconSize(iconSize),
      m_iconColor(iconColor) {
    setFixedSize(side, side);
}

// A null picture brings the icon back, since paintEvent() tests only isNull().
void IconTile::setPicture(const QPixmap& picture, int padding) {
    m_picture = picture;
    m_padding = padding;
    update();
}

void IconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(Qt::NoPen);
    p.setBrush(m_fill);
    p.drawRoundedRect(rect(), m_radius, m_radius);
    if (!m_picture.isNull()) {
        const QRect box = rect().adjusted(m_padding, m_padding, -m_padding, -m_padding);
        // With side 40 and padding 4 the box is 32 by 32; a 100 by 50 picture becomes 32 by 16 and
        // starts at y = 4 + 8 = 12.
        const QSize size =
            m_picture.deviceIndependentSize().toSize().scaled(box.size(), Qt::KeepAspectRatio);
        const QRect target(box.x() + (box.width() - size.width()) / 2,
                           box.y() + (box.height() - size.height()) / 2, size.width(),
                           size.height());
        p.drawPixmap(target, m_picture);
        return;
    }
    const QPixmap icon = fluent::FluentIcon::pixmap(m_glyph, m_iconColor, m_iconSize);
    p.drawPixmap(QPointF((width() - m_iconSize) / 2.0, (height() - m_iconSize) / 2.0), icon);
}

ClickableCard::ClickableCard(QWidget* parent) : QAbstractButton(parent) {
    // Makes Qt repaint on enter and leave, which the underMouse() test in paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Labels inside take their colour from WindowText, as anywhere else, not ButtonText.
    setBackgroundRole(QPalette::Window);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 12, 12, 12);
    m_row->setSpacing(12);
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this,
            qOverload<>(&QWidget::update));
}

QSize ClickableCard::sizeHint() const {
    return m_row->sizeHint();
}

QSize ClickableCard::minimumSizeHint() const {
    return m_row->minimumSize();
}

void ClickableCard::paintEvent(QPaintEvent*) {
    const auto& c = fluent::Theme::instance().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the 1-pixel border, centred on its path, stays inside the widget and
    // sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hasFocus() ? c.accent : c.cardBorder, 1));
    p.setBrush(c.card);
    p.drawRoundedRect(r, 6, 6);
    if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? c.subtlePressed : c.subtleHover);
        p.drawRoundedRect(r, 6, 6);
    }
}
