/*
 * Builds a tutorial from a remote document, field by field, and turns loosely typed time values
 * into timestamps. Some fields are read only so that a bad one rejects the whole document.
 */
#include "models/tutorial.h"

#include "platform/clock.h"
#include "platform/errors.h"

namespace {
// The span of times the store's clients can represent: 10^8 days either side of
// the epoch.
constexpr qint64 kMaxEpochMillis = 8'640'000'000'000'000;
}  // namespace

Timestamp Tutorial::parseDateTime(const DocumentValue& value) {
    if (const auto* ms = std::get_if<qint64>(&value)) {
        // Both limits themselves are accepted; one millisecond beyond either throws.
        if (*ms > kMaxEpochMillis || *ms < -kMaxEpochMillis) {
            throw AppException(QStringLiteral("Time out of range: ") + QString::number(*ms));
        }
        return Timestamp(QDateTime::fromMSecsSinceEpoch(*ms));
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        if (auto t = Timestamp::parse(*text))
            return *t;
    }
    // Reached by a text that failed to parse as well as by other kinds of value.
    return Clock::now();
}

Tutorial Tutorial::fromMap(const DocumentMap& map) {
    // The result is dropped because the record has no id; a wrong kind still throws.
    optionalTextField(map, QStringLiteral("id"));
    Tutorial t;
    t.title = textField(map, QStringLiteral("title"));
    t.videoUrl = textField(map, QStringLiteral("videoUrl"));
    t.description = optionalTextField(map, QStringLiteral("description"));
    t.thumbnailUrl = optionalTextField(map, QStringLiteral("thumbnailUrl"));
    wholeNumberField(map, QStringLiteral("duration"));
    t.category = textField(map, QStringLiteral("category"), QStringLiteral("General"));
    // Validated only; the record does not keep them.
    for (const QString& key : {QStringLiteral("createdAt"), QStringLiteral("updatedAt")}) {
        parseDateTime(map.value(key));
    }
    return t;
}
