#include "platform/http.h"

#include "platform/errors.h"
#include "platform/web_links.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

void ReplyDeleter::operator()(QNetworkReply* reply) const {
    if (reply)
        reply->deleteLater();
}

int httpStatus(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isRedirect(const QNetworkReply& reply) {
    const int status = httpStatus(reply);
    return status >= 300 && status < 400 &&
           reply.attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
}

void abortSoon(QNetworkReply* reply) {
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

// Qt 6.4's user-verified redirect policy resends requests on kept-alive
// connections and ends with a bogus status, so each hop is a request of its own.
QCoro::Task<ReplyPtr> getFollowingRedirects(QNetworkAccessManager& network, QUrl url,
                                            HttpHeaders headers,
                                            std::function<void(QNetworkReply*)> onReply) {
    if (!isAllowedWebUrl(url)) {
        throw AppException(QStringLiteral("Refused to connect to ") + url.toDisplayString() +
                           QStringLiteral(": only https, or http to a loopback host, is allowed"));
    }
    for (int redirects = 0;; ++redirects) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : headers) request.setRawHeader(name, value);
        ReplyPtr reply(network.get(request));
        if (onReply)
            onReply(reply.get());
        co_await reply.get();
        if (!isRedirect(*reply) || reply->error() == QNetworkReply::OperationCanceledError) {
            co_return reply;
        }
        const QUrl target =
            url.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        if (redirects == kMaxRedirects) {
            throw AppException(QStringLiteral("More than %1 redirects").arg(kMaxRedirects));
        }
        if (!isAllowedWebUrl(target)) {
            throw AppException(QStringLiteral("Refused to follow a redirect to ") +
                               target.toDisplayString());
        }
        url = target;
    }
}

QCoro::Task<HttpResponse> httpGet(QNetworkAccessManager& network, QUrl url, HttpHeaders headers,
                                  std::chrono::milliseconds deadline) {
    // An inactivity timer (setTransferTimeout) would let a slow trickle run on;
    // the deadline covers the whole response.
    bool timedOut = false;
    QPointer<QNetworkReply> current;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&timedOut, &current] {
        timedOut = true;
        if (current)
            abortSoon(current);
    });
    if (deadline.count() > 0)
        timer.start(deadline);

    std::function<void(QNetworkReply*)> track = [&timedOut, &current](QNetworkReply* r) {
        current = r;
        if (timedOut)
            abortSoon(r);
    };
    ReplyPtr reply =
        co_await getFollowingRedirects(network, url, std::move(headers), std::move(track));
    timer.stop();

    if (timedOut) {
        throw AppException(
            QStringLiteral("The request timed out after %1 ms").arg(deadline.count()));
    }
    const int status = httpStatus(*reply);
    if (status == 0)
        throw AppException(reply->errorString());
    HttpResponse response{status, reply->readAll()};
    // An error status still carries its body; a transport error after a success
    // status means the body was cut short.
    if (reply->error() != QNetworkReply::NoError && status < 300) {
        throw AppException(reply->errorString());
    }
    co_return response;
}
