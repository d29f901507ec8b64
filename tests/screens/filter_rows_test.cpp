// The five filtered pages' rows as the base lays them out: each page's captions in
// order, the search box under "Search" at the end of the row and no longer in the
// title row, and what the first load sends (the current month on the pages that
// preset it).
#include <gtest/gtest.h>

#include "components/list_page.h"
#include "components/search_box.h"
#include "components/state_frame.h"
#include "platform/clock.h"
#include "screens/events/events_screen.h"
#include "screens/expenses/expenses_screen.h"
#include "screens/fee_challans/fee_challans_screen.h"
#include "screens/salaries/salary_management_screen.h"
#include "screens/subjects/subjects_screen.h"
#include "support/screen_test.h"
#include "support/ui_test_helpers.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

#include <functional>

namespace {

// One page's expectations, kept as plain data so that a new page is covered by adding one entry to
// the list at the end.
struct RowCase {
    const char* name;
    // The type-erased factory lets pages of different classes share one table; the test then works
    // only through ListPageBase.
    std::function<ListPageBase*(AppContext&, QWidget*)> make;
    QStringList captions;
    const char* placeholder;
    // Compared as one whole string, so several pairs must be written in the order the filter map
    // iterates.
    const char* firstMap;  // "key=value, ..." of the first load
};

class FilterRowsTest : public ScreenTest, public ::testing::WithParamInterface<RowCase> {
protected:
    // Holds the date at 10 June 2025, since the expected "month=June" would otherwise hold only in
    // June. As a fixture member it is in place before SetUp and the test body run.
    ScopedClock clock{Timestamp(QDate(2025, 6, 10), QTime(9, 0))};
};

TEST_P(FilterRowsTest, TheRowEndsInTheSearchBoxAndTheFirstLoadSendsThePreset) {
    const RowCase& c = GetParam();
    ListPageBase* page = c.make(*m_app->context, m_window.get());
    m_window->layout()->addWidget(page);
    m_window->resize(1060, 760);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::qWait(20);
    // The first load has to bring the frame to its content before the row is measured; the events
    // still queued, layout requests among them, are then delivered.
    waitUntil([&] { return page->frame()->face() == StateFrame::Face::Content; });
    QCoreApplication::processEvents();

    auto* row = page->findChild<QWidget*>(QStringLiteral("filterRow"));
    ASSERT_TRUE(row);
    QStringList captions;
    // The labels come in the order they stand in the object tree, so this compares child order and
    // not x positions.
    for (const QLabel* l : row->findChildren<QLabel*>(QStringLiteral("filterCaption")))
        captions << l->text();
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(page->header()->searchBox(), nullptr);
    SearchBox* search = page->searchBox();
    ASSERT_TRUE(search);
    EXPECT_TRUE(row->isAncestorOf(search));
    EXPECT_EQ(search->placeholderText(), QString::fromLatin1(c.placeholder));
    // The box's corner is mapped into the row's coordinates so the two right edges can be
    // compared. In a row 1000 wide, right() is 999, and a box 200 wide must start at 800.
    const QRect at(search->mapTo(row, QPoint()), search->size());
    EXPECT_EQ(at.right(), row->rect().right());

    QStringList sent;
    // Read from the page's own filter state, each value in its display form: key "month" with the
    // value shown as June gives "month=June".
    const FilterMap map = page->filterMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        sent << it.key() + u'=' + it.value().toDisplayString();
    EXPECT_EQ(sent.join(QStringLiteral(", ")), QString::fromLatin1(c.firstMap));
}

// Gives each page's constructor the same signature, which a constructor itself cannot offer as a
// function pointer. A Page must derive from ListPageBase and take the context and a parent.
template <typename Page>
ListPageBase* make(AppContext& context, QWidget* parent) {
    return new Page(context, parent);
}

// The last argument names each run after its page. gtest accepts only letters, digits and
// underscores there and needs the names to be unique, hence "FeeChallans" without a space.
INSTANTIATE_TEST_SUITE_P(Pages, FilterRowsTest,
                         ::testing::Values(RowCase{"Subjects",
                                                   make<SubjectsScreen>,
                                                   {"Status", "Actions", "Search"},
                                                   "Search by name, code, or description...",
                                                   ""},
                                           RowCase{"Events",
                                                   make<EventsScreen>,
                                                   {"Status", "Priority", "Actions", "Search"},
                                                   "Search events...",
                                                   ""},
                                           RowCase{"FeeChallans",
                                                   make<FeeChallansScreen>,
                                                   {"Status", "Month", "Year", "Actions", "Search"},
                                                   "Search by student name...",
                                                   "month=June"},
                                           RowCase{"Salaries",
                                                   make<SalaryManagementScreen>,
                                                   {"Status", "Month", "Year", "Actions", "Search"},
                                                   "Search by teacher name...",
                                                   "month=June"},
                                           RowCase{"Expenses",
                                                   make<ExpensesScreen>,
                                                   {"Category", "Status", "Actions", "Search"},
                                                   "Search expenses...",
                                                   ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
