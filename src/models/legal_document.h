#pragma once

#include "models/document_value.h"

#include <QString>

// A terms-of-service or privacy-policy text of the remote store.
struct LegalDocument {
    QString title;
    QString content;
    // "terms_conditions" or "privacy_policy".
    QString type;
    bool isActive = true;

    // Throws AppException when a field has the wrong kind or a date text does not
    // read as a time; the caller skips the document then.
    static LegalDocument fromMap(const DocumentMap& map);
};
