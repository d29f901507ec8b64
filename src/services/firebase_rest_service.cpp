#include "services/firebase_rest_service.h"

#include "platform/errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>

QString FirebaseRestService::hostFromEnvironment() {
    const QString host = qEnvironmentVariable("HALCYN_REMOTE_HOST").trimmed();
    return host.isEmpty() ? QString::fromLatin1(kDefaultHost) : host;
}

FirebaseRestService::FirebaseRestService(QNetworkAccessManager& network, QString host)
    : m_network(network), m_host(host.trimmed(), QUrl::StrictMode) {}

QUrl FirebaseRestService::urlFor(const QString& relativePath) const {
    QUrl url = m_host;
    url.setPath(QLatin1String(kBasePath) + u'/' + relativePath);
    return url;
}

QCoro::Task<HttpResponse> FirebaseRestService::get(QString relativePath,
                                                   std::chrono::milliseconds deadline) {
    HttpHeaders headers;
    headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    const QUrl url = urlFor(relativePath);
    co_return co_await httpGet(m_network, url, std::move(headers), deadline);
}

namespace {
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
        if (b.isNull())
            return false;
        return UnreadableValue{};
    }
    if (typed.contains(QLatin1String("timestampValue")))
        return textOrUnreadable(typed.value(QLatin1String("timestampValue")));
    if (typed.contains(QLatin1String("nullValue")))
        return std::monostate{};
    *known = false;
    return std::monostate{};
}
}  // namespace

DocumentMap FirebaseRestService::firestoreDocToMap(const QJsonObject& document) {
    const QJsonValue name = document.value(QLatin1String("name"));
    if (!name.isString())
        throw AppException(QStringLiteral("Document without a name"));
    const QString fullName = name.toString();
    const QString id = fullName.mid(fullName.lastIndexOf(u'/') + 1);

    DocumentMap map;
    const QJsonValue fields = document.value(QLatin1String("fields"));
    if (!fields.isUndefined() && !fields.isNull()) {
        if (!fields.isObject())
            throw AppException(QStringLiteral("Document fields are not an object"));
        const QJsonObject object = fields.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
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

template <typename Record>
QCoro::Task<QList<Record>> FirebaseRestService::readCollection(QString collection, QString what) {
    try {
        const HttpResponse response = co_await get(collection);
        if (response.status != 200) {
            throw AppException(QStringLiteral("HTTP ") + QString::number(response.status) +
                               QStringLiteral(": ") + QString::fromUtf8(response.body));
        }
        QJsonParseError parseError;
        const QJsonDocument json = QJsonDocument::fromJson(response.body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            throw AppException(QStringLiteral("Invalid JSON: ") + parseError.errorString());
        }
        if (!json.isObject())
            throw AppException(QStringLiteral("The response is not a JSON object"));
        const QJsonValue documents = json.object().value(QLatin1String("documents"));
        QList<Record> records;
        if (documents.isUndefined() || documents.isNull())
            co_return records;
        if (!documents.isArray())
            throw AppException(QStringLiteral("\"documents\" is not a list"));
        for (const QJsonValue& element : documents.toArray()) {
            if (!element.isObject())
                continue;
            try {
                records.append(Record::fromMap(firestoreDocToMap(element.toObject())));
            } catch (const AppException&) {
                // A malformed document is skipped; the rest of the list stands.
            }
        }
        co_return records;
    } catch (...) {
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
