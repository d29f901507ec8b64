// The header and footer rows of a list beside an open panel: their two groups go onto two
// rows when the list is narrow, so they never ask for more than the wider group.
#include <gtest/gtest.h>

#include "components/list_layout.h"
#include "components/pager.h"
#include "components/search_box.h"
#include "support/fit_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// `row` alone in a shown window of `width`, laid out.
void layOut(QWidget& window, QWidget* row, int width) {
    window.resize(width, 200);
    window.show();
    QApplication::processEvents();
    // The row's own wrap asks for a second layout pass.
    QApplication::processEvents();
    ASSERT_EQ(row->width(), width);
}

TEST(ListHeaderTest, WrapsItsToolsUnderTheTitleWhenNarrow) {
    struct Case {
        int width;
        bool wrapped;
    };
    const Case cases[] = {{1000, false}, {360, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* header = new ListHeader(
            {.addText = QStringLiteral("Add Student"),
             .searchPlaceholder = QStringLiteral("Search by name, student ID, roll number...")},
            &window);
        header->setTitle(QStringLiteral("Students (2000)"));
        column->addWidget(header);
        column->addStretch(1);
        layOut(window, header, c.width);

        // The least width is the wider group's: the window is not made wider.
        EXPECT_LE(header->minimumSizeHint().width(), 360);
        const QStringList cut = cutOffWidgets(&window);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        SearchBox* search = header->searchBox();
        auto* add = header->findChild<QAbstractButton*>(QStringLiteral("addButton"));
        const int titleBottom =
            header->titleLabel()->mapTo(header, header->titleLabel()->rect().bottomLeft()).y();
        const int searchTop = search->mapTo(header, QPoint()).y();
        EXPECT_EQ(searchTop > titleBottom, c.wrapped);
        EXPECT_GE(search->width(), 160);
        // The tools stay at the right edge, one row or two.
        EXPECT_EQ(add->mapTo(header, add->rect().topRight()).x(), header->width() - 1);
    }
}

// The selection face, never shown, has no width of its own: its layout passes after the
// first frame must not wrap it as if it were narrow, or the header grows to two rows and the
// whole list moves down and back (and is drawn again) at the first load.
TEST(ListHeaderTest, AWideHeaderKeepsOneRowThroughItsLayoutPasses) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new ListHeader(
        {.addText = QStringLiteral("Add Event"), .searchPlaceholder = {}, .withExport = false},
        &window);
    header->setTitle(QStringLiteral("Events (0)"));
    column->addWidget(header);
    column->addStretch(1);
    layOut(window, header, 1000);
    const int oneRow = header->height();
    EXPECT_LT(oneRow, 2 * header->titleLabel()->height());
    QList<int> heights;
    for (int pass = 0; pass < 4; ++pass) {
        QApplication::processEvents();
        heights << header->height();
    }
    EXPECT_EQ(heights, QList<int>(4, oneRow));

    // The selection face still wraps by the header's width when it shows.
    header->showSelectionTools(3, false);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(header->height(), oneRow);
    window.resize(300, 200);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_GT(header->height(), oneRow);
}

TEST(ListHeaderTest, ThePagerPutsItsRangeUnderThePageSizesWhenNarrow) {
    for (const int width : {900, 240}) {
        SCOPED_TRACE(width);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* pager = new Pager({5, 10, 12, 25, 50}, &window);
        pager->setState(PagerState::store(1, 10, 2000, 10, true));
        column->addWidget(pager);
        column->addStretch(1);
        layOut(window, pager, width);
        EXPECT_LE(pager->minimumSizeHint().width(), 240);
        const QStringList cut = cutOffWidgets(&window);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        auto* range = pager->findChild<QLabel*>(QStringLiteral("pageRange"));
        auto* sizes = pager->findChild<QWidget*>(QStringLiteral("rowsPerPage"));
        EXPECT_EQ(range->mapTo(pager, QPoint()).y() > sizes->mapTo(pager, QPoint()).y(),
                  width < 900);
    }
}

}  // namespace
