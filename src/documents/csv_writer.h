#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>

// Comma-separated text: a field is quoted only when it holds a comma, a double
// quote, CR or LF (quotes inside doubled); rows are joined by CR LF with
// nothing after the last; an absent value is an empty field.
class CsvWriter {
public:
    using Field = std::optional<QString>;

    explicit CsvWriter(qsizetype expectedChars = 0) { m_text.reserve(expectedChars); }

    CsvWriter& field(QStringView value);
    CsvWriter& field(const QString& value) { return field(QStringView(value)); }
    CsvWriter& field(const Field& value) {
        return value ? field(QStringView(*value)) : field(QStringView());
    }
    // Ends the row; the next field starts a new one.
    CsvWriter& endRow();
    CsvWriter& addRow(std::initializer_list<Field> fields);

    static bool needsQuotes(QStringView value);

    const QString& text() const { return m_text; }
    // The text in UTF-8, without a byte-order mark.
    QByteArray toUtf8() const { return m_text.toUtf8(); }

private:
    QString m_text;
    bool m_rowStarted = false;
    bool m_anyRow = false;
};
