#include "components/rounded_image.h"

#include <QPainter>
#include <QPainterPath>

QPixmap roundedCover(const QImage& image, int size, double radius, double ratio) {
    if (image.isNull())
        return {};
    const int px = qRound(size * ratio);
    const QImage scaled =
        image.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap out(px, px);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, px, px), radius * ratio, radius * ratio);
    p.setClipPath(clip);
    p.drawImage(QPointF((px - scaled.width()) / 2.0, (px - scaled.height()) / 2.0), scaled);
    p.end();
    out.setDevicePixelRatio(ratio);
    return out;
}
