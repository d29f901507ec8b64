#include "models/school_checks.h"

#include <QRegularExpression>

namespace {
std::optional<QString> required(const QString& text, const char* message) {
    if (text.trimmed().isEmpty())
        return QString::fromLatin1(message);
    return std::nullopt;
}
}  // namespace

std::optional<QString> SchoolChecks::nameError(const QString& text) {
    return required(text, "School name is required");
}

std::optional<QString> SchoolChecks::emailError(const QString& text) {
    if (auto e = required(text, "Email is required"))
        return e;
    // ASCII \w, case-sensitive, the whole text as typed (a blank around it fails); anchored
    // with \z, since "$" would also match before a final line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(^[\w.-]+@([\w-]+\.)+[\w-]{2,4}$)")));
    if (!pattern.match(text).hasMatch())
        return QStringLiteral("Enter a valid email address");
    return std::nullopt;
}

std::optional<QString> SchoolChecks::addressError(const QString& text) {
    return required(text, "Address is required");
}

std::optional<QString> SchoolChecks::phoneError(const QString& text) {
    return required(text, "Phone number is required");
}
