#pragma once

#include "models/expense_model.h"
#include "providers/filtered_provider.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>

#include <memory>

class DatabaseHelper;
class SqliteDatabase;

using ExpensePtr = RecordPtr<ExpenseModel>;

// One page of the school's expenses, newest first, or every expense matching
// a filters map.
class ExpenseProvider : public FilteredProvider {
    Q_OBJECT
public:
    // Sums and counts over every stored expense, read at each load whatever
    // page or filter the list shows.
    struct Figures {
        Timestamp asOf;
        // Expenses dated in asOf's month and year, whatever their status.
        double monthAmount = 0.0;
        qint64 monthCount = 0;
        qint64 pendingCount = 0;  // status "pending"
        double paidAmount = 0.0;  // status "paid", any date
        // Not "paid" and dated more than 30 whole days before asOf.
        qint64 overdueCount = 0;
    };

    explicit ExpenseProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<ExpenseModel>& expenses() const { return m_expenses; }
    const Figures& figures() const { return m_figures; }

    // Over the loaded list only, worked out at each call.
    RecordList<ExpenseModel> overdueExpenses() const;
    int overdueExpensesCount() const { return int(overdueExpenses().size()); }
    RecordList<ExpenseModel> pendingExpenses() const;
    int pendingExpensesCount() const { return int(pendingExpenses().size()); }

    // No filters or an empty map: the page at currentPage(). Any other map:
    // every match, unpaged, with currentPage() 1. Keys: "category" (as given),
    // "status" (lower-cased), "searchQuery".
    // A load overtaken by a later one drops its result.
    QCoro::Task<> loadExpenses(FilterMap filters = {});
    // Each write returns whether its own statement succeeded, apart from the
    // reload of the plain page that follows it; error() follows the reload.
    QCoro::Task<bool> addExpense(ExpenseModel expense);
    QCoro::Task<bool> updateExpense(ExpenseModel expense);
    QCoro::Task<bool> deleteExpense(qint64 id);

private:
    using Read = ListAndFigures<ExpenseModel, Figures>;
    static QCoro::Task<Read> readExpenses(DatabaseHelper& database, FilterMap filters, int limit,
                                          int page);

    QCoro::Task<> reload() override;
    static QFuture<PageResult<ExpenseModel>> getExpensesPaginated(
        const std::shared_ptr<SqliteDatabase>& db, int limit, int page);
    static QFuture<QList<ExpenseModel>> searchExpensesInDB(
        const std::shared_ptr<SqliteDatabase>& db, const FilterMap& filters);

    DatabaseHelper& m_database;
    RecordList<ExpenseModel> m_expenses;
    Figures m_figures;
};
