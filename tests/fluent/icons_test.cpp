#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QSet>

#include <thread>

#include "fluent/fluent_icon.h"

namespace {

using fluent::FluentIcon::codePointTable;
using fluent::FluentIcon::symbolTable;

// Glyph code points of the icon font (its private-use range) written anywhere in src/,
// except in the table itself.
QSet<uint> codePointsUsedInSources() {
    static const QRegularExpression glyph(
        QStringLiteral("\\b0x(E[0-9A-Fa-f]{3}|F[0-8][0-9A-Fa-f]{2})\\b"));
    QSet<uint> found;
    QDirIterator it(QStringLiteral(HALCYN_SOURCE_DIR "/src"),
                    {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (QFileInfo(f).fileName() == QLatin1String("fluent_icon.cpp"))
            continue;
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = glyph.globalMatch(text); m.hasNext();)
            found.insert(m.next().captured(0).toUInt(nullptr, 16));
    }
    return found;
}

TEST(FluentIconTest, EveryCodePointUsedInSourcesHasAnIcon) {
    const QSet<uint> used = codePointsUsedInSources();
    EXPECT_GE(used.size(), 30);  // the scan itself works
    for (uint cp : used) {
        EXPECT_FALSE(fluent::FluentIcon::nameFor(cp).isEmpty()) << std::hex << cp;
    }
    EXPECT_TRUE(fluent::FluentIcon::nameFor(0xE000u).isEmpty());
}

TEST(FluentIconTest, EveryTableEntryResolvesToAnEmbeddedIcon) {
    QStringList names;
    for (const auto& [cp, name] : codePointTable()) names << name;
    for (const auto& [word, name] : symbolTable()) {
        names << name;
        EXPECT_EQ(fluent::FluentIcon::nameFor(word), name);
    }
    for (const QString& name : names) {
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/%1.svg").arg(name)))
            << name.toStdString();
        EXPECT_FALSE(fluent::FluentIcon::pixmap(name, Qt::black, 16).isNull())
            << name.toStdString();
    }
    QSet<uint> seen;
    for (const auto& [cp, name] : codePointTable()) {
        EXPECT_FALSE(seen.contains(cp)) << "twice: " << std::hex << cp;
        seen.insert(cp);
    }
}

TEST(FluentIconTest, PixmapIsDrawnInTheGivenColour) {
    for (QRgb colour : {0xFFE81123u, 0xFF107C10u, 0xFFFFFFFFu}) {
        const QImage img = fluent::FluentIcon::pixmap(0xE80F, QColor::fromRgba(colour), 24)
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
    const QStringList files = QDir(QStringLiteral(":/icons")).entryList(QDir::Files);
    ASSERT_GT(files.size(), 50);
    const QColor translucent = QColor::fromRgba(0x80107C10);
    for (const QString& file : files) {
        for (const int size : {16, 24}) {
            const QString name = file.chopped(4);
            const QImage black = fluent::FluentIcon::pixmap(name, Qt::black, size).toImage();
            ASSERT_FALSE(black.isNull()) << file.toStdString();
            int inked = 0;
            for (int y = 0; y < black.height(); ++y)
                for (int x = 0; x < black.width(); ++x) inked += qAlpha(black.pixel(x, y)) > 0;
            EXPECT_GT(inked, 20) << file.toStdString();
            const QImage once = fluent::FluentIcon::pixmap(name, translucent, size).toImage();
            QPixmapCache::clear();
            const QImage again = fluent::FluentIcon::pixmap(name, translucent, size).toImage();
            EXPECT_EQ(once, again) << file.toStdString() << " at " << size;
            // Half the coverage of black, at its most covered pixel.
            QPoint at;
            for (int y = 0; y < black.height(); ++y)
                for (int x = 0; x < black.width(); ++x)
                    if (qAlpha(black.pixel(x, y)) > qAlpha(black.pixel(at)))
                        at = QPoint(x, y);
            EXPECT_NEAR(qAlpha(once.pixel(at)), qAlpha(black.pixel(at)) * 128 / 255, 1)
                << file.toStdString();
        }
    }
}

}  // namespace
