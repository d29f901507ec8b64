#pragma once

#include "platform/sql_value.h"
#include "platform/timestamp.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

// A row that cannot become a record: a value of the wrong kind, a missing
// required value or a date that does not parse. The text names the column and
// the problem, never the row's values.
class RecordFormatError : public std::exception {
public:
    RecordFormatError(QString column, const QString& problem);
    const QString& column() const noexcept { return m_column; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_column;
    QByteArray m_what;
};

// Reads one row's columns by the rules every record shares. A missing column
// and a null value are the same thing throughout. A number where text belongs
// (or text where a number belongs) always fails; what differs between the
// readers is only what a missing value gives and whether a real may stand in
// for an integer.
class RowReader {
public:
    explicit RowReader(const Row& row) : m_row(row) {}

    // Text, or `fallback` when missing.
    QString text(QAnyStringView column, const QString& fallback = {}) const;
    // Text that must be there.
    QString requiredText(QAnyStringView column) const;
    std::optional<QString> optionalText(QAnyStringView column) const;

    // Any number; a real is truncated toward zero.
    qint64 integer(QAnyStringView column, qint64 fallback) const;
    std::optional<qint64> optionalInteger(QAnyStringView column) const;

    // Only a stored integer: a real fails too.
    qint64 exactInteger(QAnyStringView column) const;
    qint64 exactInteger(QAnyStringView column, qint64 fallback) const;
    std::optional<qint64> optionalExactInteger(QAnyStringView column) const;

    // Any number as a double (the integer 1500 gives 1500.0).
    double amount(QAnyStringView column, double fallback) const;
    std::optional<double> optionalAmount(QAnyStringView column) const;

    // True exactly when the value is the number 1; never fails.
    bool flag(QAnyStringView column) const;

    // An ISO-8601 text that must be there.
    Timestamp date(QAnyStringView column) const;
    std::optional<Timestamp> optionalDate(QAnyStringView column) const;

    // A text split at ",", each piece trimmed, blank pieces dropped; missing
    // gives the empty list.
    QStringList list(QAnyStringView column) const;

private:
    // The value, or nullptr when missing or null.
    const SqlValue* present(QAnyStringView column) const;

    const Row& m_row;
};

// A record value that cannot be stored: a date that names no valid time. Its text names the
// column, never the value.
class RecordValueError : public std::exception {
public:
    RecordValueError(const QString& column, const QString& problem);
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// Values as the records write them.
namespace record_value {
// A date given but invalid (an impossible day, an unset time) throws RecordValueError: it
// would be stored as a text no read takes back. An absent optional date is null.
SqlValue date(const char* column, const Timestamp& t);
SqlValue date(const char* column, const std::optional<Timestamp>& t);
SqlValue flag(bool on);
// The non-blank entries, trimmed, joined with ","; an empty list gives "".
SqlValue list(const QStringList& items);
}  // namespace record_value
