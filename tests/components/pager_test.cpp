// The pager widget in its two modes and its results face.
#include <gtest/gtest.h>

#include "components/pager.h"
#include "fluent/combo_box.h"
#include "support/qt_printers.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>

namespace {

// The child controls are found by object name and driven directly, so a state set from outside is
// checked in what they show, and clicks on them in the signals the pager emits.
TEST(Pager, ShowsStateAndReportsRequests) {
    Pager pager({5, 10, 12, 25, 50});
    auto* sizes = pager.findChild<fluent::ComboBox*>(QStringLiteral("rowsPerPage"));
    auto* previous = pager.findChild<QAbstractButton*>(QStringLiteral("previousPage"));
    auto* next = pager.findChild<QAbstractButton*>(QStringLiteral("nextPage"));
    auto* number = pager.findChild<QLabel*>(QStringLiteral("pageNumber"));

    // A store page: page 2 of parents, 12 a page, with a further page.
    pager.setState(PagerState::store(2, 12, 40, 12, true));
    // Page 2 at 12 a page starts at (2 - 1) * 12 + 1 = 13, and its 12 rows end at 24.
    EXPECT_EQ(pager.rangeText(), "13-24 of 40");
    EXPECT_EQ(sizes->currentText(), "12");
    EXPECT_EQ(number->text(), "2");
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    QSignalSpy sizesChosen(&pager, &Pager::rowsPerPageChosen);
    QSignalSpy back(&pager, &Pager::previousRequested);
    QSignalSpy forward(&pager, &Pager::nextRequested);
    // The index counts from zero, so 3 picks 25 from the sizes given to the constructor.
    sizes->choose(3);
    previous->click();
    next->click();
    ASSERT_EQ(sizesChosen.size(), 1);
    EXPECT_EQ(sizesChosen.at(0).at(0).toInt(), 25);
    EXPECT_EQ(back.size(), 1);
    EXPECT_EQ(forward.size(), 1);

    // Drawing a state is no request.
    pager.setState(PagerState::store(4, 12, 40, 4, false));
    // Three full pages hold 36 rows, so page 4 starts at 37, and its 4 rows end at 40.
    EXPECT_EQ(pager.rangeText(), "37-40 of 40");
    EXPECT_FALSE(next->isEnabled());
    // The spy still holds the one choice made above; a second entry would mean that setState
    // itself had emitted.
    EXPECT_EQ(sizesChosen.size(), 1);
}

TEST(Pager, ResultsFaceReplacesThePagerUntilTheNextState) {
    Pager pager({5, 10});
    pager.setState(PagerState::store(1, 10, 3, 3, false));
    QSignalSpy cleared(&pager, &Pager::clearRequested);
    pager.showResults(QStringLiteral("Search Results: 3 found"), QStringLiteral("Clear Search"));
    EXPECT_TRUE(pager.isShowingResults());
    EXPECT_EQ(pager.findChild<QLabel*>(QStringLiteral("resultsText"))->text(),
              "Search Results: 3 found");
    auto* clear = pager.findChild<QAbstractButton*>(QStringLiteral("clearResults"));
    EXPECT_EQ(clear->text(), "Clear Search");
    clear->click();
    EXPECT_EQ(cleared.size(), 1);
    // The same state as before is enough to leave the results face; nothing in it has to differ.
    pager.setState(PagerState::store(1, 10, 3, 3, false));
    EXPECT_FALSE(pager.isShowingResults());
}

}  // namespace
