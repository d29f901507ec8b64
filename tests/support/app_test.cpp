/*
 * Puts the application root under test: makeContext() builds the services on the test's own
 * folder, startApp() runs the root over them, and the waiting and dialog helpers let a test act on
 * it once it has settled. `dialogs`, `systemTheme` and `context` are borrowed from `test`, so they
 * are good only while it lives. Teardown therefore runs from the root down to the context.
 */
#include "support/app_test.h"

#include "app/halcyn_app.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/content_dialog.h"
#include "fluent/theme.h"
#include "platform/preferences.h"
#include "providers/class_provider.h"
#include "providers/event_provider.h"
#include "providers/exam_provider.h"
#include "providers/expense_provider.h"
#include "providers/fee_challan_provider.h"
#include "providers/parent_provider.h"
#include "providers/salary_provider.h"
#include "providers/school_provider.h"
#include "providers/settings_provider.h"
#include "providers/student_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "utilities/custom_theme.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

// stopApp() must come before test.reset(): the root stands on the context, and waitForQuiet()
// needs `context` still set to reach the stores.
void AppTest::TearDown() {
    stopApp();
    test.reset();
    context = nullptr;
    // The theme and accent are the process's: the next test starts from the defaults.
    setPrimaryColor(QColor::fromRgba(SettingsProvider::defaultPrimaryColor));
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    TempDirTest::TearDown();
}

AppContext& AppTest::makeContext(const std::function<void(AppContext::Services&)>& configure) {
    test =
        std::make_unique<TestAppContext>(path(), QStringLiteral("http://127.0.0.1:9"), configure);
    dialogs = test->fileDialogs;
    systemTheme = test->systemTheme;
    context = test->context.get();
    return *context;
}

// A context made earlier is kept, so a test can configure services or fill the database before the
// root starts.
HalcynApp& AppTest::startApp() {
    if (!context)
        makeContext();
    app = std::make_unique<HalcynApp>(*context);
    app->start();
    return *app;
}

void AppTest::stopApp() {
    app.reset();
    waitForQuiet();
}

// Each round notes the count, runs a query, waits and compares. If two notifications come in round
// one, `seen` is 0 and `changes` 2, so a second round runs; if that one brings none, the loop
// ends. After 100 rounds it gives up without reporting it.
void AppTest::waitForQuiet() {
    if (!context)
        return;
    AppContext& c = *context;
    // A store may go on reading (its whole-table figures) after its loading flag is down:
    // quiet means no notification while the database's queue runs empty.
    int changes = 0;
    std::vector<QMetaObject::Connection> watches;
    for (const Provider* p : std::initializer_list<const Provider*>{
             &c.schoolProvider(), &c.studentProvider(), &c.teacherProvider(), &c.parentProvider(),
             &c.classProvider(), &c.subjectProvider(), &c.examProvider(), &c.feeChallanProvider(),
             &c.salaryProvider(), &c.eventProvider(), &c.expenseProvider(),
             &c.settingsProvider()}) {
        watches.push_back(QObject::connect(p, &Provider::changed, [&changes] { ++changes; }));
    }
    // `seen` starts at -1, which no count equals, so at least one round runs.
    for (int seen = -1, rounds = 0; seen != changes && rounds < 100; ++rounds) {
        seen = changes;
        if (auto db = c.database().currentHandle(); db && db->isOpen()) {
            try {
                await(db->execute(QStringLiteral("SELECT 1")));
            } catch (...) {
                // Closed meanwhile: nothing is queued on it any more.
            }
        }
        // The condition never holds, so the whole timeout passes and late notifications get their
        // chance to arrive.
        waitUntil([] { return false; }, 30);
    }
    // The watchers refer to the local `changes`, so none may outlive this call.
    for (const auto& w : watches) QObject::disconnect(w);
}

fluent::ContentDialog* AppTest::openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<fluent::ContentDialog*>(w); d && d->isVisible())
            return d;
    }
    // findChildren() leaves out the widget it is called on, so dialogs that are windows themselves
    // need the loop above and embedded ones need this.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        for (auto* d : w->findChildren<fluent::ContentDialog*>()) {
            if (d->isVisible())
                return d;
        }
    }
    return nullptr;
}

bool AppTest::answerDialog(const QString& title, const QString& button) {
    fluent::ContentDialog* dialog = nullptr;
    const bool shown = waitUntil([&] {
        dialog = openDialog();
        if (!dialog)
            return false;
        auto* t = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        return t && t->text() == title;
    });
    if (!shown)
        return false;
    // `button` is matched against the object name, not the caption.
    auto* b = dialog->findChild<fluent::Button*>(button);
    if (!b)
        return false;
    b->click();
    // Only the pointer is compared: the click may have deleted the dialog, so it must not be
    // dereferenced here. Another dialog opening in its place also counts as closed.
    return waitUntil([dialog] { return openDialog() != dialog; });
}
