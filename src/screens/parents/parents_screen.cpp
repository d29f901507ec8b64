/*
 * Fits the parent store to a general list page: it describes the table, turns records into cells,
 * opens the parent form in the side panel and feeds the exports. A search acts twice, as a query
 * sent to the store through storeQuery and as a filter over the loaded page through searchFields.
 * Children counts come from the student store, which is watched so that the table follows it. The
 * export coroutines take what they need from the page before their first wait and do not use it
 * afterwards.
 */
#include "screens/parents/parents_screen.h"

#include "components/first_frame.h"
#include "components/search_box.h"
#include "context/app_context.h"
#include "documents/parents_report.h"
#include "documents/report_frame.h"
#include "fluent/accent_colors.h"
#include "models/parent_id.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "providers/school_provider.h"
#include "screens/parents/parent_form.h"

#include <QHash>

namespace {

// The values index the column list in parentsSetup, from SerialNumber at 0 to Actions at 7. Both
// have to be reordered together, or cell() puts values under the wrong heading.
enum Column { SerialNumber, ParentId, FullName, Relationship, Phone, Email, Children, Actions };

const QString kNotAvailable = QStringLiteral("N/A");

// The children count: green when there are any, grey when none.
QColor childrenColor(int count) {
    return count > 0 ? fluent::AccentColors::green() : fluent::AccentColors::grey();
}

// The lambdas keep a reference to the store, so it must outlive the page that uses this setup.
ListPageSetup parentsSetup(ParentProvider& store) {
    ListPageSetup s = ListPageSetup::named(QStringLiteral("Parent"), QStringLiteral("Parents"));
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("S/N"), 40},
        {QStringLiteral("Parent ID"), 80},
        {QStringLiteral("Full Name"), 0, 2},
        {QStringLiteral("Relationship"), 120},
        {QStringLiteral("Phone"), 100},
        {QStringLiteral("Email"), 0, 2},
        {QStringLiteral("Children"), 60, 1, centre},
        {QStringLiteral("Actions"), 120, 1, centre, true},
    };
    s.header.searchPlaceholder = QStringLiteral("Search parents by name, email, phone, or ID...");
    s.store = &store;
    s.load = [&store] {
        detach(store.loadPage());
    };
    s.remove = [&store](qint64 id) {
        return store.deleteParent(id);
    };
    s.removeEach = [&store](QList<qint64> ids) {
        return store.deleteParents(std::move(ids));
    };
    s.pageSizes = {5, 10, 12, 25, 50};
    s.storePaging = &store;
    s.serialAcrossPages = false;
    // The search box keeps its text and focus while a search it started runs.
    s.ringHidesHeader = false;
    // A single delete shows no bar; a failure shows as the store's error view.
    s.deletedTitle.clear();
    s.deleteFailedTitle.clear();
    return s;
}

}  // namespace

// The base is built before m_parents is bound, which is why the setup takes its store straight
// from the context.
ParentsScreen::ParentsScreen(AppContext& context, QWidget* parent)
    : RecordListPage(parentsSetup(context.parentProvider()), context.fileDialogs(),
                     context.timings(), parent),
      m_context(context),
      m_parents(context.parentProvider()),
      m_students(context.studentProvider()) {
    setObjectName(QStringLiteral("parentsScreen"));
    // The children counts follow the students.
    watch(m_students);
    // What was typed before the first frame is not overtaken by the plain page.
    runAfterFirstFrame(this, [this] {
        detach(m_parents.loadPage(storeQuery()));
        // The children counts alone, not every student.
        detach(m_students.loadCounts());
    });
}

const RecordList<ParentModel>& ParentsScreen::records() const {
    return m_parents.parents();
}

// The text " ann " becomes "ann", and blanks alone become an empty query. A header without a
// search box gives an empty query too.
QString ParentsScreen::storeQuery() const {
    const SearchBox* box = header()->searchBox();
    return box ? box->text().trimmed() : QString();
}

QString ParentsScreen::listTitle() const {
    return countedListTitle(QStringLiteral("Parents"), isSearching(), m_parents.parents().size(),
                            m_parents.totalItems());
}

// Counts the parents left after the page filter, which can be fewer than the store returned.
ListFooter ParentsScreen::footer() const {
    return ListFooter::searchResults(isSearching(), visibleParents().size());
}

// Letters are lowered so that case does not matter against a lowered query; the phone is passed as
// stored. Missing values become empty texts.
QStringList ParentsScreen::searchFields(const ParentModel& p) const {
    return {p.name.toLower(), p.email.value_or(QString()).toLower(), p.phone.value_or(QString()),
            p.relationship.value_or(QString()).toLower()};
}

// A record without an id cannot be referred to by a student, so it counts 0 without asking the
// store.
int ParentsScreen::childCount(const ParentModel& p) const {
    return p.id ? m_students.getStudentCountByParentId(*p.id) : 0;
}

// Ignores the argument and takes the text from storeQuery(), the same source the first load uses.
void ParentsScreen::onQueryChanged(const QString&) {
    // Blanks alone read the plain page again; the page filter still applies them.
    detach(m_parents.loadPage(storeQuery()));
}

TableCell ParentsScreen::cell(const ParentModel& p, int column) const {
    switch (column) {
        case ParentId:
            return TableCell::plain(parentIdText(p.id.value_or(0)));
        case FullName:
            return TableCell::plain(p.name, 500);
        case Relationship:
            // The fallback applies when there is no value at all; a stored empty text would show
            // as an empty cell.
            return TableCell::plain(p.relationship.value_or(kNotAvailable));
        case Phone:
            return TableCell::plain(p.phone.value_or(kNotAvailable));
        case Email:
            return TableCell::plain(p.email.value_or(kNotAvailable));
        case Children: {
            // One count gives both text and colour: 3 is a green "3", and 0 a grey "0".
            const int n = childCount(p);
            return TableCell::small(QString::number(n), childrenColor(n), 600);
        }
        // Reached for the serial number and actions columns, which get no content here.
        default:
            return {};
    }
}

QWidget* ParentsScreen::createPanel(QWidget* parent) {
    auto* form = new ParentForm(m_context, parent);
    // The form only asks to be closed; the page does the closing. With `this` as context the
    // connection ends with the page.
    connect(form, &ParentForm::closeRequested, this, [this] { closePanel(); });
    return form;
}

// The cast is unchecked, so `panel` must be the widget made by createPanel.
void ParentsScreen::showInPanel(QWidget* panel) {
    static_cast<ParentForm*>(panel)->setInputs(state().selectedRecord(), state().isEditing(), true);
}

// Text in the search box limits an export only while the page counts as searching; otherwise all
// parents are meant.
QString ParentsScreen::exportQuery() const {
    return isSearching() ? storeQuery() : QString();
}

QCoro::Task<qsizetype> ParentsScreen::exportAllCount() {
    // Counted by the store's own search, so the dialog names what the export writes.
    ParentProvider& store = m_parents;
    const std::optional<qsizetype> n = co_await store.countAllParents(exportQuery());
    // An empty optional means the read failed, which is different from a count of 0. Throwing
    // passes the store's message to whoever awaits the task.
    if (!n)
        throw AppException(store.error().value_or(QStringLiteral("Error loading parents")));
    co_return *n;
}

QCoro::Task<RecordList<ParentModel>> ParentsScreen::exportRecords(bool selectedOnly) {
    // Nothing of the page after the read: the export goes on when the page is left.
    ParentProvider& store = m_parents;
    // The selection and the query are copied before the wait, so later changes on the page do not
    // alter a running export.
    const QList<qint64> ids = state().selectedIds().ids();
    const QString query = exportQuery();
    std::optional<RecordList<ParentModel>> read;
    if (selectedOnly)
        read = co_await store.readParentsByIds(ids);
    else
        read = co_await store.readAllParents(query);
    // An empty list is a valid result; only a missing one is an error.
    if (!read)
        throw AppException(store.error().value_or(QStringLiteral("Error loading parents")));
    co_return std::move(*read);
}

std::function<QByteArray(RecordList<ParentModel>)> ParentsScreen::exportBuilder(
    ExportFormat format) const {
    // Copied into the returned builder. Together with the school name and date taken below, it
    // lets the builder run without the page or the stores.
    QHash<qint64, int> children = m_students.counts().byParent;
    if (format == ExportFormat::Csv)
        return [children](RecordList<ParentModel> parents) {
            return parents_report::csv(parents, children);
        };
    const SchoolPtr school = m_context.schoolProvider().school();
    // The date is fixed when the builder is made, not when it runs.
    return [children, name = report_frame::schoolName(school.get()),
            today = Clock::now().date()](RecordList<ParentModel> parents) {
        return parents_report::pdfBytes(std::move(parents), children, name, today);
    };
}
