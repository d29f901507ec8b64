// Typing into a store-searched list page while its loads wait on the worker: the box
// keeps its text, its place and the focus, and of the queued searches the last one is
// shown.
#include <gtest/gtest.h>

#include "components/state_frame.h"
#include "platform/sqlite_database.h"
#include "screens/record_pages.h"
#include "support/seed.h"
#include "support/worker_hold.h"

#include <QTest>

#include <functional>

namespace {

struct HeldSearchCase {
    const char* name;
    std::function<void(const SqliteDatabase::Handle&)> seed;
    PageMaker page;
    const char* typedFirst;
    const char* typedLast;
    const char* found;  // the title once the last search is shown
    int nameColumn;
    const char* match;  // the one row it finds, by name
};

using HeldSearchTest = RecordPagesTest<HeldSearchCase>;

TEST_P(HeldSearchTest, TypingKeepsTextAndFocusAndTheLastSearchWins) {
    const HeldSearchCase& c = GetParam();
    c.seed(db());
    open();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    SearchBox* box = searchBox();
    box->setFocus();
    {
        WorkerHold hold(db());
        QTest::keyClicks(box, QString::fromLatin1(c.typedFirst));
        QCoreApplication::processEvents();
        EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Loading);
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->hasFocus());
        // The earlier searches are still queued when the text changes again.
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typedLast));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.typedLast));
        EXPECT_TRUE(box->hasFocus());
    }
    // Each load ends on its own: wait for the last one's result.
    EXPECT_TRUE(waitUntil([&] { return title() == QString::fromLatin1(c.found); }))
        << title().toStdString();
    settle();
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Content);
    EXPECT_EQ(column(c.nameColumn), QStringList{QString::fromLatin1(c.match)});
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->cursorPosition(), QString::fromLatin1(c.typedLast).size());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HeldSearchTest,
    ::testing::Values(
        HeldSearchCase{"Classes",
                       [](const SqliteDatabase::Handle& db) {
                           for (int i = 1; i <= 12; ++i)
                               seed::schoolClass(
                                   db, {.className =
                                            QStringLiteral("Class %1").arg(i, 2, 10, QChar(u'0'))});
                           seed::schoolClass(db, {.className = QStringLiteral("Zeta")});
                       },
                       classesPage(), "Class 1", "zet", "Classes (1 found)", 1, "Zeta"},
        HeldSearchCase{"Parents",
                       [](const SqliteDatabase::Handle& db) {
                           seed::parents(db, 30);
                           seed::parent(db, {.name = QStringLiteral("Zahid Ali")});
                       },
                       parentsPage(), "Parent 1", "zah", "Parents (1 found)", 2, "Zahid Ali"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
