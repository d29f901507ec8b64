#pragma once

#include "models/expense_model.h"
#include "models/store_figures.h"
#include "providers/filtered_provider.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>

#include <memory>

class DatabaseHelper;
class SqliteDatabase;

// One page of the school's expenses, newest first, or every expense matching
// a filters map.
class ExpenseProvider : public FilteredProvider {
    Q_OBJECT
public:
    using Figures = ExpenseFigures;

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
    // As loadExpenses, without the figures: the list the expenses page shows. The
    // figures stay as the last full load or write read them, unless this load overtakes a
    // full one, whose figures it then reads.
    QCoro::Task<> loadPage(FilterMap filters = {});
    // Each write returns whether its own statement succeeded, apart from the
    // reload of the plain page that follows it; error() follows the reload.
    QCoro::Task<bool> addExpense(ExpenseModel expense);
    QCoro::Task<bool> updateExpense(ExpenseModel expense);
    QCoro::Task<bool> deleteExpense(qint64 id);

private:
    using Read = ListAndFigures<ExpenseModel, Figures>;
    static QCoro::Task<Read> readExpenses(DatabaseHelper& database, FilterMap filters, int limit,
                                          int page, bool withFigures);
    QCoro::Task<> loadList(FilterMap filters, bool withFigures);

    QCoro::Task<> reload() override;
    static QFuture<PageResult<ExpenseModel>> getExpensesPaginated(
        const std::shared_ptr<SqliteDatabase>& db, int limit, int page);
    static QFuture<QList<ExpenseModel>> searchExpensesInDB(
        const std::shared_ptr<SqliteDatabase>& db, const FilterMap& filters);

    DatabaseHelper& m_database;
    RecordList<ExpenseModel> m_expenses;
    Figures m_figures;
};
