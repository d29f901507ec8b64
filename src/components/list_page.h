#pragma once

#include "components/export_runner.h"
#include "components/list_dialogs.h"
#include "components/list_layout.h"
#include "components/record_table.h"
#include "components/year_list.h"
#include "fluent/accent_colors.h"
#include "fluent/page.h"
#include "models/record_ptr.h"
#include "platform/async.h"
#include "providers/provider.h"
#include "rules/list_state.h"
#include "rules/text_search_index.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <optional>

class FileDialogs;
class Pager;
class QVBoxLayout;
class RefreshCoalescer;
class SearchBox;
class StateFrame;
struct Timings;
namespace fluent {
class ComboBox;
}

// The page every record list is built on: header row with its search box and
// selection tools, an optional filter row, the record table with its pager,
// the loading and error faces, the side panel, single and bulk delete with
// their dialogs and bars, the export dialog and run, and a redraw per turn of
// the event loop for any burst of store notifications.
//
// A new page, in four steps:
//  1. Fill a ListPageSetup: start from ListPageSetup::named("Parent", "Parents")
//     for the texts the people pages share, change those the page words
//     otherwise, then give the columns (column 0 is "S/N", numbered by the
//     base), the store and its `load` and `remove`, and the options (store
//     paging, selection, long press, what the loading ring covers, ...).
//  2. Derive from RecordListPage<Record> and pass the setup on; in the
//     constructor `watch()` every further store the cells read.
//  3. Override what is the page's own: records() (the store's list), cell(),
//     listTitle(); searchFields() for a search on the page and/or
//     onQueryChanged() for a store search; extraAction() and onRowAction() for
//     row buttons beyond view, edit and delete (their order in
//     setup.rowActions), onEdit() when editing is a dialog; createPanel() and
//     showInPanel() for the side panel; exportBuilder() when the page exports.
//  4. A page whose store filters (status, month, ...) names its filters in
//     setup.filterRow: the base makes the row under the header, with "Clear"
//     and the search box, sends the store the map of what is set, and shows
//     "Filtered Results" in place of the pager while anything is.
// The rules that need no widget (panel states, selection, paging) are
// ListPageState and ClientPaging in rules/list_state.h.

// One drop-down of a filter row, under its caption.
struct ListFilter {
    // `choices` come after "All", the first entry, which sends nothing; `preset` is
    // shown at first in its place (the current month).
    ListFilter(QString caption, QString key, QStringList choices, QString preset = {})
        : caption(std::move(caption)),
          key(std::move(key)),
          choices(std::move(choices)),
          preset(std::move(preset)) {}
    // The five years around today's; today's sends nothing, so every year is listed.
    static ListFilter yearList(QString caption, QString key) {
        ListFilter f(std::move(caption), std::move(key), {});
        f.years = true;
        return f;
    }

    QString caption;  // "Status"
    QString key;      // its key in the store's filters map: "status", "month", ...
    QStringList choices;
    QString preset;
    bool years = false;
};

// The filter row of a page: its drop-downs, "Clear", and the search box filling
// the rest of the row. A page sets `load` or `query`.
struct ListFilterRow {
    QList<ListFilter> filters;
    // A store that reads a filters map: every change loads what is set, and with
    // nothing set sends no map, so the store reads its page.
    std::function<QCoro::Task<>(FilterMap)> load;
    // A page that runs its own query instead, after every change and "Clear".
    std::function<void()> query;
    bool clearGlyph = true;     // "Clear" with the clear-filter icon
    bool resultsFooter = true;  // "Filtered Results" while filtered; false: no footer then
    // The captions in the theme's secondary text colour, not the fixed light grey.
    bool themeCaptions = false;
};

// What one page is: its texts, columns, store and rules.
struct ListPageSetup {
    QString pageTitle;   // "Students Management"
    QString recordNoun;  // "Student": the row buttons' tips ("Edit Student")
    QList<TableColumn> columns;
    int serialColumn = 0;            // the column numbered by the base; -1: none
    int serialWidthInSelection = 0;  // its width in selection mode; 0: unchanged
    ListHeader::Options header;      // add button, search placeholder (empty: no box), export
    EmptyState empty;                // no records at all
    EmptyState emptySearch;          // none passes the search or the filters

    // The store: its loading flag and error choose the face of the list area.
    Provider* store = nullptr;
    std::function<void()> load;  // Retry, a store page change; unset: the filters' load
    std::function<QCoro::Task<bool>(qint64)> remove;  // one delete; must not need the page
    // A bulk delete's run, when the store has one: every id deleted in order and whether
    // each was. Without it the run calls `remove` for each id in turn.
    std::function<QCoro::Task<QList<bool>>(QList<qint64>)> removeEach;

    // Paging: by the page over the visible rows, or by the store when set.
    QList<int> pageSizes{5, 10, 15, 25, 50};
    int rowsPerPage = 10;
    PagedProvider* storePaging = nullptr;
    bool serialAcrossPages = true;  // false: "S/N" starts at 1 on every page

    bool searchOnPage = true;  // the visible rows are those whose searchFields() match
    bool selection = true;     // a long press starts selection mode
    LongPressInSelection longPress = LongPressInSelection::RestartsSelection;
    bool actionsInSelection = true;  // false: blank action cells in selection mode
    bool ringHidesHeader = true;     // false: the ring replaces only the table
    // The row buttons in their order: "view" (a close icon in closeColor while its row
    // is shown in details), "edit" and "delete" as the base draws them, tipped with
    // recordNoun; any other name is a place for a button of the page's own.
    QStringList rowActions{QStringLiteral("view"), QStringLiteral("edit"),
                           QStringLiteral("delete")};
    QColor closeColor = fluent::AccentColors::blue();
    int panelWidth = 0;  // 0: list and panel share the width 3 : 2

    // Single delete. Empty titles show no bar.
    QString deleteTitle;     // "Delete Student"
    QString deleteQuestion;  // followed by the record's name and deleteQuestionEnd
    QString deleteQuestionEnd = QStringLiteral("?");
    QString deletedTitle;          // "Student Deleted"
    QString deletedText;           // after the name: " has been deleted successfully."
    QString deleteFailedTitle;     // "Delete Failed", with the store's error...
    QString deleteFailedFallback;  // ...or this
    // Bulk delete: "<deleteQuestion><n><bulkQuestionEnd>", then "<n><bulkDoneText>."
    // or, with failures, "Partial Success": "<n><bulkDoneText>, <f> failed.".
    QString bulkTitle;
    QString bulkQuestionEnd;
    QString bulkDoneTitle;  // empty: the outcomes are not counted and no bar shows
    QString bulkDoneText;
    bool bulkBarOnlyOnFailure = false;  // true: no bar when every delete succeeded
    // Export dialog: "Export all <n><exportAllEnd>" or "Export <n><exportSelectedEnd>".
    QString exportAllTitle;
    QString exportSelectedTitle;
    QString exportAllEnd;
    QString exportSelectedEnd;
    ExportTexts csv;
    ExportTexts pdf;

    // None: the search box, if any, stands in the header row.
    ListFilterRow filterRow;

    // The texts of the people pages for a record ("Student", "Students").
    static ListPageSetup named(const QString& one, const QString& many);
};

// What shows under the rows.
struct ListFooter {
    enum class Face { Pager, Results, Hidden };
    Face face = Face::Pager;
    QString text;        // Results: "Search Results: 3 found"
    QString buttonText;  // Results: "Clear Search"

    // The results face while a search or filters narrow the list; otherwise the pager.
    static ListFooter searchResults(bool searching, qsizetype found);
    static ListFooter filteredResults(bool filtered, qsizetype found);
};

// "Classes (12)", or while narrowed "Classes (3 found)".
QString countedListTitle(const QString& name, bool narrowed, qsizetype shown, qsizetype total);

// The part without the record type: widgets and their wiring.
class ListPageBase : public fluent::Page {
    Q_OBJECT
public:
    ~ListPageBase() override;

    RecordTable* table() const { return m_table; }
    ListHeader* header() const { return m_header; }
    Pager* pager() const { return m_pager; }
    StateFrame* frame() const { return m_frame; }
    const ClientPaging& paging() const { return m_paging; }
    // The search box's text lower-cased, not trimmed.
    const QString& searchQuery() const { return m_query; }
    SearchBox* searchBox() const { return m_search; }
    // Draws from the stores and the page state now.
    void refresh();

    // The filter row's drop-down of that map key, and the value it shows.
    fluent::ComboBox* filterBox(const QString& key) const;
    QVariant filterValue(const QString& key) const;
    // A filter is off its "All" (or current year), or a search text is typed.
    bool hasActiveFilters() const;
    // What a load of the filters sends; empty while none is active.
    FilterMap filterMap() const;
    // Loads what the filter row shows (the store's page while nothing is set).
    void applyFilters();
    // "Clear": every filter to "All", a year to the current one, the search box emptied.
    void clearFilters();

protected:
    ListPageBase(ListPageSetup setup, FileDialogs& dialogs, const Timings& timings,
                 QWidget* parent);

    const ListPageSetup& setup() const { return m_setup; }
    FileDialogs& fileDialogs() { return m_dialogs; }
    int barDuration() const;
    // Redraws on every notification of `store` (the page's own store is watched).
    void watch(Provider& store);
    // After a write whose store reloaded its plain page: the filters are loaded
    // again while any is active, else the page redraws.
    void followFilters();
    // The "Filtering..." line under the filter row, while a page's own query runs.
    void showFiltering(bool running);
    // Called before a change of filters starts its load: the rows shown stay for
    // the ring's delay. Every other load shows the ring at once.
    void keepRowsForNextLoad();
    void showBar(const QString& title, const QString& text, fluent::InfoBarSeverity severity);
    QWidget* panel() const { return m_panel; }
    void showEvent(QShowEvent* e) override;

    // Overridable by a page.
    virtual QString listTitle() const = 0;
    // The filters' results face while they narrow the list; otherwise the pager.
    virtual ListFooter footer() const;
    virtual bool isSearching() const { return hasActiveFilters(); }
    // After the search text changed (the query is already set); a store search starts here.
    virtual void onQueryChanged(const QString& query) {}
    // The results face's button and the empty view's button: ends the search
    // (with a filter row, "Clear").
    virtual void onClearResults();
    // The add button: the empty form in the panel, or "Cancel" closing it.
    virtual void onAddClicked();
    // The "S/N" of a row on the page shown, as serialAcrossPages says.
    virtual qsizetype serialNumber(int row) const;
    // The panel's widget, made inside `parent` when the panel opens and deleted
    // when it closes; the page connects the form's close to closePanel().
    virtual QWidget* createPanel(QWidget* parent) { return nullptr; }
    // The panel as the state now asks (called at every redraw while it is open).
    virtual void showInPanel(QWidget* panel) {}

    // Implemented by RecordListPage.
    virtual void refreshState() = 0;
    virtual int rowCount() const = 0;
    virtual qsizetype visibleCount() const = 0;
    virtual qsizetype storeRowCount() const = 0;
    virtual void startAdding() = 0;
    virtual void closePanelState() = 0;
    virtual bool isAddingState() const = 0;
    virtual bool isPanelShownState() const = 0;
    virtual bool isSelectionModeState() const = 0;
    virtual qsizetype selectedCount() const = 0;
    virtual bool allVisibleSelected() const = 0;
    virtual void toggleSelectAll() = 0;
    virtual void endSelection() = 0;
    virtual void rowTapped(int row) = 0;
    virtual void rowLongPressed(int row) = 0;
    virtual void rowAction(int row, const QString& name) = 0;
    virtual QCoro::Task<> deleteSelection() = 0;
    virtual QCoro::Task<> exportTo(ExportFormat format, bool selectedOnly) = 0;
    // May throw: the export dialog then does not open, and the failure shows in a bar.
    virtual QCoro::Task<qsizetype> exportAllCount() = 0;

    // Held while deletes run: the ring covers the rows at once and no row or
    // row button acts, until the last run ends.
    class DeleteRun {
    public:
        explicit DeleteRun(ListPageBase* page);
        DeleteRun(const DeleteRun&) = delete;
        DeleteRun& operator=(const DeleteRun&) = delete;
        ~DeleteRun() { end(); }
        void end();

    private:
        QPointer<ListPageBase> m_page;
    };

    // Held from the choice of an export's format until its save dialog opens (or the export
    // ends before it): the header's Delete and exports take no click meanwhile, and the
    // button that started it shows a ring.
    class ExportBuild {
    public:
        ExportBuild(ListPageBase* page, bool selectedOnly);
        ExportBuild(const ExportBuild&) = delete;
        ExportBuild& operator=(const ExportBuild&) = delete;
        ~ExportBuild() { end(); }
        void end();

    private:
        QPointer<ListPageBase> m_page;
        bool m_selectedOnly;
    };

    // Clamps a page beyond the last to the last one.
    void clampPage();
    // What the table's rows were drawn from, for the cells to read until the next draw (a
    // load that keeps the rows holds it off while the page state moves on): the first drawn
    // of the visible records, and the "S/N" of each row.
    qsizetype firstDrawn() const { return m_firstDrawn; }
    qsizetype drawnSerial(int row) const { return m_drawnSerials.at(row); }
    QString bulkResultText(int succeeded, int failed) const;

private:
    struct FilterControl {
        ListFilter filter;
        fluent::ComboBox* box;
        QVariant value;
        YearList years;
    };

    void draw();
    // The redraw that follows the stores and a change of the search or filters: none while a
    // load that keeps the rows runs, so they stay as shown until its result or the ring.
    void redrawUnlessKept();
    void syncPanel();
    // The header as the deletes and export builds running now leave it.
    void showRunning();
    void setQuery(const QString& query);
    void makeFilterRow(QWidget* content);
    static QVariant noFilter(const FilterControl& c);
    // Previous (-1) or next (1) page.
    void turnPage(int step);
    QCoro::Task<> showExportDialog(bool selectedOnly);
    QCoro::Task<> showBulkDeleteDialog();

    ListPageSetup m_setup;
    FileDialogs& m_dialogs;
    const Timings& m_timings;
    ClientPaging m_paging;
    QString m_query;

    QVBoxLayout* m_column;
    ListHeader* m_header;
    SearchBox* m_search = nullptr;
    QList<FilterControl> m_filters;
    QWidget* m_filtering = nullptr;
    RecordTable* m_table;
    Pager* m_pager;
    StateFrame* m_frame;
    ListSplit* m_split;
    QPointer<QWidget> m_panel;
    RefreshCoalescer* m_coalescer;
    int m_deletesRunning = 0;
    // A filter row with a preset loads it first: until that load starts the store holds what
    // another page read, which is not this page's list and is not drawn.
    bool m_presetAwaited = false;
    int m_exportsOfAllBuilding = 0;
    int m_exportsOfSelectedBuilding = 0;
    qsizetype m_firstDrawn = 0;
    QList<qsizetype> m_drawnSerials;
};

// A record list page over records of type T (shared, with optional row ids).
template <typename T>
class RecordListPage : public ListPageBase {
public:
    using Ptr = RecordPtr<T>;

    const ListPageState<T>& state() const { return m_state; }
    // The records that pass the search, in the store's order.
    const RecordList<T>& visibleRecords() const { return m_visible; }
    // The record on row `row` of the table.
    Ptr recordAt(int row) const { return m_visible.at(firstDrawn() + row); }

protected:
    RecordListPage(ListPageSetup setup, FileDialogs& dialogs, const Timings& timings,
                   QWidget* parent)
        : ListPageBase(std::move(setup), dialogs, timings, parent),
          m_state(this->setup().longPress) {
        table()->setSource({[this](int row, int column) { return cellAt(row, column); },
                            [this](int row) { return markOf(*recordAt(row)); },
                            [this](int row) {
                                return actionsOf(recordAt(row));
                            }});
    }

    // What the page supplies.
    virtual const RecordList<T>& records() const = 0;
    virtual TableCell cell(const T& record, int column) const = 0;
    // In the delete question and the deleted bar.
    virtual QString displayName(const T& record) const {
        if constexpr (requires { record.name; })
            return record.name;
        else
            return {};
    }
    // The searched texts of a record, as the search compares them (lower-cased or not).
    virtual QStringList searchFields(const T& record) const { return {}; }
    // Besides the record itself, what its search texts come from (the student's
    // guardian, say): an entry is reused while both stay the same object.
    virtual const void* searchDependency(const T& record) const { return nullptr; }
    // Called first at every redraw, for what the page derives from other stores.
    virtual void prepare() {}
    // The page's button for a place of setup().rowActions that is not a standard one; a row
    // without it (none) keeps its place empty, so each button stays in its column.
    virtual std::optional<RowAction> extraAction(const QString& place, const T& record) const {
        return std::nullopt;
    }
    // After the store deleted a record through the page's delete question.
    virtual void onDeleted(const T& record) {}
    // A row button other than "view", "edit" and "delete".
    virtual void onRowAction(const QString& name, const Ptr& record) {}
    // The edit button: the record in the panel's form, or the page's own editor.
    virtual void onEdit(const Ptr& record) { m_state.edit(record); }
    // The bytes of an export, made off the UI thread from the records; what it
    // needs of the stores is captured here, on the UI thread.
    virtual std::function<QByteArray(RecordList<T>)> exportBuilder(ExportFormat format) const {
        return {};
    }
    // The records an export takes: all the store holds, or the selected ones,
    // in the store's order. The export goes on when the page is left while
    // they are read: an override touches nothing of the page after an await.
    virtual QCoro::Task<RecordList<T>> exportRecords(bool selectedOnly) {
        RecordList<T> out;
        for (const Ptr& r : records())
            if (r->id && (!selectedOnly || m_state.selectedIds().contains(*r->id)))
                out.append(r);
        co_return out;
    }
    // The records the export of all would take now, as exportRecords(false) takes them.
    QCoro::Task<qsizetype> exportAllCount() override {
        co_return std::count_if(records().begin(), records().end(),
                                [](const Ptr& r) { return r->id.has_value(); });
    }

    // The delete question for a record, then its delete, as its row's delete button.
    void confirmAndDelete(const Ptr& record) { detach(showDeleteDialog(record)); }
    // The search texts are made again at the next redraw (what searchFields reads changed).
    void invalidateSearch() { m_searchStale = true; }
    // The panel's close: the form's onClose.
    void closePanel() {
        m_state.closePanel();
        refresh();
    }
    ListPageState<T>& mutableState() { return m_state; }

    static inline const QColor kBlue = fluent::AccentColors::blue();
    static inline const QColor kRed = fluent::AccentColors::red();

private:
    void refreshState() override {
        prepare();
        rebuildSearch();
        applySearch();
        clampPage();
    }
    int rowCount() const override {
        if (setup().storePaging)
            return int(m_visible.size());
        return int(paging().end(m_visible.size()) - paging().begin(m_visible.size()));
    }
    qsizetype visibleCount() const override { return m_visible.size(); }
    qsizetype storeRowCount() const override { return records().size(); }
    void startAdding() override { m_state.startAdding(); }
    void closePanelState() override { m_state.closePanel(); }
    bool isAddingState() const override { return m_state.isAdding(); }
    bool isPanelShownState() const override { return m_state.isPanelShown(); }
    bool isSelectionModeState() const override { return m_state.isSelectionMode(); }
    qsizetype selectedCount() const override { return m_state.selectedIds().size(); }
    bool allVisibleSelected() const override { return m_state.allSelected(m_visible); }
    void toggleSelectAll() override { m_state.toggleSelectAll(m_visible); }
    void endSelection() override { m_state.endSelection(); }
    void rowTapped(int row) override { m_state.tap(recordAt(row)); }
    void rowLongPressed(int row) override {
        if (setup().selection)
            m_state.longPress(recordAt(row));
    }

    void rowAction(int row, const QString& name) override {
        const Ptr r = recordAt(row);
        if (name == u"view")
            m_state.view(r);
        else if (name == u"edit")
            onEdit(r);
        else if (name == u"delete")
            detach(showDeleteDialog(r));
        else
            onRowAction(name, r);
    }

    TableCell cellAt(int row, int column) const {
        if (column == setup().serialColumn)
            return TableCell::plain(QString::number(drawnSerial(row)));
        return cell(*recordAt(row), column);
    }
    RowMark markOf(const T& r) const {
        if (m_state.isSelected(r))
            return RowMark::Selected;
        return m_state.isShownInDetails(r) ? RowMark::Shown : RowMark::Plain;
    }
    QList<RowAction> actionsOf(const Ptr& r) const {
        if (m_state.isSelectionMode() && !setup().actionsInSelection)
            return {};
        QList<RowAction> out;
        out.reserve(setup().rowActions.size());
        for (const QString& place : setup().rowActions) {
            if (std::optional<RowAction> a = standardAction(place, *r))
                out.append(std::move(*a));
            else
                out.append(extraAction(place, *r).value_or(RowAction::none()));
        }
        return out;
    }
    std::optional<RowAction> standardAction(const QString& name, const T& r) const {
        if (name == u"view") {
            const bool open = m_state.isShownInDetails(r);
            return RowAction{
                name, open ? Icon::Dismiss : Icon::Eye, open ? setup().closeColor : kBlue,
                open ? QStringLiteral("Close Details") : QStringLiteral("View Details")};
        }
        if (name == u"edit")
            return RowAction{name, Icon::Edit, kBlue, QStringLiteral("Edit ") + setup().recordNoun};
        if (name == u"delete")
            return RowAction{name, Icon::Delete, kRed,
                             QStringLiteral("Delete ") + setup().recordNoun};
        return std::nullopt;
    }

    // The search texts of every listed record, made again only for records that
    // are new objects or whose dependency changed. They are made when a search
    // first needs them, not at every load: a first load of a large list then
    // does no per-record text work on this thread.
    void rebuildSearch() {
        const RecordList<T>& all = records();
        const bool search = setup().searchOnPage && !searchQuery().isEmpty();
        if (m_searchBuilt && !m_searchStale && all == m_seen && (m_indexed || !search))
            return;
        m_searchBuilt = true;
        m_searchStale = false;
        QHash<const T*, qsizetype> before;
        if (m_indexed && search) {
            before.reserve(m_listed.size());
            for (qsizetype i = 0; i < m_listed.size(); ++i) before.insert(m_listed.at(i).get(), i);
        }
        m_indexed = search;
        // The old lists keep the old objects alive while they are compared.
        m_seen = all;
        RecordList<T> listed;
        QList<const void*> deps;
        TextSearchIndex index;
        listed.reserve(all.size());
        for (const Ptr& r : all) {
            if (!r->id)
                continue;  // never listed without a row id
            listed.append(r);
            if (!search)
                continue;
            const void* dep = searchDependency(*r);
            const qsizetype old = before.value(r.get(), -1);
            if (old >= 0 && m_listedDeps.at(old) == dep)
                index.copyRecord(m_index, old);
            else
                index.addRecord(searchFields(*r));
            deps.append(dep);
        }
        m_listed = std::move(listed);
        m_listedDeps = std::move(deps);
        m_index = std::move(index);
    }

    void applySearch() {
        const QString& q = searchQuery();
        if (q.isEmpty() || !setup().searchOnPage) {
            m_visible = m_listed;
            return;
        }
        m_visible.clear();
        if (q.contains(QChar(u'\0'))) {
            // The index cannot hold its own separator: field by field.
            for (const Ptr& r : m_listed) {
                const QStringList fields = searchFields(*r);
                if (std::any_of(fields.begin(), fields.end(),
                                [&q](const QString& f) { return f.contains(q); }))
                    m_visible.append(r);
            }
            return;
        }
        const QList<qsizetype> found = m_index.find(q);
        m_visible.reserve(found.size());
        for (qsizetype i : found) m_visible.append(m_listed.at(i));
    }

    QCoro::Task<> showDeleteDialog(Ptr record) {
        QPointer self(this);
        const ListPageSetup& s = setup();
        const bool yes = co_await confirmDelete(
            this, s.deleteTitle, s.deleteQuestion + displayName(*record) + s.deleteQuestionEnd);
        if (!self || !yes)
            co_return;
        DeleteRun run(this);
        bool deleted = false;
        std::optional<QString> thrown;
        try {
            deleted = co_await s.remove(record->id.value_or(0));
        } catch (...) {
            thrown = errorText(std::current_exception());
        }
        if (!self)
            co_return;
        run.end();
        if (deleted) {
            m_state.recordDeleted(*record->id);
            onDeleted(*record);
            refresh();
            if (!s.deletedTitle.isEmpty())
                showBar(s.deletedTitle, displayName(*record) + s.deletedText,
                        fluent::InfoBarSeverity::Success);
        } else if (!s.deleteFailedTitle.isEmpty() && !WriteHold::isRefusal(s.store->error())) {
            if (thrown)
                showBar(QStringLiteral("Unexpected Error"),
                        QStringLiteral("An unexpected error occurred: ") + *thrown,
                        fluent::InfoBarSeverity::Error);
            else
                showBar(s.deleteFailedTitle, s.store->error().value_or(s.deleteFailedFallback),
                        fluent::InfoBarSeverity::Error);
        }
    }

    // Deletes the selection one by one, each failure counted (a thrown one
    // too), and goes on; the deleting needs the store only, not the page.
    QCoro::Task<> deleteSelection() override {
        QPointer self(this);
        const QList<qint64> ids = m_state.selectedIds().ids();
        const std::function<QCoro::Task<bool>(qint64)> remove = setup().remove;
        const bool counted = !setup().bulkDoneTitle.isEmpty();
        DeleteRun run(this);
        int succeeded = 0;
        int failed = 0;
        if (const auto removeEach = setup().removeEach) {
            QList<bool> outcomes;
            try {
                QCoro::Task<QList<bool>> removing = removeEach(ids);
                outcomes = co_await std::move(removing);
            } catch (...) {
                outcomes.clear();
            }
            succeeded = int(outcomes.count(true));
            failed = int(ids.size()) - succeeded;
        } else {
            for (const qint64 id : ids) {
                bool ok = false;
                try {
                    ok = co_await remove(id);
                } catch (...) {
                }
                if (ok)
                    ++succeeded;
                else
                    ++failed;
            }
        }
        if (!self)
            co_return;
        run.end();
        m_state.endSelection();
        refresh();
        // Refused whole while an import's stores reload: the window's bar says so.
        if (!counted || (succeeded == 0 && WriteHold::isRefusal(setup().store->error())))
            co_return;
        if (failed == 0) {
            if (!setup().bulkBarOnlyOnFailure)
                showBar(setup().bulkDoneTitle, bulkResultText(succeeded, 0),
                        fluent::InfoBarSeverity::Success);
        } else
            showBar(QStringLiteral("Partial Success"), bulkResultText(succeeded, failed),
                    fluent::InfoBarSeverity::Warning);
    }

    // Runs on when the page is left: what it needs of the page is taken first.
    QCoro::Task<> exportTo(ExportFormat format, bool selectedOnly) override {
        QPointer<QWidget> self(this);
        ExportJob job;
        job.texts = format == ExportFormat::Csv ? setup().csv : setup().pdf;
        job.window = window();
        job.busy = BusyPointer(window());
        auto building = std::make_shared<ExportBuild>(this, selectedOnly);
        job.buildEnded = [building] {
            building->end();
        };
        FileDialogs& dialogs = fileDialogs();
        const int duration = barDuration();
        std::function<QByteArray(RecordList<T>)> build = exportBuilder(format);
        RecordList<T> records;
        try {
            records = co_await exportRecords(selectedOnly);
        } catch (...) {
            job.busy.release();
            building->end();
            showExportFailure(self ? self.data() : job.window.data(), job.texts,
                              std::current_exception(), duration);
            co_return;
        }
        job.recordCount = records.size();
        job.build = [build, records] {
            return runInBackground(build, records);
        };
        co_await runExport(self, dialogs, std::move(job), duration);
    }

    ListPageState<T> m_state;
    RecordList<T> m_seen;    // the store's list as last searched
    RecordList<T> m_listed;  // every record of it with a row id
    QList<const void*> m_listedDeps;
    TextSearchIndex m_index;  // their search texts, in the same order
    bool m_searchBuilt = false;
    bool m_searchStale = false;
    bool m_indexed = false;  // m_listedDeps and m_index follow m_listed
    RecordList<T> m_visible;
};
