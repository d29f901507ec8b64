/*
 * Fits the generic record list page to students: columns, cell texts, search, the fee challan
 * action, the side panel and export. studentsSetup() hands the base page its columns and store
 * calls, and the overrides below answer its questions about single records. Guardians are looked
 * up in m_guardians, an index by parent id that prepare() rebuilds when the parent list changes;
 * cells, search fields and the search dependency all read it through guardianOf().
 */
#include "screens/students/students_screen.h"

#include "components/fee_challan_dialog.h"
#include "context/app_context.h"
#include "documents/report_frame.h"
#include "documents/students_report.h"
#include "fluent/accent_colors.h"
#include "platform/clock.h"
#include "providers/school_provider.h"
#include "screens/students/student_form.h"

namespace {

// The values are positions in the column list of studentsSetup(), so both must keep the same
// order: Guardian is 6 and its heading is the seventh entry. cell() switches on them.
enum Column { SerialNumber, StudentId, FullName, ClassName, Roll, Gender, Guardian, Actions };

// Ties the action together: the setup lists this name, extraAction() describes it and
// onRowAction() carries it out.
const QString kFeeChallan = QStringLiteral("feeChallan");

ListPageSetup studentsSetup(StudentProvider& store) {
    ListPageSetup s = ListPageSetup::named(QStringLiteral("Student"), QStringLiteral("Students"));
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("S/N"), 40},         {QStringLiteral("Student ID"), 100},
        {QStringLiteral("Full Name"), 0, 1}, {QStringLiteral("Class"), 80},
        {QStringLiteral("Roll"), 60},        {QStringLiteral("Gender"), 80},
        {QStringLiteral("Guardian"), 0, 1},  {QStringLiteral("Actions"), 100, 1, centre, true},
    };
    s.serialWidthInSelection = 30;
    s.rowActions.prepend(kFeeChallan);
    s.header.searchPlaceholder =
        QStringLiteral("Search by name, student ID, roll number, or guardian...");
    s.store = &store;
    // The callbacks hold the store by reference, so it must outlive the page. Loading is started
    // here and not waited for.
    s.load = [&store] {
        detach(store.loadStudents());
    };
    s.remove = [&store](qint64 id) {
        return store.deleteStudent(id);
    };
    s.removeEach = [&store](QList<qint64> ids) {
        return store.deleteStudents(std::move(ids));
    };
    return s;
}

}  // namespace

// The base page is constructed before m_students is set, so the setup takes the provider from the
// context.
StudentsScreen::StudentsScreen(AppContext& context, QWidget* parent)
    : RecordListPage(studentsSetup(context.studentProvider()), context.fileDialogs(),
                     context.timings(), parent),
      m_context(context),
      m_students(context.studentProvider()),
      m_parents(context.parentProvider()) {
    setObjectName(QStringLiteral("studentsScreen"));
    // The guardian cells and the search read every parent.
    watch(m_parents);
}

const RecordList<StudentModel>& StudentsScreen::records() const {
    return m_students.students();
}

QString StudentsScreen::listTitle() const {
    return QStringLiteral("Students (") + QString::number(m_students.students().size()) + u')';
}

// Null both for a student without a parent link and for a link whose parent is not in the index;
// callers must handle it.
ParentPtr StudentsScreen::guardianOf(const StudentModel& s) const {
    return s.parentId ? m_guardians.value(*s.parentId) : ParentPtr();
}

void StudentsScreen::prepare() {
    // Comes first because the return below would skip it whenever the parents are unchanged.
    showIdFailure();
    if (m_seenParents == m_parents.allParents())
        return;
    m_seenParents = m_parents.allParents();
    m_guardians.clear();
    m_guardians.reserve(m_seenParents.size());
    // Parents without an id cannot be linked to and are skipped. If two share an id, the first in
    // the list is kept.
    for (const ParentPtr& p : m_seenParents)
        if (p->id && !m_guardians.contains(*p->id))
            m_guardians.insert(*p->id, p);
    // The search fields include the guardian's name and phone, so texts gathered with the old
    // index may be out of date.
    invalidateSearch();
}

// The list stays shown when the store could not write the ids it gave; the clerk learns here
// that they were not saved, once per pass, also of a pass that ran before the page opened.
void StudentsScreen::showIdFailure() {
    const std::optional<StudentProvider::IdFailure>& failure = m_students.idFailure();
    // The number of the last pass reported is remembered: the same failure stays quiet on later
    // calls, while one from another pass is shown.
    if (!failure || failure->pass == m_shownIdFailure)
        return;
    m_shownIdFailure = failure->pass;
    showBar(QStringLiteral("Student IDs Not Saved"),
            QStringLiteral("The new student IDs could not be saved: ") + failure->text,
            fluent::InfoBarSeverity::Error);
}

QStringList StudentsScreen::searchFields(const StudentModel& s) const {
    const ParentPtr guardian = guardianOf(s);
    // The texts are lowercased, except the guardian's phone, which goes in as stored. Missing
    // values become empty strings, so each student yields seven fields in the same order.
    return {s.name.toLower(),
            s.studentId.value_or(QString()).toLower(),
            s.rollNumber.toLower(),
            s.className.toLower(),
            s.section.toLower(),
            guardian ? guardian->name.toLower() : QString(),
            guardian ? guardian->phone.value_or(QString()) : QString()};
}

// The guardian's address stands for the part of the search texts that lies outside the student
// record: another guardian object gives another pointer. The index keeps the object alive after
// the local pointer is gone.
const void* StudentsScreen::searchDependency(const StudentModel& s) const {
    return guardianOf(s).get();
}

TableCell StudentsScreen::cell(const StudentModel& s, int column) const {
    switch (column) {
        case StudentId:
            return TableCell::plain(s.studentId.value_or(QStringLiteral("N/A")), 500);
        case FullName:
            return TableCell::plain(s.name, 500);
        case ClassName:
            return TableCell::plain(s.className + u'-' + s.section);
        case Roll:
            return TableCell::plain(s.rollNumber);
        case Gender:
            return TableCell::plain(s.gender.value_or(QStringLiteral("N/A")));
        // "Not assigned" also covers a link to a parent that is not in the index.
        case Guardian: {
            const ParentPtr guardian = guardianOf(s);
            return TableCell::plain(guardian ? guardian->name : QStringLiteral("Not assigned"));
        }
        // The serial number and actions columns get an empty cell here, as they hold no text from
        // the record.
        default:
            return {};
    }
}

std::optional<RowAction> StudentsScreen::extraAction(const QString& place,
                                                     const StudentModel&) const {
    // Other action names are not described here.
    if (place != kFeeChallan)
        return std::nullopt;
    return RowAction{kFeeChallan, Icon::Payment, fluent::AccentColors::green(),
                     QStringLiteral("Generate Fee Challan")};
}

void StudentsScreen::onRowAction(const QString& name, const StudentPtr& s) {
    if (name != kFeeChallan)
        return;
    auto* dialog = new FeeChallanDialog({m_context.feeChallanProvider(), m_context.schoolProvider(),
                                         m_context.fileDialogs(), m_context.launcher()},
                                        m_context.timings(), *s, this);
    // open() returns at once, so the dialog outlives this function and has to delete itself when
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

QWidget* StudentsScreen::createPanel(QWidget* parent) {
    auto* form = new StudentForm(m_context, parent);
    connect(form, &StudentForm::closeRequested, this, [this] { closePanel(); });
    return form;
}

void StudentsScreen::showInPanel(QWidget* panel) {
    // The cast relies on createPanel(), which makes nothing but a StudentForm. A null selected
    // record puts the form in its adding state.
    static_cast<StudentForm*>(panel)->setInputs(state().selectedRecord(), state().isEditing(),
                                                true);
}

// Returns a function that can run later without the screen: the PDF one captures the school name
// and date by value, and the CSV one needs neither.
std::function<QByteArray(RecordList<StudentModel>)> StudentsScreen::exportBuilder(
    ExportFormat format) const {
    if (format == ExportFormat::Csv)
        return [](RecordList<StudentModel> students) {
            return students_report::csv(students);
        };
    // The school and the date are read when the builder is made, so the PDF carries the values of
    // that moment even if it is produced later.
    const SchoolPtr school = m_context.schoolProvider().school();
    return [name = report_frame::schoolName(school.get()),
            today = Clock::now().date()](RecordList<StudentModel> students) {
        return students_report::pdfBytes(std::move(students), name, today);
    };
}
