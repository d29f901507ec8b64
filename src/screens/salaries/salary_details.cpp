/*
 * Shows one salary record in a panel: a summary with a status pill, cards with the details, and
 * buttons to print, delete or mark as paid. The constructor builds the lasting parts once, while
 * setSalary fills the summary and replaces the whole set of cards. The buttons change no data
 * here; they only send signals and leave the work to whoever listens.
 */
#include "screens/salaries/salary_details.h"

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
#include "models/date_text.h"
#include "models/number_format.h"
#include "models/record_status.h"
#include "screens/salaries/salary_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A text that is present but empty counts as missing, so both show as N/A.
QString orNa(const std::optional<QString>& v) {
    return v && !v->isEmpty() ? *v : QStringLiteral("N/A");
}

// Keeps the date and drops the time of day.
QString day(const Timestamp& t) {
    return date_text::paddedDayMonthYear(t.date());
}

}  // namespace

SalaryDetails::SalaryDetails(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("salaryDetails"));
    const PanelFrame frame = buildPanelFrame(this);
    frame.title->setText(QStringLiteral("Salary Details"));
    frame.close->setObjectName(QStringLiteral("closeDetails"));
    connect(frame.close, &QAbstractButton::clicked, this, &SalaryDetails::closeRequested);

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_summary = new DetailsSummary();
    m_summary->setIcon(Icon::Payment, fluent::AccentColors::green());
    column->addWidget(m_summary);

    // Holds a place between the summary and the buttons. setSalary puts each new set of cards
    // here, so the order stays the same when they are replaced.
    m_cardPlace = new QVBoxLayout();
    m_cardPlace->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_cardPlace);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    auto* print = new fluent::FilledButton(Icon::Print, QStringLiteral("Print Salary Slip"));
    print->setObjectName(QStringLiteral("printSlip"));
    connect(print, &QAbstractButton::clicked, this, &SalaryDetails::printRequested);
    auto* remove = new fluent::Button(Icon::Delete, QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteSalary"));
    remove->setIconColor(fluent::AccentColors::red());
    connect(remove, &QAbstractButton::clicked, this, &SalaryDetails::deleteRequested);
    // The casts give both pointers one type, which the braced list needs. Equal stretch then
    // shares the line evenly between the two buttons.
    for (QWidget* b : {static_cast<QWidget*>(print), static_cast<QWidget*>(remove)}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b, 1);
    }
    column->addLayout(buttons);
    // Kept as a member, unlike the other two buttons, because setSalary shows or hides it.
    m_pay = new fluent::FilledButton(Icon::Payment, QStringLiteral("Mark as Paid"));
    m_pay->setObjectName(QStringLiteral("markPaid"));
    m_pay->setFillColor(fluent::AccentColors::green());
    m_pay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_pay, &QAbstractButton::clicked, this, &SalaryDetails::payRequested);
    column->addWidget(m_pay);
    // Takes up the spare height, so the content stays at the top of a tall panel.
    column->addStretch(1);
    frame.scroll->setWidget(body);
}

void SalaryDetails::setSalary(const SalaryPtr& salary, const TeacherPtr& teacher) {
    if (!salary || (m_drawn && salary == m_salary && teacher == m_teacher))
        return;
    m_drawn = true;
    m_salary = salary;
    m_teacher = teacher;
    const SalaryModel& s = *salary;
    const QString name = teacher ? teacher->name : QStringLiteral("Unknown Teacher");
    m_summary->setTitle(QStringLiteral("Salary - ") + s.monthYear());
    m_summary->setSubtitle(name);
    m_summary->setPill(s.status.toUpper(), salary_colors::status(s.status),
                       DetailsSummary::PillStyle::Tinted);

    // Deleting the host deletes the cards inside it and takes it out of its layout. m_cards refers
    // to those same cards, so it has to be cleared along with them.
    delete m_cardHost;
    m_cards.clear();
    m_cardHost = new QWidget();
    auto* cards = new QVBoxLayout(m_cardHost);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    // Also notes the card in m_cards. The caller must still add it to a layout, which gives it a
    // parent to own it.
    const auto card = [this](const char* title, const fluent::Glyph& icon) {
        auto* c = new InfoCard(QString::fromLatin1(title), icon);
        c->layout()->setContentsMargins(0, 0, 0, 0);
        m_cards.append(c);
        return c;
    };
    const auto row = [](InfoCard* c, const QString& label, const QString& value,
                        CompactRow::Style style = CompactRow::Style::Plain) {
        c->addRow(new CompactRow(label, value, CompactRow::kLabelWidth, style));
    };

    InfoCard* who = card("Teacher Information", Icon::Person);
    row(who, QStringLiteral("Name"), name);
    row(who, QStringLiteral("Employee ID"),
        teacher ? orNa(teacher->employeeId) : QStringLiteral("N/A"));
    row(who, QStringLiteral("Subject"), teacher ? teacher->subject : QStringLiteral("N/A"));
    row(who, QStringLiteral("Email"), teacher ? orNa(teacher->email) : QStringLiteral("N/A"));
    InfoCard* pay = card("Salary Breakdown", Icon::Money);
    row(pay, QStringLiteral("Basic Salary"), number_format::twoDecimals(s.basicSalary));
    // A missing, zero or negative allowance gets no row, and the same goes for deductions.
    if (s.allowances && *s.allowances > 0)
        row(pay, QStringLiteral("Allowances"), number_format::twoDecimals(*s.allowances));
    // Deductions are held as positive amounts, so the minus sign is added only for display.
    if (s.deductions && *s.deductions > 0)
        row(pay, QStringLiteral("Deductions"), u'-' + number_format::twoDecimals(*s.deductions));
    // The total comes from the record and is not summed from the rows above.
    row(pay, QStringLiteral("Total Salary"), number_format::twoDecimals(s.totalSalary),
        CompactRow::Style::Total);
    // Side by side and as tall as each other where the panel gives each card its words
    // whole, else one above the other.
    auto* pair = new TwoColumnLayout(0);
    pair->setEqualHeights(true);
    pair->addWidget(who);
    pair->addWidget(pay);
    cards->addLayout(pair);

    InfoCard* dates = card("Important Dates", Icon::CalendarLtr);
    row(dates, QStringLiteral("Pay Date"), day(s.payDate));
    // An unset paid date leaves its row out instead of showing N/A.
    if (s.paidDate)
        row(dates, QStringLiteral("Paid Date"), day(*s.paidDate));
    row(dates, QStringLiteral("Created"), day(s.createdAt));
    cards->addWidget(dates);
    if (s.remarks && !s.remarks->isEmpty()) {
        InfoCard* remarks = card("Remarks", Icon::Info);
        QLabel* text = new BreakingLabel(shownText(*s.remarks, kRemarksLength));
        fluent::setTextStyle(text, 12);
        text->setObjectName(QStringLiteral("remarksText"));
        remarks->addRow(text);
        cards->addWidget(remarks);
    }
    m_cardPlace->addWidget(m_cardHost);
    // Compared in lower case, as the pill's colour is, so a paid record hides the button however
    // its status is written.
    m_pay->setVisible(s.status.toLower() != record_status::kPaid);
}
