// A database import in the running program: every store follows the new file whichever page
// is shown, and from the moment the old file goes until the stores have read the new one, no
// page writes by the records it still shows, whose ids name other records in the new file.
#include "app/app_initializer.h"
#include "components/list_layout.h"
#include "components/record_table.h"
#include "database/database_helper.h"
#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "fluent/navigation_view.h"
#include "fluent/text_box.h"
#include "models/school_model.h"
#include "platform/async.h"
#include "providers/school_provider.h"
#include "providers/settings_provider.h"
#include "providers/student_provider.h"
#include "providers/write_hold.h"
#include "screens/shell/dashboard_screen.h"
#include "support/app_test.h"
#include "support/table_texts.h"
#include "support/ui_helpers.h"

#include <dbgen/dbgen.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>

#include <functional>

namespace {

constexpr int kStudentsItem = 1;
constexpr int kSettingsItem = 12;
const QString kRefusal = WriteHold::refusalTitle + QStringLiteral(": ") + WriteHold::refusalText;

// The bars shown while it lives, "title: message".
class BarLog : public QObject {
public:
    BarLog() { qApp->installEventFilter(this); }
    ~BarLog() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* bar = qobject_cast<fluent::InfoBar*>(watched))
                shown << bar->title() + QStringLiteral(": ") + bar->message();
        return false;
    }
};

class DatabaseImportTest : public AppTest {
protected:
    // The program over a school of 30 students named "Green Valley School", its main window
    // shown; `incoming` is another school's file of 25 students, to be imported.
    void SetUp() override {
        AppTest::SetUp();
        QDir().mkpath(QFileInfo(databasePath()).absolutePath());
        await(dbgen::generateFile(databasePath(), options(30, 1)));
        await(dbgen::generateFile(incoming, options(25, 2)));
        incomingStudents = studentsIn(incoming);
        makeContext();
        SchoolModel school = *await(context->database().getSchool());
        school.name = QStringLiteral("Green Valley School");
        ASSERT_EQ(await(context->database().updateSchool(school)), 1);
        startApp();
        ASSERT_TRUE(waitUntil(
            [&] { return app->initializer()->currentView() == AppInitializer::View::Main; }));
        waitForQuiet();
        ASSERT_EQ(titleBar(), "Green Valley School");
    }
    void TearDown() override {
        context->database().setSwapSeam({});
        ui::closeDialogs();
        AppTest::TearDown();
    }

    static dbgen::GenerateOptions options(int students, quint64 seed) {
        dbgen::GenerateOptions o;
        o.students = students;
        o.teachers = 4;
        o.classes = 3;
        o.sections = 2;
        o.months = 1;
        o.expenses = 5;
        o.events = 3;
        o.seed = seed;
        return o;
    }
    // Every student row of the file, "id name", by id.
    QStringList studentsIn(const QString& file) {
        OpenOptions readOnly;
        readOnly.readOnly = true;
        auto db = await(SqliteDatabase::open(file, readOnly));
        const QStringList out = rows(db);
        await(db->close());
        return out;
    }
    static QStringList rows(const SqliteDatabase::Handle& db) {
        QStringList out;
        for (const Row& r : await(db->rawQuery(QStringLiteral("SELECT id, name FROM students "
                                                              "ORDER BY id"))))
            out << r.valueAt(0).toDisplayString() + u' ' + r.valueAt(1).toDisplayString();
        return out;
    }
    QStringList storedStudents() { return rows(await(context->database().database())); }
    // What the student store holds, "id name", by id.
    QStringList heldStudents() const {
        QStringList out;
        for (const auto& s : context->studentProvider().students())
            out << QString::number(*s->id) + u' ' + s->name;
        out.sort();
        return out;
    }
    static QStringList sortedCopy(QStringList list) {
        list.sort();
        return list;
    }

    fluent::NavigationView* navigation() const {
        auto* main = qobject_cast<DashboardScreen*>(app->initializer()->currentWidget());
        return main ? main->navigationView() : nullptr;
    }
    QString titleBar() const {
        auto* name = app->window()->findChild<QLabel*>(QStringLiteral("schoolName"));
        return name ? name->text() : QString();
    }
    // The students page shown, with its rows drawn.
    QWidget* showStudents() {
        navigation()->setSelectedIndex(kStudentsItem);
        QWidget* page = navigation()->currentPage();
        EXPECT_TRUE(waitUntil([&] { return table(page) && table(page)->rowCount() > 2; }));
        return page;
    }
    static RecordTable* table(QWidget* page) { return page->findChild<RecordTable*>(); }
    static ListSplit* split(QWidget* page) { return page->findChild<ListSplit*>(); }
    static QAbstractButton* button(QWidget* page, const char* name) {
        auto* b = page->findChild<QAbstractButton*>(QLatin1String(name));
        EXPECT_TRUE(b && b->isVisible() && b->isEnabled()) << name;
        return b;
    }
    // Imports `incoming` as the settings page does, and waits until every store has read it.
    void importThroughTheStore() {
        dialogs->queueOpen(incoming);
        detach(finished(context->settingsProvider().importDatabase()));
        ASSERT_TRUE(waitUntil([&] { return context->writeHold().isHeld(); }));
        ASSERT_TRUE(waitUntil(
            [&] {
                return !context->writeHold().isHeld() && !context->settingsProvider().isLoading();
            },
            20000));
        waitForQuiet();
    }

    const QString incoming = path(QStringLiteral("incoming.db"));
    QStringList incomingStudents;
};

TEST_F(DatabaseImportTest, PagesWritesAreRefusedUntilTheStoresHaveReadTheNewFileThenTheyFollowIt) {
    ASSERT_NE(sortedCopy(incomingStudents), heldStudents());
    navigation()->setSelectedIndex(kSettingsItem);
    QWidget* settings = navigation()->currentPage();
    dialogs->queueOpen(incoming);
    QSignalSpy refused(&context->writeHold(), &WriteHold::refused);
    QStringList barsMeanwhile;
    QStringList actions;
    // Once the new file is in place and open, and before any store has read it, the clerk has
    // left the settings page and works on the students it showed before.
    context->database().setSwapSeam([&](DatabaseHelper::SwapStep step) {
        if (step != DatabaseHelper::SwapStep::Opened)
            return true;
        BarLog log;
        QWidget* page = showStudents();
        RecordTable* rows = table(page);

        const int before = int(refused.count());
        rows->activateAction(0, QStringLiteral("edit"));
        auto* name = page->findChild<fluent::TextFormBox*>(QStringLiteral("nameBox"));
        if (name) {
            name->setText(QStringLiteral("Edited While Importing"));
            button(page, "saveButton")->click();
        }
        if (waitUntil([&] { return refused.count() > before; }, 2000))
            actions << "edit refused";
        // The form stays as typed, to be saved again once the new file is read.
        EXPECT_TRUE(split(page)->isPanelShown());

        rows->activateAction(1, QStringLiteral("delete"));
        if (ui::answerDialog(QStringLiteral("Delete")) &&
            waitUntil([&] { return refused.count() > before + 1; }, 2000))
            actions << "delete refused";

        rows->longPressRow(0);
        rows->tapRow(1);
        button(page, "deleteSelectedButton")->click();
        if (ui::answerDialog(QStringLiteral("Delete")) &&
            waitUntil([&] { return refused.count() > before + 2; }, 2000))
            actions << "bulk delete refused";
        waitUntil([] { return false; }, 50);
        barsMeanwhile = log.shown;
        barsMeanwhile.removeDuplicates();
        return true;
    });
    button(settings, "importDatabaseButton")->click();
    ASSERT_TRUE(waitUntil([&] { return refused.count() > 0 || !actions.isEmpty(); }, 20000));
    ASSERT_TRUE(waitUntil(
        [&] { return !context->writeHold().isHeld() && !context->settingsProvider().isLoading(); },
        20000));
    waitForQuiet();

    EXPECT_EQ(actions, (QStringList{"edit refused", "delete refused", "bulk delete refused"}));
    // Each refusal said so in the window's bar, and no page added one of its own.
    EXPECT_EQ(barsMeanwhile, QStringList{kRefusal});
    // Nothing of the new file was changed by the old file's ids.
    EXPECT_EQ(storedStudents(), incomingStudents);
    // The settings page was gone, and still every store and the title bar follow the new file.
    EXPECT_EQ(heldStudents(), sortedCopy(incomingStudents));
    EXPECT_EQ(titleBar(), "Crescent Valley School");
    EXPECT_EQ(context->studentProvider().error(), std::nullopt);
    // Once they have, the page writes again, by the new file's ids.
    QWidget* page = navigation()->currentPage();
    const QString first = table_texts::cell(table(page), 0, 2);
    table(page)->activateAction(0, QStringLiteral("delete"));
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    EXPECT_TRUE(waitUntil([&] { return storedStudents().size() == incomingStudents.size() - 1; }));
    QStringList gone = incomingStudents;
    for (const QString& kept : storedStudents()) gone.removeOne(kept);
    ASSERT_EQ(gone.size(), 1);
    EXPECT_TRUE(gone.first().endsWith(u' ' + first)) << gone.first().toStdString();
}

// What shows or picks records of the old file when it goes: a side panel, a selection, a
// dialog of the page.
TEST_F(DatabaseImportTest, ThePagesPanelsSelectionAndDialogsCloseWhenTheOldFileGoes) {
    struct Case {
        const char* name;
        std::function<void(QWidget* page)> arrange;
    };
    const Case cases[] = {
        {"a panel in details and a delete question",
         [](QWidget* page) {
             table(page)->tapRow(0);
             table(page)->activateAction(1, QStringLiteral("delete"));
         }},
        {"a form being edited",
         [](QWidget* page) {
             table(page)->activateAction(2, QStringLiteral("edit"));
         }},
        {"two rows selected and the bulk delete question",
         [](QWidget* page) {
             table(page)->longPressRow(0);
             table(page)->tapRow(1);
             button(page, "deleteSelectedButton")->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* page = showStudents();
        auto* header = page->findChild<ListHeader*>();
        c.arrange(page);
        waitUntil([] { return false; }, 30);
        const bool panel = split(page)->isPanelShown();
        const bool selecting = header->isShowingSelection();
        ASSERT_TRUE(panel || selecting);
        QPointer<fluent::ContentDialog> dialog = openDialog();

        importThroughTheStore();
        EXPECT_FALSE(split(page)->isPanelShown());
        EXPECT_FALSE(header->isShowingSelection());
        EXPECT_EQ(openDialog(), nullptr);
        EXPECT_TRUE(!dialog || !dialog->isVisible());
        EXPECT_EQ(heldStudents(), sortedCopy(incomingStudents));
    }
    EXPECT_EQ(storedStudents(), incomingStudents);
}

}  // namespace
