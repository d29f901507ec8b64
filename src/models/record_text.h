#pragma once

#include "models/number_format.h"
#include "platform/timestamp.h"

#include <QString>

#include <optional>

// The text forms the records' toString uses.
namespace record_text {

// Date, a blank, the time with milliseconds, and three more digits when the
// microseconds are not zero: 2024-05-01 09:30:00.000.
QString dateTime(const Timestamp& t);

inline QString value(const QString& v) {
    return v;
}
inline QString value(qint64 v) {
    return QString::number(v);
}
inline QString value(double v) {
    return number_format::shortest(v);
}
inline QString value(const Timestamp& t) {
    return dateTime(t);
}
// An absent value reads "null".
template <typename T>
QString value(const std::optional<T>& v) {
    return v ? value(*v) : QStringLiteral("null");
}

}  // namespace record_text
