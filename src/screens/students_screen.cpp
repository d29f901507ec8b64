/*
 * Runs the students page: a searched and paged table, a side panel with the form, and the delete
 * and export commands. User input changes the query, m_paging or m_state and then calls refresh(),
 * which a change in the student or parent store also leads to. refresh() rebuilds the search data,
 * derives m_visible from it, fits the paging and updates the widgets; the table then reads its
 * rows back through studentAt(). The dialogs are coroutines that can outlive the page, so they
 * check a QPointer before touching it again after a wait.
 */
#include "screens/students_screen.h"

#include "app/app_context.h"
#include "components/export_runner.h"
#include "components/list_dialogs.h"
#include "components/list_layout.h"
#include "components/pager.h"
#include "components/record_table.h"
#include "components/refresh_coalescer.h"
#include "components/search_box.h"
#include "components/state_frame.h"
#include "services/text_search_index.h"
#include "fluent/info_bar.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "providers/school_provider.h"
#include "screens/fee_challan_dialog.h"
#include "screens/student_form.h"
#include "services/students_report.h"

#include <QCoroFuture>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The order must match studentColumns(), since cell() receives the column's position and switches
// on these names.
enum Column { SerialNumber, StudentId, FullName, ClassName, Roll, Gender, Guardian, Actions };

// QColor::fromRgba() reads 0xAARRGGBB, so the leading FF makes these colours opaque.
const QColor kGreen = QColor::fromRgba(0xFF107C10);
const QColor kBlue = QColor::fromRgba(0xFF0078D4);
const QColor kRed = QColor::fromRgba(0xFFE81123);

// These names go out with the row actions and come back to onAction(), which compares against the
// same constants.
const QString kFeeChallan = QStringLiteral("feeChallan");
const QString kView = QStringLiteral("view");
const QString kEdit = QStringLiteral("edit");
const QString kDelete = QStringLiteral("delete");

QList<TableColumn> studentColumns() {
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    return {
        {QStringLiteral("S/N"), 40},         {QStringLiteral("Student ID"), 100},
        {QStringLiteral("Full Name"), 0, 1}, {QStringLiteral("Class"), 80},
        {QStringLiteral("Roll"), 60},        {QStringLiteral("Gender"), 80},
        {QStringLiteral("Guardian"), 0, 1},  {QStringLiteral("Actions"), 100, 1, centre, true},
    };
}

// The flag picks the title, file name and result texts of one format; the message for an empty
// list is common to both.
ExportTexts studentExportTexts(bool csv) {
    ExportTexts t;
    t.saveTitle =
        csv ? QStringLiteral("Save Students CSV") : QStringLiteral("Save Students Report");
    t.filePrefix = csv ? QStringLiteral("students_") : QStringLiteral("students_report_");
    t.extension = csv ? QStringLiteral("csv") : QStringLiteral("pdf");
    t.emptyTitle = QStringLiteral("Export Failed");
    t.emptyText = QStringLiteral("No students to export");
    t.successText = csv ? QStringLiteral("CSV exported successfully to ")
                        : QStringLiteral("PDF report exported successfully to ");
    t.failureText =
        csv ? QStringLiteral("Failed to export CSV: ") : QStringLiteral("Failed to export PDF: ");
    return t;
}

// Runs in the background and takes its arguments by value, so it reads neither the page nor the
// stores. layout() throws on a character above U+00FF, and that exception leaves this function
// uncaught.
QByteArray reportBytes(RecordList<StudentModel> students, QString schoolName, QDate today) {
    return pdf::writePdf(students_report::buildReport(students, schoolName, today).layout());
}

}  // namespace

StudentsScreen::StudentsScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Students Management"), false, parent),
      m_context(context),
      m_students(context.studentProvider()),
      m_parents(context.parentProvider()) {
    setObjectName(QStringLiteral("studentsScreen"));

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_header = new ListHeader(
        {QStringLiteral("Add Student"),
         QStringLiteral("Search by name, student ID, roll number, or guardian..."), true},
        content);
    column->addWidget(m_header);
    m_table = new RecordTable(studentColumns(), content);
    // The callbacks receive a row within the current page and look it up anew at each call, so
    // they follow m_visible and m_paging without the table holding any records.
    m_table->setSource(
        {[this](int row, int col) { return cell(row, col); },
         [this](int row) {
             const StudentPtr s = studentAt(row);
             // Selection is tested first, so a selected row that is also open in the panel is
             // marked as selected.
             if (m_state.isSelected(*s))
                 return RowMark::Selected;
             if (m_state.isShownInDetails(*s))
                 return RowMark::Shown;
             return RowMark::Plain;
         },
         [this](int row) {
             // The second button shows as "close" on the row whose student is in the panel. It
             // sends the same name in both forms, so onAction() passes either click to
             // m_state.view().
             const bool open = m_state.isShownInDetails(*studentAt(row));
             return QList<RowAction>{
                 {kFeeChallan, QStringLiteral("payment"), kGreen,
                  QStringLiteral("Generate Fee Challan")},
                 {kView, open ? QStringLiteral("close") : QStringLiteral("view"), kBlue,
                  open ? QStringLiteral("Close Details") : QStringLiteral("View Details")},
                 {kEdit, QStringLiteral("edit"), kBlue, QStringLiteral("Edit Student")},
                 {kDelete, QStringLiteral("delete"), kRed, QStringLiteral("Delete Student")},
             };
         }});
    m_pager = new Pager({5, 10, 15, 25, 50});
    m_table->setFooter(m_pager);
    column->addWidget(m_table, 1);

    m_frame = new StateFrame(content);
    m_split = new ListSplit(m_frame);
    bodyLayout()->addWidget(m_split, 1);

    // The add button works as a toggle: a second click while adding closes the panel.
    connect(m_header, &ListHeader::addClicked, this, [this] {
        if (m_state.isAdding())
            m_state.closePanel();
        else
            m_state.startAdding();
        refresh();
    });
    connect(m_header, &ListHeader::queryChanged, this, &StudentsScreen::setQuery);
    connect(m_header, &ListHeader::exportClicked, this,
            [this] { detach(showExportDialog(false)); });
    connect(m_header, &ListHeader::exportSelectedClicked, this,
            [this] { detach(showExportDialog(true)); });
    connect(m_header, &ListHeader::deleteSelectedClicked, this,
            [this] { detach(showBulkDeleteDialog()); });
    // Works on m_visible, so it covers the whole search result across its pages, not just the rows
    // on show.
    connect(m_header, &ListHeader::selectAllClicked, this, [this] {
        m_state.toggleSelectAll(m_visible);
        refresh();
    });
    connect(m_header, &ListHeader::cancelSelectionClicked, this, [this] {
        m_state.endSelection();
        refresh();
    });
    connect(m_table, &RecordTable::actionActivated, this, &StudentsScreen::onAction);
    connect(m_table, &RecordTable::rowTapped, this, &StudentsScreen::onTap);
    connect(m_table, &RecordTable::rowLongPressed, this, &StudentsScreen::onLongPress);
    // The paging needs the current result size along with the new page size; refresh() then
    // redraws the table and the pager.
    connect(m_pager, &Pager::rowsPerPageChosen, this, [this](int size) {
        m_paging.changeRowsPerPage(size, m_visible.size());
        refresh();
    });
    connect(m_pager, &Pager::previousRequested, this, [this] {
        m_paging.goToPage(m_paging.currentPage() - 1, m_visible.size());
        refresh();
    });
    connect(m_pager, &Pager::nextRequested, this, [this] {
        m_paging.goToPage(m_paging.currentPage() + 1, m_visible.size());
        refresh();
    });
    // The stored error is cleared first, because refresh() hands m_students.error() to the frame
    // each time it runs.
    connect(m_frame, &StateFrame::retryRequested, this, [this] {
        m_students.clearError();
        detach(m_students.loadStudents());
    });

    // Parents are watched too, since a guardian's name and phone are part of the search text and
    // the name fills a column.
    m_coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    m_coalescer->watch(&m_students, &StudentProvider::changed);
    m_coalescer->watch(&m_parents, &ParentProvider::changed);
    // Fills the page from what the stores already hold; otherwise it would stay blank until one of
    // them next changes.
    refresh();
}

StudentsScreen::~StudentsScreen() = default;

// Null when the student has no parent id or when no parent with that id is known. The map is
// filled by rebuildSearch(), which must therefore run before any cell is drawn.
ParentPtr StudentsScreen::guardianOf(const StudentModel& s) const {
    return s.parentId ? m_guardians.value(*s.parentId) : ParentPtr();
}

// Brings m_listed, m_listedGuardians and m_search up to date with the stores. It runs at each
// refresh and returns early if both stores hold the lists it saw last, so a mere page change or
// click costs no indexing.
void StudentsScreen::rebuildSearch() {
    // Until the first build both flags are true, even if the stores are still empty and their
    // lists equal the unfilled members.
    const bool studentsChanged = !m_searchBuilt || m_seenStudents != m_students.students();
    const bool parentsChanged = !m_searchBuilt || m_seenParents != m_parents.allParents();
    if (!studentsChanged && !parentsChanged)
        return;
    m_searchBuilt = true;

    if (parentsChanged) {
        // The guardian map must be renewed before the student loop below, which looks up each
        // guardian in it.
        m_seenParents = m_parents.allParents();
        m_guardians.clear();
        m_guardians.reserve(m_seenParents.size());
        for (const ParentPtr& p : m_seenParents)
            if (p->id && !m_guardians.contains(*p->id))
                m_guardians.insert(*p->id, p);
    }

    // A student the store still holds as the same object, with the same
    // guardian, keeps its search text; the old lists keep those objects alive
    // while they are compared.
    QHash<const StudentModel*, qsizetype> before;
    // Maps an object's address to its position in the old lists. That position is the same in
    // m_listed, m_listedGuardians and m_search. While m_listed holds the old objects, no new
    // student can get one of their addresses and be taken for them.
    before.reserve(m_listed.size());
    for (qsizetype i = 0; i < m_listed.size(); ++i) before.insert(m_listed.at(i).get(), i);
    m_seenStudents = m_students.students();
    RecordList<StudentModel> listed;
    QList<ParentPtr> guardians;
    TextSearchIndex index;
    listed.reserve(m_seenStudents.size());
    guardians.reserve(m_seenStudents.size());
    index.reserve(m_seenStudents.size(), m_seenStudents.size() * 72);
    for (const StudentPtr& s : m_seenStudents) {
        // Never listed without a row id.
        if (!s->id)
            continue;
        const ParentPtr guardian = guardianOf(*s);
        const qsizetype old = before.value(s.get(), -1);
        // Both checks go by object identity, so the stores have to replace a record's object when
        // its data changes; a record altered in place would keep its old search text. If only one
        // parent was replaced, just that parent's students are indexed again.
        if (old >= 0 && m_listedGuardians.at(old) == guardian) {
            index.copyRecord(m_search, old);
        } else {
            // These must stay the same seven fields, prepared the same way, as in
            // matchesFieldByField(), or the two search paths would give different results. The
            // phone is left in its own case in both.
            index.addRecord({s->name.toLower(), s->studentId.value_or(QString()).toLower(),
                             s->rollNumber.toLower(), s->className.toLower(), s->section.toLower(),
                             guardian ? guardian->name.toLower() : QString(),
                             guardian ? guardian->phone.value_or(QString()) : QString()});
        }
        // Each listed student adds one entry to the index, one here and one to the guardians,
        // which keeps the three positions equal.
        listed.append(s);
        guardians.append(guardian);
    }
    // Replaced together and only after the loop, because copyRecord() still reads the old index
    // and the guardian check reads the old list.
    m_listed = std::move(listed);
    m_listedGuardians = std::move(guardians);
    m_search = std::move(index);
}

// The rule field by field, for a query holding the character that separates
// the fields in the index.
bool StudentsScreen::matchesFieldByField(const StudentModel& s, const ParentPtr& guardian,
                                         const QString& query) {
    // Each field is tested by itself, so a match cannot run from one into the next. A missing
    // student ID, guardian or phone simply does not match.
    return s.name.toLower().contains(query) ||
           (s.studentId && s.studentId->toLower().contains(query)) ||
           s.rollNumber.toLower().contains(query) || s.className.toLower().contains(query) ||
           s.section.toLower().contains(query) ||
           (guardian && (guardian->name.toLower().contains(query) ||
                         (guardian->phone && guardian->phone->contains(query))));
}

// Derives m_visible from m_listed and the query. It has to follow rebuildSearch(), as the index
// positions are valid only for the list built with them.
void StudentsScreen::applySearch() {
    if (m_searchQuery.isEmpty()) {
        m_visible = m_listed;
        return;
    }
    m_visible.clear();
    // In the index such a query could match across a field border: with name "ali" followed by ID
    // "s1", the text "i", U+0000, "s" would be found although no field holds it.
    if (m_searchQuery.contains(QChar(u'\0'))) {
        for (qsizetype i = 0; i < m_listed.size(); ++i)
            if (matchesFieldByField(*m_listed.at(i), m_listedGuardians.at(i), m_searchQuery))
                m_visible.append(m_listed.at(i));
        return;
    }
    // The index returns record positions, which are also positions in m_listed.
    const QList<qsizetype> found = m_search.find(m_searchQuery);
    m_visible.reserve(found.size());
    for (qsizetype i : found) m_visible.append(m_listed.at(i));
}

// The one place that redraws the page, to be called after any change to the query, the paging or
// m_state. The order matters: the search data comes first, then the visible list, then the paging,
// and last the widgets that read all three.
void StudentsScreen::refresh() {
    rebuildSearch();
    applySearch();
    const qsizetype n = m_visible.size();
    // The list may have shrunk since the last call. If 21 matches at ten a page become 20, a third
    // page no longer exists, and studentAt() would read past the end.
    m_paging.clamp(n);

    m_frame->setState(m_students.isLoading(), m_students.error());
    // Counts the students in the store, so the number stays the same during a search and includes
    // records without a row id, which are not listed.
    m_header->setTitle(QStringLiteral("Students (") +
                       QString::number(m_students.students().size()) + u')');
    m_header->setAdding(m_state.isAdding());
    if (m_state.isSelectionMode())
        m_header->showSelectionTools(m_state.selectedIds().size(), m_state.allSelected(m_visible));
    else
        m_header->showNormalTools();

    if (m_searchQuery.isEmpty())
        m_table->setEmptyState({QStringLiteral("group"), QStringLiteral("No students found"),
                                QStringLiteral("Click \"Add Student\" to get started")});
    else
        m_table->setEmptyState({QStringLiteral("search"),
                                QStringLiteral("No students match your search"),
                                QStringLiteral("Try a different search term")});
    m_table->setColumnWidth(SerialNumber, m_state.isSelectionMode() ? 30 : 40);
    // Passes the number of rows on this page. With 23 matches at ten a page, the third page runs
    // from 20 to 23 and has three rows.
    m_table->refresh(int(m_paging.end(n) - m_paging.begin(n)));
    m_pager->setState(PagerState::client(m_paging, n));
    syncPanel();
}

// Makes the side panel agree with m_state. The form exists only while the panel is shown: hiding
// drops it and clears m_form, so the next opening starts with a new form.
void StudentsScreen::syncPanel() {
    if (!m_state.isPanelShown()) {
        if (m_form) {
            m_split->setPanel(nullptr);
            m_form = nullptr;
        }
        return;
    }
    if (!m_form) {
        m_form = new StudentForm(m_context, m_split);
        // The request goes through m_state and refresh(), which comes back to this function and
        // takes the form out.
        connect(m_form, &StudentForm::closeRequested, this, [this] {
            m_state.closePanel();
            refresh();
        });
        m_split->setPanel(m_form);
    }
    // Runs at each refresh while the panel is open, also when nothing about the record has
    // changed.
    m_form->setInputs(m_state.selectedRecord(), m_state.isEditing(), true);
}

// Turns a row of the current page into a position in m_visible: row 3 of the second page at ten a
// page is position 13. The row must be below the count last given to the table.
StudentPtr StudentsScreen::studentAt(int row) const {
    return m_visible.at(m_paging.begin(m_visible.size()) + row);
}

TableCell StudentsScreen::cell(int row, int column) const {
    const StudentPtr s = studentAt(row);
    switch (column) {
        case SerialNumber:
            return TableCell::plain(QString::number(m_paging.serialNumber(row)));
        case StudentId:
            return TableCell::plain(s->studentId.value_or(QStringLiteral("N/A")), 500);
        case FullName:
            return TableCell::plain(s->name, 500);
        case ClassName:
            return TableCell::plain(s->className + u'-' + s->section);
        case Roll:
            return TableCell::plain(s->rollNumber);
        case Gender:
            return TableCell::plain(s->gender.value_or(QStringLiteral("N/A")));
        case Guardian: {
            const ParentPtr guardian = guardianOf(*s);
            return TableCell::plain(guardian ? guardian->name : QStringLiteral("Not assigned"));
        }
        // The actions column ends here with an empty cell; its buttons come from the action
        // callback set in the constructor.
        default:
            return {};
    }
}

void StudentsScreen::setQuery(const QString& query) {
    // The paging is reset because the old page belonged to the old result.
    m_searchQuery = query;
    m_paging.reset();
    refresh();
}

void StudentsScreen::onAction(int row, const QString& name) {
    // Keeps its own pointer to the student, as refresh() may replace m_visible.
    const StudentPtr s = studentAt(row);
    if (name == kFeeChallan) {
        openFeeChallan(s);
        return;
    }
    // No refresh is needed here, because nothing changes until the user confirms; the dialog
    // refreshes the page itself afterwards.
    if (name == kDelete) {
        detach(showDeleteDialog(s));
        return;
    }
    if (name == kView)
        m_state.view(s);
    if (name == kEdit)
        m_state.edit(s);
    refresh();
}

// What a tap means is left to m_state; the refresh then shows whatever it changed, be it the
// selection or the panel.
void StudentsScreen::onTap(int row) {
    m_state.tap(studentAt(row));
    refresh();
}

void StudentsScreen::onLongPress(int row) {
    m_state.longPress(studentAt(row));
    refresh();
}

void StudentsScreen::openFeeChallan(const StudentPtr& student) {
    auto* dialog = new FeeChallanDialog(m_context, *student, this);
    // open() returns at once, so the dialog has to delete itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void StudentsScreen::showBar(const QString& title, const QString& text,
                             fluent::InfoBarSeverity severity) {
    fluent::showInfoBar(this, title, text, severity,
                        int(m_context.timings().infoBarDuration.count()));
}

// The student is passed by value so that the coroutine keeps it through the waits, after the
// caller's pointer has gone.
QCoro::Task<> StudentsScreen::showDeleteDialog(StudentPtr student) {
    QPointer self(this);
    const bool yes = co_await confirmDelete(
        this, QStringLiteral("Delete Student"),
        QStringLiteral("Are you sure you want to delete ") + student->name + u'?');
    // The page may have been destroyed while the question was open, so self is tested before any
    // member is used.
    if (!self || !yes)
        co_return;
    StudentProvider& store = m_students;
    try {
        const bool deleted = co_await store.deleteStudent(student->id.value_or(0));
        if (!self)
            co_return;
        if (deleted) {
            // Listed students have a row id, so the value is present. m_state learns of the
            // deletion before refresh(), which takes the panel's record from it.
            m_state.recordDeleted(*student->id);
            refresh();
            showBar(QStringLiteral("Student Deleted"),
                    student->name + QStringLiteral(" has been deleted successfully."),
                    fluent::InfoBarSeverity::Success);
        } else {
            showBar(QStringLiteral("Delete Failed"),
                    store.error().value_or(QStringLiteral("Failed to delete student.")),
                    fluent::InfoBarSeverity::Error);
        }
    } catch (...) {
        // The exception may also arrive after the page has gone.
        if (!self)
            co_return;
        showBar(
            QStringLiteral("Unexpected Error"),
            QStringLiteral("An unexpected error occurred: ") + errorText(std::current_exception()),
            fluent::InfoBarSeverity::Error);
    }
}

QCoro::Task<> StudentsScreen::showBulkDeleteDialog() {
    QPointer self(this);
    const bool yes = co_await confirmDelete(
        this, QStringLiteral("Delete Students"),
        QStringLiteral("Are you sure you want to delete ") +
            QString::number(m_state.selectedIds().size()) +
            QStringLiteral(" selected student(s)? This action cannot be undone."));
    if (!self || !yes)
        co_return;
    // Copied before the first deletion, because each one suspends and the selection could change
    // in the meantime.
    const QList<qint64> ids = m_state.selectedIds().ids();
    // The loop uses only locals, so the confirmed deletions carry on even if the page is closed;
    // self is tested once they are done.
    StudentProvider& store = m_students;
    int succeeded = 0;
    int failed = 0;
    for (const qint64 id : ids) {
        // The try block sits inside the loop so that one failure is counted and the remaining
        // students are still handled.
        try {
            if (co_await store.deleteStudent(id))
                ++succeeded;
            else
                ++failed;
        } catch (...) {
            ++failed;
        }
    }
    if (!self)
        co_return;
    // The selection ends even if some deletions failed. With five selected and two failures, the
    // bar reports 3 deleted and 2 failed.
    m_state.endSelection();
    refresh();
    if (failed == 0)
        showBar(QStringLiteral("Students Deleted"),
                QString::number(succeeded) + QStringLiteral(" student(s) deleted successfully."),
                fluent::InfoBarSeverity::Success);
    else
        showBar(QStringLiteral("Partial Success"),
                QString::number(succeeded) + QStringLiteral(" student(s) deleted successfully, ") +
                    QString::number(failed) + QStringLiteral(" failed."),
                fluent::InfoBarSeverity::Warning);
}

QCoro::Task<> StudentsScreen::showExportDialog(bool selectedOnly) {
    QPointer self(this);
    const QString title = selectedOnly ? QStringLiteral("Export Selected Students")
                                       : QStringLiteral("Export All Students");
    const QString line =
        selectedOnly
            ? QStringLiteral("Export ") + QString::number(m_state.selectedIds().size()) +
                  QStringLiteral(" selected student(s)")
            : QStringLiteral("Export all ") + QString::number(m_students.students().size()) +
                  QStringLiteral(" students");
    const std::optional<ExportFormat> format = co_await askExportFormat(this, title, line);
    if (!self || !format)
        co_return;
    // The export starts as a task of its own and collects its records now, after the answer, not
    // when the dialog was opened.
    if (*format == ExportFormat::Csv)
        detach(exportToCSV(selectedOnly));
    else
        detach(exportToPDF(selectedOnly));
}

// Reads the store's list and not m_visible, so the search and the page do not limit an export, and
// the order is the store's. A selected id that the store no longer holds drops out.
RecordList<StudentModel> StudentsScreen::exportRecords(bool selectedOnly) const {
    RecordList<StudentModel> out;
    for (const StudentPtr& s : m_students.students()) {
        if (!s->id)
            continue;
        if (!selectedOnly || m_state.selectedIds().contains(*s->id))
            out.append(s);
    }
    return out;
}

QCoro::Task<> StudentsScreen::exportToCSV(bool selectedOnly) {
    ExportJob job;
    job.texts = studentExportTexts(true);
    const RecordList<StudentModel> records = exportRecords(selectedOnly);
    job.recordCount = records.size();
    // The lambda holds its own list, so later changes to the store's list do not alter what is
    // written. No member is used after the wait below, which is why self is not tested here.
    job.build = [records] {
        return runInBackground(&students_report::csv, records);
    };
    QCoro::Task<> run = runExport(this, m_context.fileDialogs(), std::move(job),
                                  int(m_context.timings().infoBarDuration.count()));
    co_await std::move(run);
}

QCoro::Task<> StudentsScreen::exportToPDF(bool selectedOnly) {
    ExportJob job;
    job.texts = studentExportTexts(false);
    const RecordList<StudentModel> records = exportRecords(selectedOnly);
    job.recordCount = records.size();
    // The school name and the date are read before the background job starts, so the job needs no
    // provider and each page carries the same date. Without a school the heading reads "School".
    const SchoolPtr school = m_context.schoolProvider().school();
    const QString schoolName = school ? school->name : QStringLiteral("School");
    const QDate today = Clock::now().date();
    job.build = [records, schoolName, today] {
        return runInBackground(&reportBytes, records, schoolName, today);
    };
    QCoro::Task<> run = runExport(this, m_context.fileDialogs(), std::move(job),
                                  int(m_context.timings().infoBarDuration.count()));
    co_await std::move(run);
}
