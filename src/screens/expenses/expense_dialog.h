#pragma once

#include "fluent/content_dialog.h"
#include "models/expense_model.h"

#include <QStringList>

#include <optional>

namespace fluent {
class ComboBox;
class DatePicker;
class FilledButton;
class NumberBox;
class TextArea;
class TextBox;
}  // namespace fluent

// "Add New Expense" or, given an expense, "Edit Expense": title, description,
// category, date, amount, payment method and status. "Add"/"Update" checks the
// title, amount and description (a bar over the dialog, which stays), then closes and hands
// the record out through saved(). Deletes itself when closed.
class ExpenseDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    // What the user typed and chose, to open the dialog again as it was.
    struct Draft {
        QString title;
        QString description;
        QString amount;
        QString category;
        QString paymentMethod;
        QString status;
        Timestamp expenseDate;
    };

    ExpenseDialog(const std::optional<ExpenseModel>& expense, QWidget* parent);

    static const QStringList& categories();
    static const QStringList& paymentMethods();
    static const QStringList& statuses();

    bool isEditing() const { return m_expense.has_value(); }
    const std::optional<ExpenseModel>& expense() const { return m_expense; }
    Draft draft() const;
    void restore(const Draft& draft);
    // The record a save would hand out now; none while the checks refuse it.
    std::optional<ExpenseModel> record() const;

    fluent::TextBox* titleBox() const { return m_title; }
    fluent::TextArea* descriptionBox() const { return m_description; }
    fluent::ComboBox* categoryBox() const { return m_category; }
    fluent::DatePicker* datePicker() const { return m_date; }
    fluent::NumberBox* amountBox() const { return m_amount; }
    fluent::ComboBox* paymentMethodBox() const { return m_method; }
    fluent::ComboBox* statusBox() const { return m_status; }
    fluent::FilledButton* saveButton() const { return m_save; }
    const Timestamp& expenseDate() const { return m_expenseDate; }

Q_SIGNALS:
    void saved(const ExpenseModel& expense);

private:
    // The refusal of the title, amount and description, or none.
    std::optional<QString> refusal() const;
    void save();

    std::optional<ExpenseModel> m_expense;
    Timestamp m_expenseDate;
    fluent::TextBox* m_title;
    fluent::TextArea* m_description;
    fluent::ComboBox* m_category;
    fluent::DatePicker* m_date;
    fluent::NumberBox* m_amount;
    fluent::ComboBox* m_method;
    fluent::ComboBox* m_status;
    fluent::FilledButton* m_save;
};
