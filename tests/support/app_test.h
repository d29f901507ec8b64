#pragma once

#include "app/app_context.h"
#include "app/halcyn_app.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_system_theme.h"
#include "support/test_env.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
namespace fluent {
class ContentDialog;
}

// An application context over fakes in the test's folder: scripted file dialogs, a desktop
// brightness switched by hand, a recording launcher, the preferences in an INI file, the
// remote host on loopback, and short durations.
class AppTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The context; `configure` may change the services before it is made.
    AppContext& makeContext(const std::function<void(AppContext::Services&)>& configure = {});
    // The root over the context (made first when there is none), its window shown.
    HalcynApp& startApp();
    // Closes the window and waits until no store is loading.
    void stopApp();

    // The open modal dialog (none when no dialog is open).
    static fluent::ContentDialog* openDialog();
    // Waits for a dialog titled `title` and presses its button `button`; false when none came.
    static bool answerDialog(const QString& title, const QString& button);

    // With HALCYN_SCREENSHOT_DIR set, saves a grab of `widget` there as `name`.png.
    static void saveScreenshot(QWidget* widget, const QString& name);

    Timings shortTimings() const;

    FakeFileDialogs* dialogs = nullptr;
    FakeSystemTheme* systemTheme = nullptr;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<HalcynApp> app;
};
