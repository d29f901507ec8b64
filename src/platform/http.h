#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

class QNetworkAccessManager;
class QObject;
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
// reply, finished; the body of a redirect is not read. Throws AppException when
// the address or a redirect is refused (nothing is sent to it) or there are too
// many redirects.
QCoro::Task<ReplyPtr> getFollowingRedirects(QNetworkAccessManager& network, QUrl url,
                                            HttpHeaders headers,
                                            std::function<void(QNetworkReply*)> onReply = {});

// Replies that are read as they arrive hold at most this much unread; beyond
// it the network thread waits for the reader instead of buffering more.
constexpr qint64 kReadBufferBytes = qint64{1} << 20;

// Bounds of one read; zero is no bound.
struct HttpReadLimits {
    // The whole response, redirects and body included.
    std::chrono::milliseconds deadline{0};
    // The longest wait for anything more, from the request on.
    std::chrono::milliseconds silence{0};
    // The largest body of a success, checked as it arrives.
    qint64 maxBodyBytes = 0;
    // What earlier answers of one read in several requests took of maxBodyBytes.
    qint64 bodyBytesBefore = 0;
    // The read ends, failing, once this object is destroyed: its answer is no
    // longer wanted then.
    const QObject* abortWith = nullptr;
};

// At most this many characters of a failing answer's body go into a message.
constexpr int kErrorExcerptChars = 300;

// A failing answer's body as text for a message: its first kErrorExcerptChars
// characters, line breaks and tabs as spaces, other control characters removed.
QString errorExcerpt(const QByteArray& body);

// A GET as above whose body is kept in memory, read as it arrives. Any HTTP
// status is returned with its body, though of an answer outside 2xx only the
// start is read, enough for errorExcerpt. Throws AppException when connecting
// fails, the connection is lost before the whole body arrived, or a limit is
// passed (the body read so far is dropped).
QCoro::Task<HttpResponse> httpGet(QNetworkAccessManager& network, QUrl url, HttpHeaders headers,
                                  HttpReadLimits limits = {});
