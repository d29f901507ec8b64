#include "providers/legal_documents_provider.h"

#include "platform/errors.h"
#include "services/firebase_rest_service.h"

#include <QPointer>

LegalDocumentsProvider::LegalDocumentsProvider(FirebaseRestService& service, QObject* parent)
    : Provider(parent), m_service(service) {}

QCoro::Task<> LegalDocumentsProvider::loadDocuments() {
    QPointer self(this);
    setError(std::nullopt);
    setLoading(true);
    std::optional<QList<LegalDocument>> loaded;
    QString failure;
    try {
        loaded = co_await m_service.getLegalDocuments();
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (loaded) {
        m_documents = std::move(*loaded);
        setError(std::nullopt);
    } else {
        setError(failure);
    }
    setLoading(false);
}

std::optional<LegalDocument> LegalDocumentsProvider::firstActive(const QString& type) const {
    for (const LegalDocument& d : m_documents) {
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
