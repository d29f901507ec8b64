/*
 * Checks the generator of school data by filling databases and querying them with plain SQL. One
 * fixture generates a small school before each test and checks its counts, links and texts; the
 * other leaves generation to its tests, which vary the seed, the periods or the exam days and also
 * write files. Both start from the same options with a fixed seed and a fixed current time, which
 * is what makes exact numbers possible. Many expected numbers are products of those options, so
 * changing an option means working them out again. The list of tables with their readers drives
 * the checks that go over the whole database.
 */
#include "dbgen/dbgen.h"

#include "database/database_helper.h"
#include "models/class_model.h"
#include "models/event_model.h"
#include "models/exam_model.h"
#include "models/expense_model.h"
#include "models/fee_challan_model.h"
#include "models/parent_model.h"
#include "models/salary_model.h"
#include "models/school_model.h"
#include "models/school_timings.h"
#include "models/student_model.h"
#include "models/subject_model.h"
#include "models/teacher_model.h"
#include "models/timetable_model.h"
#include "models/timetable_slot.h"
#include "platform/errors.h"
#include "support/test_env.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {

using Reader = std::function<void(const Row&)>;

// Every table with its record's reader.
const QList<std::pair<QString, Reader>>& tables() {
    // The readers throw their records away: what counts is whether fromMap accepts the row. A
    // table added to the generator needs an entry here and a count in the first test, which
    // compares the size of this list with the generator's report.
    static const QList<std::pair<QString, Reader>> v = {
        {"schools",
         [](const Row& r) {
             (void)SchoolModel::fromMap(r);
         }},
        {"parents",
         [](const Row& r) {
             (void)ParentModel::fromMap(r);
         }},
        {"students",
         [](const Row& r) {
             (void)StudentModel::fromMap(r);
         }},
        {"teachers",
         [](const Row& r) {
             (void)TeacherModel::fromMap(r);
         }},
        {"classes",
         [](const Row& r) {
             (void)ClassModel::fromMap(r);
         }},
        {"fee_challans",
         [](const Row& r) {
             (void)FeeChallanModel::fromMap(r);
         }},
        {"salaries",
         [](const Row& r) {
             (void)SalaryModel::fromMap(r);
         }},
        {"timetables",
         [](const Row& r) {
             (void)TimetableModel::fromMap(r);
         }},
        {"timetable_slots",
         [](const Row& r) {
             (void)TimetableSlot::fromMap(r);
         }},
        {"school_timings",
         [](const Row& r) {
             (void)SchoolTimings::fromMap(r);
         }},
        {"exams",
         [](const Row& r) {
             (void)ExamModel::fromMap(r);
         }},
        {"events",
         [](const Row& r) {
             (void)EventModel::fromMap(r);
         }},
        {"expenses",
         [](const Row& r) {
             (void)ExpenseModel::fromMap(r);
         }},
        {"subjects",
         [](const Row& r) {
             (void)SubjectModel::fromMap(r);
         }},
    };
    return v;
}

// A fixed clock keeps the results independent of the day the tests run. With three months of data
// it gives challans for January, February and March 2025, and it is the line between past and
// future in the date checks.
const Timestamp kNow(QDate(2025, 3, 14), QTime(11, 30));

// The numbers that later checks rely on come from here: 5 classes with 2 sections are 10
// class-sections, 200 students over 3 months are 600 challans, and 14 teachers over 3 months are
// 42 salaries.
dbgen::GenerateOptions smallSchool() {
    dbgen::GenerateOptions o;
    o.students = 200;
    o.classes = 5;
    o.sections = 2;
    o.teachers = 14;
    o.subjects = 8;  // the eighth is retired, seven stay active
    o.months = 3;
    o.expenses = 30;
    o.events = 8;
    o.examSchedules = 2;
    o.seed = 7;
    o.now = kNow;
    return o;
}

class DbgenTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // GoogleTest builds a new fixture for each test, so each one generates its own data and
        // may change it without affecting another. The handle taken next comes from the same
        // helper that was filled.
        report = await(dbgen::generate(helper, smallSchool()));
        db = await(helper.database());
    }
    Rows rows(const QString& sql) { return await(db->rawQuery(sql)); }
    // Reads the first column of the first row, so the query must return at least one row, as a
    // COUNT without GROUP BY does.
    qint64 count(const QString& sql) { return rows(sql).first().valueAt(0).toInteger(); }

    DatabaseHelper helper;
    SqliteDatabase::Handle db;
    dbgen::GenerateReport report;
};

TEST_F(DbgenTest, EveryRowReadsBackThroughItsRecordAndCountsFollowTheOptions) {
    // A table missing from this hash is expected to have 0 rows, because value() falls back to a
    // default, so a forgotten entry fails as soon as the table holds data.
    const QHash<QString, qint64> expected = {
        {"schools", 1},
        {"parents", 140},  // 70% of the students
        {"students", 200},
        {"teachers", 14},
        {"classes", 10},
        {"fee_challans", 600},  // a challan per student and month
        {"salaries", 42},
        {"timetables", 1},
        {"timetable_slots", 100},  // ten rows of the day for each class-section
        {"school_timings", 1},
        {"exams", 120},  // two schedules of six days for each class-section
        {"events", 8},
        {"expenses", 30},
        {"subjects", 8},
    };
    for (const auto& [table, read] : tables()) {
        SCOPED_TRACE(table.toStdString());
        const Rows all = rows("SELECT * FROM " + table);
        EXPECT_EQ(all.size(), expected.value(table));
        // The generator's own report must agree with what is really stored, not just with the
        // expected number.
        EXPECT_EQ(report.rows(table), all.size());
        // A failure prints the row's id along with the table name from the trace.
        for (const Row& r : all) EXPECT_NO_THROW(read(r)) << r.value("id").toInteger();
    }
    // The loop can't notice a table that the generator reports but the list lacks; comparing the
    // sizes does.
    EXPECT_EQ(report.tables.size(), tables().size());
}

TEST_F(DbgenTest, IdsAndLinksHoldTogether) {
    const Rows students = rows(
        "SELECT id, student_id, parent_id, class_name, section, roll_number, "
        "monthly_fee FROM students");
    QSet<QString> studentIds;
    QHash<QString, QList<int>> rolls;
    int linked = 0;
    for (const Row& s : students) {
        const QString id = s.value("student_id").text();
        // Six digits, the first of them not zero.
        EXPECT_TRUE(QRegularExpression("^[1-9][0-9]{5}$").match(id).hasMatch()) << id.toStdString();
        studentIds.insert(id);
        // Collects roll numbers under keys of the form class-section, as numbering starts again in
        // each one.
        rolls[s.value("class_name").text() + "-" + s.value("section").text()].append(
            s.value("roll_number").text().toInt());
        if (!s.value("parent_id").isNull())
            ++linked;
    }
    EXPECT_EQ(studentIds.size(), students.size());
    // 200 * 8 / 10 is 160, so at least 161 students must have a parent.
    EXPECT_GT(linked, students.size() * 8 / 10);
    // The left join keeps students whose parent row doesn't exist and gives them a null p.id, so
    // the count is the number of broken links.
    EXPECT_EQ(count("SELECT COUNT(*) FROM students s LEFT JOIN parents p ON p.id = s.parent_id "
                    "WHERE s.parent_id IS NOT NULL AND p.id IS NULL"),
              0);
    // Roll numbers run 1..n within each class-section.
    for (auto it = rolls.begin(); it != rolls.end(); ++it) {
        // Once sorted, the number at index i must be i + 1, which catches gaps and duplicates
        // alike: 1, 2, 2 fails at index 2, where 3 is expected.
        std::sort(it->begin(), it->end());
        for (int i = 0; i < it->size(); ++i) ASSERT_EQ(it->at(i), i + 1) << it.key().toStdString();
    }
    // Each student's class and section must exist as a row in classes, and the registration fee
    // must not differ from that row's.
    EXPECT_EQ(count("SELECT COUNT(*) FROM students s LEFT JOIN classes c ON c.class_name = "
                    "s.class_name AND c.section = s.section WHERE c.id IS NULL OR "
                    "s.registration_fee <> c.registration_fee"),
              0);

    // DISTINCT drops repeated ids, so 14 rows for 14 teachers means that no two share one.
    const Rows teachers = rows("SELECT DISTINCT employee_id FROM teachers");
    EXPECT_EQ(teachers.size(), 14);
    for (const Row& t : teachers)
        EXPECT_TRUE(QRegularExpression("^[1-9][0-9]{5}$").match(t.valueAt(0).text()).hasMatch());

    // Challans: one per student and month, for the three months up to now,
    // paid ones with a paid date not after now, pending ones without.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM (SELECT DISTINCT student_id, month, year FROM fee_challans)"),
        600);
    // A challan's student_id refers to the numeric id of the students table, not to the six-digit
    // student_id column checked above.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM fee_challans f LEFT JOIN students s ON s.id = f.student_id "
              "WHERE s.id IS NULL"),
        0);
    // The month is stored as its English name, so ordering by it is alphabetical. That is why
    // February comes before January in the expected list.
    const Rows months = rows(
        "SELECT month, year, COUNT(*) FROM fee_challans GROUP BY month, year "
        "ORDER BY year, month");
    QStringList seen;
    for (const Row& m : months)
        seen << m.valueAt(0).text() + " " + QString::number(m.valueAt(1).integer());
    EXPECT_EQ(seen, QStringList({"February 2025", "January 2025", "March 2025"}));
    // ISO texts of the same form sort in time order, so the SQL below can compare dates as
    // strings.
    const QString now = kNow.toIsoString();
    // In SQLite both comparisons give 0 or 1, so <> picks the rows where they disagree: paid
    // without a date, or dated without being paid.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM fee_challans WHERE (status = 'paid') <> (paid_date IS NOT "
              "NULL) OR paid_date > '" +
              now + "' OR created_at > '" + now + "'"),
        0);
    const qint64 paid = count("SELECT COUNT(*) FROM fee_challans WHERE status = 'paid'");
    // Both states must occur; neither all paid nor none paid would pass.
    EXPECT_GT(paid, 0);
    EXPECT_LT(paid, 600);

    // The timetable: every class-section in every row of the day, and no
    // teacher in two classes at once.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetables WHERE is_active = 1"), 1);
    // The inner query keeps the classes that have all ten different time slots, and the outer one
    // expects all ten class-sections among them.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT class_id FROM timetable_slots GROUP BY class_id "
                    "HAVING COUNT(DISTINCT time_slot) = 10)"),
              10);
    // Two breaks a day for ten class-sections make 20.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE is_break = 1"), 20);
    // A teacher found more than once in the same time slot would be in two classes at once. Breaks
    // have no teacher to compare, so null ids are left out.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT time_slot, teacher_id FROM timetable_slots WHERE "
                    "teacher_id IS NOT NULL GROUP BY time_slot, teacher_id HAVING COUNT(*) > 1)"),
              0);
    // Leaving out null teachers above would hide untaught periods, so those are ruled out here.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM timetable_slots WHERE is_break = 0 AND teacher_id IS NULL"), 0);

    // Events in every state, as the stored status says, one cancelled.
    const Rows statuses = rows("SELECT DISTINCT status FROM events ORDER BY status");
    QStringList eventStates;
    for (const Row& r : statuses) eventStates << r.valueAt(0).text();
    // The query sorts by status, so the expected list is alphabetical.
    EXPECT_EQ(eventStates, QStringList({"cancelled", "completed", "ongoing", "upcoming"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM events WHERE status = 'cancelled'"), 1);
    // The limits are strict: an upcoming event must start after now and a completed one must have
    // ended before it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM events WHERE (status = 'upcoming' AND start_date <= '" +
                    now + "') OR (status = 'completed' AND end_date >= '" + now + "')"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM exams WHERE status NOT IN ('completed', 'upcoming')"), 0);
    // With other states ruled out by the check before, two distinct values mean that both
    // completed and upcoming exams occur.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT status) FROM exams"), 2);
}

TEST_F(DbgenTest, ChoicesAreThoseThePagesOffer) {
    struct Case {
        const char* sql;
        QStringList allowed;
    };
    // Each query gives the distinct values of one column. Columns that may be null filter nulls
    // out in the SQL, as null is not one of the choices.
    const Case cases[] = {
        {"SELECT DISTINCT category FROM expenses",
         {"Infrastructure", "Utilities", "Supplies", "Maintenance", "Transport", "Other"}},
        {"SELECT DISTINCT payment_method FROM expenses",
         {"Cash", "Bank Transfer", "Check", "Credit Card", "Online"}},
        {"SELECT DISTINCT status FROM expenses", {"pending", "approved", "paid", "rejected"}},
        {"SELECT DISTINCT priority FROM events", {"low", "medium", "high"}},
        {"SELECT DISTINCT icon FROM events",
         {"calendar", "education", "sports", "meeting", "exam"}},
        {"SELECT DISTINCT relationship FROM parents WHERE relationship IS NOT NULL",
         {"Father", "Mother", "Guardian", "Other"}},
        {"SELECT DISTINCT gender FROM students WHERE gender IS NOT NULL", {"Male", "Female"}},
        {"SELECT DISTINCT status FROM salaries", {"pending", "paid"}},
        {"SELECT DISTINCT break_type FROM timetable_slots WHERE is_break = 1", {"Break", "Lunch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const Rows found = rows(c.sql);
        // Without rows the loop below would check nothing and the case would pass unnoticed. Not
        // every allowed value has to occur.
        EXPECT_FALSE(found.isEmpty());
        for (const Row& r : found)
            EXPECT_TRUE(c.allowed.contains(r.valueAt(0).text()))
                << r.valueAt(0).text().toStdString();
    }
    // Times of day as the program writes them.
    const QRegularExpression time("^(1[0-2]|[1-9]):[0-5][0-9] (AM|PM)$");
    // The pattern is a 12-hour clock without a leading zero: 9:05 AM matches, while 09:05 AM and
    // 13:00 PM don't. UNION also removes repeated pairs, so each pair of times is checked once.
    for (const Row& r : rows("SELECT start_time, end_time FROM timetable_slots UNION "
                             "SELECT start_time, end_time FROM exams")) {
        EXPECT_TRUE(time.match(r.valueAt(0).text()).hasMatch())
            << r.valueAt(0).text().toStdString();
        EXPECT_TRUE(time.match(r.valueAt(1).text()).hasMatch())
            << r.valueAt(1).text().toStdString();
    }
    const Rows subjects = rows("SELECT name, color FROM subjects");
    QSet<QString> names;
    for (const Row& s : subjects) {
        names.insert(s.valueAt(0).text());
        // The hex digits must be upper case: #1A2B3C matches and #1a2b3c doesn't.
        EXPECT_TRUE(QRegularExpression("^#[0-9A-F]{6}$").match(s.valueAt(1).text()).hasMatch());
    }
    // The set drops repeated names, so equal sizes mean that each subject has its own name.
    EXPECT_EQ(names.size(), subjects.size());
}

TEST_F(DbgenTest, TextsStayWithinLatin1AndNamesCarryAccents) {
    for (const auto& [table, read] : tables()) {
        for (const Row& r : rows("SELECT * FROM " + table)) {
            for (int i = 0; i < r.size(); ++i) {
                // Numbers and nulls have no characters to check.
                if (!r.valueAt(i).isText())
                    continue;
                // Printable Latin-1 only: no control characters, none of the
                // C1 range, which the PDF fonts' encoding lacks.
                for (const QChar c : r.valueAt(i).text())
                    ASSERT_TRUE(c.unicode() >= 0x20 && c.unicode() <= 0xFF &&
                                !(c.unicode() >= 0x7F && c.unicode() < 0xA0))
                        << table.toStdString() << "." << r.columnAt(i).toStdString() << " U+"
                        << std::hex << int(c.unicode());
            }
        }
    }
    for (const char* table : {"students", "parents"}) {
        // The conditional below picks one of these two counters and the increment applies to it. A
        // name counts as accented once it has a character from 0x80 up.
        int accented = 0, plain = 0;
        for (const Row& r : rows(QString("SELECT name FROM ") + table)) {
            const QString name = r.valueAt(0).text();
            (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x80; })
                 ? accented
                 : plain)++;
        }
        // At least 11 names of each kind are needed in each table, so neither a stray accent nor a
        // fully accented list passes.
        EXPECT_GT(accented, 10) << table;
        EXPECT_GT(plain, 10) << table;
    }
}

TEST_F(DbgenTest, RefusesADatabaseThatHoldsData) {
    // SetUp has already filled this database, so a second run with the same options must be
    // refused.
    EXPECT_THROW(await(dbgen::generate(helper, smallSchool())), AppException);
    // The refused run must leave the students as they were, neither doubled nor cleared.
    EXPECT_EQ(count("SELECT COUNT(*) FROM students"), 200);
}

// Reads every listed table of a database file into memory and closes the file again, so that the
// results can be compared without an open connection. The queries have no ORDER BY, so a
// comparison of two results covers the row order too.
QHash<QString, Rows> contents(const QString& path) {
    OpenOptions o;
    o.readOnly = true;
    o.singleInstance = false;
    const SqliteDatabase::Handle db = await(SqliteDatabase::open(path, o));
    QHash<QString, Rows> out;
    for (const auto& [table, read] : tables())
        out[table] = await(db->rawQuery("SELECT * FROM " + table));
    await(db->close());
    return out;
}

// Has no SetUp of its own, so that its tests choose the options and the target themselves.
class DbgenFileTest : public TempDirTest {};

TEST_F(DbgenFileTest, SameSeedGivesTheSameDatabase) {
    const dbgen::GenerateOptions o = smallSchool();
    dbgen::GenerateOptions other = o;
    // Only the seed differs, so a difference between the databases must come from it.
    other.seed = o.seed + 1;
    await(dbgen::generateFile(path("a.db"), o));
    await(dbgen::generateFile(path("b.db"), o));
    await(dbgen::generateFile(path("c.db"), other));
    const auto a = contents(path("a.db"));
    const auto b = contents(path("b.db"));
    const auto c = contents(path("c.db"));
    // The same seed must repeat every listed table, whereas the other seed is only required to
    // change the two tables compared below.
    for (const auto& [table, read] : tables()) EXPECT_EQ(a[table], b[table]) << table.toStdString();
    EXPECT_NE(a["students"], c["students"]);
    EXPECT_NE(a["fee_challans"], c["fee_challans"]);
    // An existing file is never overwritten.
    EXPECT_THROW(await(dbgen::generateFile(path("a.db"), o)), AppException);
}

TEST_F(DbgenFileTest, ADayOfTeachingPeriodsHasNoBreaksAndEveryPeriodTaught) {
    dbgen::GenerateOptions o = smallSchool();
    // Replaces the default day, with its two breaks, by twelve periods that are all taught.
    o.periods = 12;
    DatabaseHelper helper;
    await(dbgen::generate(helper, o));
    const SqliteDatabase::Handle db = await(helper.database());
    const auto count = [&db](const QString& sql) {
        return await(db->rawQuery(sql)).first().valueAt(0).toInteger();
    };
    // Ten class-sections with twelve periods each make 120 slots.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots"), 10 * 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE is_break = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE teacher_id IS NULL"), 0);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT time_slot) FROM timetable_slots"), 12);
    // A slot is stored as its start and end in one text. Each of the ten class-sections must have
    // this one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE time_slot = '4:15 PM - 5:00 PM'"),
              10);
    // Needs no filter for null teachers, unlike the check on the default day, because the count
    // above has shown that there are none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT time_slot, teacher_id FROM timetable_slots "
                    "GROUP BY time_slot, teacher_id HAVING COUNT(*) > 1)"),
              0);
    await(helper.closeDatabase());
    // One more than the largest number of periods accepted.
    o.periods = 21;
    // A try block instead of EXPECT_THROW gives access to the message, which must name the valid
    // range. The line after the call is reached only if nothing was thrown.
    try {
        await(dbgen::generateFile(path("refused.db"), o));
        ADD_FAILURE() << "21 periods were accepted";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "periods must be 1 to 20");
    }
}

TEST_F(DbgenFileTest, ASchedulesDaysFollowTheOption) {
    dbgen::GenerateOptions o = smallSchool();
    o.examDays = 4;
    DatabaseHelper helper;
    await(dbgen::generate(helper, o));
    const SqliteDatabase::Handle db = await(helper.database());
    // The schedule is the part of an exam's name before the first ' - '. In a name such as
    // 'Midterm - Science', instr() gives 8, and a length of 8 - 1 = 7 leaves 'Midterm'.
    const Rows perSchedule =
        await(db->rawQuery("SELECT substr(name, 1, instr(name, ' - ') - 1) AS schedule, "
                           "COUNT(DISTINCT exam_date), COUNT(*) FROM exams GROUP BY schedule "
                           "ORDER BY schedule"));
    // The options ask for two schedules. This is an ASSERT because the loop would otherwise check
    // too few rows, or none, without saying so.
    ASSERT_EQ(perSchedule.size(), 2);
    for (const Row& r : perSchedule) {
        EXPECT_EQ(r.valueAt(1).toInteger(), 4) << r.valueAt(0).toDisplayString().toStdString();
        // Four days with one paper for each of the ten class-sections make 40 rows in each
        // schedule.
        EXPECT_EQ(r.valueAt(2).toInteger(), 4 * 10) << "a paper a day for each class-section";
    }
    await(helper.closeDatabase());
    // A day a subject at most (seven are active): each day's paper is another subject.
    o.examDays = 20;
    await(dbgen::generateFile(path("capped.db"), o));
    OpenOptions read;
    read.readOnly = true;
    read.singleInstance = false;
    const SqliteDatabase::Handle capped = await(SqliteDatabase::open(path("capped.db"), read));
    // 20 days are asked for, but each schedule stops at the seven active subjects. Getting 14
    // different dates also shows that the two schedules share no day.
    EXPECT_EQ(await(capped->rawQuery("SELECT COUNT(DISTINCT exam_date) FROM exams"))
                  .first()
                  .valueAt(0)
                  .toInteger(),
              2 * 7);
    await(capped->close());
    // Too many days are cut down to what fits, but zero is an error, and it must be reported with
    // the message below.
    o.examDays = 0;
    try {
        await(dbgen::generateFile(path("refused.db"), o));
        ADD_FAILURE() << "a schedule of no days was accepted";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "exam days must be at least 1");
    }
}

}  // namespace
