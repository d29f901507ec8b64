#include "providers/timetable_provider.h"

#include "database/database_helper.h"
#include "providers/store_support.h"

#include <QCoroFuture>

#include <algorithm>

namespace {
const QString kTimetables = QStringLiteral("timetables");
const QString kSlots = QStringLiteral("timetable_slots");
const QString kTimings = QStringLiteral("school_timings");

// Quiet writes that notify when they succeed.
const WriteRules kWrites{.after = AfterWrite::Notify};
// An update or delete that finds no row fails: the slot was deleted meanwhile.
const WriteRules kRowWrites{.nothingWritten = NothingWritten::Gone, .after = AfterWrite::Notify};

// One transaction: a failed insert must not leave the class with no active
// timetable.
QCoro::Task<qint64> insertRetiringOthers(DatabaseHelper& database, TimetableModel timetable) {
    auto db = co_await database.database();
    const Row values = timetable.toMap();
    const bool active = timetable.isActive;
    const QString classId = timetable.classId;
    const auto deactivateAndInsert = [values, active, classId](SqlSession& s) {
        SqlTransaction tx(s);
        if (active) {
            const Row inactive{{QStringLiteral("is_active"), 0}};
            s.update(kTimetables, inactive, QStringLiteral("class_id = ?"), {classId});
        }
        const qint64 newId = s.insert(kTimetables, values);
        tx.commit();
        return newId;
    };
    co_return co_await db->run(deactivateAndInsert);
}

// Inserts timings without id, updates the row of timings with one; gives the
// id they are stored under, 0 when the row of their id is gone. The table holds one school
// day: timings without an id that meet a stored row update it, as when the dialog saves while
// the page's first load is still storing the defaults, so the next load reads the day saved
// last.
QCoro::Task<qint64> storeTimings(DatabaseHelper& database, SchoolTimings timings) {
    if (!timings.id) {
        auto db = co_await database.database();
        const auto job = [values = timings.toMap()](SqlSession& s) mutable -> qint64 {
            const Rows stored =
                s.rawQuery(QStringLiteral("SELECT id FROM school_timings ORDER BY id LIMIT 1"));
            if (stored.isEmpty())
                return s.insert(kTimings, values);
            const qint64 id = stored.first().valueAt(0).toInteger();
            values.set(QStringLiteral("id"), id);
            s.update(kTimings, values, QStringLiteral("id = ?"), {id});
            return id;
        };
        const qint64 id = co_await db->run(job);
        co_return id;
    }
    const int written = co_await store::updateRow(database, kTimings, *timings.id, timings.toMap());
    co_return written > 0 ? *timings.id : 0;
}
QCoro::Task<RecordList<TimetableSlot>> readSlots(DatabaseHelper& database, qint64 timetableId) {
    QueryOptions q;
    q.where = QStringLiteral("timetable_id = ?");
    q.whereArgs = SqlArgs{timetableId};
    return store::readShared<TimetableSlot>(database, kSlots, q);
}

// The stored timings, none when the table holds no row.
QCoro::Task<std::optional<SchoolTimings>> readSchoolTimings(DatabaseHelper& database) {
    auto db = co_await database.database();
    QueryOptions first;
    first.limit = 1;
    const Rows rows = co_await db->query(kTimings, first);
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return SchoolTimings::fromMap(rows.first());
}

}  // namespace

TimetableProvider::TimetableProvider(DatabaseHelper& database, QObject* parent)
    : Provider(parent), m_database(database) {}

SchoolTimings TimetableProvider::defaultSchoolTimings() {
    return {
        .startTime = QStringLiteral("8:00"),
        .endTime = QStringLiteral("15:00"),
        .breakTimes = {QStringLiteral("10:15"), QStringLiteral("12:45")},
        .bellTimes = {QStringLiteral("8:00"), QStringLiteral("8:45"), QStringLiteral("9:30"),
                      QStringLiteral("10:15"), QStringLiteral("10:30"), QStringLiteral("11:15"),
                      QStringLiteral("12:00"), QStringLiteral("12:45"), QStringLiteral("13:30"),
                      QStringLiteral("14:15"), QStringLiteral("15:00")},
        .periodDuration = 45,
        .breakDuration = 15,
    };
}

QCoro::Task<> TimetableProvider::loadTimetables() {
    QueryOptions all;
    all.orderBy = QStringLiteral("created_at DESC, id DESC");
    return finished(load<RecordList<TimetableModel>>(
        {},
        {.read = [this,
                  all] { return store::readShared<TimetableModel>(m_database, kTimetables, all); },
         .take =
             [this](RecordList<TimetableModel>& read) {
                 m_timetables = read;
                 m_timetablesRead = true;
             },
         .then = [this](const RecordList<TimetableModel>& read) { return readActive(read); },
         .failed =
             [this] {
                 m_timetablesRead = false;
             }}));
}

QCoro::Task<> TimetableProvider::readActive(const RecordList<TimetableModel>& newestFirst) {
    // The newest active one: with two, the older one's slots stay hidden until it is the
    // only one left.
    const auto active = std::find_if(newestFirst.begin(), newestFirst.end(),
                                     [](const TimetablePtr& t) { return t->isActive && t->id; });
    if (active == newestFirst.end())
        return nothingMore();
    m_activeTimetable = *active;
    // The slots are read here rather than through loadTimetableSlots(), so that a failed slot
    // read stays this load's error instead of being cleared.
    return readMore<RecordList<TimetableSlot>>(
        {.read = [this, id = *(*active)->id] { return readSlots(m_database, id); },
         .take =
             [this](RecordList<TimetableSlot>& read) {
                 m_slots = std::move(read);
                 notify();
             }});
}

QCoro::Task<> TimetableProvider::loadTimetableSlots(qint64 timetableId) {
    return finished(load<RecordList<TimetableSlot>>(
        {.loading = false, .clearsErrorOnSuccess = false, .notifies = true},
        {.read = [this, timetableId] { return readSlots(m_database, timetableId); },
         .take =
             [this](RecordList<TimetableSlot>& read) {
                 m_slots = std::move(read);
             }}));
}

QCoro::Task<bool> TimetableProvider::createTimetable(TimetableModel timetable) {
    return succeeded(write<qint64>(
        kWrites, [this, timetable] { return insertRetiringOthers(m_database, timetable); },
        [this, timetable](qint64 id) {
            const auto stored = std::make_shared<const TimetableModel>(timetable.copyWith(id));
            m_timetables.prepend(stored);
            if (stored->isActive) {
                m_activeTimetable = stored;
                m_slots.clear();
            }
        }));
}

QCoro::Task<bool> TimetableProvider::saveSlot(TimetableSlot slot) {
    if (!slot.id) {
        return succeeded(write<qint64>(
            kWrites, [this, slot] { return store::insertRow(m_database, kSlots, slot.toMap()); },
            [this, slot](qint64 id) {
                m_slots.append(std::make_shared<const TimetableSlot>(slot.copyWith({.id = id})));
            }));
    }
    return succeeded(write<int>(
        kRowWrites,
        [this, slot] { return store::updateRow(m_database, kSlots, *slot.id, slot.toMap()); },
        [this, slot](int) {
            const auto it =
                std::find_if(m_slots.begin(), m_slots.end(),
                             [&slot](const TimetableSlotPtr& s) { return s->id == slot.id; });
            if (it != m_slots.end())
                *it = std::make_shared<const TimetableSlot>(slot);
        }));
}

QCoro::Task<bool> TimetableProvider::deleteSlot(qint64 id) {
    return succeeded(write<int>(
        kRowWrites, [this, id] { return store::deleteRow(m_database, kSlots, id); },
        [this, id](int) {
            m_slots.removeIf([id](const TimetableSlotPtr& s) { return s->id == id; });
        }));
}

QCoro::Task<> TimetableProvider::loadSchoolTimings() {
    // With no stored row the defaults are shown and stored; an unreadable table leaves
    // defaults without bells, unsaved.
    return finished(load<std::optional<SchoolTimings>>(
        {.loading = false,
         .clearsErrorOnSuccess = false,
         .notifies = true,
         .failure = {.logPrefix = QStringLiteral("Error loading school timings: ")}},
        {.read = [this] { return readSchoolTimings(m_database); },
         .take =
             [this](std::optional<SchoolTimings>& stored) {
                 m_schoolTimings =
                     std::make_shared<const SchoolTimings>(stored.value_or(defaultSchoolTimings()));
             },
         .then =
             [this](const std::optional<SchoolTimings>& stored) {
                 return stored ? nothingMore()
                               : finished(saveSchoolTimings(defaultSchoolTimings()));
             },
         .failed =
             [this] {
                 SchoolTimings unsaved = defaultSchoolTimings();
                 unsaved.bellTimes.clear();
                 m_schoolTimings = std::make_shared<const SchoolTimings>(std::move(unsaved));
             }}));
}

QCoro::Task<bool> TimetableProvider::saveSchoolTimings(SchoolTimings timings) {
    return succeeded(write<qint64>(
        kRowWrites, [this, timings] { return storeTimings(m_database, timings); },
        [this, timings](qint64 id) {
            SchoolTimings stored = timings;
            stored.id = id;
            m_schoolTimings = std::make_shared<const SchoolTimings>(std::move(stored));
        }));
}
