// Runs of writes (a bulk delete, a salary run): one commit for the whole run, each item
// counted as written only when it was, and the store left as the last write alone leaves it.

#include "providers/parent_provider.h"
#include "providers/salary_provider.h"
#include "providers/store_support.h"
#include "providers/student_provider.h"
#include "support/seed.h"
#include "support/store_test.h"

#include <sqlite3.h>

#include <QStringList>

#include <atomic>
#include <stdexcept>

namespace {

// Counts the commits of the stores' connection; with `refuse`, turns each into a rollback.
class CommitCount {
public:
    // The hook is set through run(), where the connection's session is at hand, and waited for, so
    // commits made after construction are counted. SQLite keeps the address of this object.
    CommitCount(const SqliteDatabase::Handle& db, bool refuse = false)
        : m_db(db), m_refuse(refuse) {
        m_db->run([this](SqlSession& s) { sqlite3_commit_hook(s.handle(), &hook, this); })
            .waitForFinished();
    }
    ~CommitCount() {
        // Removing the hook and waiting for it keeps a later commit from calling into an object
        // that is gone. The tests end the scope before they write again.
        m_db->run([](SqlSession& s) { sqlite3_commit_hook(s.handle(), nullptr, nullptr); })
            .waitForFinished();
    }
    int commits() const { return m_commits.load(); }

private:
    static int hook(void* self) {
        auto* c = static_cast<CommitCount*>(self);
        ++c->m_commits;
        // SQLite turns the commit into a rollback when the hook returns non-zero. The attempt has
        // been counted by then.
        return c->m_refuse ? 1 : 0;
    }

    SqliteDatabase::Handle m_db;
    bool m_refuse;
    // Atomic because the hook runs where the connection does its work, which need not be the
    // thread that reads the count.
    std::atomic<int> m_commits{0};
};

class StoreRunsTest : public StoreTest {
protected:
    // Names from the store's list in its order, not from the table, so tests can compare the two.
    QStringList studentNames() const {
        QStringList out;
        for (const StudentPtr& s : students.students()) out << s->name;
        return out;
    }
    qint64 student(const char* name) {
        // The counter starts at 10 and is raised first, giving 100011, 100012 and so on: distinct
        // numbers of six digits.
        return seed::student(db, {.name = QString::fromLatin1(name),
                                  .studentId = QStringLiteral("1000") + QString::number(++m_ids)});
    }
    // The month is the same for every call, so two records for one teacher collide.
    SalaryModel salaryOf(qint64 teacher) {
        const Timestamp made(QDateTime(QDate(2025, 3, 3), QTime(10, 0)));
        return {.teacherId = teacher,
                .month = QStringLiteral("March"),
                .year = 2025,
                .basicSalary = 1000,
                .totalSalary = 1000,
                .status = QStringLiteral("pending"),
                .payDate = made,
                .createdAt = made,
                .updatedAt = made};
    }

    StudentProvider students{helper};
    ParentProvider parents{helper};
    SalaryProvider salaries{helper};
    int m_ids = 10;
};

TEST_F(StoreRunsTest, ABulkDeleteOfStudentsIsOneCommitAndCountsEachDelete) {
    const qint64 abel = student("Abel");
    const qint64 bree = student("Bree");
    const qint64 cato = student("Cato");
    student("Dora");
    await(students.loadStudents());
    // No row has this id, as the test inserts four students.
    const qint64 missing = 9999;
    {
        CommitCount count(db);
        // Answers come back in the order of the ids. The missing one is reported as false and does
        // not stop the delete after it.
        EXPECT_EQ(await(students.deleteStudents({abel, missing, cato})),
                  (QList<bool>{true, false, true}));
        EXPECT_EQ(count.commits(), 1);
    }
    EXPECT_EQ(studentNames(), (QStringList{"Bree", "Dora"}));
    EXPECT_EQ(seed::count(db, "students"), 2);
    // The last delete wrote, so no error stays, as after that delete alone.
    EXPECT_FALSE(students.error());
    EXPECT_FALSE(students.isLoading());

    // Ending on a row that is gone leaves that delete's error.
    EXPECT_EQ(await(students.deleteStudents({bree, missing})), (QList<bool>{true, false}));
    // Here the failing delete comes last, so its error remains, although the one before it
    // succeeded.
    EXPECT_EQ(students.error(), "Record no longer exists");
    EXPECT_EQ(studentNames(), (QStringList{"Dora"}));
}

TEST_F(StoreRunsTest, ARunWhoseCommitFailsCountsNothingAsWritten) {
    const qint64 abel = student("Abel");
    const qint64 bree = student("Bree");
    await(students.loadStudents());
    {
        CommitCount refusing(db, true);
        // Both deletes work as statements, but the commit is turned into a rollback, so reporting
        // them as done would be wrong.
        EXPECT_EQ(await(students.deleteStudents({abel, bree})), (QList<bool>{false, false}));
    }
    EXPECT_EQ(seed::count(db, "students"), 2);
    // The store's list must not shrink either, since the rows are still in the table.
    EXPECT_EQ(studentNames(), (QStringList{"Abel", "Bree"}));
    ASSERT_TRUE(students.error());
    // SQLite reports a commit refused by its hook as a constraint error.
    EXPECT_TRUE(students.error()->contains(QStringLiteral("constraint failed")))
        << students.error()->toStdString();
}

TEST_F(StoreRunsTest, AnItemThatFailsIsUndoneAloneAndTheRunGoesOn) {
    seed::exec(db, QStringLiteral("CREATE TABLE notes (name TEXT NOT NULL)"));
    const auto run = [](SqlSession& s) {
        // Calls the function for items 0, 1 and 2 within one transaction and returns an outcome
        // for each.
        return store::eachInOneTransaction(s, 3, [](SqlSession& session, qsizetype i) {
            const qint64 id = session.insert(QStringLiteral("notes"),
                                             Row{{"name", QStringLiteral("P%1").arg(i)}});
            // Thrown after the insert, so there is a row to take back: P1 must vanish while P0,
            // written earlier in the same transaction, stays.
            if (i == 1)
                throw std::runtime_error("refused after its insert");
            return id;
        });
    };
    const ItemOutcomes outcomes = db->run(run).result();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_TRUE(outcomes[0].wrote());
    EXPECT_FALSE(outcomes[1].wrote());
    // The exception is kept in the item's outcome and does not escape from the run.
    EXPECT_TRUE(outcomes[1].failure);
    EXPECT_TRUE(outcomes[2].wrote());
    const Rows names = await(db->rawQuery(QStringLiteral("SELECT name FROM notes ORDER BY name")));
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names.at(0).value("name").text(), "P0");
    EXPECT_EQ(names.at(1).value("name").text(), "P2");
}

TEST_F(StoreRunsTest, ABulkDeleteOfParentsReloadsOnceAfterOneCommit) {
    seed::parents(db, 12);
    await(parents.loadParents());
    // Three ids from the front of the list, then one without a row, so the run ends on a failure.
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i) ids << parents.parents().at(i)->id.value_or(0);
    ids << 9999;
    auto spy = notifications(parents);
    {
        CommitCount count(db);
        EXPECT_EQ(await(parents.deleteParents(ids)), (QList<bool>{true, true, true, false}));
        EXPECT_EQ(count.commits(), 1);
    }
    EXPECT_EQ(seed::count(db, "parents"), 9);
    EXPECT_EQ(parents.totalItems(), 9);
    // Parents 00 to 02 are gone, leaving 12 - 3 = 9, and both the page and the full list have been
    // read again.
    EXPECT_EQ(parents.parents().first()->name, "Parent 03");
    EXPECT_EQ(parents.allParents().size(), 9);
    EXPECT_EQ(parents.error(), "Record no longer exists");
    EXPECT_FALSE(parents.isLoading());
    // Loading on and off around the run and its one reload, then the last delete's error.
    EXPECT_LE(spy.count(), 5);
}

TEST_F(StoreRunsTest, ABulkDeleteStepsBackFromAPageItEmptiesOnceAsSingleDeletesWould) {
    // Pages hold 12 rows, so 25 parents fill two pages and put a single one on page 3.
    seed::parents(db, 25);
    await(parents.loadParents());
    const qint64 first = parents.parents().at(0)->id.value_or(0);
    const qint64 second = parents.parents().at(1)->id.value_or(0);
    parents.nextPage();
    parents.nextPage();
    await(parents.loadParents());
    ASSERT_EQ(parents.currentPage(), 3);
    ASSERT_EQ(parents.parents().size(), 1);
    const qint64 last = parents.parents().first()->id.value_or(0);
    // Deleting the last parent leaves 24 rows, exactly two pages, so the store steps back once.
    // The other two deletes leave 22, of which page 2 holds 10.
    EXPECT_EQ(await(parents.deleteParents({last, first, second})), (QList<bool>{true, true, true}));
    // The first delete empties page 3; page 2 still holds rows after the other two.
    EXPECT_EQ(parents.currentPage(), 2);
    EXPECT_EQ(parents.totalItems(), 22);
    EXPECT_EQ(parents.parents().size(), 10);
}

TEST_F(StoreRunsTest, ASalaryRunIsOneCommitAndRefusesSecondRecordsAsItGoes) {
    const qint64 asma = seed::teacher(db, {.name = QStringLiteral("Asma"), .salary = 1000.0});
    const qint64 bilal = seed::teacher(db, {.name = QStringLiteral("Bilal"), .salary = 2000.0});
    const qint64 chand = seed::teacher(db, {.name = QStringLiteral("Chand"), .salary = 3000.0});
    // Bilal already has a record for the month, so his item in the run is refused.
    seed::salary(db, {.teacherId = bilal, .basic = 5});
    await(salaries.loadSalaries());
    {
        CommitCount count(db);
        // The second record for Chand is refused because of the first, which is not committed yet:
        // the check has to see the run's own writes.
        const QList<bool> added = await(salaries.addSalaries(
            {salaryOf(asma), salaryOf(bilal), salaryOf(chand), salaryOf(chand)}));
        EXPECT_EQ(added, (QList<bool>{true, false, true, false}));
        EXPECT_EQ(count.commits(), 1);
    }
    // The record from before the run plus those for Asma and Chand.
    EXPECT_EQ(seed::count(db, "salaries"), 3);
    EXPECT_EQ(salaries.totalItems(), 3);
    EXPECT_EQ(salaries.salaries().size(), 3);
    // The run ends on a refused item, so that item's error is the one left in the store.
    EXPECT_EQ(salaries.error(), "Salary for this teacher and month already exists");
}

}  // namespace
