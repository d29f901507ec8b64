/*
 * Presents a single expense as a scrolling panel, with a DetailsSummary on top, a card of rows
 * below it and the action buttons last. The constructor lays out what stays the same, and
 * setExpense supplies the data and replaces the card. The summary widget receives the icon, texts
 * and colours picked by expense_colors, so no styling of it is done here. Clicks go out through
 * the panel's Requested members; the expense is only read.
 */
#include "screens/expenses/expense_details.h"

#include "components/details_summary.h"
#include "components/form_fields.h"
#include "components/info_card.h"
#include "components/two_column_layout.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/fluent_icon.h"
#include "fluent/status_tone.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "models/number_format.h"
#include "models/record_status.h"
#include "screens/expenses/expense_colors.h"
#include "utilities/custom_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

ExpenseDetails::ExpenseDetails(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("expenseDetails"));
    const PanelFrame frame = buildPanelFrame(this);
    frame.title->setText(QStringLiteral("Expense Details"));
    frame.close->setObjectName(QStringLiteral("closeDetails"));
    connect(frame.close, &QAbstractButton::clicked, this, &ExpenseDetails::closeRequested);

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_summary = new DetailsSummary();
    m_summary->setObjectName(QStringLiteral("expenseSummary"));
    column->addWidget(m_summary);

    // A layout of its own for the card, so a replacement lands between the summary and the buttons
    // and not at the end of the column.
    m_cardPlace = new QVBoxLayout();
    m_cardPlace->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_cardPlace);

    m_pay = new fluent::FilledButton(Icon::Checkmark, QStringLiteral("Mark as Paid"));
    m_pay->setObjectName(QStringLiteral("markPaid"));
    m_pay->setFillColor(fluent::AccentColors::green());
    connect(m_pay, &QAbstractButton::clicked, this, &ExpenseDetails::payRequested);
    auto* edit = new fluent::FilledButton(Icon::Edit, QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("editExpense"));
    connect(edit, &QAbstractButton::clicked, this, &ExpenseDetails::editRequested);
    auto* remove = new fluent::Button(Icon::Delete, QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteExpense"));
    remove->setIconColor(fluent::AccentColors::red());
    connect(remove, &QAbstractButton::clicked, this, &ExpenseDetails::deleteRequested);
    // The list needs one common pointer type, hence the casts to QWidget.
    for (QWidget* b :
         {static_cast<QWidget*>(m_pay), static_cast<QWidget*>(edit), static_cast<QWidget*>(remove)})
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Three buttons do not fit a narrow panel in one line: the two actions share a line
    // (or stack), the delete takes its own.
    auto* actions = new QWidget();
    auto* pair = new TwoColumnLayout(120, actions);
    pair->addWidget(m_pay);
    pair->addWidget(edit);
    column->addWidget(actions);
    column->addWidget(remove);
    column->addStretch(1);
    // Hands the body to the scroll area, which owns it from then on; the layout is set beforehand
    // so that the content shows.
    frame.scroll->setWidget(body);
}

// A null expense or the pointer already shown returns early and leaves the panel as it is. Since
// pointers are compared and not fields, changed data shows only when it arrives under a new
// pointer.
void ExpenseDetails::setExpense(const ExpensePtr& expense) {
    if (!expense || expense == m_expense)
        return;
    m_expense = expense;
    const ExpenseModel& e = *expense;
    const expense_colors::CategoryLook look = expense_colors::category(e.category);
    m_summary->setIcon(look.glyph, look.color);
    m_summary->setTitle(e.title);
    m_summary->setSubtitle(e.category);
    // The raw status picks the colour and the capitals are for display only: "pending" shows as
    // PENDING in orange.
    m_summary->setPill(e.status.toUpper(), expense_colors::status(e.status),
                       DetailsSummary::PillStyle::Filled);

    // Deleting the widget also removes it from its layout, so two cards never stand together. The
    // pointer has to be null before the first call.
    delete m_card;
    m_card = new InfoCard(QStringLiteral("Expense Details"), Icon::ReceiptMoney);
    m_card->setObjectName(QStringLiteral("expenseCard"));
    m_card->layout()->setContentsMargins(0, 0, 0, 0);
    m_card->addRow(
        new CompactRow(QStringLiteral("Amount"), number_format::wholeIndianGrouped(e.amount)));
    m_card->addRow(new CompactRow(QStringLiteral("Date"),
                                  date_text::paddedDayMonthYear(e.expenseDate.date())));
    m_card->addRow(new CompactRow(QStringLiteral("Payment Method"), e.paymentMethod));
    // Skipped when empty, so the card then ends with the payment method.
    if (!e.description.isEmpty())
        m_card->addRow(new CompactRow(QStringLiteral("Description"), e.description));
    m_cardPlace->addWidget(m_card);
    m_pay->setVisible(e.status != record_status::kPaid);
}
