#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPixmapCache>
#include <QSet>

#include <thread>

#include "fluent/fluent_icon.h"

namespace {

QList<Icon> everyIcon() {
    QList<Icon> out;
    for (int i = 1; i < kIconCount; ++i) out.append(Icon(i));
    return out;
}

// Each icon has a file of its own among those built in, and no file is built in that no icon
// names: the enum and assets/icon_names.txt list the same icons.
TEST(FluentIconTest, EveryIconHasItsOwnEmbeddedFile) {
    QSet<QString> names;
    for (const Icon icon : everyIcon()) {
        const QString& name = fluent::Glyph(icon).name();
        ASSERT_FALSE(name.isEmpty()) << int(icon);
        EXPECT_FALSE(names.contains(name)) << "twice: " << name.toStdString();
        names.insert(name);
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/%1.svg").arg(name)))
            << name.toStdString();
        EXPECT_FALSE(fluent::FluentIcon::pixmap(icon, Qt::black, 16).isNull())
            << name.toStdString();
    }
    QSet<QString> files;
    for (const QString& file : QDir(QStringLiteral(":/icons")).entryList(QDir::Files))
        files.insert(file.chopped(4));  // less ".svg"
    EXPECT_EQ(files, names);
    EXPECT_TRUE(fluent::Glyph().isNull());
    EXPECT_TRUE(fluent::Glyph().name().isEmpty());
    EXPECT_TRUE(fluent::FluentIcon::pixmap(fluent::Glyph(), Qt::black, 16).isNull());
}

TEST(FluentIconTest, PixmapIsDrawnInTheGivenColour) {
    for (QRgb colour : {0xFFE81123u, 0xFF107C10u, 0xFFFFFFFFu}) {
        const QImage img = fluent::FluentIcon::pixmap(Icon::Home, QColor::fromRgba(colour), 24)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QRgb px = img.pixel(x, y);
                if (qAlpha(px) == 255) {
                    ++opaque;
                    EXPECT_EQ(px, colour);
                }
            }
        }
        EXPECT_GT(opaque, 20);  // the house outline, not an empty square
        EXPECT_LT(opaque, img.width() * img.height() / 2);
    }
}

// Drawn ahead on another thread, an icon is then only tinted: each colour asked for gets the
// same coverage, a translucent one included, whether its size was drawn ahead or not.
TEST(FluentIconTest, IconsDrawnAheadOnAnotherThreadAreTintedInEachColour) {
    std::thread preparing(&fluent::FluentIcon::prepareIcons, 1.0);
    preparing.join();
    ASSERT_GT(kIconCount, 50);
    const QColor translucent = QColor::fromRgba(0x80107C10);
    for (const Icon icon : everyIcon()) {
        const std::string file = fluent::Glyph(icon).name().toStdString();
        for (const int size : {16, 24}) {
            const QImage black = fluent::FluentIcon::pixmap(icon, Qt::black, size).toImage();
            ASSERT_FALSE(black.isNull()) << file;
            int inked = 0;
            for (int y = 0; y < black.height(); ++y)
                for (int x = 0; x < black.width(); ++x) inked += qAlpha(black.pixel(x, y)) > 0;
            EXPECT_GT(inked, 20) << file;
            const QImage once = fluent::FluentIcon::pixmap(icon, translucent, size).toImage();
            QPixmapCache::clear();
            const QImage again = fluent::FluentIcon::pixmap(icon, translucent, size).toImage();
            EXPECT_EQ(once, again) << file << " at " << size;
            // Half the coverage of black, at its most covered pixel.
            QPoint at;
            for (int y = 0; y < black.height(); ++y)
                for (int x = 0; x < black.width(); ++x)
                    if (qAlpha(black.pixel(x, y)) > qAlpha(black.pixel(at)))
                        at = QPoint(x, y);
            EXPECT_NEAR(qAlpha(once.pixel(at)), qAlpha(black.pixel(at)) * 128 / 255, 1) << file;
        }
    }
}

}  // namespace
