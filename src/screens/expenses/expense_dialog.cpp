/*
 * Builds the form that adds or edits one expense and turns its fields into an ExpenseModel. The
 * constructor creates the controls, fills them from the given expense or from defaults, and wires
 * the button to save(), which asks refusal() first, takes the result of record(), closes the
 * dialog and emits saved(). The chosen date is held in m_expenseDate beside the picker, so code
 * that sets one has to set the other. draft() and restore() carry the raw input out of one dialog
 * and into another, which lets a caller bring the form back after a failed write.
 */
#include "screens/expenses/expense_dialog.h"

#include "components/form_fields.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/pickers.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "models/number_format.h"
#include "models/record_status.h"
#include "platform/clock.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Puts the control under its caption, then restyles the caption through a QLabel found below the
// holder; without one the style is left alone.
QWidget* field(const QString& caption, QWidget* control) {
    auto* line = new QVBoxLayout();
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(control);
    QWidget* holder = labelled(caption, line, nullptr);
    if (auto* label = holder->findChild<QLabel*>())
        fluent::setTextStyle(label, 14, 500);
    return holder;
}

// Upper case changes the shown text alone: the value "paid" is listed as "PAID", while value()
// still gives "paid", which is what goes into the record.
fluent::ComboBox* choices(const char* name, const QStringList& values, bool upperCase) {
    auto* box = new fluent::ComboBox();
    box->setObjectName(QLatin1String(name));
    for (const QString& v : values) box->addOption(upperCase ? v.toUpper() : v, v);
    return box;
}

}  // namespace

// Built on the first call and kept for the whole run, so the reference stays valid. The first
// entry is also the category a new expense starts with, so reordering the list changes that
// default.
const QStringList& ExpenseDialog::categories() {
    static const QStringList v = {QStringLiteral("Infrastructure"), QStringLiteral("Utilities"),
                                  QStringLiteral("Supplies"),       QStringLiteral("Maintenance"),
                                  QStringLiteral("Transport"),      QStringLiteral("Other")};
    return v;
}

// The first entry, "Cash", is what a new expense starts with.
const QStringList& ExpenseDialog::paymentMethods() {
    static const QStringList v = {QStringLiteral("Cash"), QStringLiteral("Bank Transfer"),
                                  QStringLiteral("Check"), QStringLiteral("Credit Card"),
                                  QStringLiteral("Online")};
    return v;
}

// Here too the first entry is the default for a new expense. The dialog shows these values in
// upper case but stores them as they stand.
const QStringList& ExpenseDialog::statuses() {
    static const QStringList v = {record_status::kPending, record_status::kApproved,
                                  record_status::kPaid, record_status::kRejected};
    return v;
}

// An edited expense keeps its stored timestamp, time of day included, until another day is picked;
// a new one starts at the current time.
ExpenseDialog::ExpenseDialog(const std::optional<ExpenseModel>& expense, QWidget* parent)
    : ContentDialog(parent,
                    expense ? QStringLiteral("Edit Expense") : QStringLiteral("Add New Expense")),
      m_expense(expense),
      m_expenseDate(expense ? expense->expenseDate : Clock::now()) {
    setObjectName(QStringLiteral("expenseDialog"));
    // The dialog frees itself after closing, so a pointer to it must not be kept past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setContentWidth(600);
    QVBoxLayout* column = contentLayout();
    column->setSpacing(12);

    m_title = new fluent::TextBox();
    m_title->setObjectName(QStringLiteral("expenseTitle"));
    m_title->setPlaceholderText(QStringLiteral("Enter expense title"));
    column->addWidget(field(QStringLiteral("Title *"), m_title));

    m_description = new fluent::TextArea(3);
    m_description->setObjectName(QStringLiteral("expenseDescription"));
    m_description->setPlaceholderText(QStringLiteral("Enter description (optional)"));
    m_description->setMaxLength(kDescriptionLength);
    column->addWidget(field(QStringLiteral("Description"), m_description));

    m_category = choices("expenseCategory", categories(), false);
    m_date = new fluent::DatePicker();
    m_date->setObjectName(QStringLiteral("expenseDate"));
    const QDate today = Clock::now().date();
    // The upper bound is counted from the day on which the dialog is built.
    m_date->setRange(QDate(2020, 1, 1), today.addDays(365));
    m_amount = new fluent::NumberBox(number_format::kFeeRange);
    m_amount->setObjectName(QStringLiteral("expenseAmount"));
    m_amount->setPlaceholderText(QStringLiteral("Enter amount"));
    auto* three = new QGridLayout();
    three->setContentsMargins(0, 0, 0, 0);
    three->setHorizontalSpacing(16);
    const std::pair<const char*, QWidget*> firstLine[] = {
        {"Category *", m_category}, {"Expense Date *", m_date}, {"Amount *", m_amount}};
    for (int i = 0; i < 3; ++i) {
        three->addWidget(field(QString::fromLatin1(firstLine[i].first), firstLine[i].second), 0, i,
                         Qt::AlignTop);
        three->setColumnStretch(i, 1);
    }
    column->addLayout(three);

    m_method = choices("expensePaymentMethod", paymentMethods(), false);
    m_status = choices("expenseStatus", statuses(), true);
    auto* two = twoColumnGrid();
    two->addWidget(field(QStringLiteral("Payment Method"), m_method), 0, 0);
    two->addWidget(field(QStringLiteral("Status"), m_status), 0, 1);
    column->addLayout(two);

    if (expense) {
        m_title->setText(expense->title);
        m_description->setText(expense->description);
        m_amount->setText(number_format::shortest(expense->amount));
        m_category->setValue(expense->category);
        m_method->setValue(expense->paymentMethod);
        m_status->setValue(expense->status);
    } else {
        m_category->setValue(categories().first());
        m_method->setValue(paymentMethods().first());
        m_status->setValue(statuses().first());
    }
    // One call serves both branches, because m_expenseDate was already set in the initialiser
    // list. It comes before the connection below, so filling the picker can't reach the handler
    // and replace the stored time of day.
    m_date->setDate(m_expenseDate.date());

    // The new timestamp is built from the picked day alone; the time of day held before is
    // dropped.
    connect(m_date, &fluent::DatePicker::dateChosen, this,
            [this](const QDate& d) { m_expenseDate = Timestamp(d); });

    addCancelButton();
    // Not a closing button: a refused text keeps the dialog open.
    m_save = new fluent::FilledButton(expense ? QStringLiteral("Update") : QStringLiteral("Add"));
    m_save->setObjectName(QStringLiteral("expenseSave"));
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttonLayout()->addWidget(m_save, 1);
    connect(m_save, &QAbstractButton::clicked, this, &ExpenseDialog::save);
    fluent::setDefaultButton(this, m_save);
    m_title->setFocus();
}

// Takes the text as typed, neither trimmed nor checked, and the amount as text rather than a
// number, so that even input which refusal() would turn down can be put back.
ExpenseDialog::Draft ExpenseDialog::draft() const {
    return {m_title->text(),
            m_description->text(),
            m_amount->text(),
            m_category->value().toString(),
            m_method->value().toString(),
            m_status->value().toString(),
            m_expenseDate};
}

void ExpenseDialog::restore(const Draft& d) {
    m_title->setText(d.title);
    m_description->setText(d.description);
    m_amount->setText(d.amount);
    m_category->setValue(d.category);
    m_method->setValue(d.paymentMethod);
    m_status->setValue(d.status);
    // The full timestamp goes into the member and just its day into the picker, which keeps the
    // two in step.
    m_expenseDate = d.expenseDate;
    m_date->setDate(d.expenseDate.date());
}

// Returns the message of the first check that fails, or nothing when the input is accepted. A
// title of blanks counts as empty. An amount of "0" passes the first check as text and is then
// refused by the second as not above zero.
std::optional<QString> ExpenseDialog::refusal() const {
    if (m_title->text().trimmed().isEmpty() || m_amount->text().trimmed().isEmpty())
        return QStringLiteral("Please fill in all required fields.");
    const std::optional<double> amount = m_amount->number();
    if (!amount || *amount <= 0)
        return QStringLiteral("Please enter a valid amount.");
    return m_description->lengthRefusal(QStringLiteral("the description"));
}

// The refusal check has to come first, since the amount is dereferenced further down without a
// test of its own.
std::optional<ExpenseModel> ExpenseDialog::record() const {
    if (refusal())
        return std::nullopt;
    // Read once, so a new expense gets exactly the same time for createdAt and updatedAt.
    const Timestamp now = Clock::now();
    ExpenseModel e;
    if (m_expense) {
        // These fields have no control in the form. They are carried over from the edited expense,
        // because the record starts out empty and an update would otherwise lose them.
        e.id = m_expense->id;
        e.receiptNumber = m_expense->receiptNumber;
        e.vendorName = m_expense->vendorName;
        e.priority = m_expense->priority;
        e.createdAt = m_expense->createdAt;
    } else {
        e.priority = QStringLiteral("medium");
        e.createdAt = now;
    }
    e.title = m_title->text().trimmed();
    e.description = m_description->text().trimmed();
    e.amount = *m_amount->number();
    e.category = m_category->value().toString();
    e.expenseDate = m_expenseDate;
    e.paymentMethod = m_method->value().toString();
    e.status = m_status->value().toString();
    e.updatedAt = now;
    return e;
}

// A refusal ends here with the dialog still open. Past it, record() runs the same checks on
// unchanged fields and so yields a value.
void ExpenseDialog::save() {
    if (const std::optional<QString> refused = refusal()) {
        // Over this dialog, the topmost window; a check's bar has no close button.
        if (fluent::InfoBar* bar = fluent::showInfoBar(this, QStringLiteral("Validation Error"),
                                                       *refused, fluent::InfoBarSeverity::Error))
            bar->setClosable(false);
        return;
    }
    // Closed before the store is called; a failed save opens a new dialog.
    const ExpenseModel r = *record();
    // The signal follows the closing, and a receiver may still read the dialog while handling it,
    // because Qt defers the deletion that WA_DeleteOnClose asks for. Later use of the dialog is
    // not covered.
    accept();
    Q_EMIT saved(r);
}
