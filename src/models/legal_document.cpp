/*
 * Turns one document map into a LegalDocument, stopping with an exception at the first field that
 * fails its check.
 */
#include "models/legal_document.h"

#include "platform/errors.h"
#include "platform/timestamp.h"

LegalDocument LegalDocument::fromMap(const DocumentMap& map) {
    // Called for its check alone; the id itself is dropped.
    optionalTextField(map, QStringLiteral("id"));
    LegalDocument d;
    d.title = textField(map, QStringLiteral("title"));
    d.content = textField(map, QStringLiteral("content"));
    d.type = textField(map, QStringLiteral("type"));
    // Validated only; the record does not keep them.
    for (const QString& key : {QStringLiteral("createdAt"), QStringLiteral("updatedAt")}) {
        // An absent date passes; one that is present has to parse.
        if (const auto text = optionalTextField(map, key); text && !Timestamp::parse(*text)) {
            throw AppException(QStringLiteral("Invalid date format: ") + *text);
        }
    }
    d.isActive = flagField(map, QStringLiteral("isActive"), true);
    return d;
}
