/*
 * Runs a record list page: it assembles header, filter row, table, pager and side panel, and turns
 * their signals into state changes followed by a redraw. User actions mostly end in refresh(),
 * which draws at once; store changes go through a coalescer to redrawUnlessKept(), which may leave
 * the old rows standing during a load. Hooks such as rowCount(), footer() and createPanel() tell
 * draw() what to show. Paging is done either by the store, which needs a load for each step, or by
 * m_paging over the loaded rows. Counts of running deletes and export builds decide which header
 * buttons are enabled.
 */
#include "components/list_page.h"

#include "components/filter_row_layout.h"
#include "components/pager.h"
#include "components/refresh_coalescer.h"
#include "components/search_box.h"
#include "components/state_frame.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/progress.h"
#include "platform/errors.h"
#include "platform/timings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {
// Both the first choice of a filter without years and the value that means it does not narrow the
// list, so the two must stay the same text.
const QString kAll = QStringLiteral("All");
}  // namespace

// Derives a page's wording from two nouns. "Student" and "Students" give the title "Students
// Management", the button "Add Student", the empty text "No students found" and the file prefixes
// "students_" and "students_report_". Several texts are only halves: a count or name is put before
// or after them later, so their leading and trailing spaces matter.
ListPageSetup ListPageSetup::named(const QString& one, const QString& many) {
    const QString oneLower = one.toLower();
    const QString manyLower = many.toLower();
    const QString some = u' ' + oneLower + QStringLiteral("(s)");
    ListPageSetup s;
    s.pageTitle = many + QStringLiteral(" Management");
    s.recordNoun = one;
    s.header.addText = QStringLiteral("Add ") + one;
    s.empty = {Icon::PeopleTeam,
               QStringLiteral("No ") + manyLower + QStringLiteral(" found"),
               QStringLiteral("Click \"Add ") + one + QStringLiteral("\" to get started"),
               {}};
    s.emptySearch = {Icon::Search,
                     QStringLiteral("No ") + manyLower + QStringLiteral(" match your search"),
                     QStringLiteral("Try a different search term"),
                     {}};
    s.deleteTitle = QStringLiteral("Delete ") + one;
    s.deleteQuestion = QStringLiteral("Are you sure you want to delete ");
    s.deletedTitle = one + QStringLiteral(" Deleted");
    s.deletedText = QStringLiteral(" has been deleted successfully.");
    s.deleteFailedTitle = QStringLiteral("Delete Failed");
    s.deleteFailedFallback = QStringLiteral("Failed to delete ") + oneLower + u'.';
    s.bulkTitle = QStringLiteral("Delete ") + many;
    // Follows the count in the bulk question: deleteQuestion, 3 and this give "Are you sure you
    // want to delete 3 selected student(s)? This action cannot be undone."
    s.bulkQuestionEnd =
        QStringLiteral(" selected") + some + QStringLiteral("? This action cannot be undone.");
    s.bulkDoneTitle = many + QStringLiteral(" Deleted");
    // Has no full stop, because bulkResultText adds either the stop or the number of failures.
    s.bulkDoneText = some + QStringLiteral(" deleted successfully");
    s.exportAllTitle = QStringLiteral("Export All ") + many;
    s.exportSelectedTitle = QStringLiteral("Export Selected ") + many;
    s.exportAllEnd = u' ' + manyLower;
    s.exportSelectedEnd = QStringLiteral(" selected") + some;
    for (const bool csv : {true, false}) {
        ExportTexts& t = csv ? s.csv : s.pdf;
        t.saveTitle = QStringLiteral("Save ") + many +
                      (csv ? QStringLiteral(" CSV") : QStringLiteral(" Report"));
        t.filePrefix = manyLower + (csv ? QStringLiteral("_") : QStringLiteral("_report_"));
        t.extension = csv ? QStringLiteral("csv") : QStringLiteral("pdf");
        t.emptyTitle = QStringLiteral("Export Failed");
        t.emptyText = QStringLiteral("No ") + manyLower + QStringLiteral(" to export");
        t.successText = csv ? QStringLiteral("CSV exported successfully to ")
                            : QStringLiteral("PDF report exported successfully to ");
        t.failureText = csv ? QStringLiteral("Failed to export CSV: ")
                            : QStringLiteral("Failed to export PDF: ");
    }
    return s;
}

// The base class is initialised first, so it reads setup.pageTitle before the setup is moved from.
// m_paging reads m_setup and not the parameter, which means m_setup has to be declared before it.
ListPageBase::ListPageBase(ListPageSetup setup, FileDialogs& dialogs, const Timings& timings,
                           QWidget* parent)
    : fluent::Page(setup.pageTitle, false, parent),
      m_setup(std::move(setup)),
      m_dialogs(dialogs),
      m_timings(timings),
      m_paging(m_setup.rowsPerPage) {
    auto* content = new QWidget();
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    ListHeader::Options header = m_setup.header;
    // With a filter row the search box stands in it, not in the header.
    if (!m_setup.filterRow.filters.isEmpty())
        header.searchPlaceholder.clear();
    m_header = new ListHeader(header, content);
    // Null when the header has no search box. This has to come before makeFilterRow, which may put
    // the filter row's own box here.
    m_search = m_header->searchBox();
    m_column->addWidget(m_header);
    makeFilterRow(content);
    m_table = new RecordTable(m_setup.columns);
    m_pager = new Pager(m_setup.pageSizes);
    m_table->setFooter(m_pager);
    // Decides how much the loading ring covers. In the first case the frame holds the whole
    // content, header and filters included; in the other the ring has its own host in the column,
    // in the table's place.
    if (m_setup.ringHidesHeader) {
        m_column->addWidget(m_table, 1);
        m_frame = new StateFrame(content);
        m_split = new ListSplit(m_frame);
    } else {
        // The header and filters stay, with their focus and text, while a load runs;
        // the error view still replaces them all until Retry.
        m_frame = new StateFrame(content, m_table, nullptr);
        m_column->addWidget(m_frame->ringHost(), 1);
        m_split = new ListSplit(m_frame);
    }
    m_frame->setLoadingDelay(m_timings.loadingRingDelay);
    m_split->setPanelWidth(m_setup.panelWidth);
    bodyLayout()->addWidget(m_split, 1);

    connect(m_header, &ListHeader::addClicked, this, &ListPageBase::onAddClicked);
    if (m_search)
        connect(m_search, &SearchBox::queryChanged, this, &ListPageBase::setQuery);
    connect(m_header, &ListHeader::exportClicked, this,
            [this] { detach(showExportDialog(false)); });
    connect(m_header, &ListHeader::exportSelectedClicked, this,
            [this] { detach(showExportDialog(true)); });
    connect(m_header, &ListHeader::deleteSelectedClicked, this,
            [this] { detach(showBulkDeleteDialog()); });
    // The selection changes first, then the redraw reads the new count and whether the button
    // should now say "Deselect All".
    connect(m_header, &ListHeader::selectAllClicked, this, [this] {
        toggleSelectAll();
        refresh();
    });
    connect(m_header, &ListHeader::cancelSelectionClicked, this, [this] {
        endSelection();
        refresh();
    });
    // While deletes run the rows may be about to go: none acts.
    connect(m_table, &RecordTable::actionActivated, this, [this](int row, const QString& name) {
        if (m_deletesRunning > 0)
            return;
        rowAction(row, name);
        refresh();
    });
    connect(m_table, &RecordTable::rowTapped, this, [this](int row) {
        if (m_deletesRunning > 0)
            return;
        rowTapped(row);
        refresh();
    });
    connect(m_table, &RecordTable::rowLongPressed, this, [this](int row) {
        if (m_deletesRunning > 0)
            return;
        rowLongPressed(row);
        refresh();
    });
    connect(m_table, &RecordTable::emptyButtonClicked, this, &ListPageBase::onClearResults);
    connect(m_pager, &Pager::clearRequested, this, &ListPageBase::onClearResults);
    connect(m_pager, &Pager::rowsPerPageChosen, this, [this](int size) {
        // A store that pages itself has to fetch again for the new size, so this returns after the
        // load and does not redraw the rows it still holds. Otherwise the rows are already here
        // and only m_paging changes.
        if (PagedProvider* store = m_setup.storePaging) {
            store->setItemsPerPage(size);
            m_setup.load();
            return;
        }
        m_paging.changeRowsPerPage(size, visibleCount());
        refresh();
    });
    connect(m_pager, &Pager::previousRequested, this, [this] { turnPage(-1); });
    connect(m_pager, &Pager::nextRequested, this, [this] { turnPage(1); });
    connect(m_frame, &StateFrame::retryRequested, this, [this] {
        // The old error goes before the new load, so the retry does not start with the failure
        // still set in the store.
        m_setup.store->clearError();
        m_setup.load();
    });

    // A page that gives only filter functions gets a load built from them. Retry, page turns and
    // page size changes, which all call m_setup.load, then repeat the current filters and search.
    if (!m_setup.load && (m_setup.filterRow.load || m_setup.filterRow.query))
        m_setup.load = [this] {
            applyFilters();
        };
    // With preset filters the unfiltered rows must not appear first: draw() shows only the ring
    // until applyFilters() clears this flag.
    m_presetAwaited = bool(m_setup.filterRow.load) && hasActiveFilters();

    // The records shown are about to be another file's: no panel or selection keeps them.
    if (WriteHold* hold = m_setup.store->writeHold())
        connect(hold, &WriteHold::held, this, [this] {
            // Panel and selection are both ended before the one refresh, so neither is drawn again
            // over the records that follow.
            closePanelState();
            endSelection();
            refresh();
        });

    // Must exist before watch() and before the first refresh(), as both use it.
    m_coalescer = new RefreshCoalescer(this, [this] { redrawUnlessKept(); });
    watch(*m_setup.store);
    // The first drawing, once the page's own parts exist.
    m_coalescer->schedule();
}

ListPageBase::~ListPageBase() = default;

// Draws now and drops a pending redraw, which would only repeat this one. refreshState() comes
// first because draw() reads the state it brings up to date.
void ListPageBase::refresh() {
    m_coalescer->cancel();
    refreshState();
    draw();
}

// The redraw for store changes and new filters. When nothing is loading or being deleted it does
// the same as refresh(); otherwise the frame is told first, and if it is keeping the old rows the
// table, titles and footer stay as they are.
void ListPageBase::redrawUnlessKept() {
    m_coalescer->cancel();
    if (m_setup.store->isLoading() || m_deletesRunning > 0) {
        m_frame->setState(true, m_setup.store->error());
        // The rows shown are the last result: drawn again under the new search or filters
        // they would be a result nobody asked for, the empty view often, and flicker.
        if (m_frame->isKeepingRows())
            return;
    }
    refreshState();
    draw();
}

// A redraw still waiting is done before the page appears, so it does not show its earlier contents
// first.
void ListPageBase::showEvent(QShowEvent* e) {
    if (m_coalescer->isPending())
        m_coalescer->flush();
    fluent::Page::showEvent(e);
}

int ListPageBase::barDuration() const {
    return int(m_timings.infoBarDuration.count());
}

void ListPageBase::watch(Provider& store) {
    m_coalescer->watch(&store, &Provider::changed);
}

// Builds one captioned box per filter, then Clear and, if the page has a placeholder, the search
// box. A page without filters gets no row and m_filters stays empty, which other methods take to
// mean that the header's search is the only one.
void ListPageBase::makeFilterRow(QWidget* content) {
    const ListFilterRow& setup = m_setup.filterRow;
    if (setup.filters.isEmpty())
        return;
    auto* row = new QWidget(content);
    row->setObjectName(QStringLiteral("filterRow"));
    auto* line = new FilterRowLayout(row);
    line->setSpacing(16);
    const QColor caption = setup.themeCaptions ? QColor() : fluent::AccentColors::grey();
    for (const ListFilter& f : setup.filters) {
        auto* box = new fluent::ComboBox();
        box->setObjectName(f.key + QStringLiteral("Filter"));
        box->setMinimumWidth(110);
        FilterControl c{f, box, {}, {}};
        // A year filter holds an int and starts at the current year; the others hold text and
        // start at their preset or "All". filterMap() tells them apart by that type.
        if (f.years) {
            c.value = currentYear();
            c.years.fill(box, c.value.toInt());
        } else {
            for (const QString& v : QStringList{kAll} + f.choices) box->addOption(v, v);
            c.value = f.preset.isEmpty() ? kAll : f.preset;
            box->setValue(c.value);
        }
        const qsizetype index = m_filters.size();
        m_filters.append(std::move(c));
        // Captures the index and not a reference, since appending the next filter may move the
        // elements.
        connect(box, &fluent::ComboBox::valueChosen, this, [this, index](const QVariant& v) {
            // Asked for before applyFilters() starts the load it is meant for. The new value is
            // also stored first, as the filter map is built from m_filters and not from the boxes.
            keepRowsForNextLoad();
            m_filters[index].value = v;
            applyFilters();
        });
        line->addWidget(filterField(f.caption, box, caption));
    }
    auto* clear = setup.clearGlyph
                      ? new fluent::Button(Icon::FilterDismiss, QStringLiteral("Clear"))
                      : new fluent::Button(QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("clearFilters"));
    connect(clear, &QAbstractButton::clicked, this, &ListPageBase::clearFilters);
    line->addWidget(filterField(QStringLiteral("Actions"), clear, caption));
    if (!m_setup.header.searchPlaceholder.isEmpty()) {
        m_search = new SearchBox(m_setup.header.searchPlaceholder);
        // The rest of the row, however wide.
        m_search->setMaximumWidth(QWIDGETSIZE_MAX);
        line->addWidget(filterField(QStringLiteral("Search"), m_search, caption));
    }
    m_column->addWidget(row);
}

// The value at which a filter counts as unused. For years it is read from the clock at each call,
// so a box left on 2024 is at its neutral value during 2024 but no longer once 2025 begins.
QVariant ListPageBase::noFilter(const FilterControl& c) {
    return c.filter.years ? QVariant(currentYear()) : QVariant(kAll);
}

// Returns null for a key that no filter has.
fluent::ComboBox* ListPageBase::filterBox(const QString& key) const {
    for (const FilterControl& c : m_filters)
        if (c.filter.key == key)
            return c.box;
    return nullptr;
}

// Returns an invalid QVariant for an unknown key, which differs from the text "All" of an unused
// filter.
QVariant ListPageBase::filterValue(const QString& key) const {
    for (const FilterControl& c : m_filters)
        if (c.filter.key == key)
            return c.value;
    return {};
}

// Pairs each current value with its neutral one and adds the search text. Both values pass through
// the same conversion, so a year is compared as a number with a number and the rest as text with
// text.
FilterMap ListPageBase::filterMap() const {
    const auto sql = [](const QVariant& v) {
        return v.typeId() == QMetaType::Int ? SqlValue(v.toInt()) : SqlValue(v.toString());
    };
    QList<FilterSetting> settings;
    settings.reserve(m_filters.size());
    for (const FilterControl& c : m_filters)
        settings.append({c.filter.key, sql(c.value), sql(noFilter(c))});
    return ::filterMap(settings, m_query);
}

bool ListPageBase::hasActiveFilters() const {
    return !filterMap().isEmpty();
}

// Starts the query or load for the current filters and search; when both are given, query wins and
// load is not called. The redraw afterwards goes through redrawUnlessKept(), so rows can stay
// while the result is on its way.
void ListPageBase::applyFilters() {
    m_presetAwaited = false;
    const ListFilterRow& setup = m_setup.filterRow;
    if (setup.query)
        setup.query();
    else if (setup.load)
        // A newer load supersedes one still running; the store drops its result.
        detach(setup.load(filterMap()));
    redrawUnlessKept();
}

void ListPageBase::clearFilters() {
    keepRowsForNextLoad();
    // All filters are reset before the search is cleared. Clearing the search leads through
    // setQuery() to applyFilters(), which then sees neutral filters, so one load covers both
    // changes.
    for (FilterControl& c : m_filters) {
        c.value = noFilter(c);
        c.box->setValue(c.value);
    }
    if (m_search && !m_search->text().isEmpty())
        m_search->clearSearch();  // its empty query applies the filters
    else
        applyFilters();
}

// With filters or a search in force the shown rows are a result that has to be fetched again;
// without them a redraw is enough.
void ListPageBase::followFilters() {
    if (hasActiveFilters())
        applyFilters();
    else
        refresh();
}

// The line is built the first time it is needed and afterwards only shown or hidden. Hiding it
// before it exists does nothing.
void ListPageBase::showFiltering(bool running) {
    if (!m_filtering) {
        if (!running)
            return;
        m_filtering = new QWidget();
        m_filtering->setObjectName(QStringLiteral("filteringLine"));
        auto* line = new QHBoxLayout(m_filtering);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new fluent::ProgressRing(16));
        line->addWidget(fluent::plainLabel(QStringLiteral("Filtering...")));
        line->addStretch(1);
        // Under the filter row, above the table.
        m_column->insertWidget(m_column->indexOf(m_header) + 2, m_filtering);
    }
    m_filtering->setVisible(running);
}

void ListPageBase::showBar(const QString& title, const QString& text,
                           fluent::InfoBarSeverity severity) {
    fluent::showInfoBar(this, title, text, severity, barDuration());
}

// Returns the default footer when no search is on, so a page can pass its search state straight
// in.
ListFooter ListFooter::searchResults(bool searching, qsizetype found) {
    if (!searching)
        return {};
    return {Face::Results,
            QStringLiteral("Search Results: ") + QString::number(found) + QStringLiteral(" found"),
            QStringLiteral("Clear Search")};
}

ListFooter ListFooter::filteredResults(bool filtered, qsizetype found) {
    if (!filtered)
        return {};
    return {
        Face::Results,
        QStringLiteral("Filtered Results: ") + QString::number(found) + QStringLiteral(" found"),
        QStringLiteral("Clear Filters")};
}

// When narrowed, the number is the matches, else the total: "Students" with 5 shown of 40 gives
// "Students (5 found)" or "Students (40)".
QString countedListTitle(const QString& name, bool narrowed, qsizetype shown, qsizetype total) {
    if (narrowed)
        return name + QStringLiteral(" (") + QString::number(shown) + QStringLiteral(" found)");
    return name + QStringLiteral(" (") + QString::number(total) + u')';
}

// Chooses what stands under the table on a page with a filter row. Without filters it is the
// default footer; with active ones it is either no footer or the result count with its clear
// button, as resultsFooter says.
ListFooter ListPageBase::footer() const {
    if (m_filters.isEmpty())
        return {};
    if (!m_setup.filterRow.resultsFooter) {
        // Every match is listed: no pager while filtering.
        ListFooter f;
        if (hasActiveFilters())
            f.face = ListFooter::Face::Hidden;
        return f;
    }
    return ListFooter::filteredResults(hasActiveFilters(), storeRowCount());
}

// Serves the clear button of the empty view and of the footer. On a filter page clearFilters()
// empties the search too, so the second branch is only for pages whose search is in the header.
void ListPageBase::onClearResults() {
    if (!m_filters.isEmpty())
        clearFilters();
    else if (m_search)
        m_search->clearSearch();
}

// The button reads "Cancel" while adding, so the same click closes the panel or opens it,
// depending on the state before the click.
void ListPageBase::onAddClicked() {
    if (isAddingState())
        closePanelState();
    else
        startAdding();
    refresh();
}

void ListPageBase::turnPage(int step) {
    // The store moves its own page number first, and the load then fetches that page. Any negative
    // step goes back one page and any other goes forward one, whatever its size.
    if (PagedProvider* store = m_setup.storePaging) {
        if (step < 0)
            store->previousPage();
        else
            store->nextPage();
        m_setup.load();
        return;
    }
    m_paging.goToPage(m_paging.currentPage() + step, visibleCount());
    refresh();
}

// Counts a delete as running from its construction until end(). It is a count and not a flag, so
// when two runs overlap, the end of the first leaves the page locked for the second.
ListPageBase::DeleteRun::DeleteRun(ListPageBase* page) : m_page(page) {
    ++page->m_deletesRunning;
    page->refresh();
}

void ListPageBase::DeleteRun::end() {
    ListPageBase* page = m_page.data();
    // Cleared before anything else, so a second end() finds no page and cannot lower the count
    // twice. The same holds if the page was destroyed while the delete ran.
    m_page = nullptr;
    if (!page)
        return;
    --page->m_deletesRunning;
    page->showRunning();
    // Scheduled and not drawn at once, so it joins the redraw for store changes that arrive around
    // the same time.
    page->m_coalescer->schedule();
}

// Marks an export's build as running, with separate counts for all and for selected records, so
// that the ring appears on the button that started it. Only the buttons are updated, as no rows
// change.
ListPageBase::ExportBuild::ExportBuild(ListPageBase* page, bool selectedOnly)
    : m_page(page), m_selectedOnly(selectedOnly) {
    ++(selectedOnly ? page->m_exportsOfSelectedBuilding : page->m_exportsOfAllBuilding);
    page->showRunning();
}

void ListPageBase::ExportBuild::end() {
    ListPageBase* page = m_page.data();
    m_page = nullptr;
    if (!page)
        return;
    --(m_selectedOnly ? page->m_exportsOfSelectedBuilding : page->m_exportsOfAllBuilding);
    page->showRunning();
}

// A run of either kind disables Delete and both export buttons, while the last two arguments only
// choose which export button shows the ring.
void ListPageBase::showRunning() {
    const bool exporting = m_exportsOfAllBuilding > 0 || m_exportsOfSelectedBuilding > 0;
    m_header->showRunning(m_deletesRunning > 0 || exporting, m_exportsOfAllBuilding > 0,
                          m_exportsOfSelectedBuilding > 0);
}

void ListPageBase::keepRowsForNextLoad() {
    m_frame->keepRowsForNextLoad();
}

// The new text is stored and the paging reset before anything loads or draws, because filterMap()
// reads m_query and a page number of the old result may not exist in the new one. With a filter
// row the search is applied together with the filters; otherwise onQueryChanged() gets it.
void ListPageBase::setQuery(const QString& query) {
    m_query = query;
    keepRowsForNextLoad();
    m_paging.reset();
    if (!m_filters.isEmpty()) {
        applyFilters();
        return;
    }
    onQueryChanged(query);
    redrawUnlessKept();
}

// Turns a row of the shown page into its printed number, counted from 1. Without serialAcrossPages
// each page starts again at 1.
qsizetype ListPageBase::serialNumber(int row) const {
    const PagedProvider* store = m_setup.storePaging;
    if (!m_setup.serialAcrossPages)
        return row + 1;
    if (!store)
        return m_paging.serialNumber(row);
    // On page 3 with 20 to a page, row 4 gives (3 - 1) * 20 + 4 + 1 = 45. The cast comes before
    // the multiplication, so the product is worked out in qsizetype and not in int.
    return qsizetype(store->currentPage() - 1) * store->itemsPerPage() + row + 1;
}

void ListPageBase::clampPage() {
    PagedProvider* store = m_setup.storePaging;
    if (!store) {
        m_paging.clamp(visibleCount());
        return;
    }
    // During a load or after a failure the totals may not describe the current records, so the
    // page is not judged by them.
    if (store->isLoading() || store->error())
        return;
    // A page the store no longer has (after deletes elsewhere, an import): the last one.
    const std::optional<int> last =
        storePageClampedToLast(store->currentPage(), store->itemsPerPage(), store->totalItems());
    if (!last)
        return;
    while (store->currentPage() > *last) store->previousPage();
    // The loop only moves the page number, so a single load suffices: from page 5 to a last page
    // of 3 it steps back twice and fetches once.
    m_setup.load();
}

// With "Student" as the noun, 3 and 0 give "3 student(s) deleted successfully." and 2 and 1 give
// "2 student(s) deleted successfully, 1 failed."
QString ListPageBase::bulkResultText(int succeeded, int failed) const {
    QString text = QString::number(succeeded) + m_setup.bulkDoneText;
    if (failed == 0)
        return text + u'.';
    return text + QStringLiteral(", ") + QString::number(failed) + QStringLiteral(" failed.");
}

// Brings every part in line with the current state: filter years, header, table, footer, ring or
// error, then the panel. It changes no selection or paging itself, so callers run refreshState()
// first.
void ListPageBase::draw() {
    if (m_presetAwaited) {
        m_frame->setState(true, std::nullopt);
        return;
    }
    // A year list drawn after New Year counts from the new year.
    for (FilterControl& c : m_filters)
        if (c.filter.years)
            c.years.fill(c.box, c.value.toInt());
    m_header->setTitle(listTitle());
    m_header->setAdding(isAddingState());
    const bool selecting = isSelectionModeState();
    if (selecting)
        m_header->showSelectionTools(selectedCount(), allVisibleSelected());
    else
        m_header->showNormalTools();
    // Comes after showSelectionTools, whose new count decides with the running flag whether the
    // selection buttons are enabled.
    showRunning();

    m_table->setEmptyState(isSearching() ? m_setup.emptySearch : m_setup.empty);
    // The serial column may be wider in selection mode. Its normal width is set again at each
    // drawing outside that mode, so leaving the mode needs no step of its own.
    const int serial = m_setup.serialColumn;
    if (serial >= 0 && m_setup.serialWidthInSelection > 0)
        m_table->setColumnWidth(
            serial, selecting ? m_setup.serialWidthInSelection : m_setup.columns.at(serial).width);
    const int rows = rowCount();
    // A paging store holds just the shown page, so its first row is 0; otherwise it is the offset
    // of the page within all visible rows. This and the serials are set before the table refresh,
    // so anything reading them during it gets the values of this drawing.
    m_firstDrawn = m_setup.storePaging ? 0 : m_paging.begin(visibleCount());
    m_drawnSerials.resize(serial >= 0 ? rows : 0);
    for (int i = 0; i < m_drawnSerials.size(); ++i) m_drawnSerials[i] = serialNumber(i);
    m_table->refresh(rows);

    const ListFooter f = footer();
    // Exactly one footer face is applied. The store's pager is given the store's own page, size
    // and total, the other one the state of m_paging over the visible rows.
    switch (f.face) {
        case ListFooter::Face::Pager:
            if (const PagedProvider* store = m_setup.storePaging)
                m_pager->setState(PagerState::store(store->currentPage(), store->itemsPerPage(),
                                                    store->totalItems(), storeRowCount(),
                                                    store->hasNextPage()));
            else
                m_pager->setState(PagerState::client(m_paging, visibleCount()));
            break;
        case ListFooter::Face::Results:
            m_pager->showResults(f.text, f.buttonText);
            break;
        case ListFooter::Face::Hidden:
            m_pager->hide();
            break;
    }
    // The face last: while the ring covers the table, the table changes its own faces
    // (rows or the empty view, the pager) unseen and is shown and laid out once.
    m_frame->setState(m_setup.store->isLoading() || m_deletesRunning > 0, m_setup.store->error());
    syncPanel();
}

// Makes the panel match the state. It is created once when the state first asks for it and kept
// over later redraws, where only showInPanel() runs, so a redraw does not replace a form in use.
// When the state no longer wants it, the split disposes of it and the pointer is dropped.
void ListPageBase::syncPanel() {
    if (!isPanelShownState()) {
        if (m_panel)
            m_split->setPanel(nullptr);
        m_panel = nullptr;
        return;
    }
    if (!m_panel) {
        QWidget* made = createPanel(m_split);
        // With no panel made nothing is remembered, so the next drawing asks createPanel() again.
        if (!made)
            return;
        m_panel = made;
        m_split->setPanel(made);
        // Escape inside the panel closes it, as the form's Cancel or the details' close do;
        // the panel is not a dialog that Escape would reject.
        fluent::setEscapeAction(made, [this] {
            closePanelState();
            refresh();
            return true;
        });
    }
    showInPanel(m_panel);
}

// Asks for a format and starts the export. The page may be destroyed during either wait, so self
// is tested after each one before any member is touched.
QCoro::Task<> ListPageBase::showExportDialog(bool selectedOnly) {
    QPointer self(this);
    const QString title = selectedOnly ? m_setup.exportSelectedTitle : m_setup.exportAllTitle;
    QString line;
    if (selectedOnly) {
        line = QStringLiteral("Export ") + QString::number(selectedCount()) +
               m_setup.exportSelectedEnd;
    } else {
        std::optional<qsizetype> all;
        std::exception_ptr failure;
        try {
            all = co_await exportAllCount();
        } catch (...) {
            // Kept and not reported here, because the page has to be known to exist before a bar
            // can be shown on it.
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (!all) {
            // No format has been chosen yet at this point, so the CSV texts supply the title for a
            // failed count.
            fluent::showInfoBar(this, m_setup.csv.failureTitle, errorMessage(failure),
                                fluent::InfoBarSeverity::Error, barDuration());
            co_return;
        }
        line = QStringLiteral("Export all ") + QString::number(*all) + m_setup.exportAllEnd;
    }
    const std::optional<ExportFormat> format = co_await askExportFormat(this, title, line);
    if (!self || !format)
        co_return;
    // The export runs on by itself, and this coroutine ends once the choice is made.
    detach(exportTo(*format, selectedOnly));
}

QCoro::Task<> ListPageBase::showBulkDeleteDialog() {
    QPointer self(this);
    // The count in the question is the one at the time of asking. deleteSelection() runs after the
    // answer and gets no list from here.
    const bool yes = co_await confirmDelete(
        this, m_setup.bulkTitle,
        m_setup.deleteQuestion + QString::number(selectedCount()) + m_setup.bulkQuestionEnd);
    if (!self || !yes)
        co_return;
    co_await deleteSelection();
}
