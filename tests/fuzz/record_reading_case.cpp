// Every record's reader over rows of random values: a row is either refused with a
// RecordFormatError or read into a record whose own row reads back to the same row.

#include "fuzz_cases.h"
#include "fuzz_input.h"
#include "models/full_records.h"
#include "models/row_reader.h"

#include <functional>

namespace fuzz_cases {
namespace {

struct RecordKind {
    const char* name;
    Row full;
    // fromMap, then toMap.
    std::function<Row(const Row&)> readAndWrite;
};

template <typename T>
RecordKind kind(const char* name, const T& full) {
    return {name, full.toMap(), [](const Row& row) {
                return T::fromMap(row).toMap();
            }};
}

const QList<RecordKind>& kinds() {
    using namespace fixtures;
    static const QList<RecordKind> all = {
        kind("school", school()),       kind("student", student()),     kind("teacher", teacher()),
        kind("parent", parent()),       kind("class", classSection()),  kind("subject", subject()),
        kind("timetable", timetable()), kind("timetable slot", slot()), kind("timings", timings()),
        kind("exam", exam()),           kind("event", event()),         kind("expense", expense()),
        kind("challan", challan()),     kind("salary", salary()),
    };
    return all;
}

// The base row with columns changed, dropped, nulled, added and reordered.
Row mutatedRow(FuzzInput& in, const Row& full) {
    QStringList columns;
    QList<SqlValue> values;
    // Mostly a few columns changed, so that rows get past the first bad value.
    const quint64 changeOneIn = in.pick(QList<quint64>{2, 4, 8, 16});
    for (int i = 0; i < full.size(); ++i) {
        if (!in.oneIn(changeOneIn)) {
            columns.append(full.columnAt(i));
            values.append(full.valueAt(i));
            continue;
        }
        switch (in.below(3)) {
            case 0:
                if (in.oneIn(2))
                    break;  // missing
                columns.append(full.columnAt(i));
                values.append(SqlValue());
                break;
            default:
                columns.append(full.columnAt(i));
                values.append(in.sqlValue());
        }
    }
    // Joined columns the readers ignore, and a column of another table.
    for (int extra = int(in.below(3)); extra > 0; --extra) {
        columns.append(
            in.pick(QStringList{QStringLiteral("student_count"), QStringLiteral("teacher_name"),
                                QStringLiteral("class_id"), QStringLiteral("")}));
        values.append(in.sqlValue());
    }
    // A select may list the columns in any order.
    for (qsizetype i = columns.size() - 1; i > 0 && !in.oneIn(2); --i) {
        const qsizetype j = qsizetype(in.below(quint64(i) + 1));
        columns.swapItemsAt(i, j);
        values.swapItemsAt(i, j);
    }
    // The same name twice: the first one counts, as in a select.
    columns.removeDuplicates();
    values.resize(columns.size());
    return Row(columns, values);
}

}  // namespace

void recordReading(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const RecordKind& k = in.pick(kinds());
    const Row row = mutatedRow(in, k.full);
    const auto where = [&] {
        return QStringLiteral("%1 row %2").arg(QLatin1String(k.name), describe(row));
    };
    Row written;
    try {
        written = k.readAndWrite(row);
    } catch (const RecordFormatError& e) {
        fuzzCheck(!e.column().isEmpty() && QString::fromUtf8(e.what()).contains(e.column()),
                  where() + QStringLiteral(": the refusal names no column: ") + e.what());
        countOutcome("refused");
        return;
    } catch (const std::exception& e) {
        throw FuzzFailure(where() + QStringLiteral(": refused with ") + e.what());
    }
    Row again;
    try {
        again = k.readAndWrite(written);
    } catch (const std::exception& e) {
        throw FuzzFailure(where() + QStringLiteral(" was read, but the row it writes, ") +
                          describe(written) + QStringLiteral(", is refused: ") + e.what());
    }
    countOutcome("read");
    fuzzCheck(again == written, where() + QStringLiteral(" writes ") + describe(written) +
                                    QStringLiteral(", which reads back as ") + describe(again));
}

}  // namespace fuzz_cases
