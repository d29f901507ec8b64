#pragma once

#include "components/details_summary.h"
#include "providers/expense_provider.h"

#include <QWidget>

class InfoCard;
class QLabel;
class QVBoxLayout;
namespace fluent {
class Button;
class FilledButton;
}  // namespace fluent

// The read-only panel beside the expenses list: a summary of the category,
// title and status, the card of amount, date, payment method and description,
// and the mark as paid, edit and delete buttons.
class ExpenseDetails : public QWidget {
    Q_OBJECT
public:
    explicit ExpenseDetails(QWidget* parent = nullptr);
    // Draws the expense; the same record object again draws nothing.
    void setExpense(const ExpensePtr& expense);
    const ExpensePtr& expense() const { return m_expense; }

    InfoCard* card() const { return m_card; }
    QLabel* titleLabel() const { return m_summary->titleLabel(); }
    QLabel* statusPill() const { return m_summary->pill(); }
    fluent::FilledButton* payButton() const { return m_pay; }

Q_SIGNALS:
    void closeRequested();
    void payRequested();
    void editRequested();
    void deleteRequested();

private:
    ExpensePtr m_expense;
    DetailsSummary* m_summary;
    QVBoxLayout* m_cardPlace;
    InfoCard* m_card = nullptr;
    fluent::FilledButton* m_pay;
};
