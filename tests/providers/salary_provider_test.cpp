/*
 * Puts salary rows into a test database, runs the salary store's loads and writes over them, and
 * compares the list, totals, figures, error and notification counts it publishes with what the
 * rows call for. Rows are seeded past the store, so it learns of them only when it next reads the
 * table. A full load brings both the listed page and the figures, while a page load normally
 * brings the list alone. GoogleTest builds the fixture anew for each test, so the clock and the
 * store start afresh each time.
 */
#include "providers/salary_provider.h"

#include "support/record_store_test.h"

#include <QSignalSpy>

namespace {

// Turns a read into a yes or no, so that it can stand in a table of calls beside the writes, which
// already give a bool. An empty list counts as no. The task is taken by value and so lives in this
// coroutine's frame until the read is done.
QCoro::Task<bool> anyRead(QCoro::Task<RecordList<SalaryModel>> read) {
    co_return !(co_await std::move(read)).isEmpty();
}
// A month's read that failed gives none, never an empty month.
QCoro::Task<bool> anyRead(QCoro::Task<std::optional<RecordList<SalaryModel>>> read) {
    const auto got = co_await std::move(read);
    co_return got.has_value();
}

// Now is 3 March 2025, 10:00, in every test.
class SalaryProviderTest : public RecordStoreTest {
protected:
    // One total fills both the basic and the total salary, and one created time fills both
    // timestamps. The id stays unset, so the row's id comes from the insert. Defaults matter to
    // the order tests: rows seeded without a created time all share 1 January 2025.
    SalaryModel salary(qint64 teacher, const QString& month, qint64 year,
                       const QString& status = QStringLiteral("pending"), double total = 1000,
                       const QString& created = QStringLiteral("2025-01-01T00:00:00")) {
        return {.teacherId = teacher,
                .month = month,
                .year = year,
                .basicSalary = total,
                .totalSalary = total,
                .status = status,
                .payDate = at(QStringLiteral("2025-03-25T00:00:00")),
                .createdAt = at(created),
                .updatedAt = at(created)};
    }
    // Writes the row without the store, so there is no duplicate check, no notification and no
    // reload. The store's list and totals stay as they were until it reads again. Gives back the
    // new row's id.
    qint64 seed(const SalaryModel& s) { return insert(QStringLiteral("salaries"), s.toMap()); }
    static QStringList monthsOf(const RecordList<SalaryModel>& list) {
        QStringList out;
        for (const auto& s : list) out.append(s->monthYear());
        return out;
    }

    // Declared before the store, because members are built in this order: the clock is already set
    // when the store is constructed, and still set when the store is destroyed.
    ScopedClock clock{at(QStringLiteral("2025-03-03T10:00:00"))};
    SalaryProvider store{helper};
};

// The rows are seeded out of order, and the 2024 months would sort differently as text: descending
// by name gives September, May, December, while the calendar gives December, September, May.
TEST_F(SalaryProviderTest, EveryReadOrdersByYearCalendarMonthAndCreation) {
    seed(salary(1, "March", 2025));
    seed(salary(1, "May", 2024));
    seed(salary(1, "December", 2024));
    seed(salary(1, "September", 2024));
    // Created on 1 March, later than the default 1 January of teacher 1's March row, so this one
    // must lead although both are for the same month.
    seed(salary(2, "March", 2025, "paid", 500, "2025-03-01T00:00:00"));
    seed(salary(1, "January", 2025));
    const QStringList newestFirst{"March 2025",    "March 2025",     "January 2025",
                                  "December 2024", "September 2024", "May 2024"};
    await(store.loadSalaries());
    EXPECT_EQ(monthsOf(store.salaries()), newestFirst);
    // Of one month, the later creation first.
    EXPECT_EQ(store.salaries().first()->teacherId, 2);
    // The status "All" narrows nothing, so this load must give the same six rows in the same order
    // as the load without filters.
    await(store.loadSalaries({{"status", "All"}}));
    EXPECT_EQ(monthsOf(store.salaries()), newestFirst);
    EXPECT_EQ(
        monthsOf(await(store.readSalariesOfTeacher(1))),
        (QStringList{"March 2025", "January 2025", "December 2024", "September 2024", "May 2024"}));
    // A teacher without salaries gives an empty list.
    EXPECT_EQ(monthsOf(await(store.readSalariesOfTeacher(3))), QStringList());
}

// The three March rows are created a day apart, so the newest-first order of teachers is 3, 2, 1,
// and the February 2024 row comes last wherever it matches.
TEST_F(SalaryProviderTest, FilteredReadsByStatusMonthYearAndSearch) {
    seed(salary(1, "March", 2025, "pending", 1, "2025-01-01T00:00:00"));
    seed(salary(2, "March", 2025, "paid", 1, "2025-01-02T00:00:00"));
    seed(salary(3, "March", 2025, "cancelled", 1, "2025-01-03T00:00:00"));
    seed(salary(1, "February", 2024, "paid"));
    struct Case {
        FilterMap filters;
        QList<qint64> teachers;
    };
    // Both "Unpaid" and "Pending" select the stored "pending", whereas a month must match letter
    // for letter, so "march" finds nothing. In a search the underscore stands for any one
    // character: "2_24" finds the row of 2024 and none of 2025. The priority key narrows nothing
    // here.
    const Case cases[] = {
        {{{"status", "Unpaid"}}, {1}},
        {{{"status", "Pending"}}, {1}},
        {{{"status", "Cancelled"}}, {3}},
        {{{"status", "Paid"}, {"month", "All"}}, {2, 1}},
        {{{"month", "February"}}, {1}},
        {{{"month", "march"}}, {}},
        {{{"year", 2025}, {"status", "All"}}, {3, 2, 1}},
        {{{"searchQuery", "feb"}}, {1}},
        {{{"searchQuery", "2_24"}}, {1}},
        {{{"searchQuery", ""}, {"priority", "High"}}, {3, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        await(store.loadSalaries(c.filters));
        QList<qint64> teachers;
        for (const auto& s : store.salaries()) teachers.append(s->teacherId);
        EXPECT_EQ(teachers, c.teachers);
        // The total counts the matches of the filter, not the rows of the table. Each case fits on
        // one page, so it equals the length of the list.
        EXPECT_EQ(store.totalItems(), c.teachers.size());
        EXPECT_EQ(store.currentPage(), 1);
    }
}

TEST_F(SalaryProviderTest, SearchAlsoFindsTheTeachersName) {
    const char* const names[] = {"Imran Khan", "Sara Ali", "Nadia KHAN"};
    // Inserted in this order into a table without teachers, they get the ids 1, 2 and 3 that the
    // salaries below refer to.
    for (const char* name : names)
        insert(QStringLiteral("teachers"), Row{{"name", QString::fromLatin1(name)},
                                               {"subject", QStringLiteral("Urdu")},
                                               {"created_at", QStringLiteral("2025-01-01")},
                                               {"updated_at", QStringLiteral("2025-01-01")}});
    seed(salary(1, "March", 2025, "pending", 1, "2025-01-01T00:00:00"));
    seed(salary(2, "March", 2025, "paid", 1, "2025-01-02T00:00:00"));
    seed(salary(3, "March", 2025, "cancelled", 1, "2025-01-03T00:00:00"));
    seed(salary(1, "February", 2024, "paid"));
    // A salary whose teacher is gone is still found by its month.
    seed(salary(9, "March", 2024, "paid"));
    struct Case {
        FilterMap filters;
        QList<qint64> teachers;
    };
    // Letter case does not matter in a name: "khan" finds Imran Khan and Nadia KHAN, so teacher
    // 3's March row, then teacher 1's March and February rows. Adding the status "Paid" leaves
    // only teacher 1's February row, since the two March rows are pending and cancelled. "sara a"
    // must match across the space, as one piece of text.
    const Case cases[] = {
        {{{"searchQuery", "khan"}}, {3, 1, 1}},
        {{{"searchQuery", "khan"}, {"status", "Paid"}}, {1}},
        {{{"searchQuery", "sara a"}}, {2}},
        // The month, year and status still match beside the name.
        {{{"searchQuery", "mar"}}, {3, 2, 1, 9}},
        {{{"searchQuery", "nobody"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        await(store.loadSalaries(c.filters));
        QList<qint64> teachers;
        for (const auto& s : store.salaries()) teachers.append(s->teacherId);
        EXPECT_EQ(teachers, c.teachers);
        EXPECT_FALSE(store.error().has_value());
    }
}

TEST_F(SalaryProviderTest, AddRefusesASecondRecordOfATeacherAndMonth) {
    // April sorts before March when the newest month comes first, so these ten rows fill the first
    // page and the March row below falls on the second.
    for (int i = 0; i < 10; ++i) seed(salary(10 + i, "April", 2025));
    // In the database, but not on the loaded page.
    seed(salary(1, "March", 2025));
    await(store.loadSalaries());
    ASSERT_EQ(store.salaries().size(), 10);

    QSignalSpy spy(&store, &Provider::changed);
    // The amount differs from the stored 1000, which makes no difference: teacher, month and year
    // are the same. The stored row is not among the loaded ones, so a check of the list in memory
    // would let this add through.
    EXPECT_FALSE(await(store.addSalary(salary(1, "March", 2025, "pending", 2000))));
    // A refused add notifies once; the loads in these tests notify twice, at their start and end.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.error(), "Salary for this teacher and month already exists");
    EXPECT_EQ(count("salaries"), 11);
    EXPECT_EQ(store.totalItems(), 11);

    // Another letter case is another month.
    EXPECT_TRUE(await(store.addSalary(salary(1, "march", 2025))));
    EXPECT_FALSE(store.error().has_value());
    // Ten April rows, the seeded March row and the new "march" row make 12: a successful add
    // brings the total up to date without a separate load.
    EXPECT_EQ(store.totalItems(), 12);

    // Two adds of one teacher and month started together: the second sees the
    // first's row and gets the store's own text, not the table's.
    spy.clear();
    // A QCoro task starts running when it is called, not when it is awaited, so both adds are
    // under way before the first await below. Awaiting the first before calling the second would
    // no longer test the overlap.
    QCoro::Task<bool> first = store.addSalary(salary(2, "March", 2025));
    QCoro::Task<bool> second = store.addSalary(salary(2, "March", 2025));
    EXPECT_TRUE(await(std::move(first)));
    EXPECT_FALSE(await(std::move(second)));
    EXPECT_EQ(store.error(), "Salary for this teacher and month already exists");
    // Eleven seeded rows, "march" and one of the two overlapping adds: 11 + 1 + 1 = 13.
    EXPECT_EQ(count("salaries"), 13);
}

TEST_F(SalaryProviderTest, UpdateOrDeleteOfAVanishedRowIsRefused) {
    const qint64 id = seed(salary(1, "March", 2025));
    await(store.loadSalaries());
    // Copied while the row still exists, so it carries the id of a row that is about to vanish.
    SalaryModel loaded = *store.salaries().first();
    // Deleted past the store, which therefore goes on listing the record. Each call below finds
    // out only from the database that the row is gone.
    exec("DELETE FROM salaries");
    const auto shown = store.salaries();
    const StoreCall calls[] = {
        {"update",
         [&] {
             return store.updateSalary(loaded);
         }},
        {"mark as paid",
         [&] {
             return store.markAsPaid(id);
         }},
        {"delete",
         [&] {
             return store.deleteSalary(id);
         }},
        {"mark an id never stored",
         [&] {
             return store.markAsPaid(4242);
         }},
    };
    // The error is cleared before each call, so the text checked afterwards is that call's own and
    // not one left by the call before it.
    for (const StoreCall& c : calls) {
        SCOPED_TRACE(c.what);
        store.clearError();
        expectRefused(store, c);
        EXPECT_EQ(store.error(), "Record no longer exists");
        EXPECT_EQ(store.salaries(), shown);
        // The table is empty by now, yet the total stays 1: a refused write leaves the list and
        // the total as the last load set them.
        EXPECT_EQ(store.totalItems(), 1);
    }
}

TEST_F(SalaryProviderTest, MarkAsPaidPaysTheLoadedRecordOrTheStoredOne) {
    for (int i = 0; i < 10; ++i) seed(salary(10 + i, "April", 2025));
    // The eleventh row, in an earlier month than the ten before it, so it is on the second page
    // and not in the loaded list. Marking it has to work from the stored row.
    const qint64 offPage = seed(salary(1, "March", 2025));
    await(store.loadSalaries());
    const qint64 onPage = *store.salaries().first()->id;

    for (const qint64 id : {onPage, offPage}) {
        SCOPED_TRACE(id);
        // Moves the clock a minute before each payment, so the two payments get 10:01 and 10:02,
        // and neither time can be mistaken for a seeded one or for the other's.
        clock.advanceMSecs(60'000);
        QSignalSpy spy(&store, &Provider::changed);
        EXPECT_TRUE(await(store.markAsPaid(id)));
        // The reload's two notifications.
        EXPECT_EQ(spy.count(), 2);
        const Row row =
            select("SELECT status, paid_date, updated_at FROM salaries WHERE id = ?", {id}).first();
        // The payment date and the update time must be the same instant, taken from the clock at
        // the call. The row's planned pay date plays no part.
        const QString now = Clock::now().toIsoString();
        EXPECT_EQ(row, (Row{{"status", "paid"}, {"paid_date", now}, {"updated_at", now}}));
    }
    EXPECT_EQ(store.salaries().first()->status, "paid");
    // Still eleven rows: marking as paid changes the stored row and adds none.
    EXPECT_EQ(count("salaries"), 11);
}

TEST_F(SalaryProviderTest, DeleteStepsBackFromAPageItEmpties) {
    // Eleven rows at ten to a page leave a single record on page 2. Deleting it would leave the
    // store on a page that no longer exists, so it has to go back to page 1 and list the ten that
    // remain.
    for (int i = 0; i < 11; ++i) seed(salary(10 + i, "April", 2025));
    await(store.loadSalaries());
    store.nextPage();
    await(store.loadSalaries());
    ASSERT_EQ(store.salaries().size(), 1);
    EXPECT_TRUE(await(store.deleteSalary(*store.salaries().first()->id)));
    EXPECT_EQ(store.currentPage(), 1);
    EXPECT_EQ(store.totalItems(), 10);
    EXPECT_EQ(store.salaries().size(), 10);
}

TEST_F(SalaryProviderTest, FiguresAndMonthRecordsComeFromEveryRow) {
    // The rows cover what the figures must tell apart: another month, another year, "march" in
    // small letters and "PAID" in capitals.
    for (int i = 0; i < 10; ++i) seed(salary(10 + i, "April", 2025, "paid", 100));
    seed(salary(1, "March", 2025, "pending", 3000, "2025-03-01T00:00:00"));
    seed(salary(2, "March", 2025, "paid", 2500, "2025-03-02T00:00:00"));
    seed(salary(3, "march", 2025, "pending"));
    seed(salary(4, "March", 2024, "paid", 7));
    seed(salary(5, "March", 2025, "PAID", 11));
    await(store.loadSalaries({{"month", "April"}}));
    const SalaryProvider::Figures f = store.figures();
    EXPECT_EQ(f.asOf, Clock::now());
    // Paid amounts are summed over all months and years, whatever filter the load had: 1000 + 2500
    // + 7 = 3507. Status is compared letter for letter, so the 11 of the "PAID" row is not in the
    // sum.
    EXPECT_DOUBLE_EQ(f.paidAmount, 10 * 100 + 2500 + 7);
    EXPECT_EQ(f.month, "March");
    EXPECT_EQ(f.year, 2025);
    QList<qint64> teachers;
    for (const auto& s : f.ofMonth) teachers.append(s->teacherId);
    // The clock's month, March 2025, newest creation first: 2 March, 1 March, then the default 1
    // January. Status does not matter here, so the pending and the "PAID" rows both belong.
    // Teacher 3's "march" and teacher 4's 2024 row do not.
    EXPECT_EQ(teachers, (QList<qint64>{2, 1, 5}));
    ASSERT_TRUE(store.monthSalaryOf(1));
    EXPECT_EQ(store.monthSalaryOf(1)->totalSalary, 3000);
    EXPECT_FALSE(store.monthSalaryOf(3));
    EXPECT_FALSE(store.monthSalaryOf(4));

    // The month of another year and month, for choosing whom to pay.
    EXPECT_EQ(
        await(store.readSalariesOfMonth("March", 2024)).value_or(RecordList<SalaryModel>{}).size(),
        1);
    EXPECT_EQ(
        await(store.readSalariesOfMonth("April", 2025)).value_or(RecordList<SalaryModel>{}).size(),
        10);
    // A present but empty list says that the read worked and the month has no records. A failed
    // read would give no list at all, so callers must check for the value before they look at its
    // size.
    const auto upper = await(store.readSalariesOfMonth("APRIL", 2025));
    ASSERT_TRUE(upper);
    EXPECT_TRUE(upper->isEmpty());

    // Kept fresh by the store's own writes, and by the clock at each load.
    EXPECT_TRUE(await(store.addSalary(salary(3, "March", 2025))));
    EXPECT_TRUE(store.monthSalaryOf(3));
    // The figures are for the month the clock shows when they are loaded, so the load below is
    // what turns them from March to April.
    clock.set(at("2025-04-01T00:00:00"));
    await(store.loadSalaries());
    EXPECT_EQ(store.figures().month, "April");
    EXPECT_EQ(store.figures().ofMonth.size(), 10);
    EXPECT_FALSE(store.monthSalaryOf(1));
}

TEST_F(SalaryProviderTest, EveryFilteredLoadKeepsTheFiguresOfAPlainOne) {
    seed(salary(1, "March", 2025, "pending", 3000, "2025-03-01T00:00:00"));
    seed(salary(2, "March", 2025, "paid", 2500, "2025-03-02T00:00:00"));
    seed(salary(3, "march", 2025, "pending"));
    seed(salary(4, "March", 2024, "paid", 7));
    seed(salary(5, "March", 2025, "cancelled", 11, "2025-02-01T00:00:00"));
    seed(salary(6, "April", 2025, "paid", 100));
    // Asks the store for its figures on every call, so it shows what the latest load left and not
    // a copy from before.
    const auto monthRecords = [this] {
        QList<qint64> teachers;
        for (const auto& s : store.figures().ofMonth) teachers.append(s->teacherId);
        return teachers;
    };
    await(store.loadSalaries());
    ASSERT_EQ(monthRecords(), (QList<qint64>{2, 1, 5}));
    // Paid in any month or year: 2500 + 7 + 100 = 2607. The cancelled 11 is left out.
    ASSERT_DOUBLE_EQ(store.figures().paidAmount, 2500 + 7 + 100);
    // Those that list the whole month and those that list less or other records.
    const FilterMap cases[] = {
        {{"month", "March"}},
        {{"month", "March"}, {"year", 2025}},
        {{"month", "March"}, {"year", "2025"}, {"status", "All"}, {"searchQuery", ""}},
        {{"month", "March"}, {"year", 2024}},
        {{"month", "March"}, {"status", "Paid"}},
        {{"month", "March"}, {"searchQuery", "khan"}},
        {{"month", "march"}},
        {{"month", "April"}},
        {{"status", "Pending"}},
    };
    for (const FilterMap& filters : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&filters - cases));
        await(store.loadSalaries(filters));
        EXPECT_EQ(monthRecords(), (QList<qint64>{2, 1, 5}));
        EXPECT_DOUBLE_EQ(store.figures().paidAmount, 2500 + 7 + 100);
        EXPECT_EQ(store.figures().month, "March");
        EXPECT_EQ(store.figures().year, 2025);
        // A cancelled record is still its teacher's record of the month, even though it adds
        // nothing to the paid amount.
        ASSERT_TRUE(store.monthSalaryOf(5));
        EXPECT_EQ(store.monthSalaryOf(5)->totalSalary, 11);
        EXPECT_FALSE(store.monthSalaryOf(3));
        EXPECT_FALSE(store.monthSalaryOf(4));
    }
}

TEST_F(SalaryProviderTest, APageLoadReadsTheListAloneUnlessItOvertakesAFullLoad) {
    seed(salary(1, "March", 2025, "pending", 3000, "2025-03-01T00:00:00"));
    seed(salary(2, "March", 2025, "paid", 2500, "2025-03-02T00:00:00"));
    seed(salary(3, "February", 2025, "paid", 100));
    const FilterMap march{{"month", "March"}};
    const auto teachersOf = [](const RecordList<SalaryModel>& list) {
        QList<qint64> out;
        for (const auto& s : list) out.append(s->teacherId);
        return out;
    };
    QSignalSpy spy(&store, &Provider::changed);
    await(store.loadPage(march));
    EXPECT_EQ(teachersOf(store.salaries()), (QList<qint64>{2, 1}));
    // Until a full load has run, the figures hold their defaults: an unset time, a sum of zero and
    // no month records, even though the list already shows March.
    EXPECT_EQ(store.figures().asOf, Timestamp()) << "no full load yet";
    EXPECT_DOUBLE_EQ(store.figures().paidAmount, 0);
    EXPECT_FALSE(store.monthSalaryOf(1));
    EXPECT_EQ(spy.count(), 2);

    // The full load's figures stay through the page loads after it.
    await(store.loadSalaries());
    // Seeded between the two loads to tell them apart: the page load lists teacher 4, but the
    // figures stay at 2500 + 100 = 2600 without the new 7.
    seed(salary(4, "March", 2025, "paid", 7));
    await(store.loadPage(march));
    EXPECT_EQ(teachersOf(store.salaries()), (QList<qint64>{2, 1, 4}));
    EXPECT_DOUBLE_EQ(store.figures().paidAmount, 2500 + 100);
    EXPECT_FALSE(store.monthSalaryOf(4));

    // Overtaken, the full load takes nothing: the page load brings its figures.
    clock.advanceMSecs(60'000);
    // Both loads are started before either is awaited, so the page load begins while the full one
    // is still running. That overlap is the point: awaiting the first at once would test two
    // separate loads.
    QCoro::Task<> full = store.loadSalaries();
    QCoro::Task<> page = store.loadPage(march);
    await(std::move(full));
    await(std::move(page));
    EXPECT_EQ(teachersOf(store.salaries()), (QList<qint64>{2, 1, 4}));
    // The clock moved on a minute since the last full load, so this time proves that the figures
    // were read again. The sum now includes the 7: 2500 + 100 + 7 = 2607.
    EXPECT_EQ(store.figures().asOf, Clock::now());
    EXPECT_DOUBLE_EQ(store.figures().paidAmount, 2500 + 100 + 7);
    EXPECT_EQ(teachersOf(store.figures().ofMonth), (QList<qint64>{2, 1, 4}));
    EXPECT_TRUE(store.monthSalaryOf(4));
    // The overtaken load must not leave the store marked as loading once both tasks have ended.
    EXPECT_FALSE(store.isLoading());

    // With no full load running, a page load reads the list alone again.
    seed(salary(5, "March", 2025, "paid", 11));
    await(store.loadPage(march));
    // Teacher 5 makes four March records in the list, while the figures still lack the 11.
    EXPECT_EQ(store.salaries().size(), 4);
    EXPECT_DOUBLE_EQ(store.figures().paidAmount, 2500 + 100 + 7);
}

TEST_F(SalaryProviderTest, ListedRecordsBringTheirTeachersName) {
    for (const char* name : {"Imran Khan", "Sara Ali"})
        insert(QStringLiteral("teachers"), Row{{"name", QString::fromLatin1(name)},
                                               {"subject", QStringLiteral("Urdu")},
                                               {"created_at", QStringLiteral("2025-01-01")},
                                               {"updated_at", QStringLiteral("2025-01-01")}});
    seed(salary(1, "March", 2025));
    seed(salary(2, "February", 2025));
    // Its teacher is gone.
    seed(salary(9, "January", 2025));
    // A plain load and a filtered one are both checked, as each must bring the names. A record
    // whose teacher is gone stays in the list, only without a name.
    for (const FilterMap& filters : {FilterMap{}, FilterMap{{"year", 2025}}}) {
        SCOPED_TRACE(filters.isEmpty() ? "the page" : "the matches");
        await(store.loadSalaries(filters));
        QStringList names;
        for (const auto& s : store.salaries()) names.append(s->teacherName.value_or("none"));
        EXPECT_EQ(names, (QStringList{"Imran Khan", "Sara Ali", "none"}));
    }
}

TEST_F(SalaryProviderTest, FailuresKeepTheFailuresOwnText) {
    seed(salary(1, "March", 2025));
    await(store.loadSalaries());
    const auto shown = store.salaries();
    const SalaryModel stored = *shown.first();
    exec("DROP TABLE salaries");
    const SalaryModel other = salary(2, "May", 2025);
    // Kept in a variable because the last call below stores a bare pointer into these bytes; a
    // temporary would be gone before the loop compares the text.
    const QByteArray unopenable = unopenableDatabaseText().toUtf8();
    // These are closures, so nothing touches the database until the loop reaches a call. A load
    // has no result of its own and a read gives a list, so asFalse and anyRead turn them into the
    // bool that the writes give.
    const StoreCall calls[] = {
        {"load", [&] { return asFalse(store.loadSalaries()); }, 2},
        {"filtered load",
         [&] {
             return asFalse(store.loadSalaries({{"year", 2025}}));
         },
         2},
        {"add",
         [&] {
             return store.addSalary(other);
         }},
        {"update",
         [&] {
             return store.updateSalary(stored);
         }},
        {"mark as paid",
         [&] {
             return store.markAsPaid(*stored.id);
         }},
        {"delete",
         [&] {
             return store.deleteSalary(*stored.id);
         }},
        {"read of a teacher",
         [&] {
             return anyRead(store.readSalariesOfTeacher(1));
         }},
        {"read of a month",
         [&] {
             return anyRead(store.readSalariesOfMonth("March", 2025));
         }},
        // Last: the file stays closed and unopenable.
        {"load of a closed file",
         [&] {
             breakDatabase();
             return asFalse(store.loadSalaries());
         },
         2, nullptr, unopenable.constData()},
    };
    for (const StoreCall& c : calls) {
        SCOPED_TRACE(c.what);
        store.clearError();
        expectRefused(store, c);
        // Calls without a cause of their own must report the database's text about the dropped
        // table, unchanged. Only the last one names another.
        EXPECT_EQ(store.error(), c.cause ? c.cause : "no such table: salaries");
        EXPECT_EQ(store.salaries(), shown);
        EXPECT_EQ(store.totalItems(), 1);
    }
}

}  // namespace
