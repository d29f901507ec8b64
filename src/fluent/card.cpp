#include "fluent/card.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QRegion>
#include <QVBoxLayout>

#include "fluent/theme.h"

namespace fluent {

Card::Card(QWidget* parent) : QFrame(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(12, 12, 12, 12);
    m_layout->setSpacing(8);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void Card::setPadding(int padding) {
    m_layout->setContentsMargins(padding, padding, padding, padding);
}

void Card::setRadius(int radius) {
    m_radius = radius;
    update();
}

void Card::setBackgroundColor(const QColor& color) {
    m_background = color;
    update();
}

void Card::setBorderColor(const QColor& color) {
    m_border = color;
    update();
}

QColor Card::backgroundColor() const {
    return m_background.isValid() ? m_background : Theme::instance().colors().card;
}

namespace {
// The box drawn whole: an antialiased rounded rectangle with a one-unit border.
void drawBox(QPainter& p, const QRectF& area, const QColor& fill, const QColor& border,
             int radius) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// The box at its least size, with one plain row and column across its middle: a larger box
// is the same corners, those middle pixels stretched along its edges, and a plain fill.
QPixmap boxPieces(const QColor& fill, const QColor& border, int radius, int corner, int dpr) {
    const QString key = QStringLiteral("fluent-card:%1:%2:%3:%4")
                            .arg(fill.rgba(), 8, 16)
                            .arg(border.rgba(), 8, 16)
                            .arg(radius)
                            .arg(dpr);
    QPixmap pieces;
    if (QPixmapCache::find(key, &pieces))
        return pieces;
    const int side = 2 * corner + 1;
    QImage image(side * dpr, side * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        drawBox(p, QRectF(0, 0, side, side), fill, border, radius);
    }
    pieces = QPixmap::fromImage(image);
    QPixmapCache::insert(key, pieces);
    return pieces;
}
}  // namespace

void Card::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QColor fill = backgroundColor();
    const QColor border = m_border.isValid() ? m_border : Theme::instance().colors().cardBorder;
    // Rasterising the whole antialiased shape cost a page of cards most of its first frame;
    // only the corners need it.
    const int corner = m_radius + 2;
    const qreal ratio = devicePixelRatioF();
    const int dpr = int(ratio);
    const int w = width(), h = height();
    if (dpr != ratio || w < 2 * corner + 1 || h < 2 * corner + 1) {
        drawBox(p, QRectF(rect()), fill, border, m_radius);
        return;
    }
    const QPixmap pieces = boxPieces(fill, border, m_radius, corner, dpr);
    const int mid = corner;  // the plain row and column of the pieces
    const int far = mid + 1;
    const int innerW = w - 2 * corner, innerH = h - 2 * corner;
    // Rectangle by rectangle of what is repainted (a label or a scroll bar on the card): a
    // stretched piece under a clip of several rectangles takes the raster engine's slow path.
    for (const QRect& part : e->region()) {
        p.setClipRect(part);
        const auto piece = [&](int x, int y, int pw, int ph, int sx, int sy, int sw, int sh) {
            const QRect target(x, y, pw, ph);
            if (part.intersects(target))
                p.drawPixmap(target, pieces, QRect(sx * dpr, sy * dpr, sw * dpr, sh * dpr));
        };
        piece(0, 0, corner, corner, 0, 0, corner, corner);
        piece(w - corner, 0, corner, corner, far, 0, corner, corner);
        piece(0, h - corner, corner, corner, 0, far, corner, corner);
        piece(w - corner, h - corner, corner, corner, far, far, corner, corner);
        piece(corner, 0, innerW, corner, mid, 0, 1, corner);
        piece(corner, h - corner, innerW, corner, mid, far, 1, corner);
        piece(0, corner, corner, innerH, 0, mid, corner, 1);
        piece(w - corner, corner, corner, innerH, far, mid, corner, 1);
        p.fillRect(QRect(corner, corner, innerW, innerH) & part, fill);
    }
}

}  // namespace fluent
