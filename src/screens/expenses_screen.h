#pragma once

#include "components/list_page.h"
#include "providers/expense_provider.h"
#include "screens/expense_dialog.h"

class AppContext;
namespace fluent {
class ComboBox;
}

// The expenses page: the store's page of expenses, or every expense matching
// the category, status and search filters; a details panel beside it; the
// expense dialog to add or edit one, and mark as paid.
class ExpensesScreen : public RecordListPage<ExpenseModel> {
    Q_OBJECT
public:
    explicit ExpensesScreen(AppContext& context, QWidget* parent = nullptr);

    static const QStringList& categoryFilters();
    static const QStringList& statusFilters();

    fluent::ComboBox* categoryBox() const { return m_category; }
    fluent::ComboBox* statusBox() const { return m_status; }
    bool hasActiveFilters() const;
    // The filters map of a load; empty without an active filter.
    FilterMap filters() const;
    // Loads what the filter controls say (the store's page without any).
    void applyFilters();
    // "Clear" of the filter row and "Clear Filters" of the footer.
    void clearFilters();

    void showAddExpenseDialog();
    void showEditExpenseDialog(const ExpensePtr& expense);
    void markAsPaid(const ExpensePtr& expense);

private:
    const RecordList<ExpenseModel>& records() const override;
    TableCell cell(const ExpenseModel& e, int column) const override;
    QString displayName(const ExpenseModel& e) const override { return e.title; }
    QString listTitle() const override;
    ListFooter footer() const override;
    bool isSearching() const override { return hasActiveFilters(); }
    void onQueryChanged(const QString& query) override;
    void onClearResults() override { clearFilters(); }
    void onAddClicked() override { showAddExpenseDialog(); }
    void prepare() override;
    QList<RowAction> rowActions(const ExpensePtr& e) const override;
    void onRowAction(const QString& name, const ExpensePtr& e) override;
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
    fluent::ComboBox* m_category;
    fluent::ComboBox* m_status;
    QString m_categoryFilter = QStringLiteral("All");
    QString m_statusFilter = QStringLiteral("All");
};
