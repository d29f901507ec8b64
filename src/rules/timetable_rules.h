#pragma once

#include "models/timetable_slot.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <optional>
#include <vector>

struct ClassModel;
struct SubjectModel;

// The rules of the daily timetable that need no window: how slots form time
// rows, break rows and period numbers, the teaching time, subject colours, the
// default times of a new period, the overlap tests and the schedule rows that
// the schedule views and documents share. Times of day are compared in minutes
// since midnight.
namespace timetable_rules {

using SlotPtr = std::shared_ptr<const TimetableSlot>;
using SlotList = QList<SlotPtr>;
using SubjectList = QList<std::shared_ptr<const SubjectModel>>;
using ClassList = QList<std::shared_ptr<const ClassModel>>;

// A stored time in the 12-hour form ("1:05 pm") or the 24-hour form ("13:00");
// 8:00 for anything it cannot read ("9:60", "10:30:00", "13:00 PM", "").
QTime parseTimeOfDay(const QString& text);
int minutesOf(const QTime& time);
// The 12-hour text the slots store: 8:05 AM.
QString formatTimeOfDay(const QTime& time);

// The slots in force: those whose class id names one of `classes`, every stored class. A
// deleted class's slots stay stored but give the grid no row and its teachers no busy time.
// While the classes are not known (not yet read, or their read failed) every slot counts.
SlotList slotsInForce(const SlotList& slots, const ClassList& classes, bool classesKnown);

// The row key of a slot: "start - end" when both times are set, else its
// time_slot text when that is not empty, else none.
std::optional<QString> slotKey(const TimetableSlot& slot);
// Whether the slot lies in the row keyed `key`: by its times, or by its
// time_slot text.
bool slotMatchesKey(const TimetableSlot& slot, const QString& key);
// Minutes of the text before the first " - " of a key (8:00 when unreadable).
int keyStartMinutes(const QString& key);
// The row keys of the slots, once each, by start time; equal starts keep their
// order of first appearance.
QStringList uniqueTimeSlots(const SlotList& slots);
// The key as the grid shows it: without " (BREAK)" and " (LUNCH)".
QString displayTiming(const QString& key);
// The sum of end minus start over the keys that are not break rows and hold
// neither "BREAK" nor "LUNCH": "6:30", "6", "0:45".
QString totalTeachingTime(const QStringList& keys, const std::vector<bool>& isBreakRow);

// The rows of a timetable, grouped in one pass over its slots. A cell is the
// first slot in store order of that class that matches the row.
class TimetableLayout {
public:
    static TimetableLayout build(const SlotList& slots);

    // Sorted as uniqueTimeSlots() sorts them.
    const QStringList& keys() const { return m_keys; }
    int rowCount() const { return int(m_keys.size()); }
    // The row of a key, or -1.
    int rowOf(const QString& key) const { return m_rowOf.value(key, -1); }
    // Some slot of some class matching the row is a break.
    bool isBreakRow(int row) const { return m_rows[size_t(row)].isBreak; }
    // 1 plus the number of rows before it that are not break rows.
    int periodNumber(int row) const { return m_rows[size_t(row)].period; }
    // The first break slot matching the row, or null.
    const SlotPtr& firstBreak(int row) const { return m_rows[size_t(row)].firstBreak; }
    // The grid's label of a break row: the first break's type in upper case, or "BREAK".
    QString breakLabel(int row) const;
    // The first slot of the class (its row id as decimal text) in the row, or null.
    SlotPtr cellSlot(int row, const QString& classId) const;
    QString totalTeachingTime() const {
        return timetable_rules::totalTeachingTime(m_keys, m_breakRows);
    }

private:
    struct Row {
        bool isBreak = false;
        int period = 0;
        SlotPtr firstBreak;
        const QHash<QString, SlotPtr>* cells = nullptr;
    };
    struct Group {
        bool isBreak = false;
        SlotPtr firstBreak;
        QHash<QString, SlotPtr> firstByClass;
    };

    QStringList m_keys;
    std::vector<Row> m_rows;
    std::vector<bool> m_breakRows;
    QHash<QString, int> m_rowOf;
    // Shared so that copies of a layout keep the rows' cell tables valid.
    std::shared_ptr<const std::vector<Group>> m_groups;
};

// Every slot matching the key, in store order.
SlotList rowMembers(const SlotList& slots, const QString& key);
// The members of the row that are breaks, or with `breaks` false its teaching slots.
SlotList rowSlots(const SlotList& slots, const QString& key, bool breaks);

// The colour of a subject name (0xAARRGGBB): the stored colour of the active
// subject of that name (exact, then ignoring case), else the built-in table of
// subject words, else grey.
quint32 subjectColor(const QString& name, const SubjectList& activeSubjects);
// A stored colour text ("#4CAF50") read as the grid reads it; none when unreadable.
std::optional<quint32> storedColor(const QString& text);

// Default times of a new period: from the latest stored end (never before
// 8:00), 45 minutes long, the end wrapping past midnight.
struct TimeRange {
    QTime start;
    QTime end;
};
TimeRange nextTimeSlot(const SlotList& slots);
// The times an editing dialog opens with: the slot's when it has both, else
// the two halves of the row key around " - ", else `fallback`.
TimeRange openingTimes(const TimetableSlot* slot, const QString& key, const TimeRange& fallback);
// Where period N opens when nothing else tells: at hour N + 7, never past
// 23:00, for 45 minutes.
TimeRange periodFallback(int periodNumber);

// [aStart, aEnd) and [bStart, bEnd) share a minute; touching ranges do not.
constexpr bool rangesOverlap(int aStart, int aEnd, int bStart, int bEnd) {
    return aStart < bEnd && bStart < aEnd;
}
// Another slot of that teacher, in any class, breaks included, overlaps the
// range. Slots without both times never clash; the excluded id is skipped.
bool isTeacherBusyAtTimeRange(const SlotList& slots, const QString& teacherId, const QTime& start,
                              const QTime& end, std::optional<qint64> excludeId);
// Another slot of that class, breaks included, overlaps the range.
bool hasTimeConflictWithOtherSlots(const SlotList& slots, const QString& classId,
                                   const QTime& start, const QTime& end,
                                   std::optional<qint64> excludeId);

// The slot at new times: both as 12-hour texts, time_slot "start - end" (no
// break type) and the duration in minutes.
TimetableSlot withTimes(TimetableSlot slot, const QTime& start, const QTime& end);

// What giving `moved` (stored slots) the new range would clash with, judged
// against every slot as it would stand after the move.
enum class Clash { None, Class, Teacher };
Clash clashAfterMove(const SlotList& slots, const SlotList& moved, const QTime& start,
                     const QTime& end);

// One line of a class's or a teacher's day.
struct ScheduleRow {
    enum class Type { Break, Free, Teaching };
    Type type = Type::Free;
    QString period;   // "Period 3", or the break's type
    QString subject;  // the subject, "Free Period", or the break's type
    QString other;    // the teacher (class day) or the class (teacher day); "-" when none
    QString timing;   // the row key as stored
    SlotPtr slot;     // none for free rows

    // "break", "free" or "teaching".
    QString typeText() const;
};
enum class ScheduleOf { Class, Teacher };
// A line for every row of the whole timetable, in order: the break rows of any
// class, else the first of `own` in the row when it has a subject and a
// teacher name, else a free period.
QList<ScheduleRow> scheduleRows(const TimetableLayout& whole, const SlotList& own, ScheduleOf of);

}  // namespace timetable_rules
