/*
 * Lets the user pick a month, a year and a set of teachers, then stores one salary record for each
 * chosen teacher. Choosing a month or year starts loadAvailableTeachers, which empties the list,
 * reads that month's records and offers the teachers left to generate. Clicks on the rows and on
 * Select All change only the dialog's own selection, and redraw then copies that state into the
 * widgets. generateSalaries hands the chosen teachers to the static coroutine run, which tests its
 * guarded pointers after the wait because the dialog or the page may be gone by then.
 */
#include "screens/salaries/generate_salary_dialog.h"

#include "components/lazy_list.h"
#include "components/text_views.h"
#include "components/year_list.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/check_box.h"
#include "fluent/combo_box.h"
#include "fluent/default_button.h"
#include "fluent/fluent_icon.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/progress.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "models/number_format.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "rules/teacher_salary.h"
#include "utilities/custom_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The column widths are shared by HeaderRow and TeacherRow, so titles and cells line up. The name
// column has no width here: it takes what the others leave.
constexpr int kSelectWidth = 56;
// A row's usual height, for the rows not built yet.
constexpr int kRowEstimate = 48;
constexpr int kSubjectWidth = 120;
constexpr int kSalaryWidth = 90;

// A label that cuts its text with an ellipsis to the width it is given.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text) : m_full(text) {
        setTextFormat(Qt::PlainText);
        setMinimumWidth(40);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Ignored keeps the length of the text out of the layout, so a long name is cut instead of
        // widening the row. The minimum above still leaves it 40 pixels.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(text);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        // Cuts from m_full and not from text(), which may already be shortened, so the name grows
        // back when the label gets wider.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

// One offered teacher: a tap anywhere selects or unselects it.
class TeacherRow : public QWidget {
public:
    // Builds the cells once from the teacher, which is read here and not kept. Later changes reach
    // the row only through setSelected.
    TeacherRow(const TeacherModel& t, bool odd, std::function<void()> toggle)
        : m_odd(odd), m_toggle(std::move(toggle)) {
        setObjectName(QStringLiteral("teacherRow"));
        setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(12, 6, 12, 6);
        line->setSpacing(8);
        m_check = new fluent::CheckBox();
        m_check->setObjectName(QStringLiteral("teacherCheck"));
        // The button has already flipped its tick when clicked arrives, so the tick is first put
        // back to the known state. The callback then changes the dialog's set, and redraw sets the
        // tick through setSelected.
        connect(m_check, &QAbstractButton::clicked, this, [this] {
            m_check->setChecked(m_selected);  // the dialog's state decides
            m_toggle();
        });
        QWidget* check = m_check;
        auto* select = new QWidget();
        select->setFixedWidth(kSelectWidth);
        auto* selectLine = new QHBoxLayout(select);
        selectLine->setContentsMargins(0, 0, 0, 0);
        selectLine->addWidget(check, 0, Qt::AlignLeft | Qt::AlignVCenter);
        line->addWidget(select);

        auto* who = new QVBoxLayout();
        who->setSpacing(0);
        auto* name = new ElidedLabel(t.name);
        name->setObjectName(QStringLiteral("teacherName"));
        fluent::setTextStyle(name, 13, 500);
        who->addWidget(name);
        if (t.employeeId) {
            auto* id = fluent::plainLabel(QStringLiteral("ID: ") + *t.employeeId, 11);
            id->setObjectName(QStringLiteral("teacherEmployeeId"));
            fluent::setTextColor(id, fluent::AccentColors::grey());
            who->addWidget(id);
        }
        line->addLayout(who, 1);
        auto* subject = fluent::plainLabel({}, 13);
        subject->setObjectName(QStringLiteral("teacherSubject"));
        // This column never changes its width, so the text can be cut once here, without the
        // resize handling of ElidedLabel. The tooltip keeps the whole subject.
        subject->setFixedWidth(kSubjectWidth);
        subject->setText(
            subject->fontMetrics().elidedText(t.subject, Qt::ElideRight, kSubjectWidth));
        subject->setToolTip(t.subject);
        line->addWidget(subject);
        // A missing salary is formatted as zero.
        auto* salary = fluent::plainLabel(number_format::whole(t.salary.value_or(0.0)), 13);
        salary->setObjectName(QStringLiteral("teacherSalary"));
        salary->setFixedWidth(kSalaryWidth);
        salary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(salary);
    }

    // redraw calls this for every built row after each change, so the row is repainted only when
    // its own state differs.
    void setSelected(bool selected) {
        m_check->setChecked(selected);
        if (selected != m_selected) {
            m_selected = selected;
            update();
        }
    }

protected:
    // Paints from the bottom up: the ground, which differs for odd rows, then a 10 percent accent
    // tint if selected, then the line along the lower edge. The tint must follow the ground, which
    // would otherwise cover it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor ground =
            m_odd ? AppColors::getSecondaryCardColor(this) : AppColors::getCardColor(this);
        p.fillRect(rect(), ground);
        if (m_selected)
            p.fillRect(rect(), fluent::withOpacity(primaryColor(), 0.1));
        p.setPen(AppColors::getBorderColor(this));
        p.drawLine(rect().bottomLeft(), rect().bottomRight());
    }
    // Toggles only when the left button is released inside the row, so dragging off it cancels the
    // click. A click on the check box is taken by the box itself and does not toggle a second time
    // here.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_toggle();
    }

private:
    fluent::CheckBox* m_check;
    // Only the state last drawn; the dialog's set of ids is what counts.
    bool m_selected = false;
    bool m_odd;
    std::function<void()> m_toggle;
};

// The table's header row, tinted with the accent.
class HeaderRow : public QWidget {
public:
    // Uses the same side margins, spacing and stretch as TeacherRow; a change to one must be made
    // in the other or the columns drift apart.
    HeaderRow() {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(12, 8, 12, 8);
        line->setSpacing(8);
        // A width of 0 means no fixed width, as for the name, which is stretched instead.
        const auto title = [](const char* text, int width, Qt::Alignment align) {
            QLabel* l = fluent::plainLabel(QString::fromLatin1(text), 13, 600);
            if (width > 0)
                l->setFixedWidth(width);
            l->setAlignment(align | Qt::AlignVCenter);
            return l;
        };
        line->addWidget(title("Select", kSelectWidth, Qt::AlignLeft));
        line->addWidget(title("Teacher Name", 0, Qt::AlignLeft), 1);
        line->addWidget(title("Subject", kSubjectWidth, Qt::AlignLeft));
        line->addWidget(title("Salary", kSalaryWidth, Qt::AlignRight));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), fluent::withOpacity(primaryColor(), 0.1));
    }
};

QString monthYear(const QString& month, int year) {
    return month + u' ' + QString::number(year);
}

}  // namespace

// Builds every pane once, starting from the current month and year; later steps only fill and
// switch them. redraw touches nearly all of the widgets, so its first call has to stay after the
// last one is made.
GenerateSalaryDialog::GenerateSalaryDialog(TeacherProvider& teachers, SalaryProvider& salaries,
                                           int barMs, QWidget* page)
    : ContentDialog(page, QStringLiteral("Generate Salary")),
      m_teachers(teachers),
      m_salaries(salaries),
      m_barMs(barMs),
      m_page(page) {
    setObjectName(QStringLiteral("generateSalaryDialog"));
    // The dialog is deleted once closed, which is why the coroutines hold it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setContentWidth(600);
    const QDate today = Clock::now().date();
    m_selectedMonth = date_text::monthName(today.month());
    m_selectedYear = today.year();
    QVBoxLayout* column = contentLayout();
    column->setSpacing(12);

    m_month = new fluent::ComboBox();
    m_month->setObjectName(QStringLiteral("monthBox"));
    // Each option's value is the month name itself, so valueChosen delivers the very text that
    // chooseMonth stores.
    for (const QString& m : date_text::monthNames()) m_month->addOption(m, m);
    m_month->setValue(m_selectedMonth);
    connect(m_month, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& v) { chooseMonth(v.toString()); });
    m_year = new fluent::ComboBox();
    m_year->setObjectName(QStringLiteral("yearBox"));
    m_years.fill(m_year, m_selectedYear);
    connect(m_year, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& v) { chooseYear(v.toInt()); });
    auto* pickers = new QHBoxLayout();
    pickers->setSpacing(16);
    for (const auto& [caption, box] : {std::pair{"Month:", m_month}, std::pair{"Year:", m_year}}) {
        auto* field = new QVBoxLayout();
        field->setSpacing(4);
        field->addWidget(fluent::plainLabel(QString::fromLatin1(caption), 13, 600));
        field->addWidget(box);
        pickers->addLayout(field, 1);
    }
    column->addLayout(pickers);

    auto* headingLine = new QHBoxLayout();
    m_heading = fluent::plainLabel({}, 14, 600);
    m_heading->setObjectName(QStringLiteral("availableHeading"));
    headingLine->addWidget(m_heading, 1);
    m_selectAll = new fluent::CheckBox(QStringLiteral("Select All"));
    m_selectAll->setObjectName(QStringLiteral("selectAll"));
    // As in the rows, the button's own flip is undone first. toggleSelectAll then changes
    // m_selectAllOn, and redraw sets the tick from it.
    connect(m_selectAll, &QAbstractButton::clicked, this, [this] {
        m_selectAll->setChecked(m_selectAllOn);
        toggleSelectAll();
    });
    headingLine->addWidget(m_selectAll);
    column->addLayout(headingLine);

    auto* bodyHost = new QWidget();
    bodyHost->setMinimumHeight(240);
    // Holds three panes, of which redraw shows one: the ring while busy, the table when teachers
    // are offered, else the message.
    m_body = new QStackedLayout(bodyHost);

    m_ring = new QWidget();
    auto* ringColumn = new QVBoxLayout(m_ring);
    auto* ring = new fluent::ProgressRing(32);
    ring->setObjectName(QStringLiteral("teachersRing"));
    ringColumn->addWidget(ring, 0, Qt::AlignCenter);
    m_body->addWidget(m_ring);

    m_tablePane = new QWidget();
    m_tablePane->setObjectName(QStringLiteral("teacherTable"));
    auto* tableColumn = new QVBoxLayout(m_tablePane);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(0);
    tableColumn->addWidget(new HeaderRow());
    m_rows = new LazyList();
    m_rows->setSpacing(0);
    // Below the last row, the card, not the window's grey.
    m_rows->viewport()->setAutoFillBackground(true);
    QPalette ground = m_rows->viewport()->palette();
    ground.setColor(QPalette::Window, AppColors::getCardColor(this));
    m_rows->viewport()->setPalette(ground);
    tableColumn->addWidget(m_rows, 1);
    m_body->addWidget(m_tablePane);

    m_empty = new QWidget();
    m_empty->setObjectName(QStringLiteral("teachersEmpty"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->addStretch(1);
    m_emptyIcon = new fluent::IconView(Icon::CheckmarkCircle, 64, fluent::AccentColors::green());
    emptyColumn->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    m_emptyTitle = fluent::plainLabel({}, 16, 600);
    m_emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyTitle);
    m_emptyText = fluent::plainLabel({}, 13);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    fluent::setTextColor(m_emptyText, fluent::AccentColors::grey());
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addStretch(1);
    m_body->addWidget(m_empty);
    column->addWidget(bodyHost, 1);

    m_selectedLine = fluent::plainLabel({}, 13);
    m_selectedLine->setObjectName(QStringLiteral("selectedLine"));
    fluent::setTextColor(m_selectedLine, fluent::AccentColors::blue());
    // Its place is kept while it is hidden: ticking the first teacher must not move the
    // buttons under the pointer.
    QSizePolicy keep = m_selectedLine->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_selectedLine->setSizePolicy(keep);
    column->addWidget(m_selectedLine);

    m_cancel = addCancelButton();
    // Not a closing button: the dialog closes when the run ends.
    m_generate = new fluent::FilledButton(QStringLiteral("Generate (0)"));
    m_generate->setObjectName(QStringLiteral("generateButton"));
    m_generate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttonLayout()->addWidget(m_generate, 1);
    connect(m_generate, &QAbstractButton::clicked, this, &GenerateSalaryDialog::generateSalaries);
    fluent::setDefaultButton(this, m_generate);

    redraw();
    // The task runs up to its first co_await before the constructor returns, so the dialog opens
    // with the ring already showing.
    detach(loadAvailableTeachers());
}

// Does not wait for a read still under way; loadAvailableTeachers drops the older result when it
// arrives.
void GenerateSalaryDialog::chooseMonth(const QString& month) {
    m_selectedMonth = month;
    detach(loadAvailableTeachers());
}

void GenerateSalaryDialog::chooseYear(int year) {
    m_selectedYear = year;
    detach(loadAvailableTeachers());
}

// Empties the list and the selection before the wait, so no teacher picked for one month can be
// carried into another. After the wait it fills the list, or leaves it empty and shows the error
// if the read failed.
QCoro::Task<> GenerateSalaryDialog::loadAvailableTeachers() {
    QPointer self(this);
    // Numbers the reads so that only the latest one counts. If read 4 returns after read 5 has
    // begun, m_reads is 5, so read 4 stops and leaves m_reading set for read 5 to clear.
    const quint64 read = ++m_reads;
    m_reading = true;
    // The former month's list never stands for the new one.
    m_available.clear();
    m_selected.clear();
    m_selectAllOn = false;
    rebuildRows();
    redraw();
    // Copied before the wait, so the result rests on the teachers as they were when the read
    // began.
    const RecordList<TeacherModel> teachers = m_teachers.teachers();
    auto records = co_await m_salaries.readSalariesOfMonth(m_selectedMonth, m_selectedYear);
    // self has to be tested first: m_reads belongs to the dialog, which may have been deleted
    // during the wait.
    if (!self || read != m_reads)
        co_return;
    m_reading = false;
    // No value means that the read failed, which redraw must tell apart from a month with nobody
    // left to offer.
    m_readFailed = !records;
    // none_of is also true for an empty list, so having no teachers at all counts as none with a
    // salary.
    m_noneSalaried = std::none_of(teachers.cbegin(), teachers.cend(), [](const TeacherPtr& t) {
        return teacher_salary::hasSalary(*t);
    });
    if (records)
        m_available = teacher_salary::teachersToGenerate(teachers, *records);
    rebuildRows();
    redraw();
    if (m_readFailed)
        fluent::showInfoBar(this, QStringLiteral("Error"),
                            QStringLiteral("Failed to load salaries: ") +
                                m_salaries.error().value_or(QStringLiteral("Unknown error")),
                            fluent::InfoBarSeverity::Error, m_barMs);
}

// remove reports whether the id was there, so one call both tests and unselects. Select All
// follows the count: with 3 teachers offered and 2 selected, ticking the third turns it on, and
// unticking one turns it off again.
void GenerateSalaryDialog::toggleTeacherSelection(qint64 teacherId) {
    if (m_selected.remove(teacherId)) {
        m_selectAllOn = false;
    } else {
        m_selected.insert(teacherId);
        m_selectAllOn = m_selected.size() == m_available.size();
    }
    redraw();
}

// Goes by m_selectAllOn and not by the count. With some teachers ticked by hand, the first click
// selects all of them and the second selects none.
void GenerateSalaryDialog::toggleSelectAll() {
    m_selectAllOn = !m_selectAllOn;
    m_selected.clear();
    if (m_selectAllOn)
        for (const TeacherPtr& t : m_available) m_selected.insert(t->id.value_or(0));
    redraw();
}

// Tests the selection and the busy state itself, because it is public and can be called without
// the button.
void GenerateSalaryDialog::generateSalaries() {
    if (m_selected.isEmpty() || isBusy())
        return;
    // The set of ids has no order, so the teachers are gathered from m_available in the order
    // shown. One without an id is left out.
    RecordList<TeacherModel> chosen;
    for (const TeacherPtr& t : m_available)
        if (t->id && m_selected.contains(*t->id))
            chosen.append(t);
    // Set before the run starts, so a second call is stopped by the isBusy test above.
    setRunning(true);
    detach(run(this, m_page, m_salaries, std::move(chosen), date_text::monthNumber(m_selectedMonth),
               m_selectedYear, m_barMs, m_afterRun));
}

// Makes one record per teacher, stores them with a single call and reports the outcome. It is
// static and takes its arguments by value, since the dialog may be deleted during the wait. Only
// salaries is a reference, so the provider has to outlive the run.
QCoro::Task<> GenerateSalaryDialog::run(QPointer<GenerateSalaryDialog> dialog,
                                        QPointer<QWidget> page, SalaryProvider& salaries,
                                        RecordList<TeacherModel> teachers, int month, int year,
                                        int barMs, std::function<void()> afterRun) {
    int created = 0;
    int failed = 0;
    try {
        QList<SalaryModel> records;
        records.reserve(teachers.size());
        for (const TeacherPtr& t : teachers)
            records.append(teacher_salary::monthRecord(*t, month, year, Clock::now()));
        // One run: each record is counted only once the run is stored.
        const QList<bool> added = co_await salaries.addSalaries(std::move(records));
        // Each record has its own flag: of 5 flags with 4 true, created is 4 and failed is 1.
        created = int(added.count(true));
        failed = int(added.size()) - created;
    } catch (...) {
        // Comes before the test of the dialog, so the page hears of the end of a failed run too,
        // even with the dialog gone.
        if (page && afterRun)
            afterRun();
        if (!dialog)
            co_return;
        // The list and the selection are left as they are, so an open dialog can start the same
        // run again.
        dialog->setRunning(false);
        fluent::showInfoBar(dialog, QStringLiteral("Generation Failed"),
                            QStringLiteral("Error: ") + errorText(std::current_exception()),
                            fluent::InfoBarSeverity::Error, barMs);
        co_return;
    }
    if (page && afterRun)
        afterRun();
    // Closed meanwhile: the records are made, no bar.
    if (!dialog || !dialog->isVisible())
        co_return;
    // From here on only the page is used: closing leads to the dialog's deletion, so a bar shown
    // on it would vanish as well.
    dialog->done(QDialog::Accepted);
    if (!page)
        co_return;
    // With 4 created and 1 failed, the warning reads "Generated 4 salary entries. 1 failed."
    if (failed > 0)
        fluent::showInfoBar(page, QStringLiteral("Salary Generation Complete"),
                            QStringLiteral("Generated ") + QString::number(created) +
                                QStringLiteral(" salary entries. ") + QString::number(failed) +
                                QStringLiteral(" failed."),
                            fluent::InfoBarSeverity::Warning, barMs);
    else
        fluent::showInfoBar(page, QStringLiteral("Salary Generation Complete"),
                            QStringLiteral("Successfully generated ") + QString::number(created) +
                                QStringLiteral(" salary entries."),
                            fluent::InfoBarSeverity::Success, barMs);
}

// The flag becomes visible only through redraw, which swaps the list for the ring and disables
// both buttons.
void GenerateSalaryDialog::setRunning(bool running) {
    m_running = running;
    redraw();
}

// Brings the widgets in line with the state, so a change to the list, the selection or the flags
// has to be followed by a call. When m_available has changed, rebuildRows must come first, because
// the loop below pairs row i with teacher i.
void GenerateSalaryDialog::redraw() {
    const qsizetype n = m_available.size();
    const qsizetype k = m_selected.size();
    m_heading->setText(QStringLiteral("Available Teachers (") + QString::number(n) + u')');
    m_selectAll->setVisible(n > 0);
    m_selectAll->setChecked(m_selectAllOn);
    // Being busy comes before the list, so the rows cannot be clicked while a run goes on.
    if (m_reading || m_running) {
        m_body->setCurrentWidget(m_ring);
    } else if (n > 0) {
        // A row that is not built yet has no widget and is passed over; the builder in rebuildRows
        // gives it its state when it is made. The cast holds because that builder makes nothing
        // but TeacherRow.
        for (int i = 0; i < m_rows->rowCount(); ++i)
            if (auto* row = static_cast<TeacherRow*>(m_rows->rowWidget(i)))
                row->setSelected(m_selected.contains(m_available.at(i)->id.value_or(0)));
        m_body->setCurrentWidget(m_tablePane);
    } else {
        // An empty list has three causes: a failed read, no teacher with a salary, or nobody left
        // to generate for. Only the last gets the green tick. The failed read is tested first
        // because m_noneSalaried may be true at the same time.
        const bool done = !m_readFailed && !m_noneSalaried;
        m_emptyIcon->setIcon(done ? Icon::CheckmarkCircle : Icon::Info);
        m_emptyIcon->setColor(done ? fluent::AccentColors::green() : fluent::AccentColors::grey());
        if (m_readFailed) {
            m_emptyTitle->setText(QStringLiteral("No teachers available"));
            m_emptyText->clear();
        } else if (m_noneSalaried) {
            m_emptyTitle->setText(QStringLiteral("No teachers with a salary set"));
            m_emptyText->clear();
        } else {
            m_emptyTitle->setText(QStringLiteral("No teachers available"));
            m_emptyText->setText(QStringLiteral("All teachers already have salary generated for ") +
                                 monthYear(m_selectedMonth, m_selectedYear));
        }
        // An empty text is hidden so that it takes no room below the title.
        m_emptyText->setVisible(!m_emptyText->text().isEmpty());
        m_body->setCurrentWidget(m_empty);
    }
    m_selectedLine->setText(QString::number(k) +
                            QStringLiteral(" teacher(s) selected for salary generation"));
    m_selectedLine->setVisible(k > 0);
    // Busy while the teachers are read as well as while a run goes.
    m_years.fill(m_year, m_selectedYear);
    m_cancel->setEnabled(!isBusy());
    m_generate->setText(QStringLiteral("Generate (") + QString::number(k) + u')');
    m_generate->setBusy(isBusy(), QStringLiteral("Generating..."));
    // The same conditions as the first test in generateSalaries: something selected and nothing
    // under way.
    m_generate->setEnabled(k > 0 && !isBusy());
}

// Gives LazyList a count, a builder and a height estimate instead of the finished rows. The
// builder reads m_available and m_selected when a row is needed, which can be well after this
// call, so a changed list needs a new call.
void GenerateSalaryDialog::rebuildRows() {
    // Only after a read: never while a row's own click is being handled.
    m_rows->setRows(
        int(m_available.size()),
        [this](int i) {
            const TeacherPtr& t = m_available.at(i);
            // The callback captures the id and not the index, so a click does not depend on the
            // row's position. Rows 1, 3 and 5 get the odd ground.
            const qint64 id = t->id.value_or(0);
            auto* row = new TeacherRow(*t, i % 2 == 1, [this, id] { toggleTeacherSelection(id); });
            row->setSelected(m_selected.contains(id));
            return row;
        },
        [](int, int) { return kRowEstimate; });
}
