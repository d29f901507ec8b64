/*
 * Fetches the legal documents through the REST service into one list and answers lookups by type
 * from that list alone, so before a first successful load they find nothing.
 */
#include "providers/legal_documents_provider.h"

#include "services/firebase_rest_service.h"

LegalDocumentsProvider::LegalDocumentsProvider(FirebaseRestService& service, QObject* parent)
    : Provider(parent), m_service(service) {}

QCoro::Task<> LegalDocumentsProvider::loadDocuments() {
    return finished(load<QList<LegalDocument>>(
        {.clearsErrorFirst = true}, {.read = [this] { return m_service.getLegalDocuments(); },
                                     .take =
                                         [this](QList<LegalDocument>& loaded) {
                                             m_documents = std::move(loaded);
                                         }}));
}

std::optional<LegalDocument> LegalDocumentsProvider::firstActive(const QString& type) const {
    for (const LegalDocument& d : m_documents) {
        // Both tests must hold: if an inactive document of the type comes before an active one,
        // the inactive one is passed over and the active one given.
        if (d.type == type && d.isActive)
            return d;
    }
    return std::nullopt;
}

std::optional<LegalDocument> LegalDocumentsProvider::termsAndConditions() const {
    return firstActive(QStringLiteral("terms_conditions"));
}

std::optional<LegalDocument> LegalDocumentsProvider::privacyPolicy() const {
    return firstActive(QStringLiteral("privacy_policy"));
}
