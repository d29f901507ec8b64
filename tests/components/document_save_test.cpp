// Saving a document where the user picks and opening it for printing.
#include "components/export_runner.h"
#include "platform/errors.h"
#include "support/fake_file_dialogs.h"
#include "support/recording_launcher.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

namespace {

// Each test works in its own temporary directory with a scripted save dialog and a launcher that
// records what it is asked to open. A test queues the dialog's answer first, then awaits
// saveDocument, then checks the returned path, the file's bytes and the launcher's list.
class DocumentSaveTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeFileDialogs dialogs;
    RecordingLauncher launcher;
    // Counted inside the build callback; atomic, so the count stays sound whichever thread runs
    // the build.
    std::atomic<int> builds{0};

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // The suggested name holds a slash and a colon on purpose: the cancel test expects "A/B: C" to
    // reach the dialog as "A_B_ C", with the space kept. The callback captures the fixture, so a
    // job must not outlive its test.
    DocumentSave job(QByteArray bytes, bool open) {
        return {QStringLiteral("Save Fee Challan PDF"),
                QStringLiteral("Fee_Challan_A/B: C_March_2025.pdf"), QStringLiteral("pdf"),
                [this, bytes] {
                    ++builds;
                    return bytes;
                },
                open};
    }
    // A file that cannot be opened gives "<missing>", so a failed comparison tells an absent file
    // from an empty one.
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(DocumentSaveTest, CancelBuildsAndWritesNothing) {
    dialogs.queueSave(std::nullopt);
    EXPECT_EQ(await(saveDocument(dialogs, launcher, job("%PDF", true))), std::nullopt);
    // A count of zero shows that the path is asked for before the document is built.
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(launcher.openedFiles.isEmpty());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("Save Fee Challan PDF"));
    EXPECT_EQ(dialogs.calls()[0].suggestedName,
              QStringLiteral("Fee_Challan_A_B_ C_March_2025.pdf"));
    EXPECT_EQ(dialogs.calls()[0].extension, QStringLiteral("pdf"));
}

TEST_F(DocumentSaveTest, WritesReplacingAnOldFileThenOpensOnlyWhenAsked) {
    const QString target = path("slip.pdf");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // These 24 bytes are longer than the 6 of "%PDF-1", so a write that did not truncate would
    // leave a tail for the comparison below to catch.
    old.write("an older and longer file");
    old.close();

    dialogs.queueSave(target);
    EXPECT_EQ(await(saveDocument(dialogs, launcher, job("%PDF-1", false))), target);
    EXPECT_EQ(contents(target), QByteArray("%PDF-1"));
    EXPECT_TRUE(launcher.openedFiles.isEmpty());

    dialogs.queueSave(target);
    EXPECT_EQ(await(saveDocument(dialogs, launcher, job("%PDF-2", true))), target);
    EXPECT_EQ(contents(target), QByteArray("%PDF-2"));
    EXPECT_EQ(launcher.openedFiles, QStringList{target});
}

TEST_F(DocumentSaveTest, FailuresNameTheirCause) {
    // A build that fails leaves no file and opens nothing.
    dialogs.queueSave(path("a.pdf"));
    DocumentSave failing = job({}, true);
    // Replaces the callback made by job, so the empty bytes passed there are never used.
    failing.build = []() -> QByteArray {
        throw AppException(QStringLiteral("no glyph for ж"));
    };
    try {
        await(saveDocument(dialogs, launcher, failing));
        // Reached only when nothing was thrown. The try block stands in for EXPECT_THROW because
        // the message is checked too.
        ADD_FAILURE() << "the build failure was not reported";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("no glyph for ж"));
    }
    EXPECT_FALSE(QFile::exists(path("a.pdf")));
    EXPECT_TRUE(launcher.openedFiles.isEmpty());

    // A folder that does not exist.
    dialogs.queueSave(path("missing/b.pdf"));
    EXPECT_THROW(await(saveDocument(dialogs, launcher, job("%PDF", true))), AppException);
    EXPECT_TRUE(launcher.openedFiles.isEmpty());

    // A viewer that does not open: the file is written and the failure names it.
    launcher.openSucceeds = false;
    dialogs.queueSave(path("c.pdf"));
    try {
        await(saveDocument(dialogs, launcher, job("%PDF", true)));
        ADD_FAILURE() << "the failed open was not reported";
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().contains(path("c.pdf"))) << e.message().toStdString();
    }
    EXPECT_EQ(contents(path("c.pdf")), QByteArray("%PDF"));
}

}  // namespace
