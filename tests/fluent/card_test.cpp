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

QImage painted(fluent::Card& card) {
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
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
    }
}

}  // namespace
