// The record pages over an empty store: the page's own empty view in place of the rows,
// no pager, and an export that refuses with the page's bar before any file is asked for.
#include <gtest/gtest.h>

#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "screens/record_pages.h"
#include "support/fake_file_dialogs.h"
#include "support/test_app_context.h"

#include <QLabel>

#include <functional>

namespace {

// Checks four record pages that have no rows, using one parameterised test: each EmptyCase gives
// the page to open and the texts it must show, and the test body reads them through GetParam().
// The title, empty view and hidden pager come first; then a page with an export is asked for each
// format in turn and must answer with its bar. A null exportTitle picks the shorter path, where
// the export button must be absent. The file dialogs' call list is read after the loop, so one
// check covers every format tried.
struct EmptyCase {
    const char* name;
    PageMaker page;
    const char* title;
    const char* emptyTitle;
    const char* emptySubtitle;
    // The export's question, its first line, and the formats tried; none: no export.
    const char* exportTitle;
    const char* exportLine;
    QStringList choices;
    const char* barTitle;
    const char* barMessage;
    fluent::InfoBarSeverity severity;
};

using EmptyPagesTest = RecordPagesTest<EmptyCase>;

TEST_P(EmptyPagesTest, ShowTheirEmptyViewAndRefuseExports) {
    const EmptyCase& c = GetParam();
    open();
    EXPECT_EQ(title(), QString::fromLatin1(c.title));
    EXPECT_TRUE(table()->isShowingEmptyState());
    EXPECT_EQ(text("emptyTitle"), QString::fromLatin1(c.emptyTitle));
    EXPECT_EQ(text("emptySubtitle"), QString::fromLatin1(c.emptySubtitle));
    EXPECT_FALSE(pager()->isVisible());
    if (!c.exportTitle) {
        EXPECT_EQ(child<QAbstractButton>("exportButton"), nullptr);
        // Leaving here also keeps the null texts and the severity of such a case from being
        // compared; in the Classes row they are only fillers.
        return;
    }
    for (const QString& choice : c.choices) {
        SCOPED_TRACE(choice.toStdString());
        click("exportButton");
        fluent::ContentDialog* dialog = ui::waitForDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.exportTitle));
        // Only the first two texts are compared, so the rest of the dialog can change without
        // touching this test.
        EXPECT_EQ(ui::dialogTexts().mid(0, 2), (QStringList{QString::fromLatin1(c.exportTitle),
                                                            QString::fromLatin1(c.exportLine)}));
        ASSERT_TRUE(ui::answerDialog(choice));
        const auto bar = ui::waitForBar(QString::fromLatin1(c.barTitle));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, QString::fromLatin1(c.barMessage));
        EXPECT_EQ(bar->severity, int(c.severity));
        // Both formats end in a bar with the same title, so one left from this round would satisfy
        // the next round's wait at once.
        waitUntil([] { return ui::bars().isEmpty(); });
    }
    EXPECT_TRUE(m_app->fileDialogs->calls().isEmpty());
}

// Each string is the answer given to the question as well as the trace printed on a failure.
const QStringList kBothFormats{QStringLiteral("csvChoice"), QStringLiteral("pdfChoice")};

// The lambda turns the name field into the end of the test's name, so names must differ and hold
// no spaces. Teachers differs from the other exports: a Warning titled "No Data", with a full stop
// in its message.
INSTANTIATE_TEST_SUITE_P(
    Pages, EmptyPagesTest,
    ::testing::Values(EmptyCase{"Classes",
                                classesPage(),
                                "Classes (0)",
                                "No classes found",
                                "Click \"Add Class\" to get started",
                                nullptr,
                                nullptr,
                                {},
                                nullptr,
                                nullptr,
                                fluent::InfoBarSeverity::Error},
                      EmptyCase{"Parents", parentsPage(), "Parents (0)", "No parents found",
                                "Click \"Add Parent\" to get started", "Export All Parents",
                                "Export all 0 parents", kBothFormats, "Export Failed",
                                "No parents to export", fluent::InfoBarSeverity::Error},
                      EmptyCase{"Students", studentsPage(), "Students (0)", "No students found",
                                "Click \"Add Student\" to get started", "Export All Students",
                                "Export all 0 students", kBothFormats, "Export Failed",
                                "No students to export", fluent::InfoBarSeverity::Error},
                      EmptyCase{"Teachers", teachersPage(), "Teachers (0)", "No teachers found",
                                "Click \"Add Teacher\" to get started", "Export All Teachers",
                                "Export all 0 teachers", kBothFormats, "No Data",
                                "No teachers to export.", fluent::InfoBarSeverity::Warning}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
