/*
 * Checks that records survive being turned into rows and back, first in memory and then through a
 * real SQLite file. everyRecord() pairs each sample record with its table and a function that
 * rereads a row as that type, and two tests loop over that list. The remaining tests alter single
 * columns to pin how date texts and time lists are normalised.
 */
#include "full_records.h"

#include "database/schema.h"
#include "platform/sqlite_database.h"
#include "support/test_env.h"

#include <functional>
#include <vector>

namespace {

using namespace fixtures;

// Reads the row into a record and writes it out again, so a field that either direction drops or
// changes shows up as a difference between rows.
template <typename T>
Row reread(const Row& row) {
    return T::fromMap(row).toMap();
}

// The record type appears only inside the reread function, which lets records of different types
// share one vector and one loop.
struct RecordCase {
    QString table;
    Row full;  // toMap of a record with every field set
    std::function<Row(const Row&)> reread;
};

// T is deduced from the record, so the row and the reread function always belong to the same type.
// Only the table name has to be matched by hand.
template <typename T>
RecordCase recordCase(const char* table, const T& record) {
    return {QString::fromUtf8(table), record.toMap(), reread<T>};
}

// A record type added here is covered by both the in-memory and the database test.
std::vector<RecordCase> everyRecord() {
    return {
        recordCase("schools", school()),         recordCase("students", student()),
        recordCase("teachers", teacher()),       recordCase("parents", parent()),
        recordCase("classes", classSection()),   recordCase("subjects", subject()),
        recordCase("timetables", timetable()),   recordCase("timetable_slots", slot()),
        recordCase("school_timings", timings()), recordCase("exams", exam()),
        recordCase("events", event()),           recordCase("expenses", expense()),
        recordCase("fee_challans", challan()),   recordCase("salaries", salary()),
    };
}

TEST(RecordRoundTripTest, RowOfAFullRecordReadsBackUnchanged) {
    for (const RecordCase& c : everyRecord()) {
        SCOPED_TRACE(c.table.toStdString());
        EXPECT_EQ(c.reread(c.full), c.full);
        // A null would mean that a sample leaves a field unset. The comparison above could miss
        // that, since a null may well read back as null.
        for (const SqlValue& v : c.full.values()) EXPECT_FALSE(v.isNull());
    }
}

class RecordStorageTest : public TempDirTest {};

// Through the real tables: the column names are the schema's, and SQLite's
// type affinity changes nothing that a record wrote.
TEST_F(RecordStorageTest, RecordsSurviveTheirTables) {
    // The tables come from the application's own schema callbacks, not from a copy kept in the
    // test.
    OpenOptions options;
    options.version = schema::kVersion;
    options.onCreate = schema::onCreate;
    options.onOpen = schema::ensureTablesExist;
    auto db = await(SqliteDatabase::open(path("records.db"), options));

    for (const RecordCase& c : everyRecord()) {
        SCOPED_TRACE(c.table.toStdString());
        QStringList schemaColumns;
        for (const Row& r : await(
                 db->rawQuery(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {c.table})))
            schemaColumns.append(r.value("name").text());
        // The id has to come first, which must be checked before sorting loses the order.
        QStringList written = c.full.columns();
        EXPECT_EQ(written.first(), "id");
        written.sort();
        // Both lists are sorted because only the set of names matters. Equality then catches a
        // column missing on either side.
        schemaColumns.sort();
        EXPECT_EQ(written, schemaColumns);

        // The row brings its own id, and the insert must keep it rather than assign a new one.
        const qint64 id = await(db->insert(c.table, c.full));
        EXPECT_EQ(SqlValue(id), c.full.value("id"));
        // SQL cannot bind a table name, so it is joined into the text; the id is bound.
        const Rows stored = await(db->rawQuery(
            QStringLiteral("SELECT * FROM ") + c.table + QStringLiteral(" WHERE id = ?"), {id}));
        ASSERT_EQ(stored.size(), 1);
        // The stored row is reread before comparing, so what counts is what the record makes of
        // it, not how SQLite holds each value.
        EXPECT_EQ(c.reread(stored.first()), c.full);
    }
    await(db->close());
}

// Six decimals are written only when there are microseconds, otherwise three, so ".1" becomes
// ".100". A space before the time becomes "T", and a bare date gets midnight.
TEST(RecordRoundTripTest, DateTextsKeepTheirPrecision) {
    struct Case {
        const char* stored;
        const char* written;
    };
    const Case cases[] = {
        {"2024-03-05T10:30:45.123456", "2024-03-05T10:30:45.123456"},
        {"2024-03-05T10:30:45.000456", "2024-03-05T10:30:45.000456"},
        {"2024-03-05T10:30:45.123", "2024-03-05T10:30:45.123"},
        {"2024-03-05 10:30:45.1", "2024-03-05T10:30:45.100"},
        {"2010-03-05", "2010-03-05T00:00:00.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const Row row =
            with(with(student().toMap(), "created_at", c.stored), "date_of_birth", c.stored);
        const Row written = StudentModel::fromMap(row).toMap();
        EXPECT_EQ(written.value("created_at"), SqlValue(c.written));
        EXPECT_EQ(written.value("date_of_birth"), SqlValue(c.written));
        // Text already in the written form must not change on a second pass.
        EXPECT_EQ(reread<StudentModel>(written), written);
    }
}

// Null, missing and empty values all read as an empty list, which is written back as empty text
// and not as null.
TEST(RecordRoundTripTest, TimeListsAreTrimmedAndJoinedWithoutBlanks) {
    struct Case {
        const char* what;
        // std::nullopt removes the column, while an empty SqlValue stores a null in it.
        std::optional<SqlValue> stored;
        QStringList read;
        const char* written;
    };
    const Case cases[] = {
        {"blanks, empty piece, trailing comma",
         SqlValue(" 10:15 , ,12:45,"),
         {"10:15", "12:45"},
         "10:15,12:45"},
        {"one entry", SqlValue("9:00"), {"9:00"}, "9:00"},
        {"empty text", SqlValue(""), {}, ""},
        {"only separators", SqlValue(" , ,"), {}, ""},
        {"null", SqlValue(), {}, ""},
        {"missing", std::nullopt, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SchoolTimings t =
            SchoolTimings::fromMap(with(timings().toMap(), "break_times", c.stored));
        EXPECT_EQ(t.breakTimes, c.read);
        EXPECT_EQ(t.toMap().value("break_times"), SqlValue(c.written));
    }

    // Entries made in memory are written trimmed, blanks dropped.
    SchoolTimings edited = timings();
    // No reading is involved here, so toMap has to do the cleaning itself.
    edited.bellTimes = {" 8:00 ", " ", "", "8:45"};
    EXPECT_EQ(edited.toMap().value("bell_times"), SqlValue("8:00,8:45"));
}

}  // namespace
