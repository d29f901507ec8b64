#include "platform/http.h"

#include "platform/errors.h"
#include "platform/web_links.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <coroutine>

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

namespace {
// Resumes the coroutine when `reply` has finished, at once when it has or is gone. Our own:
// the library's awaiter for replies is all this program would load its network part for.
class ReplyFinished {
public:
    explicit ReplyFinished(QNetworkReply* reply) : m_reply(reply) {}
    // Moved into the coroutine's frame before it is awaited, never after.
    ReplyFinished(ReplyFinished&&) = default;
    ReplyFinished& operator=(ReplyFinished&&) = delete;
    ~ReplyFinished() { QObject::disconnect(m_finished); }

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> awaiting) {
        m_finished = QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this, awaiting] {
            QObject::disconnect(m_finished);
            awaiting.resume();
        });
    }
    void await_resume() const noexcept {}

private:
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_finished;
};
}  // namespace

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
        QNetworkReply* r = reply.get();
        // A redirect's body is never wanted, and one without end would hold the hop.
        bool redirected = false;
        const QMetaObject::Connection headersIn =
            QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, &redirected] {
                if (!redirected && isRedirect(*r)) {
                    redirected = true;
                    abortSoon(r);
                }
            });
        if (onReply)
            onReply(r);
        co_await ReplyFinished(r);
        QObject::disconnect(headersIn);
        const bool abortedByCaller =
            !redirected && reply->error() == QNetworkReply::OperationCanceledError;
        if (!isRedirect(*reply) || abortedByCaller)
            co_return reply;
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

QString errorExcerpt(const QByteArray& body) {
    const QString text = QString::fromUtf8(body);
    QString out;
    out.reserve(kErrorExcerptChars);
    int characters = 0;
    for (qsizetype i = 0; i < text.size() && characters < kErrorExcerptChars; ++i, ++characters) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c == u'\n' || c == u'\r' || c == u'\t') {
            if (!out.endsWith(u' '))
                out += u' ';
        } else if (c.category() != QChar::Other_Control) {
            out += c;
        }
    }
    return out.trimmed();
}

namespace {
bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

QString durationText(std::chrono::milliseconds d) {
    if (d.count() % 1000 == 0)
        return QString::number(d.count() / 1000) + QStringLiteral(" s");
    return QString::number(d.count()) + QStringLiteral(" ms");
}

// UTF-8 takes at most four bytes a character.
constexpr qsizetype kErrorBodyBytes = qsizetype{kErrorExcerptChars} * 4;

// Qt's text for a compressed answer that it could not unpack stops before the cause.
QString replyFailure(const QNetworkReply& reply) {
    QString text = reply.errorString().trimmed();
    if (text.startsWith(QLatin1String("Decompression failed")) && text.endsWith(u':'))
        text += QStringLiteral(" the server's compressed answer is damaged or cut short");
    return text;
}
}  // namespace

QCoro::Task<HttpResponse> httpGet(QNetworkAccessManager& network, QUrl url, HttpHeaders headers,
                                  HttpReadLimits limits) {
    HttpResponse response;
    QString failure;
    bool stopped = false;   // nothing more is read
    bool cutShort = false;  // a failing answer's body was read far enough
    // Until a reply's head is complete nothing of it is seen, however fast its bytes come.
    bool headSeen = false;
    QPointer<QNetworkReply> current;
    // An inactivity timer (setTransferTimeout) would let a slow trickle run on;
    // the deadline covers the whole response.
    QTimer deadline;
    deadline.setSingleShot(true);
    QTimer silence;
    silence.setSingleShot(true);
    // The handlers below go with it, before the locals they use.
    QObject scope;

    const auto stopReading = [&stopped, &current] {
        stopped = true;
        if (current)
            abortSoon(current);
    };
    const auto fail = [&failure, &stopReading](const QString& why) {
        if (failure.isEmpty())
            failure = why;
        stopReading();
    };
    const auto tooLarge = [&limits] {
        return QStringLiteral("The response is larger than %1 bytes").arg(limits.maxBodyBytes);
    };
    const auto heardFrom = [&silence, &limits] {
        if (limits.silence.count() > 0)
            silence.start(limits.silence);
    };
    const auto take = [&](QNetworkReply* r) {
        // An aborted reply is closed and holds nothing more.
        const QByteArray chunk = r->isOpen() ? r->readAll() : QByteArray();
        if (stopped || isRedirect(*r))
            return;
        if (!isSuccess(httpStatus(*r))) {
            response.body += chunk.left(kErrorBodyBytes - response.body.size());
            if (response.body.size() >= kErrorBodyBytes) {
                cutShort = true;
                stopReading();
            }
        } else if (limits.maxBodyBytes > 0 &&
                   limits.bodyBytesBefore + response.body.size() + chunk.size() >
                       limits.maxBodyBytes) {
            response.body.clear();
            fail(tooLarge());
        } else {
            response.body += chunk;
        }
    };

    QObject::connect(&deadline, &QTimer::timeout, &scope, [&fail, &limits] {
        fail(QStringLiteral("The request timed out after %1 ms").arg(limits.deadline.count()));
    });
    QObject::connect(&silence, &QTimer::timeout, &scope, [&fail, &limits, &headSeen] {
        if (!headSeen) {
            fail(QStringLiteral("The server's answer was too slow: it had not come after ") +
                 durationText(limits.silence));
        } else {
            fail(QStringLiteral("The server sent nothing for ") + durationText(limits.silence));
        }
    });
    if (limits.abortWith) {
        QObject::connect(limits.abortWith, &QObject::destroyed, &scope,
                         [&fail] { fail(QStringLiteral("The answer is no longer wanted")); });
    }
    if (limits.deadline.count() > 0)
        deadline.start(limits.deadline);

    std::function<void(QNetworkReply*)> track = [&](QNetworkReply* r) {
        current = r;
        if (stopped) {
            abortSoon(r);
            return;
        }
        r->setReadBufferSize(kReadBufferBytes);
        headSeen = false;
        heardFrom();
        QObject::connect(r, &QNetworkReply::metaDataChanged, &scope, [&, r] {
            headSeen = true;
            heardFrom();
            const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
            if (limits.maxBodyBytes > 0 && isSuccess(httpStatus(*r)) && length.isValid() &&
                limits.bodyBytesBefore + length.toLongLong() > limits.maxBodyBytes) {
                fail(tooLarge());
            }
        });
        QObject::connect(r, &QNetworkReply::readyRead, &scope, [&, r] {
            heardFrom();
            take(r);
        });
    };
    ReplyPtr reply =
        co_await getFollowingRedirects(network, url, std::move(headers), std::move(track));
    deadline.stop();
    silence.stop();
    take(reply.get());

    if (!failure.isEmpty())
        throw AppException(failure);
    const int status = httpStatus(*reply);
    if (status == 0)
        throw AppException(replyFailure(*reply));
    response.status = status;
    // An error status still carries its body; a transport error after a success
    // status means the body was cut short.
    if (!cutShort && reply->error() != QNetworkReply::NoError && status < 300)
        throw AppException(replyFailure(*reply));
    co_return response;
}
