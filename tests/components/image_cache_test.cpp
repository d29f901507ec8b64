// Photos are read, scaled and kept off the UI thread; what cannot be shown gives no image.
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QtEndian>

#include "components/image_cache.h"
#include "components/rounded_image.h"

namespace {

using Fit = ImageCache::Fit;

quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG file that announces a huge picture but holds no pixel data: a reader that
// trusted the header would try to allocate all of it.
QByteArray hugePngHeader(quint32 width, quint32 height) {
    QByteArray ihdr("IHDR");
    char fields[13] = {};
    qToBigEndian(width, fields);
    qToBigEndian(height, fields + 4);
    fields[8] = 8;  // bit depth
    fields[9] = 6;  // RGBA
    ihdr.append(fields, 13);
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    char len[4];
    qToBigEndian(quint32(13), len);
    out.append(len, 4).append(ihdr);
    char crc[4];
    qToBigEndian(crc32(ihdr), crc);
    return out.append(crc, 4);
}

class ImageCacheTest : public TempDirTest {
protected:
    QString writeImage(const QString& name, QSize size, QColor color = Qt::red) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString file = path(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }
    QString writeBytes(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    ImageCache cache;
};

TEST_F(ImageCacheTest, DecodesScaledToTheSizeAskedNeverLarger) {
    const QString wide = writeImage(QStringLiteral("wide.png"), QSize(800, 400));
    const QString small = writeImage(QStringLiteral("small.png"), QSize(40, 20));
    struct Case {
        QString file;
        QSize asked;
        Fit fit;
        QSize got;
    };
    const Case cases[] = {
        {wide, QSize(80, 80), Fit::Cover, QSize(80, 80)},
        {wide, QSize(400, 400), Fit::Contain, QSize(400, 200)},
        {wide, QSize(), Fit::Contain, QSize(800, 400)},
        {small, QSize(80, 80), Fit::Cover, QSize(20, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(ImageCache::decode(c.file, c.asked, c.fit).size(), c.got);
    }
}

// Whatever the proportions of a picked picture, nothing made of it for a box (the logo boxes
// of 32, 40 and 60, the photo frame of 80, the photo dialog's 400, each also at twice the
// pixels) has more pixels than the box: a PNG of 100,000 x 1 once became an image of millions
// of pixels on its way to a 60-unit box.
TEST_F(ImageCacheTest, NothingMadeForABoxHasMorePixelsThanTheBox) {
    const QSize sources[] = {QSize(100'000, 1),  QSize(1, 100'000), QSize(20'000, 3),
                             QSize(3, 20'000),   QSize(800, 400),   QSize(40, 20),
                             QSize(1'200, 1'199)};
    for (const QSize source : sources) {
        const QString file = writeImage(QStringLiteral("picked.png"), source);
        QImage read(file);
        ASSERT_FALSE(read.isNull());
        for (const int side : {32, 40, 60, 80, 400}) {
            for (const int ratio : {1, 2}) {
                const QSize box(side * ratio, side * ratio);
                const qint64 most = qint64(box.width()) * box.height();
                const std::string at = std::to_string(source.width()) + "x" +
                                       std::to_string(source.height()) + " in " +
                                       std::to_string(box.width());
                const auto pixels = [](const QImage& i) {
                    return qint64(i.width()) * i.height();
                };
                for (const Fit fit : {Fit::Cover, Fit::Contain}) {
                    const QImage decoded = ImageCache::decode(file, box, fit);
                    ASSERT_FALSE(decoded.isNull()) << at;
                    EXPECT_LE(pixels(decoded), most) << at << (fit == Fit::Cover ? " cover" : "");
                    EXPECT_LE(decoded.width(), box.width()) << at;
                    EXPECT_LE(decoded.height(), box.height()) << at;
                }
                const QImage part = coverPart(read, box);
                EXPECT_LE(pixels(part), most) << at;
                // The middle with the box's proportions: square here, as every box is.
                EXPECT_EQ(part.width(), part.height()) << at;
                const QPixmap rounded = roundedCover(read, side, 4, ratio);
                EXPECT_EQ(rounded.size(), box) << at;
            }
        }
    }
}

TEST_F(ImageCacheTest, GivesNoImageForWhatCannotOrMustNotBeDecoded) {
    const QString files[] = {
        path(QStringLiteral("missing.png")),
        writeBytes(QStringLiteral("notes.png"), "not an image at all"),
        writeBytes(QStringLiteral("huge.png"), hugePngHeader(20000, 20000)),
        QString(),
    };
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(ImageCache::decode(file, QSize(80, 80), Fit::Cover).isNull());
        EXPECT_TRUE(await(cache.load(file, QSize(80, 80), Fit::Cover)).isNull());
        // Refused from its header, not after trying to decode 400 million pixels.
        EXPECT_LT(timer.elapsed(), 2000);
    }
}

TEST_F(ImageCacheTest, KeepsWhatItReadUntilTheFileChanges) {
    const QString file = writeImage(QStringLiteral("face.png"), QSize(100, 100));
    const QSize size(50, 50);
    EXPECT_EQ(cache.cached(file, size, Fit::Cover), std::nullopt);
    const QImage first = await(cache.load(file, size, Fit::Cover));
    ASSERT_EQ(first.size(), size);
    ASSERT_TRUE(cache.cached(file, size, Fit::Cover).has_value());
    // An unchanged file is not decoded again: the same image comes back.
    EXPECT_EQ(await(cache.load(file, size, Fit::Cover)).cacheKey(), first.cacheKey());

    // A request gives the kept image at once and nothing more while the file is the same.
    QList<QImage> delivered;
    QObject context;
    requestImage(cache, &context, file, size, Fit::Cover, [&](const QImage& i) { delivered << i; });
    ASSERT_EQ(delivered.size(), 1);
    // Joins the request's own read, so the file is not rewritten while that read runs.
    EXPECT_EQ(await(cache.load(file, size, Fit::Cover)).cacheKey(), first.cacheKey());
    QTest::qWait(50);
    EXPECT_EQ(delivered.size(), 1);

    // Another picture at the same path (its size and time differ) is read anew; an earlier
    // request still under way may deliver it too.
    writeImage(QStringLiteral("face.png"), QSize(100, 200), Qt::blue);
    requestImage(cache, &context, file, size, Fit::Cover, [&](const QImage& i) { delivered << i; });
    ASSERT_TRUE(waitUntil([&] { return delivered.size() >= 3; }));
    EXPECT_EQ(delivered.last().size(), QSize(50, 50));
    EXPECT_EQ(delivered.last().pixelColor(0, 0), QColor(Qt::blue));

    // A file that went away is no longer kept.
    QFile::remove(file);
    EXPECT_TRUE(await(cache.load(file, size, Fit::Cover)).isNull());
    EXPECT_EQ(cache.cached(file, size, Fit::Cover), std::nullopt);
}

TEST_F(ImageCacheTest, NothingIsDeliveredAfterTheContextIsGone) {
    const QString file = writeImage(QStringLiteral("late.png"), QSize(64, 64));
    int calls = 0;
    {
        QObject context;
        requestImage(cache, &context, file, QSize(32, 32), Fit::Contain,
                     [&](const QImage&) { ++calls; });
    }
    QTest::qWait(150);
    EXPECT_EQ(calls, 0);

    // Nor when the cache itself goes first, as when the window closes during a read.
    QObject context;
    {
        ImageCache shortLived;
        requestImage(shortLived, &context, file, QSize(16, 16), Fit::Contain,
                     [&](const QImage&) { ++calls; });
    }
    QTest::qWait(150);
    EXPECT_EQ(calls, 0);
}

}  // namespace
