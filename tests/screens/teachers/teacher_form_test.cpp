// The teacher form driven through its widgets over a real database.
#include "screens/form_screen_test.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

#include "components/info_card.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/text_box.h"
#include "platform/async.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"
#include "screens/teachers/teacher_form.h"
#include "support/seed.h"
#include "support/ui_helpers.h"
#include "support/worker_hold.h"

namespace {

using fluent::TextFormBox;

// The 250 ms part matters: createdAt and updatedAt are compared with this value whole, so the
// tests also notice a time that lost its milliseconds on the way through the database.
const Timestamp kNow(QDate(2025, 3, 10), QTime(9, 30, 15, 250));

class TeacherFormTest : public FormScreenTest<TeacherForm> {
protected:
    TeacherProvider& teachers() { return app().teacherProvider(); }

    // Reloads the provider's store before the lookup, so rows seeded straight into the database
    // are found. A missing id is only recorded as a failure and null comes back, which the callers
    // do not check before they use it.
    TeacherPtr loaded(qint64 id) {
        await(teachers().loadTeachers());
        TeacherPtr t = teachers().getTeacherById(id);
        EXPECT_NE(t, nullptr) << id;
        return t;
    }
    // Reads the table itself rather than the provider's store, so a check on it proves that the
    // save reached the database.
    QList<TeacherModel> stored() { return await(app().database().getAllTeachers()); }
};

// Runs the same open, type and save path for each row of the table. A refused case must show its
// message under the right box and leave the row count alone; an accepted one must add exactly one
// row with no messages.
TEST_F(TeacherFormTest, AddChecksNameSubjectAndSalary) {
    ScopedClock clock(kNow);
    struct Case {
        const char* name;
        const char* subject;
        const char* salary;
        const char* nameMessage;
        const char* subjectMessage;
        const char* salaryMessage;
        std::optional<double> storedSalary;  // when stored
    };
    const char* const kSalary = "Enter a valid salary";
    // The salary rows mark out what counts as a number. Separators and currency text are refused,
    // and so are "NaN" and "Infinity", while blanks around the digits and a minus sign pass. Size
    // is limited in both directions: 1e12 is stored, 1e13 and -2000000000000 are not.
    const Case cases[] = {
        {"", "Maths", "", "Name is required", "", "", {}},
        {"Ali", "   ", "", "", "Subject is required", "", {}},
        {"  ", "", "", "Name is required", "Subject is required", "", {}},
        {"Ali", "Maths", "50,000", "", "", kSalary, {}},
        {"Ali", "Maths", "Rs. 500", "", "", kSalary, {}},
        {"Ali", "Maths", "NaN", "", "", kSalary, {}},
        {"Ali", "Maths", "Infinity", "", "", kSalary, {}},
        {"Ali", "Maths", "-5", "", "", "", -5.0},
        {"Ali", "Maths", " 1500 ", "", "", "", 1500.0},
        {"Ali", "Maths", "1e13", "", "", kSalary, {}},
        {"Ali", "Maths", "-2000000000000", "", "", kSalary, {}},
        {"Ali", "Maths", "1e12", "", "", "", 1e12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.subject + "/" + c.salary);
        open();
        enter("nameBox", QString::fromLatin1(c.name));
        enter("subjectBox", QString::fromLatin1(c.subject));
        enter("salaryBox", QString::fromLatin1(c.salary));
        // The database is shared by all cases and grows by one with every accepted row, so each
        // case is measured against the count just before its own save.
        const qsizetype before = stored().size();
        // Each message is tested by its first character: an empty string begins with the
        // terminating zero and counts as "no message expected".
        const bool refused = *c.nameMessage || *c.subjectMessage || *c.salaryMessage;
        EXPECT_EQ(trySave(), !refused);
        EXPECT_EQ(box("nameBox")->message(), QString::fromLatin1(c.nameMessage));
        EXPECT_EQ(box("subjectBox")->message(), QString::fromLatin1(c.subjectMessage));
        EXPECT_EQ(box("salaryBox")->message(), QString::fromLatin1(c.salaryMessage));
        const QList<TeacherModel> all = stored();
        ASSERT_EQ(all.size(), before + (refused ? 0 : 1));
        if (!refused) {
            // The highest id is the row just inserted. Searching for it keeps the check
            // independent of the order in which the teachers are returned.
            const TeacherModel& t = *std::max_element(
                all.begin(), all.end(),
                [](const TeacherModel& a, const TeacherModel& b) { return a.id < b.id; });
            EXPECT_EQ(t.name, "Ali");
            EXPECT_EQ(t.salary, c.storedSalary);
            EXPECT_EQ(t.createdAt, kNow);
            EXPECT_FALSE(t.joiningDate);
            ASSERT_TRUE(t.employeeId);
            EXPECT_EQ(t.employeeId->size(), 6) << t.employeeId->toStdString();
            EXPECT_EQ(lastBar(), "Teacher Added: New teacher has been added successfully.");
            m_form->setInputs(nullptr, false, false);
        }
    }
}

TEST_F(TeacherFormTest, EditKeepsCreationAndJoiningDatesAndShowsTheSalary) {
    const qint64 id = seed::teacher(db(), {.name = QStringLiteral("Bushra"),
                                           .employeeId = QStringLiteral("123456"),
                                           .salary = 1500.0});
    // The joining date is written by SQL and is not typed into the form anywhere in this test, so
    // the save has to carry it over from the loaded record.
    seed::exec(db(), QStringLiteral("UPDATE teachers SET joining_date = ?, email = ? WHERE id = ?"),
               {QStringLiteral("2020-08-01T00:00:00.000"), QStringLiteral("b@school.pk"), id});
    const TeacherPtr t = loaded(id);
    ASSERT_TRUE(t->joiningDate);
    // The clock is fixed only after the row has been seeded and loaded, so finding kNow in
    // updatedAt later shows that the save wrote it.
    ScopedClock clock(kNow);
    open(t, true);
    EXPECT_EQ(find<QLabel>(QStringLiteral("formTitle"))->text(), "Edit Teacher");
    // The edit box shows the plain number with one decimal, "1500.0", while the details card
    // further down formats the same salary as "1500.00".
    EXPECT_EQ(box("salaryBox")->text(), "1500.0");
    EXPECT_EQ(box("emailBox")->text(), "b@school.pk");
    enter("nameBox", QStringLiteral("Bushra Naz"));
    // An emptied box must be stored as no value, not as an empty string; the check on after.email
    // relies on this line.
    enter("emailBox", QString());

    // Details and back to editing of the same record keep what was typed.
    open(t, false);
    open(t, true);
    EXPECT_EQ(box("nameBox")->text(), "Bushra Naz");
    ASSERT_TRUE(trySave());
    EXPECT_EQ(lastBar(), "Teacher Updated: Teacher information has been updated successfully.");
    const QList<TeacherModel> all = stored();
    ASSERT_EQ(all.size(), 1);
    const TeacherModel& after = all.first();
    EXPECT_EQ(after.name, "Bushra Naz");
    EXPECT_FALSE(after.email) << "a cleared box stores none";
    EXPECT_EQ(after.createdAt, t->createdAt);
    EXPECT_EQ(after.joiningDate, t->joiningDate);
    EXPECT_EQ(after.updatedAt, kNow);
    EXPECT_EQ(after.employeeId, QStringLiteral("123456"));

    // The details of the stored record.
    open(teachers().getTeacherById(id), false);
    auto* card = find<InfoCard>(QStringLiteral("professionalCard"));
    ASSERT_NE(card, nullptr);
    QStringList lines;
    for (QWidget* r : card->rows()) {
        // The cast is unchecked, so this loop depends on the card holding nothing but CompactRow
        // widgets.
        auto* row = static_cast<CompactRow*>(r);
        lines << row->label() + u'=' + row->value();
    }
    // Only two rows are expected: professional fields without a value get no row at all. The
    // contact card is empty for the same reason, since the e-mail was its one value and has been
    // cleared.
    EXPECT_EQ(lines, (QStringList{"Subject=Maths", "Salary=1500.00"}));
    EXPECT_TRUE(find<InfoCard>(QStringLiteral("contactCard"))->rows().isEmpty());
}

// The row is deleted through the database helper, so the provider and the open form still hold the
// teacher. The update then finds nothing to change, and this must be reported as a failure without
// wiping the typed text.
TEST_F(TeacherFormTest, UpdateOfATeacherGoneBehindThePageFails) {
    const qint64 id = seed::teacher(db(), {.name = QStringLiteral("Chand")});
    const TeacherPtr t = loaded(id);
    open(t, true);
    await(app().database().deleteTeacher(id));
    enter("nameBox", QStringLiteral("Chand Bibi"));
    EXPECT_FALSE(trySave());
    EXPECT_EQ(lastBar(), "Update Failed: Record no longer exists");
    EXPECT_EQ(box("nameBox")->text(), "Chand Bibi") << "what was typed stays";
}

// Enter in a one-line box presses "Add Teacher", as a clerk typing down the form expects;
// the address box takes it as a new line.
TEST_F(TeacherFormTest, EnterInAOneLineBoxPressesSave) {
    open();
    ui::expectClicksOnEnter(m_form, find<fluent::FilledButton>(QStringLiteral("saveButton")),
                            {{"nameBox", 1},
                             {"phoneBox", 1},
                             {"subjectBox", 1},
                             {"emailBox", 1},
                             {"qualificationBox", 1},
                             {"experienceBox", 1},
                             {"salaryBox", 1},
                             {"addressBox", 0}});
    // The form was opened blank, so every save started by Enter stops at validation. That is why
    // the form can be reused for all boxes and the table is still empty at the end.
    EXPECT_EQ(box("nameBox")->message(), QStringLiteral("Name is required"));
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(TeacherFormTest, ASecondPressWhileSavingIsIgnored) {
    open();
    enter("nameBox", QStringLiteral("Danish"));
    enter("subjectBox", QStringLiteral("Urdu"));
    {
        // While the hold is alive the first save cannot finish, which keeps the form in its saving
        // state for the two extra presses. It is released at the end of the block, before the wait
        // for the save.
        WorkerHold hold(db());
        pressSave();
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_form->isSaving());
        pressSave();
        pressSave();
    }
    waitUntil([&] { return !m_form->isSaving(); });
    // Gives a wrongly accepted second save time to insert its row before the rows are counted.
    QTest::qWait(50);
    EXPECT_EQ(stored().size(), 1);
}

// The count reads the database, not the salary store's page of ten.
TEST_F(TeacherFormTest, SalaryDetailsCountTheTeachersRecordsAndFollowTheStore) {
    ScopedClock clock(Timestamp(QDate(2025, 3, 3), QTime(10, 0)));
    const qint64 id = seed::teacher(db(), {.name = QStringLiteral("Esha"), .salary = 900.0});
    // Inserts straight into the salaries table, so neither the salary store nor the form hears of
    // the record until something loads it.
    const auto addSalary = [&](qint64 teacher, const QString& month, qint64 year) {
        SalaryModel s{.teacherId = teacher,
                      .month = month,
                      .year = year,
                      .basicSalary = 900,
                      .totalSalary = 900,
                      .status = QStringLiteral("paid"),
                      .payDate = Timestamp(QDate(year, 1, 25))};
        const Row values = s.toMap();
        return await(db()->run([values](SqlSession& q) { return q.insert("salaries", values); }));
    };
    addSalary(id, QStringLiteral("January"), 2024);
    addSalary(id, QStringLiteral("February"), 2024);
    // Ten records from 2025, for other teacher ids, are newer than the two from 2024 and fill the
    // store's page. Twelve rows exist but the store holds ten, so a count taken from the store
    // would miss this teacher's records.
    for (int i = 0; i < 10; ++i) addSalary(100 + i, QStringLiteral("January"), 2025);
    SalaryProvider& salaries = app().salaryProvider();
    await(salaries.loadSalaries());
    ASSERT_EQ(salaries.salaries().size(), 10);

    open(loaded(id), false);
    auto* button = find<fluent::FilledButton>(QStringLiteral("salaryDetailsButton"));
    ASSERT_TRUE(waitUntil([&] { return button->text() == "Salary Details (2)"; }))
        << button->text().toStdString();

    // This record goes in through the provider instead of by SQL, and the open form must pick the
    // change up by itself: the count moves from 2 to 3 without another open().
    ASSERT_TRUE(await(salaries.addSalary(SalaryModel{.teacherId = id,
                                                     .month = QStringLiteral("March"),
                                                     .year = 2025,
                                                     .basicSalary = 900,
                                                     .totalSalary = 900,
                                                     .status = QStringLiteral("pending"),
                                                     .payDate = Timestamp(QDate(2025, 3, 25))})));
    ASSERT_TRUE(waitUntil([&] { return button->text() == "Salary Details (3)"; }))
        << button->text().toStdString();

    // Both argument types are registered with Qt's meta-type system so that the spy can keep
    // copies of them and value() can take the list out again.
    qRegisterMetaType<TeacherPtr>();
    qRegisterMetaType<QList<SalaryPtr>>();
    QSignalSpy asked(m_form, &TeacherForm::salaryHistoryRequested);
    button->click();
    ASSERT_EQ(asked.count(), 1);
    const auto records = asked.at(0).at(1).value<QList<SalaryPtr>>();
    QStringList months;
    for (const auto& r : records) months << r->monthYear();
    // The signal carries the teacher's whole history with the newest month first, including the
    // 2024 records that the store's page left out.
    EXPECT_EQ(months, (QStringList{"March 2025", "February 2024", "January 2024"}));
}

}  // namespace
