#include "platform/known_folders.h"

#include "support/test_env.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Points the per-user folders at the test's own directory for its lifetime.
class KnownFoldersTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        qputenv("HOME", path().toUtf8());
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
    }
    void TearDown() override {
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
        TempDirTest::TearDown();
    }

private:
    const QByteArray m_home = qgetenv("HOME");
    const QByteArray m_config = qgetenv("XDG_CONFIG_HOME");
};

}  // namespace

// A folder the system names but that does not exist is no place to save to.
TEST_F(KnownFoldersTest, NameOnlyFoldersThatExist) {
    const auto folders = createSystemKnownFolders();
    EXPECT_EQ(folders->downloads(), std::nullopt);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Downloads"))));
    EXPECT_EQ(folders->downloads(), path(QStringLiteral("Downloads")));
    // Documents is the last resort: named even before it exists.
    EXPECT_EQ(folders->documents(), path(QStringLiteral("Documents")));
}
