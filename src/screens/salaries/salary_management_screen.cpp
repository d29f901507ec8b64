/*
 * Builds the salary list page from a setup description plus overrides that supply cells, row
 * buttons, the side panel and the work after a deletion. Rows come from the salary provider;
 * teachers load separately, and prepare() turns them into an id index that teacherOf() reads for
 * cells, the panel and payment. Pay and print lead to the same two functions whether clicked in a
 * row or in the panel. After a payment or a deletion, active filters are loaded again, so the list
 * goes on showing what they say.
 */
#include "screens/salaries/salary_management_screen.h"

#include "components/first_frame.h"
#include "components/slip_view.h"
#include "components/teacher_salary_dialogs.h"
#include "context/app_context.h"
#include "documents/salary_slip.h"
#include "fluent/accent_colors.h"
#include "models/date_text.h"
#include "models/number_format.h"
#include "models/record_status.h"
#include "platform/clock.h"
#include "providers/school_provider.h"
#include "screens/salaries/generate_salary_dialog.h"
#include "screens/salaries/salary_colors.h"
#include "screens/salaries/salary_details.h"

namespace {

// Must stay in the order of s.columns in salariesSetup(), because cell() switches on the column's
// position: Basic is 3, the fourth heading, "Basic Salary". Moving one without the other puts
// values under the wrong heading.
enum Column { SerialNumber, TeacherName, MonthYear, Basic, Total, Status, PayDate, Actions };

// Listed in the setup's rowActions, then compared in extraAction() and onRowAction(); sharing the
// constants keeps the three in step.
const QString kPay = QStringLiteral("pay");
const QString kPrint = QStringLiteral("print");
const QString kUnknownTeacher = QStringLiteral("Unknown Teacher");

// The setup and its callbacks hold the store by pointer or reference, so it must outlive the page.
// The month preset is read from the clock once, here: a page built in March starts on March.
ListPageSetup salariesSetup(SalaryProvider& store) {
    ListPageSetup s;
    s.pageTitle = QStringLiteral("Teachers Salary Management");
    s.recordNoun = QStringLiteral("Salary");
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("S/N"), 40},         {QStringLiteral("Teacher Name"), 0, 1},
        {QStringLiteral("Month/Year"), 120}, {QStringLiteral("Basic Salary"), 100},
        {QStringLiteral("Total"), 80},       {QStringLiteral("Status"), 120, 1, centre},
        {QStringLiteral("Pay Date"), 120},   {QStringLiteral("Actions"), 120, 1, centre, true},
    };
    s.header.addText = QStringLiteral("Generate Salary");
    s.header.searchPlaceholder = QStringLiteral("Search by teacher name...");
    s.header.withExport = false;
    s.empty = {Icon::Payment, QStringLiteral("No salaries found"),
               QStringLiteral("Click \"Generate Salary\" to get started")};
    s.emptySearch = {Icon::Filter, QStringLiteral("No salaries match your filters"),
                     QStringLiteral("Try adjusting your filters or search term"),
                     QStringLiteral("Clear All Filters")};
    s.store = &store;
    s.storePaging = &store;
    s.remove = [store = &store](qint64 id) {
        return store->deleteSalary(id);
    };
    s.serialAcrossPages = false;
    s.searchOnPage = false;
    s.selection = false;
    s.ringHidesHeader = false;
    s.rowActions = {kPay, kPrint, QStringLiteral("view"), QStringLiteral("delete")};
    s.closeColor = fluent::AccentColors::purple();
    s.deleteTitle = QStringLiteral("Delete Salary");
    s.deleteQuestion = QStringLiteral("Are you sure you want to delete this salary record");
    s.deleteQuestionEnd = QStringLiteral("?");
    s.deletedTitle = QStringLiteral("Salary Deleted");
    s.deletedText = QStringLiteral("Salary record has been deleted successfully.");
    // The current month preset; Retry and the pager load what the filters say, and
    // every match is listed at once, with no pager.
    s.filterRow.filters = {
        {QStringLiteral("Status"),
         QStringLiteral("status"),
         {QStringLiteral("Paid"), QStringLiteral("Pending"), QStringLiteral("Cancelled")}},
        {QStringLiteral("Month"), QStringLiteral("month"), date_text::monthNames(),
         date_text::monthName(Clock::now().date().month())},
        ListFilter::yearList(QStringLiteral("Year"), QStringLiteral("year")),
    };
    // Capturing a reference parameter by reference binds to the provider itself, not to this
    // function's frame, so the callback still works after the setup is returned.
    s.filterRow.load = [&store](FilterMap filters) {
        return store.loadPage(std::move(filters));
    };
    s.filterRow.resultsFooter = false;
    return s;
}

}  // namespace

// The base is constructed before the members, so the setup takes its provider from the context
// argument; m_salaries is not bound yet at that point.
SalaryManagementScreen::SalaryManagementScreen(AppContext& context, QWidget* parent)
    : RecordListPage(salariesSetup(context.salaryProvider()), context.fileDialogs(),
                     context.timings(), parent),
      m_context(context),
      m_salaries(context.salaryProvider()),
      m_teachers(context.teacherProvider()),
      m_barMs(barDuration()) {
    setObjectName(QStringLiteral("salaryManagementScreen"));
    watch(m_teachers);

    // The preset month applies from the first load. The rows bring their teachers' names, so
    // the table fills without waiting for the teachers (the slip's, the panel's, the dialogs').
    runAfterFirstFrame(this, [this] {
        // The teachers' load is detached and does not hold up this callback. teacherOf() gives
        // null until prepare() has indexed what that load brings.
        applyFilters();
        detach(m_teachers.loadTeachers());
    });
}

const RecordList<SalaryModel>& SalaryManagementScreen::records() const {
    return m_salaries.salaries();
}

QString SalaryManagementScreen::listTitle() const {
    return countedListTitle(QStringLiteral("Salaries"), hasActiveFilters(),
                            m_salaries.salaries().size(), m_salaries.totalItems());
}

// Rebuilds the index only when the provider's list differs from the one last indexed. teacherOf()
// does not refresh it, so this has to run before teachers are looked up.
void SalaryManagementScreen::prepare() {
    const RecordList<TeacherModel>& teachers = m_teachers.teachers();
    if (teachers == m_teachersSeen)
        return;
    m_teachersSeen = teachers;
    m_teacherById.clear();
    // An upper bound, as teachers without an id and repeated ids are skipped: ids 4, 7, 4 leave
    // two entries, with 4 on the first teacher.
    m_teacherById.reserve(teachers.size());
    // The first teacher of an id wins, as a lookup in list order would.
    for (const TeacherPtr& t : teachers)
        if (t->id && !m_teacherById.contains(*t->id))
            m_teacherById.insert(*t->id, t);
}

TeacherPtr SalaryManagementScreen::teacherOf(const SalaryModel& salary) const {
    // QHash::value() returns a default-made pointer for an id it does not hold, which is the null
    // that callers test for.
    return m_teacherById.value(salary.teacherId);
}

TableCell SalaryManagementScreen::cell(const SalaryModel& s, int column) const {
    switch (column) {
        case TeacherName: {
            // The loaded teacher's name is the newest; until they are loaded, the row's own.
            const TeacherPtr t = teacherOf(s);
            // The fixed text appears only when the teacher is not indexed and the row carries no
            // name at all; a name that is present but empty is shown as it is.
            return TableCell::plain(t ? t->name : s.teacherName.value_or(kUnknownTeacher), 500);
        }
        case MonthYear:
            return TableCell::plain(s.monthYear());
        case Basic:
            return TableCell::plain(number_format::whole(s.basicSalary));
        case Total:
            return TableCell::plain(number_format::whole(s.totalSalary), 600);
        case Status:
            // Only the pill's text is upper-cased: "Paid" is drawn as "PAID", while the colour is
            // looked up from the status as stored.
            return TableCell::pill(s.status.toUpper(), salary_colors::status(s.status),
                                   TableCell::PillStyle::Tinted);
        case PayDate:
            return TableCell::plain(date_text::paddedDayMonthYear(s.payDate.date()));
        // The serial number and actions columns end here, since this page has no text of its own
        // for them.
        default:
            return {};
    }
}

// Knows the print and pay names and returns nothing for others. Print is offered whatever the
// status; pay depends on the status, compared without regard to letter case.
std::optional<RowAction> SalaryManagementScreen::extraAction(const QString& place,
                                                             const SalaryModel& s) const {
    if (place == kPrint)
        return RowAction{kPrint, Icon::Print, fluent::AccentColors::orange(),
                         QStringLiteral("Print Salary Slip")};
    // The row pays a pending salary only; the panel pays anything but a paid one.
    if (place != kPay || s.status.toLower() != record_status::kPending)
        return std::nullopt;
    return RowAction{kPay, Icon::Payment, fluent::AccentColors::green(),
                     QStringLiteral("Mark as Paid")};
}

void SalaryManagementScreen::onRowAction(const QString& name, const SalaryPtr& s) {
    if (name == kPay)
        showPaymentDialog(s);
    else if (name == kPrint)
        showPrintPreview(s);
}

void SalaryManagementScreen::showPrintPreview(const SalaryPtr& salary) {
    // The panel passes the selected record, which can be null.
    if (!salary)
        return;
    SlipPreviewDialog::Setup setup;
    setup.dialogs = &m_context.fileDialogs();
    setup.launcher = &m_context.launcher();
    // The teachers load beside the salaries, so a slip opened before they came names its
    // teacher once they do.
    setup.stores = {&m_context.schoolProvider(), &m_teachers};
    setup.barDurationMs = m_barMs;
    // A local reference lets the lambdas below capture the provider itself; naming m_teachers
    // inside them would capture the page instead.
    const TeacherProvider& teachers = m_teachers;
    // Builds the slip anew at each call, from the school and teacher held at that moment. The
    // salary pointer is captured by value, so the dialog does not depend on the caller's
    // reference.
    setup.make = [schools = &m_context.schoolProvider(), &teachers, salary] {
        return salary_slip::slip(schools->school().get(), *salary,
                                 teachers.getTeacherById(salary->teacherId).get());
    };
    // The preview's card follows the theme; its header row, total and rules keep the paper's.
    setup.look = {.themedCard = true,
                  .themedHeaderRow = false,
                  .themedTotalRow = false,
                  .themedRules = false};
    setup.saveTitle = salary_slip::kSaveTitle;
    // Worked out when asked for, not now, so a teacher who loads while the preview is open can
    // still be used for the file name.
    setup.suggestedName = [&teachers, salary] {
        return salary_slip::fileName(*salary, teachers.getTeacherById(salary->teacherId).get());
    };
    (new SlipPreviewDialog(std::move(setup), this))->open();
}

void SalaryManagementScreen::showGenerateSalaryDialog() {
    auto* dialog = new GenerateSalaryDialog(m_teachers, m_salaries, m_barMs, this);
    // Each record added reloads the store's plain page.
    dialog->setAfterRun([this] { followFilters(); });
    // open() returns at once, which is why the reload is hung on setAfterRun() and not written
    // after this line.
    dialog->open();
}

void SalaryManagementScreen::showPaymentDialog(const SalaryPtr& salary) {
    // pay() dereferences the record and finds it again by id after the reload, so a null record or
    // one without an id stops here.
    if (salary && salary->id)
        detach(pay(salary));
}

// The record is taken by value so that the coroutine keeps its own pointer while suspended; a
// reference could dangle once the caller has returned.
QCoro::Task<> SalaryManagementScreen::pay(SalaryPtr salary) {
    // The page can be destroyed during either wait. This guard has to be tested after each
    // co_await, before any member is touched.
    QPointer self(this);
    const bool paid = co_await teacher_salary_ui::askAndPay(
        this, m_salaries, salary, teacherOf(*salary), m_barMs, QStringLiteral("Mark Payment"));
    if (!self || !paid)
        co_return;
    // The store reloaded its plain page; the list follows the filters again.
    if (hasActiveFilters()) {
        // Awaited, so that the search for the fresh record below runs on the filtered list.
        co_await m_salaries.loadPage(filterMap());
        if (!self)
            co_return;
    }
    // The selection is read after the waits, as it may have changed meanwhile; a panel on another
    // record is left alone.
    const SalaryPtr shown = state().selectedRecord();
    if (shown && shown->id == salary->id) {
        const SalaryPtr fresh =
            salary->id ? firstWithId(m_salaries.salaries(), *salary->id) : SalaryPtr();
        // The reload can leave the paid record out, as when the Status filter is "Pending". No
        // fresh copy is found then, and the panel closes rather than keep the old one.
        if (fresh)
            mutableState().follow(fresh);
        else
            mutableState().closePanel();
    }
    refresh();
}

// Without active filters the page adds no load of its own here.
void SalaryManagementScreen::onDeleted(const SalaryModel&) {
    if (hasActiveFilters())
        applyFilters();
}

QWidget* SalaryManagementScreen::createPanel(QWidget* parent) {
    auto* details = new SalaryDetails(parent);
    // The panel only sends signals. The handlers look up the selected record at the click, so one
    // panel serves each record shown in it in turn.
    connect(details, &SalaryDetails::closeRequested, this, [this] { closePanel(); });
    connect(details, &SalaryDetails::payRequested, this,
            [this] { showPaymentDialog(state().selectedRecord()); });
    connect(details, &SalaryDetails::printRequested, this,
            [this] { showPrintPreview(state().selectedRecord()); });
    connect(details, &SalaryDetails::deleteRequested, this, [this] {
        if (const SalaryPtr s = state().selectedRecord())
            confirmAndDelete(s);
    });
    return details;
}

void SalaryManagementScreen::showInPanel(QWidget* panel) {
    // The cast is unchecked and relies on createPanel() returning a SalaryDetails. A teacher who
    // loads later makes a new pair for setSalary(), so the panel is drawn again.
    if (const SalaryPtr& s = state().selectedRecord())
        static_cast<SalaryDetails*>(panel)->setSalary(s, teacherOf(*s));
}
