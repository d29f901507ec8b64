/*
 * Builds the details panel of one challan. The constructor lays out the parts that last as long as
 * the panel: a summary, an empty slot for cards and a row of buttons. setChallan then fills the
 * summary and builds the cards afresh whenever the challan or its student is a different object.
 * The buttons change nothing here; they emit signals, and whoever connects to them decides which
 * challan to act on.
 */
#include "screens/fee_challans/fee_challan_details.h"

#include "components/details_summary.h"
#include "components/form_fields.h"
#include "components/info_card.h"
#include "components/text_views.h"
#include "components/two_column_layout.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/status_tone.h"
#include "fluent/theme.h"
#include "fluent/two_group_row.h"
#include "models/date_text.h"
#include "models/finance_text.h"
#include "models/number_format.h"
#include "models/record_status.h"
#include "screens/fee_challans/fee_challan_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Drops the time of day: only the date part of the timestamp is shown.
QString dateText(const Timestamp& t) {
    return date_text::paddedDayMonthYear(t.date());
}

// The card is made without a parent, so the caller must put it in a layout that takes it over. An
// empty list of rows is allowed and leaves a card to which the caller adds its own content, as the
// remarks do.
InfoCard* card(const char* name, const QString& title, const fluent::Glyph& icon,
               const QList<std::pair<QString, QString>>& rows) {
    auto* c = new InfoCard(title, icon);
    c->setObjectName(QLatin1String(name));
    c->layout()->setContentsMargins(0, 0, 0, 0);
    for (const auto& [label, value] : rows) c->addRow(new CompactRow(label, value));
    return c;
}

}  // namespace

FeeChallanDetails::FeeChallanDetails(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("challanDetails"));
    const PanelFrame frame = buildPanelFrame(this);
    frame.title->setText(QStringLiteral("Challan Details"));
    frame.close->setObjectName(QStringLiteral("closeDetails"));
    connect(frame.close, &QAbstractButton::clicked, this, &FeeChallanDetails::closeRequested);

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_summary = new DetailsSummary();
    m_summary->setObjectName(QStringLiteral("challanSummary"));
    m_summary->setIcon(Icon::Payment, fluent::AccentColors::green());
    column->addWidget(m_summary);

    // This layout stays while its content is replaced, which keeps rebuilt cards between the
    // summary and the buttons.
    m_cards = new QVBoxLayout();
    m_cards->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_cards);

    m_pay = new fluent::FilledButton(Icon::Payment, QStringLiteral("Mark as Paid"));
    m_pay->setObjectName(QStringLiteral("markPaid"));
    m_pay->setFillColor(fluent::AccentColors::green());
    connect(m_pay, &QAbstractButton::clicked, this, &FeeChallanDetails::payRequested);
    auto* print = new fluent::FilledButton(Icon::Print, QStringLiteral("Print Challan"));
    print->setObjectName(QStringLiteral("printChallan"));
    connect(print, &QAbstractButton::clicked, this, &FeeChallanDetails::printRequested);
    auto* remove = new fluent::Button(Icon::Delete, QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteChallan"));
    remove->setIconColor(fluent::AccentColors::red());
    connect(remove, &QAbstractButton::clicked, this, &FeeChallanDetails::deleteRequested);
    // The three in one line; where the panel is too narrow, the delete goes under the two.
    auto* actions = new fluent::TwoGroupRow();
    actions->setObjectName(QStringLiteral("challanActions"));
    actions->lead()->addWidget(m_pay);
    actions->lead()->addWidget(print);
    actions->tools()->addWidget(remove);
    column->addWidget(actions);
    column->addStretch(1);
    // The scroll area takes ownership of the body, which has no parent until now. Its layout has
    // to be in place before this call.
    frame.scroll->setWidget(body);
}

void FeeChallanDetails::setChallan(const FeeChallanPtr& challan,
                                   const std::shared_ptr<const StudentModel>& student) {
    // A null challan leaves the last content standing. The comparison is by pointer, not by value:
    // a changed challan must arrive as a new object to be drawn, and the same challan is drawn
    // again once its student has loaded.
    if (!challan || (challan == m_challan && student == m_student))
        return;
    // Holding both pointers keeps their addresses from being reused, so an equal pointer in the
    // next call really means the same object.
    m_challan = challan;
    m_student = student;
    const FeeChallanModel& c = *challan;
    m_summary->setTitle(finance_text::challanNumber(c));
    m_summary->setSubtitle(c.monthYear());
    m_summary->setPill(c.status.toUpper(), fee_challan_colors::status(c.status),
                       DetailsSummary::PillStyle::Filled);

    // Deleting the body deletes its cards and takes it out of the layout; on the first call it is
    // null and nothing happens. The buttons live outside it, so a click that leads here does not
    // destroy its own sender.
    delete m_cardsBody;
    m_cardsBody = new QWidget();
    auto* v = new QVBoxLayout(m_cardsBody);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    const QString na = QStringLiteral("N/A");
    // Without a student the name reads "Unknown Student" and the other rows "N/A"; a loaded
    // student who lacks only an ID gets "N/A" in that row alone.
    const StudentModel* s = student.get();
    v->addWidget(
        card("studentCard", QStringLiteral("Student Information"), Icon::Person,
             {{QStringLiteral("Name"), s ? s->name : QStringLiteral("Unknown Student")},
              {QStringLiteral("Student ID"), s ? s->studentId.value_or(na) : na},
              {QStringLiteral("Class"), s ? s->className + QStringLiteral(" - ") + s->section : na},
              {QStringLiteral("Roll Number"), s ? s->rollNumber : na}}));

    QList<std::pair<QString, QString>> fees{
        {QStringLiteral("Monthly Fee"), number_format::twoDecimals(c.monthlyFee)}};
    // An absent or zero late fee gets no row. The total below is the stored amount and is not
    // added up from the rows here.
    if (c.lateFee && *c.lateFee > 0)
        fees.append({QStringLiteral("Late Fee"), number_format::twoDecimals(*c.lateFee)});
    fees.append({QStringLiteral("Total Amount"), number_format::twoDecimals(c.totalAmount)});
    QList<std::pair<QString, QString>> dates{{QStringLiteral("Created"), dateText(c.createdAt)},
                                             {QStringLiteral("Due Date"), dateText(c.dueDate)}};
    if (c.paidDate)
        dates.append({QStringLiteral("Paid Date"), dateText(*c.paidDate)});
    // Side by side where the panel gives each card its words whole, else one above the other.
    auto* pair = new QWidget();
    auto* columns = new TwoColumnLayout(0, pair);
    columns->setEqualHeights(true);
    columns->addWidget(card("feeCard", QStringLiteral("Fee Details"), Icon::Payment, fees));
    columns->addWidget(
        card("datesCard", QStringLiteral("Important Dates"), Icon::CalendarLtr, dates));
    v->addWidget(pair);
    if (c.remarks && !c.remarks->isEmpty()) {
        InfoCard* remarks = card("remarksCard", QStringLiteral("Remarks"), Icon::Info, {});
        QLabel* text = new BreakingLabel(shownText(*c.remarks, kRemarksLength), remarks);
        fluent::setTextStyle(text, 12, 400);
        text->setObjectName(QStringLiteral("remarksText"));
        remarks->addRow(text);
        v->addWidget(remarks);
    }
    m_cards->addWidget(m_cardsBody);
    // Hidden for a paid challan whatever the letter case, since the status is lower-cased first.
    // An overdue challan keeps the button, although its row in the list offers no pay action.
    m_pay->setVisible(c.status.toLower() != record_status::kPaid);
}
