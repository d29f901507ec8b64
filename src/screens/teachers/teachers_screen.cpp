/*
 * Describes the teachers list to the shared list page and fills in its rows. teachersSetup() names
 * the columns, the export texts and the store calls, while the overrides supply the records, cells
 * and row actions. The status cell and the salary button both take the month's record from
 * monthSalaryOf(), so they follow the same data. A pressed button comes back to onRowAction() by
 * name and starts a salary dialog as a detached coroutine. createPanel() makes the side form, and
 * showInPanel() hands it the page's current selection.
 */
#include "screens/teachers/teachers_screen.h"

#include "components/first_frame.h"
#include "components/teacher_salary_dialogs.h"
#include "context/app_context.h"
#include "documents/teachers_report.h"
#include "fluent/accent_colors.h"
#include "models/date_text.h"
#include "platform/clock.h"
#include "rules/teacher_salary.h"
#include "screens/teachers/teacher_form.h"

namespace {

// The values follow the order of s.columns in teachersSetup(): Email is 3 and is the fourth entry
// there. A column added or moved in one place has to be added or moved in the other, or cell()
// fills the wrong column.
enum Column { SerialNumber, EmployeeId, FullName, Email, Phone, Subject, SalaryStatus, Actions };

// extraAction() hands out these two names and onRowAction() compares against them.
const QString kGenerateSalary = QStringLiteral("generateSalary");
const QString kMarkAsPaid = QStringLiteral("markAsPaid");
// The place of the salary button, which generates or pays as the month's record says.
const QString kSalaryAction = QStringLiteral("salary");

QString orNa(const std::optional<QString>& v) {
    return v.value_or(QStringLiteral("N/A"));
}

// The callbacks hold the store by reference, so the store has to outlive the page that receives
// this setup.
ListPageSetup teachersSetup(TeacherProvider& store) {
    ListPageSetup s = ListPageSetup::named(QStringLiteral("Teacher"), QStringLiteral("Teachers"));
    s.closeColor = fluent::AccentColors::purple();
    // Goes in front of the actions that named() has set up, so it is the first in the row.
    s.rowActions.prepend(kSalaryAction);
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("S/N"), 40},
        {QStringLiteral("ID"), 80},
        {QStringLiteral("Full Name"), 0, 2},
        {QStringLiteral("Email"), 0, 2},
        {QStringLiteral("Phone"), 100},
        {QStringLiteral("Subject"), 0, 1},
        {QStringLiteral("Salary Status"), 100, 1, centre},
        {QStringLiteral("Actions"), 100, 1, centre, true},
    };
    s.header.searchPlaceholder = QStringLiteral("Search teachers by name, subject, employee ID...");
    s.store = &store;
    s.load = [&store] {
        detach(store.loadTeachers());
    };
    s.remove = [&store](qint64 id) {
        return store.deleteTeacher(id);
    };
    s.pageSizes = {5, 10, 12, 25, 50};
    s.rowsPerPage = 12;
    s.longPress = LongPressInSelection::Ignored;
    s.actionsInSelection = false;
    // A single delete shows no bar; a bulk delete only when some failed.
    s.deletedTitle.clear();
    s.deleteFailedTitle.clear();
    s.bulkTitle = QStringLiteral("Delete Selected Teachers");
    s.bulkQuestionEnd = QStringLiteral(" selected teacher(s)?");
    s.bulkBarOnlyOnFailure = true;
    // The two formats differ only in the save title: the first pass writes s.csv through the
    // reference, the second s.pdf.
    for (const bool csv : {true, false}) {
        ExportTexts& t = csv ? s.csv : s.pdf;
        t.saveTitle =
            csv ? QStringLiteral("Save Teachers CSV") : QStringLiteral("Save Teachers PDF");
        t.filePrefix = QStringLiteral("teachers_");
        t.emptyTitle = QStringLiteral("No Data");
        t.emptyText = QStringLiteral("No teachers to export.");
        t.emptySeverity = fluent::InfoBarSeverity::Warning;
        t.successText = QStringLiteral("Teachers exported to ");
        t.failureText = QStringLiteral("Error: ");
    }
    return s;
}

}  // namespace

// The base is built before the members, so the setup takes the provider from the context
// parameter; m_teachers is not bound yet at that point.
TeachersScreen::TeachersScreen(AppContext& context, QWidget* parent)
    : RecordListPage(teachersSetup(context.teacherProvider()), context.fileDialogs(),
                     context.timings(), parent),
      m_context(context),
      m_teachers(context.teacherProvider()),
      m_salaries(context.salaryProvider()) {
    setObjectName(QStringLiteral("teachersScreen"));
    table()->setGapBelowSelected(2);
    // The status cells and salary buttons follow the salary store.
    watch(m_salaries);
    // Painting the page does not wait for the salaries; the cells catch up through the watch above
    // once they are read.
    runAfterFirstFrame(this, [this] { detach(m_salaries.loadSalaries()); });
}

const RecordList<TeacherModel>& TeachersScreen::records() const {
    return m_teachers.teachers();
}

// The count is that of the store, so a search does not change it: 37 stored teachers give
// "Teachers (37)" whatever is typed.
QString TeachersScreen::listTitle() const {
    return QStringLiteral("Teachers (") + QString::number(m_teachers.teachers().size()) + u')';
}

// The texts are lowered here, so a match needs a lowered search text too. A missing value gives an
// empty string and not the "N/A" of its cell, so typing "n/a" does not find a teacher by a missing
// email.
QStringList TeachersScreen::searchFields(const TeacherModel& t) const {
    return {t.name.toLower(), t.subject.toLower(), t.employeeId.value_or(QString()).toLower(),
            t.email.value_or(QString()).toLower(), t.phone.value_or(QString())};
}

// Null means no record to show: the teacher has no id, the loaded figures belong to another month,
// or the store has none for this teacher.
SalaryPtr TeachersScreen::monthSalaryOf(const TeacherModel& t) const {
    if (!t.id)
        return nullptr;
    // The store's month is that of its last load; a new month has no record until it reloads.
    const QDate today = Clock::now().date();
    const SalaryProvider::Figures& f = m_salaries.figures();
    // The month name alone is not enough: figures loaded in March of one year would pass for March
    // of the next. If the page stays open from 31 March to 1 April, the month differs and the old
    // record is no longer shown.
    if (f.month != date_text::monthName(today.month()) || f.year != today.year())
        return nullptr;
    return m_salaries.monthSalaryOf(*t.id);
}

TableCell TeachersScreen::cell(const TeacherModel& t, int column) const {
    switch (column) {
        case EmployeeId:
            return TableCell::plain(orNa(t.employeeId));
        case FullName:
            return TableCell::plain(t.name, 500);
        case Email:
            return TableCell::plain(orNa(t.email));
        case Phone:
            return TableCell::plain(orNa(t.phone));
        case Subject:
            return TableCell::plain(t.subject);
        case SalaryStatus: {
            const SalaryPtr record = monthSalaryOf(t);
            // The record may be null here. statusOf() is asked all the same, so a teacher without
            // a record gets a pill too.
            const teacher_salary::Status status = teacher_salary::statusOf(record.get());
            return TableCell::pill(status.text, teacher_salary_ui::toneColor(status.tone),
                                   TableCell::PillStyle::Tinted);
        }
        // The serial number and the actions column end up here and get an empty cell from this
        // method.
        default:
            return {};
    }
}

std::optional<RowAction> TeachersScreen::extraAction(const QString& place,
                                                     const TeacherModel& t) const {
    if (place != kSalaryAction)
        return std::nullopt;
    const SalaryPtr record = monthSalaryOf(t);
    // The status that fills the cell also picks the button, so for one record the two cannot
    // contradict each other.
    switch (teacher_salary::statusOf(record.get()).action) {
        case teacher_salary::Status::Action::Generate:
            return RowAction{kGenerateSalary, Icon::Money,
                             teacher_salary_ui::toneColor(teacher_salary::Tone::Green),
                             QStringLiteral("Generate Salary")};
        case teacher_salary::Status::Action::MarkAsPaid:
            return RowAction{kMarkAsPaid, Icon::Money,
                             teacher_salary_ui::toneColor(teacher_salary::Tone::Orange),
                             QStringLiteral("Mark as Paid")};
        case teacher_salary::Status::Action::None:
            break;
    }
    return std::nullopt;
}

void TeachersScreen::onRowAction(const QString& name, const TeacherPtr& t) {
    if (name == kGenerateSalary) {
        // The dialog's coroutine runs detached and may call back after the page is gone, so the
        // callback goes through a guarded pointer.
        QPointer self(this);
        detach(teacher_salary_ui::generateSalary(
            this, m_salaries, t,
            [self, t] {
                if (self)
                    self->editTeacher(t);
            },
            barDuration()));
    } else if (name == kMarkAsPaid) {
        // The record is looked up again at the press. If the month has turned since the button was
        // drawn, there is none and the press does nothing.
        if (const SalaryPtr record = monthSalaryOf(*t))
            detach(teacher_salary_ui::markAsPaid(this, m_salaries, record, t, barDuration()));
    }
}

void TeachersScreen::editTeacher(const TeacherPtr& t) {
    // The state has to change before refresh(), which brings the page in line with it.
    mutableState().edit(t);
    refresh();
}

void TeachersScreen::showSalaryHistory(TeacherPtr teacher, QList<SalaryPtr> records) {
    detach(teacher_salary_ui::showSalaryHistory(this, m_salaries, std::move(teacher),
                                                std::move(records), barDuration()));
}

// The form belongs to the given parent. The page is the receiver of both connections, so they end
// when it is destroyed.
QWidget* TeachersScreen::createPanel(QWidget* parent) {
    auto* form = new TeacherForm(m_context, parent);
    connect(form, &TeacherForm::closeRequested, this, [this] { closePanel(); });
    connect(form, &TeacherForm::salaryHistoryRequested, this, &TeachersScreen::showSalaryHistory);
    return form;
}

void TeachersScreen::showInPanel(QWidget* panel) {
    // The cast is unchecked, so the panel has to be the form that createPanel() returned. Without
    // a selected record the form is one for adding.
    static_cast<TeacherForm*>(panel)->setInputs(state().selectedRecord(), state().isEditing(),
                                                true);
}

// Neither function returned captures the page, so either can run without it.
std::function<QByteArray(RecordList<TeacherModel>)> TeachersScreen::exportBuilder(
    ExportFormat format) const {
    if (format == ExportFormat::Csv)
        return [](RecordList<TeacherModel> teachers) {
            return teachers_report::csv(teachers);
        };
    // The time is taken when the export is set up and kept in the function, so it does not depend
    // on how long the building is put off.
    return [now = Clock::now().dateTime()](RecordList<TeacherModel> teachers) {
        return teachers_report::pdfBytes(std::move(teachers), now);
    };
}
