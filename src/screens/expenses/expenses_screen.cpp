/*
 * Runs the expenses list on top of RecordListPage, with the ExpenseProvider as the source of its
 * records. The setup function describes columns, filters and row actions to the base class, and
 * the overrides supply cells, the title and the details panel. Adding, editing and paying end in
 * coroutines that wait for the provider, check that the page still exists, and then report the
 * result in a bar. After a successful write, written() hands the new record to the shared
 * selection state and has the filters followed up.
 */
#include "screens/expenses/expenses_screen.h"

#include "components/first_frame.h"
#include "context/app_context.h"
#include "fluent/accent_colors.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "models/number_format.h"
#include "models/record_status.h"
#include "platform/clock.h"
#include "screens/expenses/expense_colors.h"
#include "screens/expenses/expense_details.h"

namespace {

// The order must match s.columns in expensesSetup(), because cell() picks its content by this
// index. A column added in one place has to be added at the same position in the other.
enum Column { SerialNumber, Title, Category, Amount, Date, Status, Actions };

const QString kPay = QStringLiteral("pay");

// The lambdas below hold on to the provider by pointer or reference, so it has to outlive the page
// that gets this setup.
ListPageSetup expensesSetup(ExpenseProvider& store) {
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
    s.empty = {Icon::ReceiptMoney, QStringLiteral("No expenses found"),
               QStringLiteral("Add your first expense to get started")};
    s.emptySearch = {Icon::Search, QStringLiteral("No expenses match your filters"),
                     QStringLiteral("Try adjusting your filters")};
    s.store = &store;
    s.storePaging = &store;
    s.remove = [store = &store](qint64 id) {
        return store->deleteExpense(id);
    };
    s.serialAcrossPages = false;
    s.searchOnPage = false;
    s.selection = false;
    s.ringHidesHeader = false;
    // kPay marks the place that extraAction() answers for; it gives nothing there for an expense
    // already paid.
    s.rowActions = {QStringLiteral("edit"), kPay, QStringLiteral("view"), QStringLiteral("delete")};
    s.closeColor = fluent::AccentColors::purple();
    // Adds the opening quote to the question made by named(); deleteQuestionEnd brings the closing
    // one.
    s.deleteQuestion += u'"';
    s.deleteQuestionEnd = QStringLiteral("\"?");
    s.deleteFailedFallback = QStringLiteral("Failed to delete expense.");
    // Retry and the pager load what the filters say.
    s.filterRow.filters = {
        {QStringLiteral("Category"), QStringLiteral("category"), ExpenseDialog::categories()},
        {QStringLiteral("Status"),
         QStringLiteral("status"),
         {QStringLiteral("Pending"), QStringLiteral("Approved"), QStringLiteral("Paid"),
          QStringLiteral("Rejected")}},
    };
    s.filterRow.load = [&store](FilterMap filters) {
        return store.loadPage(std::move(filters));
    };
    return s;
}

}  // namespace

// The base class is constructed before m_expenses, so the setup takes the provider from the
// context and not from the member.
ExpensesScreen::ExpensesScreen(AppContext& context, QWidget* parent)
    : RecordListPage(expensesSetup(context.expenseProvider()), context.fileDialogs(),
                     context.timings(), parent),
      m_expenses(context.expenseProvider()) {
    setObjectName(QStringLiteral("expensesScreen"));
    // The first load waits until the page has been drawn once, so starting it doesn't hold up that
    // first frame.
    runAfterFirstFrame(this, [this] { applyFilters(); });
}

const RecordList<ExpenseModel>& ExpensesScreen::records() const {
    return m_expenses.expenses();
}

QString ExpensesScreen::listTitle() const {
    return countedListTitle(QStringLiteral("Expenses"), hasActiveFilters(),
                            m_expenses.expenses().size(), m_expenses.totalItems());
}

// The serial number and actions columns have no case and get an empty cell. The status is shown in
// upper case, but its colour is looked up with the stored spelling.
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

std::optional<RowAction> ExpensesScreen::extraAction(const QString& place,
                                                     const ExpenseModel& e) const {
    // Exactly "paid": a stored "Paid" may still be paid.
    if (place != kPay || e.status == record_status::kPaid)
        return std::nullopt;
    return RowAction{kPay, Icon::Checkmark, fluent::AccentColors::green(),
                     QStringLiteral("Mark as Paid")};
}

void ExpensesScreen::onRowAction(const QString& name, const ExpensePtr& e) {
    if (name == kPay)
        markAsPaid(e);
}

void ExpensesScreen::showAddExpenseDialog() {
    openDialog(std::nullopt, std::nullopt);
}

// A null record is ignored, so callers may pass the current selection without testing it. The
// expense is copied, and the dialog doesn't depend on the list afterwards.
void ExpensesScreen::showEditExpenseDialog(const ExpensePtr& expense) {
    if (expense)
        openDialog(*expense, std::nullopt);
}

void ExpensesScreen::openDialog(const std::optional<ExpenseModel>& expense,
                                const std::optional<ExpenseDialog::Draft>& draft) {
    auto* dialog = new ExpenseDialog(expense, this);
    // Restored after construction, so the draft's values replace those the constructor took from
    // the expense.
    if (draft)
        dialog->restore(*draft);
    // The expense and the draft are read while the signal is being handled, since the dialog is
    // already closed and about to be deleted.
    connect(dialog, &ExpenseDialog::saved, this, [this, dialog](const ExpenseModel& record) {
        detach(save(dialog->expense(), record, dialog->draft()));
    });
    dialog->open();
}

// The parameters are taken by value because the coroutine goes on after the signal handler has
// returned; references to the dialog's data would dangle by then.
QCoro::Task<> ExpensesScreen::save(std::optional<ExpenseModel> editing, ExpenseModel record,
                                   ExpenseDialog::Draft draft) {
    // The page can be destroyed while the write is pending. The pointer then turns null, and the
    // coroutine ends before it touches a member.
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
    const QString message = store.error().value_or(fallback);
    // Nothing typed is lost: the dialog comes back as it was, under the bar.
    openDialog(editing, draft);
    showBar(editing ? QStringLiteral("Update Failed") : QStringLiteral("Add Failed"), message,
            fluent::InfoBarSeverity::Error);
}

void ExpensesScreen::markAsPaid(const ExpensePtr& expense) {
    if (expense)
        detach(pay(expense));
}

// Holding the shared pointer by value keeps the expense alive through both waits, even if the list
// is reloaded meanwhile.
QCoro::Task<> ExpensesScreen::pay(ExpensePtr expense) {
    QPointer self(this);
    QCoro::Task<bool> asking =
        fluent::ContentDialog::confirm(this, QStringLiteral("Mark as Paid"),
                                       QStringLiteral("Are you sure you want to mark \"") +
                                           expense->title + QStringLiteral("\" as paid?"),
                                       QStringLiteral("Mark as Paid"));
    const bool yes = co_await std::move(asking);
    // Covers both ways of stopping: the page went away while the question was open, or the user
    // declined.
    if (!self || !yes)
        co_return;
    // Works on a copy, so the record in the list stays as it was if the write fails. An "approved"
    // expense is sent with the status "paid" and a new updatedAt, all else unchanged.
    ExpenseModel paid = *expense;
    paid.status = record_status::kPaid;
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

// Wraps the record in a new shared object. That matters to the panel, which draws nothing when it
// is given the same object again.
void ExpensesScreen::written(const ExpenseModel& stored) {
    mutableState().follow(std::make_shared<const ExpenseModel>(stored));
    followFilters();
}

// With filters active the matching set is loaded again; without them nothing is done here.
void ExpensesScreen::onDeleted(const ExpenseModel&) {
    if (hasActiveFilters())
        applyFilters();
}

// Matches the selection to the loaded records by id and not by pointer, as a load may bring new
// objects for the same expenses. A record without an id is left alone.
void ExpensesScreen::prepare() {
    const ExpensePtr& shown = state().selectedRecord();
    if (shown && shown->id)
        mutableState().follow(firstWithId(m_expenses.expenses(), *shown->id));
}

// The panel's signals carry no record. Each handler that needs one looks up the selection when it
// runs, so the connections stay right as the selection changes.
QWidget* ExpensesScreen::createPanel(QWidget* parent) {
    auto* details = new ExpenseDetails(parent);
    connect(details, &ExpenseDetails::closeRequested, this, [this] { closePanel(); });
    connect(details, &ExpenseDetails::payRequested, this,
            [this] { markAsPaid(state().selectedRecord()); });
    connect(details, &ExpenseDetails::editRequested, this,
            [this] { showEditExpenseDialog(state().selectedRecord()); });
    connect(details, &ExpenseDetails::deleteRequested, this, [this] {
        // This local pointer keeps the record alive for the call, and the test skips an empty
        // selection.
        if (const ExpensePtr e = state().selectedRecord())
            confirmAndDelete(e);
    });
    return details;
}

// The cast is unchecked and relies on the panel being the one made by createPanel().
void ExpensesScreen::showInPanel(QWidget* panel) {
    static_cast<ExpenseDetails*>(panel)->setExpense(state().selectedRecord());
}
