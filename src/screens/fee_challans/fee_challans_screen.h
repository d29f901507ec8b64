#pragma once

#include "components/list_page.h"
#include "providers/fee_challan_provider.h"
#include "providers/student_provider.h"

class AppContext;
class SlipPreviewDialog;

// The fee challans page: the store's page of challans, or every challan
// matching the status, month, year and search filters (the current month
// preset); a details panel beside it; mark as paid, delete, and the two-copy
// print preview from which the challan is saved and opened.
class FeeChallansScreen : public RecordListPage<FeeChallanModel> {
    Q_OBJECT
public:
    explicit FeeChallansScreen(AppContext& context, QWidget* parent = nullptr);

    // The loaded student of a challan, or none.
    StudentPtr studentOf(const FeeChallanModel& challan) const;
    // A listed challan's student's name as the challans' read found it, or "Unknown Student".
    QString studentName(const FeeChallanModel& challan) const;
    void showPaymentDialog(const FeeChallanPtr& challan);
    SlipPreviewDialog* showPrintPreview(const FeeChallanPtr& challan);

private:
    const RecordList<FeeChallanModel>& records() const override;
    TableCell cell(const FeeChallanModel& c, int column) const override;
    QString displayName(const FeeChallanModel&) const override { return {}; }
    QString listTitle() const override;
    void prepare() override;
    std::optional<RowAction> extraAction(const QString& place,
                                         const FeeChallanModel& c) const override;
    void onRowAction(const QString& name, const FeeChallanPtr& c) override;
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;

    // The filters' load; once it ends the students are read, unless the store holds them.
    QCoro::Task<> load(FilterMap filters);
    QCoro::Task<> pay(FeeChallanPtr challan);
    QCoro::Task<bool> remove(qint64 id);
    // A write that found no row: the challan is gone.
    void vanished();

    AppContext& m_context;
    FeeChallanProvider& m_challans;
    StudentProvider& m_students;
};
