#pragma once

#include <QString>

#include <exception>

// A failure raised by the program's own services. Its text form carries the
// "Exception: " prefix that the pages show in front of a caught failure.
class AppException : public std::exception {
public:
    explicit AppException(QString message);
    const QString& message() const noexcept { return m_message; }
    // "Exception: " followed by the message.
    QString toString() const { return QStringLiteral("Exception: ") + m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// The text of a caught failure as the stores keep it: an AppException gives
// "Exception: <message>", a database error SQLite's own message, anything else
// what() or a generic text.
QString errorText(std::exception_ptr e);
QString errorText(const std::exception& e);

// The failure's own message, without the "Exception: " prefix of errorText:
// what a bar shows after a text of its own ("Failed to export CSV: ").
QString errorMessage(std::exception_ptr e);
