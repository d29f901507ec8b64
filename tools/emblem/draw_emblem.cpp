// Draws the application emblem, assets/images/halcyn.png: a shield in the accent colour
// with an "H" over an open book, and the small copy the loading view shows (144 px, twice
// its 72) and its half, as bare premultiplied RGBA bytes, row after row: the view takes them
// as they are, where decoding even a small PNG would hold up the first frame. Run once after
// a change of the drawing:
//   halcyn_emblem assets/images/halcyn.png assets/images/halcyn_small.rgba
//                 assets/images/halcyn_small_72.rgba
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
bool writePixels(const QImage& pixels, const char* path) {
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const char*>(pixels.constScanLine(y));
        if (out.write(row, qint64(pixels.width()) * 4) != qint64(pixels.width()) * 4)
            return false;
    }
    return out.flush();
}
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int S = 512;
    QImage img(S, S, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor accent = QColor::fromRgba(0xFF464EB8);
    // Shield: flat top with rounded shoulders, sides curving to a point.
    QPainterPath shield;
    const double l = 76, r = 436, t = 40, b = 476, rad = 48;
    shield.moveTo(l + rad, t);
    shield.lineTo(r - rad, t);
    shield.quadTo(r, t, r, t + rad);
    shield.lineTo(r, 250);
    shield.cubicTo(r, 360, 340, 430, 256, b);
    shield.cubicTo(172, 430, l, 360, l, 250);
    shield.lineTo(l, t + rad);
    shield.quadTo(l, t, l + rad, t);
    shield.closeSubpath();

    // Soft drop shadow.
    for (int i = 8; i >= 1; --i) {
        p.save();
        p.translate(0, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 6));
        QTransform tr;
        tr.translate(256, 258);
        tr.scale(1 + i * 0.006, 1 + i * 0.006);
        tr.translate(-256, -258);
        p.drawPath(tr.map(shield));
        p.restore();
    }

    QLinearGradient g(0, t, 0, b);
    g.setColorAt(0, accent.lighter(125));
    g.setColorAt(1, accent.darker(125));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(shield);

    // Inner rim.
    QTransform inner;
    inner.translate(256, 250);
    inner.scale(0.9, 0.9);
    inner.translate(-256, -250);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 70), 6));
    p.drawPath(inner.map(shield));

    // The "H": two posts and a bar, in soft white.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 215));
    const double hx = 200, hw = 112, ht = 100, hh = 124, post = 28;
    QPainterPath h;
    h.setFillRule(Qt::WindingFill);
    h.addRoundedRect(QRectF(hx, ht, post, hh), 6, 6);
    h.addRoundedRect(QRectF(hx + hw - post, ht, post, hh), 6, 6);
    h.addRect(QRectF(hx + post - 2, ht + hh / 2 - 11, hw - 2 * post + 4, 22));
    p.drawPath(h.simplified());

    // Open book under it.
    auto page = [&](bool left) {
        const double s = left ? -1 : 1;
        QPainterPath pg;
        pg.moveTo(256, 300);
        pg.cubicTo(256 + s * 40, 278, 256 + s * 90, 276, 256 + s * 124, 290);
        pg.lineTo(256 + s * 124, 388);
        pg.cubicTo(256 + s * 90, 374, 256 + s * 40, 376, 256, 398);
        pg.closeSubpath();
        return pg;
    };
    p.setBrush(QColor(255, 255, 255, 245));
    p.drawPath(page(true));
    p.drawPath(page(false));
    // Page lines.
    p.setPen(QPen(accent.lighter(140), 5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const double y = 312 + i * 22;
        for (double s : {-1.0, 1.0}) {
            QPainterPath line;
            line.moveTo(256 + s * 26, y + 6);
            line.cubicTo(256 + s * 50, y - 6, 256 + s * 82, y - 8, 256 + s * 104, y - 2);
            p.drawPath(line);
        }
    }
    // Spine.
    p.setPen(QPen(accent.darker(110), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(256, 300), QPointF(256, 398));
    p.end();
    if (argc < 2 || !img.save(argv[1]))
        return 1;
    if (argc < 3)
        return 0;
    const QImage pixels = img.scaled(144, 144, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (!writePixels(pixels, argv[2]))
        return 1;
    // At a device pixel ratio of 1 the view shows this one as it is, scaled as it would
    // scale the larger.
    if (argc > 3) {
        const QImage half = pixels.scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        if (!writePixels(half, argv[3]))
            return 1;
    }
    return 0;
}
