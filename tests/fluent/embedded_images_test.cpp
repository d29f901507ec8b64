#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "fluent/theme.h"

namespace {

const QString kSmallEmblem = QStringLiteral(":/images/halcyn_small.rgba");

// The small emblem's bytes are the large emblem at 144 px: a drawing changed without the
// bytes made again shows here.
TEST(EmbeddedImagesTest, TheLoadingEmblemsPixelsAreTheEmblemAtItsSize) {
    const QImage pixels = fluent::readEmbeddedPixels(kSmallEmblem, QSize(144, 144));
    ASSERT_FALSE(pixels.isNull());
    const QImage large = fluent::readEmbeddedPng(QStringLiteral(":/images/halcyn.png"));
    ASSERT_FALSE(large.isNull());
    const QImage expected = large.scaled(144, 144, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    ASSERT_EQ(pixels.size(), expected.size());
    int worst = 0;
    for (int y = 0; y < 144; ++y) {
        const uchar* a = pixels.constScanLine(y);
        const uchar* b = expected.constScanLine(y);
        for (int i = 0; i < 144 * 4; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    }
    // Scaling may round a level apart from one Qt release to the next.
    EXPECT_LE(worst, 2);
    // Not blank: the shield covers the middle.
    EXPECT_EQ(qAlpha(pixels.pixel(72, 72)), 255);
}

// Its half is the small emblem scaled as the view would scale it, to the level.
TEST(EmbeddedImagesTest, TheHalfSizedEmblemIsTheSmallOneScaled) {
    const QImage half =
        fluent::readEmbeddedPixels(QStringLiteral(":/images/halcyn_small_72.rgba"), QSize(72, 72));
    ASSERT_FALSE(half.isNull());
    const QImage expected = fluent::readEmbeddedPixels(kSmallEmblem, QSize(144, 144))
                                .scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(half, expected);
}

TEST(EmbeddedImagesTest, PixelsOfAnotherSizeOrNoFileReadAsNothing) {
    EXPECT_TRUE(fluent::readEmbeddedPixels(kSmallEmblem, QSize(143, 144)).isNull());
    EXPECT_TRUE(fluent::readEmbeddedPixels(kSmallEmblem, QSize()).isNull());
    EXPECT_TRUE(
        fluent::readEmbeddedPixels(QStringLiteral(":/images/none.rgba"), QSize(1, 1)).isNull());
    EXPECT_TRUE(fluent::readEmbeddedPixels(QStringLiteral(":/images/halcyn.png"), QSize(144, 144))
                    .isNull());
}

}  // namespace
