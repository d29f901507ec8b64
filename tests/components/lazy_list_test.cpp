// The lazy list's refill: a redraw and a scroll show their rows in the widgets
// it keeps, each with the row it now holds, and build only when none fits.
#include <gtest/gtest.h>

#include "components/lazy_list.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>

namespace {

// Counts how many labels a list builds across redraws and scrolls, to prove that kept widgets are
// reused. fill() hands the list a builder that raises a counter, a fixed row height and, if asked,
// a refill callback; the tests compare the counter before and after an action. The visible labels
// and their texts are then checked, so that a reused label carries its new row and no stale one
// stays behind.
class LazyListRefillTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(300, 400);
        list.show();
    }
    // 200 rows of 40 pixels labelled "<prefix><row>"; with `refill`, kept labels take them.
    void fill(const QString& prefix, bool refill, bool fits = true) {
        // Captured by value, prefix included, because the list calls these callbacks again on
        // later scrolls, after fill() has returned.
        const auto text = [prefix](int row) -> QString {
            return prefix + QString::number(row);
        };
        list.setRows(
            200,
            [this, text](int row) {
                ++built;
                auto* l = new QLabel(text(row));
                l->setFixedHeight(40);
                return l;
            },
            [](int, int) { return 40; },
            refill ? LazyList::Refill([text, fits](QWidget* w, int row) {
                // A refusal leaves the label untouched, and the list must then build one for the
                // row.
                if (!fits)
                    return false;
                static_cast<QLabel*>(w)->setText(text(row));
                return true;
            })
                   : LazyList::Refill());
        QCoreApplication::processEvents();
    }
    QString shown(int row) const {
        auto* l = qobject_cast<QLabel*>(list.rowWidget(row));
        return l && l->isVisible() ? l->text() : QStringLiteral("<not shown>");
    }
    int visibleLabels() const {
        int n = 0;
        // isVisible() stays true for a label merely scrolled out of the viewport, so this counts
        // labels not hidden, not those on screen.
        for (QLabel* l : list.viewport()->findChildren<QLabel*>()) n += l->isVisible();
        return n;
    }

    LazyList list;
    int built = 0;
};

TEST_F(LazyListRefillTest, ARedrawRefillsTheKeptWidgets) {
    fill(QStringLiteral("a"), true);
    const int first = built;
    ASSERT_GT(first, 0);
    fill(QStringLiteral("b"), true);
    EXPECT_EQ(built, first);
    EXPECT_EQ(shown(0), "b0");
    // The first rows are built without gaps: with 12 built, the last is row 11.
    EXPECT_EQ(shown(first - 1), "b" + QString::number(first - 1));
    EXPECT_EQ(visibleLabels(), first);
}

TEST_F(LazyListRefillTest, ScrolledFarRowsLendTheirWidgetsToTheRowsThatCome) {
    fill(QStringLiteral("a"), true);
    const int first = built;
    list.scrollToRow(100);
    list.scrollToRow(199);
    EXPECT_EQ(shown(199), "a199");
    EXPECT_EQ(shown(0), "<not shown>");
    // Only the rows kept near either place were ever built.
    EXPECT_LE(built, 3 * first);
    const int scrolled = built;
    // Row 0 needs a label again here; an unchanged count means it took a kept one.
    list.verticalScrollBar()->setValue(0);
    EXPECT_EQ(shown(0), "a0");
    EXPECT_EQ(built, scrolled);
}

TEST_F(LazyListRefillTest, WithoutARefillOrOneThatRefusesEveryRowIsBuiltAgain) {
    for (const bool refill : {false, true}) {
        SCOPED_TRACE(refill);
        fill(QStringLiteral("a"), refill);
        // Carries out pending deleteLater() calls now, so that dropped labels are not counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int inView = visibleLabels();
        // Taken after the first fill, since the second pass starts with labels left from the
        // first.
        const int before = built;
        fill(QStringLiteral("b"), refill, false);
        EXPECT_EQ(built - before, inView);
        EXPECT_EQ(shown(0), "b0");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(visibleLabels(), inView);
    }
}

}  // namespace
