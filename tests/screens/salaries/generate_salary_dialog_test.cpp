// The generate salary dialog driven through its widgets over a real database:
// whom it offers, what a run stores and reports, its busy state, and a run
// that outlives the dialog.
#include "support/screen_test.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/check_box.h"
#include "fluent/combo_box.h"
#include "models/date_text.h"
#include "models/salary_model.h"
#include "platform/clock.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"
#include "screens/salaries/generate_salary_dialog.h"
#include "support/seed.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"
#include "support/worker_hold.h"

namespace {

// Opens the salary dialog over a seeded database, ticks teachers, starts runs, and checks both
// what the dialog shows and what the salaries table holds afterwards. Tests seed first and then
// call open(), which loads the teachers and waits until the dialog has read its month. The clock
// is fixed to this moment, which decides the month and year the dialog starts with, the list of
// years and the creation time of stored records. Holding the database worker freezes a read or a
// run, so that the busy state can be looked at.
const Timestamp kNow(QDate(2025, 3, 3), QTime(10, 0));
// Bars are compared as title, colon and message. The same prefix serves to show that no completion
// bar appeared at all.
const QString kDone = QStringLiteral("Salary Generation Complete: ");

class GenerateSalaryDialogTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_window->resize(1024, 640);
        m_window->show();
        // Visibility and key input need a window that is really on screen. A failure here ends
        // SetUp, and the test body is then skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override {
        // The dialog was given references to the providers and has the window as its parent, so it
        // is closed before the base class takes these down.
        ui::closeDialogs();
        QCoreApplication::processEvents();
        ScreenTest::TearDown();
    }

    TeacherProvider& teachers() { return m_app->context->teacherProvider(); }
    SalaryProvider& salaries() { return m_app->context->salaryProvider(); }
    qint64 teacher(const char* name, std::optional<double> salary,
                   std::optional<QString> employeeId = {}) {
        return seed::teacher(db(), {.name = QString::fromLatin1(name),
                                    .employeeId = std::move(employeeId),
                                    .salary = salary});
    }

    // Opens the dialog over the window once the teachers are loaded, and waits for its list.
    GenerateSalaryDialog* open() {
        await(teachers().loadTeachers());
        // Owned by the window and able to go away by itself, so a test that outlasts the dialog
        // follows it with a QPointer and not with this raw pointer.
        auto* d = new GenerateSalaryDialog(teachers(), salaries(), 60'000, m_window.get());
        d->open();
        EXPECT_TRUE(waitUntil([d] { return !d->isBusy(); }));
        return d;
    }
    // To be called after a change of month or year, which starts a new read. The extra turn of the
    // event loop lets the dialog show what was read before the labels are checked.
    static void waitForList(GenerateSalaryDialog* d) {
        EXPECT_TRUE(waitUntil([d] { return !d->isBusy(); }));
        QCoreApplication::processEvents();
    }
    static QStringList shown(GenerateSalaryDialog* d, const char* name) {
        QStringList out;
        for (QLabel* l : d->findChildren<QLabel*>(QString::fromLatin1(name)))
            if (l->isVisibleTo(d))
                out << (l->toolTip().isEmpty() ? l->text() : l->toolTip());
        return out;
    }
    static QString text(GenerateSalaryDialog* d, const char* name) {
        auto* l = d->findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label and a hidden one both give an empty string, so an empty result means
        // that nothing is shown, whichever the cause.
        return l && l->isVisibleTo(d) ? l->text() : QString();
    }
    // Clicks and therefore toggles: a second call for the same row unticks it. Rows count from 0
    // in the order of the check boxes, and the ASSERT keeps a bad row from reaching at().
    static void check(GenerateSalaryDialog* d, int row) {
        const QList<fluent::CheckBox*> boxes =
            d->findChildren<fluent::CheckBox*>(QStringLiteral("teacherCheck"));
        ASSERT_LT(row, boxes.size());
        boxes.at(row)->click();
    }
    SalaryModel storedOf(qint64 teacherId) {
        const QList<Row> rows = await(db()->rawQuery(
            QStringLiteral("SELECT * FROM salaries WHERE teacher_id = ?"), {SqlValue(teacherId)}));
        EXPECT_EQ(rows.size(), 1) << teacherId;
        // With no record the blank model lets the caller's comparisons fail one by one instead of
        // reading from an empty list.
        return rows.isEmpty() ? SalaryModel{} : SalaryModel::fromMap(rows.first());
    }

    // Set up with the fixture, before SetUp() runs, so the fixed time already holds when the
    // window and the dialog are made.
    ScopedClock m_clock{kNow};
};

TEST_F(GenerateSalaryDialogTest, OffersSalariedTeachersWithoutAStoredRecordAndStoresTheSalary) {
    const qint64 asma = teacher("Asma", 100.5, QStringLiteral("T-001"));
    teacher("Bilal", 0.0);
    teacher("Chand", -1.0);
    teacher("Dina", std::nullopt);
    const qint64 erum = teacher("Erum", 2000.0);
    const qint64 fahad = teacher("Fahad", 3000.0);
    // Erum's March record lies beyond the store's page of ten newer records.
    seed::salary(db(), {.teacherId = erum});
    // Fahad's ten records are all from 2026, so he still lacks one for March 2025 and has to be
    // offered.
    for (int m = 1; m <= 10; ++m)
        seed::salary(db(), {.teacherId = fahad, .month = date_text::monthName(m), .year = 2026});
    await(salaries().loadSalaries());
    // The loaded page is full without Erum's record. The dialog can leave her out only by reading
    // the month from the database, not by looking through the loaded salaries.
    ASSERT_EQ(salaries().salaries().size(), 10);

    GenerateSalaryDialog* d = open();
    EXPECT_EQ(d->monthBox()->currentText(), "March");
    EXPECT_EQ(d->yearBox()->currentText(), "2025");
    QStringList years;
    for (int i = 0; i < d->yearBox()->count(); ++i) years << d->yearBox()->itemText(i);
    // Two years to each side of the current one, 2025.
    EXPECT_EQ(years, (QStringList{"2023", "2024", "2025", "2026", "2027"}));
    // Six teachers less the three whose salary is zero, negative or not set, and less Erum, who
    // already has the month's record.
    EXPECT_EQ(text(d, "availableHeading"), "Available Teachers (2)");
    EXPECT_EQ(shown(d, "teacherName"), (QStringList{"Asma", "Fahad"}));
    EXPECT_EQ(shown(d, "teacherEmployeeId"), (QStringList{"ID: T-001"}));
    // The list rounds 100.5 to "101", but the record checked below must keep 100.5.
    EXPECT_EQ(shown(d, "teacherSalary"), (QStringList{"101", "3000"}));
    EXPECT_FALSE(d->generateButton()->isEnabled());

    check(d, 0);
    EXPECT_EQ(d->generateButton()->text(), "Generate (1)");
    EXPECT_EQ(text(d, "selectedLine"), "1 teacher(s) selected for salary generation");
    ui::saveScreenshot(d, QStringLiteral("generate_salary_dialog"));
    QPointer<GenerateSalaryDialog> guard(d);
    d->generateButton()->click();
    // The dialog deletes itself when the run has ended, so `d` must not be used from here on.
    ASSERT_TRUE(waitUntil([&] { return !guard; }));
    ASSERT_TRUE(waitUntil([&] { return !bars().isEmpty(); }));
    EXPECT_EQ(lastBar(), kDone + "Successfully generated 1 salary entries.");

    const SalaryModel r = storedOf(asma);
    EXPECT_EQ(r.basicSalary, 100.5);
    EXPECT_EQ(r.totalSalary, 100.5);
    EXPECT_EQ(r.month, "March");
    EXPECT_EQ(r.year, 2025);
    EXPECT_EQ(r.status, "pending");
    // The pay date is the 25th of the chosen month, not the day of the run.
    EXPECT_EQ(r.payDate, Timestamp(QDate(2025, 3, 25)));
    EXPECT_FALSE(r.allowances || r.deductions || r.paidDate || r.remarks);
    EXPECT_EQ(r.createdAt, kNow);
}

TEST_F(GenerateSalaryDialogTest, AnEmptyListSaysWhyAndOffersNoSelectAll) {
    struct Case {
        const char* what;
        std::optional<double> salary;  // of the one teacher; none: no teacher at all
        bool generated;                // the teacher has the month's record
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"no teachers", std::nullopt, false, "No teachers with a salary set", ""},
        {"salary 0", 0.0, false, "No teachers with a salary set", ""},
        {"all generated", 1500.0, true, "No teachers available",
         "All teachers already have salary generated for March 2025"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Salaries go first because their rows refer to the teachers by id.
        seed::exec(db(), QStringLiteral("DELETE FROM salaries"));
        seed::exec(db(), QStringLiteral("DELETE FROM teachers"));
        // Wrapped in a string_view so that the characters are compared and not the two pointers.
        if (std::string_view(c.what) != "no teachers") {
            const qint64 id = teacher("Gul", c.salary);
            if (c.generated)
                seed::salary(db(), {.teacherId = id});
        }
        GenerateSalaryDialog* d = open();
        EXPECT_EQ(text(d, "availableHeading"), "Available Teachers (0)");
        EXPECT_EQ(text(d, "emptyTitle"), c.title);
        EXPECT_EQ(text(d, "emptyText"), c.text);
        EXPECT_FALSE(d->selectAllBox()->isVisibleTo(d));
        EXPECT_FALSE(d->generateButton()->isEnabled());
        // Closed in each round, so that the next one does not open its dialog over this one.
        ui::closeDialogs();
        QCoreApplication::processEvents();
    }
}

TEST_F(GenerateSalaryDialogTest, SelectAllFollowsTheRowsAndAChangeOfMonthEmptiesTheSelection) {
    const qint64 a = teacher("Asma", 1000.0);
    const qint64 b = teacher("Bilal", 2000.0);
    // A record for April only: Bilal is offered in March and drops out when the month changes.
    seed::salary(db(), {.teacherId = b, .month = QStringLiteral("April")});
    GenerateSalaryDialog* d = open();
    check(d, 0);
    check(d, 1);
    // Ticking each row by hand must set the box just as a click on it would, and unticking a
    // single row must clear it again.
    EXPECT_TRUE(d->selectAllBox()->isChecked());
    check(d, 1);
    EXPECT_FALSE(d->selectAllBox()->isChecked());
    d->selectAllBox()->click();
    EXPECT_EQ(d->selectedTeacherIds(), (QSet<qint64>{a, b}));
    EXPECT_EQ(d->generateButton()->text(), "Generate (2)");

    // April: Bilal has a record there; the selection is gone.
    ui::choose(d->monthBox(), QStringLiteral("April"));
    waitForList(d);
    EXPECT_EQ(shown(d, "teacherName"), (QStringList{"Asma"}));
    // Asma is still offered in April, yet her tick is gone too: a new month starts from nothing
    // instead of keeping the teachers common to both.
    EXPECT_TRUE(d->selectedTeacherIds().isEmpty());
    EXPECT_FALSE(d->selectAllBox()->isChecked());
    EXPECT_EQ(d->generateButton()->text(), "Generate (0)");
    EXPECT_FALSE(d->generateButton()->isEnabled());
    EXPECT_TRUE(text(d, "selectedLine").isEmpty());
}

TEST_F(GenerateSalaryDialogTest, AFailedReadAfterAChangeOfMonthEmptiesTheListWithAnErrorBar) {
    teacher("Asma", 1000.0);
    GenerateSalaryDialog* d = open();
    ASSERT_EQ(shown(d, "teacherName"), (QStringList{"Asma"}));
    // Dropped after open(), so the first read succeeds and the one for April fails.
    seed::exec(db(), QStringLiteral("DROP TABLE salaries"));
    ui::choose(d->monthBox(), QStringLiteral("April"));
    waitForList(d);
    // The rows read for March must not stay on show under April, where they might already have a
    // record.
    EXPECT_TRUE(shown(d, "teacherName").isEmpty());
    EXPECT_EQ(text(d, "availableHeading"), "Available Teachers (0)");
    EXPECT_EQ(text(d, "emptyTitle"), "No teachers available");
    // The title is the one used when all have a record, but the line claiming so must be missing,
    // as nothing could be read.
    EXPECT_TRUE(text(d, "emptyText").isEmpty());
    EXPECT_EQ(lastBar(), "Error: Failed to load salaries: no such table: salaries");
}

TEST_F(GenerateSalaryDialogTest, ARefusedRecordIsCountedAndTheRunGoesOn) {
    const qint64 a = teacher("Asma", 1000.0);
    const qint64 b = teacher("Bilal", 2000.0);
    const qint64 c = teacher("Chand", 3000.0);
    GenerateSalaryDialog* d = open();
    ASSERT_EQ(d->availableTeachers().size(), 3);
    // Stored after the dialog read its month: the store refuses a second record.
    seed::salary(db(), {.teacherId = b, .basic = 5});
    d->selectAllBox()->click();
    d->generateButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !bars().isEmpty(); }));
    // Three were selected. The refusal for Bilal counts as failed, and Chand after him is still
    // stored.
    EXPECT_EQ(lastBar(), kDone + "Generated 2 salary entries. 1 failed.");
    EXPECT_EQ(storedOf(a).totalSalary, 1000);
    EXPECT_EQ(storedOf(b).totalSalary, 5);
    EXPECT_EQ(storedOf(c).totalSalary, 3000);
}

TEST_F(GenerateSalaryDialogTest, ARunKeepsItsMonthAndOutlivesTheDialogWithoutItsBar) {
    const qint64 a = teacher("Asma", 1000.0);
    const qint64 b = teacher("Bilal", 2000.0);
    GenerateSalaryDialog* d = open();
    d->selectAllBox()->click();
    QPointer<GenerateSalaryDialog> guard(d);
    {
        // Keeps the run unfinished through the whole block, so that the dialog can be changed and
        // closed in the middle of it.
        WorkerHold hold(db());
        d->generateButton()->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->isRunning());
        EXPECT_FALSE(d->cancelButton()->isEnabled());
        EXPECT_FALSE(d->generateButton()->isEnabled());
        EXPECT_TRUE(d->generateButton()->isBusy());
        EXPECT_EQ(d->generateButton()->busyText(), "Generating...");
        EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("teachersRing"))->isVisibleTo(d));
        // The lists stay usable; a second click starts nothing.
        ASSERT_TRUE(d->monthBox()->isEnabled());
        // Chosen after the start, so the records checked below must still carry March, the month
        // the run began with.
        ui::choose(d->monthBox(), QStringLiteral("May"));
        d->generateButton()->click();
        ui::saveScreenshot(d, QStringLiteral("generate_salary_dialog_busy"));
        pressEscape(d);
        // The dialog is gone while the worker is still held, so what remains of the run has to
        // finish without it.
        ASSERT_TRUE(waitUntil([&] { return !guard; }));
    }
    ASSERT_TRUE(waitUntil([&] { return seed::count(db(), "salaries") == 2; }));
    // Leaves time for a third record or a late bar before both are ruled out below.
    QTest::qWait(50);
    EXPECT_EQ(storedOf(a).month, "March");
    EXPECT_EQ(storedOf(b).month, "March");
    EXPECT_EQ(seed::count(db(), "salaries"), 2);
    // The run's result is reported by the dialog, so closing it early leaves the records but no
    // completion bar.
    EXPECT_TRUE(bars().filter(kDone).isEmpty()) << bars().join(u'\n').toStdString();
}

// Reading the teachers of a month is busy as a run is; the year list counts from
// today each time the dialog is drawn.
TEST_F(GenerateSalaryDialogTest, ReadingIsBusyAndTheYearsFollowToday) {
    teacher("Asma", 1000.0);
    GenerateSalaryDialog* d = open();
    {
        WorkerHold hold(db());
        // Starts a read and no run: the held worker keeps it waiting, and the dialog must look
        // just as busy, with the same button text.
        ui::choose(d->monthBox(), QStringLiteral("May"));
        QCoreApplication::processEvents();
        ASSERT_TRUE(d->isBusy());
        EXPECT_FALSE(d->cancelButton()->isEnabled());
        EXPECT_FALSE(d->generateButton()->isEnabled());
        EXPECT_TRUE(d->generateButton()->isBusy());
        EXPECT_EQ(d->generateButton()->busyText(), "Generating...");
        EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("teachersRing"))->isVisibleTo(d));
    }
    waitForList(d);
    EXPECT_TRUE(d->cancelButton()->isEnabled());
    EXPECT_FALSE(d->generateButton()->isBusy());

    // Moves today past the new year while the dialog stays open.
    m_clock.set(Timestamp(QDate(2026, 1, 1), QTime(0, 5)));
    ui::choose(d->yearBox(), QStringLiteral("2025"));
    waitForList(d);
    QStringList years;
    for (int i = 0; i < d->yearBox()->count(); ++i) years << d->yearBox()->itemText(i);
    // The list is now centred on 2026. The chosen 2025 lies within it and must stay selected
    // rather than jump to the new year.
    EXPECT_EQ(years, (QStringList{"2024", "2025", "2026", "2027", "2028"}));
    EXPECT_EQ(d->yearBox()->currentText(), "2025");
}

}  // namespace
