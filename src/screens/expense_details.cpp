/*
 * Shows one expense in a side panel: a summary with category icon, title and status pill, a card
 * of rows, and the pay, edit and delete buttons. The constructor builds the fixed widgets once and
 * leaves them without expense data; setExpense then fills them in and builds a new card for each
 * expense it accepts. Colours come from expense_colors, keyed by the expense's category and
 * status. Button clicks are passed on through the panel's Requested members, and nothing here
 * changes the expense itself.
 */
#include "screens/expense_details.h"

#include "components/form_fields.h"
#include "components/info_card.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/fluent_icon.h"
#include "fluent/status_tone.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "models/number_format.h"
#include "screens/expense_colors.h"
#include "utilities/custom_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Plain text format keeps Qt from reading markup in stored text, so a title such as "<b>Desks</b>"
// shows as typed. A null parent is fine when the label goes into a layout, which gives it a parent
// once that layout belongs to a widget.
QLabel* plain(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Takes the colour by value, so the caller's copy keeps its own alpha. Alpha runs from 0 (clear)
// to 1 (opaque); 0.1 gives a tint of one tenth opacity.
QColor translucent(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

}  // namespace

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

    auto* summary = new fluent::Card();
    summary->setObjectName(QStringLiteral("expenseSummary"));
    summary->setPadding(12);
    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    m_iconBox = new QWidget();
    m_iconBox->setObjectName(QStringLiteral("categoryIconBox"));
    // Has Qt paint the background from the style sheet, which setExpense sets for each category.
    m_iconBox->setAttribute(Qt::WA_StyledBackground);
    m_iconBox->setFixedSize(48, 48);
    auto* iconLine = new QHBoxLayout(m_iconBox);
    iconLine->setContentsMargins(0, 0, 0, 0);
    m_icon = new fluent::IconView(0xE496u, 24);
    m_icon->setObjectName(QStringLiteral("categoryIcon"));
    iconLine->addWidget(m_icon, 0, Qt::AlignCenter);
    top->addWidget(m_iconBox, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    m_title = plain("detailsTitle", nullptr);
    m_title->setWordWrap(true);
    fluent::setTextStyle(m_title, 18, 600);
    m_category = plain("detailsCategory", nullptr);
    fluent::setTextStyle(m_category, 12);
    names->addWidget(m_title);
    names->addWidget(m_category);
    // The stretch gives the names all the width left by the icon box and the pill. Both of those
    // are aligned to the top, so they stay level with the first line when a long title wraps.
    top->addLayout(names, 1);
    m_pill = plain("detailsStatus", nullptr);
    fluent::setTextStyle(m_pill, 11, 600);
    m_pill->setAlignment(Qt::AlignCenter);
    top->addWidget(m_pill, 0, Qt::AlignTop);
    summary->layout()->addLayout(top);
    column->addWidget(summary);

    // Holds the place between summary and buttons, so that setExpense can swap the card without
    // disturbing the order of the column.
    m_cardPlace = new QVBoxLayout();
    m_cardPlace->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_cardPlace);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    m_pay = new fluent::FilledButton(QStringLiteral("check"), QStringLiteral("Mark as Paid"));
    m_pay->setObjectName(QStringLiteral("markPaid"));
    m_pay->setFillColor(fluent::AccentColors::green());
    connect(m_pay, &QAbstractButton::clicked, this, &ExpenseDetails::payRequested);
    auto* edit = new fluent::FilledButton(QStringLiteral("edit"), QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("editExpense"));
    connect(edit, &QAbstractButton::clicked, this, &ExpenseDetails::editRequested);
    auto* remove = new fluent::Button(QStringLiteral("delete"), QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteExpense"));
    remove->setIconColor(fluent::AccentColors::red());
    connect(remove, &QAbstractButton::clicked, this, &ExpenseDetails::deleteRequested);
    // The casts give the braced list a single element type, which the range loop needs. Equal
    // stretch and the expanding policy share the row's width among the three buttons.
    for (QWidget* b : {static_cast<QWidget*>(m_pay), static_cast<QWidget*>(edit),
                       static_cast<QWidget*>(remove)}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b, 1);
    }
    column->addLayout(buttons);
    column->addStretch(1);
    // The scroll area takes ownership of the body. The body's layout has to be in place before
    // this call for its content to show.
    frame.scroll->setWidget(body);
}

// Does nothing for null, so the previous expense stays on show, and nothing for the pointer
// already shown. The check is on the pointer, not the fields: an expense edited in place needs a
// new pointer to be redrawn.
void ExpenseDetails::setExpense(const ExpensePtr& expense) {
    if (!expense || expense == m_expense)
        return;
    m_expense = expense;
    const ExpenseModel& e = *expense;
    const expense_colors::CategoryLook look = expense_colors::category(e.category);
    const QColor tint = translucent(look.color, 0.1);
    // The selector limits the rule to the box, so the icon inside does not inherit it. It must
    // match the object name set in the constructor.
    m_iconBox->setStyleSheet(QStringLiteral("#categoryIconBox { background: ") + fluent::css(tint) +
                             QStringLiteral("; border-radius: 8px; }"));
    m_icon->setIcon(look.glyph);
    m_icon->setColor(fluent::statusTone(look.color, fluent::ToneUse::Icon, tint));
    m_title->setText(e.title);
    m_category->setText(e.category);
    m_category->setStyleSheet(QStringLiteral("color: ") +
                              fluent::css(fluent::AccentColors::grey()));
    // The colour lookup ignores case, and only the shown text is put in capitals: "approved" reads
    // APPROVED on blue, and a status outside the four known ones gets grey.
    const QColor status = expense_colors::status(e.status);
    m_pill->setText(e.status.toUpper());
    m_pill->setStyleSheet(QStringLiteral("color: white; background: ") + fluent::css(status) +
                          QStringLiteral("; border-radius: 4px; padding: 2px 8px;"));

    // Rows depend on the expense, so the card is rebuilt instead of updated. Deleting the old
    // widget also takes it out of the layout; on the first call the pointer must be null, which
    // makes the delete harmless.
    delete m_card;
    m_card = new InfoCard(QStringLiteral("Expense Details"), 0xE496u);
    m_card->setObjectName(QStringLiteral("expenseCard"));
    m_card->layout()->setContentsMargins(0, 0, 0, 0);
    m_card->addRow(
        new CompactRow(QStringLiteral("Amount"), number_format::wholeIndianGrouped(e.amount)));
    m_card->addRow(new CompactRow(QStringLiteral("Date"),
                                  date_text::paddedDayMonthYear(e.expenseDate.date())));
    m_card->addRow(new CompactRow(QStringLiteral("Payment Method"), e.paymentMethod));
    // An empty description gets no row, so no label stands without a value.
    if (!e.description.isEmpty())
        m_card->addRow(new CompactRow(QStringLiteral("Description"), e.description));
    m_cardPlace->addWidget(m_card);
    m_pay->setVisible(e.status != u"paid");
}
