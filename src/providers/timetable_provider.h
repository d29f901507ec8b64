#pragma once

#include "models/school_timings.h"
#include "models/timetable_model.h"
#include "models/timetable_slot.h"
#include "providers/provider.h"

#include <QCoroTask>
#include <QList>

#include <memory>

class DatabaseHelper;

// Every timetable (newest first), the active one with its slots, and the
// school timings. Only loadTimetables() sets the loading flag and clears
// error(); every failure keeps its own text.
class TimetableProvider : public Provider {
    Q_OBJECT
public:
    using TimetablePtr = std::shared_ptr<const TimetableModel>;
    using SlotPtr = std::shared_ptr<const TimetableSlot>;
    using TimingsPtr = std::shared_ptr<const SchoolTimings>;

    explicit TimetableProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const QList<TimetablePtr>& timetables() const { return m_timetables; }
    const QList<SlotPtr>& slots() const { return m_slots; }
    const TimetablePtr& activeTimetable() const { return m_activeTimetable; }
    // None before the first loadSchoolTimings().
    const TimingsPtr& schoolTimings() const { return m_schoolTimings; }

    // What a school without stored timings starts with.
    static SchoolTimings defaultSchoolTimings();

    QCoro::Task<> loadTimetables();
    QCoro::Task<> loadTimetableSlots(qint64 timetableId);
    QCoro::Task<> loadSchoolTimings();
    // Each write returns whether its own statements succeeded; a failure is
    // also kept in error().
    // An active timetable first makes every other of its class inactive.
    QCoro::Task<bool> createTimetable(TimetableModel timetable);
    // Inserts a slot without id, updates the row of a slot with one.
    QCoro::Task<bool> saveSlot(TimetableSlot slot);
    QCoro::Task<bool> deleteSlot(qint64 id);
    QCoro::Task<bool> saveSchoolTimings(SchoolTimings timings);

private:
    QCoro::Task<QList<SlotPtr>> readSlots(qint64 timetableId);
    void keepFailure();

    DatabaseHelper& m_database;
    QList<TimetablePtr> m_timetables;
    QList<SlotPtr> m_slots;
    TimetablePtr m_activeTimetable;
    TimingsPtr m_schoolTimings;
};
