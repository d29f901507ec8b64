#pragma once

#include "context/app_context.h"

#include <functional>
#include <memory>

class FakeFileDialogs;
class FakeKnownFolders;
class FakeSignatureVerifier;
class FakeSystemTheme;
class RecordingLauncher;
class RecordingPrintShareService;

// An AppContext over fakes for UI tests: scripted file dialogs, a recording
// launcher and print-and-share service, a verifier that refuses, a light system
// theme, preferences in the test's folder, the remote host on a loopback URL
// and short durations; the update check shows the program's own dialogs. The fakes stay
// reachable to script and inspect.
struct TestAppContext {
    // `folder` holds the preferences file and the known folders.
    // `configure` may change the services before the context is made.
    explicit TestAppContext(const QString& folder,
                            QString remoteHost = QStringLiteral("http://127.0.0.1:9"),
                            const std::function<void(AppContext::Services&)>& configure = {});
    ~TestAppContext();
    TestAppContext(TestAppContext&&) = default;

    FakeFileDialogs* fileDialogs = nullptr;
    RecordingLauncher* launcher = nullptr;
    FakeSignatureVerifier* signatures = nullptr;
    FakeKnownFolders* knownFolders = nullptr;
    FakeSystemTheme* systemTheme = nullptr;
    RecordingPrintShareService* printShare = nullptr;
    std::unique_ptr<AppContext> context;

    AppContext& operator*() { return *context; }
    AppContext* operator->() { return context.get(); }

    // Durations short enough for tests.
    static Timings shortTimings();
};
