#include "services/installer_download.h"

#include "platform/background.h"
#include "platform/errors.h"
#include "platform/http.h"

#include <QCoroFuture>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent>

double DownloadProgress::fraction() const {
    return total > 0 ? double(received) / double(total) : 0.0;
}

QString DownloadProgress::percentText() const {
    return QString::number(fraction() * 100.0, 'f', 1) + u'%';
}

QString DownloadProgress::sizeText() const {
    if (total <= 0)
        return {};
    return u'(' + formatSize(received) + QStringLiteral(" / ") + formatSize(total) + u')';
}

QString formatSize(qint64 bytes) {
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

namespace {
// The announced size of what is written: the Content-Length of an uncompressed
// body, −1 otherwise. QNetworkReply's own total is the compressed size, and at
// the end of a body without a length it reports what was received as the total.
qint64 announcedTotal(const QNetworkReply& reply) {
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return -1;
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

QString statusFailure(int status) {
    return QStringLiteral("HTTP status ") + QString::number(status);
}
}  // namespace

QCoro::Task<> downloadToFile(QNetworkAccessManager& network, QUrl url, QString path,
                             std::function<void(DownloadProgress)> onProgress, qint64 maxBytes) {
    // Written on a worker thread; every write and the commit are awaited before the
    // download ends, so the file outlives them and is destroyed on this thread.
    QSaveFile saveFile(path);
    QSaveFile* const file = &saveFile;
    if (!file->open(QIODevice::WriteOnly)) {
        throw AppException(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") +
                           file->errorString());
    }

    QString failure;
    qint64 taken = 0;
    QPointer<QNetworkReply> body;  // the latest reply; the last one carries the installer
    // One piece at a time is written, on a worker thread, and nothing more is read
    // from the reply meanwhile: the reply's bounded buffer fills and the network
    // waits for the disk, while the window goes on.
    QFuture<bool> writing;
    bool busy = false;
    const auto tooLarge = [maxBytes] {
        return QStringLiteral("The installer is larger than %1 bytes").arg(maxBytes);
    };
    const auto writeFailed = [&path, file]() -> QString {
        return QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file->errorString();
    };
    const auto fail = [&failure, &body](const QString& why) {
        if (failure.isEmpty())
            failure = why;
        if (body)
            abortSoon(body);
    };
    // The piece on the worker is done; idempotent.
    const auto settle = [&] {
        if (!busy || !writing.isFinished())
            return;
        busy = false;
        if (!writing.result())
            fail(writeFailed());
    };
    // Hands the next piece that has arrived to the worker, unless one is being
    // written; true when it did.
    const auto pump = [&](QNetworkReply* r) {
        if (!failure.isEmpty() || busy || !r || !r->isOpen())
            return false;
        if (isRedirect(*r)) {
            r->readAll();
            return false;
        }
        if (const int status = httpStatus(*r); status >= 400) {
            fail(statusFailure(status));
            return false;
        }
        const QByteArray piece = r->read(kReadBufferBytes);
        if (piece.isEmpty())
            return false;
        taken += piece.size();
        const qint64 announced = announcedTotal(*r);
        if (taken > maxBytes) {
            fail(tooLarge());
        } else if (announced >= 0 && taken > announced) {
            fail(QStringLiteral("The server sent more than the %1 bytes it announced")
                     .arg(announced));
        } else {
            busy = true;
            writing = QtConcurrent::run(
                backgroundPool(), [file, piece] { return file->write(piece) == piece.size(); });
        }
        return busy;
    };

    // The handlers are tied to scope, which goes before the locals they refer to.
    QObject scope;
    // While the body arrives, the end of each piece's write brings the next one.
    QFutureWatcher<bool> written;
    const auto pumpAndWatch = [&pump, &written, &writing](QNetworkReply* r) {
        if (pump(r))
            written.setFuture(writing);
    };
    QObject::connect(&written, &QFutureWatcherBase::finished, &scope,
                     [&settle, &pumpAndWatch, &body] {
                         settle();
                         pumpAndWatch(body);
                     });
    std::function<void(QNetworkReply*)> attach = [&](QNetworkReply* r) {
        body = r;
        if (!failure.isEmpty()) {
            abortSoon(r);
            return;
        }
        r->setReadBufferSize(kReadBufferBytes);
        QObject::connect(r, &QNetworkReply::metaDataChanged, &scope,
                         [&fail, &tooLarge, r, maxBytes] {
                             const int status = httpStatus(*r);
                             if (status >= 200 && status < 300 && announcedTotal(*r) > maxBytes)
                                 fail(tooLarge());
                         });
        QObject::connect(r, &QNetworkReply::readyRead, &scope,
                         [&pumpAndWatch, r] { pumpAndWatch(r); });
        // The limit holds for what has arrived, before it is taken from the reply's buffer.
        QObject::connect(
            r, &QNetworkReply::downloadProgress, &scope,
            [&onProgress, &failure, &fail, &tooLarge, r, maxBytes](qint64 received, qint64) {
                const int status = httpStatus(*r);
                if (!failure.isEmpty() || status < 200 || status >= 300)
                    return;
                if (received > maxBytes) {
                    fail(tooLarge());
                    return;
                }
                if (onProgress)
                    onProgress(DownloadProgress{received, announcedTotal(*r)});
            });
    };

    try {
        HttpHeaders noHeaders;
        ReplyPtr reply =
            co_await getFollowingRedirects(network, url, std::move(noHeaders), std::move(attach));
        const int status = httpStatus(*reply);
        if (failure.isEmpty() && status >= 400)
            failure = statusFailure(status);
        if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
            failure = reply->errorString();
        // Only a success carries the installer: a 304 or a 3xx without a target is no file.
        if (failure.isEmpty() && (status < 200 || status >= 300))
            failure = statusFailure(status);
        // The rest of the body, behind the piece still being written.
        while (failure.isEmpty()) {
            if (busy) {
                co_await writing;
                settle();
            } else if (reply->bytesAvailable() > 0) {
                pump(reply.get());
            } else {
                break;
            }
        }
    } catch (const AppException& e) {
        if (failure.isEmpty())
            failure = e.message();
    }
    if (busy)
        co_await writing;
    if (failure.isEmpty()) {
        // The last flush waits for the disk.
        QFuture<bool> committing =
            QtConcurrent::run(backgroundPool(), [file] { return file->commit(); });
        if (!co_await committing)
            failure = writeFailed();
    }
    if (!failure.isEmpty()) {
        file->cancelWriting();
        throw AppException(failure);
    }
}
