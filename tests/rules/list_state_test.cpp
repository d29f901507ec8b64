// Paging, panel and selection rules of the list pages, without widgets.
#include <gtest/gtest.h>

#include "rules/list_state.h"
#include "support/qt_printers.h"

#include <QStringList>

#include <memory>

namespace {

// One row of the client paging table: a starting list, a script of steps and the pager expected
// once the last step has run. startPage and page count from 0, while range and the pager's own
// page number count from 1, so page 2 with 10 rows per page and 23 rows reads "21-23 of 23".
struct ClientCase {
    // Becomes the test's name suffix through the lambda at the end of the suite, so it must be
    // unique in the table and hold only letters, digits or underscores, as GoogleTest requires.
    const char* name;
    qsizetype rows;
    int rowsPerPage;
    int startPage;
    // Applied in order: "page N" (go to page N), "size N" (rows per page),
    // "shrink N" (the list now holds N rows and is drawn again).
    QStringList steps;
    int page;
    QString range;
    bool back;
    bool forward;
};

class ClientPagingTest : public ::testing::TestWithParam<ClientCase> {};

TEST_P(ClientPagingTest, EndsOnPageWithRange) {
    const ClientCase& c = GetParam();
    ClientPaging paging(c.rowsPerPage);
    // Running row count. The paging object is handed the count on each call, so a shrink has to
    // update this before later steps and the final pager state use it.
    qsizetype n = c.rows;
    paging.goToPage(c.startPage, n);
    for (const QString& step : c.steps) {
        // Each step needs exactly one blank between verb and number: a missing number makes at(1)
        // go out of range, and text that isn't a number turns into 0.
        const QStringList parts = step.split(u' ');
        const int value = parts.at(1).toInt();
        if (parts.at(0) == u"page")
            paging.goToPage(value, n);
        else if (parts.at(0) == u"size")
            paging.changeRowsPerPage(value, n);
        else {
            // Reached by any verb other than "page" and "size", so a misspelt verb acts as a
            // shrink.
            n = value;
            paging.clamp(n);
        }
    }
    const PagerState s = PagerState::client(paging, n);
    EXPECT_EQ(paging.currentPage(), c.page);
    EXPECT_EQ(s.rangeText(), c.range);
    EXPECT_EQ(s.pageNumber, c.page + 1);
    EXPECT_EQ(s.canGoBack, c.back);
    EXPECT_EQ(s.canGoForward, c.forward);
}

// With 23 rows by 10 the pages are 0 to 2, so "page 3" and "page -1" leave page 1 in place instead
// of moving to the nearest valid page. A size change keeps the page index, not the rows: page 1
// goes from rows 11-20 to 6-10 when the size drops to 5. Only an index past the new end is pulled
// back, as when 30 rows shrink to 20 and page 2 becomes page 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClientPagingTest,
    ::testing::Values(
        ClientCase{"FirstOfThree", 23, 10, 0, {}, 0, "1-10 of 23", false, true},
        ClientCase{"LastPartialPage", 23, 10, 2, {}, 2, "21-23 of 23", true, false},
        ClientCase{"PageBeyondLastIgnored",
                   23,
                   10,
                   1,
                   {"page 3", "page -1"},
                   1,
                   "11-20 of 23",
                   true,
                   true},
        ClientCase{
            "BiggerSizeBackToLastPage", 23, 10, 2, {"size 25"}, 0, "1-23 of 23", false, false},
        ClientCase{"SmallerSizeKeepsPage", 23, 10, 1, {"size 5"}, 1, "6-10 of 23", true, true},
        ClientCase{
            "ShrinkBelowPageShowsLast", 30, 10, 2, {"shrink 20"}, 1, "11-20 of 20", true, false},
        ClientCase{"ShrinkAboveKeepsPage", 30, 10, 1, {"shrink 25"}, 1, "11-20 of 25", true, true},
        ClientCase{"SearchMatchesThree", 3, 10, 0, {}, 0, "1-3 of 3", false, false},
        ClientCase{"EmptyStaysOnFirst", 5, 5, 0, {"shrink 0"}, 0, "0-0 of 0", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClientPaging, SerialNumbersCountAcrossPagesAndSliceIsThePage) {
    ClientPaging paging(10);
    paging.goToPage(2, 23);
    // begin and end are zero-based with end exclusive: page 2 starts at 2 * 10 = 20 and stops at
    // 23 rather than 30. Serial numbers add the row's place on the page plus one, so row 0 shows
    // 21.
    EXPECT_EQ(paging.begin(23), 20);
    EXPECT_EQ(paging.end(23), 23);
    EXPECT_EQ(paging.serialNumber(0), 21);
    EXPECT_EQ(paging.serialNumber(2), 23);
}

TEST(StorePaging, RangeButtonsAndClampToLastPage) {
    // Store pages count from 1, unlike the client ones. Page 3 by 10 starts at row 2 * 10 + 1 =
    // 21, and the 3 rows given as the fourth argument end the range at 23.
    const PagerState third = PagerState::store(3, 10, 23, 3, false);
    EXPECT_EQ(third.rangeText(), "21-23 of 23");
    EXPECT_TRUE(third.canGoBack);
    EXPECT_FALSE(third.canGoForward);
    const PagerState first = PagerState::store(1, 12, 40, 12, true);
    EXPECT_EQ(first.rangeText(), "1-12 of 40");
    EXPECT_FALSE(first.canGoBack);
    EXPECT_TRUE(first.canGoForward);

    struct Clamp {
        int page, perPage;
        qsizetype total;
        std::optional<int> expected;
    };
    // A value comes back only when the page must change. 23 rows by 10 make 3 pages, so page 4
    // gives 3 and page 3 gives nothing; 20 rows by 5 make exactly 4 pages, so page 9 gives 4. An
    // empty total gives nothing, even from page 2.
    for (const Clamp& c : {Clamp{4, 10, 23, 3}, Clamp{3, 10, 23, std::nullopt}, Clamp{9, 5, 20, 4},
                           Clamp{2, 10, 0, std::nullopt}, Clamp{1, 10, 5, std::nullopt}}) {
        EXPECT_EQ(storePageClampedToLast(c.page, c.perPage, c.total), c.expected)
            << c.page << " of " << c.total << " by " << c.perPage;
    }
}

struct Rec {
    std::optional<qint64> id;
};
using RecPtr = std::shared_ptr<const Rec>;

// Each call makes a new object, so two records with the same id are equal by id but differ as
// pointers. Tests below rely on that difference.
RecPtr rec(qint64 id) {
    return std::make_shared<const Rec>(Rec{id});
}

// Drives a page state with a script of gestures on records 1..5.
class PanelScript {
public:
    explicit PanelScript(LongPressInSelection rule) : m_state(rule) {
        // Ids run from 1 to 5 in list order, which lets run() find record N at index N - 1.
        for (qint64 i = 1; i <= 5; ++i) m_records.append(rec(i));
    }
    void run(const QStringList& steps) {
        for (const QString& step : steps) {
            const QStringList p = step.split(u' ');
            const QString& verb = p.at(0);
            // Stays null for verbs without a number. Verbs that act on a record, "deleted" above
            // all since it dereferences the pointer, must therefore name one from 1 to 5.
            const RecPtr r = p.size() > 1 ? m_records.at(p.at(1).toInt() - 1) : nullptr;
            // The checks below are separate ifs, but verb never changes within a step, so at most
            // one matches. An unknown verb matches none and the step does nothing.
            if (verb == u"add")
                m_state.startAdding();
            if (verb == u"close")
                m_state.closePanel();
            if (verb == u"tap")
                m_state.tap(r);
            if (verb == u"view")
                m_state.view(r);
            if (verb == u"edit")
                m_state.edit(r);
            if (verb == u"long")
                m_state.longPress(r);
            if (verb == u"deleted")
                m_state.recordDeleted(*r->id);
            if (verb == u"endSelection")
                m_state.endSelection();
            if (verb == u"selectAll")
                m_state.toggleSelectAll(m_records);
        }
    }
    // "Closed", "Adding", "Details 2", "Editing 3", then " | selecting 1,2" in selection mode.
    QString describe() const {
        // Indexed by the numeric value of the panel mode, so the order here must follow the order
        // of the PanelMode enumerators.
        static const char* const names[] = {"Closed", "Adding", "Details", "Editing"};
        QString out = QString::fromLatin1(names[int(m_state.panel())]);
        if (m_state.selectedRecord())
            out += u' ' + QString::number(*m_state.selectedRecord()->id);
        // Written independently of the panel, because both can be active at once: "long 3" then
        // "view 2" gives "Details 2 | selecting 3".
        if (m_state.isSelectionMode()) {
            QStringList ids;
            // Ids are printed in the order the state keeps them, not sorted, so the cases can
            // check selection order, as in "3,1,5".
            for (qint64 id : m_state.selectedIds().ids()) ids << QString::number(id);
            out += QStringLiteral(" | selecting ") + ids.join(u',');
        }
        return out;
    }
    const ListPageState<Rec>& state() const { return m_state; }

private:
    ListPageState<Rec> m_state;
    QList<RecPtr> m_records;
};

struct PanelCase {
    const char* name;
    QStringList steps;
    const char* expected;
    // Last and defaulted, so that only cases about the other long press rule have to name it.
    LongPressInSelection rule = LongPressInSelection::RestartsSelection;
};

class PanelStateTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelStateTest, Transitions) {
    PanelScript script(GetParam().rule);
    script.run(GetParam().steps);
    EXPECT_EQ(script.describe(), QString::fromLatin1(GetParam().expected));
}

// Tap means two things: outside selection mode it toggles details, inside it adds or removes the
// record, and removing the last one ends the mode. View opens details in either mode. Select all
// puts the ids in list order, giving 1,2,3,4,5 rather than starting with the 3 chosen earlier; a
// second one finds all rows selected and ends the mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelStateTest,
    ::testing::Values(
        PanelCase{"AddOpensEmptyForm", {"add"}, "Adding"},
        PanelCase{"CancelWhileAddingCloses", {"add", "close"}, "Closed"},
        PanelCase{"TapShowsDetails", {"tap 2"}, "Details 2"},
        PanelCase{"TapAgainCloses", {"tap 2", "tap 2"}, "Closed"},
        PanelCase{"ViewButtonTogglesLikeTap", {"view 2", "view 2"}, "Closed"},
        PanelCase{"TapOtherSwitches", {"tap 2", "tap 3"}, "Details 3"},
        PanelCase{"EditThenTapSameShowsDetails", {"edit 2", "tap 2"}, "Details 2"},
        PanelCase{"TapWhileAddingShowsDetails", {"add", "tap 4"}, "Details 4"},
        PanelCase{"EditFromDetails", {"tap 2", "edit 2"}, "Editing 2"},
        PanelCase{"DeletingShownRecordCloses", {"edit 2", "deleted 2"}, "Closed"},
        PanelCase{"DeletingOtherRecordKeepsPanel", {"tap 2", "deleted 3"}, "Details 2"},
        PanelCase{"LongPressClosesPanelAndSelects", {"add", "long 3"}, "Closed | selecting 3"},
        PanelCase{"TapsAddInOrder", {"long 3", "tap 1", "tap 5"}, "Closed | selecting 3,1,5"},
        PanelCase{"TapOnlySelectedEndsSelection", {"long 3", "tap 3"}, "Closed"},
        PanelCase{"TapRemovesAndKeepsOrder",
                  {"long 3", "tap 1", "tap 5", "tap 1"},
                  "Closed | selecting 3,5"},
        PanelCase{
            "LongPressRestartsSelection", {"long 3", "tap 1", "long 4"}, "Closed | selecting 4"},
        PanelCase{"LongPressIgnoredInSelection",
                  {"long 3", "tap 1", "long 4"},
                  "Closed | selecting 3,1",
                  LongPressInSelection::Ignored},
        PanelCase{
            "ViewInSelectionModeOpensDetails", {"long 3", "view 2"}, "Details 2 | selecting 3"},
        PanelCase{"EndSelectionClosesEverything", {"long 3", "view 2", "endSelection"}, "Closed"},
        PanelCase{
            "SelectAllReplacesEarlierIds", {"long 3", "selectAll"}, "Closed | selecting 1,2,3,4,5"},
        PanelCase{"DeselectAllEndsSelection", {"long 3", "selectAll", "selectAll"}, "Closed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PanelState, SelectAllOverVisibleRowsDropsHiddenSelections) {
    ListPageState<Rec> state;
    // Record 9 is not among the visible rows, standing for a selection made before the list was
    // narrowed.
    state.longPress(rec(9));
    const QList<RecPtr> visible{rec(2), rec(4)};
    EXPECT_FALSE(state.allSelected(visible));
    state.toggleSelectAll(visible);
    EXPECT_EQ(state.selectedIds().ids(), (QList<qint64>{2, 4}));
    EXPECT_TRUE(state.allSelected(visible));
    // An empty list does not count as fully selected, although no row in it is unselected.
    EXPECT_FALSE(state.allSelected(QList<RecPtr>{}));
    // The highlight of a row follows the mode and the panel.
    EXPECT_TRUE(state.isSelected(Rec{2}));
    // Still in selection mode, so the highlight goes by the selected ids: 2 is among them, 9 was
    // dropped by select all.
    EXPECT_FALSE(state.isSelected(Rec{9}));
    state.view(rec(4));
    EXPECT_TRUE(state.isShownInDetails(Rec{4}));
    // Editing shows the same record in the panel, yet it no longer counts as shown in details.
    state.edit(rec(4));
    EXPECT_FALSE(state.isShownInDetails(Rec{4}));
}

}  // namespace

namespace {

TEST(PanelState, ANewerCopyOfTheShownRecordTakesItsPlaceInItsMode) {
    ListPageState<Rec> state;
    state.edit(rec(4));
    const RecPtr newer = rec(4);
    state.follow(newer);
    // Shared pointers compare by address, so this proves the state now holds the newer object
    // itself, not merely a record with id 4.
    EXPECT_EQ(state.selectedRecord(), newer);
    EXPECT_EQ(state.panel(), PanelMode::Editing);
    // A record with another id must not replace the one being edited.
    state.follow(rec(5));
    EXPECT_EQ(state.selectedRecord(), newer);
    state.closePanel();
    // With the panel closed there is nothing to follow, so a matching id from before must not
    // reopen it.
    state.follow(rec(4));
    EXPECT_EQ(state.panel(), PanelMode::Closed);
}

// The events page's controls as shown, and a year list whose current year sends nothing.
TEST(FilterMapTest, CarriesOnlyTheControlsOffTheirNoFilterValue) {
    const SqlValue all = QStringLiteral("All");
    const auto events = [&](const char* status, const char* priority, const QString& search) {
        // Each control is given as key, shown value and the value that means no filter; it is left
        // out when the last two are equal.
        return filterMap({{QStringLiteral("status"), SqlValue(status), all},
                          {QStringLiteral("priority"), SqlValue(priority), all}},
                         search);
    };
    EXPECT_TRUE(events("All", "All", QString()).isEmpty());
    const FilterMap both = events("Upcoming", "All", QStringLiteral("sports "));
    // Keys come out in alphabetical order, not in the order the controls were passed: priority
    // precedes status below, though status is listed first.
    EXPECT_EQ(both.keys(), (QStringList{"searchQuery", "status"}));
    EXPECT_EQ(both.value(QStringLiteral("status")), SqlValue("Upcoming"));
    // Not trimmed: the blank is part of what is searched.
    EXPECT_EQ(both.value(QStringLiteral("searchQuery")), SqlValue("sports "));
    const FilterMap priority = events("Cancelled", "High", {});
    EXPECT_EQ(priority.keys(), (QStringList{"priority", "status"}));
    EXPECT_EQ(priority.value(QStringLiteral("priority")), SqlValue("High"));

    const auto year = [](int shown) {
        return filterMap({{QStringLiteral("year"), SqlValue(shown), SqlValue(2025)}}, {});
    };
    EXPECT_TRUE(year(2025).isEmpty());
    // The shown year goes in as an int and is expected as a qint64, so the two must compare equal
    // as SqlValue.
    EXPECT_EQ(year(2024), (FilterMap{{QStringLiteral("year"), SqlValue(qint64(2024))}}));
}

}  // namespace
