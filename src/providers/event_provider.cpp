/*
 * Loads events by page or by filter, writes changes to them, and brings their stored status into
 * line with the clock. A load reads the list and, when asked, the next upcoming events of the
 * whole table. Before the list is put in place, each event whose dates now call for another status
 * is replaced by a corrected copy, and that status is written to the database without holding up
 * the load. Adds, edits and deletes end in a reload of the plain list with its figures.
 */
#include "providers/event_provider.h"

#include "database/database_helper.h"
#include "models/record_status.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "providers/store_support.h"

#include <QCoroFuture>

namespace {

const QString kEvents = QStringLiteral("events");
const QString kOrder = QStringLiteral("start_date ASC");

EventProvider::Figures readFigures(SqlSession& s, const Timestamp& now) {
    QueryOptions upcoming;
    upcoming.where = QStringLiteral("start_date > ?");
    // The time is bound as text, so the comparison follows time only where start_date is stored in
    // the same form. An event that starts exactly now is no longer upcoming.
    upcoming.whereArgs = SqlArgs{now.toIsoString()};
    // Sorting before the limit applies is what makes these the nearest events and not just any
    // later ones.
    upcoming.orderBy = kOrder;
    upcoming.limit = EventProvider::kUpcomingLimit;
    return {now, store::decode<EventModel>(s.query(kEvents, upcoming))};
}

// Quiet writes, each followed by the reload of the plain page. An update that
// finds no row fails, so a row deleted meanwhile is not reported as saved.
WriteRules writeRules(const char* verb, const char* doing,
                      NothingWritten nothingWritten = NothingWritten::Ignored) {
    return {.nothingWritten = nothingWritten,
            .after = AfterWrite::Reload,
            .failure = failedTo(verb, doing, "event")};
}

}  // namespace

EventProvider::EventProvider(DatabaseHelper& database, QObject* parent)
    : FilteredProvider(10, parent), m_database(database) {}

// Looks only through the loaded list, so an upcoming event on another page is not included;
// readFigures is the one that asks the whole table. The result shares the models with m_events.
RecordList<EventModel> EventProvider::upcomingEvents() const {
    RecordList<EventModel> out;
    for (const EventPtr& e : m_events)
        if (e->isUpcoming())
            out.append(e);
    return out;
}

QCoro::Task<EventProvider::Read> EventProvider::readEvents(DatabaseHelper& database,
                                                           FilterMap filters, int limit, int page,
                                                           bool withFigures) {
    Read out;
    out.db = co_await database.database();
    // The list and, for a full load, the figures queued together.
    if (filters.isEmpty()) {
        QFuture<PageResult<EventModel>> list = getEventsPaginated(out.db, limit, page);
        // Stays empty unless figures are wanted. When they are, their job is queued before the
        // list is awaited, so the load does not wait for one read before asking for the other.
        std::optional<QFuture<Figures>> figures;
        if (withFigures)
            figures = store::queueFigures(out.db, &readFigures);
        out.list = pageRead(co_await list);
        if (figures)
            out.figures = co_await *figures;
    } else {
        // A filtered read takes every match, so limit and page play no part in it.
        QFuture<QList<EventModel>> list = searchEventsInDB(out.db, filters);
        std::optional<QFuture<Figures>> figures;
        if (withFigures)
            figures = store::queueFigures(out.db, &readFigures);
        out.list = matchesRead(co_await list);
        if (figures)
            out.figures = co_await *figures;
    }
    co_return out;
}

QCoro::Task<> EventProvider::loadEvents(FilterMap filters) {
    return countedFullLoad(loadList(std::move(filters), true));
}

QCoro::Task<> EventProvider::loadPage(FilterMap filters) {
    // Only the latest load is taken, so a page load that overtakes a full one causes that load's
    // figures to be dropped. In that case this load has to read the figures itself.
    return loadList(std::move(filters), overtakesFullLoad());
}

QCoro::Task<> EventProvider::loadList(FilterMap filters, bool withFigures) {
    return finished(
        load<Read>({.latestOnly = true, .failure = failedTo("load", "loading", "events")},
                   {.read =
                        [this, filters, limit = itemsPerPage(), page = currentPage(), withFigures] {
                            return readEvents(m_database, filters, limit, page, withFigures);
                        },
                    .take =
                        [this, withFigures](Read& read) {
                            // Statuses are corrected while the items are still in the read result,
                            // since the next line moves the list away. The handle is the one the
                            // rows came through, so corrections go back to the same database.
                            const bool restated = updateEventStatuses(read.list.items, read.db);
                            take(m_events, std::move(read.list));
                            // A load without figures carries only an empty set, which would wipe
                            // the ones held.
                            if (withFigures)
                                m_figures = read.figures;
                            if (restated)
                                notify();
                        }}));
}

QFuture<PageResult<EventModel>> EventProvider::getEventsPaginated(
    const std::shared_ptr<SqliteDatabase>& db, int limit, int page) {
    return table_reads::pageRead<EventModel>(db, kEvents, kOrder, limit, page);
}

QFuture<QList<EventModel>> EventProvider::searchEventsInDB(
    const std::shared_ptr<SqliteDatabase>& db, const FilterMap& filters) {
    using store::Conditions;
    Conditions c;
    if (const SqlValue* v = Conditions::given(filters, "status")) {
        const QString status = v->toDisplayString().toLower();
        // Read once, so that both ends of the ongoing test use the same moment.
        const QString now = Clock::now().toIsoString();
        // The dates decide here because the stored status is corrected only when an event is
        // loaded. An event from 09:00 to 10:00 is upcoming at 08:59, ongoing from 09:00 up to and
        // including 10:00, and completed after that. Cancelled does not follow from dates, so it
        // is matched on the column.
        if (status == record_status::kUpcoming)
            c.add(QStringLiteral("start_date > ?"), {now});
        else if (status == record_status::kOngoing)
            c.add(QStringLiteral("start_date <= ? AND end_date >= ?"), {now, now});
        else if (status == record_status::kCompleted)
            c.add(QStringLiteral("end_date < ?"), {now});
        else if (status == record_status::kCancelled)
            c.add(QStringLiteral("status = ?"), {status});
    }
    if (const SqlValue* v = Conditions::chosen(filters, "priority"))
        c.add(QStringLiteral("priority = ?"), {v->toDisplayString().toLower()});
    // The brackets hold the two title and description tests together; beside a status or priority
    // condition, AND would otherwise bind more tightly than OR.
    if (const auto term = Conditions::searchTerm(filters))
        c.add(QStringLiteral("(title LIKE ? OR description LIKE ?)"), {*term, *term});
    return table_reads::readAll<EventModel>(db, kEvents, c.options(kOrder));
}

bool EventProvider::updateEventStatuses(RecordList<EventModel>& events,
                                        const std::shared_ptr<SqliteDatabase>& db) {
    const Timestamp now = Clock::now();
    bool changed = false;
    for (EventPtr& event : events) {
        // Cancelled outranks the dates: such an event is not turned back into upcoming, ongoing or
        // completed.
        if (event->status == record_status::kCancelled)
            continue;
        const std::optional<QString> status =
            store::scheduleStatus(now, event->startDate, event->endDate);
        // An event for which the dates give no status, or the one it already has, is left alone
        // and causes no write.
        if (!status || *status == event->status)
            continue;
        // The models are shared and const, so the list entry is pointed at a changed copy; whoever
        // holds the old one still sees the old status.
        event = std::make_shared<const EventModel>(event->copyWith({.status = *status}));
        changed = true;
        // The write is started and not awaited, so a slow one does not delay the list. An event
        // without an id has no row to address and is corrected in memory only.
        if (event->id)
            detach(updateEventStatusInDatabase(db, *event->id, *status));
    }
    return changed;
}

// Nobody waits for this task, so it takes its arguments by value and keeps its own share of the
// database handle until the write is over.
QCoro::Task<> EventProvider::updateEventStatusInDatabase(std::shared_ptr<SqliteDatabase> db,
                                                         qint64 id, QString status) {
    return store::writeStatus(std::move(db), kEvents, id, std::move(status),
                              QStringLiteral("Error updating event status in database: "));
}

QCoro::Task<bool> EventProvider::addEvent(EventModel event) {
    return succeeded(write<qint64>(
        writeRules("add", "adding"),
        [this, event] { return store::insertRow(m_database, kEvents, event.toMap()); },
        [this](qint64) { countAdded(); }));
}

QCoro::Task<bool> EventProvider::updateEvent(EventModel event) {
    return succeeded(
        write<int>(writeRules("update", "updating", NothingWritten::Gone), [this, event] {
            // Whatever updatedAt the caller passed in is replaced by the program clock's time.
            return store::updateRow(m_database, kEvents, SqlValue::from(event.id),
                                    event.copyWith({.updatedAt = Clock::now()}).toMap());
        }));
}

QCoro::Task<bool> EventProvider::deleteEvent(qint64 id) {
    // The size passed to countDeleted still includes the deleted event, unless a load has replaced
    // m_events meanwhile.
    return succeeded(write<int>(
        writeRules("delete", "deleting", NothingWritten::Gone),
        [this, id] { return store::deleteRow(m_database, kEvents, id); },
        [this](int) { countDeleted(m_events.size()); }));
}

// Passes no filters, so a change made while a filter is on brings back the plain list, with the
// upcoming events read afresh.
QCoro::Task<> EventProvider::reload() {
    return loadEvents();
}
