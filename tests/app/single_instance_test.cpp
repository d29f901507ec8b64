#include "app/single_instance.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <memory>

namespace {

// Runs the program itself, as a user would start it twice on one database.
class SingleInstanceTest : public TempDirTest {
protected:
    void TearDown() override {
        for (auto& p : m_started) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
        TempDirTest::TearDown();
    }

    QProcess& start() {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(programEnvironment());
        p->start(QStringLiteral(HALCYN_EXECUTABLE), {});
        EXPECT_TRUE(p->waitForStarted(10000));
        m_started.push_back(std::move(p));
        return *m_started.back();
    }

    QString lockPath() const { return databasePath() + ".lock"; }

    // The process id written in the lock file; 0 when there is none.
    qint64 lockOwner() const { return lockOwner(databasePath()); }
    static qint64 lockOwner(const QString& place) {
        QFile f(place + ".lock");
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return f.readLine().trimmed().toLongLong();
    }

    bool waitForOwner(const QProcess& p) const {
        return waitUntil([&] { return lockOwner() == p.processId(); }, 30000);
    }

    std::vector<std::unique_ptr<QProcess>> m_started;
};

TEST_F(SingleInstanceTest, ASecondStartExitsWhileTheFirstRunsAndADeadOnesLockIsTakenOver) {
    QProcess& first = start();
    ASSERT_TRUE(waitForOwner(first));

    QProcess& second = start();
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), InstanceLock::kAlreadyRunningExitCode);
    EXPECT_TRUE(
        second.readAllStandardError().contains("Halcyn is already running with this database.\n"));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(lockOwner(), first.processId());

    // Killed outright, the first program leaves its lock file behind.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(lockPath()));

    QProcess& third = start();
    ASSERT_TRUE(waitForOwner(third));
    EXPECT_FALSE(third.waitForFinished(1500));
    EXPECT_EQ(third.state(), QProcess::Running);
    EXPECT_FALSE(third.readAllStandardError().contains("already running"));
}

// Within one process too, one holder at a time; the lock ends with its holder, and a place
// whose folder takes no file starts without one.
TEST_F(SingleInstanceTest, OneHolderAtATimeAndAnUnwritableFolderStartsWithout) {
    const QString place = path(QStringLiteral("halcyn.db"));
    {
        InstanceLock first(place);
        ASSERT_TRUE(first.acquire());
        EXPECT_TRUE(first.acquire());  // a holder asking again still holds it
        InstanceLock second(place);
        EXPECT_FALSE(second.acquire());
        EXPECT_EQ(lockOwner(place), QCoreApplication::applicationPid());
    }
    InstanceLock third(place);
    EXPECT_TRUE(third.acquire());
    InstanceLock nowhere(path(QStringLiteral("no such folder/halcyn.db")));
    EXPECT_TRUE(nowhere.acquire());
}

}  // namespace
