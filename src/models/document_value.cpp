/*
 * Reads numbers out of JSON values and typed fields out of a DocumentMap. The two JSON readers are
 * lenient and turn what they can't read into zero. The field readers share present(), which treats
 * a missing entry and one holding none alike, and they throw through wrongKind() when a value has
 * another type.
 */
#include "models/document_value.h"

#include "platform/errors.h"

qint64 wholeNumberFromJson(const QJsonValue& value) {
    if (value.isString()) {
        bool ok = false;
        // Base 10 with no prefixes: "42" gives 42, while "4.5", or a number too large for 64 bits,
        // gives 0.
        const qint64 n = value.toString().toLongLong(&ok, 10);
        return ok ? n : 0;
    }
    if (value.isDouble()) {
        // The parser keeps integral numbers as 64-bit integers.
        const QVariant v = value.toVariant();
        // A fraction such as 2.5 arrives as a double and gives 0 instead of being rounded.
        return v.typeId() == QMetaType::LongLong ? v.toLongLong() : 0;
    }
    return 0;
}

double realNumberFromJson(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return 0.0;
}

namespace {
// Being noreturn lets the field readers end with this call and no return statement.
[[noreturn]] void wrongKind(const QString& key, const char* expected) {
    throw AppException(QStringLiteral("Field \"") + key + QStringLiteral("\" is not ") +
                       QLatin1String(expected));
}

// The entry, or null when it is absent or none.
const DocumentValue* present(const DocumentMap& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.constEnd() || std::holds_alternative<std::monostate>(*it))
        return nullptr;
    // Points into the caller's map, so it is valid only while that entry stays unchanged.
    return &*it;
}
}  // namespace

std::optional<QString> optionalTextField(const DocumentMap& map, const QString& key) {
    const DocumentValue* v = present(map, key);
    if (!v)
        return std::nullopt;
    if (const auto* s = std::get_if<QString>(v))
        return *s;
    wrongKind(key, "text");
}

QString textField(const DocumentMap& map, const QString& key, const QString& fallback) {
    // The fallback replaces a missing value only; an empty text that is present is returned as it
    // is.
    return optionalTextField(map, key).value_or(fallback);
}

bool flagField(const DocumentMap& map, const QString& key, bool fallback) {
    const DocumentValue* v = present(map, key);
    if (!v)
        return fallback;
    if (const auto* b = std::get_if<bool>(v))
        return *b;
    wrongKind(key, "a flag");
}

std::optional<qint64> wholeNumberField(const DocumentMap& map, const QString& key) {
    const DocumentValue* v = present(map, key);
    if (!v)
        return std::nullopt;
    // The stored type must match exactly: a double 3.0 is refused here, not converted.
    if (const auto* n = std::get_if<qint64>(v))
        return *n;
    wrongKind(key, "a whole number");
}
