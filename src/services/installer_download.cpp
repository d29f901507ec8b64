#include "services/installer_download.h"

#include "platform/errors.h"
#include "platform/http.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw AppException(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") +
                           file.errorString());
    }

    QString failure;
    qint64 written = 0;
    const auto tooLarge = [maxBytes] {
        return QStringLiteral("The installer is larger than %1 bytes").arg(maxBytes);
    };
    // Writes what has arrived; false once the download has failed.
    const auto take = [&](QNetworkReply* r) {
        if (!r->isOpen())
            return false;  // aborted
        if (!failure.isEmpty() || isRedirect(*r)) {
            r->readAll();
            return false;
        }
        if (const int status = httpStatus(*r); status >= 400) {
            failure = statusFailure(status);
            return false;
        }
        const QByteArray chunk = r->readAll();
        written += chunk.size();
        const qint64 announced = announcedTotal(*r);
        if (written > maxBytes) {
            failure = tooLarge();
        } else if (announced >= 0 && written > announced) {
            failure = QStringLiteral("The server sent more than the %1 bytes it announced")
                          .arg(announced);
        } else if (file.write(chunk) != chunk.size()) {
            failure = QStringLiteral("Cannot write: ") + file.errorString();
        }
        return failure.isEmpty();
    };

    // The handlers are tied to scope, which goes before the file and the other
    // locals they refer to.
    QObject scope;
    std::function<void(QNetworkReply*)> attach = [&](QNetworkReply* r) {
        if (!failure.isEmpty()) {
            abortSoon(r);
            return;
        }
        // The network thread waits while this much is unread, so the body comes
        // no faster than the file takes it.
        r->setReadBufferSize(kReadBufferBytes);
        QObject::connect(r, &QNetworkReply::metaDataChanged, &scope,
                         [&failure, &tooLarge, r, maxBytes] {
                             const int status = httpStatus(*r);
                             if (failure.isEmpty() && status >= 200 && status < 300 &&
                                 announcedTotal(*r) > maxBytes) {
                                 failure = tooLarge();
                                 abortSoon(r);
                             }
                         });
        QObject::connect(r, &QNetworkReply::readyRead, &scope, [&take, r] {
            if (!take(r))
                abortSoon(r);
        });
        QObject::connect(r, &QNetworkReply::downloadProgress, &scope,
                         [&onProgress, &failure, r](qint64 received, qint64) {
                             const int status = httpStatus(*r);
                             if (onProgress && failure.isEmpty() && status >= 200 && status < 300) {
                                 onProgress(DownloadProgress{received, announcedTotal(*r)});
                             }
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
        if (failure.isEmpty())
            take(reply.get());
        if (failure.isEmpty() && !file.commit()) {
            failure =
                QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + file.errorString();
        }
    } catch (const AppException& e) {
        if (failure.isEmpty())
            failure = e.message();
    }
    if (!failure.isEmpty()) {
        file.cancelWriting();
        throw AppException(failure);
    }
}
