#include "components/rounded_image.h"

#include <QPainter>
#include <QPainterPath>

QImage coverPart(const QImage& image, QSize box) {
    if (image.isNull() || box.isEmpty())
        return {};
    // The largest part of the image with the box's proportions, in source pixels.
    const QSize part = box.scaled(image.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (part.width() > box.width() && part.height() > box.height()) {
        // Larger than the box both ways: the whole image scaled down to cover the box, which
        // is no larger than the image, then its middle.
        const QSize covering = image.size().scaled(box, Qt::KeepAspectRatioByExpanding);
        const QImage scaled =
            image.scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return scaled.copy(QRect(
            QPoint((covering.width() - box.width()) / 2, (covering.height() - box.height()) / 2),
            box));
    }
    // No larger than the box: its middle as it is, the view scaling it up as it draws.
    if (part == image.size())
        return image;
    return image.copy(QRect(
        QPoint((image.width() - part.width()) / 2, (image.height() - part.height()) / 2), part));
}

QPixmap roundedCover(const QImage& image, int size, double radius, double ratio) {
    const int px = qRound(size * ratio);
    const QImage part = coverPart(image, QSize(px, px));
    if (part.isNull())
        return {};
    QPixmap out(px, px);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, px, px), radius * ratio, radius * ratio);
    p.setClipPath(clip);
    p.drawImage(QRectF(0, 0, px, px), part);
    p.end();
    out.setDevicePixelRatio(ratio);
    return out;
}
