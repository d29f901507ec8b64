/*
 * Turns CSV bytes into records through libcsv's callbacks, and records into a table searched by
 * column name. readTable() loads a file and hands it to parseTable(), which takes the header off
 * what parse() returns. A failure at any of these steps comes back as no value.
 */
#include "csv_reader.h"

#include <QFile>
#include <QStringDecoder>

#include <csv.h>

namespace csv_reader {

namespace {

// Shared by both callbacks: fields gather in `current` until the record ends, then go to `records`
// as one row.
struct Collector {
    QList<QStringList> records;
    QStringList current;
};

void onField(void* data, size_t length, void* out) {
    auto* c = static_cast<Collector*>(out);
    // QString::fromUtf8 would drop a U+FEFF that starts a field as if it were a byte-order
    // mark; a field's text is kept as written.
    QStringDecoder decode(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    c->current.append(decode(QByteArrayView(static_cast<const char*>(data), qsizetype(length))));
}

// Blanks and tabs are field content: libcsv would trim them by default.
int noSpace(unsigned char) {
    return 0;
}

void onRecordEnd(int, void* out) {
    auto* c = static_cast<Collector*>(out);
    c->records.append(c->current);
    c->current.clear();
}

}  // namespace

std::optional<QList<QStringList>> parse(const QByteArray& bytes, QString* error) {
    csv_parser parser;
    // Strict mode turns a misplaced quote into an error, and CSV_STRICT_FINI does the same for a
    // quoted field still open at the end of the text.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        if (error)
            *error = QStringLiteral("csv_init failed");
        return std::nullopt;
    }
    csv_set_space_func(&parser, noSpace);
    Collector c;
    const size_t read =
        csv_parse(&parser, bytes.constData(), size_t(bytes.size()), onField, onRecordEnd, &c);
    // csv_parse() stops short at malformed input. csv_fini() delivers a last record that has no
    // line break after it, so it has to run before the records are used.
    const bool whole =
        read == size_t(bytes.size()) && csv_fini(&parser, onField, onRecordEnd, &c) == 0;
    if (!whole && error)
        *error = QString::fromUtf8(csv_strerror(csv_error(&parser))) +
                 QStringLiteral(" at byte %1").arg(read);
    csv_free(&parser);
    if (!whole)
        return std::nullopt;
    return c.records;
}

std::optional<Table> parseTable(const QByteArray& bytes, QString* error) {
    std::optional<QList<QStringList>> records = parse(bytes, error);
    // Empty text is well-formed but has no header: the result is none and `error` stays as it was.
    if (!records || records->isEmpty())
        return std::nullopt;
    Table t;
    t.header = records->takeFirst();
    t.rows = std::move(*records);
    return t;
}

std::optional<Table> readTable(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return parseTable(f.readAll(), error);
}

// The first match wins. value() gives an empty string where a row is shorter than the header, so
// such a row matches an empty `value`.
std::optional<QStringList> Table::rowWhere(const QString& column, const QString& value) const {
    const qsizetype c = header.indexOf(column);
    if (c < 0)
        return std::nullopt;
    for (const QStringList& r : rows)
        if (r.value(c) == value)
            return r;
    return std::nullopt;
}

// An unknown column gives an empty list, just as a table without rows does.
QStringList Table::column(const QString& name) const {
    QStringList out;
    const qsizetype c = header.indexOf(name);
    if (c < 0)
        return out;
    for (const QStringList& r : rows) out.append(r.value(c));
    return out;
}

}  // namespace csv_reader
