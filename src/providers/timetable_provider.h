#pragma once

#include "models/school_timings.h"
#include "models/timetable_model.h"
#include "models/timetable_slot.h"
#include "providers/provider.h"
#include "providers/store_records.h"

#include <QCoroTask>

class DatabaseHelper;

// Every timetable (newest first), the active one with its slots, and the
// school timings. Only loadTimetables() sets the loading flag and clears
// error(); every failure keeps its own text.
class TimetableProvider : public Provider {
    Q_OBJECT
public:
    explicit TimetableProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<TimetableModel>& timetables() const { return m_timetables; }
    const RecordList<TimetableSlot>& slots() const { return m_slots; }
    const TimetablePtr& activeTimetable() const { return m_activeTimetable; }
    // Whether the last loadTimetables() read every timetable: false before the first and
    // after a failed one, when an empty list says nothing of what is stored.
    bool timetablesRead() const { return m_timetablesRead; }
    // None before the first loadSchoolTimings().
    const SchoolTimingsPtr& schoolTimings() const { return m_schoolTimings; }

    // What a school without stored timings starts with.
    static SchoolTimings defaultSchoolTimings();

    // The active timetable is the newest active one.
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
    // Timings whose row is gone fail with "Record no longer exists".
    QCoro::Task<bool> saveSchoolTimings(SchoolTimings timings);

private:
    // The first active timetable of the list read and its slots, as a further read of a load.
    QCoro::Task<> readActive(const RecordList<TimetableModel>& newestFirst);

    DatabaseHelper& m_database;
    RecordList<TimetableModel> m_timetables;
    RecordList<TimetableSlot> m_slots;
    TimetablePtr m_activeTimetable;
    SchoolTimingsPtr m_schoolTimings;
    bool m_timetablesRead = false;
};
