#pragma once

#include "models/document_value.h"
#include "platform/timestamp.h"

#include <QString>

#include <optional>

// A video tutorial entry of the remote store.
struct Tutorial {
    QString title;
    QString videoUrl;
    std::optional<QString> description;
    std::optional<QString> thumbnailUrl;
    QString category = QStringLiteral("General");

    // Throws AppException when a field has the wrong kind; the caller skips the
    // document then.
    static Tutorial fromMap(const DocumentMap& map);
    // A whole number is milliseconds since the epoch (throws when no time can hold
    // it); a text is read as ISO-8601, the current time when it cannot be read;
    // anything else gives the current time.
    static Timestamp parseDateTime(const DocumentValue& value);
};
