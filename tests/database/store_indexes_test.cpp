/*
 * Asks SQLite for its query plans to prove that reads like those of the stores use the intended
 * index, and checks that a database whose events table lacks a column can still be opened. Both
 * tests go through DatabaseHelper inside the fixture's temporary directory. One lets the helper
 * create the schema; the other writes the file first and then has the helper open it.
 */
#include "database/database_helper.h"
#include "support/test_env.h"

#include <QDir>

namespace {

struct IndexCase {
    const char* index;
    const char* query;  // a read of the stores that should use it
};
// The index text is matched as a substring of the plan, so the COVERING INDEX entry also demands
// that the sum is answered without reading the table. The unary plus in +expense_date keeps SQLite
// from using an index for that sort, leaving the choice to the category and status filter.
const IndexCase kIndexes[] = {
    {"idx_fee_challans_created_at",
     "SELECT * FROM fee_challans ORDER BY created_at DESC LIMIT 10 OFFSET 20"},
    {"idx_events_start_date", "SELECT * FROM events ORDER BY start_date ASC LIMIT 10"},
    {"idx_events_start_date",
     "SELECT * FROM events WHERE start_date > '2025-01-01' ORDER BY start_date ASC"},
    {"idx_expenses_expense_date", "SELECT * FROM expenses ORDER BY expense_date DESC LIMIT 10"},
    {"idx_expenses_category_status",
     "SELECT * FROM expenses WHERE category = 'Utilities' AND status = 'paid' "
     "ORDER BY +expense_date DESC"},
    {"idx_timetable_slots_timetable_id", "SELECT * FROM timetable_slots WHERE timetable_id = 3"},
    {"idx_salaries_month_year", "SELECT * FROM salaries WHERE month = 'March' AND year = 2025"},
    {"idx_salaries_month_year", "SELECT * FROM salaries WHERE month = 'March'"},
    {"COVERING INDEX idx_salaries_status_total",
     "SELECT COALESCE(SUM(total_salary), 0) FROM salaries WHERE status = 'paid'"},
    {"idx_fee_challans_month_year",
     "SELECT * FROM fee_challans WHERE status = 'pending' AND month = 'May' AND year = 2024 "
     "ORDER BY created_at DESC"},
};

QString plan(const SqliteDatabase::Handle& db, const char* query) {
    QStringList steps;
    for (const Row& r : await(db->rawQuery(QStringLiteral("EXPLAIN QUERY PLAN ") + query)))
        steps.append(r.value("detail").toDisplayString());
    return steps.join(" | ");
}

using StoreIndexesTest = TempDirTest;

TEST_F(StoreIndexesTest, PageOrdersAndSlotLookupUseTheirIndexes) {
    DatabaseHelper helper;
    auto db = await(helper.database());
    for (const IndexCase& c : kIndexes) {
        SCOPED_TRACE(c.query);
        EXPECT_TRUE(plan(db, c.query).contains(c.index)) << plan(db, c.query).toStdString();
    }
}

TEST_F(StoreIndexesTest, AnOldTableWithoutTheColumnStillOpens) {
    // A file at the current version whose events table predates its dates.
    const QString file = databasePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    OpenOptions o;
    o.version = 15;
    o.singleInstance = false;
    o.onCreate = [](SqlSession& s, int) {
        s.executeScript("CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT)");
    };
    // The inner await yields the open handle and the outer one waits for its close, before the
    // helper opens the same path.
    await(await(SqliteDatabase::open(file, o))->close());

    DatabaseHelper helper;
    auto db = await(helper.database());
    // Of the indexes named in kIndexes only idx_events_start_date may be missing, since this
    // events table has no start_date.
    const Rows indexes = await(db->rawQuery(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' AND tbl_name "
        "NOT IN ('parents', 'students', 'classes') ORDER BY name"));
    QStringList names;
    for (const Row& r : indexes) names.append(r.value("name").text());
    EXPECT_EQ(names, (QStringList{"idx_expenses_category_status", "idx_expenses_expense_date",
                                  "idx_fee_challans_created_at", "idx_fee_challans_month_year",
                                  "idx_salaries_month_year", "idx_salaries_status_total",
                                  "idx_timetable_slots_timetable_id"}));
}

}  // namespace
