#pragma once

#include "models/legal_document.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class FirebaseRestService;

// The terms of service and the privacy policy of the remote store.
class LegalDocumentsProvider : public Provider {
    Q_OBJECT
public:
    explicit LegalDocumentsProvider(FirebaseRestService& service, QObject* parent = nullptr);

    const QList<LegalDocument>& documents() const { return m_documents; }

    // Notifies when it starts and when it ends. A failed load keeps the documents
    // held before and sets the error.
    QCoro::Task<> loadDocuments();

    // The first active document of each type, in list order.
    std::optional<LegalDocument> termsAndConditions() const;
    std::optional<LegalDocument> privacyPolicy() const;

private:
    std::optional<LegalDocument> firstActive(const QString& type) const;

    FirebaseRestService& m_service;
    QList<LegalDocument> m_documents;
};
