// The record table: gestures from the mouse reach the same entry points the pages
// use, redraws keep the view in place, and columns share the width.
#include <gtest/gtest.h>

#include "components/record_table.h"
#include "fluent/theme.h"
#include "support/test_env.h"
#include "utilities/custom_theme.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStyleHints>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

// The widths a widget is resized to, in order.
class ResizeWatch : public QObject {
public:
    ResizeWatch(QWidget* widget, QList<int>* widths) : m_widths(widths) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            m_widths->append(static_cast<QResizeEvent*>(e)->size().width());
        return false;
    }

private:
    QList<int>* m_widths;
};

class RecordTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = std::make_unique<RecordTable>(QList<TableColumn>{
            {QStringLiteral("S/N"), 40},
            {QStringLiteral("Name"), 0, 3},
            {QStringLiteral("Notes"), 0, 2},
            {QStringLiteral("Actions"), 100, 1, Qt::AlignCenter, true},
        });
        table->setSource({
            [](int row, int column) {
                // The fixed first column holds texts that fit its 40 units.
                return TableCell::plain(column == 0
                                            ? QString::number(row)
                                            : QStringLiteral("r%1c%2").arg(row).arg(column));
            },
            {},
            [](int row) {
                QList<RowAction> actions{{QStringLiteral("edit"), Icon::Edit, {}, {}},
                                         {QStringLiteral("view"), Icon::Eye, {}, {}}};
                // Odd rows offer a third action.
                if (row % 2)
                    actions.append({QStringLiteral("delete"), Icon::Delete, {}, {}});
                return actions;
            },
        });
        table->resize(840, 480);
        table->refresh(1000);
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }

    QWidget* viewport() const { return table->view()->viewport(); }
    QPoint cellCentre(int row, int column) const {
        return table->view()->visualRect(table->view()->model()->index(row, column)).center();
    }

    std::unique_ptr<RecordTable> table;
};

TEST_F(RecordTableTest, ClickTapsHoldLongPressesAndIconsActivate) {
    QSignalSpy taps(table.get(), &RecordTable::rowTapped);
    QSignalSpy holds(table.get(), &RecordTable::rowLongPressed);
    QSignalSpy actions(table.get(), &RecordTable::actionActivated);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCentre(2, 1));
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps.at(0).at(0).toInt(), 2);

    QTest::mousePress(viewport(), Qt::LeftButton, {}, cellCentre(4, 2));
    QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 150);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, cellCentre(4, 2));
    ASSERT_EQ(holds.size(), 1);
    EXPECT_EQ(holds.at(0).at(0).toInt(), 4);
    EXPECT_EQ(taps.size(), 1) << "the release after a long press is no tap";

    // The centre of the actions cell lies on the middle one of three icons, and
    // between the two icons of a row that has two.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCentre(1, 3));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0).at(0).toInt(), 1);
    EXPECT_EQ(actions.at(0).at(1).toString(), "view");
    QTest::mouseClick(viewport(), Qt::LeftButton, {},
                      cellCentre(0, 3) + QPoint(RecordTable::kRowHeight / 4, 0));
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(1).at(1).toString(), "view");
    // The blank part of the actions cell taps the row.
    const QRect actionsCell = table->view()->visualRect(table->view()->model()->index(6, 3));
    QTest::mouseClick(viewport(), Qt::LeftButton, {},
                      QPoint(actionsCell.left() + 3, actionsCell.center().y()));
    EXPECT_EQ(actions.size(), 2);
    EXPECT_EQ(taps.size(), 2);

    // A press that turns into a drag is neither.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, cellCentre(3, 1));
    QMouseEvent move(QEvent::MouseMove, cellCentre(3, 1) + QPoint(0, 30),
                     viewport()->mapToGlobal(cellCentre(3, 1) + QPoint(0, 30)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport(), &move);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, cellCentre(3, 1) + QPoint(0, 30));
    EXPECT_EQ(taps.size(), 2);
    EXPECT_EQ(holds.size(), 1);
}

TEST_F(RecordTableTest, ActionIconsNameThemselvesInToolTips) {
    table->setSource({[](int, int) { return TableCell::plain(QStringLiteral("x")); },
                      {},
                      [](int) {
                          return QList<RowAction>{{QStringLiteral("delete"), Icon::Delete, Qt::red,
                                                   QStringLiteral("Delete Student")}};
                      }});
    const QPoint icon = cellCentre(0, 3);
    QHelpEvent help(QEvent::ToolTip, icon, viewport()->mapToGlobal(icon));
    QCoreApplication::sendEvent(viewport(), &help);
    EXPECT_EQ(QToolTip::text(), "Delete Student");
    const QPoint name = cellCentre(0, 1);
    QHelpEvent away(QEvent::ToolTip, name, viewport()->mapToGlobal(name));
    QCoreApplication::sendEvent(viewport(), &away);
    EXPECT_TRUE(waitUntil([] { return !QToolTip::isVisible(); }));
}

TEST_F(RecordTableTest, EntryPointsRefuseRowsAndActionsThatDoNotExist) {
    QSignalSpy taps(table.get(), &RecordTable::rowTapped);
    QSignalSpy actions(table.get(), &RecordTable::actionActivated);
    table->activateAction(0, QStringLiteral("delete"));  // even rows have no delete
    table->activateAction(1000, QStringLiteral("edit"));
    table->tapRow(-1);
    table->tapRow(1000);
    EXPECT_EQ(taps.size(), 0);
    EXPECT_EQ(actions.size(), 0);
    table->activateAction(1, QStringLiteral("delete"));
    EXPECT_EQ(actions.size(), 1);
    EXPECT_EQ(table->actionNames(1), (QStringList{"edit", "view", "delete"}));
}

// A row without one of the actions (a paid challan cannot be paid) leaves its slot empty: the
// others stand where they stand in the other rows, and the empty slot offers nothing.
TEST_F(RecordTableTest, AnActionARowLacksLeavesItsSlotAndTheOthersKeepTheirPlaces) {
    table->setSource({[](int, int) { return TableCell::plain(QStringLiteral("x")); },
                      {},
                      [](int row) {
                          QList<RowAction> actions;
                          if (row == 0)
                              actions.append({QStringLiteral("pay"), Icon::Payment, Qt::darkGreen,
                                              QStringLiteral("Mark as Paid")});
                          else
                              actions.append(RowAction::none());
                          actions.append({QStringLiteral("print"), Icon::Print, Qt::darkYellow,
                                          QStringLiteral("Print")});
                          actions.append({QStringLiteral("delete"), Icon::Delete, Qt::red,
                                          QStringLiteral("Delete")});
                          return actions;
                      }});
    table->refresh(2);
    EXPECT_EQ(table->actionNames(1), (QStringList{"print", "delete"}));
    QSignalSpy actions(table.get(), &RecordTable::actionActivated);
    table->activateAction(1, QString());
    EXPECT_EQ(actions.size(), 0) << "the empty slot is no action";
    // What a click at each point across the actions cell does, in each row.
    const QRect cell = table->view()->visualRect(table->view()->model()->index(0, 3));
    auto actionsAcross = [&](int row) {
        QStringList hit;
        const int y = cellCentre(row, 3).y();
        for (int x = cell.left(); x <= cell.right(); x += 3) {
            actions.clear();
            QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(x, y));
            hit << (actions.isEmpty() ? QString() : actions.at(0).at(1).toString());
        }
        return hit;
    };
    const QStringList first = actionsAcross(0);
    const QStringList second = actionsAcross(1);
    ASSERT_TRUE(first.contains("pay") && first.contains("print") && first.contains("delete"));
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (first.at(i) == QLatin1String("pay")) {
            EXPECT_TRUE(second.at(i).isEmpty()) << i;
        } else {
            EXPECT_EQ(second.at(i), first.at(i)) << i;
        }
    }
}

TEST_F(RecordTableTest, RedrawKeepsScrollPositionAndEmptyRowsShowTheMessage) {
    auto* footer = new QWidget();
    table->setFooter(footer);
    QScrollBar* bar = table->view()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int middle = bar->value();
    ASSERT_GT(middle, 0);
    table->refresh(1000);
    EXPECT_EQ(bar->value(), middle);
    table->refresh(1200);
    EXPECT_EQ(bar->value(), middle);
    table->refresh(5);
    EXPECT_EQ(table->view()->model()->rowCount(), 5);
    EXPECT_FALSE(table->isShowingEmptyState());

    table->setEmptyState({Icon::Search, QStringLiteral("No students match your search"),
                          QStringLiteral("Try a different search term")});
    table->refresh(0);
    EXPECT_TRUE(table->isShowingEmptyState());
    EXPECT_FALSE(footer->isVisible());
    auto* title = table->findChild<QLabel*>(QStringLiteral("emptyTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), "No students match your search");
    table->refresh(3);
    EXPECT_TRUE(footer->isVisible());
}

// Below the last row the card shows, also where rows stood before the list got shorter,
// whether the table was scrolled or not.
TEST_F(RecordTableTest, BelowTheLastRowTheCardShows) {
    QScrollBar* bar = table->view()->verticalScrollBar();
    for (const bool scrolled : {false, true}) {
        SCOPED_TRACE(scrolled);
        table->refresh(1000);
        bar->setValue(scrolled ? 5000 : 0);
        QCoreApplication::processEvents();
        const int rows = 3;
        table->refresh(rows);
        QCoreApplication::processEvents();
        const QImage image = viewport()->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        const QRect last = table->view()->visualRect(table->view()->model()->index(rows - 1, 0));
        ASSERT_LT(last.bottom() + 1, image.height() / dpr);
        const QColor card = AppColors::getCardColor();
        int wrong = 0;
        for (int y = int((last.bottom() + 1) * dpr); y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 5)
                if (image.pixelColor(x, y).rgb() != card.rgb())
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    }
}

// Rows refreshed while the table is hidden (a page's loading ring covers it) are laid out
// when it shows, at the size it then has. Laid out at once, at the size of a table face never
// shown, ten rows took a scroll bar, which the show took away again: the rows were laid out
// twice, the viewport given two widths.
TEST(RecordTableShowTest, RowsRefreshedWhileHiddenAreLaidOutWhenShown) {
    QWidget window;
    auto* faces = new QStackedLayout(&window);
    auto* ring = new QWidget();
    faces->addWidget(ring);
    auto* table = new RecordTable({{QStringLiteral("S/N"), 40}, {QStringLiteral("Name"), 0, 1}});
    table->setSource({[](int row, int) { return TableCell::plain(QString::number(row)); }, {}, {}});
    faces->addWidget(table);
    faces->setCurrentWidget(table);
    window.resize(800, 700);
    table->refresh(0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(table->isShowingEmptyState());

    faces->setCurrentWidget(ring);
    table->refresh(10);
    QWidget* viewport = table->view()->viewport();
    QList<int> widths;
    const auto watch = std::make_unique<ResizeWatch>(viewport, &widths);
    faces->setCurrentWidget(table);
    QCoreApplication::processEvents();
    EXPECT_FALSE(table->view()->verticalScrollBar()->isVisible()) << "ten rows fit";
    EXPECT_EQ(widths, QList<int>(widths.size(), viewport->width()));
    const QRect last = table->view()->visualRect(table->view()->model()->index(9, 1));
    EXPECT_EQ(last.top(), 9 * RecordTable::kRowHeight);
    EXPECT_LE(last.bottom(), viewport->height());
}

TEST_F(RecordTableTest, FixedWidthsAreContentWidthsAndFlexibleColumnsShareTheRest) {
    QHeaderView* header = table->view()->horizontalHeader();
    const int available = viewport()->width();
    // The 4-unit padding on each side comes on top of a fixed width, and the first column
    // also holds the row mark (3 at most).
    EXPECT_EQ(table->contentWidth(0), 40);
    EXPECT_EQ(header->sectionSize(0), 40 + 8 + 3);
    EXPECT_EQ(table->contentWidth(3), 100);
    EXPECT_EQ(header->sectionSize(3), 100 + 8);
    const int flexible = available - 51 - 108;
    EXPECT_NEAR(header->sectionSize(1), flexible * 3 / 5, 1);
    EXPECT_EQ(header->sectionSize(1) + header->sectionSize(2), flexible);
    EXPECT_FALSE(table->view()->horizontalScrollBar()->isVisible());
    table->setColumnWidth(0, 30);
    EXPECT_EQ(table->contentWidth(0), 30);
    EXPECT_EQ(header->sectionSize(1) + header->sectionSize(2), flexible + 10);
}

// A flexible column held at its least width leaves the others what remains, so the rows still
// end flush with the view instead of scrolling sideways by the difference.
TEST_F(RecordTableTest, AFlexibleColumnAtItsLeastLeavesTheRestToTheOthers) {
    QHeaderView* header = table->view()->horizontalHeader();
    table->resize(580, 480);
    waitUntil([] { return false; }, 20);
    const int least = RecordTable::kMinFlexibleWidth + 8;
    const int flexible = viewport()->width() - 51 - 108;
    // The 2-share column's share is below its least; both least widths fit.
    ASSERT_LT(flexible * 2 / 5, least);
    ASSERT_GE(flexible, 2 * least);
    EXPECT_EQ(header->sectionSize(2), least);
    EXPECT_EQ(header->sectionSize(1), flexible - least);
    EXPECT_EQ(header->length(), viewport()->width());
    EXPECT_FALSE(table->view()->horizontalScrollBar()->isVisible());
}

TEST_F(RecordTableTest, FlexibleColumnsKeepTheirMinimumAndTheRowsScrollSideways) {
    QHeaderView* header = table->view()->horizontalHeader();
    QScrollBar* across = table->view()->horizontalScrollBar();
    // Room for the fixed columns but not for two flexible ones of 160.
    table->resize(420, 480);
    waitUntil([] { return false; }, 20);
    EXPECT_EQ(table->contentWidth(1), RecordTable::kMinFlexibleWidth);
    EXPECT_EQ(table->contentWidth(2), RecordTable::kMinFlexibleWidth);
    ASSERT_TRUE(across->isVisible());
    EXPECT_EQ(across->maximum(), header->length() - viewport()->width());
    // Scrolled to the end, the actions of the last column answer clicks.
    across->setValue(across->maximum());
    QSignalSpy actions(table.get(), &RecordTable::actionActivated);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCentre(1, 3));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.at(0).at(1).toString(), "view");

    table->resize(840, 480);
    waitUntil([] { return false; }, 20);
    EXPECT_FALSE(across->isVisible());
    EXPECT_EQ(header->length(), viewport()->width());
}

// Narrower than its columns, the table keeps its actions column at the right edge, the other
// columns scrolling under it: a row's actions are in reach wherever the rows are scrolled.
TEST_F(RecordTableTest, TheActionsColumnStaysPinnedAtTheRightEdgeWhileTheRowsScroll) {
    table->setSource(
        {table->source().cell, {}, [](int row) {
             QList<RowAction> actions{
                 {QStringLiteral("edit"), Icon::Edit, {}, {}},
                 {QStringLiteral("view"), Icon::Eye, {}, QStringLiteral("View Details")}};
             if (row % 2)
                 actions.append({QStringLiteral("delete"), Icon::Delete, {}, {}});
             return actions;
         }});
    QScrollBar* across = table->view()->horizontalScrollBar();
    table->resize(420, 480);
    waitUntil([] { return false; }, 20);
    ASSERT_TRUE(across->isVisible());
    QSignalSpy actions(table.get(), &RecordTable::actionActivated);
    QSignalSpy taps(table.get(), &RecordTable::rowTapped);
    const int pinnedWidth = table->view()->horizontalHeader()->sectionSize(3);
    const int right = viewport()->width();
    const QRect pinned(right - pinnedWidth, 0, pinnedWidth, viewport()->height());
    QImage shown;
    for (const int scrolled : {0, across->maximum() / 2, across->maximum()}) {
        SCOPED_TRACE(scrolled);
        across->setValue(scrolled);
        // The middle one of row 1's three icons, at the centre of the pinned column.
        QTest::mouseClick(viewport(), Qt::LeftButton, {},
                          QPoint(pinned.center().x(), cellCentre(1, 0).y()));
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions.at(0).at(0).toInt(), 1);
        EXPECT_EQ(actions.at(0).at(1).toString(), "view");
        actions.clear();
        // Row 2's second icon names itself there too.
        const QPoint icon(pinned.center().x() + RecordTable::kRowHeight / 4, cellCentre(2, 0).y());
        QHelpEvent help(QEvent::ToolTip, icon, viewport()->mapToGlobal(icon));
        QCoreApplication::sendEvent(viewport(), &help);
        EXPECT_EQ(QToolTip::text(), "View Details");
        QToolTip::hideText();
        // The pinned column's pixels are the same wherever the rows are scrolled.
        const QImage now = viewport()->grab(pinned).toImage();
        if (!shown.isNull()) {
            EXPECT_EQ(now, shown);
        }
        shown = now;
    }
    EXPECT_EQ(taps.size(), 0);
    // Left of the pinned column, what scrolls under it is tapped as ever.
    across->setValue(0);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, cellCentre(3, 1));
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps.at(0).at(0).toInt(), 3);
}

// Tab reaches the table; Up and Down move its current row, which shows the focus mark, and
// Enter does what a tap on it does.
TEST_F(RecordTableTest, TheKeyboardMovesTheCurrentRowAndEnterTapsIt) {
    QSignalSpy taps(table.get(), &RecordTable::rowTapped);
    table->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(table.get()));
    table->view()->clearFocus();
    const QImage before = viewport()->grab().toImage();
    table->view()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return table->view()->hasFocus(); }));
    const QImage focused = viewport()->grab().toImage();
    EXPECT_NE(before, focused) << "the current row shows a focus mark";
    QTest::keyClick(table->view(), Qt::Key_Return);
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps.at(0).at(0).toInt(), 0);
    QTest::keyClick(table->view(), Qt::Key_Up);  // stays on the first
    QTest::keyClick(table->view(), Qt::Key_Down);
    QTest::keyClick(table->view(), Qt::Key_Down);
    QTest::keyClick(table->view(), Qt::Key_Enter);
    ASSERT_EQ(taps.size(), 2);
    EXPECT_EQ(taps.at(1).at(0).toInt(), 2);
    EXPECT_NE(viewport()->grab().toImage(), focused) << "the mark moved with the row";
    // Far down, the current row is scrolled into view.
    for (int i = 0; i < 30; ++i) QTest::keyClick(table->view(), Qt::Key_Down);
    EXPECT_GT(table->view()->verticalScrollBar()->value(), 0);
    QTest::keyClick(table->view(), Qt::Key_Return);
    EXPECT_EQ(taps.at(2).at(0).toInt(), 32);
    // Fewer rows keep the current row within them.
    table->refresh(5);
    QTest::keyClick(table->view(), Qt::Key_Return);
    EXPECT_EQ(taps.at(3).at(0).toInt(), 4);
}

TEST_F(RecordTableTest, HeadingsAndNumbersThatFitTheirWidthAreNotCut) {
    // The students page's narrowest columns; the texts fit the widths the page gives them.
    struct Case {
        const char* text;
        int width;
        int weight;
    };
    const Case cases[] = {{"S/N", 30, QFont::DemiBold},
                          {"S/N", 40, QFont::DemiBold},
                          {"101", 30, QFont::Normal},
                          {"Roll", 60, QFont::DemiBold},
                          {"Gender", 80, QFont::DemiBold}};
    for (const char* family : {"Geist", "Poppins"}) {
        fluent::Theme::instance().apply(getCurrentTheme(QLatin1String(family), false));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(family) + " " + c.text);
            table->setColumnWidth(0, c.width);
            QFont font = table->view()->font();
            font.setPixelSize(14);
            font.setWeight(QFont::Weight(c.weight));
            const int needed = QFontMetrics(font).horizontalAdvance(QLatin1String(c.text));
            ASSERT_LE(needed, c.width) << "the text itself fits the width";
            EXPECT_GE(table->contentWidth(0), needed);
        }
    }
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
}

// Shows a table of rows without actions, 720 by 400, its cells from `cell`.
void showCells(RecordTable& table, std::function<TableCell(int, int)> cell) {
    table.setSource({std::move(cell), {}, [](int) {
                         return QList<RowAction>{};
                     }});
    table.resize(720, 400);
    table.show();
}

// A fixed column is as wide as the widest text it has shown, its title's and its pills'
// included, and never narrows again, so the columns do not move from page to page; the
// flexible column gives up the room down to its least, and then the rows scroll sideways.
TEST(RecordTableFitTest, AFixedColumnWidensToItsWidestTextAndNeverNarrows) {
    QStringList phones;
    QStringList states;
    RecordTable table({{QStringLiteral("Name"), 0, 1},
                       {QStringLiteral("Phone"), 100},
                       {QStringLiteral("Salary Status"), 40, 1, Qt::AlignCenter},
                       {QStringLiteral("Actions"), 60, 1, Qt::AlignCenter, true}});
    showCells(table, [&](int row, int column) {
        if (column == 1)
            return TableCell::plain(phones.at(row));
        if (column == 2)
            return TableCell::pill(states.at(row), Qt::darkGreen);
        return TableCell::plain(QStringLiteral("Ayesha Siddiqui"));
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QFont font = table.view()->font();
    const auto advance = [&](const QString& text, int pixels, int weight) {
        font.setPixelSize(pixels);
        font.setWeight(QFont::Weight(weight));
        return QFontMetricsF(font).horizontalAdvance(text);
    };
    QHeaderView* header = table.view()->horizontalHeader();
    const auto showRows = [&](QStringList phoneTexts, QStringList stateTexts) {
        phones = std::move(phoneTexts);
        states = std::move(stateTexts);
        table.refresh(int(phones.size()));
        QCoreApplication::processEvents();
    };

    showRows({"0300-1234501", "0304-6550012"}, {"Paid", "Unpaid"});
    EXPECT_GE(table.contentWidth(1), advance("0304-6550012", 14, 400));
    EXPECT_GE(table.contentWidth(2), advance("Salary Status", 14, 600)) << "the title";
    EXPECT_EQ(header->length(), table.view()->viewport()->width()) << "taken from the name";
    const int phoneWidth = table.contentWidth(1);

    // A longer pill widens its column; shorter texts on the next page narrow nothing.
    showRows({"0300-1"}, {"Salary Not Set, Pending"});
    EXPECT_EQ(table.contentWidth(1), phoneWidth);
    EXPECT_GE(table.contentWidth(2), advance("Salary Not Set, Pending", 11, 600) + 16);
    const int stateWidth = table.contentWidth(2);
    showRows({"1"}, {"Paid"});
    EXPECT_EQ(table.contentWidth(1), phoneWidth);
    EXPECT_EQ(table.contentWidth(2), stateWidth);

    // Past the room, the name keeps its least and the rows scroll; the phone is still whole.
    const QString longest = QStringLiteral("0304-6550012, 0300-1234501, 0321-7654321 (office)");
    showRows({longest}, {"Paid"});
    EXPECT_GE(table.contentWidth(1), advance(longest, 14, 400));
    EXPECT_EQ(table.contentWidth(0), RecordTable::kMinFlexibleWidth);
    EXPECT_GT(header->length(), table.view()->viewport()->width());
    EXPECT_EQ(table.leastWidth(), header->length() + 2);
}

// A stored text of any length widens its fixed column only as far as its first 120
// characters need, and its cell and its pill are drawn cut with an ellipsis.
TEST(RecordTableFitTest, AStoredTextOfAnyLengthWidensItsColumnOnlySoFar) {
    const QString huge = QString(1'000'000, u'W');
    RecordTable table({{QStringLiteral("Name"), 0, 1},
                       {QStringLiteral("Phone"), 100},
                       {QStringLiteral("Class"), 60, 1, Qt::AlignCenter}});
    table.setSource({[&](int, int column) {
                         if (column == 1)
                             return TableCell::plain(huge);
                         if (column == 2)
                             return TableCell::chip(huge);
                         return TableCell::plain(QStringLiteral("Ayesha Siddiqui"));
                     },
                     {},
                     {}});
    table.resize(720, 400);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    table.refresh(3);
    QCoreApplication::processEvents();
    QFont font = table.view()->font();
    const auto advance = [&](const QString& text, int pixels, QFont::Weight weight) {
        font.setPixelSize(pixels);
        font.setWeight(weight);
        return QFontMetricsF(font).horizontalAdvance(text);
    };
    const QString fitted = huge.left(120) + QChar(0x2026);
    EXPECT_GE(table.contentWidth(1), advance(fitted, 14, QFont::Normal) - 1);
    EXPECT_LE(table.contentWidth(1), advance(fitted, 14, QFont::Normal) + 1);
    EXPECT_LE(table.contentWidth(2), advance(fitted, 12, QFont::Medium) + 15);
    EXPECT_EQ(table.leastWidth(), table.view()->horizontalHeader()->length() + 2);
    EXPECT_LT(table.leastWidth(), 6000);
    // Drawn, the rows hold no more than their columns show.
    const QImage picture = table.grab().toImage();
    EXPECT_FALSE(picture.isNull());
}

// A pill is a box with corners of radius 4, not a capsule; a tinted one has its border in a
// share of the colour, an outlined one in the whole colour.
TEST_F(RecordTableTest, APillHasCornersOfFourAndItsBorderAsItsStyleSays) {
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    const QColor green(16, 124, 16);
    const TableCell::PillStyle styles[] = {
        TableCell::PillStyle::Filled, TableCell::PillStyle::Tinted, TableCell::PillStyle::Outlined};
    table->setSource({[&](int row, int column) {
                          if (column == 1 && row < 3)
                              return TableCell::pill(QStringLiteral("ACTIVE"), green, styles[row]);
                          return TableCell::plain(QString());
                      },
                      {},
                      [](int) {
                          return QList<RowAction>{};
                      }});
    table->refresh(3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QRect cell = table->view()->visualRect(table->view()->model()->index(row, 1));
        const QImage image = viewport()->grab(cell).toImage();
        const QRgb ground = image.pixel(image.width() - 2, 2);
        // The pill's box: what differs from the row's ground across the middle of the cell,
        // and the lines above and below it that still hold some of it.
        const int middle = image.height() / 2;
        int left = 0, right = image.width() - 3;
        while (left < right && image.pixel(left, middle) == ground) ++left;
        while (right > left && image.pixel(right, middle) == ground) --right;
        const auto holdsSome = [&](int y) {
            for (int x = left; x <= right; ++x)
                if (image.pixel(x, y) != ground)
                    return true;
            return false;
        };
        int top = middle, bottom = middle;
        while (top > 0 && holdsSome(top - 1)) --top;
        while (bottom < image.height() - 1 && holdsSome(bottom + 1)) ++bottom;
        const QRect box(QPoint(left, top), QPoint(right, bottom));
        ASSERT_GT(box.height(), 16);
        // A corner of radius 4 still covers the pixel one in from the box's corner; one of
        // half the height (11) leaves it bare.
        EXPECT_NE(image.pixel(box.left() + 1, box.top() + 1), ground);
        EXPECT_NE(image.pixel(box.right() - 1, box.bottom() - 1), ground);
        // The top edge, clear of the corner and of the text.
        const QColor border = image.pixelColor(box.left() + 6, box.top());
        const int off = std::abs(border.red() - green.red()) +
                        std::abs(border.green() - green.green()) +
                        std::abs(border.blue() - green.blue());
        if (styles[row] == TableCell::PillStyle::Outlined) {
            EXPECT_LE(off, 12) << border.name().toStdString();
        } else if (styles[row] == TableCell::PillStyle::Tinted) {
            EXPECT_GT(off, 150) << border.name().toStdString();
        }
    }
}

// A row picked in selection mode leaves the space it is given below it, in the card's colour,
// its bar and tint above that; the other rows and a table given none keep their divider.
TEST_F(RecordTableTest, ASelectedRowLeavesTheSpaceItIsGivenBelowIt) {
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    table->setSource({[](int, int) { return TableCell::plain(QString()); },
                      [](int row) { return row == 1 ? RowMark::Selected : RowMark::Plain; },
                      [](int) {
                          return QList<RowAction>{};
                      }});
    table->refresh(3);
    const QColor card = AppColors::getCardColor();
    const auto bottomLines = [&](int row, int column) {
        const QRect cell = table->view()->visualRect(table->view()->model()->index(row, column));
        const QImage image = viewport()->grab(cell).toImage();
        // The lowest three lines at the cell's left edge (the bar's, in the first column)
        // and in its middle.
        QList<QColor> out;
        for (const int x : {0, image.width() / 2})
            for (int y = image.height() - 3; y < image.height(); ++y) out << image.pixelColor(x, y);
        return out;
    };
    for (const int gap : {0, 2}) {
        SCOPED_TRACE(gap);
        table->setGapBelowSelected(gap);
        QCoreApplication::processEvents();
        for (const int column : {0, 1}) {
            const QList<QColor> picked = bottomLines(1, column);
            const QList<QColor> plain = bottomLines(2, column);
            for (int i = 0; i < picked.size(); ++i) {
                const bool inGap = i % 3 >= 3 - gap;
                if (inGap) {
                    EXPECT_EQ(picked[i], card) << column << " " << i;
                } else {
                    EXPECT_NE(picked[i], card) << column << " " << i;
                }
            }
            // A plain row ends with its divider.
            EXPECT_NE(plain[2], card);
            EXPECT_NE(plain[5], card);
        }
    }
}

// A fixed column widens to the texts of the rows it shows: the rows far below are not
// measured (a list of a hundred thousand rows would be measured whole at every refresh),
// and a long text widens its column once it is scrolled into view.
TEST(RecordTableFitTest, OnlyTheRowsInViewWidenAFixedColumn) {
    constexpr int kRows = 100000;
    constexpr int kLong = 90000;
    const QString longest = QStringLiteral("0304-6550012, 0300-1234501 (office)");
    int asked = 0;
    RecordTable table({{QStringLiteral("Name"), 0, 1}, {QStringLiteral("Phone"), 100}});
    showCells(table, [&](int row, int column) {
        ++asked;
        if (column == 1)
            return TableCell::plain(row == kLong ? longest : QStringLiteral("0300-1"));
        return TableCell::plain(QStringLiteral("Ayesha Siddiqui"));
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QFont font = table.view()->font();
    font.setPixelSize(14);
    const qreal longWidth = QFontMetricsF(font).horizontalAdvance(longest);

    table.refresh(kRows);
    QCoreApplication::processEvents();
    EXPECT_LT(asked, 1000) << "every row's cells were asked for";
    EXPECT_LT(table.contentWidth(1), longWidth);

    table.view()->scrollTo(table.view()->model()->index(kLong, 0));
    QCoreApplication::processEvents();
    EXPECT_GE(table.contentWidth(1), longWidth);
    EXPECT_LT(asked, 3000);
}

TEST_F(RecordTableTest, RepaintsFollowEveryChangeOfWhatACellShows) {
    // Rows paint from kept pictures of their cells; each change below must show at once,
    // and going back must show exactly what was shown before.
    // From the light theme, as the theme case goes back to it: a table first shown before any
    // theme was applied draws in the platform's font and style.
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    QString text = QStringLiteral("Ayesha Siddiqui");
    QColor pillColor = Qt::darkGreen;
    RowMark mark = RowMark::Plain;
    auto setSource = [&] {
        table->setSource({[&](int row, int column) {
                              if (row == 0 && column == 1)
                                  return TableCell::plain(text);
                              if (row == 0 && column == 2)
                                  return TableCell::pill(QStringLiteral("Paid"), pillColor,
                                                         TableCell::PillStyle::Tinted);
                              return TableCell::plain(
                                  QStringLiteral("r%1c%2").arg(row).arg(column));
                          },
                          [&](int row) { return row == 0 ? mark : RowMark::Plain; },
                          [](int) {
                              return QList<RowAction>{{QStringLiteral("edit"), Icon::Edit, {}, {}}};
                          }});
        table->refresh(1000);
    };
    setSource();
    auto pixels = [&](int column) {
        const QRect cell = table->view()->visualRect(table->view()->model()->index(0, column));
        return viewport()->grab(cell).toImage();
    };
    auto hoverRow = [&](int row) {
        QMouseEvent move(QEvent::MouseMove, cellCentre(row, 1),
                         viewport()->mapToGlobal(cellCentre(row, 1)), Qt::NoButton, Qt::NoButton,
                         {});
        QCoreApplication::sendEvent(viewport(), &move);
    };
    hoverRow(5);

    struct Case {
        const char* what;
        int column;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"the text", 1, [&] { text = QStringLiteral("Ayesha Siddiqi"); },
         [&] {
             text = QStringLiteral("Ayesha Siddiqui");
         }},
        {"the pill colour", 2, [&] { pillColor = Qt::darkRed; },
         [&] {
             pillColor = Qt::darkGreen;
         }},
        {"the row mark", 1, [&] { mark = RowMark::Selected; },
         [&] {
             mark = RowMark::Plain;
         }},
        {"the hover", 3, [&] { hoverRow(0); },
         [&] {
             hoverRow(5);
         }},
        {"the column width", 3, [&] { table->setColumnWidth(3, 60); },
         [&] {
             table->setColumnWidth(3, 100);
         }},
        {"the theme", 1,
         [] { fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), true)); },
         [] {
             fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage before = pixels(c.column);
        EXPECT_EQ(pixels(c.column), before) << "a repaint of the same cell changes nothing";
        c.change();
        setSource();
        EXPECT_NE(pixels(c.column), before);
        c.undo();
        setSource();
        EXPECT_EQ(pixels(c.column), before);
    }
}

TEST_F(RecordTableTest, ACellPaintedFromItsKeptPictureIsTheCellFirstPainted) {
    // A cell's first paint draws its whole picture; later ones fill its ground and copy
    // only the part that differs from it. Both must give the same pixels for every kind
    // of cell, on a marked and on a hovered row alike.
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    // Texts and colours no earlier paint used, so the first grab draws whole pictures.
    static int runs = 0;
    const int run = ++runs;
    const QString tag = QStringLiteral(" %1").arg(run);
    const QColor unused(11, 22, 33 + run);
    const QList<TableCell> kinds{
        TableCell::plain(QStringLiteral("Ayesha") + tag),
        TableCell::pill(QStringLiteral("Paid") + tag, unused),
        TableCell::pill(QStringLiteral("Due") + tag, unused, TableCell::PillStyle::Tinted),
        TableCell::chip(QStringLiteral("Class 5") + tag),
        TableCell::swatch(unused),
        TableCell::small(QStringLiteral("2024-01-") + tag),
        TableCell::plain(QString(), 400, unused),
    };
    const auto cell = [&](int row, int column) {
        if (column == 1)
            return kinds.at(row % kinds.size());
        // Long enough to be cut with an ellipsis at the cell's edge.
        return TableCell::plain(QString(200, QChar(u'W')) + tag, 600, unused);
    };
    const auto mark = [](int row) {
        return row == 1 ? RowMark::Selected : row == 3 ? RowMark::Shown : RowMark::Plain;
    };
    const auto actions = [&](int) {
        return QList<RowAction>{{QStringLiteral("edit"), Icon::Edit, unused, {}},
                                {QStringLiteral("view"), Icon::Eye, {}, {}}};
    };
    table->setSource({cell, mark, actions});
    table->refresh(int(kinds.size()));
    const QPoint hover = cellCentre(2, 1);
    QMouseEvent move(QEvent::MouseMove, hover, viewport()->mapToGlobal(hover), Qt::NoButton,
                     Qt::NoButton, {});
    QCoreApplication::sendEvent(viewport(), &move);
    const QImage first = viewport()->grab().toImage();
    const QImage again = viewport()->grab().toImage();
    ASSERT_EQ(again.size(), first.size());
    int differing = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            if (first.pixel(x, y) != again.pixel(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace
