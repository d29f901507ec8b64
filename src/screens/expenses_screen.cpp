/*
 * Shows the expenses as a list with its own row of category and status filters, a details panel,
 * and a dialog for adding and editing. The two chosen filter values and the base class's search
 * query together form the filter state; filters() turns it into a map, and applyFilters() starts a
 * load with that map and redraws. Changes to a filter or the query, the first load and retries all
 * go through applyFilters(). Writes run as coroutines that wait for the provider, check that the
 * page still exists, and then update the selection and the list through written().
 */
#include "screens/expenses_screen.h"

#include "app/app_context.h"
#include "components/first_frame.h"
#include "components/search_box.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "models/number_format.h"
#include "platform/clock.h"
#include "screens/expense_colors.h"
#include "screens/expense_details.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

enum Column { SerialNumber, Title, Category, Amount, Date, Status, Actions };

// Serves as the option's text, as its value, and as the mark for "no filter" in the comparisons
// below. It is never sent to the provider as a filter.
const QString kAll = QStringLiteral("All");
// rowActions() gives out these names and onRowAction() compares against them.
const QString kEdit = QStringLiteral("editExpense");
const QString kPay = QStringLiteral("pay");

// The page passed in is still under construction, as this runs to make the base class's argument.
// The pointer may be stored in a lambda here but not used yet.
ListPageSetup expensesSetup(ExpenseProvider& store, ExpensesScreen* page) {
    ListPageSetup s = ListPageSetup::named(QStringLiteral("Expense"), QStringLiteral("Expenses"));
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("S/N"), 40},
        {QStringLiteral("Title"), 0, 1},
        {QStringLiteral("Category"), 120},
        {QStringLiteral("Amount"), 100},
        {QStringLiteral("Date"), 120},
        {QStringLiteral("Status"), 100, 1, centre},
        {QStringLiteral("Actions"), 120, 1, centre, true},
    };
    s.header.searchPlaceholder = QStringLiteral("Search expenses...");
    s.header.withExport = false;
    s.empty = {0xE496u, QStringLiteral("No expenses found"),
               QStringLiteral("Add your first expense to get started")};
    s.emptySearch = {QStringLiteral("search"), QStringLiteral("No expenses match your filters"),
                     QStringLiteral("Try adjusting your filters")};
    s.store = &store;
    s.storePaging = &store;
    // Retry and the pager: the store's page, or the filters while they are set.
    s.load = [page] {
        page->applyFilters();
    };
    // Captures the provider's address, so the provider must outlive the page.
    s.remove = [store = &store](qint64 id) {
        return store->deleteExpense(id);
    };
    s.serialAcrossPages = false;
    s.searchOnPage = false;
    s.selection = false;
    s.ringHidesHeader = false;
    // The question from named() gets an opening quote at its end, and the line below supplies the
    // closing quote with the question mark.
    s.deleteQuestion += u'"';
    s.deleteQuestionEnd = QStringLiteral("\"?");
    s.deleteFailedFallback = QStringLiteral("Failed to delete expense.");
    return s;
}

// Each value is both the shown text and the stored value. The box starts on kAll, so the list
// passed in has to contain it; both callers put it first.
fluent::ComboBox* filterBox(const char* name, const QStringList& values) {
    auto* box = new fluent::ComboBox();
    box->setObjectName(QLatin1String(name));
    for (const QString& v : values) box->addOption(v, v);
    box->setValue(kAll);
    return box;
}

}  // namespace

// Built from the dialog's own list, so a category added there can be filtered by here without
// further change.
const QStringList& ExpensesScreen::categoryFilters() {
    static const QStringList v = QStringList{kAll} + ExpenseDialog::categories();
    return v;
}

// Unlike the categories, these are spelled out here and not taken from ExpenseDialog::statuses();
// a new status needs an entry in both places.
const QStringList& ExpensesScreen::statusFilters() {
    static const QStringList v = {kAll, QStringLiteral("Pending"), QStringLiteral("Approved"),
                                  QStringLiteral("Paid"), QStringLiteral("Rejected")};
    return v;
}

// Base classes are constructed before members, so m_expenses can't be used for the base's
// arguments; the provider comes from the context instead.
ExpensesScreen::ExpensesScreen(AppContext& context, QWidget* parent)
    : RecordListPage(expensesSetup(context.expenseProvider(), this), context.fileDialogs(),
                     context.timings(), parent),
      m_expenses(context.expenseProvider()) {
    setObjectName(QStringLiteral("expensesScreen"));

    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("expenseFilters"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    m_category = filterBox("categoryFilter", categoryFilters());
    connect(m_category, &fluent::ComboBox::valueChosen, this, [this](const QVariant& v) {
        // The order counts: the request to keep the rows concerns the next load, and filters()
        // reads the member, so both steps must come before applyFilters() starts that load.
        keepRowsForNextLoad();
        m_categoryFilter = v.toString();
        applyFilters();
    });
    line->addWidget(
        filterField(QStringLiteral("Category"), m_category, fluent::AccentColors::grey()));
    m_status = filterBox("statusFilter", statusFilters());
    connect(m_status, &fluent::ComboBox::valueChosen, this, [this](const QVariant& v) {
        // Same order as for the category: keep the rows, store the choice, then load.
        keepRowsForNextLoad();
        m_statusFilter = v.toString();
        applyFilters();
    });
    line->addWidget(filterField(QStringLiteral("Status"), m_status, fluent::AccentColors::grey()));
    auto* clear = new fluent::Button(QStringLiteral("clear_filter"), QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("clearFilters"));
    connect(clear, &QAbstractButton::clicked, this, &ExpensesScreen::clearFilters);
    line->addWidget(filterField(QStringLiteral("Actions"), clear, fluent::AccentColors::grey()));
    line->addStretch(1);
    setFilterRow(row);

    // Leaves the first load until the page has been drawn once, so the window doesn't wait for it.
    runAfterFirstFrame(this, [this] { applyFilters(); });
}

// Tests the same three conditions as filters(). A filter added to one must be added to the other,
// or the title, the footer and the reload after a write would no longer agree with what was
// loaded.
bool ExpensesScreen::hasActiveFilters() const {
    return m_categoryFilter != kAll || m_statusFilter != kAll || !searchQuery().isEmpty();
}

// Only filters that are set get an entry. With the category "Supplies", the status on "All" and
// the query "ink", the map holds category and searchQuery but no status; with nothing set it is
// empty.
FilterMap ExpensesScreen::filters() const {
    FilterMap map;
    if (m_categoryFilter != kAll)
        map.insert(QStringLiteral("category"), SqlValue(m_categoryFilter));
    if (m_statusFilter != kAll)
        map.insert(QStringLiteral("status"), SqlValue(m_statusFilter));
    if (!searchQuery().isEmpty())
        map.insert(QStringLiteral("searchQuery"), SqlValue(searchQuery()));
    return map;
}

void ExpensesScreen::applyFilters() {
    // A newer load supersedes one still running; the store drops its result.
    detach(m_expenses.loadExpenses(filters()));
    // Runs right after the load has been started, without waiting for its result.
    refresh();
}

// Both members are reset before either branch below, because each branch leads to a load that
// reads them through filters().
void ExpensesScreen::clearFilters() {
    keepRowsForNextLoad();
    m_categoryFilter = kAll;
    m_statusFilter = kAll;
    m_category->setValue(kAll);
    m_status->setValue(kAll);
    // The header may have no search box, hence the null test. If there is text in it, clearing the
    // text sets off the load; if not, no query change would follow, so the load is started
    // directly. Doing both would load twice.
    SearchBox* box = header()->searchBox();
    if (box && !box->text().isEmpty())
        box->clearSearch();  // the empty query loads the page
    else
        applyFilters();
}

// The argument isn't needed, since filters() asks searchQuery() itself. This relies on the base
// class having stored the new query before the call.
void ExpensesScreen::onQueryChanged(const QString&) {
    applyFilters();
}

const RecordList<ExpenseModel>& ExpensesScreen::records() const {
    return m_expenses.expenses();
}

// Passes both the number of records now held and the provider's total, along with whether filters
// are active.
QString ExpensesScreen::listTitle() const {
    return countedListTitle(QStringLiteral("Expenses"), hasActiveFilters(),
                            m_expenses.expenses().size(), m_expenses.totalItems());
}

ListFooter ExpensesScreen::footer() const {
    return ListFooter::filteredResults(hasActiveFilters(), m_expenses.expenses().size());
}

// The columns without a case, serial number and actions, get an empty cell. The pill shows the
// status in upper case while its colour goes by the stored spelling.
TableCell ExpensesScreen::cell(const ExpenseModel& e, int column) const {
    switch (column) {
        case Title:
            return TableCell::plain(e.title, 500);
        case Category:
            return TableCell::plain(e.category);
        case Amount:
            return TableCell::plain(number_format::wholeIndianGrouped(e.amount));
        case Date:
            return TableCell::small(date_text::paddedDayMonthYear(e.expenseDate.date()));
        case Status:
            return TableCell::pill(e.status.toUpper(), expense_colors::status(e.status));
        default:
            return {};
    }
}

// Needs a non-null record, which it dereferences at once. Paying is offered between editing and
// viewing, and is left out for a paid expense, so the list has three or four entries.
QList<RowAction> ExpensesScreen::rowActions(const ExpensePtr& e) const {
    const bool open = state().isShownInDetails(*e);
    QList<RowAction> actions{{kEdit, QStringLiteral("edit"), fluent::AccentColors::blue(),
                              QStringLiteral("Edit Expense")}};
    // Exactly "paid": a stored "Paid" may still be paid.
    if (e->status != u"paid")
        actions.append({kPay, QStringLiteral("check"), fluent::AccentColors::green(),
                        QStringLiteral("Mark as Paid")});
    // The action is named "view" whether the record is open or not; just the icon, colour and
    // tooltip change, so the name can't tell a handler which of the two was meant.
    actions.append({QStringLiteral("view"), open ? QStringLiteral("close") : QStringLiteral("view"),
                    open ? fluent::AccentColors::purple() : fluent::AccentColors::blue(),
                    open ? QStringLiteral("Close Details") : QStringLiteral("View Details")});
    actions.append({QStringLiteral("delete"), QStringLiteral("delete"), fluent::AccentColors::red(),
                    QStringLiteral("Delete Expense")});
    return actions;
}

// Handles the two names defined in this page; "view" and "delete" pass through without effect
// here.
void ExpensesScreen::onRowAction(const QString& name, const ExpensePtr& e) {
    if (name == kEdit)
        showEditExpenseDialog(e);
    else if (name == kPay)
        markAsPaid(e);
}

void ExpensesScreen::showAddExpenseDialog() {
    openDialog(std::nullopt, std::nullopt);
}

// Ignores a null record, which lets the panel's handler pass the selection on untested.
void ExpensesScreen::showEditExpenseDialog(const ExpensePtr& expense) {
    if (expense)
        openDialog(*expense, std::nullopt);
}

// Without an expense the dialog adds, with one it edits. A draft is applied last and so wins over
// the values taken from the expense.
void ExpensesScreen::openDialog(const std::optional<ExpenseModel>& expense,
                                const std::optional<ExpenseDialog::Draft>& draft) {
    auto* dialog = new ExpenseDialog(expense, this);
    if (draft)
        dialog->restore(*draft);
    // The dialog deletes itself after closing, so everything save() needs from it is copied during
    // this call and not looked up later.
    connect(dialog, &ExpenseDialog::saved, this, [this, dialog](const ExpenseModel& record) {
        detach(save(dialog->expense(), record, dialog->draft()));
    });
    dialog->open();
}

// Takes its arguments by value, since it resumes long after the caller's objects may be gone.
// `editing` chooses between update and add, selects the messages, and is what the dialog is opened
// with again after a failure.
QCoro::Task<> ExpensesScreen::save(std::optional<ExpenseModel> editing, ExpenseModel record,
                                   ExpenseDialog::Draft draft) {
    // Becomes null if the page is destroyed during the wait; it must be tested after the wait and
    // before any member is used.
    QPointer self(this);
    ExpenseProvider& store = m_expenses;
    QCoro::Task<bool> writing = editing ? store.updateExpense(record) : store.addExpense(record);
    const bool stored = co_await std::move(writing);
    if (!self)
        co_return;
    if (stored) {
        written(record);
        if (editing)
            showBar(QStringLiteral("Expense Updated"),
                    QStringLiteral("Expense has been updated successfully."),
                    fluent::InfoBarSeverity::Success);
        else
            showBar(QStringLiteral("Expense Added"),
                    QStringLiteral("New expense has been added successfully."),
                    fluent::InfoBarSeverity::Success);
        co_return;
    }
    const QString fallback = editing ? QStringLiteral("Failed to update expense.")
                                     : QStringLiteral("Failed to add expense.");
    // The provider's own message is preferred; the fallback is used when it has none.
    const QString message = store.error().value_or(fallback);
    // Nothing typed is lost: the dialog comes back as it was, under the bar.
    openDialog(editing, draft);
    showBar(editing ? QStringLiteral("Update Failed") : QStringLiteral("Add Failed"), message,
            fluent::InfoBarSeverity::Error);
}

// Detached because nobody waits for the result: pay() reports success or failure itself. A null
// record is ignored.
void ExpensesScreen::markAsPaid(const ExpensePtr& expense) {
    if (expense)
        detach(pay(expense));
}

// Waits twice, for the answer and then for the write, and tests the page after each. The shared
// pointer is held by value, so the expense survives a reload of the list in between.
QCoro::Task<> ExpensesScreen::pay(ExpensePtr expense) {
    QPointer self(this);
    QCoro::Task<bool> asking =
        fluent::ContentDialog::confirm(this, QStringLiteral("Mark as Paid"),
                                       QStringLiteral("Are you sure you want to mark \"") +
                                           expense->title + QStringLiteral("\" as paid?"),
                                       QStringLiteral("Mark as Paid"));
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    // The change is made on a copy, so a failed write leaves the listed record as it was. Just the
    // status and updatedAt differ from the original.
    ExpenseModel paid = *expense;
    paid.status = QStringLiteral("paid");
    paid.updatedAt = Clock::now();
    ExpenseProvider& store = m_expenses;
    QCoro::Task<bool> writing = store.updateExpense(paid);
    const bool stored = co_await std::move(writing);
    if (!self)
        co_return;
    if (stored) {
        written(paid);
        showBar(QStringLiteral("Payment Recorded"),
                QStringLiteral("Expense has been marked as paid successfully."),
                fluent::InfoBarSeverity::Success);
    } else {
        showBar(QStringLiteral("Update Failed"),
                store.error().value_or(QStringLiteral("Failed to update expense.")),
                fluent::InfoBarSeverity::Error);
    }
}

// The new shared object makes the panel redraw, as it skips an object it already shows. The
// selection is updated before either branch redraws. With filters set, the matching set is loaded
// again, as the written record may no longer belong to it: one marked as paid leaves a list
// filtered by "Pending".
void ExpensesScreen::written(const ExpenseModel& stored) {
    mutableState().follow(std::make_shared<const ExpenseModel>(stored));
    if (hasActiveFilters())
        applyFilters();
    else
        refresh();
}

// Reloads the filtered set after a deletion; with no filter set this adds nothing.
void ExpensesScreen::onDeleted(const ExpenseModel&) {
    if (hasActiveFilters())
        applyFilters();
}

// Loaded records may be new objects for the same expenses, so the selection is moved to the one
// with the same id. A selection without an id can't be matched and is left as it is.
void ExpensesScreen::prepare() {
    const ExpensePtr& shown = state().selectedRecord();
    if (shown && shown->id)
        mutableState().follow(firstWithId(m_expenses.expenses(), *shown->id));
}

// The handlers ask for the selected record when a button is pressed instead of capturing one, so a
// single set of connections serves whichever expense is shown.
QWidget* ExpensesScreen::createPanel(QWidget* parent) {
    auto* details = new ExpenseDetails(parent);
    connect(details, &ExpenseDetails::closeRequested, this, [this] { closePanel(); });
    connect(details, &ExpenseDetails::payRequested, this,
            [this] { markAsPaid(state().selectedRecord()); });
    connect(details, &ExpenseDetails::editRequested, this,
            [this] { showEditExpenseDialog(state().selectedRecord()); });
    connect(details, &ExpenseDetails::deleteRequested, this, [this] {
        // Tested here, with a local pointer that holds the record during the call; the pay and
        // edit handlers leave the null test to the methods they call.
        if (const ExpensePtr e = state().selectedRecord())
            confirmAndDelete(e);
    });
    return details;
}

// The unchecked cast holds as long as createPanel() is what makes the panel; a change of type
// there has to be made here too.
void ExpensesScreen::showInPanel(QWidget* panel) {
    static_cast<ExpenseDetails*>(panel)->setExpense(state().selectedRecord());
}
