#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads exported CSV back with an independent parser (libcsv, strict mode), so
// export tests compare fields rather than the writer's own idea of quoting.
namespace csv_reader {

struct Table {
    QStringList header;
    QList<QStringList> rows;
    // The row with `value` in column `column` of the header; none when absent.
    std::optional<QStringList> rowWhere(const QString& column, const QString& value) const;
    // The fields of one column, in row order.
    QStringList column(const QString& name) const;
};

// The records of UTF-8 CSV text; none (with the parser's message in `error`)
// when the text is not well-formed CSV.
std::optional<QList<QStringList>> parse(const QByteArray& bytes, QString* error = nullptr);
// As parse(), the first record taken as the header.
std::optional<Table> parseTable(const QByteArray& bytes, QString* error = nullptr);
// The file's bytes through parseTable(); none when it cannot be read or parsed.
std::optional<Table> readTable(const QString& path, QString* error = nullptr);

}  // namespace csv_reader
