#include <gtest/gtest.h>

#include "platform/process_setup.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#if defined(HALCYN_SANITIZE)
// The sanitizers' defaults for every test binary, however it is started; the environment's
// *SAN_OPTIONS still come after these. The suppressions hold only what is not ours.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:"
           "strict_init_order=1";
}
extern "C" const char* __lsan_default_options() {
    return "suppressions=" HALCYN_SOURCE_DIR "/tests/sanitizer/lsan.supp";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:suppressions=" HALCYN_SOURCE_DIR "/tests/sanitizer/ubsan.supp";
}
#endif

namespace {
// What a test leaves queued runs before the next one and before exit, as the program's
// event loop would run it: a dialog's answer reaching a task whose page is gone, a deferred
// delete. Left in the queue at exit, such a task would never end.
class RunLeftoverEvents : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Each round may queue the next step of what the last one resumed.
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};
}  // namespace

// Every test binary runs on the offscreen platform, with the per-user folders of
// the process inside a temporary folder, and the remote host on a closed loopback
// port unless a test starts its own server.
int main(int argc, char** argv) {
    prepareProcess();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("HALCYN_REMOTE_HOST")) {
        qputenv("HALCYN_REMOTE_HOST", "http://127.0.0.1:9");
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qunsetenv("LOCALAPPDATA");
    qunsetenv("APPDATA");
    qunsetenv("USERPROFILE");

    QApplication app(argc, argv);
    QApplication::setOrganizationName("HalcynTests");
    QApplication::setApplicationName("halcyn-tests");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunLeftoverEvents);
    return RUN_ALL_TESTS();
}
