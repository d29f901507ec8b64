/*
 * Runs DatabaseHelper's reads and writes against a real file and compares them with known counts
 * or with plain SQL on the same data. The fixture opens the database once, and its small add
 * functions insert rows directly, past the models, so a test controls ids, dates and statuses. The
 * larger tests build rows with many ties and let SQLite itself give the expected order. Later
 * statements often rely on the ids that earlier inserts received, so the order of the inserts
 * matters.
 */
#include "database/database_helper.h"
#include "database/table_reads.h"
#include "models/fee_challan_model.h"
#include "models/parent_model.h"
#include "models/salary_model.h"
#include "models/school_model.h"
#include "models/student_model.h"
#include "models/teacher_model.h"
#include "platform/clock.h"
#include "support/test_env.h"

namespace {

class RowOperationsTest : public TempDirTest {
protected:
    // The base comes first, as it prepares the place where the helper then opens its file.
    void SetUp() override {
        TempDirTest::SetUp();
        db = await(helper.database());
    }
    void exec(const QString& sql, const SqlArgs& args = {}) { await(db->execute(sql, args)); }
    // Makes "Parent 00", "Parent 01" and so on with phones "0300-000", "0300-001". The zero
    // padding makes the text order the same as the number order. One transaction covers the whole
    // batch.
    void addParents(int n) {
        await(db->run([n](SqlSession& s) {
            SqlTransaction tx(s);
            for (int i = 0; i < n; ++i)
                s.execute(
                    "INSERT INTO parents (name, phone, created_at, updated_at) VALUES (?, ?, "
                    "'2024-01-01T00:00:00.000', '2024-01-01T00:00:00.000')",
                    {QString("Parent %1").arg(i, 2, 10, QChar('0')),
                     QString("0300-%1").arg(i, 3, 10, QChar('0'))});
            tx.commit();
        }));
    }
    // The amounts and the due date of 2024-01-10 are fixed. The status is stored as given, so it
    // has to be in the lower-case form that the table uses.
    void addChallan(int student, const QString& month, int year, const QString& status,
                    const QString& created) {
        exec(
            "INSERT INTO fee_challans (student_id, month, year, monthly_fee, total_amount, "
            "status, due_date, created_at) VALUES (?, ?, ?, 100, 100, ?, "
            "'2024-01-10T00:00:00.000', ?)",
            {student, month, year, status, created});
    }
    // The creation time also serves as the update time, and the pay date is the same for every
    // row.
    void addSalary(int teacher, const QString& month, int year, const QString& created,
                   const QString& status = "pending") {
        exec(
            "INSERT INTO salaries (teacher_id, month, year, basic_salary, total_salary, status, "
            "pay_date, created_at, updated_at) VALUES (?, ?, ?, 1, 1, ?, "
            "'2024-01-01T00:00:00.000', ?, ?)",
            {teacher, month, year, status, created, created});
    }

    DatabaseHelper helper;
    // Declared after the helper, so it is released before the helper is destroyed.
    SqliteDatabase::Handle db;
};

TEST_F(RowOperationsTest, ParentPagesAndTotals) {
    struct Case {
        int rows, limit, page;
        int expectItems, expectTotalPages;
        // nullptr where the page is empty.
        const char* firstName;
    };
    // With 25 rows and 12 to a page the pages hold 12, 12 and 1, so page 3 starts at "Parent 24".
    // Page 4 lies past the end: it is empty but still reports 25 rows and 3 pages. Exactly 24 rows
    // make 2 pages, not 3, and no rows make 0.
    const Case cases[] = {
        {25, 12, 1, 12, 3, "Parent 00"}, {25, 12, 2, 12, 3, "Parent 12"},
        {25, 12, 3, 1, 3, "Parent 24"},  {25, 12, 4, 0, 3, nullptr},
        {0, 12, 1, 0, 0, nullptr},       {24, 12, 2, 12, 2, "Parent 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, page " << c.page);
        // The cases share one table, so it is emptied before each count is set up.
        exec("DELETE FROM parents");
        addParents(c.rows);
        const auto r = await(helper.getParentsPaginated(c.limit, c.page));
        EXPECT_EQ(r.items.size(), c.expectItems);
        EXPECT_EQ(r.total, c.rows);
        EXPECT_EQ(r.page, c.page);
        EXPECT_EQ(r.limit, c.limit);
        EXPECT_EQ(r.totalPages, c.expectTotalPages);
        // first() may not be called on an empty list.
        if (c.firstName) {
            EXPECT_EQ(r.items.first().name, c.firstName);
        }
    }
}

TEST_F(RowOperationsTest, ParentSearchUsesLikeWithWildcards) {
    addParents(25);
    // This row has no phone, so it is found only through its name; a NULL phone must not hide it
    // from the empty search.
    exec(
        "INSERT INTO parents (name, phone, created_at, updated_at) VALUES ('Zoë 50%_off', NULL, "
        "'2024-01-01T00:00:00.000', '2024-01-01T00:00:00.000')");
    struct Case {
        const char* query;
        int matches;
    };
    // "parent 1" finds "Parent 10" to "Parent 19", and "0300-00_" finds the phones 0300-000 to
    // 0300-009. Taken literally, "%" would find only the one name that contains it, not 26 rows.
    const Case cases[] = {
        {"030", 25},       // phones
        {"parent 1", 10},  // ASCII case folds
        {"", 26},          // everything
        {"%", 26},         // a typed % stays a wildcard
        {"0300-00_", 10},  // so does _
        {"zoë", 1},       {"nobody", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(await(helper.searchParents(c.query)).size(), c.matches);
    }
}

// The classes get the ids 1 for 9 A, 2 for 10 A and 3 for 10 B, and the one teacher gets id 1. The
// checks below rely on these numbers.
TEST_F(RowOperationsTest, ClassQueryJoinsTeacherAndCountsStudents) {
    exec(
        "INSERT INTO teachers (name, subject, created_at, updated_at) VALUES ('Mr T', 'Math', 'x', "
        "'x')");
    exec(
        "INSERT INTO classes (class_name, section, teacher_id, created_at) VALUES ('9', 'A', 1, "
        "'x')");
    exec(
        "INSERT INTO classes (class_name, section, teacher_id, created_at) VALUES ('10', 'A', 7, "
        "'x')");
    exec("INSERT INTO classes (class_name, section, created_at) VALUES ('10', 'B', 'x')");
    for (int i = 0; i < 3; ++i)
        exec(
            "INSERT INTO students (name, class_name, section, roll_number, created_at, updated_at) "
            "VALUES ('s', '9', 'A', ?, 'x', 'x')",
            {QString::number(i)});
    // Differs from the three students above only in the case of the section, so it must not raise
    // their count to 4.
    exec(
        "INSERT INTO students (name, class_name, section, roll_number, created_at, updated_at) "
        "VALUES ('s', '9', 'a', '1', 'x', 'x')");
    const auto page = await(helper.getClassesPaginated(10, 1));
    ASSERT_EQ(page.items.size(), 3);
    EXPECT_EQ(page.total, 3);
    // Names sort by their numbers: "9" before "10".
    EXPECT_EQ(page.items[1].value("class_name"), SqlValue("10"));
    EXPECT_EQ(page.items[1].value("section"), SqlValue("A"));
    // The class stays in the list with an empty name and keeps its teacher_id, so a missing
    // teacher does not drop the row.
    EXPECT_TRUE(page.items[1].value("teacher_name").isNull());  // teacher 7 is gone
    EXPECT_EQ(page.items[1].value("teacher_id"), SqlValue(7));
    EXPECT_EQ(page.items[0].value("teacher_name"), SqlValue("Mr T"));
    EXPECT_EQ(page.items[0].value("student_count"), SqlValue(3));  // "a" is another section
    EXPECT_EQ(page.items[2].value("student_count"), SqlValue(0));
    // Found through the teacher's name, "Mr T", and only for class 1, the one class whose teacher
    // exists.
    EXPECT_EQ(await(helper.searchClasses("mr")).size(), 1);
    EXPECT_EQ(await(helper.searchClasses("10")).size(), 2);
    // Three classes at two to a page leave one for page 2.
    EXPECT_EQ(await(helper.getClassesPaginated(2, 2)).items.size(), 1);

    EXPECT_TRUE(await(helper.classExists("9", "A")));
    EXPECT_FALSE(await(helper.classExists("9", "a")));
    // The third argument is the id of a class to leave out, as when that class is being edited.
    // Class 1 is itself 9 A, so nothing else has the name; leaving out class 3, which is 10 B,
    // still finds 10 A.
    EXPECT_FALSE(await(helper.classExists("9", "A", 1)));
    EXPECT_TRUE(await(helper.classExists("10", "A", 3)));
}

// Two challans are pending, one is paid and one overdue; January occurs in both years. The counts
// in the table follow from these four rows.
TEST_F(RowOperationsTest, ChallanFiltersEachKey) {
    addChallan(1, "January", 2024, "pending", "2024-01-01T00:00:00.000");
    addChallan(1, "February", 2024, "paid", "2024-02-01T00:00:00.000");
    addChallan(2, "January", 2025, "pending", "2025-01-01T00:00:00.000");
    addChallan(3, "March", 2025, "overdue", "2025-03-01T00:00:00.000");
    struct Case {
        const char* name;
        FilterMap filters;
        int matches;
    };
    // "All" lifts the status and the month filter, but as a year it is compared like any other
    // value and matches nothing. "uary" is part of January twice and of February once, which gives
    // 3.
    const Case cases[] = {
        {"status Unpaid reads pending", {{"status", "Unpaid"}}, 2},
        {"status Paid lower-cased", {{"status", "Paid"}}, 1},
        {"status All", {{"status", "All"}}, 4},
        {"month", {{"month", "January"}}, 2},
        {"month All", {{"month", "All"}}, 4},
        {"month not lower-cased", {{"month", "january"}}, 0},
        {"year integer", {{"year", 2025}}, 2},
        {"year text binds as number", {{"year", "2024"}}, 2},
        {"year All matches nothing", {{"year", "All"}}, 0},
        {"null value ignored", {{"status", SqlValue()}}, 4},
        {"search year", {{"searchQuery", "2024"}}, 2},
        {"search month", {{"searchQuery", "uary"}}, 3},
        {"empty search", {{"searchQuery", ""}}, 4},
        {"combined", {{"status", "pending"}, {"year", 2025}, {"month", "January"}}, 1},
        {"unknown key ignored", {{"priority", "high"}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(await(helper.searchFeeChallan(c.filters)).records.size(), c.matches);
    }
    const auto all = await(helper.searchFeeChallan({})).records;
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.first()->month, "March");  // newest first
    // Four challans at three to a page leave one for page 2, and the count of pages is rounded up
    // to 2.
    const auto page = await(helper.getFeeChallanPaginated(3, 2)).records;
    EXPECT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.totalPages, 2);
    // The result tells whether a row was there to delete: no challan has id 99, while id 1 was the
    // first one inserted.
    EXPECT_FALSE(await(helper.deleteFeeChallan(99)));
    EXPECT_TRUE(await(helper.deleteFeeChallan(1)));
}

// Every read of challans brings the name of each one's student beside it, by the student's row
// id, and none for a challan whose student is gone: a month's (sorted here), the other filters'
// and the plain page alike.
TEST_F(RowOperationsTest, ChallansComeWithTheirStudentsNames) {
    exec(
        "INSERT INTO students (id, name, class_name, section, roll_number, created_at, "
        "updated_at) VALUES (1, 'Ali Raza', '9', 'A', '1', 'x', 'x'), (2, 'Sara Khan', '9', "
        "'A', '2', 'x', 'x'), (3, 'Omar', '9', 'A', '3', 'x', 'x')");
    addChallan(1, "January", 2025, "pending", "2025-01-01T00:00:00.000");
    addChallan(2, "January", 2025, "paid", "2025-01-02T00:00:00.000");
    addChallan(7, "January", 2025, "pending", "2025-01-03T00:00:00.000");  // student gone
    addChallan(1, "February", 2025, "pending", "2025-02-01T00:00:00.000");
    // Student 7 has no row and so no entry, not even an empty one. Omar has a row but no challan,
    // so his name is not brought along either.
    const StudentNames listed{{1, "Ali Raza"}, {2, "Sara Khan"}};
    struct Case {
        const char* name;
        FilterMap filters;
        int challans;
        StudentNames names;
    };
    // The pending challans are two of student 1 and one of student 7: three records, but one name,
    // since a student is listed once and the missing one not at all.
    const Case cases[] = {
        {"one month", {{"month", "January"}}, 3, listed},
        {"a status", {{"status", "Unpaid"}}, 3, {{1, "Ali Raza"}}},
        {"a student's name", {{"searchQuery", "sara"}}, 1, {{2, "Sara Khan"}}},
        {"February", {{"month", "February"}}, 1, {{1, "Ali Raza"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DatabaseHelper::FeeChallanMatches read = await(helper.searchFeeChallan(c.filters));
        EXPECT_EQ(read.records.size(), c.challans);
        EXPECT_EQ(read.studentNames, c.names);
    }
    // Newest first, the students are 1, 7, 2, 1, so page 2 holds 2 and 1. The names cover only the
    // page's own rows, which is why page 1, with 1 and 7, brings just one.
    const DatabaseHelper::FeeChallanPage page = await(helper.getFeeChallanPaginated(2, 2));
    ASSERT_EQ(page.records.items.size(), 2);
    EXPECT_EQ(page.records.items[0].studentId, 2);
    EXPECT_EQ(page.records.total, 4);
    EXPECT_EQ(page.studentNames, (StudentNames{{2, "Sara Khan"}, {1, "Ali Raza"}}));
    EXPECT_EQ(await(helper.getFeeChallanPaginated(2, 1)).studentNames,
              (StudentNames{{1, "Ali Raza"}}));
}

// The large reads that sort their rows themselves list them exactly as SQLite's ORDER BY
// does, rows of one value in the order SQLite leaves them.
TEST_F(RowOperationsTest, LargeReadsListInTheOrderOfTheirSql) {
    // Repeated names test the order of ties, "Ahmed Ahmedi" a name that extends another, and "b"
    // and "B" the case. U+FFFD comes before U+1F600 in UTF-8 bytes but after it in UTF-16 units,
    // so comparing QStrings unit by unit would differ from SQLite's order.
    const char* const names[] = {
        "b",      "Ahmed Ahmed",  "B",           "a", "\u00e9cole", "Ahmed Ahmed", "\U0001F600",
        "\uFFFD", "Ahmed Ahmedi", "Ahmed Ahmed", "ab"};
    for (const char* name : names) {
        exec(
            "INSERT INTO students (name, class_name, section, roll_number, created_at, "
            "updated_at) VALUES (?, '1', 'A', '1', '2024-01-01T00:00:00.000', "
            "'2024-01-01T00:00:00.000')",
            {QString::fromUtf8(name)});
        exec(
            "INSERT INTO parents (name, created_at, updated_at) VALUES (?, "
            "'2024-01-01T00:00:00.000', '2024-01-01T00:00:00.000')",
            {QString::fromUtf8(name)});
    }
    // Only the ids are compared, as they alone tell rows with equal names apart.
    const auto idsOf = [](const auto& records) {
        QList<qint64> ids;
        for (const auto& r : records) ids.append(r->id.value_or(0));
        return ids;
    };
    const auto sqlIds = [this](const QString& sql, const SqlArgs& args = {}) {
        QList<qint64> ids;
        for (const Row& r : await(db->rawQuery(sql, args))) ids.append(r.valueAt(0).toInteger());
        return ids;
    };
    EXPECT_EQ(idsOf(await(helper.getAllStudents())),
              sqlIds("SELECT id FROM students ORDER BY name ASC"));
    // Calls the sorting read directly on the session.
    const auto parents = await(db->run([](SqlSession& s) {
        return table_reads::readSortedBy<ParentModel>(s, "parents", "name");
    }));
    // The unary plus keeps SQLite from taking the order from an index on name, so its own sort of
    // the rows decides how equal names are listed.
    EXPECT_EQ(idsOf(parents), sqlIds("SELECT id FROM parents ORDER BY +name ASC"));

    // One month's challans across two years, many made at the same instant, inserted so
    // that neither the id nor the year alone gives the order of the ties.
    const char* const made[] = {"2024-05-02T00:00:00.000", "2024-05-01T00:00:00.000",
                                "2024-05-02T00:00:00.000", "2024-06-01T00:00:00.000"};
    // The month, the year, the status and the creation time repeat at different intervals. The
    // rows 0, 2, 4 up to 10 were all made on 2 May, but their years alternate irregularly, so
    // neither an order by id nor one by year can pass by chance.
    for (int i = 0; i < 12; ++i)
        addChallan(i + 1, i % 4 == 3 ? "June" : "May", i % 3 == 0 ? 2025 : 2024,
                   i % 2 ? "paid" : "pending", made[i % 4]);
    const struct {
        const char* name;
        FilterMap filters;
    } cases[] = {
        {"month", {{"month", "May"}}},
        {"month and year", {{"month", "May"}, {"year", 2024}}},
        {"month and status", {{"month", "May"}, {"status", "Paid"}}},
        {"month and search", {{"month", "May"}, {"searchQuery", "a"}}},
        {"no month", {{"status", "pending"}}},
        {"nothing", {}},
    };
    // Builds by hand the SQL that a filter map stands for, so the expected order comes from SQLite
    // and not from the code being checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList where;
        SqlArgs args;
        if (c.filters.contains("month")) {
            where << "month = ?";
            args << c.filters.value("month");
        }
        if (c.filters.contains("year")) {
            where << "year = ?";
            args << c.filters.value("year");
        }
        if (c.filters.contains("status")) {
            where << "status = ?";
            // The stored status is lower case, so "Paid" is bound as "paid".
            args << c.filters.value("status").toDisplayString().toLower();
        }
        // "a" is the only search term in the table above, so it is written into the pattern.
        if (c.filters.contains("searchQuery")) {
            where << "(month LIKE '%a%' OR year LIKE '%a%' OR status LIKE '%a%' OR student_id "
                     "IN (SELECT id FROM students WHERE name LIKE '%a%'))";
        }
        // No second sort key is given; rows made at one instant stay as SQLite lists them, and the
        // search has to follow that.
        const QString sql = "SELECT id FROM fee_challans" +
                            (where.isEmpty() ? QString() : " WHERE " + where.join(" AND ")) +
                            " ORDER BY created_at DESC";
        const QList<qint64> expected = sqlIds(sql, args);
        // Two empty lists would be equal and prove nothing.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(idsOf(await(helper.searchFeeChallan(c.filters)).records), expected);
    }
}

// A search within the filters of a read without one is answered from that read, and finds
// exactly what the search's own SQL finds, in its order: SQLite's LIKE over the month, the
// year, the status and the student's name (ASCII letters in either case, "%" and "_" as its
// wildcards, other letters as they are). A write since, another day or other filters send it
// back to the database, and a read whose rows its records would not compare alike makes none.
TEST_F(RowOperationsTest, ASearchWithinAReadFindsWhatItsSqlFinds) {
    exec(
        "INSERT INTO students (id, name, class_name, section, roll_number, created_at, "
        "updated_at) VALUES (1, 'Ali Raza', '9', 'A', '1', 'x', 'x'), (2, 'Zo\u00eb Khan', "
        "'9', 'A', '2', 'x', 'x'), (3, 'sam_100%', '9', 'A', '3', 'x', 'x')");
    const char* const made[] = {"2024-05-02T00:00:00.000", "2024-05-01T00:00:00.000",
                                "2024-05-02T00:00:00.000"};
    // Student ids run from 1 to 6, but only 1 to 3 exist, so half of the challans have no name to
    // search. Rows 4 and 9 are in June, and the first six are in 2025.
    for (int i = 0; i < 12; ++i)
        addChallan(i % 6 + 1, i % 5 == 4 ? "June" : "May", i < 6 ? 2025 : 2024,
                   i % 2 ? "paid" : "pending", made[i % 3]);
    // The result of a read holds only for its day, as the check with the next day below shows, so
    // the day is fixed for the whole test.
    const ScopedClock clock(Timestamp(QDate(2024, 6, 1), QTime(9, 0)));
    const auto idsOf = [](const auto& records) {
        QList<qint64> ids;
        for (const auto& r : records) ids.append(r->id.value_or(0));
        return ids;
    };
    const FilterMap bases[] = {{{"month", "May"}}, {{"status", "Overdue"}, {"year", 2024}}};
    // "ALI" finds "Ali Raza", but "ZOË" does not find "Zoë", as LIKE folds only ASCII letters. In
    // "m_1" the underscore stands for one character and meets the one in "sam_100%". "0%" finds
    // whatever contains a 0, which includes every year here; the empty term finds everything.
    const char* const terms[] = {"a",    "A",   "ALI",  "zo\u00eb", "ZO\u00cb", "\u00eb",
                                 "2025", "202", "PEND", "ay",       "_",        "%",
                                 "m_1",  "0%",  "x",    ""};
    for (const FilterMap& filters : bases) {
        // The base is the kept result of a read without a search. It is asserted because the
        // searches below start from it.
        const auto base = await(helper.searchFeeChallan(filters)).base;
        ASSERT_TRUE(base);
        for (const char* term : terms) {
            SCOPED_TRACE(QString::fromUtf8(term).toStdString());
            FilterMap searched = filters;
            searched.insert("searchQuery", QString::fromUtf8(term));
            const auto within = await(helper.searchFeeChallanWithin(base, searched));
            // Asserted because the lines below dereference it; an empty result would mean that the
            // base was refused.
            ASSERT_TRUE(within);
            const auto read = await(helper.searchFeeChallan(searched));
            EXPECT_EQ(idsOf(within->records), idsOf(read.records));
            // The answer carries the same base along, so one more search can start from it without
            // reading again.
            EXPECT_EQ(within->base, base);
        }
    }

    FilterMap may{{"month", "May"}};
    const auto base = await(helper.searchFeeChallan(may)).base;
    FilterMap searched = may;
    searched.insert("searchQuery", "a");
    // The base holds only May, so it cannot answer for June.
    FilterMap otherMonth{{"month", "June"}, {"searchQuery", "a"}};
    EXPECT_FALSE(await(helper.searchFeeChallanWithin(base, otherMonth)));
    // A read narrowed by a search lacks rows that another term could match, so it offers no base.
    EXPECT_TRUE(await(helper.searchFeeChallan(searched)).base == nullptr) << "made by a search";
    {
        // This clock ends with the block, so the next day applies to this one check and not to
        // those on later writes.
        const ScopedClock nextDay(Timestamp(QDate(2024, 6, 2), QTime(9, 0)));
        EXPECT_FALSE(await(helper.searchFeeChallanWithin(base, searched)));
    }
    // The write touches students and not the challans, but the search looks at the names, so the
    // base may no longer answer.
    exec("UPDATE students SET name = 'Bilal' WHERE id = 1");
    EXPECT_FALSE(await(helper.searchFeeChallanWithin(base, searched)));
    // Its record holds the year 2024, which "2024.5" would not match.
    exec("UPDATE fee_challans SET year = 2024.5 WHERE id = 1");
    // Challan 1 is from May, so it is among the rows read; one such row is enough for the read to
    // offer no base.
    EXPECT_FALSE(await(helper.searchFeeChallan(may)).base);
}

TEST_F(RowOperationsTest, SalariesSortByCalendarMonth) {
    addSalary(1, "April", 2024, "2024-04-01T00:00:00.000");
    addSalary(1, "December", 2024, "2024-12-01T00:00:00.000");
    addSalary(2, "September", 2024, "2024-09-01T00:00:00.000");
    addSalary(1, "January", 2025, "2025-01-01T00:00:00.000");
    addSalary(2, "April", 2024, "2024-04-02T00:00:00.000");
    // Within 2024 the months follow the calendar backwards. By text, "September" would stand
    // before "December". The two April salaries are ordered by creation, so the one of teacher 2,
    // made a day later, comes first.
    const QStringList expected = {"January 2025", "December 2024", "September 2024",
                                  "April 2024 t2", "April 2024 t1"};
    // Adds the teacher only for April, the one month that occurs twice and would otherwise read
    // the same.
    const auto describe = [](const QList<SalaryModel>& list) {
        QStringList out;
        for (const SalaryModel& s : list) {
            QString d = s.month + ' ' + QString::number(s.year);
            if (s.month == "April")
                d += QString(" t%1").arg(s.teacherId);
            out.append(d);
        }
        return out;
    };
    // The search returns shared records and the page returns plain ones; copying them out lets one
    // describe serve both.
    const auto values = [](const RecordList<SalaryModel>& list) {
        QList<SalaryModel> out;
        for (const SalaryPtr& s : list) out.append(*s);
        return out;
    };
    EXPECT_EQ(describe(values(await(helper.searchSalaries({})))), expected);
    EXPECT_EQ(describe(await(helper.getSalariesPaginated(10, 1)).items), expected);
    // Page 2 at two to a page is the third and the fourth entry, hence mid(2, 2).
    EXPECT_EQ(describe(await(helper.getSalariesPaginated(2, 2)).items), expected.mid(2, 2));
    EXPECT_EQ(await(helper.searchSalaries({{"year", 2024}, {"month", "April"}})).size(), 2);
}

// Salaries list by year, newest first, then by month and creation, those made at one instant
// newest id first, whatever filters narrow them, one month's alike.
TEST_F(RowOperationsTest, SalariesByYearMonthThenCreation) {
    // The names go in as ids 1 to 3, so a search for "Ali" means the teachers 1 and 3.
    for (const char* name : {"Ali Raza", "Sara Khan", "Ali Shah"})
        exec(
            "INSERT INTO teachers (name, subject, created_at, updated_at) VALUES (?, 'Math', "
            "'2024-01-01T00:00:00.000', '2024-01-01T00:00:00.000')",
            {QString::fromUtf8(name)});
    // Neither the id nor the creation alone gives the order: a 2024 record made after the
    // 2025 ones, records made at one instant, ids out of their creation's order.
    const char* const made[] = {"2025-05-02T00:00:00.000", "2025-05-01T00:00:00.000",
                                "2025-06-01T00:00:00.000", "2025-05-02T00:00:00.000"};
    // No teacher gets two salaries for the same month and year: the second six rows move on to
    // teachers 4 to 6, who have no row of their own. Rows 4 and 9 are in June. Row 2 is a salary
    // for 2024 made in June 2025, later than most of those for 2025.
    for (int i = 0; i < 12; ++i)
        addSalary(i % 3 + 1 + 3 * (i / 6), i % 5 == 4 ? "June" : "May", i % 6 < 3 ? 2024 : 2025,
                  made[i % 4], i % 2 ? "paid" : "pending");
    const auto idsOf = [](const RecordList<SalaryModel>& records) {
        QList<qint64> ids;
        for (const SalaryPtr& r : records) ids.append(r->id.value_or(0));
        return ids;
    };
    const struct {
        const char* name;
        FilterMap filters;
        // The same filter written as plain SQL, with the status in its stored lower case.
        const char* where;
    } cases[] = {
        {"month", {{"month", "May"}}, "month = 'May'"},
        {"month and year", {{"month", "May"}, {"year", 2024}}, "month = 'May' AND year = 2024"},
        {"month and status",
         {{"month", "May"}, {"status", "Paid"}},
         "month = 'May' AND status = 'paid'"},
        {"month and search",
         {{"month", "May"}, {"searchQuery", "Ali"}},
         "month = 'May' AND teacher_id IN (SELECT id FROM teachers WHERE name LIKE '%Ali%')"},
        {"a status alone", {{"status", "Paid"}}, "status = 'paid'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint64> expected;
        // May and June are the only months in the data, so the CASE needs just these two ranks.
        // The id as the last key settles the salaries made at one instant.
        for (const Row& r : await(db->rawQuery(QString("SELECT id FROM salaries WHERE ") + c.where +
                                               " ORDER BY year DESC, CASE month WHEN 'May' THEN "
                                               "5 ELSE 6 END DESC, created_at DESC, id DESC")))
            expected.append(r.valueAt(0).toInteger());
        // With a single row any order would pass.
        EXPECT_GT(expected.size(), 1);
        EXPECT_EQ(idsOf(await(helper.searchSalaries(c.filters))), expected);
    }
}

TEST_F(RowOperationsTest, EmployeeIdSkipsStoredIds) {
    // The clock is held still because the number comes from the current microseconds; otherwise
    // the expected ids could not be worked out.
    ScopedClock clock(Timestamp::fromMicrosSinceEpoch(1'700'000'000'123'456));
    // (micros + i) % 900000 + 100000 for i = 0, 1, 2 ...
    const qint64 micros = 1'700'000'000'123'456;
    // For i = 0 the remainder is 23456, and adding 100000 gives "123456"; the next candidates are
    // "123457" and "123458".
    const auto candidate = [&](int i) {
        return QString::number((micros + i) % 900000 + 100000);
    };
    const QString first = await(helper.generateEmployeeId());
    EXPECT_EQ(first, candidate(0));
    for (int i = 0; i < 2; ++i)
        exec(
            "INSERT INTO teachers (name, subject, employee_id, created_at, updated_at) VALUES "
            "('t', 's', ?, 'x', 'x')",
            {candidate(i)});
    // Both "123456" and "123457" are stored by now, so the third candidate is the first one free.
    EXPECT_EQ(await(helper.generateEmployeeId()), candidate(2));
    const QString id = await(helper.generateEmployeeId());
    // The remainder lies between 0 and 899999, so an id lies between 100000 and 999999 and has six
    // digits.
    EXPECT_EQ(id.size(), 6);
    EXPECT_GE(id.toInt(), 100000);
}

TEST_F(RowOperationsTest, UpdatesAndDeletesReportRowCounts) {
    addParents(2);
    auto parents = await(helper.getParentsPaginated(12, 1)).items;
    // A copy, which keeps its id after the row is deleted and so can be used for the update that
    // must find nothing.
    ParentModel p = parents.first();
    p.name = "Renamed";
    EXPECT_EQ(await(helper.updateParent(p)), 1);
    EXPECT_EQ(await(helper.searchParents("Renamed")).size(), 1);
    EXPECT_EQ(await(helper.deleteParent(*p.id)), 1);
    // Deleting a row that is gone is not an error; the count of 0 is how the caller learns of it.
    EXPECT_EQ(await(helper.deleteParent(*p.id)), 0);
    // An update changes an existing row only and does not bring a deleted one back.
    EXPECT_EQ(await(helper.updateParent(p)), 0);
    // No school was stored, and that too is an ordinary answer, without an exception.
    EXPECT_FALSE(await(helper.getSchool()).has_value());
}

TEST_F(RowOperationsTest, FailuresReachTheCaller) {
    // Dropped while the helper has the database open, so the failure arises in the read and not in
    // an open.
    exec("DROP TABLE parents");
    try {
        await(helper.getParentsPaginated(12, 1));
        ADD_FAILURE() << "no failure";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.message().contains("no such table: parents")) << e.what();
    }
    // A row its record cannot read fails the whole read.
    exec(
        "INSERT INTO fee_challans (student_id, month, year, monthly_fee, total_amount, due_date, "
        "created_at) VALUES (1, 'May', 2024, 1, 1, 'x', 'not a date')");
    // The bad row is the only challan, so an empty list here would hide it from the caller.
    EXPECT_ANY_THROW(await(helper.searchFeeChallan({})));
}

}  // namespace
