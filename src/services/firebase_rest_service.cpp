/*
 * Reads whole Firestore collections over REST and turns their typed JSON into records.
 * readCollection fetches one page with get, has parseCollection decode it on the background pool,
 * and repeats with the page token it found until there is none. A failure travels back from the
 * worker as text in ParsedCollection, recordsOf throws it again, and readCollection wraps it in a
 * "Failed to fetch" message. Each page needs the token and the byte count of those before it, so
 * pages are read strictly in turn.
 */
#include "services/firebase_rest_service.h"

#include "platform/background.h"
#include "platform/errors.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QtConcurrent>

// A variable holding only spaces counts as unset and gives the default host.
QString FirebaseRestService::hostFromEnvironment() {
    const QString host = qEnvironmentVariable("HALCYN_REMOTE_HOST").trimmed();
    return host.isEmpty() ? QString::fromLatin1(kDefaultHost) : host;
}

// Strict mode leaves a malformed host as an invalid URL instead of repairing it into some other
// address.
FirebaseRestService::FirebaseRestService(QNetworkAccessManager& network, QString host,
                                         Timings timings)
    : m_network(network), m_host(host.trimmed(), QUrl::StrictMode), m_timings(timings) {}

// setPath replaces the whole path, so a path given with the host is dropped.
QUrl FirebaseRestService::urlFor(const QString& relativePath) const {
    QUrl url = m_host;
    url.setPath(QLatin1String(kBasePath) + u'/' + relativePath);
    return url;
}

// The parameters are taken by value because the coroutine may still use them after the caller's
// own have gone. The query must already be percent-encoded.
QCoro::Task<HttpResponse> FirebaseRestService::get(QString relativePath, HttpReadLimits limits,
                                                   QString encodedQuery) {
    HttpHeaders headers;
    headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    QUrl url = urlFor(relativePath);
    if (!encodedQuery.isEmpty())
        url.setQuery(encodedQuery, QUrl::StrictMode);
    co_return co_await httpGet(m_network, url, std::move(headers), limits);
}

namespace {
// Unwraps a typed value such as {"stringValue": "a"} to its plain content. A kind not listed here
// clears `known`, and the caller leaves the field out; a listed text or boolean kind with content
// of the wrong type gives UnreadableValue, so that field stays in the map.
DocumentValue plainValue(const QJsonObject& typed, bool* known) {
    *known = true;
    const auto textOrUnreadable = [](const QJsonValue& v) -> DocumentValue {
        if (v.isString())
            return v.toString();
        return UnreadableValue{};
    };
    if (typed.contains(QLatin1String("stringValue")))
        return textOrUnreadable(typed.value(QLatin1String("stringValue")));
    if (typed.contains(QLatin1String("doubleValue")))
        return realNumberFromJson(typed.value(QLatin1String("doubleValue")));
    if (typed.contains(QLatin1String("integerValue")))
        return wholeNumberFromJson(typed.value(QLatin1String("integerValue")));
    if (typed.contains(QLatin1String("booleanValue"))) {
        const QJsonValue b = typed.value(QLatin1String("booleanValue"));
        if (b.isBool())
            return b.toBool();
        // A null boolean reads as false, not as unreadable.
        if (b.isNull())
            return false;
        return UnreadableValue{};
    }
    // Timestamps stay text here; nothing is parsed.
    if (typed.contains(QLatin1String("timestampValue")))
        return textOrUnreadable(typed.value(QLatin1String("timestampValue")));
    if (typed.contains(QLatin1String("nullValue")))
        return std::monostate{};
    *known = false;
    return std::monostate{};
}
}  // namespace

// Throws when the name is missing or the fields are not an object. Missing or null fields are
// accepted and give a map holding only the id.
DocumentMap FirebaseRestService::firestoreDocToMap(const QJsonObject& document) {
    const QJsonValue name = document.value(QLatin1String("name"));
    if (!name.isString())
        throw AppException(QStringLiteral("Document without a name"));
    const QString fullName = name.toString();
    // The id is the last path segment: "documents/tutorials/abc" gives "abc". Without a slash
    // lastIndexOf gives -1, so mid(0) keeps the whole name.
    const QString id = fullName.mid(fullName.lastIndexOf(u'/') + 1);

    DocumentMap map;
    const QJsonValue fields = document.value(QLatin1String("fields"));
    if (!fields.isUndefined() && !fields.isNull()) {
        if (!fields.isObject())
            throw AppException(QStringLiteral("Document fields are not an object"));
        const QJsonObject object = fields.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // A stored field called "id" is passed over, so the id in the map is the one from the
            // document's name.
            if (it.key() == QLatin1String("id") || !it.value().isObject())
                continue;
            bool known = false;
            DocumentValue value = plainValue(it.value().toObject(), &known);
            if (known)
                map.insert(it.key(), std::move(value));
        }
    }
    map.insert(QStringLiteral("id"), id);
    return map;
}

namespace {
// Holds either the records of one page or a failure text, which must not be empty, since recordsOf
// takes an empty one for success.
template <typename Record>
struct ParsedCollection {
    QList<Record> records;
    QString nextPageToken;  // empty: the last page
    QString failure;        // empty: read
};

// Runs on a worker thread: a body near the size limit takes a while to decode.
template <typename Record>
ParsedCollection<Record> parseCollection(const QByteArray& body) {
    ParsedCollection<Record> out;
    try {
        QJsonParseError parseError;
        const QJsonDocument json = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            throw AppException(QStringLiteral("Invalid JSON: ") + parseError.errorString());
        }
        if (!json.isObject())
            throw AppException(QStringLiteral("The response is not a JSON object"));
        const QJsonValue next = json.object().value(QLatin1String("nextPageToken"));
        // An absent or null token marks the last page. Another type is an error, as treating it as
        // the end would cut the list short unnoticed.
        if (next.isString())
            out.nextPageToken = next.toString();
        else if (!next.isUndefined() && !next.isNull())
            throw AppException(QStringLiteral("\"nextPageToken\" is not text"));
        const QJsonValue documents = json.object().value(QLatin1String("documents"));
        // A page without documents is valid and empty, and the token already read goes back with
        // it.
        if (documents.isUndefined() || documents.isNull())
            return out;
        if (!documents.isArray())
            throw AppException(QStringLiteral("\"documents\" is not a list"));
        for (const QJsonValue& element : documents.toArray()) {
            if (!element.isObject())
                continue;
            try {
                out.records.append(
                    Record::fromMap(FirebaseRestService::firestoreDocToMap(element.toObject())));
            } catch (const AppException&) {
                // A malformed document is skipped; the rest of the list stands.
            }
        }
    } catch (const AppException& e) {
        // Clears what was read so far, so a failed page never carries records or a token.
        out.records.clear();
        out.nextPageToken.clear();
        out.failure = e.message();
    }
    return out;
}

// The records read, or the failure of the read thrown.
template <typename Record>
QList<Record> recordsOf(ParsedCollection<Record> parsed) {
    if (!parsed.failure.isEmpty())
        throw AppException(parsed.failure);
    // A member of a parameter is not moved by a plain return, so the move is spelled out to avoid
    // a copy.
    return std::move(parsed.records);
}
}  // namespace

// Handles a single body on the calling thread; a next-page token in it is ignored.
QList<Tutorial> FirebaseRestService::parseTutorials(const QByteArray& body) {
    return recordsOf(parseCollection<Tutorial>(body));
}

QList<LegalDocument> FirebaseRestService::parseLegalDocuments(const QByteArray& body) {
    return recordsOf(parseCollection<LegalDocument>(body));
}

// Gives the records of all pages or throws; a failure on a later page discards the earlier ones.
// `collection` goes into the path, `what` only into the message.
template <typename Record>
QCoro::Task<QList<Record>> FirebaseRestService::readCollection(QString collection, QString what) {
    try {
        QList<Record> records;
        QString pageToken;
        // The pages together are held to the one size limit.
        qint64 bodyBytes = 0;
        for (int page = 1;; ++page) {
            const HttpReadLimits limits{.silence = m_timings.remoteReadSilence,
                                        .maxBodyBytes = m_timings.collectionMaxBytes,
                                        .bodyBytesBefore = bodyBytes};
            // A token may hold characters such as & or + that have a meaning in a query, so it is
            // percent-encoded.
            const QString query = pageToken.isEmpty()
                                      ? QString()
                                      : QStringLiteral("pageToken=") +
                                            QString::fromLatin1(QUrl::toPercentEncoding(pageToken));
            QCoro::Task<HttpResponse> reading = get(collection, limits, query);
            const HttpResponse response = co_await std::move(reading);
            if (response.status != 200) {
                throw AppException(QStringLiteral("HTTP ") + QString::number(response.status) +
                                   QStringLiteral(": ") + errorExcerpt(response.body));
            }
            bodyBytes += response.body.size();
            // QtConcurrent::run keeps its own copy of the body for the worker, which therefore
            // does not depend on `response`.
            QFuture<ParsedCollection<Record>> parsing =
                QtConcurrent::run(backgroundPool(), &parseCollection<Record>, response.body);
            ParsedCollection<Record> parsed = co_await std::move(parsing);
            // The token is taken out first, because the next line moves `parsed` away.
            pageToken = parsed.nextPageToken;
            records += recordsOf(std::move(parsed));
            if (pageToken.isEmpty())
                co_return records;
            // Checked after the token, so a collection of exactly kMaxPages pages succeeds and
            // only one with a further page fails.
            if (page == kMaxPages) {
                throw AppException(
                    QStringLiteral("The collection has more than %1 pages").arg(kMaxPages));
            }
        }
    } catch (...) {
        // Failures of the request, the status, the parsing and the page limit all leave as one
        // AppException that keeps the cause in its text.
        throw AppException(QStringLiteral("Failed to fetch ") + what + QStringLiteral(": ") +
                           errorText(std::current_exception()));
    }
}

QCoro::Task<QList<Tutorial>> FirebaseRestService::getTutorials() {
    return readCollection<Tutorial>(QStringLiteral("tutorials"), QStringLiteral("tutorials"));
}

QCoro::Task<QList<LegalDocument>> FirebaseRestService::getLegalDocuments() {
    return readCollection<LegalDocument>(QStringLiteral("legal_documents"),
                                         QStringLiteral("legal documents"));
}
