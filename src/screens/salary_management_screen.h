#pragma once

#include "components/list_page.h"
#include "components/year_list.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"

#include <QHash>

class AppContext;
namespace fluent {
class ComboBox;
}

// "Teachers Salary Management": the store's page of salary records, or every
// record matching the status, month, year and search filters (the current
// month preset); a details panel beside it; generation of a month, the slip,
// payment and delete.
class SalaryManagementScreen : public RecordListPage<SalaryModel> {
    Q_OBJECT
public:
    explicit SalaryManagementScreen(AppContext& context, QWidget* parent = nullptr);

    static const QStringList& statusFilters();
    static const QStringList& monthFilters();

    fluent::ComboBox* statusBox() const { return m_status; }
    fluent::ComboBox* monthBox() const { return m_month; }
    fluent::ComboBox* yearBox() const { return m_year; }
    bool hasActiveFilters() const;
    // The filters map of a load; empty without an active filter.
    FilterMap filters() const;
    // Loads what the filter controls say (the store's page without any).
    void applyFilters();
    // "Clear" and "Clear All Filters": every filter to "All", the year to this one.
    void clearFilters();

    void showGenerateSalaryDialog();
    void showPaymentDialog(const SalaryPtr& salary);
    // The slip's print preview, from which it is saved and opened.
    void showPrintPreview(const SalaryPtr& salary);
    // The teacher of a record among the loaded teachers, or null.
    TeacherPtr teacherOf(const SalaryModel& salary) const;

private:
    const RecordList<SalaryModel>& records() const override;
    TableCell cell(const SalaryModel& s, int column) const override;
    QString displayName(const SalaryModel&) const override { return {}; }
    QString listTitle() const override;
    ListFooter footer() const override;
    bool isSearching() const override { return hasActiveFilters(); }
    void onQueryChanged(const QString& query) override;
    void onClearResults() override { clearFilters(); }
    void onAddClicked() override { showGenerateSalaryDialog(); }
    void prepare() override;
    QList<RowAction> rowActions(const SalaryPtr& s) const override;
    void onRowAction(const QString& name, const SalaryPtr& s) override;
    void onDeleted(const SalaryModel& s) override;
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;

    QCoro::Task<> pay(SalaryPtr salary);
    // After the store's reload of its plain page: active filters are loaded again.
    void followFilters();

    AppContext& m_context;
    SalaryProvider& m_salaries;
    TeacherProvider& m_teachers;
    int m_barMs;
    fluent::ComboBox* m_status;
    fluent::ComboBox* m_month;
    fluent::ComboBox* m_year;
    QString m_statusFilter;
    QString m_monthFilter;
    int m_yearFilter;
    YearList m_years;
    // The loaded teachers by id, made again when the store's list changes.
    RecordList<TeacherModel> m_teachersSeen;
    QHash<qint64, TeacherPtr> m_teacherById;
};
