#pragma once

#include "models/class_model.h"
#include "models/exam_model.h"
#include "models/subject_model.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QTime>

#include <memory>
#include <optional>
#include <utility>

// The rules of the exams page that need no window: which schedule an exam
// belongs to, the figures and texts of the schedule cards, the date and time
// texts the page reads back, the filters and tables of a schedule's details,
// and what saving the schedule editor writes. A schedule has no record of its
// own: it is the exams whose names share a schedule name.
namespace exam_rules {

using ExamPtr = std::shared_ptr<const ExamModel>;
using ExamList = QList<ExamPtr>;
using ClassList = QList<std::shared_ptr<const ClassModel>>;
using SubjectList = QList<std::shared_ptr<const SubjectModel>>;

// What joins a schedule name and a subject name in the name of an exam.
inline constexpr QStringView kNameSeparator = u" - ";

// The schedule an exam belongs to: the text before the first " - " of its name
// (possibly empty); without one, a schedule named after the kind of exam the
// name mentions ("Mid-Term Exams", "Final Exams", ...) or "General Exams".
QString extractExamScheduleName(const QString& examName);

// "unknown" for no exams; else "ongoing" when any is ongoing, else "upcoming"
// when any is upcoming, else "completed" when all are, else "mixed". Status
// texts compare exactly.
QString getOverallStatus(const ExamList& exams);

// A copy in exam-date order, earliest first; exams on the same moment keep
// their order.
ExamList sortedByDate(ExamList exams);
// "" for no exams; the date text of the earliest exam date, and when the
// latest is another moment, " - " and the date text of that one.
QString getDateRange(const ExamList& exams);

// The date that a short month date text ("Mar 5, 2025") stands for, at
// midnight: an unknown month reads as January, an unreadable day as 1, an
// unreadable year as this year; a text of other than three blank-separated
// parts gives the present moment.
Timestamp parseFormattedDate(const QString& text);

// A stored exam time ("9:00 AM", "12:15 am", "14:00") as a time of day; 9:00
// for a text it cannot read, and for an hour or minute out of range.
QTime parseTimeString(const QString& text);

// One card of the list: the schedule's exams in the store's order and what the
// card shows of them.
struct Schedule {
    QString name;
    ExamList exams;
    int classCount = 0;  // distinct class ids
    QString status;      // getOverallStatus(exams)
    QString dateRange;   // getDateRange(exams)
};

// The list view: every schedule in the order of its first exam in the store's
// list, and the four summary figures.
struct ExamOverview {
    QList<Schedule> schedules;
    qsizetype totalExams = 0;
    qsizetype classesInvolved = 0;  // distinct class ids over all exams
    qsizetype subjects = 0;         // distinct subject ids over all exams
};
ExamOverview overview(const ExamList& exams);

// Distinct class ids among the exams.
int classCount(const ExamList& exams);

// --- Details -------------------------------------------------------------

// The exams of one date text, in list order.
struct DateGroup {
    QString dateText;
    ExamList exams;
};
// The exams grouped by the date text of their dates, groups in date order
// (dates read back from their texts, so they sort as dates, not as text).
QList<DateGroup> groupByDate(const ExamList& exams);

struct ClassOption {
    QString classId;
    QString className;  // as the first exam of the class stores it
};
// One entry per distinct class id, in the order of first appearance.
QList<ClassOption> classOptions(const ExamList& exams);

// The exams of the class (when given) on the day of the date text (when given).
ExamList filterExams(const ExamList& exams, const std::optional<QString>& classId,
                     const std::optional<QString>& dateText);

// One row of a details table; the date text is empty where the row continues
// the date of the row above.
struct DetailRow {
    QString dateText;
    ExamPtr exam;
};
// Every exam by date group, each group's exams in class-name order (plain
// text); the date text in the first row of its group only.
QList<DetailRow> allExamRows(const QList<DateGroup>& groups);
// One exam per class and subject (a later one takes the earlier one's place),
// by class name, then by start time as plain text.
ExamList oneDateRows(const ExamList& exams);
// One exam per exam date and subject (a later one takes the earlier one's
// place), by exam date, then by start time as plain text.
ExamList oneClassRows(const ExamList& exams);

// --- Editor ---------------------------------------------------------------

// The choice of one cell of the editor: a class on a day. The subject name is
// the one known when the subject was chosen or the exam loaded, so a subject
// that is no longer offered can still be named.
struct GridCell {
    QString classId;  // decimal text of the class's row id
    QDate day;
    std::optional<QString> subjectId;  // none: "No Exam"
    std::optional<QString> subjectName;
    QString className;  // as the exam stores it: class name, blank, section
};

// The editor's cells by class id and day, in the order first set. A cell set
// back to "No Exam" stays, and so do cells of days outside the shown range.
class ExamGrid {
public:
    void set(GridCell cell);
    const GridCell* find(const QString& classId, const QDate& day) const;
    const QList<GridCell>& cells() const { return m_cells; }
    bool isEmpty() const { return m_cells.isEmpty(); }
    void clear();
    // The subject ids held by the class's cells of days other than `day`.
    QList<QString> subjectsTakenElsewhere(const QString& classId, const QDate& day) const;

private:
    using Key = std::pair<QString, qint64>;
    QList<GridCell> m_cells;
    QHash<Key, qsizetype> m_index;
};

// The days of a range, both ends included; none when the first lies after the last.
QList<QDate> daysOf(const QDate& first, const QDate& last);

// The exams' cells, keyed by their own class (by id) and date, in date order;
// a later exam of the same class and day replaces the earlier one. Cells of a
// class that is not shown are kept, and saving leaves their exams alone.
ExamGrid gridOf(const ExamList& exams);

// What the editor holds when its filled button is pressed.
struct EditorSnapshot {
    QString scheduleName;  // as typed, not trimmed
    QDate firstDay, lastDay;
    QTime startTime, endTime;
    // The default times the editor opened with: the stored exams it does not show take the
    // default times only when they differ from these.
    QTime openedStartTime, openedEndTime;
    ExamGrid grid;
    // The edited schedule's exams as they were when editing began; none when
    // a new schedule is made.
    std::optional<ExamList> editing;
};

// Why the editor cannot save, as the line under its field says; none when it can.
std::optional<QString> nameProblem(const QString& scheduleName);
std::optional<QString> timeProblem(const QTime& start, const QTime& end);
bool canSave(const EditorSnapshot& snapshot);

struct SaveStep {
    enum class Kind { Add, Update };
    Kind kind = Kind::Add;
    ExamModel exam;
};

struct SkippedCell {
    enum class Reason {
        OutsideRange,  // a new choice, or a stored exam's change, on a day the range hides
        NoSubject,     // neither the subject store nor the cell can name the subject
        NoClass,       // the class is no longer stored
    };
    GridCell cell;
    Reason reason = Reason::OutsideRange;
};

// The store calls of one save: adds and updates in grid order, then deletes.
// Stored exams on days outside the range, and those of classes no longer
// stored, are never deleted and keep their subject and day; a new schedule
// name or new default times are written to them too, after the grid's writes.
struct SavePlan {
    QList<SaveStep> writes;
    QList<qint64> deletes;
    QList<SkippedCell> skipped;
    ExamList untouched;  // stored exams of the schedule the save leaves as they are
};
// Empty when the snapshot cannot be saved (canSave false).
SavePlan planSave(const EditorSnapshot& snapshot, const ClassList& classes,
                  const SubjectList& activeSubjects, const Timestamp& now);

// What a save or a delete run achieved, counted by the store calls that
// returned true.
struct RunOutcome {
    int created = 0;
    int updated = 0;
    int deleted = 0;
    int failed = 0;
    int skipped = 0;
};

// The bar that ends a run, or none.
struct RunReport {
    enum class Tone { Success, Warning, Error };
    Tone tone = Tone::Success;
    QString title;
    QString message;
};
std::optional<RunReport> saveReport(const EditorSnapshot& snapshot, const RunOutcome& outcome);
std::optional<RunReport> deleteReport(const RunOutcome& outcome);

// --- Date sheet -------------------------------------------------------------

// The title of a printed schedule: the name, and " (Filtered)" when a filter is set.
QString printTitle(const QString& scheduleName, bool filtered);
// The suggested file name: the title with each blank replaced by "_", then
// "_Schedule.pdf", made safe as a file name.
QString dateSheetFileName(const QString& title);

}  // namespace exam_rules
