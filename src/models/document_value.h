#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

// A field of a remote document after its typed value has been unwrapped.
// std::monostate is "none": the field is present without a value.
// UnreadableValue stands for a typed value whose content has the wrong JSON type
// (a "stringValue" holding a number); every typed read of it fails.
struct UnreadableValue {
    bool operator==(const UnreadableValue&) const = default;
};
using DocumentValue = std::variant<std::monostate, QString, double, qint64, bool, UnreadableValue>;

// Field name to plain value; a field that is left out is absent from the map.
using DocumentMap = QMap<QString, DocumentValue>;

// The store sends 64-bit integers as text; a JSON number is accepted too. Never
// through double, so large values stay exact. 0 when it is not a whole number.
qint64 wholeNumberFromJson(const QJsonValue& value);
// A number, or a text that reads as one; 0.0 otherwise.
double realNumberFromJson(const QJsonValue& value);

// Typed reads of a map entry. Absent or none gives the fallback; a value of any
// other kind throws AppException naming the field.
QString textField(const DocumentMap& map, const QString& key, const QString& fallback = {});
std::optional<QString> optionalTextField(const DocumentMap& map, const QString& key);
bool flagField(const DocumentMap& map, const QString& key, bool fallback);
std::optional<qint64> wholeNumberField(const DocumentMap& map, const QString& key);
