#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "fluent/card.h"
#include "fluent/theme.h"
#include "utilities/custom_theme.h"

namespace {

// The card as one antialiased rounded rectangle with a one-unit border.
QImage drawnWhole(QSize size, const QColor& fill, const QColor& border, int radius) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(QPoint(), size).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return image;
}

QImage painted(fluent::Card& card, const QRegion& region = {}) {
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A region is drawn from its bounding rectangle's corner at the offset.
    card.render(&image, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
    return image;
}

// The whole shape where `region` is, transparent elsewhere.
QImage within(const QImage& whole, const QRegion& region) {
    QImage image(whole.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setClipRegion(region);
    p.drawImage(0, 0, whole);
    return image;
}

int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int shift : {0, 8, 16, 24})
                largest = std::max(largest,
                                   std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    }
    return largest;
}

TEST(CardTest, PaintsTheSameBoxAsTheWholeShape) {
    setPrimaryColor(QColor::fromRgba(0xFF464EB8));
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    struct Case {
        QSize size;
        int radius;
        QColor fill, border;
    };
    const Case cases[] = {
        {QSize(320, 180), 8, QColor(0xFF, 0xFF, 0xFF), QColor(0, 0, 0, 0x0F)},
        {QSize(41, 300), 4, QColor(0x2D, 0x2D, 0x2D), QColor(0xFF, 0xFF, 0xFF, 0x15)},
        {QSize(200, 13), 4, QColor(16, 124, 16, 40), QColor(16, 124, 16)},  // just high enough
        {QSize(200, 12), 4, QColor(16, 124, 16, 40), QColor(16, 124, 16)},  // too low: drawn whole
        {QSize(90, 60), 0, QColor(0xE8, 0x11, 0x23), QColor(0x74, 0x4D, 0xA9)},
    };
    for (const Case& c : cases) {
        fluent::Card card;
        card.setPadding(0);  // its layout would hold it to at least 24 units
        card.setRadius(c.radius);
        card.setBackgroundColor(c.fill);
        card.setBorderColor(c.border);
        card.resize(c.size);
        const QImage expected = drawnWhole(c.size, c.fill, c.border, c.radius);
        const QImage actual = painted(card);
        ASSERT_EQ(card.size(), c.size);
        EXPECT_LE(largestDifference(actual, expected), 1)
            << c.size.width() << "x" << c.size.height() << " radius " << c.radius;
        // A repaint of strips only (a scroll bar at the right, a footer at the bottom, a
        // label across the top edge) paints them as the whole box has them, and nothing else.
        const int w = c.size.width(), h = c.size.height();
        QRegion strips(QRect(w - 9, 2, 7, h - 12));
        strips += QRect(1, h - 9, w - 2, 8);
        strips += QRect(w / 3, 0, w / 4, 5);
        EXPECT_LE(largestDifference(painted(card, strips), within(expected, strips)), 1)
            << c.size.width() << "x" << c.size.height() << " radius " << c.radius;
    }
}

}  // namespace
