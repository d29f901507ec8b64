/*
 * Checks how a PDF reaches disk: a proposed name is reduced to one path component, a save dialog
 * offers it, and the bytes go to the path that the dialog returns. A fake dialog stands in for the
 * user, so each test queues its answer before the call that asks for it, then reads the recorded
 * call and the temporary folder. Cancelling is an ordinary result, while a path that cannot be
 * written ends in an exception.
 */
#include "platform/print_share_service.h"
#include "platform/errors.h"
#include "support/fake_file_dialogs.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

TEST(SanitizeFileNameTest, MakesOnePathComponent) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Grade 5 A_Timetable_2025-01-31.pdf", "Grade 5 A_Timetable_2025-01-31.pdf"},
        {"Mid-Term_Exams_(Filtered)_Schedule.pdf", "Mid-Term_Exams_(Filtered)_Schedule.pdf"},
        {"Fee_Challan_Zoë Ñúñez_March_2025.pdf", "Fee_Challan_Zoë Ñúñez_March_2025.pdf"},
        {"../../etc/passwd", "____etc_passwd"},
        {"..\\..\\Windows\\evil.pdf", "____Windows_evil.pdf"},
        {"a...b.pdf", "a_.b.pdf"},
        {"C:report.pdf", "C_report.pdf"},
        {"what?<is>|this*\".pdf", "what__is__this__.pdf"},
        {"tab\there\nnewline.pdf", "tab_here_newline.pdf"},
        {"  name ends in dots...", "name ends in dots_"},
        {"CON", "_CON"},
        {"lpt1.pdf", "_lpt1.pdf"},
        {"CONTENT.pdf", "CONTENT.pdf"},
        {"", "document.pdf"},
        {".", "document.pdf"},
        {" . ", "document.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitizeFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // 304 characters in, 200 out: the cut falls in the stem, leaving 196 x's before the extension.
    const QString longName = QString(300, u'x') + QStringLiteral(".pdf");
    const QString cut = sanitizeFileName(longName);
    EXPECT_EQ(cut.size(), 200);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("x.pdf")));
}

class SavingPrintShareServiceTest : public TempDirTest {
protected:
    FakeFileDialogs dialogs;
    // Built from dialogs, so it must stay declared after it: members are constructed in
    // declaration order.
    SavingPrintShareService service{dialogs};
    const QByteArray bytes = QByteArrayLiteral("%PDF-1.4 test bytes");
};

TEST_F(SavingPrintShareServiceTest, WritesToThePickedPathUnderTheSanitisedName) {
    const QString target = path(QStringLiteral("out.pdf"));
    {
        // The block closes the file before the service writes. Its text is longer than bytes, so a
        // write that did not truncate would leave a tail for readAll to show.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older, longer file that is replaced whole");
    }
    dialogs.queueSave(target);
    EXPECT_TRUE(await(service.share(bytes, QStringLiteral("Ali/Raza_Schedule.pdf"))));

    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].kind, FakeFileDialogs::Kind::Save);
    EXPECT_EQ(dialogs.calls()[0].suggestedName, QStringLiteral("Ali_Raza_Schedule.pdf"));
    EXPECT_EQ(dialogs.calls()[0].extension, QStringLiteral("pdf"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

TEST_F(SavingPrintShareServiceTest, CancelWritesNothing) {
    dialogs.queueSave(std::nullopt);
    EXPECT_FALSE(await(service.share(bytes, QStringLiteral("a.pdf"))));
    EXPECT_TRUE(QDir(path()).isEmpty());
}

TEST_F(SavingPrintShareServiceTest, UnwritablePathFailsAndLeavesNoFile) {
    const QString target = path(QStringLiteral("missing-folder/out.pdf"));
    dialogs.queueSave(target);
    try {
        await(service.share(bytes, QStringLiteral("out.pdf")));
        FAIL() << "no failure";
    } catch (const AppException& e) {
        // Only the start is compared, leaving the wording after the path free.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Could not save ") + target)) << e.what();
    }
    // An empty folder also shows that missing-folder was not created on the way.
    EXPECT_TRUE(QDir(path()).isEmpty());
}

// The bytes are asked for only once a place is picked; a failed write names where.
TEST_F(SavingPrintShareServiceTest, APickedFileAsksForTheBytesOnlyAfterThePick) {
    struct Case {
        const char* name;
        std::optional<QString> picked;
        bool written;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, false},
        {"picked", path(QStringLiteral("slip.pdf")), true},
        {"unwritable", path(QStringLiteral("missing-folder/slip.pdf")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.queueSave(c.picked);
        int asked = 0;
        const auto make = [&] {
            ++asked;
            return QtFuture::makeReadyFuture(bytes);
        };
        std::optional<QString> failedAt;
        std::optional<QString> saved;
        try {
            saved = await(saveToPickedFile(dialogs, QStringLiteral("Save PDF"),
                                           QStringLiteral("a/b.pdf"), QStringLiteral("pdf"), make));
        } catch (const FileWriteFailure& e) {
            failedAt = e.path();
        }
        // The fake keeps its calls across the cases, so this pass's call is the last one.
        EXPECT_EQ(dialogs.calls().last().suggestedName, QStringLiteral("a_b.pdf"));
        // The unwritable case counts one too: the bytes are made before the write fails.
        EXPECT_EQ(asked, c.picked ? 1 : 0);
        EXPECT_EQ(saved.has_value(), c.written);
        // A cancelled save leaves both saved and failedAt empty, which tells it apart from a
        // failure.
        EXPECT_EQ(failedAt.has_value(), c.picked && !c.written);
        if (failedAt) {
            EXPECT_EQ(*failedAt, *c.picked);
        }
        EXPECT_EQ(QFile::exists(c.picked.value_or(QString())), c.written);
    }
}
