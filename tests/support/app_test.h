#pragma once

#include "app/halcyn_app.h"
#include "context/app_context.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_system_theme.h"
#include "support/test_app_context.h"
#include "support/test_env.h"

#include <QString>

#include <functional>
#include <memory>

namespace fluent {
class ContentDialog;
}

// A test that runs the application root over a test context in its own folder.
class AppTest : public TempDirTest {
protected:
    void TearDown() override;

    // The context; `configure` may change the services before it is made.
    AppContext& makeContext(const std::function<void(AppContext::Services&)>& configure = {});
    // The root over the context (made first when there is none), its window shown.
    HalcynApp& startApp();
    // Closes the window and waits until the stores have gone quiet.
    void stopApp();
    // Waits until no store notifies while the database's queue runs empty.
    void waitForQuiet();

    // The open modal dialog (none when no dialog is open).
    static fluent::ContentDialog* openDialog();
    // Waits for a dialog titled `title` and presses its button `button`; false when none came.
    static bool answerDialog(const QString& title, const QString& button);

    FakeFileDialogs* dialogs = nullptr;
    FakeSystemTheme* systemTheme = nullptr;
    std::unique_ptr<TestAppContext> test;
    AppContext* context = nullptr;
    std::unique_ptr<HalcynApp> app;
};
