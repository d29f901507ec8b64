#include "platform/http.h"

#include "platform/errors.h"
#include "platform/web_links.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

void ReplyDeleter::operator()(QNetworkReply* reply) const {
    if (reply) reply->deleteLater();
}

QNetworkRequest safeRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    return request;
}

namespace {
constexpr char kRefusedRedirect[] = "halcyn_refused_redirect";
}

void abortSoon(QNetworkReply* reply) {
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

void guardRedirects(QNetworkReply* reply) {
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        const QUrl resolved = reply->url().resolved(target);
        if (isAllowedWebUrl(resolved)) {
            Q_EMIT reply->redirectAllowed();
        } else {
            reply->setProperty(kRefusedRedirect, resolved);
            abortSoon(reply);
        }
    });
}

std::optional<QUrl> refusedRedirect(const QNetworkReply& reply) {
    const QVariant target = reply.property(kRefusedRedirect);
    if (!target.isValid()) return std::nullopt;
    return target.toUrl();
}

QCoro::Task<HttpResponse> httpGet(QNetworkAccessManager& network, QUrl url, HttpHeaders headers,
                                  std::chrono::milliseconds deadline) {
    if (!isAllowedWebUrl(url)) {
        throw AppException(QStringLiteral("Refused to connect to ") + url.toDisplayString() +
                           QStringLiteral(": only https, or http to a loopback host, is allowed"));
    }
    QNetworkRequest request = safeRequest(url);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);

    ReplyPtr reply(network.get(request));
    guardRedirects(reply.get());

    // An inactivity timer (setTransferTimeout) would let a slow trickle run on;
    // the deadline covers the whole response.
    bool timedOut = false;
    QTimer timer;
    if (deadline.count() > 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, reply.get(), [&timedOut, r = reply.get()] {
            timedOut = true;
            abortSoon(r);
        });
        timer.start(deadline);
    }

    co_await reply.get();
    timer.stop();

    if (timedOut) {
        throw AppException(QStringLiteral("The request timed out after %1 ms").arg(deadline.count()));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (const auto refused = refusedRedirect(*reply)) {
        throw AppException(QStringLiteral("Refused to follow a redirect to ") + refused->toDisplayString());
    }
    if (!status.isValid()) throw AppException(reply->errorString());
    HttpResponse response{status.toInt(), reply->readAll()};
    // An error status still carries its body; a transport error after a success
    // status means the body was cut short.
    if (reply->error() != QNetworkReply::NoError && response.status < 300) {
        throw AppException(reply->errorString());
    }
    co_return response;
}
