#pragma once

#include "fluent/content_dialog.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"
#include "rules/teacher_salary.h"

#include <QColor>
#include <QCoroTask>

#include <functional>

class QLabel;
class RecordTable;

// The salary dialogs of the teachers page. Each runs over `page` and shows its
// bars there; what ends after the page has gone shows nothing.
namespace teacher_salary_ui {

QColor toneColor(teacher_salary::Tone tone);

// "Generate Salary", then the generation; a teacher without a salary gets
// "Salary Not Set", whose "Edit Teacher" calls `editTeacher`.
QCoro::Task<> generateSalary(QWidget* page, SalaryProvider& salaries, TeacherPtr teacher,
                             std::function<void()> editTeacher, int barMs);
// "Mark as Paid", then the payment.
QCoro::Task<> markAsPaid(QWidget* page, SalaryProvider& salaries, SalaryPtr record,
                         TeacherPtr teacher, int barMs);
// The same; true when the record was paid. The dialog is titled `title`; a
// teacher not loaded (null) reads "Unknown Teacher".
QCoro::Task<bool> askAndPay(QWidget* page, SalaryProvider& salaries, SalaryPtr record,
                            TeacherPtr teacher, int barMs,
                            QString title = QStringLiteral("Mark as Paid"));
// "Salary Details" of one record.
QCoro::Task<> showSalaryDetails(QWidget* page, SalaryPtr record, TeacherPtr teacher);
// The teacher's history over `records`, read again after a payment made from it.
QCoro::Task<> showSalaryHistory(QWidget* page, SalaryProvider& salaries, TeacherPtr teacher,
                                QList<SalaryPtr> records, int barMs);

}  // namespace teacher_salary_ui

// "Salary History - <name>": the teacher band, a table of the records with
// their view and pay buttons, and the totals.
class SalaryHistoryDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    SalaryHistoryDialog(QWidget* page, SalaryProvider& salaries, TeacherPtr teacher, int barMs);

    void setRecords(QList<SalaryPtr> records);
    const QList<SalaryPtr>& records() const { return m_records; }
    RecordTable* table() const { return m_table; }

private:
    QCoro::Task<> pay(SalaryPtr record);

    QPointer<QWidget> m_page;
    SalaryProvider& m_salaries;
    TeacherPtr m_teacher;
    int m_barMs;
    QList<SalaryPtr> m_records;
    RecordTable* m_table;
    QWidget* m_emptyView;
    QWidget* m_summary;
    QLabel* m_totalRecords;
    QLabel* m_totalPaid;
    QLabel* m_totalPending;
};
