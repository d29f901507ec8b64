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

void TimetableProvider::keepFailure() {
    setError(errorText(std::current_exception()));
    notify();
}

QCoro::Task<QList<TimetableProvider::SlotPtr>> TimetableProvider::readSlots(qint64 timetableId) {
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
        QList<TimetablePtr> timetables =
            co_await store::readShared<TimetableModel>(db, kTimetables, all);
        if (!self)
            co_return;
        m_timetables = std::move(timetables);
        QueryOptions active;
        active.where = QStringLiteral("is_active = ?");
        active.whereArgs = SqlArgs{1};
        const QList<TimetablePtr> actives =
            co_await store::readShared<TimetableModel>(db, kTimetables, active);
        if (!self)
            co_return;
        if (!actives.isEmpty()) {
            m_activeTimetable = actives.first();
            // Read here rather than through loadTimetableSlots(), so that a
            // failed slot read stays this load's error instead of being cleared.
            QList<SlotPtr> loaded = co_await readSlots(*m_activeTimetable->id);
            if (!self)
                co_return;
            m_slots = std::move(loaded);
            notify();
        }
        setError(std::nullopt);
    } catch (...) {
        if (!self)
            co_return;
        setError(errorText(std::current_exception()));
    }
    setLoading(false);
}

QCoro::Task<> TimetableProvider::loadTimetableSlots(qint64 timetableId) {
    QPointer self(this);
    try {
        QList<SlotPtr> loaded = co_await readSlots(timetableId);
        if (!self)
            co_return;
        m_slots = std::move(loaded);
        notify();
    } catch (...) {
        if (!self)
            co_return;
        keepFailure();
    }
}

QCoro::Task<bool> TimetableProvider::createTimetable(TimetableModel timetable) {
    QPointer self(this);
    try {
        auto db = co_await m_database.database();
        const Row values = timetable.toMap();
        const bool active = timetable.isActive;
        const QString classId = timetable.classId;
        // One transaction: a failed insert must not leave the class with no
        // active timetable.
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
        const qint64 id = co_await db->run(deactivateAndInsert);
        if (!self)
            co_return false;
        const auto stored = std::make_shared<const TimetableModel>(timetable.copyWith(id));
        m_timetables.prepend(stored);
        if (stored->isActive) {
            m_activeTimetable = stored;
            m_slots.clear();
        }
        notify();
        co_return true;
    } catch (...) {
        if (!self)
            co_return false;
        keepFailure();
    }
    co_return false;
}

QCoro::Task<bool> TimetableProvider::saveSlot(TimetableSlot slot) {
    QPointer self(this);
    try {
        auto db = co_await m_database.database();
        if (!slot.id) {
            const qint64 id = co_await db->insert(kSlots, slot.toMap());
            if (!self)
                co_return false;
            m_slots.append(std::make_shared<const TimetableSlot>(slot.copyWith({.id = id})));
        } else {
            const SqlArgs where{*slot.id};
            co_await db->update(kSlots, slot.toMap(), QStringLiteral("id = ?"), where);
            if (!self)
                co_return false;
            const auto it = std::find_if(m_slots.begin(), m_slots.end(),
                                         [&slot](const SlotPtr& s) { return s->id == slot.id; });
            if (it != m_slots.end())
                *it = std::make_shared<const TimetableSlot>(slot);
        }
        notify();
        co_return true;
    } catch (...) {
        if (!self)
            co_return false;
        keepFailure();
    }
    co_return false;
}

QCoro::Task<bool> TimetableProvider::deleteSlot(qint64 id) {
    QPointer self(this);
    try {
        auto db = co_await m_database.database();
        const SqlArgs where{id};
        co_await db->remove(kSlots, QStringLiteral("id = ?"), where);
        if (!self)
            co_return false;
        m_slots.removeIf([id](const SlotPtr& s) { return s->id == id; });
        notify();
        co_return true;
    } catch (...) {
        if (!self)
            co_return false;
        keepFailure();
    }
    co_return false;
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
        const QString text = errorText(std::current_exception());
        setError(text);
        store::logFailure(QStringLiteral("Error loading school timings: "), text);
        SchoolTimings unsaved = defaultSchoolTimings();
        unsaved.bellTimes.clear();
        m_schoolTimings = std::make_shared<const SchoolTimings>(std::move(unsaved));
        notify();
    }
}

QCoro::Task<bool> TimetableProvider::saveSchoolTimings(SchoolTimings timings) {
    QPointer self(this);
    try {
        auto db = co_await m_database.database();
        if (!timings.id) {
            timings.id = co_await db->insert(kTimings, timings.toMap());
        } else {
            const SqlArgs where{*timings.id};
            co_await db->update(kTimings, timings.toMap(), QStringLiteral("id = ?"), where);
        }
        if (!self)
            co_return false;
        m_schoolTimings = std::make_shared<const SchoolTimings>(std::move(timings));
        notify();
        co_return true;
    } catch (...) {
        if (!self)
            co_return false;
        keepFailure();
    }
    co_return false;
}
