#include <gtest/gtest.h>

#include "platform/process_setup.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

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
    return RUN_ALL_TESTS();
}
