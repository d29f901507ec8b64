#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct HttpResponse {
    int status = 0;
    QByteArray body;
};

// Deletes a reply through the event loop: a reply may still be inside one of its
// own signals when the code awaiting it resumes.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const;
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Redirects are followed only towards allowed web addresses (https, or http on a
// loopback host), at most this many in a row.
constexpr int kMaxRedirects = 5;

// A request that follows redirects under the rule above; pair it with guardRedirects().
QNetworkRequest safeRequest(const QUrl& url);
// Allows each redirect of the reply whose target is an allowed web address and
// aborts the reply on any other.
void guardRedirects(QNetworkReply* reply);
// Aborts from the event loop. Aborting finishes the reply, which resumes whoever
// awaits it; from inside a signal of the reply or of a timer that the awaiting
// code owns, that would destroy the sender while it is still emitting.
void abortSoon(QNetworkReply* reply);
// The target that guardRedirects() refused, if it refused one.
std::optional<QUrl> refusedRedirect(const QNetworkReply& reply);

// A GET of an allowed web address; any other address is refused before anything is
// sent. Any HTTP status is returned with its body; a failure to connect or a
// connection lost before the whole body arrived throws AppException. A positive
// deadline bounds the whole response, body included.
QCoro::Task<HttpResponse> httpGet(QNetworkAccessManager& network, QUrl url, HttpHeaders headers,
                                  std::chrono::milliseconds deadline = std::chrono::milliseconds{0});
