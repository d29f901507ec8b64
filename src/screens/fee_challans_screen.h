#pragma once

#include "components/list_page.h"
#include "components/year_list.h"
#include "providers/fee_challan_provider.h"
#include "providers/student_provider.h"

#include <QHash>

class AppContext;
class SlipPreviewDialog;
namespace fluent {
class ComboBox;
}

// The fee challans page: the store's page of challans, or every challan
// matching the status, month, year and search filters (the current month
// preset); a details panel beside it; mark as paid, delete, and the two-copy
// print preview from which the challan is saved and opened.
class FeeChallansScreen : public RecordListPage<FeeChallanModel> {
    Q_OBJECT
public:
    explicit FeeChallansScreen(AppContext& context, QWidget* parent = nullptr);

    static const QStringList& statusFilters();
    static const QStringList& monthFilters();

    fluent::ComboBox* statusBox() const { return m_status; }
    fluent::ComboBox* monthBox() const { return m_month; }
    fluent::ComboBox* yearBox() const { return m_year; }
    bool hasActiveFilters() const;
    // The filters map of a load; empty without an active filter. The current
    // year is never sent: it is the only way to list every year.
    FilterMap filters() const;
    void applyFilters();
    void clearFilters();

    // The loaded student of a challan, or none.
    StudentPtr studentOf(const FeeChallanModel& challan) const;
    void showPaymentDialog(const FeeChallanPtr& challan);
    SlipPreviewDialog* showPrintPreview(const FeeChallanPtr& challan);

private:
    const RecordList<FeeChallanModel>& records() const override;
    TableCell cell(const FeeChallanModel& c, int column) const override;
    QString displayName(const FeeChallanModel&) const override { return {}; }
    QString listTitle() const override;
    ListFooter footer() const override;
    bool isSearching() const override { return hasActiveFilters(); }
    void onQueryChanged(const QString& query) override;
    void onClearResults() override { clearFilters(); }
    void prepare() override;
    QList<RowAction> rowActions(const FeeChallanPtr& c) const override;
    void onRowAction(const QString& name, const FeeChallanPtr& c) override;
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;

    QCoro::Task<> pay(FeeChallanPtr challan);
    QCoro::Task<bool> remove(qint64 id);
    // A write that found no row: the challan is gone.
    void vanished();
    void indexStudents();
    // The year list, the current year - 2 to + 2, made again when the year turns.

    AppContext& m_context;
    FeeChallanProvider& m_challans;
    StudentProvider& m_students;
    fluent::ComboBox* m_status;
    fluent::ComboBox* m_month;
    fluent::ComboBox* m_year;
    QString m_selectedStatus;
    QString m_selectedMonth;
    int m_selectedYear;
    YearList m_years;
    // The loaded students by row id, made again when the student list changes.
    QHash<qint64, StudentPtr> m_studentsById;
};
