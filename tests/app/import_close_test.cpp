#include "app/single_instance.h"
#include "database/database_helper.h"
#include "models/school_model.h"
#include "platform/sqlite_database.h"
#include "support/test_env.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// The program started over a school, a clerk's import begun in it of a pipe named like a
// database file, which blocks its reader as a network share that stopped answering would, and
// the window closed while the import waits on it.
class ImportCloseTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        DatabaseHelper helper;
        SchoolModel school;
        school.name = QStringLiteral("Green Valley School");
        await(helper.insertSchool(school));
        await(helper.closeDatabase());
        picked = path(QStringLiteral("stalled share.db"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(picked).constData(), 0600), 0);
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
        if (writer.joinable())
            writer.join();
        TempDirTest::TearDown();
    }

    // The first 100 bytes of a real database file: what the program's first look at the
    // picked file accepts.
    QByteArray databaseHeader() {
        const QString file = path(QStringLiteral("header source.db"));
        auto db = await(SqliteDatabase::open(file, OpenOptions{}));
        await(db->execute(QStringLiteral("CREATE TABLE t(x)")));
        await(db->close());
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.read(100);
    }
    // Once the program opens the pipe, writes `bytes` into it and closes its end: the next
    // open of the pipe by the program waits again.
    void writeOnceWhenOpened(QByteArray bytes) {
        writer = std::thread([path = QFile::encodeName(picked), bytes] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < until) {
                // Fails with ENXIO while no reader has the pipe open.
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    [[maybe_unused]] const ssize_t written =
                        ::write(fd, bytes.constData(), size_t(bytes.size()));
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }

    void startAndPick() {
        program.setProcessEnvironment(programEnvironment());
        program.start(QStringLiteral(HALCYN_IMPORT_CLOSE_PROBE), {picked});
        ASSERT_TRUE(program.waitForStarted(10000));
        ASSERT_TRUE(waitForLine("picked", 60000)) << said.constData();
    }
    // Waits until the program has said `line`, or has ended; false when it has not said it.
    bool waitForLine(const QByteArray& line, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!said.contains(QByteArray(line + '\n'))) {
            if (program.state() == QProcess::NotRunning || clock.elapsed() > ms)
                break;
            program.waitForReadyRead(50);
            said += program.readAllStandardError();
        }
        said += program.readAllStandardError();
        return said.contains(QByteArray(line + '\n'));
    }
    // What imports leave beside the database.
    QStringList temporaries() const {
        return QDir(QFileInfo(databasePath()).absolutePath())
            .entryList({QStringLiteral("*.import-*")}, QDir::Files | QDir::Hidden);
    }

    // The close ends the program, which holds its lock to its last moment and leaves no copy
    // of the picked file.
    void expectTheCloseEndsTheProgram() {
        program.write("close\n");
        ASSERT_TRUE(waitForLine("closing", 10000)) << said.constData();
        // Once main has returned the process lives on a moment; whether it gets there or not,
        // while it runs the lock is its own.
        const bool ended = waitForLine("ended", 10000);
        if (program.state() != QProcess::NotRunning) {
            InstanceLock another(databasePath());
            EXPECT_FALSE(another.acquire()) << "the program ran on without its lock";
        }
        const bool finished =
            program.state() == QProcess::NotRunning || program.waitForFinished(10000);
        said += program.readAllStandardError();
        EXPECT_TRUE(ended && finished) << "the window's close left the program running\n"
                                       << said.constData();
        if (finished) {
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.constData();
            EXPECT_EQ(program.exitCode(), 0) << said.constData();
        }
        EXPECT_EQ(temporaries(), QStringList());
    }

    QString picked;
    QProcess program;
    QByteArray said;
    std::thread writer;
};

TEST_F(ImportCloseTest, TheCloseEndsTheProgramWhileTheFirstReadOfThePickedFileWaits) {
    startAndPick();
    // The import is at the file by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expectTheCloseEndsTheProgram();
}

TEST_F(ImportCloseTest, TheCloseEndsTheProgramAndRemovesTheCopyWhileTheCopyWaitsForThePickedFile) {
    // The header reads as a database's; the copy's read of the file then waits.
    writeOnceWhenOpened(databaseHeader());
    startAndPick();
    // The copy is made before the window closes.
    EXPECT_TRUE(waitUntil([&] { return !temporaries().isEmpty(); }, 10000));
    expectTheCloseEndsTheProgram();
}

}  // namespace
