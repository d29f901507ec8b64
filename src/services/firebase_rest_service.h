#pragma once

#include "models/document_value.h"
#include "models/legal_document.h"
#include "models/tutorial.h"
#include "platform/http.h"
#include "platform/timings.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// Read-only client of the remote document store (Firestore's REST interface),
// read without credentials. Holds no state beyond where the store is.
class FirebaseRestService {
public:
    static constexpr auto kBasePath = "/v1/projects/halcyn-902/databases/(default)/documents";
    static constexpr auto kDefaultHost = "https://firestore.googleapis.com";
    static constexpr int kMaxPages = 10;

    // Scheme, host and port of the store: HALCYN_REMOTE_HOST, else the public host.
    static QString hostFromEnvironment();

    // The collection reads take their size limit and silence time from timings.
    explicit FirebaseRestService(QNetworkAccessManager& network,
                                 QString host = hostFromEnvironment(), Timings timings = {});

    // The documents of each collection in the response's order, page after page as long as
    // the store names a next one, at most kMaxPages; malformed documents are skipped. Fails
    // with "Failed to fetch tutorials: " (or "... legal documents: ") and the cause: a
    // failing status with the start of its body, pages that together pass the size limit,
    // more pages than kMaxPages, or the silence time passed without anything arriving. A
    // slow body that keeps coming has no time-out.
    QCoro::Task<QList<Tutorial>> getTutorials();
    QCoro::Task<QList<LegalDocument>> getLegalDocuments();

    // A GET below the base path ("appUpdates/halcyn") with the store's request
    // headers, and `encodedQuery` (percent-encoded) when given. Any status is returned; the
    // host must be https, or http on a loopback host, else nothing is sent and it throws.
    QCoro::Task<HttpResponse> get(QString relativePath, HttpReadLimits limits,
                                  QString encodedQuery = {});
    QUrl urlFor(const QString& relativePath) const;

    // Field name to plain value, plus "id" from the last segment of "name".
    // Throws AppException when "name" is not text or "fields" not an object.
    static DocumentMap firestoreDocToMap(const QJsonObject& document);
    // The records of a collection's response body, as the reads above return them; throws
    // AppException with the cause (without the "Failed to fetch" text) when the body is not
    // a collection.
    static QList<Tutorial> parseTutorials(const QByteArray& body);
    static QList<LegalDocument> parseLegalDocuments(const QByteArray& body);

private:
    template <typename Record>
    QCoro::Task<QList<Record>> readCollection(QString collection, QString what);

    QNetworkAccessManager& m_network;
    QUrl m_host;
    Timings m_timings;
};
