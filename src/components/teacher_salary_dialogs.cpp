/*
 * Runs the dialogs in which a clerk generates a teacher's salary for the month, marks a salary as
 * paid, reads one record in detail or browses a teacher's history. The flows are coroutines: a
 * dialog is built, the flow suspends until it is answered, and the dialog is then deleted.
 * Generating and paying go on to the SalaryProvider and report the outcome in an info bar. Widgets
 * can be destroyed during a suspension, so what is touched afterwards is held in a QPointer and
 * tested first. askAndPay() is the shared payment step: markAsPaid() drops its result, while the
 * history dialog uses it to decide whether to read its records again.
 */
#include "components/teacher_salary_dialogs.h"

#include "components/dialog_title.h"
#include "components/info_card.h"
#include "components/record_table.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/fluent_icon.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "models/number_format.h"
#include "models/record_status.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "utilities/custom_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace teacher_salary_ui {
namespace {

// The result code of the "Edit Teacher" button; it must differ from QDialog::Rejected (0) and
// QDialog::Accepted (1), or closing the dialog could be taken for a wish to edit.
constexpr int kNotSetEdit = 10;

// An empty string counts as missing too, so a label is not left with nothing after its colon.
QString orNa(const std::optional<QString>& v) {
    return v && !v->isEmpty() ? *v : QStringLiteral("N/A");
}

// Takes the guarded pointer and tests it here, so a flow can report after a suspension without
// asking first whether the page is still there.
void bar(const QPointer<QWidget>& page, const QString& title, const QString& text,
         fluent::InfoBarSeverity severity, int barMs) {
    if (page)
        fluent::showInfoBar(page, title, text, severity, barMs);
}

// The tag repeats the stored status in capitals, whatever it says; only the colour goes through
// the rules in teacher_salary.
QString statusTag(const SalaryModel& r) {
    return r.status.toUpper();
}

// Goes from the record to its tone and from there to a colour, so the table's pill follows the
// same mapping as other users of toneColor().
QColor statusColor(const SalaryModel& r) {
    return toneColor(teacher_salary::statusOf(&r).tone);
}

}  // namespace

// There is no default case, so the compiler can warn when a new Tone is left out. Red leaves the
// switch for the last return, which also gives a colour to a value outside the enum.
QColor toneColor(teacher_salary::Tone tone) {
    switch (tone) {
        case teacher_salary::Tone::Green:
            return fluent::AccentColors::green();
        case teacher_salary::Tone::Orange:
            return fluent::AccentColors::orange();
        case teacher_salary::Tone::Grey:
            return fluent::AccentColors::grey();
        case teacher_salary::Tone::Red:
            break;
    }
    return fluent::AccentColors::red();
}

// The teacher and the callback are taken by value, so they live in the coroutine as long as it is
// suspended. `salaries` is only a reference and must outlive the whole flow; `page` may be used
// after a suspension only once `guard` has been tested.
QCoro::Task<> generateSalary(QWidget* page, SalaryProvider& salaries, TeacherPtr teacher,
                             std::function<void()> editTeacher, int barMs) {
    QPointer<QWidget> guard(page);
    // Read once, so that the month and the year in the text come from the same day.
    const QDate today = Clock::now().date();
    QPointer<fluent::ContentDialog> dialog =
        new fluent::ContentDialog(page, QStringLiteral("Generate Salary"));
    dialog->setObjectName(QStringLiteral("generateSalaryDialog"));
    dialog->addText(QStringLiteral("Teacher: ") + teacher->name);
    dialog->addText(QStringLiteral("Employee ID: ") + orNa(teacher->employeeId));
    dialog->addText(QStringLiteral("Month: ") + date_text::monthName(today.month()) + u' ' +
                    QString::number(today.year()));
    // A missing salary does not stop the dialog: it reads "Not Set" here, and the flow turns away
    // only after "Generate" was pressed.
    dialog->addText(QStringLiteral("Basic Salary: ") +
                    (teacher->salary ? number_format::twoDecimals(*teacher->salary)
                                     : QStringLiteral("Not Set")));
    dialog->addText(QStringLiteral("This will generate a salary entry for the current month."));
    dialog->addCancelButton();
    dialog->addActionButton(QStringLiteral("Generate"));
    const bool yes = co_await dialog->ask();
    if (dialog)
        dialog->deleteLater();
    // Comes after the deletion above, so a cancelled dialog is removed as well. Past this test
    // `page` may be used directly until the next co_await.
    if (!guard || !yes)
        co_return;

    // Must come before monthRecord(), which builds the new record from this teacher.
    if (!teacher_salary::hasSalary(*teacher)) {
        QPointer<fluent::ContentDialog> notSet =
            new fluent::ContentDialog(page, QStringLiteral("Salary Not Set"));
        notSet->setObjectName(QStringLiteral("salaryNotSetDialog"));
        notSet->addText(QStringLiteral("Please set a basic salary for ") + teacher->name +
                        QStringLiteral(" in their profile before generating salary."));
        notSet->addButton(QStringLiteral("OK"), QDialog::Rejected);
        notSet->addButton(QStringLiteral("Edit Teacher"), kNotSetEdit, true);
        // run() gives the code of the pressed button, where ask() gives only yes or no; two
        // buttons with different meanings need the code.
        const int answer = co_await notSet->run();
        if (notSet)
            notSet->deleteLater();
        // The page is tested again because run() was another suspension. The callback is tested
        // too, as calling an empty std::function throws.
        if (guard && answer == kNotSetEdit && editTeacher)
            editTeacher();
        co_return;
    }

    // An exception from the awaited call is rethrown at the co_await, so the try has to enclose
    // it. A failure therefore arrives in one of two ways, as false with the reason in
    // salaries.error() or as an exception, and both end in a red bar.
    try {
        // The moment "Generate" was pressed, not the one the dialog opened at.
        const bool ok =
            co_await salaries.addSalary(teacher_salary::monthRecord(*teacher, Clock::now()));
        if (ok)
            bar(guard, QStringLiteral("Salary Generated"),
                QStringLiteral("Salary for ") + teacher->name +
                    QStringLiteral(" has been generated successfully."),
                fluent::InfoBarSeverity::Success, barMs);
        else
            bar(guard, QStringLiteral("Generation Failed"),
                QStringLiteral("Failed to generate salary: ") +
                    salaries.error().value_or(QStringLiteral("Unknown error")),
                fluent::InfoBarSeverity::Error, barMs);
    } catch (...) {
        bar(guard, QStringLiteral("Error"),
            QStringLiteral("Error generating salary: ") + errorText(std::current_exception()),
            fluent::InfoBarSeverity::Error, barMs);
    }
}

// The bool of askAndPay() is not needed here, since its bars have already told the clerk how it
// went; the title is left at its default.
QCoro::Task<> markAsPaid(QWidget* page, SalaryProvider& salaries, SalaryPtr record,
                         TeacherPtr teacher, int barMs) {
    co_await askAndPay(page, salaries, std::move(record), std::move(teacher), barMs);
}

// Gives true only when the provider reported success. A cancelled dialog, a page that has gone, a
// record without an id and a failed write all give false. `record` is dereferenced at once and
// must not be null, while `teacher` may be.
QCoro::Task<bool> askAndPay(QWidget* page, SalaryProvider& salaries, SalaryPtr record,
                            TeacherPtr teacher, int barMs, QString title) {
    QPointer<QWidget> guard(page);
    QPointer<fluent::ContentDialog> dialog = new fluent::ContentDialog(page, title);
    dialog->setObjectName(QStringLiteral("markAsPaidDialog"));
    dialog->addText(QStringLiteral("Teacher: ") +
                    (teacher ? teacher->name : QStringLiteral("Unknown Teacher")));
    dialog->addText(QStringLiteral("Month: ") + record->monthYear());
    dialog->addText(QStringLiteral("Amount: ") + number_format::twoDecimals(record->totalSalary));
    dialog->addText(QStringLiteral("Are you sure you want to mark this salary as paid?"));
    dialog->addCancelButton();
    dialog->addActionButton(QStringLiteral("Mark as Paid"));
    const bool yes = co_await dialog->ask();
    if (dialog)
        dialog->deleteLater();
    // The provider finds the salary by its id, so a record without one cannot be paid; the
    // dereference of record->id below relies on this test.
    if (!guard || !yes || !record->id)
        co_return false;
    // Collects the reason from both ways of failing, a false result and an exception, so that one
    // bar after the try serves both.
    QString failure;
    try {
        if (co_await salaries.markAsPaid(*record->id)) {
            bar(guard, QStringLiteral("Payment Recorded"),
                QStringLiteral("Salary has been marked as paid successfully."),
                fluent::InfoBarSeverity::Success, barMs);
            // The result stays true when the page has gone meanwhile: the bar is then skipped, but
            // the payment was made.
            co_return true;
        }
        failure = salaries.error().value_or(QStringLiteral("Unknown error"));
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // The clerk must know the salary is still unpaid.
    bar(guard, QStringLiteral("Payment Failed"),
        QStringLiteral("Failed to record payment: ") + failure, fluent::InfoBarSeverity::Error,
        barMs);
    co_return false;
}

// Both pointers must be set here: unlike askAndPay(), this dialog has no text for a missing
// teacher. The page needs no guard, as it is not touched after the dialog has run.
QCoro::Task<> showSalaryDetails(QWidget* page, SalaryPtr record, TeacherPtr teacher) {
    QPointer<fluent::ContentDialog> dialog =
        new fluent::ContentDialog(page, QStringLiteral("Salary Details"));
    dialog->setObjectName(QStringLiteral("salaryDetailsDialog"));
    auto* scroll = new QScrollArea(dialog);
    // The body takes the width of the view, so only its height can overflow and the horizontal bar
    // can stay off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it.
    auto* body = new QWidget();
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Adds the row at the bottom of `column`, so the order of the calls below is the order on
    // screen. The colon is added here and must not be part of the label.
    const auto line = [&](const QString& label, const QString& value, bool isTotal = false) {
        column->addWidget(
            new CompactRow(label + u':', value, 120,
                           isTotal ? CompactRow::Style::Total : CompactRow::Style::Plain));
    };
    // A reference into the record is enough, because the coroutine holds `record` by value until
    // it ends.
    const SalaryModel& r = *record;
    line(QStringLiteral("Teacher"), teacher->name);
    line(QStringLiteral("Employee ID"), orNa(teacher->employeeId));
    line(QStringLiteral("Month/Year"), r.monthYear());
    column->addSpacing(8);
    QLabel* breakdown = fluent::plainLabel(QStringLiteral("Salary Breakdown:"), 13, 700, {}, body);
    breakdown->setWordWrap(true);
    column->addWidget(breakdown);
    column->addSpacing(6);
    line(QStringLiteral("Basic Salary"), number_format::twoDecimals(r.basicSalary));
    // Allowances and deductions appear only when present and above zero. A deduction is held as a
    // positive amount and gets its minus sign only here, for display.
    if (r.allowances && *r.allowances > 0)
        line(QStringLiteral("Allowances"), number_format::twoDecimals(*r.allowances));
    if (r.deductions && *r.deductions > 0)
        line(QStringLiteral("Deductions"), u'-' + number_format::twoDecimals(*r.deductions));
    auto* divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);
    column->addSpacing(6);
    // This is the stored total, not a sum of the rows above, so the dialog shows what was
    // recorded.
    line(QStringLiteral("Total Salary"), number_format::twoDecimals(r.totalSalary), true);
    column->addSpacing(8);
    line(QStringLiteral("Status"), statusTag(r));
    line(QStringLiteral("Pay Date"), date_text::paddedDayMonthYear(r.payDate.date()));
    if (r.paidDate)
        line(QStringLiteral("Paid Date"), date_text::paddedDayMonthYear(r.paidDate->date()));
    // Takes up spare height, so the rows stay together at the top.
    column->addStretch();
    scroll->setWidget(body);
    // Measured after the rows are in, since the hint depends on them. A body 250 pixels high gets
    // 250 and needs no scrolling; one of 500 gets 360 and scrolls unless the dialog gives it more.
    scroll->setMinimumHeight(std::min(body->sizeHint().height(), 360));
    dialog->contentLayout()->addWidget(scroll, 1);
    dialog->addButton(QStringLiteral("Close"), QDialog::Rejected, true);
    co_await dialog->run();
    if (dialog)
        dialog->deleteLater();
}

// setRecords() has to run before the dialog is shown, as the constructor fills in neither the
// table nor the totals. Payments are handled inside the dialog, so nothing is done with the result
// of run().
QCoro::Task<> showSalaryHistory(QWidget* page, SalaryProvider& salaries, TeacherPtr teacher,
                                QList<SalaryPtr> records, int barMs) {
    QPointer<SalaryHistoryDialog> dialog =
        new SalaryHistoryDialog(page, salaries, std::move(teacher), barMs);
    dialog->setRecords(std::move(records));
    co_await dialog->run();
    if (dialog)
        dialog->deleteLater();
}

}  // namespace teacher_salary_ui

namespace {

// The order must match the column list given to RecordTable in the constructor, because the cell
// callback receives a plain index and compares it with these values.
enum HistoryColumn { SerialNumber, MonthYear, Basic, Total, Status, PayDate, Actions };

// The least width of the content; setRecords() goes beyond it when the table's columns need more.
constexpr int kContentWidth = 640;
constexpr int kShownRows = 8;

// These names tie the buttons built for a row to the actionActivated handler, which tells them
// apart by name only.
const QString kViewRecord = QStringLiteral("viewSalary");
const QString kPayRecord = QStringLiteral("paySalary");

// One figure of the summary band: icon, value in the colour, label below.
QWidget* summaryItem(const QString& label, const fluent::Glyph& icon, const QColor& color,
                     QLabel** value, QWidget* parent) {
    // The value label starts empty and is handed back through `value`, so that setRecords() can
    // fill it later.
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new fluent::IconView(icon, 20, color, item));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    *value = fluent::plainLabel({}, 14, 600, color, item);
    texts->addWidget(*value);
    texts->addWidget(fluent::plainLabel(label, 11, 400, fluent::AccentColors::grey(), item));
    row->addLayout(texts);
    row->addStretch();
    return item;
}

}  // namespace

// Builds the fixed parts once: the teacher band, the empty view, the table and the summary. What
// depends on the records is left to setRecords(). `teacher` must not be null, and `salaries` is
// kept as a reference, so it must outlive the dialog.
SalaryHistoryDialog::SalaryHistoryDialog(QWidget* page, SalaryProvider& salaries,
                                         TeacherPtr teacher, int barMs)
    : fluent::ContentDialog(page),
      m_page(page),
      m_salaries(salaries),
      m_teacher(std::move(teacher)),
      m_barMs(barMs) {
    setObjectName(QStringLiteral("salaryHistoryDialog"));
    addClosingTitle(this, QStringLiteral("Salary History - ") + m_teacher->name, Icon::Money,
                    fluent::AccentColors::green());
    setContentWidth(kContentWidth);
    const TeacherModel& t = *m_teacher;

    auto* band = new fluent::Card(this);
    band->setObjectName(QStringLiteral("teacherBand"));
    band->setPadding(12);
    auto* bandRow = new QHBoxLayout();
    auto* who = new QVBoxLayout();
    who->setSpacing(2);
    who->addWidget(fluent::plainLabel(t.name, 14, 600, {}, band));
    auto* idLine = fluent::plainLabel(QStringLiteral("Employee ID: ") +
                                          (t.employeeId ? *t.employeeId : QStringLiteral("N/A")) +
                                          QStringLiteral(" \u2022 Subject: ") + t.subject,
                                      12, 400, fluent::AccentColors::grey(), band);
    idLine->setObjectName(QStringLiteral("teacherBandLine"));
    who->addWidget(idLine);
    bandRow->addLayout(who, 1);
    // Without a salary there is no tag, and the name column, which has the stretch, takes the
    // whole band.
    if (t.salary) {
        auto* tag = fluent::plainLabel(
            QStringLiteral("Base Salary: ") + number_format::whole(*t.salary), band);
        tag->setObjectName(QStringLiteral("baseSalaryTag"));
        fluent::setTextStyle(tag, 12, 600);
        const QColor green = fluent::AccentColors::green();
        // One green serves all three parts: solid for the text, at 0.1 opacity behind it and at
        // 0.3 for the border.
        tag->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid "
                                          "%3; border-radius: 4px; padding: 4px 8px; }")
                               .arg(fluent::css(green),
                                    fluent::css(fluent::withOpacity(green, 0.1)),
                                    fluent::css(fluent::withOpacity(green, 0.3))));
        bandRow->addWidget(tag, 0, Qt::AlignVCenter);
    }
    band->layout()->addLayout(bandRow);
    contentLayout()->addWidget(band);

    m_emptyView = new QWidget(this);
    m_emptyView->setObjectName(QStringLiteral("historyEmpty"));
    auto* emptyColumn = new QVBoxLayout(m_emptyView);
    emptyColumn->setContentsMargins(0, 24, 0, 24);
    emptyColumn->addWidget(
        new fluent::IconView(Icon::Money, 48, fluent::AccentColors::grey(), m_emptyView), 0,
        Qt::AlignHCenter);
    emptyColumn->addWidget(
        fluent::plainLabel(QStringLiteral("No salary records found"), 14, 600, {}, m_emptyView), 0,
        Qt::AlignHCenter);
    auto* emptyLine = fluent::plainLabel(
        QStringLiteral("Salary records will appear here once generated"), m_emptyView);
    fluent::setTextColor(emptyLine, fluent::AccentColors::grey());
    emptyColumn->addWidget(emptyLine, 0, Qt::AlignHCenter);
    contentLayout()->addWidget(m_emptyView);

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    m_table = new RecordTable(
        {
            {QStringLiteral("S/N"), 40},
            {QStringLiteral("Month/Year"), 0, 2},
            {QStringLiteral("Basic Salary"), 80, 1, right},
            {QStringLiteral("Total"), 80, 1, right},
            {QStringLiteral("Status"), 80, 1, centre},
            {QStringLiteral("Pay Date"), 90, 1, centre},
            {QStringLiteral("Actions"), 60, 1, centre, true},
        },
        this);
    m_table->setObjectName(QStringLiteral("historyTable"));
    // The callbacks read m_records when they are called and keep no copy, so replacing the list
    // and calling refresh() is enough to show new data. They index without a check: the row count
    // given to refresh() must match the list.
    m_table->setSource({
        [this](int row, int column) -> TableCell {
            const SalaryModel& r = *m_records.at(row);
            switch (column) {
                case SerialNumber:
                    return TableCell::plain(QString::number(row + 1));
                case MonthYear:
                    return TableCell::plain(r.monthYear(), 500);
                case Basic:
                    return TableCell::plain(number_format::whole(r.basicSalary));
                case Total:
                    return TableCell::plain(number_format::whole(r.totalSalary), 600);
                case Status:
                    return TableCell::pill(teacher_salary_ui::statusTag(r),
                                           teacher_salary_ui::statusColor(r),
                                           TableCell::PillStyle::Tinted);
                case PayDate:
                    return TableCell::plain(date_text::paddedDayMonthYear(r.payDate.date()));
                // The Actions column ends here with an empty cell; its buttons come from the row
                // callback below.
                default:
                    return {};
            }
        },
        nullptr,
        [this](int row) {
            QList<RowAction> actions{{kViewRecord, Icon::Eye, fluent::AccentColors::blue(),
                                      QStringLiteral("View Details")}};
            // A row that is not paid from here keeps the pay button's place empty.
            if (m_records.at(row)->status.toLower() == record_status::kPending)
                actions.append({kPayRecord, Icon::Money, fluent::AccentColors::green(),
                                QStringLiteral("Mark as Paid")});
            else
                actions.append(RowAction::none());
            return actions;
        },
    });
    connect(m_table, &RecordTable::actionActivated, this, [this](int row, const QString& name) {
        // The row is an index into the list as it is now, and a reload after a payment may have
        // changed that list, so it is checked before use.
        if (row < 0 || row >= m_records.size())
            return;
        // A copy of the pointer, so the coroutine keeps its record when setRecords() replaces the
        // list. Both flows get this dialog as their page and so open over it.
        const SalaryPtr record = m_records.at(row);
        if (name == kViewRecord)
            detach(teacher_salary_ui::showSalaryDetails(this, record, m_teacher));
        else if (name == kPayRecord)
            detach(pay(record));
    });
    contentLayout()->addWidget(m_table, 1);

    m_summary = new fluent::Card(this);
    m_summary->setObjectName(QStringLiteral("historySummary"));
    auto* summaryRow = new QHBoxLayout();
    // summaryItem() sets the three label members through their addresses, so these calls must come
    // before the members are used below.
    summaryRow->addWidget(summaryItem(QStringLiteral("Total Records"), Icon::Info,
                                      fluent::AccentColors::blue(), &m_totalRecords, m_summary));
    summaryRow->addWidget(summaryItem(QStringLiteral("Total Paid"), Icon::CheckmarkCircle,
                                      fluent::AccentColors::green(), &m_totalPaid, m_summary));
    summaryRow->addWidget(summaryItem(QStringLiteral("Total Pending"), Icon::Clock,
                                      fluent::AccentColors::orange(), &m_totalPending, m_summary));
    m_totalRecords->setObjectName(QStringLiteral("totalRecords"));
    m_totalPaid->setObjectName(QStringLiteral("totalPaid"));
    m_totalPending->setObjectName(QStringLiteral("totalPending"));
    // The member is declared as a plain QWidget, whose layout() has no addLayout(); the cast is
    // valid because a Card was stored a few lines above.
    static_cast<fluent::Card*>(m_summary)->layout()->addLayout(summaryRow);
    contentLayout()->addWidget(m_summary);

    addButton(QStringLiteral("Close"), QDialog::Rejected);
}

// Called before the dialog is shown and again after a payment. The list is stored first because
// the table's callbacks read from it during refresh(). An empty list shows the empty view in place
// of the table and the summary.
void SalaryHistoryDialog::setRecords(QList<SalaryPtr> records) {
    m_records = std::move(records);
    const bool empty = m_records.isEmpty();
    m_emptyView->setVisible(empty);
    m_table->setVisible(!empty);
    m_summary->setVisible(!empty);
    m_table->refresh(int(m_records.size()));
    // The whole table and up to kShownRows rows before it scrolls; the dialog widens past
    // its usual width for the table's columns where the screen has room.
    const int shown = std::min(int(m_records.size()), kShownRows);
    // Three records give a table three rows high; twelve give one of eight rows that scrolls.
    m_table->setFixedHeight(m_table->heightForRows(shown));
    // The vertical bar takes its width from the columns, so its size is added when there are more
    // records than shown rows. With twelve records it counts, with eight it is zero.
    const int bar = int(m_records.size()) > shown
                        ? m_table->view()->verticalScrollBar()->sizeHint().width()
                        : 0;
    // Columns needing 700 pixels and a bar of 14 give 714; columns needing 500 without a bar keep
    // 640.
    const int width = std::max(kContentWidth, m_table->leastWidth() + bar);
    // The limit is raised before the width is set, or it would hold the dialog back: a content of
    // 714 needs at least 762. It is not lowered again for a shorter list.
    setMaximumWidth(std::max(maximumWidth(), width + 48));
    setContentWidth(width);
    // Counts the whole list, including rows that have to be scrolled to.
    const teacher_salary::Totals totals = teacher_salary::totalsOf(m_records);
    m_totalRecords->setText(QString::number(totals.records));
    m_totalPaid->setText(number_format::figure(totals.paid, false));
    m_totalPending->setText(number_format::figure(totals.pending, false));
}

// Pays one record over this dialog and reloads the list only if the payment went through; a
// refusal or a failure leaves the table as it was.
QCoro::Task<> SalaryHistoryDialog::pay(SalaryPtr record) {
    // showSalaryHistory() deletes the dialog once it is closed, which can happen while this
    // coroutine is suspended.
    QPointer self(this);
    const bool paid =
        co_await teacher_salary_ui::askAndPay(this, m_salaries, record, m_teacher, m_barMs);
    // `self` has to be tested first: m_teacher is a member and must not be read once the dialog is
    // gone.
    if (!self || !paid || !m_teacher->id)
        co_return;
    // The list shows what the database now holds.
    QList<SalaryPtr> fresh = co_await m_salaries.readSalariesOfTeacher(*m_teacher->id);
    // Reading the records was a second suspension, so the dialog is tested again before its
    // widgets are touched.
    if (!self)
        co_return;
    setRecords(std::move(fresh));
}
