#pragma once

#include "components/list_page.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"

#include <QHash>

class AppContext;

// "Teachers Salary Management": the store's page of salary records, or every
// record matching the status, month, year and search filters (the current
// month preset); a details panel beside it; generation of a month, the slip,
// payment and delete.
class SalaryManagementScreen : public RecordListPage<SalaryModel> {
    Q_OBJECT
public:
    explicit SalaryManagementScreen(AppContext& context, QWidget* parent = nullptr);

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
    void onAddClicked() override { showGenerateSalaryDialog(); }
    void prepare() override;
    std::optional<RowAction> extraAction(const QString& place, const SalaryModel& s) const override;
    void onRowAction(const QString& name, const SalaryPtr& s) override;
    void onDeleted(const SalaryModel& s) override;
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;

    QCoro::Task<> pay(SalaryPtr salary);

    AppContext& m_context;
    SalaryProvider& m_salaries;
    TeacherProvider& m_teachers;
    int m_barMs;
    // The loaded teachers by id, made again when the store's list changes.
    RecordList<TeacherModel> m_teachersSeen;
    QHash<qint64, TeacherPtr> m_teacherById;
};
