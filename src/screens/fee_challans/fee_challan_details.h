#pragma once

#include "models/student_model.h"
#include "providers/fee_challan_provider.h"

#include <QWidget>

class DetailsSummary;
class QLabel;
class QVBoxLayout;
namespace fluent {
class FilledButton;
}

// The read-only panel beside the fee challans list: the challan number, its
// period and status; the student's card; the fee and date cards side by
// side; the remarks; and the mark as paid, print and delete buttons.
class FeeChallanDetails : public QWidget {
    Q_OBJECT
public:
    explicit FeeChallanDetails(QWidget* parent = nullptr);
    // Draws the challan and its student (none: not loaded); the same objects
    // again draw nothing.
    void setChallan(const FeeChallanPtr& challan,
                    const std::shared_ptr<const StudentModel>& student);
    const FeeChallanPtr& challan() const { return m_challan; }
    fluent::FilledButton* payButton() const { return m_pay; }

Q_SIGNALS:
    void closeRequested();
    void payRequested();
    void printRequested();
    void deleteRequested();

private:
    FeeChallanPtr m_challan;
    std::shared_ptr<const StudentModel> m_student;
    DetailsSummary* m_summary;
    QVBoxLayout* m_cards;
    QWidget* m_cardsBody = nullptr;
    fluent::FilledButton* m_pay;
};
