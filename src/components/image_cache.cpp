#include "components/image_cache.h"

#include "components/rounded_image.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent>

namespace {
// Decoded images kept, in KiB.
constexpr int kCacheKiB = 64 * 1024;
}  // namespace

ImageCache::ImageCache(QObject* parent) : QObject(parent), m_entries(kCacheKiB) {
    // Two readers: a file on a slow share keeps one busy, not every pool thread.
    m_pool.setMaxThreadCount(2);
}

QString ImageCache::keyOf(const QString& path, QSize size, Fit fit) {
    return QStringLiteral("%1x%2:%3:").arg(size.width()).arg(size.height()).arg(int(fit)) + path;
}

std::optional<QImage> ImageCache::cached(const QString& path, QSize size, Fit fit) const {
    const Entry* e = m_entries.object(keyOf(path, size, fit));
    if (!e)
        return std::nullopt;
    return e->image;
}

QFuture<QImage> ImageCache::load(const QString& path, QSize size, Fit fit) {
    const QString key = keyOf(path, size, fit);
    // A read that ends before its continuation is attached finishes at once, before it
    // is recorded here: such an entry is finished, and no longer stands for a read.
    if (const auto it = m_pending.constFind(key); it != m_pending.constEnd() && !it->isFinished())
        return *it;
    std::optional<Stamp> known;
    if (const Entry* e = m_entries.object(key))
        known = e->stamp;
    QFuture<Read> read = QtConcurrent::run(&m_pool, &ImageCache::readFile, path, size, fit, known);
    QFuture<QImage> done = read.then(this, [this, key](Read r) {
        m_pending.remove(key);
        if (!r.stamp) {
            m_entries.remove(key);
            return QImage();
        }
        if (r.unchanged) {
            if (const Entry* e = m_entries.object(key))
                return e->image;
        }
        const int cost = std::max<int>(1, int(r.image.sizeInBytes() / 1024));
        m_entries.insert(key, new Entry{*r.stamp, r.image}, cost);
        return r.image;
    });
    m_pending.insert(key, done);
    return done;
}

ImageCache::Read ImageCache::readFile(const QString& path, QSize size, Fit fit,
                                      std::optional<Stamp> known) {
    Read out;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return out;
    out.stamp = Stamp{info.lastModified().toMSecsSinceEpoch(), info.size()};
    if (known == out.stamp) {
        out.unchanged = true;
        return out;
    }
    out.image = decode(path, size, fit);
    return out;
}

QImage ImageCache::decode(const QString& path, QSize size, Fit fit) {
    QImageReader reader(path);
    return decode(reader, size, fit);
}

QImage ImageCache::decode(QIODevice* device, QSize size, Fit fit) {
    QImageReader reader(device);
    return decode(reader, size, fit);
}

QImage ImageCache::decode(QImageReader& reader, QSize size, Fit fit) {
    reader.setAutoTransform(true);
    const Qt::AspectRatioMode mode =
        fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    const QSize source = reader.size();
    // JPEG reads a reduced image directly; other formats decode whole, then scale.
    const QByteArray format = reader.format();
    const bool scalesWhileDecoding = format == "jpeg" || format == "jpg";
    if (source.isValid()) {
        const qint64 pixels = qint64(source.width()) * source.height();
        if (pixels > (scalesWhileDecoding ? kMaxScaledDecodePixels : kMaxSourcePixels))
            return {};
        if (size.isValid()) {
            // The scaled size is that of the stored orientation, before the turn.
            QSize target = size;
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                target.transpose();
            const QSize scaled = source.scaled(target, mode);
            if (scaled.width() < source.width() && !scaled.isEmpty())
                reader.setScaledSize(scaled);
        }
    }
    // A format that gives no size first is left to the reader's own allocation limit.
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (!size.isValid())
        return image;
    // Never more pixels than the size, whatever the picture's proportions.
    if (fit == Fit::Cover)
        return coverPart(image, size);
    const QSize wanted = image.size().scaled(size, mode).expandedTo(QSize(1, 1));
    if (wanted.width() < image.width() || wanted.height() < image.height())
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void requestImage(ImageCache& cache, QObject* context, const QString& path, QSize size,
                  ImageCache::Fit fit, std::function<void(const QImage&)> done) {
    const std::optional<QImage> now = cache.cached(path, size, fit);
    if (now)
        done(*now);
    auto* watcher = new QFutureWatcher<QImage>(context);
    const qint64 shown = now ? now->cacheKey() : -1;
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done), shown, hadImage = now.has_value()] {
                         watcher->deleteLater();
                         // A cache that went first leaves its reads without a result.
                         if (!watcher->future().isResultReadyAt(0))
                             return;
                         const QImage image = watcher->result();
                         if (hadImage && image.cacheKey() == shown)
                             return;
                         done(image);
                     });
    watcher->setFuture(cache.load(path, size, fit));
}
