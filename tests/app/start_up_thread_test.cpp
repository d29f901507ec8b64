#include "support/test_env.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

using StartUpThreadTest = TempDirTest;

// The start-up helper's thread runs from before the application object is made. Held back
// there, the program gives the helper all the time to make the process's first Qt object,
// which would make Qt take the helper for the main thread: a window that ignores input and
// whose close does not end the program.
TEST_F(StartUpThreadTest, AHelperAtWorkBeforeTheApplicationLeavesTheWindowAliveToItsClose) {
    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    // 300 ms before the application object, the window closed 1.5 s after it has shown.
    program.start(QStringLiteral(HALCYN_START_UP_PROBE),
                  {QStringLiteral("300"), QStringLiteral("1500")});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished(10000);
    }
    const QByteArray log = program.readAllStandardError();
    const QByteArray firstLine = log.left(log.indexOf('\n'));
    EXPECT_FALSE(firstLine.contains("not created in the main() thread")) << firstLine.constData();
    EXPECT_FALSE(log.contains("WARNING: QApplication")) << log.constData();
    ASSERT_TRUE(ended) << "the window's close did not end the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
