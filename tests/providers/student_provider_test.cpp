#include "providers/student_provider.h"
#include "database/schema.h"
#include "models/student_model.h"
#include "support/loading_starts.h"
#include "support/seed.h"
#include "support/store_test.h"
#include "support/worker_hold.h"

#include <memory>
#include <optional>

namespace {

// 2024-03-05 10:00:00 local time plus the given milliseconds.
Timestamp at(qint64 ms = 0) {
    return Timestamp(QDateTime(QDate(2024, 3, 5), QTime(10, 0))).addMSecs(ms);
}
// The six digits that ids drawn at `at()` start from.
QString digitsAt(qint64 ms = 0) {
    return QString::number(at(ms).toMSecsSinceEpoch() % 1000000).rightJustified(6, '0');
}
// The id `steps` draws after `from`, wrapping at a million.
QString after(const QString& from, int steps) {
    return QString::number((from.toLongLong() + steps) % 1000000).rightJustified(6, '0');
}

class StudentProviderTest : public StoreTest {
protected:
    QMap<QString, QString> storedIds() {
        QMap<QString, QString> ids;
        for (const Row& r : await(db->rawQuery("SELECT name, student_id FROM students")))
            ids.insert(r.value("name").text(), r.value("student_id").toDisplayString());
        return ids;
    }
    QStringList names() const {
        QStringList out;
        for (const StudentPtr& s : store.students()) out << s->name;
        return out;
    }

    StudentProvider store{helper};
};

TEST_F(StudentProviderTest, LoadGivesOnlyStudentsWithoutAnIdANewOne) {
    ScopedClock clock(at());
    seed::student(db, {.name = "Cara", .studentId = "111111"});
    seed::student(db, {.name = "Abel", .studentId = "222222"});
    seed::student(db, {.name = "Bree", .studentId = ""});
    auto spy = notifications(store);
    await(store.loadStudents());
    EXPECT_EQ(names(), QStringList({"Abel", "Bree", "Cara"}));
    EXPECT_EQ(store.students().at(1)->studentId, digitsAt());
    EXPECT_EQ(storedIds(), (QMap<QString, QString>{
                               {"Abel", "222222"}, {"Bree", digitsAt()}, {"Cara", "111111"}}));
    EXPECT_FALSE(store.error());
    EXPECT_FALSE(store.isLoading());
    // Load start and end, the generation's start and end, and one for the new id.
    EXPECT_EQ(spy.count(), 5);

    spy.clear();
    await(store.loadStudents());
    EXPECT_EQ(spy.count(), 4);
}

TEST_F(StudentProviderTest, DrawnIdsStepPastIdsAlreadyStored) {
    // The id column of an upgraded file has no UNIQUE constraint, so the stored
    // ids may repeat; the draw must avoid every one of them.
    seed::exec(db, "DROP TABLE students");
    seed::exec(
        db,
        schema::createStatement("students").replace("student_id TEXT UNIQUE", "student_id TEXT"));
    struct Case {
        const char* name;
        QStringList stored;  // ids already in the table
        int missing;         // students without an id, in name order
        QStringList expect;  // the ids they get
    };
    const QString d = digitsAt();
    const Case cases[] = {
        {"no clash", {"000001"}, 1, {d}},
        {"two in the same millisecond", {}, 2, {d, after(d, 1)}},
        {"clash with a stored id", {d}, 1, {after(d, 1)}},
        {"clash with a repeated stored id", {d, d, after(d, 1)}, 2, {after(d, 2), after(d, 3)}},
    };
    ScopedClock clock(at());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed::exec(db, "DELETE FROM students");
        for (int i = 0; i < c.stored.size(); ++i)
            seed::student(db, {.name = QString("Z%1").arg(i), .studentId = c.stored[i]});
        for (int i = 0; i < c.missing; ++i) seed::student(db, {.name = QString("A%1").arg(i)});
        await(store.loadStudents());
        EXPECT_FALSE(store.error());
        QStringList got;
        for (int i = 0; i < c.missing; ++i) got << storedIds().value(QString("A%1").arg(i));
        EXPECT_EQ(got, c.expect);
    }
}

TEST_F(StudentProviderTest, GeneratedIdForAFormIsFreeAndWraps) {
    const QString d = digitsAt();
    ScopedClock clock(at());
    EXPECT_EQ(await(store.generateStudentId()), d);
    seed::student(db, {.name = "A", .studentId = d});
    EXPECT_EQ(await(store.generateStudentId()), after(d, 1));

    // Milliseconds ending in 999999 wrap round to 000000.
    const qint64 toEnd = 999999 - d.toLongLong();
    clock.set(at(toEnd));
    seed::student(db, {.name = "B", .studentId = "999999"});
    EXPECT_EQ(await(store.generateStudentId()), "000000");
}

// A file that takes no write (a full disk, a read-only file) still shows the students that
// were read: the failed id pass stops, is logged and kept apart, and is no failure of the load.
TEST_F(StudentProviderTest, FailedIdWriteStopsTheWalkAndKeepsTheListShown) {
    ScopedClock clock(at());
    for (const char* name : {"Abel", "Bree", "Cara"}) seed::student(db, {.name = name});
    seed::exec(db,
               "CREATE TRIGGER refuse BEFORE UPDATE ON students WHEN OLD.name = 'Bree' BEGIN "
               "SELECT RAISE(ABORT, 'refused'); END");
    await(store.loadStudents());
    EXPECT_FALSE(store.error());
    EXPECT_FALSE(store.isLoading());
    ASSERT_TRUE(store.idFailure());
    EXPECT_EQ(store.idFailure()->text, "refused");
    const quint64 firstPass = store.idFailure()->pass;
    await(store.loadStudents());
    ASSERT_TRUE(store.idFailure());
    EXPECT_NE(store.idFailure()->pass, firstPass) << "each pass's failure is told apart";
    EXPECT_EQ(names(), QStringList({"Abel", "Bree", "Cara"}));
    EXPECT_EQ(store.students().at(0)->studentId, digitsAt());
    EXPECT_FALSE(store.students().at(1)->studentId);
    EXPECT_FALSE(store.students().at(2)->studentId);

    // A later load tries the rest again.
    seed::exec(db, "DROP TRIGGER refuse");
    clock.advanceMSecs(5);
    await(store.loadStudents());
    EXPECT_FALSE(store.error());
    EXPECT_FALSE(store.idFailure());
    for (const StudentPtr& s : store.students()) EXPECT_TRUE(s->studentId) << s->name.toStdString();
}

// An edit saved while the load's pass gives ids to students without one: the pass writes the
// id alone, so the edit stays, and the edit (whose form has no id) keeps the id the pass gave.
TEST_F(StudentProviderTest, AnEditSavedWhileIdsAreGivenStays) {
    ScopedClock clock(at());
    const qint64 abel = seed::student(db, {.name = "Abel"});
    std::unique_ptr<WorkerHold> hold;
    std::optional<QCoro::Task<bool>> edit;
    // The pass starts with the students read: the edit is queued ahead of its first write.
    QObject::connect(&store, &Provider::changed, [&] {
        if (hold || !store.isLoading() || store.students().isEmpty())
            return;
        hold = std::make_unique<WorkerHold>(db);
        StudentModel edited = *store.students().first();
        edited.name = "Abel Khan";
        edited.rollNumber = "7";
        edit = store.updateStudent(edited);
    });
    QCoro::Task<> load = store.loadStudents();
    ASSERT_TRUE(waitUntil([&] { return hold != nullptr; }));
    hold->release();
    await(std::move(load));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(await(std::move(*edit)));
    EXPECT_FALSE(store.error());

    const Row stored =
        await(db->rawQuery("SELECT name, roll_number, student_id FROM students")).value(0);
    EXPECT_EQ(stored.value("name"), SqlValue("Abel Khan"));
    EXPECT_EQ(stored.value("roll_number"), SqlValue("7"));
    EXPECT_EQ(stored.value("student_id"), SqlValue(digitsAt()));
    ASSERT_EQ(store.students().size(), 1);
    EXPECT_EQ(store.students().first()->name, "Abel Khan");
    EXPECT_EQ(store.students().first()->studentId, digitsAt());

    // A record with no id, saved later, keeps the stored one too.
    StudentModel without = *store.students().first();
    without.studentId = std::nullopt;
    without.name = "Abel K.";
    ASSERT_TRUE(await(store.updateStudent(without)));
    EXPECT_EQ(storedIds(), (QMap<QString, QString>{{"Abel K.", digitsAt()}}));
    EXPECT_EQ(firstWithId(store.students(), abel)->studentId, digitsAt());
}

TEST_F(StudentProviderTest, ChangesPatchTheListInPlace) {
    seed::student(db, {.name = "Abel", .studentId = "100001"});
    const qint64 bree = seed::student(db, {.name = "Bree", .studentId = "100002"});
    await(store.loadStudents());
    auto spy = notifications(store);

    ASSERT_TRUE(await(store.addStudent({.studentId = "100003", .name = "Aaron"})));
    EXPECT_EQ(names(), QStringList({"Abel", "Bree", "Aaron"}));  // appended, not sorted
    ASSERT_TRUE(store.students().last()->id);
    EXPECT_EQ(seed::count(db, "students"), 3);

    StudentModel renamed = *store.students().at(1);
    renamed.name = "Zed";
    ASSERT_TRUE(await(store.updateStudent(renamed)));
    EXPECT_EQ(names(), QStringList({"Abel", "Zed", "Aaron"}));  // keeps its place

    ASSERT_TRUE(await(store.deleteStudent(bree)));
    EXPECT_EQ(names(), QStringList({"Abel", "Aaron"}));
    EXPECT_EQ(spy.count(), 6);
    EXPECT_FALSE(store.error());
}

// Every student is read once: a second ask while a read runs, or once the store holds them,
// reads nothing; a failed read leaves them to be read again. The lookup by id follows every
// change of the list.
TEST_F(StudentProviderTest, StudentsHeldAreNotReadAgainAndTheirLookupFollowsChanges) {
    const qint64 abel = seed::student(db, {.name = "Abel", .studentId = "100001"});
    LoadingStarts reads(store);
    {
        WorkerHold hold(db);
        QCoro::Task<> first = store.loadStudents();
        QCoro::Task<> second = store.loadStudentsUnlessHeld();
        hold.release();
        await(std::move(first));
        await(std::move(second));
    }
    EXPECT_EQ(reads.count, 1);
    await(store.loadStudentsUnlessHeld());
    EXPECT_EQ(reads.count, 1);
    ASSERT_TRUE(store.studentWithId(abel));
    EXPECT_EQ(store.studentWithId(abel)->name, "Abel");

    StudentModel renamed = *store.studentWithId(abel);
    renamed.name = "Abe";
    ASSERT_TRUE(await(store.updateStudent(renamed)));
    EXPECT_EQ(store.studentWithId(abel)->name, "Abe");
    ASSERT_TRUE(await(store.addStudent({.studentId = "100002", .name = "Bree"})));
    const qint64 bree = store.students().last()->id.value_or(0);
    ASSERT_TRUE(store.studentWithId(bree));
    EXPECT_EQ(store.studentWithId(bree)->name, "Bree");
    ASSERT_TRUE(await(store.deleteStudent(abel)));
    EXPECT_FALSE(store.studentWithId(abel));
    // Each write set the loading flag once; the list they kept is not read again.
    const int afterWrites = reads.count;
    await(store.loadStudentsUnlessHeld());
    EXPECT_EQ(reads.count, afterWrites);

    StudentProvider fresh{helper};
    seed::exec(db, "ALTER TABLE students RENAME TO away");
    await(fresh.loadStudentsUnlessHeld());
    EXPECT_EQ(fresh.error(), "no such table: students");
    seed::exec(db, "ALTER TABLE away RENAME TO students");
    await(fresh.loadStudentsUnlessHeld());
    EXPECT_FALSE(fresh.error());
    ASSERT_EQ(fresh.students().size(), 1);
    EXPECT_EQ(fresh.studentWithId(bree)->name, "Bree");
}

TEST_F(StudentProviderTest, WritesToAVanishedRowFail) {
    const qint64 id = seed::student(db, {.name = "Abel", .studentId = "100001"});
    await(store.loadStudents());
    seed::exec(db, "DELETE FROM students");
    const StudentModel gone = *store.students().first();
    EXPECT_FALSE(await(store.updateStudent(gone)));
    EXPECT_EQ(store.error(), "Record no longer exists");
    EXPECT_FALSE(await(store.deleteStudent(id)));
    EXPECT_EQ(store.error(), "Record no longer exists");
    EXPECT_EQ(store.students().size(), 1);

    // A stored row that is simply not loaded is deleted normally.
    const qint64 other = seed::student(db, {.name = "Bree", .studentId = "100002"});
    EXPECT_TRUE(await(store.deleteStudent(other)));
    EXPECT_FALSE(store.error());
    EXPECT_EQ(store.students().size(), 1);
}

TEST_F(StudentProviderTest, DatabaseFailuresKeepTheListAndTheirText) {
    seed::student(db, {.name = "Abel", .studentId = "100001"});
    await(store.loadStudents());
    const StudentPtr abel = store.students().first();
    seed::exec(db, "DROP TABLE students");

    await(store.loadStudents());
    EXPECT_EQ(store.error(), "no such table: students");
    EXPECT_EQ(store.students(), RecordList<StudentModel>{abel});
    EXPECT_FALSE(store.isLoading());

    EXPECT_FALSE(await(store.addStudent({.name = "Bree"})));
    EXPECT_EQ(store.error(), "no such table: students");
    EXPECT_EQ(store.students().size(), 1);

    breakDatabase();
    auto spy = notifications(store);
    EXPECT_FALSE(await(store.updateStudent(*abel)));
    EXPECT_EQ(store.error(), unopenableDatabaseText());
    EXPECT_EQ(spy.count(), 2);
    // A form still gets an id to show.
    EXPECT_EQ(await(store.generateStudentId()).size(), 6);
}

TEST_F(StudentProviderTest, ReloadKeepsUnchangedRecordsAsTheSameObjects) {
    seed::student(db, {.name = "Abel", .studentId = "100001"});
    seed::student(db, {.name = "Bree", .studentId = "100002"});
    await(store.loadStudents());
    const RecordList<StudentModel> before = store.students();
    seed::exec(db, "UPDATE students SET roll_number = '9' WHERE name = 'Bree'");
    await(store.loadStudents());
    EXPECT_EQ(store.students().at(0), before.at(0));
    EXPECT_NE(store.students().at(1), before.at(1));
    EXPECT_EQ(store.students().at(1)->rollNumber, "9");
}

// The same counts whether they are counted over every loaded student or read alone.
TEST_F(StudentProviderTest, CountsCompareExactly) {
    for (auto [cls, section, parent] : {std::tuple{"Grade 1", "A", 1},
                                        {"Grade 1", "A", 2},
                                        {"grade 1", "A", 1},
                                        {"Grade 1", "a", 1},
                                        {"Grade 1 ", "A", 1},
                                        {"Grade 1", "B", 3}})
        seed::student(db, {.name = "S", .className = cls, .section = section, .parentId = parent});
    seed::student(db, {.name = "No parent", .className = "Grade 1", .section = "B"});
    seed::exec(db, "UPDATE students SET student_id = id");
    for (const bool everyStudent : {true, false}) {
        SCOPED_TRACE(everyStudent ? "over the loaded students" : "read alone");
        StudentProvider counted{helper};
        await(everyStudent ? counted.loadStudents() : counted.loadCounts());
        EXPECT_EQ(counted.students().isEmpty(), !everyStudent);
        EXPECT_FALSE(counted.isLoading());
        EXPECT_EQ(counted.getStudentCountByClass("Grade 1", "A"), 2);
        EXPECT_EQ(counted.getStudentCountByClass("Grade 1", "B"), 2);
        EXPECT_EQ(counted.getStudentCountByClass("Grade 1", "C"), 0);
        EXPECT_EQ(counted.getStudentCountByParentId(1), 4);
        EXPECT_EQ(counted.getStudentCountByParentId(99), 0);
    }
}

// Counts read without the students follow the store's writes, and a later load counts the
// list it read.
TEST_F(StudentProviderTest, CountsReadAloneFollowEveryWrite) {
    const qint64 first =
        seed::student(db, {.name = "Ali", .className = "1", .section = "A", .parentId = 7});
    const qint64 second =
        seed::student(db, {.name = "Bina", .className = "1", .section = "A", .parentId = 7});
    seed::exec(db, "UPDATE students SET student_id = id");
    await(store.loadCounts());
    ASSERT_EQ(store.getStudentCountByClass("1", "A"), 2);

    StudentModel added;
    added.name = QStringLiteral("Chand");
    added.className = QStringLiteral("1");
    added.section = QStringLiteral("B");
    added.rollNumber = QStringLiteral("3");
    added.parentId = 7;
    ASSERT_TRUE(await(store.addStudent(added)));
    EXPECT_EQ(store.getStudentCountByClass("1", "B"), 1);
    EXPECT_EQ(store.getStudentCountByParentId(7), 3);

    // Moved to another class and parent: the record itself was never loaded here.
    StudentModel moved = added;
    moved.id = first;
    moved.name = QStringLiteral("Ali");
    moved.rollNumber = QStringLiteral("1");
    moved.parentId = 8;
    ASSERT_TRUE(await(store.updateStudent(moved)));
    EXPECT_EQ(store.getStudentCountByClass("1", "A"), 1);
    EXPECT_EQ(store.getStudentCountByClass("1", "B"), 2);
    EXPECT_EQ(store.getStudentCountByParentId(7), 2);
    EXPECT_EQ(store.getStudentCountByParentId(8), 1);

    ASSERT_TRUE(await(store.deleteStudent(second)));
    EXPECT_EQ(store.getStudentCountByClass("1", "A"), 0);
    EXPECT_EQ(store.getStudentCountByParentId(7), 1);

    await(store.loadStudents());
    EXPECT_EQ(store.students().size(), 2);
    EXPECT_EQ(store.getStudentCountByClass("1", "B"), 2);
    ASSERT_TRUE(await(store.deleteStudent(first)));
    EXPECT_EQ(store.getStudentCountByClass("1", "B"), 1);
    EXPECT_EQ(store.getStudentCountByParentId(8), 0);
}

}  // namespace
