// One school year in the office, through the program's own start-up and its widgets only:
// the clerk sets the school up, enters the people and the plans, runs the month's money,
// exports and prints, backs the file up and brings it back, and starts the program again.
#include "app/app_initializer.h"
#include "app/single_instance.h"
#include "components/record_table.h"
#include "database/database_helper.h"
#include "e2e/office.h"
#include "fluent/auto_suggest_box.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "fluent/pickers.h"
#include "fluent/text_box.h"
#include "models/number_format.h"
#include "platform/clock.h"
#include "screens/exams/exam_schedule_editor.h"
#include "screens/exams/exam_screen.h"
#include "screens/students/quick_class_dialog.h"
#include "screens/students/quick_parent_form.h"
#include "screens/students/student_form.h"
#include "screens/timetable/add_period_dialog.h"
#include "screens/timetable/cell_edit_dialog.h"
#include "screens/timetable/school_timings_dialog.h"
#include "screens/timetable/timetable_grid.h"
#include "screens/timetable/timetable_schedule_view.h"
#include "screens/timetable/timetable_screen.h"
#include "support/app_test.h"
#include "support/csv_reader.h"
#include "support/loopback_http_server.h"
#include "support/pdf_readback.h"
#include "support/recording_launcher.h"
#include "support/recording_print_share_service.h"
#include "support/ui_helpers.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <algorithm>

namespace {

using office::choose;
using office::fill;
using office::press;
using office::shown;
using View = AppInitializer::View;

// Path prefix for the answers set in SetUp and for the request count at the end of the test; both
// must use the same one.
const QString kDocuments = QStringLiteral("/v1/projects/halcyn-902/databases/(default)/documents");

// Fixture for one long test in which the program is started twice on the same database. The
// server, the clock and the bar log live as long as the fixture, while the lock and the context
// are made anew by each startProgram. The step methods build on the rows earlier steps stored, so
// they cannot be run alone or freely reordered.
class SchoolYearTest : public AppTest {
protected:
    // The program is not started here: the test body calls startProgram itself, because it needs a
    // second start later on.
    void SetUp() override {
        AppTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no step runs against a
        // server that is not listening.
        ASSERT_TRUE(m_server.isListening());
        // A filter on the application object sees the events of widgets created later too, so bars
        // of both program starts are logged without registering each one.
        qApp->installEventFilter(&m_barLog);
        // The remote store answers with no tutorials, no legal documents and a release older
        // than this program, so no update dialog comes up in the middle of the work.
        m_server.on(kDocuments + QStringLiteral("/tutorials"),
                    LoopbackHttpServer::json(R"({"documents": []})"));
        m_server.on(kDocuments + QStringLiteral("/legal_documents"),
                    LoopbackHttpServer::json(R"({"documents": []})"));
        // Each field wraps its value in a type key such as stringValue or booleanValue, the JSON
        // shape of Firestore's REST interface. The two raw strings are joined into one object.
        m_server.on(
            kDocuments + QStringLiteral("/appUpdates/halcyn"),
            LoopbackHttpServer::json(
                R"({"name": "appUpdates/halcyn", "fields": {"version": {"stringValue": "0.0.1"},)"
                R"( "link": {"stringValue": "http://127.0.0.1:9/old"}, "isRequired": {"booleanValue": false}}})"));
    }
    // The last step leaves the program running, so the lock is normally still held here. It is let
    // go after the base teardown; resetting it when it is already null does nothing.
    void TearDown() override {
        qApp->removeEventFilter(&m_barLog);
        ui::closeDialogs();
        AppTest::TearDown();
        m_lock.reset();
    }

    // The program's start as its entry point does it: the database place chosen once and
    // locked, then the root over a fresh context. Waits for the home view to leave loading.
    void startProgram() {
        // The remote host is set while the context is being made, so the requests of this start go
        // to the loopback server, where the test can answer and count them.
        makeContext([this](AppContext::Services& s) { s.remoteHost = m_server.baseUrl(); });
        // Separators are brought to "/" once, and the same string then names the place for both
        // the lock and the database. If the two were spelled differently, the lock might guard
        // another path than the one opened.
        const QString place = QDir::fromNativeSeparators(DatabaseHelper::chooseDatabasePath());
        m_lock = std::make_unique<InstanceLock>(place);
        // The lock is taken before the database is told its place, so a place held by another
        // instance ends the start before the file is used.
        ASSERT_TRUE(m_lock->acquire());
        context->database().usePlace(place);
        startApp();
        app->window()->resize(1280, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
        // Leaving Loading says nothing about which view follows. The callers check that
        // themselves: Setup on the first start, Main on the second.
        ASSERT_TRUE(
            waitUntil([&] { return app->initializer()->currentView() != View::Loading; }, 10000));
    }
    // Closes the window and lets the program end, as closing it does.
    void stopProgram() {
        // Shuts down from the outside in: dialogs, the application, the database, then the objects
        // behind them. startProgram can be called again afterwards.
        ui::closeDialogs();
        stopApp();
        // Closing goes through context, so it is awaited before test is reset and context is
        // cleared. The lock goes last, when the database is already closed.
        await(context->database().closeDatabase());
        test.reset();
        context = nullptr;
        m_lock.reset();
    }

    QWidget* window() const { return app->window(); }
    // The handle is asked for on each call and not kept, so a query made after the restart goes
    // through the new context and not through a closed one.
    SqliteDatabase::Handle db() { return await(context->database().database()); }
    QList<QStringList> sql(const QString& query) { return office::texts(db(), query); }
    double one(const QString& query) { return office::number(db(), query); }
    bool reaches(const QString& countQuery, qint64 count) {
        return office::waitForCount(db(), countQuery, count);
    }

    // Opens a page of the navigation pane and waits until its first loads are drawn.
    QWidget* page(const QString& title) {
        QWidget* p = office::openPage(window(), title);
        // EXPECT is used because ASSERT needs a function that returns void. A null page is
        // recorded as a failure here and handed back to the caller.
        EXPECT_NE(p, nullptr) << title.toStdString();
        waitForQuiet();
        return p;
    }
    // The side-panel form the page's add button opens.
    QWidget* addForm(QWidget* p, const QString& formName) {
        EXPECT_TRUE(press(p, QStringLiteral("addButton")));
        QWidget* form = nullptr;
        // The lambda assigns form on each poll, so the poll that ends the wait also leaves the
        // widget found. On a timeout form stays null, which the callers catch with
        // ASSERT_TRUE(form).
        EXPECT_TRUE(waitUntil([&] { return (form = shown(p, formName)) != nullptr; }))
            << formName.toStdString();
        return form;
    }
    // Presses the save button of a form or dialog and waits for one more row in `table`.
    void saveOneMore(QWidget* scope, const QString& button, const QString& table) {
        // The table name is one of the program's own, written in this file.
        const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + table;
        // Counted before the press, since a quick save would otherwise already be in the baseline
        // and the wait would ask for a row that never comes. With 2 classes stored, before is 2
        // and the wait ends at 3.
        const qint64 before = qint64(one(count));
        // The ASSERTs leave only this method, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_TRUE(press(scope, button)) << button.toStdString();
        ASSERT_TRUE(reaches(count, before + 1)) << table.toStdString();
        waitForQuiet();
    }
    // A PDF the program wrote: well-formed to qpdf, with its text read back per page.
    QStringList pdfPages(const QString& file) {
        // Problems are recorded without stopping, and a file that cannot be opened gives an empty
        // list. Callers therefore check the number of pages before they index into it.
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(office::qpdfProblems(file), QString()) << file.toStdString();
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return pdf_readback::pageTexts(f.readAll());
    }
    // Answers the open dialog's button and waits for the bar that says it worked.
    void answerAndSee(const QString& button, const QString& barTitle) {
        // The dialog is waited for before it is answered, so the button is not looked for while
        // the dialog is still on its way. The bar is the sign that the action behind the button
        // has ended.
        ASSERT_TRUE(office::dialog()) << button.toStdString();
        ASSERT_TRUE(ui::answerDialog(button)) << button.toStdString();
        ASSERT_TRUE(bar(barTitle));
        waitForQuiet();
    }
    // Runs a people page's export in one format into `file`; true once the bar says it worked.
    void exportTo(QWidget* p, const QString& choice, const QString& file) {
        // The answer to the save dialog is queued before the export starts, because the program
        // asks for the file name in the course of it.
        dialogs->queueSave(file);
        ASSERT_TRUE(press(p, QStringLiteral("exportButton")));
        ASSERT_NO_FATAL_FAILURE(answerAndSee(choice, QStringLiteral("Export Successful")));
    }
    // The CSV file read back, its rows sorted, against the SQL's rows sorted the same way.
    void expectCsv(const QString& file, const QStringList& header, const QString& query) {
        QString error;
        const auto table = csv_reader::readTable(file, &error);
        ASSERT_TRUE(table) << error.toStdString();
        // The header is compared in order, since the order of the columns is part of the file's
        // format; only the rows below are freed from their order.
        EXPECT_EQ(table->header, header);
        QList<QStringList> rows = table->rows;
        // sql() renders each value through csvText, so NULL becomes an empty cell and numbers
        // become text before the two sides meet.
        QList<QStringList> expected = sql(query);
        // Neither the list's order nor that of a query without ORDER BY is part of the check.
        // Sorting both sides keeps duplicates, so a row written twice still makes the comparison
        // fail.
        std::sort(rows.begin(), rows.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(rows, expected) << file.toStdString();
    }
    // A row's slip printed from its list: the preview's "Print & Save" into `file`, read back.
    QStringList printSlip(QWidget* p, const QString& row, const QString& file) {
        // The save name is queued first, then the row's print action opens the preview. The
        // preview is waited for by its own name before its button is answered.
        dialogs->queueSave(file);
        EXPECT_TRUE(office::rowAction(p, {row}, QStringLiteral("print"))) << row.toStdString();
        EXPECT_TRUE(waitUntil([] { return office::shownAnywhere("slipPreviewDialog"); }));
        EXPECT_TRUE(ui::answerDialog(QStringLiteral("Print & Save")));
        // The bar is awaited before the file is read, so pdfPages does not look at a document that
        // is still being written.
        EXPECT_TRUE(bar(QStringLiteral("PDF Saved & Opened")));
        waitForQuiet();
        return pdfPages(file);
    }
    // The document last handed to print-and-share, written out for qpdf and read back.
    QStringList printedPages(qsizetype calls, const QString& name) {
        // calls is the total since this start of the program, not the number of new documents: the
        // timetable step passes 1, 2 and 3, and the date sheet then passes 4.
        EXPECT_TRUE(waitUntil([&] { return test->printShare->calls.size() == calls; }));
        // The wait may have timed out with an empty list, and last() must not be called on one. A
        // count that differs would also mean that last() is some other document.
        if (test->printShare->calls.size() != calls)
            return {};
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(test->printShare->calls.last().pdf);
        // Closed before the check, because qpdf opens the file by name in a process of its own and
        // would miss bytes still held in this object's buffer.
        out.close();
        return pdfPages(file);
    }
    // Waits for the notification bar titled so and closes it with its close button, so that
    // the next wait for the same title needs a new bar.
    std::optional<ui::Bar> bar(const QString& title) {
        auto b = ui::waitForBar(title);
        // The message lists at most the last five bars. With 8 logged, mid(3) gives the last five;
        // with 3 logged, max(0, -2) is 0 and all three are shown.
        EXPECT_TRUE(b) << "no bar " << title.toStdString() << "; the last bars shown: "
                       << m_barLog.shown.mid(std::max<qsizetype>(0, m_barLog.shown.size() - 5))
                              .join(u" | ")
                              .toStdString();
        // All info bars with this title are closed, in every top-level window, not just the one
        // the wait returned. One left open would satisfy the next wait too early.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (auto* shownBar : top->findChildren<fluent::InfoBar*>()) {
                if (shownBar->title() != title)
                    continue;
                if (auto* close = shownBar->findChild<QAbstractButton*>("infoBarClose"))
                    close->click();
            }
        }
        // Waits until the title is really gone. The backup step needs this: its export and its
        // import both announce "Success", and the export's bar must not be taken for the import's.
        EXPECT_TRUE(waitUntil([&] {
            const QList<ui::Bar> now = ui::bars();
            return std::none_of(now.begin(), now.end(),
                                [&](const ui::Bar& o) { return o.title == title; });
        }));
        return b;
    }

    // The steps of the year, in the order the clerk takes them.
    void setUpTheSchool();
    void enterClasses();
    void enterSubjects();
    void enterTeachers();
    void enterParents();
    void enterStudents();
    void issueTheMonthsFeeChallans();
    void payTheMonthsSalaries();
    void recordExpenses();
    void planEvents();
    void buildTheTimetable();
    void scheduleTheExams();
    void readTheDashboard();
    void exportThePeopleLists();
    void backUpAndRestoreTheDatabase();
    void startAgainOnTheSameFolder();
    void refuseASecondStart();

    // Every bar as it shows, for the message of a wait that failed.
    struct BarLog : QObject {
        QStringList shown;
        // Title and message are read when the bar is shown, so the log keeps them even if the bar
        // is closed or destroyed before a later wait fails.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show) {
                if (auto* b = qobject_cast<fluent::InfoBar*>(o))
                    shown << b->title() + u": " + b->message();
            }
            // False passes the event on to its receiver; true would keep bars from handling their
            // own show event.
            return false;
        }
    } m_barLog;

    // Belongs to the fixture and not to a start, so its request log runs across the restart and
    // the final check can expect one release request from each of the two starts.
    LoopbackHttpServer m_server;
    // Held from startProgram to stopProgram. While it is held, a second process on the same place
    // must refuse to run, which refuseASecondStart relies on.
    std::unique_ptr<InstanceLock> m_lock;
    // Monday 3 March 2025, a school morning; the clock stands still.
    ScopedClock m_clock{Timestamp(QDate(2025, 3, 3), QTime(9, 0))};
};

// Fills in the setup view and follows it to the main view. The school name entered here is looked
// for later in the window, on challans, on slips and in reports, so a change here must be made
// there too.
void SchoolYearTest::setUpTheSchool() {
    ASSERT_EQ(app->initializer()->currentView(), View::Setup);
    QWidget* setup = app->initializer()->currentWidget();
    fill(setup, {{"schoolNameBox", QStringLiteral("Green Valley School")},
                 {"emailBox", QStringLiteral("office@greenvalley.edu.pk")},
                 {"addressBox", QStringLiteral("12 Canal Road, Lahore")},
                 {"phoneBox", QStringLiteral("042-35761234")}});
    ASSERT_TRUE(press(setup, QStringLiteral("completeSetupButton")));
    ASSERT_TRUE(answerDialog(QStringLiteral("Success"), QStringLiteral("Continue")));
    // Answering the success dialog does not mean the main view is already up, so the switch is
    // polled for before the page label is read.
    ASSERT_TRUE(waitUntil([&] { return app->initializer()->currentView() == View::Main; }));
    waitForQuiet();
    EXPECT_EQ(shown<QLabel>(window(), QStringLiteral("schoolName"))->text(), "Green Valley School");
    // The whole table is compared, so a second school row would fail the check as well as a wrong
    // column.
    EXPECT_EQ(sql("SELECT name, email, address, phone FROM schools"),
              (QList<QStringList>{{"Green Valley School", "office@greenvalley.edu.pk",
                                   "12 Canal Road, Lahore", "042-35761234"}}));
}

void SchoolYearTest::enterClasses() {
    // The numbers are kept as text because they are typed into boxes and compared again as text.
    struct Class {
        const char *name, *section, *capacity, *registration, *monthly;
    };
    // Class 1-A is small on purpose: the third pupil sent to it is refused.
    const Class classes[] = {{"1", "A", "2", "1000", "2500"},
                             {"1", "B", "25", "1000", "2500"},
                             {"2", "A", "30", "1200", "3000"}};
    QWidget* p = page(QStringLiteral("Classes"));
    for (const Class& c : classes) {
        // The form is asked for anew for each class, so the loop does not depend on the pointer
        // from the round before.
        QWidget* form = addForm(p, QStringLiteral("classForm"));
        ASSERT_TRUE(form);
        fill(form, {{"classNameBox", QString::fromLatin1(c.name)},
                    {"sectionBox", QString::fromLatin1(c.section)},
                    {"capacityBox", QString::fromLatin1(c.capacity)},
                    {"registrationFeeBox", QString::fromLatin1(c.registration)},
                    {"monthlyFeeBox", QString::fromLatin1(c.monthly)}});
        ASSERT_NO_FATAL_FAILURE(
            saveOneMore(form, QStringLiteral("saveButton"), QStringLiteral("classes")));
    }
    // Ordered by id, which is the order of entry. The fees compare as "1000" whether the column
    // holds an integer or a real, because csvText drops a trailing ".0".
    EXPECT_EQ(sql("SELECT class_name, section, capacity, registration_fee, monthly_fee FROM "
                  "classes ORDER BY id"),
              (QList<QStringList>{{"1", "A", "2", "1000", "2500"},
                                  {"1", "B", "25", "1000", "2500"},
                                  {"2", "A", "30", "1200", "3000"}}));
}

void SchoolYearTest::enterSubjects() {
    QWidget* p = page(QStringLiteral("Subjects"));
    const std::pair<const char*, const char*> subjects[] = {
        {"Mathematics", "MTH"}, {"English", "ENG"}, {"Science", "SCI"}};
    // Subjects are entered in a dialog, not in a side-panel form, so the dialog is awaited with
    // office::dialog() in place of addForm.
    for (const auto& [name, code] : subjects) {
        ASSERT_TRUE(press(p, QStringLiteral("addButton")));
        fluent::ContentDialog* d = office::dialog();
        ASSERT_TRUE(d);
        fill(d, {{"subjectName", QString::fromLatin1(name)},
                 {"subjectCode", QString::fromLatin1(code)}});
        ASSERT_NO_FATAL_FAILURE(
            saveOneMore(d, QStringLiteral("subjectSave"), QStringLiteral("subjects")));
    }
    // is_active is not entered by the test; the "1" is what the program stores for a new subject
    // by itself.
    EXPECT_EQ(sql("SELECT name, code, is_active FROM subjects ORDER BY id"),
              (QList<QStringList>{
                  {"Mathematics", "MTH", "1"}, {"English", "ENG", "1"}, {"Science", "SCI", "1"}}));
}

void SchoolYearTest::enterTeachers() {
    struct Teacher {
        const char *name, *subject, *salary, *phone;
    };
    // Name and subject are keys for later steps: the timetable step looks teachers up as "Sana Mir
    // - Mathematics". The salaries add up to 45000 + 42000 + 40000 = 127000, which the dashboard
    // step sets against the paid fees.
    const Teacher teachers[] = {{"Sana Mir", "Mathematics", "45000", "0300-1111111"},
                                {"Imran Qureshi", "English", "42000", "0300-2222222"},
                                {"Hina Baig", "Science", "40000", "0300-3333333"}};
    QWidget* p = page(QStringLiteral("Teachers"));
    for (const Teacher& t : teachers) {
        QWidget* form = addForm(p, QStringLiteral("teacherForm"));
        ASSERT_TRUE(form);
        fill(form, {{"nameBox", QString::fromLatin1(t.name)},
                    {"subjectBox", QString::fromLatin1(t.subject)},
                    {"salaryBox", QString::fromLatin1(t.salary)},
                    {"phoneBox", QString::fromLatin1(t.phone)},
                    {"qualificationBox", QStringLiteral("M.Sc.")}});
        ASSERT_NO_FATAL_FAILURE(
            saveOneMore(form, QStringLiteral("saveButton"), QStringLiteral("teachers")));
    }
    // The employee id is left out of this comparison, since the test does not enter it. Its form
    // and uniqueness are checked separately below.
    EXPECT_EQ(sql("SELECT name, subject, salary, phone FROM teachers ORDER BY id"),
              (QList<QStringList>{{"Sana Mir", "Mathematics", "45000", "0300-1111111"},
                                  {"Imran Qureshi", "English", "42000", "0300-2222222"},
                                  {"Hina Baig", "Science", "40000", "0300-3333333"}}));
    // Each has a six-digit employee id of its own.
    EXPECT_EQ(one("SELECT COUNT(DISTINCT employee_id) FROM teachers WHERE length(employee_id) = 6 "
                  "AND employee_id NOT GLOB '*[^0-9]*'"),
              3);
}

void SchoolYearTest::enterParents() {
    struct Parent {
        const char *name, *relationship, *phone, *email;
    };
    // The second parent has no email. fill() then clears the box and types nothing, and the column
    // is expected to read back as "", which holds for a stored NULL as well as for an empty text.
    const Parent parents[] = {{"Tariq Khan", "Father", "0321-4444444", "tariq@example.com"},
                              {"Ayesha Siddiqui", "Mother", "0321-5555555", ""}};
    QWidget* p = page(QStringLiteral("Parents"));
    for (const Parent& parent : parents) {
        QWidget* form = addForm(p, QStringLiteral("parentForm"));
        ASSERT_TRUE(form);
        fill(form, {{"nameBox", QString::fromLatin1(parent.name)},
                    {"phoneBox", QString::fromLatin1(parent.phone)},
                    {"emailBox", QString::fromLatin1(parent.email)},
                    {"addressBox", QStringLiteral("House 4, Street 9, Lahore")}});
        // The relationship is a choice box, so it goes through choose(), which returns false if
        // the option is absent, and not through fill(), which can only type.
        ASSERT_TRUE(choose(form, QStringLiteral("relationshipBox"),
                           QString::fromLatin1(parent.relationship)));
        ASSERT_NO_FATAL_FAILURE(
            saveOneMore(form, QStringLiteral("saveButton"), QStringLiteral("parents")));
    }
    EXPECT_EQ(sql("SELECT name, relationship, phone, email FROM parents ORDER BY id"),
              (QList<QStringList>{{"Tariq Khan", "Father", "0321-4444444", "tariq@example.com"},
                                  {"Ayesha Siddiqui", "Mother", "0321-5555555", ""}}));
}

void SchoolYearTest::enterStudents() {
    QWidget* p = page(QStringLiteral("Students"));
    // Kept as a string because the refusal below compares the count again, after the three
    // accepted pupils.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM students");
    // A pupil of a stored class and a stored parent, found by typing the parent's name.
    auto addPupil = [&](const QString& name, const QString& classChoice, const QString& gender,
                        const QString& parent) {
        // The ASSERTs in this lambda return from the lambda alone, so each call is wrapped in
        // ASSERT_NO_FATAL_FAILURE.
        QWidget* form = addForm(p, QStringLiteral("studentForm"));
        ASSERT_TRUE(form);
        fill(form, {{"nameBox", name}, {"addressBox", QStringLiteral("Canal Road, Lahore")}});
        ASSERT_TRUE(choose(form, QStringLiteral("classBox"), classChoice))
            << classChoice.toStdString();
        ASSERT_TRUE(choose(form, QStringLiteral("genderBox"), gender));
        auto* parents = shown<fluent::AutoSuggestBox>(form, QStringLiteral("parentBox"));
        ASSERT_TRUE(parents);
        parents->textBox()->setFocus();
        // Five letters are enough to tell the two stored parents apart: "Tariq" and "Ayesh". That
        // is why the first suggestion can be taken below; a new parent with the same first five
        // letters would make that choice uncertain.
        QTest::keyClicks(parents->textBox(), parent.left(5));
        // Suggestions arrive after the typing, so the list must be non-empty before index 0 is
        // chosen.
        ASSERT_TRUE(waitUntil([&] { return !parents->suggestions().isEmpty(); }));
        parents->chooseSuggestion(0);
        ASSERT_NO_FATAL_FAILURE(
            saveOneMore(form, QStringLiteral("saveButton"), QStringLiteral("students")));
    };
    // Ali and Sara fill the two places of class 1-A, which sets up the refusal below. Hamza goes
    // to 2-A, so the month's challans have two different fees.
    ASSERT_NO_FATAL_FAILURE(addPupil(QStringLiteral("Ali Khan"), QStringLiteral("1 - A"),
                                     QStringLiteral("Male"), QStringLiteral("Tariq Khan")));
    ASSERT_NO_FATAL_FAILURE(addPupil(QStringLiteral("Sara Khan"), QStringLiteral("1 - A"),
                                     QStringLiteral("Female"), QStringLiteral("Tariq Khan")));
    ASSERT_NO_FATAL_FAILURE(addPupil(QStringLiteral("Hamza Siddiqui"), QStringLiteral("2 - A"),
                                     QStringLiteral("Male"), QStringLiteral("Ayesha Siddiqui")));

    // Class 1-A holds two: a third pupil is refused and nothing is stored.
    {
        QWidget* form = addForm(p, QStringLiteral("studentForm"));
        ASSERT_TRUE(form);
        fill(form, {{"nameBox", QStringLiteral("Late Comer")}});
        ASSERT_TRUE(choose(form, QStringLiteral("classBox"), QStringLiteral("1 - A")));
        ASSERT_TRUE(press(form, QStringLiteral("saveButton")));
        // Any bar ends this wait, since its title is not pinned here. What counts is the number of
        // pupils afterwards.
        ASSERT_TRUE(waitUntil([] { return !ui::bars().isEmpty(); }));
        waitForQuiet();
        // Read after waitForQuiet, so a row stored late would still be noticed. It stays at the
        // three pupils added above.
        EXPECT_EQ(one(count), 3);
        ui::closeDialogs();
    }

    // A pupil of a class made on the spot, with a parent added on the spot.
    QWidget* form = shown(p, QStringLiteral("studentForm"));
    // The form of the refused attempt may still be open. It is used again if so, and opened only
    // if it is gone.
    if (!form)
        form = addForm(p, QStringLiteral("studentForm"));
    ASSERT_TRUE(form);
    // fill() clears the box first, so a name left over from the refused pupil is replaced and not
    // added to.
    fill(form, {{"nameBox", QStringLiteral("Zainab Raza")}});
    ASSERT_TRUE(press(form, QStringLiteral("quickClassButton")));
    QuickClassDialog* quick = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] { return (quick = office::anywhere<QuickClassDialog>("quickClassDialog")); }));
    // These keys go straight to the editors of the dialog without clearing, unlike fill(), which
    // suits boxes that start out empty.
    QTest::keyClicks(quick->classNameBox()->editor(), QStringLiteral("3"));
    QTest::keyClicks(quick->sectionBox()->editor(), QStringLiteral("A"));
    quick->addButton()->click();
    // First the stored row, then the form's choice is waited for. The row alone would not show
    // that the form has taken the new class over, and the pupil could be saved to another one.
    ASSERT_TRUE(reaches(QStringLiteral("SELECT COUNT(*) FROM classes WHERE class_name = '3' AND "
                                       "section = 'A'"),
                        1));
    // The cast gives access to selectedClass, selectedParent and quickParentForm, which a plain
    // QWidget does not have.
    auto* studentForm = qobject_cast<StudentForm*>(form);
    ASSERT_TRUE(studentForm);
    // The new class becomes the form's choice.
    ASSERT_TRUE(waitUntil([&] {
        // The choice may be empty while the form is still catching up, so it is tested before its
        // fields are read.
        const auto& chosen = studentForm->selectedClass();
        return chosen && chosen->className == u"3" && chosen->section == u"A";
    }));

    ASSERT_TRUE(press(form, QStringLiteral("parentToggle")));
    QuickParentForm* card = nullptr;
    // The card for a new parent appears after the toggle is pressed, so its pointer is polled for
    // before its boxes are used.
    ASSERT_TRUE(waitUntil([&] { return (card = studentForm->quickParentForm()) != nullptr; }));
    QTest::keyClicks(card->nameBox()->editor(), QStringLiteral("Bilal Raza"));
    QTest::keyClicks(card->phoneBox()->editor(), QStringLiteral("0333-6666666"));
    card->relationshipBox()->choose(card->relationshipBox()->findText(QStringLiteral("Guardian")));
    card->addButton()->click();
    // The pupil must not be saved until the form holds the new parent. Without one, the JOIN in
    // the check below would drop her row.
    ASSERT_TRUE(waitUntil([&] {
        return studentForm->selectedParent() &&
               studentForm->selectedParent()->name == u"Bilal Raza";
    }));
    ASSERT_TRUE(choose(form, QStringLiteral("genderBox"), QStringLiteral("Female")));
    ASSERT_NO_FATAL_FAILURE(
        saveOneMore(form, QStringLiteral("saveButton"), QStringLiteral("students")));

    // Roll numbers count within a class and section: Ali and Sara get 1 and 2 in 1-A, while Hamza
    // in 2-A and Zainab in 3-A both start at 1.
    EXPECT_EQ(sql("SELECT s.name, s.class_name, s.section, s.roll_number, s.gender, p.name FROM "
                  "students s JOIN parents p ON p.id = s.parent_id ORDER BY s.id"),
              (QList<QStringList>{{"Ali Khan", "1", "A", "1", "Male", "Tariq Khan"},
                                  {"Sara Khan", "1", "A", "2", "Female", "Tariq Khan"},
                                  {"Hamza Siddiqui", "2", "A", "1", "Male", "Ayesha Siddiqui"},
                                  {"Zainab Raza", "3", "A", "1", "Female", "Bilal Raza"}}));
    // Four distinct ids of six characters for four pupils: an id used twice or of another length
    // would bring the count below 4.
    EXPECT_EQ(one("SELECT COUNT(DISTINCT student_id) FROM students WHERE length(student_id) = 6"),
              4);
}

void SchoolYearTest::issueTheMonthsFeeChallans() {
    QWidget* p = page(QStringLiteral("Students"));
    // The order of this list is the order in which the challans are made, and so the order by f.id
    // that the check after the loop expects.
    const QStringList pupils = {QStringLiteral("Ali Khan"), QStringLiteral("Sara Khan"),
                                QStringLiteral("Hamza Siddiqui"), QStringLiteral("Zainab Raza")};
    for (const QString& pupil : pupils) {
        // Adds the pupil's name to each failure in this round, since the same lines run four
        // times.
        SCOPED_TRACE(pupil.toStdString());
        ASSERT_TRUE(office::rowAction(p, {pupil}, QStringLiteral("feeChallan")));
        QWidget* d = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (d = office::shownAnywhere("feeChallanDialog")); }));
        waitForQuiet();
        // The month the clock stands in is the one offered.
        ASSERT_TRUE(choose(d, QStringLiteral("challanMonth"), QStringLiteral("March")));
        // press() looks for an objectName, so "Generate Preview" is the name the button carries as
        // an object, spaces included.
        ASSERT_TRUE(press(d, QStringLiteral("Generate Preview")));
        // Each pupil gets a separate file, so a challan that failed to be written cannot be hidden
        // by the one saved in the round before.
        const QString file = path(QStringLiteral("challan-%1.pdf").arg(pupil));
        dialogs->queueSave(file);
        ASSERT_TRUE(press(d, QStringLiteral("Save & Generate")));
        // bar() also closes the bar, so each round waits for a new "Challan Generated" and not for
        // the previous pupil's.
        ASSERT_TRUE(bar(QStringLiteral("Challan Generated")));
        waitForQuiet();
        const QStringList pages = pdfPages(file);
        // Fatal, because pages[0] below would be out of range if the file could not be read.
        ASSERT_EQ(pages.size(), 1);
        // Both copies on the one page, each with the school and the pupil.
        EXPECT_EQ(pages[0].count(QStringLiteral("OFFICE COPY")), 1);
        EXPECT_EQ(pages[0].count(QStringLiteral("STUDENT COPY")), 1);
        EXPECT_EQ(pages[0].count(QStringLiteral("Green Valley School")), 2);
        EXPECT_EQ(pages[0].count(pupil), 2);
    }
    // One challan per pupil for March, each of the pupil's monthly fee, due on the tenth.
    // Zainab's is the fee her form still showed from class 1-A: the class made on the spot has
    // none, and only a class chosen in the box sets the fee.
    EXPECT_EQ(sql("SELECT s.name, f.month, f.year, f.total_amount, f.status, f.due_date FROM "
                  "fee_challans f JOIN students s ON s.id = f.student_id ORDER BY f.id"),
              (QList<QStringList>{
                  {"Ali Khan", "March", "2025", "2500", "pending", "2025-03-10T00:00:00.000"},
                  {"Sara Khan", "March", "2025", "2500", "pending", "2025-03-10T00:00:00.000"},
                  {"Hamza Siddiqui", "March", "2025", "3000", "pending", "2025-03-10T00:00:00.000"},
                  {"Zainab Raza", "March", "2025", "2500", "pending", "2025-03-10T00:00:00.000"}}));

    // Two families pay at the counter.
    p = page(QStringLiteral("Fee Challans"));
    // Ali's 2500 and Hamza's 3000 make 5500 paid, which leaves 2500 + 2500 = 5000 pending for Sara
    // and Zainab. The dashboard step reads both sums.
    for (const char* pupil : {"Ali Khan", "Hamza Siddiqui"}) {
        ASSERT_TRUE(office::rowAction(p, {QString::fromLatin1(pupil)}, QStringLiteral("pay")))
            << pupil;
        ASSERT_NO_FATAL_FAILURE(
            answerAndSee(QStringLiteral("Mark as Paid"), QStringLiteral("Payment Recorded")));
    }
    // The clock stands still at nine, so the date of payment can be compared to the exact second.
    EXPECT_EQ(sql("SELECT s.name, f.status, f.paid_date FROM fee_challans f JOIN students s ON "
                  "s.id = f.student_id WHERE f.status = 'paid' ORDER BY f.id"),
              (QList<QStringList>{{"Ali Khan", "paid", "2025-03-03T09:00:00.000"},
                                  {"Hamza Siddiqui", "paid", "2025-03-03T09:00:00.000"}}));

    // Ali's paid challan printed again from the list carries the stamp on both copies.
    const QStringList pages =
        printSlip(p, QStringLiteral("Ali Khan"), path(QStringLiteral("paid-challan.pdf")));
    // The page must exist before it is indexed. The stamp is counted with its capitals, so the
    // word "Paid" in other text would not add to the two.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].count(QStringLiteral("PAID")), 2);
    EXPECT_EQ(pages[0].count(QStringLiteral("Ali Khan")), 2);
}

// Generates the salaries of all teachers at once, then pays them one by one from the list and
// prints one slip. It needs the teachers of enterTeachers and the page's dialog to have loaded
// them.
void SchoolYearTest::payTheMonthsSalaries() {
    QWidget* p = page(QStringLiteral("Salary Management"));
    ASSERT_TRUE(press(p, QStringLiteral("addButton")));
    QWidget* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = office::shownAnywhere("generateSalaryDialog")); }));
    waitForQuiet();
    ASSERT_TRUE(choose(d, QStringLiteral("monthBox"), QStringLiteral("March")));
    ASSERT_TRUE(choose(d, QStringLiteral("yearBox"), QStringLiteral("2025")));
    // press() returns false while the button is missing or disabled, so polling it waits for the
    // dialog to be ready, and the press that works ends the wait. The same holds for
    // generateButton, which may become usable only after a selection.
    ASSERT_TRUE(waitUntil([&] { return press(d, QStringLiteral("selectAll")); }));
    ASSERT_TRUE(waitUntil([&] { return press(d, QStringLiteral("generateButton")); }));
    // One salary row for each of the three teachers entered earlier; a change in their number must
    // be made here and in the checks below.
    ASSERT_TRUE(reaches(QStringLiteral("SELECT COUNT(*) FROM salaries"), 3));
    waitForQuiet();
    ui::closeDialogs();
    // Nothing but month, year and selection is given to the dialog, so total and basic salary are
    // the same amount.
    EXPECT_EQ(sql("SELECT t.name, s.month, s.year, s.basic_salary, s.total_salary, s.status FROM "
                  "salaries s JOIN teachers t ON t.id = s.teacher_id ORDER BY t.id"),
              (QList<QStringList>{{"Sana Mir", "March", "2025", "45000", "45000", "pending"},
                                  {"Imran Qureshi", "March", "2025", "42000", "42000", "pending"},
                                  {"Hina Baig", "March", "2025", "40000", "40000", "pending"}}));

    // The page is opened again and left to settle before rows are looked up, since rowAction fails
    // at once when the row is not in the list yet.
    p = page(QStringLiteral("Salary Management"));
    for (const char* teacher : {"Sana Mir", "Imran Qureshi", "Hina Baig"}) {
        ASSERT_TRUE(office::rowAction(p, {QString::fromLatin1(teacher)}, QStringLiteral("pay")))
            << teacher;
        ASSERT_NO_FATAL_FAILURE(
            answerAndSee(QStringLiteral("Mark as Paid"), QStringLiteral("Payment Recorded")));
    }
    // paid_date has to be set along with the status; a salary marked as paid without its date is
    // not counted.
    EXPECT_EQ(one("SELECT COUNT(*) FROM salaries WHERE status = 'paid' AND paid_date IS NOT NULL"),
              3);

    // Sana's slip, printed from the list.
    const QString file = path(QStringLiteral("slip.pdf"));
    const QStringList pages = printSlip(p, QStringLiteral("Sana Mir"), file);
    ASSERT_EQ(pages.size(), 1);
    // The slip writes the amount with two decimals, "45000.00", while the SQL check above reads
    // the same salary as "45000".
    for (const char* t : {"Green Valley School", "Sana Mir", "March 2025", "PAID", "45000.00"})
        EXPECT_TRUE(pages[0].contains(QString::fromLatin1(t))) << t;
    // The test's launcher records what it is asked to open, so this shows that the saved slip was
    // also handed over for opening.
    EXPECT_TRUE(test->launcher->openedFiles.contains(file));
}

// Enters two expenses and pays one. The amounts matter later: the dashboard counts both, 18500 +
// 2400 = 20900, as the month's expenses, but takes only the paid 18500 into the net profit.
void SchoolYearTest::recordExpenses() {
    QWidget* p = page(QStringLiteral("Expenses"));
    const std::pair<const char*, const char*> expenses[] = {{"Electricity bill", "18500"},
                                                            {"Chalk and markers", "2400"}};
    for (const auto& [title, amount] : expenses) {
        ASSERT_TRUE(press(p, QStringLiteral("addButton")));
        QWidget* d = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (d = office::shownAnywhere("expenseDialog")); }));
        fill(d, {{"expenseTitle", QString::fromLatin1(title)},
                 {"expenseAmount", QString::fromLatin1(amount)}});
        ASSERT_NO_FATAL_FAILURE(
            saveOneMore(d, QStringLiteral("expenseSave"), QStringLiteral("expenses")));
    }
    // The row is found by the title alone, which must be a whole cell of its own in the list.
    ASSERT_TRUE(office::rowAction(p, {QStringLiteral("Electricity bill")}, QStringLiteral("pay")));
    ASSERT_TRUE(office::dialog());
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Mark as Paid")));
    // Here the stored status is polled and no bar is awaited. The equality asks for exactly one
    // paid expense, so paying both would fail.
    ASSERT_TRUE(
        waitUntil([&] { return one("SELECT COUNT(*) FROM expenses WHERE status = 'paid'") == 1; }));
    waitForQuiet();
    // Neither date was typed; both come from the standing clock, for the paid and for the pending
    // expense alike.
    EXPECT_EQ(
        sql("SELECT title, amount, status, expense_date FROM expenses ORDER BY id"),
        (QList<QStringList>{{"Electricity bill", "18500", "paid", "2025-03-03T09:00:00.000"},
                            {"Chalk and markers", "2400", "pending", "2025-03-03T09:00:00.000"}}));
}

void SchoolYearTest::planEvents() {
    QWidget* p = page(QStringLiteral("Events"));
    for (const char* title : {"Sports Day", "Parent-Teacher Meeting"}) {
        ASSERT_TRUE(press(p, QStringLiteral("addButton")));
        QWidget* d = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (d = office::shownAnywhere("eventDialog")); }));
        // Only title and description are entered, so the check below leaves the event's other
        // columns alone.
        fill(d, {{"eventTitle", QString::fromLatin1(title)},
                 {"eventDescription", QStringLiteral("On the school ground")}});
        ASSERT_NO_FATAL_FAILURE(
            saveOneMore(d, QStringLiteral("eventSave"), QStringLiteral("events")));
    }
    EXPECT_EQ(sql("SELECT title, description FROM events ORDER BY id"),
              (QList<QStringList>{{"Sports Day", "On the school ground"},
                                  {"Parent-Teacher Meeting", "On the school ground"}}));
    // The database has been checked above; this looks at the list on the page, which must show
    // both events without being opened again.
    auto* table = p->findChild<RecordTable*>();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 2);
}

// Sets the school hours, adds two periods for all classes, assigns six lessons, tries a clash of
// teachers and prints three documents. It must run after the pupils are entered, because class 3-A
// is created there, and before the exams, whose printing is counted after these three.
void SchoolYearTest::buildTheTimetable() {
    auto* screen = qobject_cast<TimetableScreen*>(page(QStringLiteral("Timetable")));
    ASSERT_TRUE(screen);
    // The page exists before its buttons do, so the first button needed is polled for.
    ASSERT_TRUE(waitUntil([&] { return shown(screen, QStringLiteral("Add New Period")); }));

    // The school day, then two teaching periods for every class.
    ASSERT_TRUE(press(screen, QStringLiteral("School Timings")));
    auto* timings = office::anywhere<SchoolTimingsDialog>("schoolTimingsDialog");
    ASSERT_TRUE(timings);
    timings->timeFields()->setRange(QTime(8, 0), QTime(13, 0));
    timings->actionButton()->click();
    ASSERT_TRUE(bar(QStringLiteral("School timings saved successfully")));
    // The hours were set as QTime values but are stored as text with AM and PM, the same style as
    // the period keys below.
    EXPECT_EQ(sql("SELECT start_time, end_time FROM school_timings"),
              (QList<QStringList>{{"8:00 AM", "1:00 PM"}}));
    // Counted and not written as a number, because one class was made in the student form: 1-A,
    // 1-B, 2-A and 3-A give 4. A period adds a row for each class, so two periods give 8 slots.
    const qint64 classes = qint64(one("SELECT COUNT(*) FROM classes"));
    ASSERT_TRUE(press(screen, QStringLiteral("Add New Period")));
    auto* add = office::anywhere<AddPeriodDialog>("addPeriodDialog");
    ASSERT_TRUE(add);
    // The dialog's own proposal for the time is accepted as it stands. It becomes the row "8:00 AM
    // - 8:45 AM" used below.
    add->actionButton()->click();
    ASSERT_TRUE(
        bar(QStringLiteral("New teaching period added successfully for %1 classes").arg(classes)));
    // The second period is added from the grid while the timetable is being edited, a different
    // way in than the button used for the first.
    ASSERT_TRUE(press(screen, QStringLiteral("Edit")));
    screen->grid()->clickAddPeriod();
    add = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (add = office::anywhere<AddPeriodDialog>("addPeriodDialog")); }));
    // The proposal follows on from the first period: 8:00 and 45 minutes give 8:45 as the next
    // start.
    EXPECT_EQ(add->timeFields()->startPicker()->text(), "8:45 AM");
    add->actionButton()->click();
    ASSERT_TRUE(reaches(QStringLiteral("SELECT COUNT(*) FROM timetable_slots"), 2 * classes));
    waitForQuiet();
    // Brings the grid up to date before its rows and cells are read, as is done again before each
    // cell is opened or a schedule printed.
    screen->flushRefresh();

    // These texts are the keys passed to layout().rowOf, so they must be spelled exactly as the
    // timetable spells its slots, spaces and hyphen included.
    const QString first = QStringLiteral("8:00 AM - 8:45 AM");
    const QString second = QStringLiteral("8:45 AM - 9:30 AM");
    // number() gives 0 when no row matches, so a class that does not exist yields 0 and the cell
    // lookup then finds nothing.
    auto classId = [&](const char* name, const char* section) {
        return qint64(one(QStringLiteral("SELECT id FROM classes WHERE class_name = '%1' AND "
                                         "section = '%2'")
                              .arg(QLatin1String(name), QLatin1String(section))));
    };
    // The cell dialog of a class in a row.
    auto openCell = [&](const QString& key, qint64 cls) -> CellEditDialog* {
        // Row and column are worked out anew on each call, since every saved lesson may redraw the
        // grid. The column is found by the class id and no column order is assumed.
        screen->flushRefresh();
        const int row = screen->layout().rowOf(key);
        TimetableGrid* grid = screen->grid();
        // rowOf may give a negative row for an unknown key; the test in the loop condition then
        // skips the search and the lambda returns null.
        for (int c = 0; row >= 0 && c < grid->columnCount(); ++c) {
            const auto& slot = grid->cell(row, c).slot;
            // A cell need not have a slot, so it is tested first. The slot keeps its class id as
            // text, hence the conversion of cls.
            if (slot && slot->classId == QString::number(cls)) {
                grid->clickCell(row, c);
                CellEditDialog* d = nullptr;
                // The result of the wait is not used: on a timeout d is still null, and the
                // caller's ASSERT_TRUE reports it.
                waitUntil([&] { return (d = office::anywhere<CellEditDialog>("cellEditDialog")); });
                return d;
            }
        }
        return nullptr;
    };
    // teacher holds the full text of the option in the teacher box, name and subject together, not
    // just the name.
    struct Lesson {
        QString key;
        const char *name, *section, *subject, *teacher;
    };
    // Within each period each teacher stands once, so no save here can clash. The second period
    // uses all three, which leaves nobody for 2-A and sets up the refusal further down. All four
    // classes get at least one lesson, as a later check demands.
    const Lesson lessons[] = {
        {first, "1", "A", "Mathematics", "Sana Mir - Mathematics"},
        {first, "1", "B", "English", "Imran Qureshi - English"},
        {first, "2", "A", "Science", "Hina Baig - Science"},
        {second, "1", "A", "English", "Imran Qureshi - English"},
        {second, "1", "B", "Science", "Hina Baig - Science"},
        {second, "3", "A", "Mathematics", "Sana Mir - Mathematics"},
    };
    // Counts the lessons saved so far and is the number the database must reach after each round:
    // 1 after the first, 6 at the end.
    int assigned = 0;
    for (const Lesson& l : lessons) {
        SCOPED_TRACE(l.name + std::string("-") + l.section + " " + l.key.toStdString());
        CellEditDialog* d = openCell(l.key, classId(l.name, l.section));
        ASSERT_TRUE(d);
        // The subject is found by the data behind the option, the teacher by the visible text,
        // because that text carries both name and subject.
        d->subjectBox()->choose(d->subjectBox()->findData(QString::fromLatin1(l.subject)));
        const int teacher = d->teacherBox()->findText(QString::fromLatin1(l.teacher));
        // -1 would mean that the dialog does not offer this teacher for the period, for example
        // because she already has a lesson then.
        ASSERT_GE(teacher, 0);
        d->teacherBox()->choose(teacher);
        d->actionButton()->click();
        ++assigned;
        ASSERT_TRUE(reaches(
            QStringLiteral("SELECT COUNT(*) FROM timetable_slots WHERE teacher_id IS NOT NULL"),
            assigned));
        waitForQuiet();
    }
    // 2-A's second period: every teacher is busy then, so the dialog offers none. Moved to a
    // free hour Sana is offered; moved back with her chosen, the save is refused.
    CellEditDialog* busy = openCell(second, classId("2", "A"));
    ASSERT_TRUE(busy);
    // All three teachers have a lesson at 8:45, so the list must be empty and not merely lack one
    // of them.
    EXPECT_EQ(busy->teacherBox()->count(), 0);
    // 9:30 to 10:15 starts when the second period ends, and no lesson lies there, so Sana is free
    // and can be chosen.
    busy->timeFields()->setRange(QTime(9, 30), QTime(10, 15));
    const int sana = busy->teacherBox()->findText(QStringLiteral("Sana Mir - Mathematics"));
    ASSERT_GE(sana, 0);
    busy->subjectBox()->choose(busy->subjectBox()->findData(QStringLiteral("Mathematics")));
    busy->teacherBox()->choose(sana);
    // Back to the hour in which Sana teaches 3-A, with her still chosen. This reaches the check
    // made on saving, which the empty list alone would keep out of reach.
    busy->timeFields()->setRange(QTime(8, 45), QTime(9, 30));
    busy->actionButton()->click();
    ASSERT_TRUE(bar(QStringLiteral("The selected teacher is busy at this time")));
    // A refused save must leave the dialog open with the entries in it. reject() then closes it
    // without saving.
    EXPECT_TRUE(busy->isVisible());
    busy->reject();
    waitForQuiet();
    // Still 6: neither the refused save nor closing the dialog may have written a teacher into the
    // slot.
    EXPECT_EQ(one("SELECT COUNT(*) FROM timetable_slots WHERE teacher_id IS NOT NULL"), assigned);
    ASSERT_TRUE(press(screen, QStringLiteral("Save")));
    // With six lessons and four classes the text reads "6 of 8 periods assigned."; the two empty
    // slots are the second periods of 2-A and, in the first period, 3-A.
    ASSERT_TRUE(bar(QStringLiteral("Timetable saved successfully. %1 of %2 periods assigned.")
                        .arg(assigned)
                        .arg(2 * classes)));
    waitForQuiet();

    // Every class has its lessons, and no teacher is in two rooms at once.
    EXPECT_EQ(one("SELECT COUNT(DISTINCT class_id) FROM timetable_slots WHERE teacher_id IS NOT "
                  "NULL"),
              classes);
    // Groups the lessons by teacher and period and keeps the groups with more than one row. Any
    // row returned is a teacher booked twice, so an empty result is the pass.
    EXPECT_TRUE(sql("SELECT teacher_id, time_slot FROM timetable_slots WHERE teacher_id IS NOT "
                    "NULL GROUP BY teacher_id, time_slot HAVING COUNT(*) > 1")
                    .isEmpty());

    // The whole school's timetable, one class's and one teacher's day.
    screen->flushRefresh();
    ASSERT_TRUE(press(screen, QStringLiteral("printTimetable")));
    // The first document handed to print-and-share since the program started; the next two prints
    // pass 2 and 3.
    QStringList pages = printedPages(1, QStringLiteral("school-timetable.pdf"));
    ASSERT_FALSE(pages.isEmpty());
    // Periods are counted as rows of the day, so the text says 2 although there are eight slots.
    EXPECT_TRUE(
        pages[0].contains(QStringLiteral("Total Classes: %1 | Total Periods: 2").arg(classes)));
    // The pages are joined because the name may fall on any of them.
    EXPECT_TRUE(pages.join(u'\n').contains(QStringLiteral("Sana Mir")));
    auto* classFilter = shown<fluent::ComboBox>(screen, QStringLiteral("classFilter"));
    ASSERT_TRUE(classFilter);
    // The filter's options carry the class id as text, so the choice is made by id and not by the
    // label shown.
    classFilter->choose(classFilter->findData(QString::number(classId("1", "A"))));
    // The filter change has to reach the schedule view before its print button is clicked, or the
    // sheet could still show the earlier selection.
    screen->flushRefresh();
    screen->scheduleView()->printButton()->click();
    pages = printedPages(2, QStringLiteral("class-timetable.pdf"));
    ASSERT_EQ(pages.size(), 1);
    // 1-A has a lesson in both periods, Mathematics with Sana and English with Imran, which gives
    // "Teaching: 2".
    for (const char* t : {"Mathematics", "English", "Sana Mir", "Imran Qureshi", "Teaching: 2"})
        EXPECT_TRUE(pages[0].contains(QString::fromLatin1(t))) << t;
    // Sana's day: 1-A first, 3-A second.
    auto* teacherFilter = shown<fluent::ComboBox>(screen, QStringLiteral("teacherFilter"));
    ASSERT_TRUE(teacherFilter);
    // one() returns a double. The default format writes small whole numbers plainly, 1 as "1", so
    // it matches the id text behind the option.
    teacherFilter->choose(teacherFilter->findData(
        QString::number(one("SELECT id FROM teachers WHERE name = 'Sana Mir'"))));
    screen->flushRefresh();
    screen->scheduleView()->printButton()->click();
    pages = printedPages(3, QStringLiteral("teacher-timetable.pdf"));
    ASSERT_EQ(pages.size(), 1);
    for (const char* t : {"Sana Mir", "Mathematics", "8:00 AM", "8:45 AM"})
        EXPECT_TRUE(pages[0].contains(QString::fromLatin1(t))) << t;
    // Imran stands on the class sheet printed just before. His absence shows that this sheet
    // follows the teacher filter and is not the class's schedule again.
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Imran Qureshi")));
}

// Schedules two papers for each class in the exam editor and prints the date sheet. It expects the
// three timetable prints to have been made and all four classes to exist.
void SchoolYearTest::scheduleTheExams() {
    auto* screen = qobject_cast<ExamScreen*>(page(QStringLiteral("Exams")));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(press(screen, QStringLiteral("Create Exam Schedule")));
    // The editor is shown after the button is pressed; its widgets are used only once the screen
    // reports that view.
    ASSERT_TRUE(waitUntil([&] { return screen->view() == ExamScreen::View::Editor; }));
    ExamScheduleEditor* editor = screen->editor();
    QTest::keyClicks(editor->nameBox(), QStringLiteral("Mid-Term"));
    // Two papers for every class, on the two days after today.
    const QList<QStringList> classes = sql("SELECT id FROM classes ORDER BY id");
    for (const QStringList& c : classes) {
        // The numbers are days of March 2025, placed after the standing clock's 3 March, so the
        // sheet must call the schedule upcoming.
        const std::pair<int, const char*> papers[] = {{4, "Mathematics"}, {5, "English"}};
        for (const auto& [day, subject] : papers) {
            // A cell is addressed by class id and date. It is null when the editor shows no such
            // day, which the next line turns into a clear failure.
            fluent::ComboBox* cell = editor->cell(c[0].toLongLong(), QDate(2025, 3, day));
            ASSERT_TRUE(cell) << c[0].toStdString();
            const int i = cell->findText(QString::fromLatin1(subject));
            // -1 means that the subject is not on offer in this cell; choosing it would leave the
            // cell without the paper.
            ASSERT_GE(i, 0) << subject;
            cell->choose(i);
        }
    }
    editor->saveButton()->click();
    // The text ends in ": " only to be shortened by chopped(2), so the title awaited for four
    // classes is: Created 8 exams for "Mid-Term" successfully.
    ASSERT_TRUE(bar(QStringLiteral("Created %1 exams for \"Mid-Term\" successfully: ")
                        .arg(2 * classes.size())
                        .chopped(2)));
    ASSERT_TRUE(reaches(QStringLiteral("SELECT COUNT(*) FROM exams"), 2 * classes.size()));
    waitForQuiet();
    // One row sums the schedule up: eight exams, the first on the 4th and the last on the 5th. The
    // start time was not entered and comes from the editor.
    EXPECT_EQ(sql("SELECT COUNT(*), MIN(exam_date), MAX(exam_date), MIN(start_time) FROM exams"),
              (QList<QStringList>{{QString::number(2 * classes.size()), "2025-03-04T00:00:00.000",
                                   "2025-03-05T00:00:00.000", "9:00 AM"}}));

    // The date sheet from the schedule's card.
    QWidget* card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = shown(screen, QStringLiteral("scheduleCard"))); }));
    // Looked for under the card and not under the whole screen, so a print button elsewhere on the
    // page cannot be pressed by mistake.
    ASSERT_TRUE(press(card, QStringLiteral("Print")));
    // Must be raised if an earlier step in the same run of the program prints another document
    // through print-and-share.
    const qsizetype before = 3;  // the timetables printed before
    const QStringList pages = printedPages(before + 1, QStringLiteral("date-sheet.pdf"));
    ASSERT_FALSE(pages.isEmpty());
    // The sheet may run over several pages, so texts are searched and counted in all of them
    // together.
    const QString all = pages.join(u'\n');
    for (const char* t : {"Mid-Term", "Mathematics", "English",
                          "Date Range: Mar 4, 2025 - Mar 5, 2025", "Status: UPCOMING"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(t))) << t;
    // A line for each paper, with its class.
    EXPECT_EQ(all.count(QStringLiteral("Mathematics")), classes.size()) << all.toStdString();
}

// Compares the figures on the dashboard with sums taken from the database by SQL. It depends on
// the steps before it: paid and unpaid challans, three paid salaries, and one paid and one pending
// expense.
void SchoolYearTest::readTheDashboard() {
    QWidget* p = page(QStringLiteral("Dashboard"));
    // The same label names occur in several cards, so the owner is found first and the label is
    // searched below it. A missing one gives "<missing>", which fails the comparison with a
    // readable text.
    auto label = [&](const QString& owner, const char* name) {
        QWidget* w = shown(p, owner);
        auto* l = w ? w->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return l ? l->text() : QStringLiteral("<missing>");
    };
    // Joins value and subtitle into one text, so a single comparison covers both lines of a card.
    auto metric = [&](const char* title) -> QString {
        const QString owner = QStringLiteral("metric:") + QString::fromLatin1(title);
        return label(owner, "metricValue") + QStringLiteral(" | ") + label(owner, "metricSubtitle");
    };
    auto amount = [&](const QString& query) {
        return number_format::wholeIndianGrouped(one(query));
    };
    // Everything was entered in March, the month the clock stands in.
    const QString paidFees =
        QStringLiteral("SELECT TOTAL(total_amount) FROM fee_challans WHERE status = 'paid'");
    // TOTAL gives 0.0 when no row matches. SUM would give NULL, and a NULL in the subtraction
    // below would make the whole result NULL.
    const QString paidSalaries =
        QStringLiteral("SELECT TOTAL(total_salary) FROM salaries WHERE status = 'paid'");
    const QString paidExpenses =
        QStringLiteral("SELECT TOTAL(amount) FROM expenses WHERE status = 'paid'");
    // A single arg() fills both places of %1: with four pupils the text is "4 | +4 this month".
    EXPECT_EQ(metric("Total Students"),
              QStringLiteral("%1 | +%1 this month").arg(one("SELECT COUNT(*) FROM students")));
    EXPECT_EQ(metric("Total Teachers"),
              QStringLiteral("%1 | +%1 this month").arg(one("SELECT COUNT(*) FROM teachers")));
    // Only the count is checked; the subtitle of this card is left open.
    EXPECT_TRUE(metric("Active Classes")
                    .startsWith(QString::number(one("SELECT COUNT(*) FROM classes")) +
                                QStringLiteral(" | ")));
    // The paid challans of Ali and Hamza: 2500 + 3000 = 5500.
    EXPECT_EQ(metric("Monthly Revenue"), amount(paidFees) + QStringLiteral(" | First month data"));
    // The challans of Sara and Zainab are unpaid: 2500 + 2500 = 5000, with "2 challans" as the
    // subtitle.
    EXPECT_EQ(metric("Pending Fees"),
              amount("SELECT TOTAL(total_amount) FROM fee_challans WHERE status = 'pending'") +
                  QStringLiteral(" | %1 challans")
                      .arg(one("SELECT COUNT(*) FROM fee_challans WHERE status = 'pending'")));
    // This card takes all expenses, paid or not, so its sum has no status filter: 18500 + 2400 =
    // 20900, with one pending.
    EXPECT_EQ(metric("Monthly Expenses"),
              amount("SELECT TOTAL(amount) FROM expenses") +
                  QStringLiteral(" | %1 pending")
                      .arg(one("SELECT COUNT(*) FROM expenses WHERE status = 'pending'")));
    // Only money that has moved counts here: 5500 - 127000 - 18500 = -140000. The three queries
    // are set in brackets as subqueries of one statement.
    const double net =
        one(QStringLiteral("SELECT (%1) - (%2) - (%3)").arg(paidFees, paidSalaries, paidExpenses));
    // The subtitle "Loss" below fits a negative result only. Should the amounts entered earlier
    // change so far that the month ends in profit, this line says so first.
    ASSERT_LT(net, 0) << "the month's salaries outweigh two paid challans";
    EXPECT_EQ(metric("Net Profit"),
              number_format::wholeIndianGrouped(net) + QStringLiteral(" | Loss"));
    // The legend repeats the paid sums that went into the net figure, so the expense line shows
    // 18500 and not the 20900 of the card above.
    EXPECT_EQ(label(QStringLiteral("legend:Fee Collection"), "legendAmount"), amount(paidFees));
    EXPECT_EQ(label(QStringLiteral("legend:Salary Expenses"), "legendAmount"),
              amount(paidSalaries));
    EXPECT_EQ(label(QStringLiteral("legend:Other Expenses"), "legendAmount"), amount(paidExpenses));
    EXPECT_EQ(label(QStringLiteral("netProfitBox"), "netProfit"),
              QStringLiteral("Net Profit: ") + number_format::wholeIndianGrouped(net));
}

void SchoolYearTest::exportThePeopleLists() {
    // One round of the export loop. page is the navigation title and also the stem of both file
    // names.
    struct List {
        const char* page;
        QStringList header;
        QString query;      // the rows the CSV must hold, as the database has them
        QString pages;      // how many pages the report has
        QStringList texts;  // what the report must show
    };
    // The queries list their columns in the order of the header, since the cells are compared by
    // position. "Boys: 1 | Girls: 1" fits class 1-A, with Ali and Sara. The parent query counts
    // children itself: two for Tariq Khan, one each for the others.
    const List lists[] = {
        {"Students",
         {"Student ID", "Name", "Class", "Section", "Roll Number", "Gender", "Address"},
         QStringLiteral("SELECT student_id, name, class_name, section, roll_number, gender, "
                        "address FROM students"),
         // A page for each class-section.
         QStringLiteral("SELECT COUNT(DISTINCT class_name || '-' || section) FROM students"),
         {"Green Valley School", "Students Report - Class 1-A", "Students Report - Class 3-A",
          "Hamza Siddiqui", "Boys: 1 | Girls: 1"}},
        {"Parents",
         {"Parent ID", "Name", "Relationship", "Phone", "Email", "Children Count", "Occupation",
          "Address"},
         QStringLiteral("SELECT printf('P-%04d', p.id), p.name, p.relationship, p.phone, p.email, "
                        "(SELECT COUNT(*) FROM students s WHERE s.parent_id = p.id), p.occupation, "
                        "p.address FROM parents p"),
         QStringLiteral("SELECT 1"),
         {"Green Valley School", "Ayesha Siddiqui", "Bilal Raza"}},
        {"Teachers",
         {"Employee ID", "Name", "Subject", "Email", "Phone", "Qualification", "Experience",
          "Salary", "Address"},
         // Salaries are written as the program writes any amount: 45000.0.
         QStringLiteral("SELECT employee_id, name, subject, email, phone, qualification, "
                        "experience, printf('%.1f', salary), address FROM teachers"),
         QStringLiteral("SELECT 1"),
         {"Teachers Report", "Generated on: 2025-03-03 09:00:00", "Total Teachers: 3",
          "Imran Qureshi"}},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.page);
        QWidget* p = page(QString::fromLatin1(l.page));
        const QString csv = path(QString::fromLatin1(l.page) + QStringLiteral(".csv"));
        // The same page is exported twice, each time with its own file name queued. exportTo
        // closes the success bar, so the second export waits for its own.
        ASSERT_NO_FATAL_FAILURE(exportTo(p, QStringLiteral("csvChoice"), csv));
        ASSERT_NO_FATAL_FAILURE(expectCsv(csv, l.header, l.query));
        const QString pdf = path(QString::fromLatin1(l.page) + QStringLiteral(".pdf"));
        ASSERT_NO_FATAL_FAILURE(exportTo(p, QStringLiteral("pdfChoice"), pdf));
        const QStringList pages = pdfPages(pdf);
        // The expected number comes from a query: the pupils are in 1-A, 2-A and 3-A, so the
        // report has 3 pages, and 1-B, which has no pupils, gets none.
        EXPECT_EQ(pages.size(), qsizetype(one(l.pages)));
        const QString all = pages.join(u'\n');
        for (const QString& t : l.texts) EXPECT_TRUE(all.contains(t)) << t.toStdString();
    }
}

// Takes a snapshot of all tables, exports the database, changes it and imports the file again. The
// snapshot is the measure: it must differ after the change and match after the import.
void SchoolYearTest::backUpAndRestoreTheDatabase() {
    const QMap<QString, Rows> backedUp = office::everyTable(db());
    // Two empty snapshots would be equal too, so the comparisons below mean something only if the
    // tables were really read.
    ASSERT_GE(backedUp.size(), 14);
    QWidget* settings = page(QStringLiteral("Settings"));
    const QString backup = path(QStringLiteral("backup.db"));
    dialogs->queueSave(backup);
    ASSERT_TRUE(press(settings, QStringLiteral("exportDatabaseButton")));
    // bar() closes this bar and waits for it to go. The import further down uses the same title
    // and must find a new one; the message tells the two apart.
    const auto exported = bar(QStringLiteral("Success"));
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->message, "Database exported successfully");
    waitForQuiet();
    ASSERT_TRUE(QFile::exists(backup));

    // A bill entered after the backup.
    QWidget* p = page(QStringLiteral("Expenses"));
    ASSERT_TRUE(press(p, QStringLiteral("addButton")));
    QWidget* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = office::shownAnywhere("expenseDialog")); }));
    fill(d, {{"expenseTitle", QStringLiteral("Water bill")},
             {"expenseAmount", QStringLiteral("3100")}});
    ASSERT_NO_FATAL_FAILURE(
        saveOneMore(d, QStringLiteral("expenseSave"), QStringLiteral("expenses")));
    // Shows that the new expense is visible in a snapshot. Without this, the equality after the
    // import could hold even if the import did nothing.
    ASSERT_NE(office::everyTable(db()), backedUp);

    // The backup brought back: every table as it was, and the pages show it.
    settings = page(QStringLiteral("Settings"));
    // The file to open is queued before the button is pressed, as with the save dialogs.
    dialogs->queueOpen(backup);
    ASSERT_TRUE(press(settings, QStringLiteral("importDatabaseButton")));
    const auto imported = bar(QStringLiteral("Success"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->message, "Database imported successfully");
    waitForQuiet();
    // db() asks for the handle again, so the comparison does not rest on one obtained before the
    // import.
    EXPECT_EQ(office::everyTable(db()), backedUp);
    p = page(QStringLiteral("Expenses"));
    auto* table = p->findChild<RecordTable*>();
    ASSERT_TRUE(table);
    // The list itself must have followed the import: the two expenses of recordExpenses are there,
    // and the water bill is not found.
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(office::rowWith(p, {QStringLiteral("Water bill")}), -1);
}

void SchoolYearTest::startAgainOnTheSameFolder() {
    // Taken before the stop, because db() works through the context that stopProgram clears.
    const QMap<QString, Rows> before = office::everyTable(db());
    stopProgram();
    startProgram();
    // Main and not Setup: the stored school was found, so the program does not ask for it again.
    ASSERT_EQ(app->initializer()->currentView(), View::Main);
    waitForQuiet();
    EXPECT_EQ(shown<QLabel>(window(), QStringLiteral("schoolName"))->text(), "Green Valley School");
    // Equality over all tables means that closing and starting again neither lose rows nor write
    // any.
    EXPECT_EQ(office::everyTable(db()), before);
    // The pages show what was entered.
    for (const auto& [title, rows] :
         {std::pair{"Students", 4}, std::pair{"Teachers", 3}, std::pair{"Parents", 3},
          std::pair{"Classes", 4}, std::pair{"Expenses", 2}}) {
        // The counts include what was added on the way: a third parent and a fourth class come
        // from the student form. There are two expenses, since the import removed the water bill.
        QWidget* p = page(QString::fromLatin1(title));
        auto* table = p ? p->findChild<RecordTable*>() : nullptr;
        ASSERT_TRUE(table) << title;
        EXPECT_EQ(table->rowCount(), rows) << title;
    }
}

// Starts the real executable as a separate process while this one holds the lock. It must run
// while the program is up, so after startAgainOnTheSameFolder and not between a stop and a start.
void SchoolYearTest::refuseASecondStart() {
    QProcess second;
    second.setProcessEnvironment(programEnvironment(m_server.baseUrl()));
    second.start(QStringLiteral(HALCYN_EXECUTABLE), {});
    ASSERT_TRUE(second.waitForStarted(10000));
    // The process has to end by itself. One that went on to open its window would still be running
    // when this wait runs out.
    ASSERT_TRUE(second.waitForFinished(30000));
    // Reading takes the output out of the process object, so it is kept for both checks and their
    // messages.
    const QByteArray said = second.readAllStandardError();
    // The exit code and the text are both checked, so a process that ended for some other reason
    // does not pass as a refusal.
    EXPECT_EQ(second.exitCode(), InstanceLock::kAlreadyRunningExitCode) << said.toStdString();
    EXPECT_TRUE(said.contains(InstanceLock::kAlreadyRunningText.toUtf8())) << said.toStdString();
    // The running program goes on with its file.
    EXPECT_EQ(one("SELECT COUNT(*) FROM students"), 4);
}

// One test for the whole year, as each step uses what earlier ones stored. Every call is wrapped
// because an ASSERT inside a step leaves that step alone; without the wrapper the next one would
// run on missing data. The timetable comes before the exams for the count of printed documents,
// and the money steps before the dashboard that sums them up.
TEST_F(SchoolYearTest, AClerkRunsTheOfficeFromSetUpToTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(setUpTheSchool());
    ASSERT_NO_FATAL_FAILURE(enterClasses());
    ASSERT_NO_FATAL_FAILURE(enterSubjects());
    ASSERT_NO_FATAL_FAILURE(enterTeachers());
    ASSERT_NO_FATAL_FAILURE(enterParents());
    ASSERT_NO_FATAL_FAILURE(enterStudents());
    ASSERT_NO_FATAL_FAILURE(buildTheTimetable());
    ASSERT_NO_FATAL_FAILURE(scheduleTheExams());
    ASSERT_NO_FATAL_FAILURE(issueTheMonthsFeeChallans());
    ASSERT_NO_FATAL_FAILURE(payTheMonthsSalaries());
    ASSERT_NO_FATAL_FAILURE(recordExpenses());
    ASSERT_NO_FATAL_FAILURE(planEvents());
    ASSERT_NO_FATAL_FAILURE(readTheDashboard());
    ASSERT_NO_FATAL_FAILURE(exportThePeopleLists());
    ASSERT_NO_FATAL_FAILURE(backUpAndRestoreTheDatabase());
    ASSERT_NO_FATAL_FAILURE(startAgainOnTheSameFolder());
    // The refused process is given the suite's server too, so the count of 2 below also requires
    // that it did not ask for a release before it ended.
    ASSERT_NO_FATAL_FAILURE(refuseASecondStart());
    // Each start checked for a newer release at the suite's own server.
    EXPECT_EQ(m_server.requestsFor(kDocuments + QStringLiteral("/appUpdates/halcyn")).size(), 2);
}

}  // namespace
