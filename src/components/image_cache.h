#pragma once

#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

class QIODevice;
class QImageReader;

// Photos of people read from their files for display. Files are stat'ed,
// decoded and scaled on worker threads of the cache's own, so a missing, slow
// or huge file never holds up the UI or the other background work; a source
// above the pixel budget is not decoded at all. Decoded images are kept by
// path and requested size, and read again when the file's time or size
// changed. Used on the UI thread only; the program's context owns the one it uses.
class ImageCache : public QObject {
    Q_OBJECT
public:
    // Cover: the picture's middle with the size's proportions, which the view scales to fill
    // it; Contain: the whole picture fitted inside it. Either no larger than the size.
    enum class Fit { Cover, Contain };

    // Largest source decoded, in pixels, and the larger budget of formats that
    // scale while decoding (JPEG reads a reduced image directly).
    static constexpr qint64 kMaxSourcePixels = 50'000'000;
    static constexpr qint64 kMaxScaledDecodePixels = 200'000'000;

    explicit ImageCache(QObject* parent = nullptr);

    // The image of the last read for these arguments, if there was one (a null
    // image: no photo there).
    std::optional<QImage> cached(const QString& path, QSize size, Fit fit) const;
    // Reads the file when it is new or changed since the last read; a null
    // image when no readable image is there. Overlapping calls share one read.
    QFuture<QImage> load(const QString& path, QSize size, Fit fit);

    // The worker's read: at most `size`, scaled down (never up) and cut as `fit` asks (an
    // invalid size keeps the source size); null for a source above the pixel budget.
    // Thread-safe.
    static QImage decode(const QString& path, QSize size, Fit fit);
    // The same for image bytes that did not come from a file.
    static QImage decode(QIODevice* device, QSize size, Fit fit);

private:
    struct Stamp {
        qint64 modifiedMs = 0;
        qint64 bytes = -1;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        QImage image;
    };
    struct Read {
        std::optional<Stamp> stamp;  // none: no file
        bool unchanged = false;
        QImage image;
    };
    static QImage decode(QImageReader& reader, QSize size, Fit fit);
    static Read readFile(const QString& path, QSize size, Fit fit, std::optional<Stamp> known);
    static QString keyOf(const QString& path, QSize size, Fit fit);

    QThreadPool m_pool;
    QCache<QString, Entry> m_entries;
    QHash<QString, QFuture<QImage>> m_pending;
};

// Gives `done` the photo for these arguments: at once when the cache has it,
// then from the event loop once the file was checked, unless it came out the
// same. Nothing is called after `context` is destroyed.
void requestImage(ImageCache& cache, QObject* context, const QString& path, QSize size,
                  ImageCache::Fit fit, std::function<void(const QImage&)> done);
