/*
 * Draws a person's picture, either a photo cropped to a shape or a person icon on a fill.
 * paintAvatar() does the drawing for both the widget and avatarPixmap(), so the two agree for the
 * same look and photo. In the widget a new path goes through reload(), which asks the image cache
 * and repaints when the answer arrives, while paintEvent() works from the stored image alone.
 * Requests are numbered, and an answer whose number is no longer the current one is dropped.
 */
#include "components/avatar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "components/image_cache.h"
#include "fluent/accent_colors.h"
#include "fluent/fluent_icon.h"
#include "fluent/theme.h"
#include "utilities/custom_theme.h"

namespace {

const QColor kBadgeBlue = fluent::AccentColors::blue();

QPainterPath shapePath(const QRectF& box, const AvatarLook& look) {
    QPainterPath path;
    if (look.shape == AvatarLook::Shape::Circle)
        path.addEllipse(box);
    else
        path.addRoundedRect(box, look.cornerRadius, look.cornerRadius);
    return path;
}

qreal screenRatio() {
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

}  // namespace

void paintAvatar(QPainter& p, const QRectF& box, const AvatarLook& look, const QImage& photo) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The stroke is centred on the path, so the path moves in by half the border's width to keep
    // the border inside the box: with a box of 48 and a border of 4, the path is 44 wide and the
    // stroke reaches back to the box's edge.
    const qreal inset = look.border.isValid() ? look.borderWidth / 2 : 0;
    const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
    const QPainterPath path = shapePath(inner, look);
    p.fillPath(path,
               look.background.isValid() ? look.background : AppColors::getSecondaryCardColor());
    if (!photo.isNull()) {
        // Cropped to fill: the photo's middle part of the box's proportions.
        const QSizeF shown = QSizeF(inner.size()).scaled(photo.size(), Qt::KeepAspectRatio);
        // For a photo of 200 by 100 in a square box, shown is 100 by 100 and the source starts at
        // (50, 0).
        const QRectF source(
            QPointF((photo.width() - shown.width()) / 2, (photo.height() - shown.height()) / 2),
            shown);
        p.setClipPath(path);
        p.drawImage(inner, photo, source);
        // The clip ends before the border is drawn, as it would cut off the stroke's outer half.
        p.setClipping(false);
    } else {
        const int iconSize = std::max(8, int(box.width() * look.iconScale));
        const QColor color = look.iconColor.isValid()
                                 ? look.iconColor
                                 : fluent::Theme::instance().colors().secondaryText;
        const QPixmap icon = fluent::FluentIcon::pixmap(Icon::Person, color, iconSize);
        // The source is the pixmap's whole rectangle in device pixels, which can be larger than
        // iconSize on a high-density screen.
        p.drawPixmap(QRectF(box.center() - QPointF(iconSize / 2.0, iconSize / 2.0),
                            QSizeF(iconSize, iconSize)),
                     icon, QRectF(icon.rect()));
    }
    if (look.border.isValid() && look.borderWidth > 0) {
        p.setPen(QPen(look.border, look.borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.restore();
}

QPixmap avatarPixmap(int size, const AvatarLook& look, const QImage& photo) {
    const qreal dpr = screenRatio();
    // A size of 32 at ratio 2 gives 64 device pixels, while the painter below still works in 0 to
    // 32.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintAvatar(p, QRectF(0, 0, size, size), look, photo);
    return pm;
}

Avatar::Avatar(ImageCache& images, int size, QWidget* parent)
    : QWidget(parent), m_images(images), m_size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this,
            qOverload<>(&QWidget::update));
}

void Avatar::setLook(const AvatarLook& look) {
    m_look = look;
    update();
}

void Avatar::setPhotoPath(const std::optional<QString>& path) {
    // Read again also for the same path: the file may have come or gone since.
    m_path = path;
    reload();
}

void Avatar::reload() {
    // Clearing the path takes a new number too, so an answer still on its way cannot bring the old
    // photo back.
    const int request = ++m_request;
    if (!m_path || m_path->isEmpty()) {
        m_loading = false;
        m_photo = QImage();
        update();
        return;
    }
    // The photo shown before stays up until the answer comes.
    m_loading = true;
    const QSize pixels = QSize(m_size, m_size) * screenRatio();
    requestImage(m_images, this, *m_path, pixels, ImageCache::Fit::Cover,
                 [this, request](const QImage& image) {
                     if (request != m_request)
                         return;
                     m_loading = false;
                     m_photo = image;
                     update();
                 });
}

void Avatar::setShadow(bool shown) {
    m_shadow = shown;
    // The margin is part of sizeHint(), so the layout has to ask again: 48 becomes 60 with the
    // shadow.
    updateGeometry();
    update();
}

void Avatar::setBadgeShown(bool shown) {
    m_badge = shown;
    update();
}

void Avatar::setClickable(bool clickable) {
    m_clickable = clickable;
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

QSize Avatar::sizeHint() const {
    return QSize(m_size + 2 * margin(), m_size + 2 * margin());
}

void Avatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(margin(), margin(), m_size, m_size);
    if (m_shadow) {
        // A soft ring of shade, a little lower than the shape.
        const QPointF centre = box.center() + QPointF(0, 2);
        QRadialGradient shade(centre, m_size / 2.0 + margin());
        // The shape's rim as a fraction of the gradient's radius: for a size of 48, 24 / 30 = 0.8.
        // The fade then starts at 0.75, under the picture painted afterwards, and ends at the
        // outer edge.
        const qreal edge = (m_size / 2.0) / (m_size / 2.0 + margin());
        shade.setColorAt(edge - 0.05, fluent::AccentColors::shadow());
        shade.setColorAt(1.0, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawEllipse(centre, m_size / 2.0 + margin(), m_size / 2.0 + margin());
    }
    paintAvatar(p, box, m_look, m_photo);
    if (isBadgeVisible()) {
        const qreal d = 24;
        const QRectF badge(box.right() - d, box.bottom() - d, d, d);
        p.setPen(QPen(fluent::AccentColors::onAccent(), 2));
        p.setBrush(kBadgeBlue);
        p.drawEllipse(badge.adjusted(1, 1, -1, -1));
        const QPixmap eye =
            fluent::FluentIcon::pixmap(Icon::Eye, fluent::AccentColors::onAccent(), 12);
        p.drawPixmap(QRectF(badge.center() - QPointF(6, 6), QSizeF(12, 12)), eye,
                     QRectF(eye.rect()));
    }
}

void Avatar::mouseReleaseEvent(QMouseEvent* e) {
    // A release after the pointer was dragged off the widget is no click; the shadow's margin
    // counts as inside.
    if (m_clickable && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(e);
}
