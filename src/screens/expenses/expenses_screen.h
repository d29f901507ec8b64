#pragma once

#include "components/list_page.h"
#include "providers/expense_provider.h"
#include "screens/expenses/expense_dialog.h"

class AppContext;

// The expenses page: the store's page of expenses, or every expense matching
// the category, status and search filters; a details panel beside it; the
// expense dialog to add or edit one, and mark as paid.
class ExpensesScreen : public RecordListPage<ExpenseModel> {
    Q_OBJECT
public:
    explicit ExpensesScreen(AppContext& context, QWidget* parent = nullptr);

    void showAddExpenseDialog();
    void showEditExpenseDialog(const ExpensePtr& expense);
    void markAsPaid(const ExpensePtr& expense);

private:
    const RecordList<ExpenseModel>& records() const override;
    TableCell cell(const ExpenseModel& e, int column) const override;
    QString displayName(const ExpenseModel& e) const override { return e.title; }
    QString listTitle() const override;
    void onAddClicked() override { showAddExpenseDialog(); }
    void prepare() override;
    std::optional<RowAction> extraAction(const QString& place,
                                         const ExpenseModel& e) const override;
    void onRowAction(const QString& name, const ExpensePtr& e) override;
    void onEdit(const ExpensePtr& e) override { showEditExpenseDialog(e); }
    void onDeleted(const ExpenseModel& e) override;
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;

    // A new dialog: for `expense` (none: adding), as `draft` says when given.
    void openDialog(const std::optional<ExpenseModel>& expense,
                    const std::optional<ExpenseDialog::Draft>& draft);
    QCoro::Task<> save(std::optional<ExpenseModel> editing, ExpenseModel record,
                       ExpenseDialog::Draft draft);
    QCoro::Task<> pay(ExpensePtr expense);
    // After a write of the page: the panel takes the stored record, and active
    // filters are loaded again over the store's reload of its page.
    void written(const ExpenseModel& stored);

    ExpenseProvider& m_expenses;
};
