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
                             std::function<void(DownloadProgress)> onProgress) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw AppException(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") +
                           file.errorString());
    }

    // The handlers are tied to scope, which goes before the file and the other
    // locals they refer to.
    QString failure;
    QObject scope;
    std::function<void(QNetworkReply*)> attach = [&](QNetworkReply* r) {
        QObject::connect(r, &QNetworkReply::readyRead, &scope, [&file, &failure, r] {
            if (!failure.isEmpty() || isRedirect(*r)) {
                r->readAll();
                return;
            }
            if (const int status = httpStatus(*r); status >= 400) {
                failure = statusFailure(status);
                abortSoon(r);
                return;
            }
            const QByteArray chunk = r->readAll();
            if (file.write(chunk) != chunk.size()) {
                failure = QStringLiteral("Cannot write: ") + file.errorString();
                abortSoon(r);
            }
        });
        QObject::connect(r, &QNetworkReply::downloadProgress, &scope,
                         [&onProgress, r](qint64 received, qint64) {
                             const int status = httpStatus(*r);
                             if (onProgress && status >= 200 && status < 300) {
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
        if (failure.isEmpty()) {
            const QByteArray rest = reply->readAll();
            if (file.write(rest) != rest.size() || !file.commit()) {
                failure = QStringLiteral("Cannot write ") + path + QStringLiteral(": ") +
                          file.errorString();
            }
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
