// Rows of random fields through the CSV writer, read back by the independent reader of the
// tests: every row comes back field for field, an absent value as an empty field. A row
// with no text at all (no field, or one empty field) is an empty line, which CSV cannot
// tell from no row: such rows are the only ones that may not come back.

#include "documents/csv_writer.h"
#include "fuzz_cases.h"
#include "fuzz_input.h"
#include "support/csv_reader.h"

namespace fuzz_cases {

void csvRoundTrip(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    CsvWriter csv(qsizetype(in.below(256)));
    QList<QStringList> expected;
    QStringList shown;
    for (int rows = int(in.below(8)); rows > 0; --rows) {
        const int width = int(in.below(6));
        QList<CsvWriter::Field> fields;
        for (int c = 0; c < width; ++c) {
            fields.append(in.oneIn(6) ? CsvWriter::Field() : CsvWriter::Field(in.text(10)));
        }
        QStringList row, seen;
        for (const CsvWriter::Field& f : fields) {
            row.append(f.value_or(QString()));
            seen.append(f ? u'"' + escaped(*f) + u'"' : QStringLiteral("absent"));
        }
        shown.append(u'[' + seen.join(QStringLiteral(", ")) + u']');
        if (width <= 3 && in.oneIn(2)) {
            switch (fields.size()) {
                case 0:
                    csv.addRow({});
                    break;
                case 1:
                    csv.addRow({fields[0]});
                    break;
                case 2:
                    csv.addRow({fields[0], fields[1]});
                    break;
                default:
                    csv.addRow({fields[0], fields[1], fields[2]});
            }
        } else {
            for (const CsvWriter::Field& f : fields) csv.field(f);
            csv.endRow();
        }
        if (row.size() > 1 || (row.size() == 1 && !row.first().isEmpty()))
            expected.append(row);
    }
    const QByteArray bytes = csv.toUtf8();
    const auto where = [&] {
        return QStringLiteral("rows %1 written as \"%2\"")
            .arg(shown.join(QStringLiteral(" ")), escaped(bytes));
    };
    fuzzCheck(!bytes.startsWith("\xEF\xBB\xBF") || csv.text().startsWith(QChar(0xFEFF)),
              where() + QStringLiteral(": a byte-order mark was added"));
    QString error;
    const auto parsed = csv_reader::parse(bytes, &error);
    fuzzCheck(parsed.has_value(), where() + QStringLiteral(": not read back: ") + error);
    QStringList back;
    for (const QStringList& r : *parsed) {
        QStringList fields;
        for (const QString& f : r) fields.append(u'"' + escaped(f) + u'"');
        back.append(u'[' + fields.join(QStringLiteral(", ")) + u']');
    }
    fuzzCheck(*parsed == expected,
              where() + QStringLiteral(": read back as ") + back.join(QStringLiteral(" ")));
}

}  // namespace fuzz_cases
