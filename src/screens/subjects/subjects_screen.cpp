/*
 * Fits the subject store into the generic record list page and adds searching, status filtering
 * and a details panel. Without filters the rows come straight from the store's current page; with
 * filters they come from m_filtered, which runQuery() fills. Adding, editing and switching the
 * status go through writeThenRequery(), so that a filtered list is fetched again after a
 * successful write. A deletion goes through the setup's remove function, and onDeleted() takes the
 * row out of m_filtered. Queries can overlap, and m_generation decides which one may publish its
 * result.
 */
#include "screens/subjects/subjects_screen.h"

#include "components/first_frame.h"
#include "context/app_context.h"
#include "fluent/accent_colors.h"
#include "fluent/theme.h"
#include "rules/subject_colors.h"
#include "screens/subjects/subject_details.h"
#include "screens/subjects/subject_dialog.h"
#include "utilities/custom_theme.h"

namespace {

// The values are column indexes and must keep the order of the columns in subjectsSetup(), since
// cell() is asked by number.
enum Column { SerialNumber, Color, Name, Code, Description, Status, Actions };

// Ties three places together: the entry in rowActions, the action built by extraAction() and the
// check in onRowAction().
const QString kToggle = QStringLiteral("toggle");
const QString kAll = QStringLiteral("All");

// The store's delete hands back no result, so success is read from its error state straight after
// the wait.
QCoro::Task<bool> deleteSubject(SubjectProvider* store, qint64 id) {
    co_await store->deleteSubject(id);
    co_return !store->error();
}

// The functions stored in the setup hold on to the store by reference or pointer, so the store
// must outlive the page.
ListPageSetup subjectsSetup(SubjectProvider& store, std::function<void()> query) {
    ListPageSetup s = ListPageSetup::named(QStringLiteral("Subject"), QStringLiteral("Subjects"));
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("S/N"), 50},
        {QStringLiteral("Color"), 60, 1, centre},
        {QStringLiteral("Subject Name"), 0, 3},
        {QStringLiteral("Code"), 100},
        {QStringLiteral("Description"), 0, 2},
        {QStringLiteral("Status"), 100, 1, centre},
        {QStringLiteral("Actions"), 130, 1, centre, true},
    };
    s.header.searchPlaceholder = QStringLiteral("Search by name, code, or description...");
    s.header.withExport = false;
    s.empty.glyph = Icon::BookOpen;
    s.emptySearch = {Icon::Search, QStringLiteral("No subjects match your filters"),
                     QStringLiteral("Try adjusting your filters or search term"),
                     QStringLiteral("Clear All Filters")};
    s.store = &store;
    s.storePaging = &store;
    s.load = [&store] {
        detach(store.loadSubjects());
    };
    s.remove = [store = &store](qint64 id) {
        return deleteSubject(store, id);
    };
    s.searchOnPage = false;
    s.selection = false;
    s.ringHidesHeader = false;
    s.rowActions = {QStringLiteral("edit"), kToggle, QStringLiteral("delete")};
    s.panelWidth = 350;
    // A failure shows as the page's error view; the page itself shows no bars.
    s.deletedTitle.clear();
    s.deleteFailedTitle.clear();
    // The page queries the store itself; "Clear" goes back to its page without a load.
    s.filterRow.filters = {{QStringLiteral("Status"),
                            QStringLiteral("status"),
                            {QStringLiteral("Active"), QStringLiteral("Inactive")}}};
    s.filterRow.query = std::move(query);
    s.filterRow.clearGlyph = false;
    s.filterRow.themeCaptions = true;
    return s;
}

}  // namespace

// The base class is constructed first, so the query function captures the page before its own
// members exist. It must only be stored at that point: runQuery() uses m_generation and
// m_subjects. For the same reason the store is taken from the context here and not from
// m_subjects.
SubjectsScreen::SubjectsScreen(AppContext& context, QWidget* parent)
    : RecordListPage(subjectsSetup(context.subjectProvider(), [this] { detach(runQuery()); }),
                     context.fileDialogs(), context.timings(), parent),
      m_subjects(context.subjectProvider()) {
    setObjectName(QStringLiteral("subjectsScreen"));

    // The first load waits until the page has been drawn once, so that opening the page is not
    // held up by the store.
    runAfterFirstFrame(this, [this] { setup().load(); });
}

// Returns a reference to a live list, which a later query or load can replace, so callers should
// not keep it. While a query is running, the previous m_filtered is still what shows.
const RecordList<SubjectModel>& SubjectsScreen::records() const {
    return hasActiveFilters() ? m_filtered : m_subjects.subjects();
}

QString SubjectsScreen::listTitle() const {
    return countedListTitle(QStringLiteral("Subjects"), hasActiveFilters(), m_filtered.size(),
                            m_subjects.totalItems());
}

// Filtered results are not cut into pages, so they count from 1: row 0 gets number 1. Otherwise
// the base class does the numbering.
qsizetype SubjectsScreen::serialNumber(int row) const {
    return hasActiveFilters() ? row + 1 : RecordListPage::serialNumber(row);
}

QString SubjectsScreen::displayName(const SubjectModel& s) const {
    return u'"' + s.name + u'"';
}

// The serial number and the actions have no case here and get an empty cell from the default
// branch.
TableCell SubjectsScreen::cell(const SubjectModel& s, int column) const {
    switch (column) {
        case Color:
            return TableCell::swatch(QColor::fromRgba(subject_colors::displayColor(s.color)));
        case Name:
            return TableCell::plain(s.name, 500);
        case Code:
            return TableCell::plain(s.code.value_or(QStringLiteral("-")));
        case Description:
            return TableCell::plain(s.description.value_or(QStringLiteral("-")));
        case Status:
            return s.isActive
                       ? TableCell::pill(QStringLiteral("Active"), fluent::AccentColors::green(),
                                         TableCell::PillStyle::Outlined)
                       : TableCell::pill(QStringLiteral("Inactive"), fluent::AccentColors::orange(),
                                         TableCell::PillStyle::Outlined);
        default:
            return {};
    }
}

// Icon, colour and text describe what a click will do and not the present state: an active subject
// offers "Mark as Inactive" in orange. Any place other than the toggle yields no action.
std::optional<RowAction> SubjectsScreen::extraAction(const QString& place,
                                                     const SubjectModel& s) const {
    if (place != kToggle)
        return std::nullopt;
    const bool active = s.isActive;
    return RowAction{
        kToggle, active ? Icon::DismissCircle : Icon::Checkmark,
        active ? fluent::AccentColors::orange() : fluent::AccentColors::green(),
        active ? QStringLiteral("Mark as Inactive") : QStringLiteral("Mark as Active")};
}

void SubjectsScreen::onRowAction(const QString& name, const SubjectPtr& s) {
    if (name == kToggle)
        toggle(*s);
}

void SubjectsScreen::onAddClicked() {
    openDialog(nullptr);
}

// A null subject opens the form for adding. The dialog works on a copy, so the listed record is
// untouched while the user types. open() returns at once, and the write starts later, from the
// saved signal.
void SubjectsScreen::openDialog(const SubjectPtr& subject) {
    auto* dialog = new SubjectDialog(subject ? std::optional(*subject) : std::nullopt, this);
    connect(dialog, &SubjectDialog::saved, this, [this](const SubjectModel& s, bool adding) {
        if (adding)
            detach(writeThenRequery(m_subjects.addSubject(s)));
        else
            detach(writeThenRequery(m_subjects.updateSubject(s)));
    });
    dialog->open();
}

// The store switches the status by id, so a record without one is left alone.
void SubjectsScreen::toggle(const SubjectModel& s) {
    if (s.id)
        detach(writeThenRequery(m_subjects.toggleSubjectStatus(*s.id)));
}

// Brings the list in line with the current search text and status. Each call takes a new
// generation number, which makes the results of earlier calls stale. If call 1 is still waiting
// when call 2 starts, m_generation is 2, so call 1 finds 1 != 2 on resuming and returns without
// touching the list or the busy state.
QCoro::Task<> SubjectsScreen::runQuery() {
    QPointer self(this);
    const quint64 generation = ++m_generation;
    // With no filter left the store's own page is shown again, without a load. The generation was
    // already raised above, so a query still under way can't bring its rows back.
    if (!hasActiveFilters()) {
        m_filtering = false;
        m_filtered.clear();
        showFiltering(false);
        refresh();
        co_return;
    }
    m_filtering = true;
    showFiltering(true);
    refresh();
    // Both values are copied before the wait, so the status check afterwards uses the filter this
    // query was started with, even if the user has changed it since.
    const QString search = searchQuery();
    const QString status = filterValue(QStringLiteral("status")).toString();
    SubjectProvider& store = m_subjects;
    RecordList<SubjectModel> result;
    if (search.isEmpty())
        result = co_await store.filterSubjects(status);
    else
        result = co_await store.searchSubjects(search);
    // The page may have been destroyed during the wait. The pointer has to be tested first,
    // because reading m_generation already needs a living page.
    if (!self || generation != m_generation)
        co_return;
    // The store is asked either by search text or by status, never by both. With both set it does
    // the search, and the status is applied here: of five matches with two inactive, "Active"
    // keeps three.
    if (!search.isEmpty() && status != kAll) {
        const bool active = status == u"Active";
        RecordList<SubjectModel> kept;
        for (const SubjectPtr& s : result)
            if (s->isActive == active)
                kept.append(s);
        result = std::move(kept);
    }
    m_filtered = std::move(result);
    m_filtering = false;
    showFiltering(false);
    refresh();
}

// Waits for a write and then repeats the filtered query, since the change may move a subject into
// or out of the results. Without filters the rows are read from the store itself and need no
// query. After a failed write the old results stay.
QCoro::Task<> SubjectsScreen::writeThenRequery(QCoro::Task<> write) {
    QPointer self(this);
    co_await std::move(write);
    if (!self || !hasActiveFilters() || m_subjects.error())
        co_return;
    co_await runQuery();
}

// Drops the row by id from the filtered results, so the deleted subject disappears from them
// without another query.
void SubjectsScreen::onDeleted(const SubjectModel& s) {
    m_filtered.removeIf([&s](const SubjectPtr& r) { return r->id == s.id; });
}

// The store's page is searched before the filtered results, so its copy wins when both hold the
// id. Null means neither list has it.
SubjectPtr SubjectsScreen::storedById(qint64 id) const {
    for (const RecordList<SubjectModel>* list : {&m_subjects.subjects(), &m_filtered})
        for (const SubjectPtr& s : *list)
            if (s->id == id)
                return s;
    return nullptr;
}

// Points the selection at the current copy of the same subject, because a reload or query brings
// new record objects and the panel would otherwise go on showing old values. A selection without
// an id can't be matched and is left as it is.
void SubjectsScreen::prepare() {
    if (const SubjectPtr& shown = state().selectedRecord(); shown && shown->id)
        mutableState().follow(storedById(*shown->id));
}

// The handlers look up the selected record at the moment of the click, so one panel serves
// whichever subject is selected. Delete and toggle do nothing without a selection and hold their
// own pointer, which keeps the record alive during the call even if the selection changes.
QWidget* SubjectsScreen::createPanel(QWidget* parent) {
    auto* details = new SubjectDetails(parent);
    connect(details, &SubjectDetails::closeRequested, this, [this] { closePanel(); });
    connect(details, &SubjectDetails::editRequested, this,
            [this] { openDialog(state().selectedRecord()); });
    connect(details, &SubjectDetails::deleteRequested, this, [this] {
        if (const SubjectPtr s = state().selectedRecord())
            confirmAndDelete(s);
    });
    connect(details, &SubjectDetails::toggleRequested, this, [this] {
        if (const SubjectPtr s = state().selectedRecord())
            toggle(*s);
    });
    return details;
}

void SubjectsScreen::showInPanel(QWidget* panel) {
    // The cast relies on createPanel() having built a SubjectDetails. With nothing selected the
    // panel keeps its last contents.
    if (const SubjectPtr& s = state().selectedRecord())
        static_cast<SubjectDetails*>(panel)->setSubject(*s);
}
