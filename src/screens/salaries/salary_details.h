#pragma once

#include "components/details_summary.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"

#include <QWidget>

class InfoCard;
class QLabel;
class QVBoxLayout;
namespace fluent {
class FilledButton;
}  // namespace fluent

// The read-only panel beside the salary list: the month and teacher with the
// status, the teacher's details, the pay breakdown, the dates and remarks, and
// the print, delete and mark as paid buttons.
class SalaryDetails : public QWidget {
    Q_OBJECT
public:
    explicit SalaryDetails(QWidget* parent = nullptr);
    // Draws the record with its teacher (null: not loaded); the same pair again draws nothing.
    void setSalary(const SalaryPtr& salary, const TeacherPtr& teacher);
    const SalaryPtr& salary() const { return m_salary; }

    QList<InfoCard*> cards() const { return m_cards; }
    QLabel* statusPill() const { return m_summary->pill(); }
    fluent::FilledButton* payButton() const { return m_pay; }

Q_SIGNALS:
    void closeRequested();
    void printRequested();
    void deleteRequested();
    void payRequested();

private:
    SalaryPtr m_salary;
    TeacherPtr m_teacher;
    bool m_drawn = false;
    DetailsSummary* m_summary;
    QVBoxLayout* m_cardPlace;
    QWidget* m_cardHost = nullptr;
    QList<InfoCard*> m_cards;
    fluent::FilledButton* m_pay;
};
