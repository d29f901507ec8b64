// Calendar days through the stores over a real file, in every zone. Each day of the table is
// one on which its zone has no local midnight (summer time begins at 00:00) or has an hour
// twice, and an ordinary day elsewhere. The cases run in the zone the test process has; the
// last test starts this binary again under TZ for each zone of the table.
#include "models/date_text.h"
#include "models/event_model.h"
#include "models/expense_model.h"
#include "models/fee_challan_model.h"
#include "models/salary_model.h"
#include "models/student_model.h"
#include "providers/event_provider.h"
#include "providers/expense_provider.h"
#include "providers/fee_challan_provider.h"
#include "providers/salary_provider.h"
#include "providers/student_provider.h"
#include "support/record_store_test.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {

// The zone is a name for the TZ variable of a child process. The day is used in whatever zone the
// test runs in, not only in the one beside it.
struct ZoneDay {
    const char* zone;
    QDate day;
};
// Each day may appear once only, because the first test counts distinct dates of birth against the
// table size. Zones may repeat, as Asia/Karachi does, since the last test drops duplicates.
const ZoneDay kZoneDays[] = {
    {"Asia/Karachi", QDate(2008, 6, 1)},
    {"Asia/Karachi", QDate(2009, 4, 15)},
    {"America/Sao_Paulo", QDate(1985, 11, 2)},
    {"America/Sao_Paulo", QDate(2018, 11, 4)},
    {"Africa/Cairo", QDate(2025, 4, 25)},
    {"Asia/Beirut", QDate(2025, 3, 30)},
    {"America/Santiago", QDate(2025, 9, 7)},
    {"America/Asuncion", QDate(2024, 10, 6)},
    {"America/Havana", QDate(2025, 3, 9)},
    // 01:00 to 02:00 twice.
    {"America/New_York", QDate(2024, 11, 3)},
};

QString midnightText(const QDate& day) {
    return day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
}

class CalendarDaysTest : public RecordStoreTest {
protected:
    // The texts of a column in row order.
    QStringList texts(const QString& table, const QString& column) {
        // SQL cannot bind table or column names as parameters, so both are joined into the
        // statement; the callers pass literals from this file. Ordering by id puts the texts in
        // insertion order, which lets a whole column be compared with a list built while
        // inserting.
        QStringList out;
        for (const Row& r : select(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") +
                                   table + QStringLiteral(" ORDER BY id")))
            out.append(r.value(column).toDisplayString());
        return out;
    }

    // The stores share the one helper, so what one of them writes can be read back as raw text by
    // the tests' own queries.
    StudentProvider students{helper};
    SalaryProvider salaries{helper};
    ExpenseProvider expenses{helper};
    EventProvider events{helper};
    FeeChallanProvider challans{helper};
};

// Each day is stored at its midnight by every store that dates a record by the day, loads as
// that day, and an unchanged record saved back writes its texts as they were.
TEST_F(CalendarDaysTest, EveryDayIsStoredAtItsMidnightAndSavedBackAsItWas) {
    // A time that is not midnight and has a fine fraction, so the created_at columns show whether
    // saving back keeps more than the day.
    const Timestamp created(QDate(2025, 1, 2), QTime(9, 30, 0, 123), 456);
    QStringList midnights;
    qint64 n = 0;
    for (const ZoneDay& z : kZoneDays) {
        SCOPED_TRACE(z.day.toString(Qt::ISODate).toStdString());
        // Counts from 1 and keeps the records apart where their dates do not: 2025-03-30 and
        // 2025-03-09 give salaries of the same month and year, told apart by teacherId alone.
        ++n;
        midnights << midnightText(z.day);
        // The value is checked before any store sees it, so a later mismatch points to storing or
        // loading and not to how the day was built.
        const Timestamp day(z.day);
        ASSERT_TRUE(day.isValid());
        EXPECT_EQ(day.date(), z.day);
        EXPECT_EQ(day.toIsoString(), midnightText(z.day));

        StudentModel s{.name = QStringLiteral("Student %1").arg(n),
                       .className = QStringLiteral("5"),
                       .section = QStringLiteral("A"),
                       .rollNumber = QString::number(n),
                       .dateOfBirth = day,
                       .createdAt = created,
                       .updatedAt = created};
        // The call can report failure without an error being set, hence value_or for the message.
        EXPECT_TRUE(await(students.addStudent(s))) << students.error().value_or("").toStdString();
        const SalaryModel salary{.teacherId = n,
                                 .month = date_text::monthName(z.day.month()),
                                 .year = z.day.year(),
                                 .basicSalary = 1000,
                                 .totalSalary = 1000,
                                 .status = QStringLiteral("pending"),
                                 .payDate = day,
                                 .createdAt = created,
                                 .updatedAt = created};
        EXPECT_TRUE(await(salaries.addSalary(salary)))
            << salaries.error().value_or("").toStdString();
        const ExpenseModel expense{.title = QStringLiteral("Chalk"),
                                   .amount = 100,
                                   .expenseDate = day,
                                   .createdAt = created,
                                   .updatedAt = created};
        await(expenses.addExpense(expense));
        // Success is judged by the error alone here. The message is evaluated only when the check
        // fails, and then the error holds a value to dereference.
        EXPECT_FALSE(expenses.error()) << expenses.error()->toStdString();
        const EventModel event{.title = QStringLiteral("Sports Day"),
                               .startDate = day,
                               .endDate = Timestamp(z.day, QTime(23, 59)),
                               .status = QStringLiteral("cancelled"),
                               .createdAt = created,
                               .updatedAt = created};
        await(events.addEvent(event));
        EXPECT_FALSE(events.error()) << events.error()->toStdString();
        const FeeChallanModel challan{.studentId = n,
                                      .month = date_text::monthName(z.day.month()),
                                      .year = z.day.year(),
                                      .monthlyFee = 2000,
                                      .totalAmount = 2000,
                                      .dueDate = day,
                                      .createdAt = created};
        EXPECT_TRUE(await(challans.addChallan(challan)))
            << challans.error().value_or("").toStdString();
    }
    // The order matters: the checks below pick columns by index. Positions 0, 2, 3, 4 and 6 hold
    // plain days; 1 and 7 hold the creation time and 5 the 23:59 end, so these are not compared
    // with the midnights. Add new columns at the end.
    const struct {
        const char* table;
        const char* column;
    } dated[] = {{"students", "date_of_birth"}, {"students", "created_at"},
                 {"salaries", "pay_date"},      {"expenses", "expense_date"},
                 {"events", "start_date"},      {"events", "end_date"},
                 {"fee_challans", "due_date"},  {"fee_challans", "created_at"}};
    // Taken before anything is loaded or updated, as the baseline for the last loop of this test.
    std::vector<QStringList> stored;
    for (const auto& d : dated) stored.push_back(texts(d.table, d.column));
    EXPECT_EQ(stored[0], midnights);
    EXPECT_EQ(stored[2], midnights);
    EXPECT_EQ(stored[3], midnights);
    EXPECT_EQ(stored[4], midnights);
    EXPECT_EQ(stored[6], midnights);

    await(students.loadStudents());
    EXPECT_FALSE(students.error());
    ASSERT_EQ(students.students().size(), qsizetype(std::size(kZoneDays)));
    // Collected into a set because the load order is not relied on. A day that slipped to its
    // neighbour would be missing from it, and two days that merged would make it smaller than the
    // table.
    QSet<QDate> born;
    for (const StudentPtr& s : students.students()) born.insert(s->dateOfBirth->date());
    EXPECT_EQ(born.size(), qsizetype(std::size(kZoneDays)));
    for (const ZoneDay& z : kZoneDays) EXPECT_TRUE(born.contains(z.day));
    // Set before the loads so that one page holds every record; the size checks below would fail
    // if the table outgrew 100 rows.
    for (PagedProvider* store :
         std::initializer_list<PagedProvider*>{&salaries, &expenses, &events, &challans})
        store->setItemsPerPage(100);
    await(salaries.loadSalaries());
    await(expenses.loadExpenses());
    await(events.loadEvents());
    await(challans.loadChallans());
    for (const Provider* store :
         std::initializer_list<const Provider*>{&salaries, &expenses, &events, &challans})
        EXPECT_FALSE(store->error()) << store->error()->toStdString();
    ASSERT_EQ(salaries.salaries().size(), qsizetype(std::size(kZoneDays)));
    ASSERT_EQ(expenses.expenses().size(), qsizetype(std::size(kZoneDays)));
    ASSERT_EQ(events.events().size(), qsizetype(std::size(kZoneDays)));
    ASSERT_EQ(challans.challans().size(), qsizetype(std::size(kZoneDays)));

    // Saved back unchanged, one after another, from what the loads gave.
    const RecordList<StudentModel> loadedStudents = students.students();
    // The loop walks its own list, so an update that changes the provider's list does not disturb
    // the iteration.
    for (const StudentPtr& s : loadedStudents) EXPECT_TRUE(await(students.updateStudent(*s)));
    const RecordList<SalaryModel> loadedSalaries = salaries.salaries();
    for (const auto& s : loadedSalaries) EXPECT_TRUE(await(salaries.updateSalary(*s)));
    const RecordList<ExpenseModel> loadedExpenses = expenses.expenses();
    for (const auto& e : loadedExpenses) await(expenses.updateExpense(*e));
    EXPECT_FALSE(expenses.error());
    const RecordList<EventModel> loadedEvents = events.events();
    for (const auto& e : loadedEvents) await(events.updateEvent(*e));
    EXPECT_FALSE(events.error());
    const RecordList<FeeChallanModel> loadedChallans = challans.challans();
    for (const auto& c : loadedChallans) EXPECT_TRUE(await(challans.updateChallan(*c)));
    // Compares text with text, so even a change of form that still means the same time would fail.
    // This also covers end_date and both created_at columns.
    for (size_t i = 0; i < std::size(dated); ++i) {
        SCOPED_TRACE(dated[i].column);
        EXPECT_EQ(texts(dated[i].table, dated[i].column), stored[i]);
    }
}

// Texts that another program or a backup from another zone wrote: each student loads (one
// that did not would hide them all), reads as the wall time its text says, and is saved back
// in the program's own form of that time.
TEST_F(CalendarDaysTest, StoredTextsLoadAsTheWallTimesTheySay) {
    // A bare date gains a midnight, a space becomes T, and six fraction digits stay. The 01:30
    // that New York has twice keeps its wall time, since the text names no offset.
    const struct {
        const char* stored;
        const char* savedBack;
    } cases[] = {
        {"2009-04-15T00:00:00.000", "2009-04-15T00:00:00.000"},
        {"2008-06-01T00:30:00.000", "2008-06-01T00:30:00.000"},
        {"2025-04-25T00:59:59.999999", "2025-04-25T00:59:59.999999"},
        {"2018-11-04", "2018-11-04T00:00:00.000"},
        {"2025-03-30 00:15", "2025-03-30T00:15:00.000"},
        // After New York's clocks went back that day, and in the hour that comes twice.
        {"2024-11-03T05:00:00", "2024-11-03T05:00:00.000"},
        {"2024-11-03T23:30:00", "2024-11-03T23:30:00.000"},
        {"2024-11-03T01:30:00.000", "2024-11-03T01:30:00.000"},
        {"2025-03-09T00:00:00.000", "2025-03-09T00:00:00.000"},
    };
    QStringList expected;
    for (const auto& c : cases) {
        // Inserted directly, so the columns hold the text exactly as given and not as a provider
        // would write it. The name carries the same text, which tells the later loop what each
        // student should read as. The list grows after each insert, so student_id runs 100000,
        // 100001 and so on.
        exec(QStringLiteral("INSERT INTO students (name, class_name, section, roll_number, "
                            "student_id, date_of_birth, created_at, updated_at) VALUES (?, '5', "
                            "'A', '1', ?, ?, ?, ?)"),
             {QString::fromLatin1(c.stored), QString::number(100000 + expected.size()),
              QString::fromLatin1(c.stored), QString::fromLatin1(c.stored),
              QString::fromLatin1(c.stored)});
        expected << QString::fromLatin1(c.savedBack);
    }
    await(students.loadStudents());
    ASSERT_FALSE(students.error()) << students.error()->toStdString();
    ASSERT_EQ(students.students().size(), qsizetype(std::size(cases)));
    for (const StudentPtr& s : students.students()) {
        SCOPED_TRACE(s->name.toStdString());
        // Every stored text has to be one that Timestamp::parse accepts, as the result is
        // dereferenced at once.
        const Timestamp said = *Timestamp::parse(s->name);
        EXPECT_EQ(s->dateOfBirth->date(), said.date());
        EXPECT_EQ(s->dateOfBirth->time(), said.time());
        // Compares with the first ten characters of the text itself, so a date that parsing and
        // loading both got wrong in the same way still shows.
        EXPECT_EQ(s->dateOfBirth->date().toString(Qt::ISODate), s->name.left(10));
    }

    const RecordList<StudentModel> loaded = students.students();
    for (const StudentPtr& s : loaded) EXPECT_TRUE(await(students.updateStudent(*s)));
    QStringList saved;
    QStringList created;
    // Ids follow the insertion order, so the rows line up with the expected list.
    for (const Row& r :
         select(QStringLiteral("SELECT date_of_birth, created_at FROM students ORDER BY id"))) {
        saved << r.value(QStringLiteral("date_of_birth")).text();
        created << r.value(QStringLiteral("created_at")).text();
    }
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(created, expected);
}

// The cases above in each zone of the table, each in a process of its own started with its
// TZ: a process takes its zone once.
TEST(CalendarDaysInZonesTest, EveryCaseHoldsInEachZone) {
    // Ten rows give eight zones, as Karachi and Sao Paulo appear twice.
    QStringList zones;
    for (const ZoneDay& z : kZoneDays)
        if (!zones.contains(QString::fromLatin1(z.zone)))
            zones << QString::fromLatin1(z.zone);
    for (const QString& zone : zones) {
        SCOPED_TRACE(zone.toStdString());
        QProcess run;
        // Starts from the current environment so that the child differs in TZ only; insert
        // replaces a value already there.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), zone);
        run.setProcessEnvironment(env);
        // Merged so that one read gives the child's whole report for the failure message.
        run.setProcessChannelMode(QProcess::MergedChannels);
        // The filter does not match CalendarDaysInZonesTest, which keeps a child from starting
        // children of its own.
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=CalendarDaysTest.*")});
        // Also false when the program could not be started; either way the remaining zones are not
        // tried.
        ASSERT_TRUE(run.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
        // The exit code is also 0 when the filter selects nothing, so the summary must name a
        // count that does not start with zero: "2 tests" matches, "0 tests" does not.
        EXPECT_TRUE(
            out.contains(QRegularExpression(QStringLiteral(R"(\[  PASSED  \] [1-9]\d* test)"))))
            << out.toStdString();
    }
}

}  // namespace
