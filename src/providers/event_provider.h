#pragma once

#include "models/event_model.h"
#include "models/store_figures.h"
#include "providers/filtered_provider.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>

#include <memory>

class DatabaseHelper;
class SqliteDatabase;

// One page of school events by start date, or every event matching a filters
// map. Each load works out the statuses from the clock (a cancelled event
// keeps its status) and writes the changed ones to their rows in the
// background.
class EventProvider : public FilteredProvider {
    Q_OBJECT
public:
    using Figures = EventFigures;
    static constexpr int kUpcomingLimit = 10;

    explicit EventProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<EventModel>& events() const { return m_events; }
    const Figures& figures() const { return m_figures; }
    // The loaded events whose start lies after now.
    RecordList<EventModel> upcomingEvents() const;

    // No filters or an empty map: the page at currentPage(). Any other map:
    // every match, unpaged, with currentPage() 1. Keys: "status" ("upcoming",
    // "ongoing", "completed" by the dates; "cancelled" by the stored status),
    // "priority", "searchQuery".
    // A load overtaken by a later one drops its result.
    QCoro::Task<> loadEvents(FilterMap filters = {});
    // As loadEvents, without the figures: the list the events page shows. The
    // figures stay as the last full load or write read them, unless this load overtakes a
    // full one, whose figures it then reads.
    QCoro::Task<> loadPage(FilterMap filters = {});
    // Each write returns whether its own statement succeeded, apart from the
    // reload of the plain page that follows it; error() follows the reload.
    QCoro::Task<bool> addEvent(EventModel event);
    QCoro::Task<bool> updateEvent(EventModel event);
    QCoro::Task<bool> deleteEvent(qint64 id);

private:
    // A load's list and figures, and the handle they were read through.
    struct Read {
        std::shared_ptr<SqliteDatabase> db;
        ListRead<EventModel> list;
        Figures figures;
    };
    static QCoro::Task<Read> readEvents(DatabaseHelper& database, FilterMap filters, int limit,
                                        int page, bool withFigures);
    QCoro::Task<> loadList(FilterMap filters, bool withFigures);

    QCoro::Task<> reload() override;
    static QFuture<PageResult<EventModel>> getEventsPaginated(
        const std::shared_ptr<SqliteDatabase>& db, int limit, int page);
    static QFuture<QList<EventModel>> searchEventsInDB(const std::shared_ptr<SqliteDatabase>& db,
                                                       const FilterMap& filters);
    // Works out the statuses of a read and queues the writes of the changed
    // ones; whether any changed.
    static bool updateEventStatuses(RecordList<EventModel>& events,
                                    const std::shared_ptr<SqliteDatabase>& db);
    static QCoro::Task<> updateEventStatusInDatabase(std::shared_ptr<SqliteDatabase> db, qint64 id,
                                                     QString status);

    DatabaseHelper& m_database;
    RecordList<EventModel> m_events;
    Figures m_figures;
};
