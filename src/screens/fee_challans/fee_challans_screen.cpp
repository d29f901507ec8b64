/*
 * Runs the page that lists fee challans and acts on them. The filter row loads through the load
 * method, the store's records then fill the table, and the selected record fills the details
 * panel. Paying and deleting are coroutines that write to the store and afterwards bring the list
 * back in step with the filters, or report that the challan is gone. The page can be destroyed
 * while one of them waits, so each coroutine holds a QPointer to it and checks that before
 * touching the page again.
 */
#include "screens/fee_challans/fee_challans_screen.h"

#include "components/first_frame.h"
#include "components/slip_view.h"
#include "context/app_context.h"
#include "documents/fee_challan_slip.h"
#include "fluent/accent_colors.h"
#include "fluent/content_dialog.h"
#include "models/date_text.h"
#include "models/finance_text.h"
#include "models/number_format.h"
#include "models/record_status.h"
#include "platform/clock.h"
#include "providers/school_provider.h"
#include "screens/fee_challans/fee_challan_colors.h"
#include "screens/fee_challans/fee_challan_details.h"

namespace {

// The order must match the columns in challansSetup, because cell receives a column's position:
// Amount is 4 and so stands for the fifth column. A column added or moved there has to change here
// too.
enum Column { SerialNumber, ChallanId, StudentName, MonthYear, Amount, Status, DueDate, Actions };

// These names link the row actions in the setup with extraAction, which describes the buttons, and
// onRowAction, which runs them.
const QString kPay = QStringLiteral("pay");
const QString kPrint = QStringLiteral("print");

// Gathers the texts, columns, filters and callbacks that the base page works from. The month
// preset is worked out once, when the page is built: a page made on 31 January still has January
// as its preset in February.
ListPageSetup challansSetup(FeeChallanProvider& store,
                            std::function<QCoro::Task<bool>(qint64)> remove,
                            std::function<QCoro::Task<>(FilterMap)> load) {
    ListPageSetup s =
        ListPageSetup::named(QStringLiteral("Fee Challan"), QStringLiteral("Fee Challans"));
    s.pageTitle = QStringLiteral("Fee Challans Management");
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("S/N"), 40},
        {QStringLiteral("Challan ID"), 100},
        {QStringLiteral("Student Name"), 0, 1},
        {QStringLiteral("Month/Year"), 120},
        {QStringLiteral("Amount"), 80},
        {QStringLiteral("Status"), 120, 1, centre},
        {QStringLiteral("Due Date"), 120},
        {QStringLiteral("Actions"), 120, 1, centre, true},
    };
    s.header.withAdd = false;
    s.header.searchPlaceholder = QStringLiteral("Search by student name...");
    s.header.withExport = false;
    s.empty = {Icon::Payment, QStringLiteral("No fee challans found"),
               QStringLiteral("Fee challans will appear here when generated")};
    s.emptySearch = {Icon::Search, QStringLiteral("No challans match your filters"),
                     QStringLiteral("Try adjusting your filters")};
    s.store = &store;
    s.storePaging = &store;
    s.remove = std::move(remove);
    s.serialAcrossPages = false;
    s.searchOnPage = false;
    s.selection = false;
    s.ringHidesHeader = false;
    // extraAction describes the first two and returns nothing for "view" and "delete", which this
    // class does not handle in onRowAction either.
    s.rowActions = {kPay, kPrint, QStringLiteral("view"), QStringLiteral("delete")};
    s.recordNoun = QStringLiteral("Challan");
    s.closeColor = fluent::AccentColors::purple();
    s.deleteTitle = QStringLiteral("Delete Challan");
    s.deleteQuestion = QStringLiteral("Are you sure you want to delete this fee challan?");
    s.deleteQuestionEnd.clear();
    s.deletedTitle = QStringLiteral("Challan Deleted");
    s.deletedText = QStringLiteral("Fee challan has been deleted successfully.");
    // A refused delete shows the store's error in place of the list.
    s.deleteFailedTitle.clear();
    // The current month preset; Retry and the pager load what the filters say.
    s.filterRow.filters = {
        {QStringLiteral("Status"),
         QStringLiteral("status"),
         {QStringLiteral("Paid"), QStringLiteral("Unpaid"), QStringLiteral("Overdue")}},
        {QStringLiteral("Month"), QStringLiteral("month"), date_text::monthNames(),
         date_text::monthName(Clock::now().date().month())},
        ListFilter::yearList(QStringLiteral("Year"), QStringLiteral("year")),
    };
    s.filterRow.load = std::move(load);
    return s;
}

}  // namespace

// Both lambdas capture the page before its base is constructed, and they use m_challans and
// m_students, which are bound only after that. The base constructor must therefore store them
// without calling them.
FeeChallansScreen::FeeChallansScreen(AppContext& context, QWidget* parent)
    : RecordListPage(challansSetup(
                         context.feeChallanProvider(), [this](qint64 id) { return remove(id); },
                         [this](FilterMap filters) { return load(std::move(filters)); }),
                     context.fileDialogs(), context.timings(), parent),
      m_context(context),
      m_challans(context.feeChallanProvider()),
      m_students(context.studentProvider()) {
    setObjectName(QStringLiteral("feeChallansScreen"));
    // The students are read after the challans, so the panel can be drawn first without its
    // student and needs them when they arrive.
    watch(m_students);
    watch(context.schoolProvider());

    // The preset month applies from the first load.
    runAfterFirstFrame(this, [this] { applyFilters(); });
}

// The task ends when the challans are in. The students' read is detached, so a caller neither
// waits for it nor learns how it ended.
QCoro::Task<> FeeChallansScreen::load(FilterMap filters) {
    QPointer self(this);
    QCoro::Task<> loading = m_challans.loadChallans(std::move(filters));
    co_await std::move(loading);
    // The table names each challan's student as its own read found them: the students, which
    // the panel and the slip show, are read once the first challans have come, not before.
    if (self)
        detach(m_students.loadStudentsUnlessHeld());
}

// Gives null while the students are not loaded or when none has this ID, so callers must cope with
// a missing student.
StudentPtr FeeChallansScreen::studentOf(const FeeChallanModel& challan) const {
    return m_students.studentWithId(challan.studentId);
}

// Does not go through studentOf: the name comes from the challans' store, so the table can show
// names before the students are loaded.
QString FeeChallansScreen::studentName(const FeeChallanModel& challan) const {
    return m_challans.studentName(challan).value_or(QStringLiteral("Unknown Student"));
}

const RecordList<FeeChallanModel>& FeeChallansScreen::records() const {
    return m_challans.challans();
}

QString FeeChallansScreen::listTitle() const {
    return countedListTitle(QStringLiteral("Fee Challans"), hasActiveFilters(),
                            m_challans.challans().size(), m_challans.totalItems());
}

// The serial number and actions columns have no case of their own and get an empty cell from the
// default.
TableCell FeeChallansScreen::cell(const FeeChallanModel& c, int column) const {
    switch (column) {
        case ChallanId:
            return TableCell::plain(finance_text::challanNumber(c));
        case StudentName:
            return TableCell::plain(studentName(c));
        case MonthYear:
            return TableCell::plain(c.monthYear());
        case Amount:
            return TableCell::plain(number_format::twoDecimals(c.totalAmount));
        case Status:
            // The upper case is for display only. The colour lookup lower-cases the status itself,
            // so a stored "Paid" shows as "PAID" in green.
            return TableCell::pill(c.status.toUpper(), fee_challan_colors::status(c.status));
        case DueDate:
            return TableCell::plain(date_text::paddedDayMonthYear(c.dueDate.date()));
        default:
            return {};
    }
}

// Print is offered for every challan, while pay depends on the status. For "Overdue" the
// lower-cased text differs from the pending status, so a request for pay returns nothing.
std::optional<RowAction> FeeChallansScreen::extraAction(const QString& place,
                                                        const FeeChallanModel& c) const {
    if (place == kPrint)
        return RowAction{kPrint, Icon::Print, fluent::AccentColors::orange(),
                         QStringLiteral("Print Challan")};
    // Only a pending challan is paid from its row.
    if (place != kPay || c.status.toLower() != record_status::kPending)
        return std::nullopt;
    return RowAction{kPay, Icon::Payment, fluent::AccentColors::green(),
                     QStringLiteral("Mark as Paid")};
}

void FeeChallansScreen::onRowAction(const QString& name, const FeeChallanPtr& c) {
    if (name == kPay)
        showPaymentDialog(c);
    else if (name == kPrint)
        showPrintPreview(c);
}

// Starts the payment and returns at once, without waiting for the answer. The null check belongs
// here because pay dereferences the challan straight away, and the panel passes on whatever is
// selected.
void FeeChallansScreen::showPaymentDialog(const FeeChallanPtr& challan) {
    if (challan)
        detach(pay(challan));
}

// The challan is taken by value so that the coroutine shares ownership of it through both waits,
// even if a reload drops it from the list meanwhile.
QCoro::Task<> FeeChallansScreen::pay(FeeChallanPtr challan) {
    QPointer self(this);
    auto* dialog = new fluent::ContentDialog(this, QStringLiteral("Mark Payment"));
    dialog->setObjectName(QStringLiteral("paymentDialog"));
    // The dialog deletes itself on closing, so it must not be used after the answer has come.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addText(QStringLiteral("Student: ") + studentName(*challan));
    dialog->addText(QStringLiteral("Challan: ") + finance_text::challanNumber(*challan));
    dialog->addText(QStringLiteral("Amount: ") + number_format::twoDecimals(challan->totalAmount));
    dialog->addText(QStringLiteral("Are you sure you want to mark this challan as paid?"));
    dialog->addCancelButton();
    dialog->addActionButton(QStringLiteral("Mark as Paid"));
    QCoro::Task<bool> asking = dialog->ask();
    const bool yes = co_await std::move(asking);
    if (!self || !yes)
        co_return;
    // The change is made on a copy, so the record shared with the list and the panel stays unpaid
    // if the write fails.
    FeeChallanModel paid = *challan;
    paid.status = record_status::kPaid;
    paid.paidDate = Clock::now();
    FeeChallanProvider& store = m_challans;
    QCoro::Task<bool> writing = store.updateChallan(paid);
    const bool stored = co_await std::move(writing);
    if (!self)
        co_return;
    if (!stored) {
        // With an error the list shows it; without one the row was gone.
        if (!store.error())
            vanished();
        co_return;
    }
    // Another challan may have been selected during the wait, so the paid copy is passed on only
    // if the same ID is still selected. It has to be a new object, because the panel ignores a
    // pointer it already shows.
    if (const FeeChallanPtr& shown = state().selectedRecord(); shown && shown->id == paid.id)
        mutableState().follow(std::make_shared<const FeeChallanModel>(paid));
    // The store reloaded its plain page; the list follows the filters again.
    followFilters();
    showBar(QStringLiteral("Payment Recorded"),
            QStringLiteral("Fee challan has been marked as paid successfully."),
            fluent::InfoBarSeverity::Success);
}

// There are three outcomes. After a delete, an active filter causes a new load; a refusal with a
// store error is left for the list to show; a refusal without an error means the row was already
// gone.
QCoro::Task<bool> FeeChallansScreen::remove(qint64 id) {
    QPointer self(this);
    FeeChallanProvider& store = m_challans;
    QCoro::Task<bool> deleting = store.deleteChallan(id);
    const bool deleted = co_await std::move(deleting);
    // The caller still gets the true result when the page is gone; only the page's own follow-up
    // is skipped.
    if (!self)
        co_return deleted;
    if (deleted) {
        if (hasActiveFilters())
            applyFilters();
    } else if (!store.error()) {
        vanished();
    }
    co_return deleted;
}

// The panel is closed first because it may still show the missing challan; the load then drops its
// row from the list.
void FeeChallansScreen::vanished() {
    closePanel();
    applyFilters();
    showBar(QStringLiteral("Challan Not Found"), QStringLiteral("This challan no longer exists"),
            fluent::InfoBarSeverity::Warning);
}

// Returns null without a challan, otherwise the preview, already opened. The call does not wait
// for the preview to be closed.
SlipPreviewDialog* FeeChallansScreen::showPrintPreview(const FeeChallanPtr& challan) {
    if (!challan)
        return nullptr;
    SchoolProvider& schools = m_context.schoolProvider();
    SlipPreviewDialog::Setup setup;
    setup.dialogs = &m_context.fileDialogs();
    setup.launcher = &m_context.launcher();
    // The students are read after the first challans, so a slip opened before they came
    // names its student once they do.
    setup.stores = {&schools, &m_students};
    setup.barDurationMs = barDuration();
    const StudentProvider& students = m_students;
    // Looks up the school and the student at each call, so a student who loads later replaces a
    // missing one. The challan is captured by shared pointer and stays as it was when the preview
    // opened, even if it is paid or deleted meanwhile. The stores are captured by reference and
    // must outlive the preview.
    setup.make = [&schools, &students, challan] {
        const StudentPtr student = students.studentWithId(challan->studentId);
        return fee_challan_slip::slip(schools.school().get(), *challan, student.get(),
                                      fee_challan_slip::Member::Page, Clock::now().date());
    };
    setup.saveTitle = fee_challan_slip::kSaveTitle;
    setup.suggestedName = [&students, challan] {
        const StudentPtr student = students.studentWithId(challan->studentId);
        return fee_challan_slip::fileName(*challan, student.get());
    };
    auto* preview = new SlipPreviewDialog(std::move(setup), this);
    preview->open();
    return preview;
}

// Swaps the selected record for the one with the same ID in the store's current list. The panel
// compares pointers, so without this it would go on showing the object of an earlier load. A
// record without an ID is left alone.
void FeeChallansScreen::prepare() {
    const FeeChallanPtr& shown = state().selectedRecord();
    if (shown && shown->id)
        mutableState().follow(firstWithId(m_challans.challans(), *shown->id));
}

// The handlers read the selection at the time of the click instead of capturing a challan, so one
// panel serves each record selected in turn.
QWidget* FeeChallansScreen::createPanel(QWidget* parent) {
    auto* details = new FeeChallanDetails(parent);
    connect(details, &FeeChallanDetails::closeRequested, this, [this] { closePanel(); });
    connect(details, &FeeChallanDetails::payRequested, this,
            [this] { showPaymentDialog(state().selectedRecord()); });
    connect(details, &FeeChallanDetails::printRequested, this,
            [this] { showPrintPreview(state().selectedRecord()); });
    connect(details, &FeeChallanDetails::deleteRequested, this, [this] {
        // Takes a copy of the pointer, not a reference into the state, so the challan stays valid
        // if the selection changes during the call.
        if (const FeeChallanPtr c = state().selectedRecord())
            confirmAndDelete(c);
    });
    return details;
}

// The cast relies on the panel being the one createPanel made. With nothing selected a null
// challan is passed, which setChallan ignores.
void FeeChallansScreen::showInPanel(QWidget* panel) {
    const FeeChallanPtr& c = state().selectedRecord();
    static_cast<FeeChallanDetails*>(panel)->setChallan(c, c ? studentOf(*c) : StudentPtr());
}
