#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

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

// The HTTP status of a reply, 0 before its headers arrived or without any.
int httpStatus(const QNetworkReply& reply);
// A 3xx answer that names where to go next.
bool isRedirect(const QNetworkReply& reply);

// Aborts from the event loop. Aborting finishes the reply, which resumes whoever
// awaits it; from inside a signal of the reply or of a timer that the awaiting
// code owns, that would destroy the sender while it is still emitting.
void abortSoon(QNetworkReply* reply);

// A GET of an allowed web address that follows redirects under the rule above,
// one request per hop. onReply sees every reply as it is sent, the redirects
// too (isRedirect tells them apart once their headers are in). Returns the last
// reply, finished. Throws AppException when the address or a redirect is refused
// (nothing is sent to it) or there are too many redirects.
QCoro::Task<ReplyPtr> getFollowingRedirects(QNetworkAccessManager& network, QUrl url,
                                            HttpHeaders headers,
                                            std::function<void(QNetworkReply*)> onReply = {});

// A GET as above whose body is kept in memory. Any HTTP status is returned with
// its body; a failure to connect or a connection lost before the whole body
// arrived throws AppException. A positive deadline bounds the whole response,
// redirects and body included.
QCoro::Task<HttpResponse> httpGet(QNetworkAccessManager& network, QUrl url, HttpHeaders headers,
                                  std::chrono::milliseconds deadline = std::chrono::milliseconds{
                                      0});
