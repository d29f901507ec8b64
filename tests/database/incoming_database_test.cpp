/*
 * Checks that reading every row of a file passes when the rows are well formed and otherwise names
 * the first failing row. The test fills one table, reads it through, then spoils rows in two
 * tables and compares the exact message.
 */
#include "database/incoming_database.h"
#include "database/database_helper.h"
#include "support/test_env.h"

namespace {

class IncomingDatabaseTest : public TempDirTest {};

// A table large enough to be read in several shares at once still reports the first row
// that fails in table and row order, whichever share finishes first.
TEST_F(IncomingDatabaseTest, EveryRowReadNamesTheFirstFailingRowOfALargeFile) {
    const QString file = path("large.db");
    OpenOptions o = DatabaseHelper::openOptions();
    o.singleInstance = false;
    auto db = await(SqliteDatabase::open(file, o));
    // The recursive query counts from 1 to 120000 inside SQLite, so the ids run the same way.
    await(db->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120000) "
        "INSERT INTO expenses (title, description, amount, category, expense_date, "
        "payment_method, created_at, updated_at) SELECT 'Chalk', '', 10.5, 'supplies', "
        "'2024-05-01T08:00:00.000', 'cash', '2024-05-01T08:00:00.000', "
        "'2024-05-01T08:00:00.000' FROM n"));
    await(db->close());
    // Passing here shows that the later failure comes from the rows changed below.
    await(incoming_database::readEveryRow(file));

    db = await(SqliteDatabase::open(file, o));
    // Row 100000 and the subject's date are bad as well, yet only row 60000 may be reported.
    await(db->execute("UPDATE expenses SET amount = 'much' WHERE id IN (60000, 100000)"));
    await(db->execute(
        "INSERT INTO subjects (name, created_at, updated_at) VALUES ('Art', 'someday', 'x')"));
    await(db->close());
    try {
        await(incoming_database::readEveryRow(file));
        ADD_FAILURE() << "every row was read";
    } catch (const SqlError& e) {
        EXPECT_EQ(e.message(),
                  "row 60000 of table \"expenses\" cannot be read: Invalid record value in "
                  "column \"amount\": expected a number, found text");
    }
}

}  // namespace
