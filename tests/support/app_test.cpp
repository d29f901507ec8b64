#include "support/app_test.h"

#include "app/halcyn_app.h"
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
#include "support/fake_installer_platform.h"
#include "support/recording_launcher.h"
#include "utilities/custom_theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QWidget>

void AppTest::SetUp() {
    TempDirTest::SetUp();
}

void AppTest::TearDown() {
    stopApp();
    context.reset();
    // The theme and accent are the process's: the next test starts from the defaults.
    setPrimaryColor(QColor::fromRgba(SettingsProvider::defaultPrimaryColor));
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    TempDirTest::TearDown();
}

Timings AppTest::shortTimings() const {
    Timings t;
    t.updateFetchDeadline = std::chrono::milliseconds(2000);
    t.infoBarDuration = std::chrono::milliseconds(400);
    t.quoteInterval = std::chrono::milliseconds(150);
    t.quoteFade = std::chrono::milliseconds(40);
    return t;
}

AppContext& AppTest::makeContext(const std::function<void(AppContext::Services&)>& configure) {
    AppContext::Services s;
    auto fileDialogs = std::make_unique<FakeFileDialogs>();
    dialogs = fileDialogs.get();
    s.fileDialogs = std::move(fileDialogs);
    s.launcher = std::make_unique<RecordingLauncher>();
    s.signatures = std::make_unique<FakeSignatureVerifier>();
    s.knownFolders = std::make_unique<FakeKnownFolders>();
    auto theme = std::make_unique<FakeSystemTheme>();
    systemTheme = theme.get();
    s.systemTheme = std::move(theme);
    s.remoteHost = QStringLiteral("http://127.0.0.1:9");
    s.preferencesFile = path(QStringLiteral("preferences.ini"));
    if (configure) configure(s);
    context = std::make_unique<AppContext>(std::move(s), shortTimings());
    return *context;
}

HalcynApp& AppTest::startApp() {
    if (!context) makeContext();
    app = std::make_unique<HalcynApp>(*context);
    app->start();
    return *app;
}

void AppTest::stopApp() {
    app.reset();
    if (!context) return;
    AppContext& c = *context;
    const std::function<bool()> idle = [&c] {
        for (const Provider* p : std::initializer_list<const Provider*>{
                 &c.schoolProvider(), &c.studentProvider(), &c.teacherProvider(),
                 &c.parentProvider(), &c.classProvider(), &c.subjectProvider(), &c.examProvider(),
                 &c.feeChallanProvider(), &c.salaryProvider(), &c.eventProvider(),
                 &c.expenseProvider(), &c.settingsProvider()}) {
            if (p->isLoading()) return false;
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(idle, 10000));
    // Let the last continuations and deletions run.
    waitUntil([] { return false; }, 50);
}

fluent::ContentDialog* AppTest::openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<fluent::ContentDialog*>(w); d && d->isVisible()) return d;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        for (auto* d : w->findChildren<fluent::ContentDialog*>()) {
            if (d->isVisible()) return d;
        }
    }
    return nullptr;
}

bool AppTest::answerDialog(const QString& title, const QString& button) {
    fluent::ContentDialog* dialog = nullptr;
    const bool shown = waitUntil([&] {
        dialog = openDialog();
        if (!dialog) return false;
        auto* t = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        return t && t->text() == title;
    });
    if (!shown) return false;
    auto* b = dialog->findChild<fluent::Button*>(button);
    if (!b) return false;
    b->click();
    return waitUntil([dialog] { return openDialog() != dialog; });
}

void AppTest::saveScreenshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("HALCYN_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
