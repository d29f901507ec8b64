#include "providers/timetable_provider.h"

#include "database/database_helper.h"
#include "platform/errors.h"
#include "providers/store_support.h"

#include <QCoroFuture>
#include <QPointer>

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
// id they are stored under. The table holds one school day: timings without an id that
// meet a stored row update it, as when the dialog saves while the page's first load is
// still storing the defaults, so the next load reads the day saved last.
QCoro::Task<std::optional<qint64>> storeTimings(DatabaseHelper& database, SchoolTimings timings) {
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
    co_await store::updateRow(database, kTimings, *timings.id, timings.toMap());
    co_return timings.id;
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

QCoro::Task<RecordList<TimetableSlot>> TimetableProvider::readSlots(qint64 timetableId) {
    auto db = co_await m_database.database();
    QueryOptions q;
    q.where = QStringLiteral("timetable_id = ?");
    q.whereArgs = SqlArgs{timetableId};
    co_return co_await store::readShared<TimetableSlot>(db, kSlots, q);
}

QCoro::Task<> TimetableProvider::loadTimetables() {
    QPointer self(this);
    setLoading(true);
    try {
        auto db = co_await m_database.database();
        QueryOptions all;
        all.orderBy = QStringLiteral("created_at DESC");
        RecordList<TimetableModel> timetables =
            co_await store::readShared<TimetableModel>(db, kTimetables, all);
        if (!self)
            co_return;
        m_timetables = std::move(timetables);
        QueryOptions active;
        active.where = QStringLiteral("is_active = ?");
        active.whereArgs = SqlArgs{1};
        const RecordList<TimetableModel> actives =
            co_await store::readShared<TimetableModel>(db, kTimetables, active);
        if (!self)
            co_return;
        if (!actives.isEmpty()) {
            m_activeTimetable = actives.first();
            // Read here rather than through loadTimetableSlots(), so that a
            // failed slot read stays this load's error instead of being cleared.
            RecordList<TimetableSlot> loaded = co_await readSlots(*m_activeTimetable->id);
            if (!self)
                co_return;
            m_slots = std::move(loaded);
            notify();
        }
        setError(std::nullopt);
    } catch (...) {
        if (!self)
            co_return;
        keepFailure({}, errorText(std::current_exception()));
    }
    setLoading(false);
}

QCoro::Task<> TimetableProvider::loadTimetableSlots(qint64 timetableId) {
    QPointer self(this);
    try {
        RecordList<TimetableSlot> loaded = co_await readSlots(timetableId);
        if (!self)
            co_return;
        m_slots = std::move(loaded);
        notify();
    } catch (...) {
        if (!self)
            co_return;
        reportFailure({}, errorText(std::current_exception()));
    }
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
    QPointer self(this);
    try {
        auto db = co_await m_database.database();
        QueryOptions first;
        first.limit = 1;
        const Rows rows = co_await db->query(kTimings, first);
        if (!self)
            co_return;
        if (!rows.isEmpty()) {
            m_schoolTimings =
                std::make_shared<const SchoolTimings>(SchoolTimings::fromMap(rows.first()));
        } else {
            const SchoolTimings defaults = defaultSchoolTimings();
            m_schoolTimings = std::make_shared<const SchoolTimings>(defaults);
            co_await saveSchoolTimings(defaults);
            if (!self)
                co_return;
        }
        notify();
    } catch (...) {
        if (!self)
            co_return;
        keepFailure({.logPrefix = QStringLiteral("Error loading school timings: ")},
                    errorText(std::current_exception()));
        SchoolTimings unsaved = defaultSchoolTimings();
        unsaved.bellTimes.clear();
        m_schoolTimings = std::make_shared<const SchoolTimings>(std::move(unsaved));
        notify();
    }
}

QCoro::Task<bool> TimetableProvider::saveSchoolTimings(SchoolTimings timings) {
    return succeeded(write<std::optional<qint64>>(
        kWrites, [this, timings] { return storeTimings(m_database, timings); },
        [this, timings](const std::optional<qint64>& id) {
            SchoolTimings stored = timings;
            stored.id = id;
            m_schoolTimings = std::make_shared<const SchoolTimings>(std::move(stored));
        }));
}
