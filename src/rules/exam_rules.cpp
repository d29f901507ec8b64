/*
 * Derives what the exams page shows from flat lists of exams, grouped by the schedule name at the
 * front of each exam's name, and turns an editor snapshot into a plan of writes and deletes
 * without calling a store. Two small accumulators, for status and date span, serve both the
 * single-schedule functions and the one-pass overview. For editing, gridOf fills an ExamGrid keyed
 * by class and day, planSave matches its cells with the stored exams by the same key, and
 * saveReport words the counts of the run.
 */
#include "rules/exam_rules.h"

#include "models/date_text.h"
#include "models/record_status.h"
#include "platform/clock.h"
#include "platform/natural_order.h"
#include "platform/print_share_service.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace exam_rules {

namespace {

using record_status::kCompleted;
using record_status::kOngoing;
using record_status::kUpcoming;

// The statuses seen so far, for getOverallStatus.
struct StatusFlags {
    bool any = false;
    bool ongoing = false;
    bool upcoming = false;
    // Set only by a text that is none of the three known statuses. Ongoing and upcoming need no
    // mark here, because word() returns for them before it looks at this flag.
    bool notCompleted = false;

    void add(const QString& status) {
        any = true;
        if (status == kOngoing)
            ongoing = true;
        else if (status == kUpcoming)
            upcoming = true;
        else if (status != kCompleted)
            notCompleted = true;
    }
    // The order of the tests is the precedence. Completed and upcoming exams together give
    // upcoming; completed ones beside an unrecognised text give "mixed".
    QString word() const {
        if (!any)
            return QStringLiteral("unknown");
        if (ongoing)
            return kOngoing;
        if (upcoming)
            return kUpcoming;
        if (!notCompleted)
            return kCompleted;
        return QStringLiteral("mixed");
    }
};

// The earliest and latest exam date seen so far, for getDateRange.
struct DateSpan {
    // These point into the exams passed to add(), not at copies, so the exams must stay alive and
    // in place until text() has run. Both are null until the first add().
    const Timestamp* first = nullptr;
    const Timestamp* last = nullptr;

    void add(const Timestamp& date) {
        if (!first || date < *first)
            first = &date;
        if (!last || !(date < *last))
            last = &date;
    }
    QString text() const {
        if (!first)
            return QString();
        const QString from = date_text::shortMonthDate(first->date());
        // Whole moments are compared, not days: two exams on the same day at different times of
        // day give that day's text twice, joined by the separator.
        if (*first == *last)
            return from;
        return from + kNameSeparator + date_text::shortMonthDate(last->date());
    }
};

// Numbers distinct texts in the order they are first seen. The texts of one read that repeat
// share one copy (the ids among them), so a text is first looked for by where its characters
// are, in a small table of the places seen last, and hashed only when its place is not there.
class TextNumbers {
public:
    // A hit in the table compares only address and length, never the characters. The texts must
    // therefore stay alive and unchanged while numbers are handed out, or memory reused for
    // another text of the same length would get the old number.
    int numberOf(const QString& text) {
        const QChar* at = text.constData();
        // Texts whose places fall on the same slot overwrite each other there. That costs a hash
        // lookup the next time but never changes a number, since m_byText decides it.
        Seen& seen = m_seen[size_t(quintptr(at) >> 4) % m_seen.size()];
        if (seen.at == at && seen.size == text.size())
            return seen.number;
        auto named = m_byText.constFind(text);
        // The size is read before the insertion, so numbers run 0, 1, 2 without gaps and can index
        // a vector.
        if (named == m_byText.cend())
            named = m_byText.insert(text, int(m_byText.size()));
        seen = {at, text.size(), *named};
        return *named;
    }
    qsizetype count() const { return m_byText.size(); }

private:
    struct Seen {
        const QChar* at = nullptr;
        qsizetype size = 0;
        int number = 0;
    };
    std::vector<Seen> m_seen = std::vector<Seen>(1024);
    QHash<QString, int> m_byText;
};

QString dateTextOf(const ExamModel& exam) {
    return date_text::shortMonthDate(exam.examDate.date());
}

// Seconds are dropped, so 10:00:59 counts as 600, the same as 10:00:00.
int minutesOf(const QTime& t) {
    return t.hour() * 60 + t.minute();
}

// One exam per key, at the place where the key first occurs, holding the last
// exam with that key.
template <typename KeyOf>
ExamList lastPerKey(const ExamList& exams, KeyOf keyOf) {
    // Maps each key to its position in the result. Exams 1, 2, 3 with keys A, B, A give 3, 2: the
    // third exam takes the first one's place. The callers sort stably afterwards, so that place
    // still decides ties.
    QHash<std::pair<QString, QString>, qsizetype> at;
    ExamList out;
    for (const ExamPtr& e : exams) {
        const auto key = keyOf(*e);
        const auto it = at.constFind(key);
        if (it == at.cend()) {
            at.insert(key, out.size());
            out.append(e);
        } else {
            out[*it] = e;
        }
    }
    return out;
}

// Ids are compared as decimal text, so "07" does not find the subject with id 7. An empty result
// covers both an unknown id and a subject without a name; planSave then tries its other sources
// for the name.
QString subjectNameFor(const QString& subjectId, const SubjectList& activeSubjects) {
    for (const auto& s : activeSubjects)
        if (s->id && QString::number(*s->id) == subjectId)
            return s->name;
    return QString();
}

bool hasClass(const ClassList& classes, const QString& classId) {
    for (const auto& c : classes)
        if (c->id && QString::number(*c->id) == classId)
            return true;
    return false;
}

// Only the failed count is listed even when zero: two created and one failed give "2 created, 1
// failed."
QString countsText(const RunOutcome& o) {
    QStringList parts;
    if (o.created > 0)
        parts << QStringLiteral("%1 created").arg(o.created);
    if (o.updated > 0)
        parts << QStringLiteral("%1 updated").arg(o.updated);
    if (o.deleted > 0)
        parts << QStringLiteral("%1 deleted").arg(o.deleted);
    parts << QStringLiteral("%1 failed").arg(o.failed);
    return parts.join(QStringLiteral(", ")) + u'.';
}

}  // namespace

QString extractExamScheduleName(const QString& examName) {
    // The first separator counts, so "Term 1 - Maths - Paper 2" belongs to "Term 1".
    const qsizetype at = examName.indexOf(kNameSeparator);
    if (at >= 0)
        return examName.left(at);
    // The first match wins, so the order of the tests matters: "Monthly final test" goes to "Final
    // Exams" because "final" is looked for before "monthly".
    const QString lower = examName.toLower();
    if (lower.contains(u"mid-term") || lower.contains(u"midterm"))
        return QStringLiteral("Mid-Term Exams");
    if (lower.contains(u"final"))
        return QStringLiteral("Final Exams");
    if (lower.contains(u"quarterly"))
        return QStringLiteral("Quarterly Exams");
    if (lower.contains(u"monthly"))
        return QStringLiteral("Monthly Exams");
    if (lower.contains(u"unit test") || lower.contains(u"unit-test"))
        return QStringLiteral("Unit Tests");
    return QStringLiteral("General Exams");
}

QString getOverallStatus(const ExamList& exams) {
    StatusFlags flags;
    for (const ExamPtr& e : exams) flags.add(e->status);
    return flags.word();
}

// The sort must be stable. gridOf and planSave both let the last exam of a class and day win, and
// they agree on which one that is only because they walk the same order.
ExamList sortedByDate(ExamList exams) {
    std::stable_sort(exams.begin(), exams.end(),
                     [](const ExamPtr& a, const ExamPtr& b) { return a->examDate < b->examDate; });
    return exams;
}

QString getDateRange(const ExamList& exams) {
    DateSpan span;
    for (const ExamPtr& e : exams) span.add(e->examDate);
    return span.text();
}

Timestamp parseFormattedDate(const QString& text) {
    const QStringList parts = text.split(u' ');
    // Two blanks in a row produce an empty part, so such a text has four parts and also ends here.
    if (parts.size() != 3)
        return Clock::now();
    int month = date_text::shortMonthNumber(parts[0]);
    if (month == 0)
        month = 1;
    bool ok = false;
    int day = QString(parts[1]).remove(u',').toInt(&ok);
    if (!ok)
        day = 1;
    int year = parts[2].toInt(&ok);
    if (!ok)
        year = Clock::now().date().year();
    // Days beyond the month run on into the next ones, as calendar arithmetic does.
    const QDate first(year, month, 1);
    // QDate has no year 0, so a year read as 0 ends here and gives the present moment.
    if (!first.isValid())
        return Clock::now();
    // "Feb 30, 2025" becomes 1 February plus 29 days, which is 2 March 2025.
    return Timestamp(first.addDays(day - 1), QTime(0, 0));
}

QTime parseTimeString(const QString& text) {
    return date_text::clockTime(text, QTime(9, 0), date_text::BothMarkers::MidnightAtTwelve);
}

// Works in one pass over the exams. Each exam finds its schedule by the cheapest test that
// succeeds: the schedule of the exam before, then the full exam name seen earlier, then the name
// from extractExamScheduleName, which is worked out once per distinct exam name.
ExamOverview overview(const ExamList& exams) {
    struct Building {
        StatusFlags status;
        DateSpan span;
        // By class number: whether the schedule has an exam of that class.
        std::vector<bool> classes;
    };
    ExamOverview out;
    out.totalExams = exams.size();
    QHash<QString, qsizetype> scheduleAt;
    TextNumbers classes;
    TextNumbers subjects;
    // Runs parallel to out.schedules: both grow together below, so one index serves both. An entry
    // added to one alone would give schedules the status and dates of another.
    std::vector<Building> building;
    // The schedule of each exam name seen: a school's exams repeat a few hundred names.
    QHash<QString, qsizetype> scheduleOfName;
    // The exams of a schedule mostly come one after another: the schedule of the exam
    // before is tried first, without hashing the name. A schedule's name holds no separator
    // and does not end in " -", so in a name that begins with it and then the separator the
    // first separator is that one.
    qsizetype previous = -1;
    for (const ExamPtr& e : exams) {
        qsizetype s = -1;
        if (previous >= 0) {
            const QStringView name(e->name);
            const QString& before = out.schedules[previous].name;
            const qsizetype n = before.size();
            if (name.size() >= n + kNameSeparator.size() && name.first(n) == before &&
                name.sliced(n, kNameSeparator.size()) == kNameSeparator)
                s = previous;
        }
        if (s < 0) {
            auto named = scheduleOfName.constFind(e->name);
            if (named == scheduleOfName.cend()) {
                const QString name = extractExamScheduleName(e->name);
                auto schedule = scheduleAt.find(name);
                if (schedule == scheduleAt.end()) {
                    // The size before the append is the index the new schedule is about to get.
                    schedule = scheduleAt.insert(name, out.schedules.size());
                    out.schedules.append(Schedule{name, {}, 0, {}, {}});
                    building.emplace_back();
                }
                named = scheduleOfName.insert(e->name, *schedule);
            }
            s = *named;
        }
        previous = s;
        Schedule& into = out.schedules[s];
        Building& b = building[size_t(s)];
        into.exams.append(e);
        // Class numbers are shared by all schedules, so a schedule's flags can be longer than its
        // class count: if its only class has number 7, it holds eight flags with one set.
        const size_t klass = size_t(classes.numberOf(e->classId));
        if (klass >= b.classes.size())
            b.classes.resize(klass + 1);
        if (!b.classes[klass]) {
            b.classes[klass] = true;
            ++into.classCount;
        }
        // The number itself is not needed; the call registers the subject so that count() includes
        // it.
        subjects.numberOf(e->subjectId);
        b.status.add(e->status);
        b.span.add(e->examDate);
    }
    // Status and date range depend on every exam of a schedule, so they are worded only after the
    // pass.
    for (qsizetype s = 0; s < out.schedules.size(); ++s) {
        out.schedules[s].status = building[size_t(s)].status.word();
        out.schedules[s].dateRange = building[size_t(s)].span.text();
    }
    out.classesInvolved = classes.count();
    out.subjects = subjects.count();
    return out;
}

int classCount(const ExamList& exams) {
    QSet<QString> ids;
    for (const ExamPtr& e : exams) ids.insert(e->classId);
    return int(ids.size());
}

QList<DateGroup> groupByDate(const ExamList& exams) {
    QList<DateGroup> groups;
    QHash<QString, qsizetype> at;
    for (const ExamPtr& e : exams) {
        // The text carries no time of day, so exams at different times of one day share a group.
        const QString text = dateTextOf(*e);
        auto it = at.find(text);
        if (it == at.end()) {
            it = at.insert(text, groups.size());
            groups.append(DateGroup{text, {}});
        }
        groups[*it].exams.append(e);
    }
    struct Keyed {
        Timestamp day;
        qsizetype index;
    };
    // Each date text is parsed once here instead of in every comparison, and only small keys are
    // sorted. Each index occurs once, so the loop below moves each group out exactly once.
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(groups.size()));
    for (qsizetype i = 0; i < groups.size(); ++i)
        keyed.push_back({parseFormattedDate(groups[i].dateText), i});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.day < b.day; });
    QList<DateGroup> sorted;
    sorted.reserve(groups.size());
    for (const Keyed& k : keyed) sorted.append(std::move(groups[k.index]));
    return sorted;
}

QList<ClassOption> classOptions(const ExamList& exams) {
    QList<ClassOption> out;
    QSet<QString> seen;
    for (const ExamPtr& e : exams) {
        if (seen.contains(e->classId))
            continue;
        seen.insert(e->classId);
        out.append({e->classId, e->className});
    }
    return out;
}

ExamList filterExams(const ExamList& exams, const std::optional<QString>& classId,
                     const std::optional<QString>& dateText) {
    // Parsed once before the loop. A text without three parts reads as the present moment, so it
    // filters for today.
    const QDate day = dateText ? parseFormattedDate(*dateText).date() : QDate();
    ExamList out;
    for (const ExamPtr& e : exams) {
        if (classId && e->classId != *classId)
            continue;
        if (dateText && e->examDate.date() != day)
            continue;
        out.append(e);
    }
    return out;
}

QList<DetailRow> allExamRows(const QList<DateGroup>& groups) {
    QList<DetailRow> rows;
    for (const DateGroup& g : groups) {
        // A copy of the pointers, so the sort leaves the caller's group in its own order. Exams
        // whose class names rank equal keep their list order.
        ExamList day = g.exams;
        std::stable_sort(day.begin(), day.end(), [](const ExamPtr& a, const ExamPtr& b) {
            return natural_order::less(a->className, b->className);
        });
        for (qsizetype i = 0; i < day.size(); ++i)
            rows.append({i == 0 ? g.dateText : QString(), day[i]});
    }
    return rows;
}

ExamList oneDateRows(const ExamList& exams) {
    // The date is not part of the key, so the list should hold the exams of one date; the same
    // class and subject on two dates would collapse into one row.
    ExamList kept = lastPerKey(exams, [](const ExamModel& e) {
        return std::pair{e.classId, e.subjectId};
    });
    std::stable_sort(kept.begin(), kept.end(), [](const ExamPtr& a, const ExamPtr& b) {
        if (a->className != b->className)
            return natural_order::less(a->className, b->className);
        // The stored times are texts and compare as such, so "10:00 AM" comes before "9:00 AM".
        return a->startTime < b->startTime;
    });
    return kept;
}

ExamList oneClassRows(const ExamList& exams) {
    // The class is not part of the key, so the list should hold one class's exams; two classes
    // with the same subject and date would collapse into one row.
    ExamList kept = lastPerKey(exams, [](const ExamModel& e) {
        return std::pair{e.examDate.toIsoString(), e.subjectId};
    });
    std::stable_sort(kept.begin(), kept.end(), [](const ExamPtr& a, const ExamPtr& b) {
        if (a->examDate != b->examDate)
            return a->examDate < b->examDate;
        return a->startTime < b->startTime;
    });
    return kept;
}

void ExamGrid::set(GridCell cell) {
    // The key is built before the cell is moved from. A cell set again keeps its first position,
    // which also fixes the order in which planSave writes.
    const Key key{cell.classId, cell.day.toJulianDay()};
    const auto it = m_index.constFind(key);
    if (it != m_index.cend()) {
        m_cells[*it] = std::move(cell);
        return;
    }
    m_index.insert(key, m_cells.size());
    m_cells.append(std::move(cell));
}

// The pointer leads into m_cells. Use it before the next set() or clear(), since an append may
// move the cells.
const GridCell* ExamGrid::find(const QString& classId, const QDate& day) const {
    const auto it = m_index.constFind(Key{classId, day.toJulianDay()});
    return it == m_index.cend() ? nullptr : &m_cells[*it];
}

// The index holds positions in m_cells, so the two must be emptied together.
void ExamGrid::clear() {
    m_cells.clear();
    m_index.clear();
}

// An id comes back once per cell that holds it, so the list can repeat ids. Cells with no subject
// or an empty subject id add nothing.
QList<QString> ExamGrid::subjectsTakenElsewhere(const QString& classId, const QDate& day) const {
    QList<QString> out;
    for (const GridCell& c : m_cells)
        if (c.classId == classId && c.day != day && c.subjectId && !c.subjectId->isEmpty())
            out.append(*c.subjectId);
    return out;
}

QList<QDate> daysOf(const QDate& first, const QDate& last) {
    QList<QDate> days;
    if (!first.isValid() || !last.isValid())
        return days;
    for (QDate d = first; d <= last; d = d.addDays(1)) days.append(d);
    return days;
}

ExamGrid gridOf(const ExamList& exams) {
    ExamGrid grid;
    for (const ExamPtr& e : sortedByDate(exams)) {
        // The subject id is always set here, even when it is an empty text. planSave relies on
        // this to tell an exam stored without a subject, which it keeps, from a cell set to "No
        // Exam", whose exam it deletes.
        grid.set({e->classId, e->examDate.date(), e->subjectId, e->subjectName, e->className});
    }
    return grid;
}

std::optional<QString> nameProblem(const QString& scheduleName) {
    if (scheduleName.trimmed().isEmpty())
        return QStringLiteral("Exam schedule name is required");
    // The name is what comes before the first " - " of each exam's name.
    if (scheduleName.contains(kNameSeparator))
        return QStringLiteral("The name cannot contain \" - \" (a blank, a hyphen and a blank)");
    return std::nullopt;
}

std::optional<QString> timeProblem(const QTime& start, const QTime& end) {
    // Compared in whole minutes, so an end only seconds after the start is refused and planSave's
    // duration is at least 1.
    if (minutesOf(end) <= minutesOf(start))
        return QStringLiteral("The end time must be after the start time");
    return std::nullopt;
}

bool canSave(const EditorSnapshot& s) {
    return !nameProblem(s.scheduleName) && !timeProblem(s.startTime, s.endTime) &&
           s.firstDay.isValid() && s.lastDay.isValid() && s.firstDay <= s.lastDay;
}

// Works in four steps: index the stored exams by class and day, walk the grid's cells, carry a new
// name or new times to the untouched exams, and collect deletes. The last step deletes whatever
// the cell walk did not mark as kept, so a branch that means to spare a stored exam must insert
// its key there.
SavePlan planSave(const EditorSnapshot& s, const ClassList& classes,
                  const SubjectList& activeSubjects, const Timestamp& now) {
    SavePlan plan;
    if (!canSave(s))
        return plan;
    const auto inRange = [&s](const QDate& day) {
        return day >= s.firstDay && day <= s.lastDay;
    };
    const QString start = date_text::timeOfDay(s.startTime.hour(), s.startTime.minute());
    const QString end = date_text::timeOfDay(s.endTime.hour(), s.endTime.minute());
    // In minutes: 9:00 to 10:30 gives 90.
    const qint64 duration = minutesOf(s.endTime) - minutesOf(s.startTime);

    // The stored exams by their own class and day; those that cannot be
    // placed, or lie outside the shown days, stay as they are.
    using Key = std::pair<QString, qint64>;
    QHash<Key, ExamPtr> stored;
    QSet<Key> storedOutside;
    QHash<Key, ExamPtr> onHiddenDays;  // the last of each cell, as the grid shows it
    if (s.editing) {
        for (const ExamPtr& e : sortedByDate(*s.editing)) {
            const QDate day = e->examDate.date();
            const Key key{e->classId, day.toJulianDay()};
            if (!hasClass(classes, e->classId) || !inRange(day)) {
                plan.untouched.append(e);
                // Holds the hidden days and the classes that are gone, while onHiddenDays holds
                // only the former. A cell of a class that is gone thus passes the hidden-day test
                // in the cell loop and is dropped, unreported, by the test on this set.
                storedOutside.insert(key);
                if (hasClass(classes, e->classId))
                    onHiddenDays.insert(key, e);
                continue;
            }
            // Two stored exams can share a class and day. The later one takes the cell, as in
            // gridOf, and the earlier is set aside so that neither the cell nor the deletes reach
            // it.
            if (const ExamPtr before = stored.value(key))
                plan.untouched.append(before);
            stored.insert(key, e);
        }
    }
    // Keys of stored exams that the cell walk has updated or set aside; the deletes at the end
    // skip them.
    QSet<Key> kept;

    for (const GridCell& cell : s.grid.cells()) {
        const Key key{cell.classId, cell.day.toJulianDay()};
        if (const ExamPtr hidden = onHiddenDays.value(key)) {
            // The exam stays as stored; a change or clearing of it is lost,
            // so it is reported.
            if (cell.subjectId != hidden->subjectId)
                plan.skipped.append({cell, SkippedCell::Reason::OutsideRange});
            continue;
        }
        // The key stays out of kept, and that is what gets the cell's stored exam deleted at the
        // end.
        if (!cell.subjectId)
            continue;  // "No Exam"
        const ExamPtr existing = stored.value(key);
        if (cell.subjectId->isEmpty()) {
            // An exam stored without a subject id: nothing was chosen for it.
            if (existing) {
                kept.insert(key);
                plan.untouched.append(existing);
            }
            continue;
        }
        // A stored exam the editor does not show (its day is hidden or its
        // class gone) is left as it is.
        if (!existing && storedOutside.contains(key))
            continue;
        // Stored holds only exams within the range, so no cell that is refused here has a stored
        // exam to protect.
        if (!inRange(cell.day)) {
            // Only a new choice is lost there.
            plan.skipped.append({cell, SkippedCell::Reason::OutsideRange});
            continue;
        }
        // The name comes from the active subjects, else from the cell, else from the stored exam.
        // The last is used only when the subject id is unchanged, or the exam would pair the new
        // subject's id with the old one's name.
        QString subjectName = subjectNameFor(*cell.subjectId, activeSubjects);
        if (subjectName.isEmpty() && cell.subjectName)
            subjectName = *cell.subjectName;
        if (subjectName.isEmpty() && existing && existing->subjectId == *cell.subjectId)
            subjectName = existing->subjectName;
        if (subjectName.isEmpty()) {
            plan.skipped.append({cell, SkippedCell::Reason::NoSubject});
            if (existing) {
                kept.insert(key);
                plan.untouched.append(existing);
            }
            continue;
        }
        const QString name = s.scheduleName + kNameSeparator + subjectName;
        const Timestamp date(cell.day, QTime(0, 0));
        if (existing) {
            // A stored exam with a chosen subject gets an update even when its choice is the same
            // as before.
            kept.insert(key);
            plan.writes.append({SaveStep::Kind::Update, existing->copyWith({
                                                            .name = name,
                                                            .subjectId = *cell.subjectId,
                                                            .subjectName = subjectName,
                                                            .examDate = date,
                                                            .startTime = start,
                                                            .endTime = end,
                                                            .duration = duration,
                                                            .updatedAt = now,
                                                        })});
            continue;
        }
        // Only new exams need this test, because exams entered stored only after their class was
        // found.
        if (!hasClass(classes, cell.classId)) {
            plan.skipped.append({cell, SkippedCell::Reason::NoClass});
            continue;
        }
        ExamModel e;
        e.name = name;
        e.subjectId = *cell.subjectId;
        e.subjectName = subjectName;
        e.classId = cell.classId;
        e.className = cell.className;
        e.examDate = date;
        e.startTime = start;
        e.endTime = end;
        e.duration = duration;
        e.totalMarks = 100;
        e.status = kUpcoming;
        e.createdAt = now;
        e.updatedAt = now;
        plan.writes.append({SaveStep::Kind::Add, std::move(e)});
    }

    // A rename and new default times reach every stored exam of the schedule, those on hidden
    // days and of classes gone included, or the schedule would split in two. The defaults come
    // from one exam, so an exam with other times keeps them until the clerk sets new ones.
    const bool newTimes = s.startTime != s.openedStartTime || s.endTime != s.openedEndTime;
    ExamList left;
    for (const ExamPtr& e : plan.untouched) {
        // The derived name is compared, not the text itself. An exam called "Midterm Maths"
        // belongs to "Mid-Term Exams" and keeps its name until the schedule is called something
        // else.
        const bool renamed = extractExamScheduleName(e->name) != s.scheduleName;
        const bool retimed = newTimes && (e->startTime != start || e->endTime != end);
        if (!renamed && !retimed) {
            left.append(e);
            continue;
        }
        ExamModel written = *e;
        if (renamed)
            written.name = s.scheduleName + kNameSeparator + e->subjectName;
        if (retimed) {
            written.startTime = start;
            written.endTime = end;
            written.duration = duration;
        }
        written.updatedAt = now;
        plan.writes.append({SaveStep::Kind::Update, std::move(written)});
    }
    // From here on the list holds only exams that no write touches; the others have become
    // updates.
    plan.untouched = std::move(left);

    if (s.editing) {
        // In the order of the schedule's exams, as they were indexed.
        for (const ExamPtr& e : sortedByDate(*s.editing)) {
            const Key key{e->classId, e->examDate.date().toJulianDay()};
            // The pointers are compared, so only the very exam that took the cell can be deleted,
            // not an earlier one of the same class and day or one outside the range. An exam
            // without a row id has nothing to delete by. A stored exam whose cell is absent from
            // the grid is deleted too, so the grid must start from gridOf of the same exams.
            if (stored.value(key) != e || kept.contains(key) || !e->id)
                continue;
            plan.deletes.append(*e->id);
        }
    }
    return plan;
}

std::optional<RunReport> saveReport(const EditorSnapshot& s, const RunOutcome& o) {
    // A failure outranks skipped cells, and its message does not mention them.
    if (o.failed > 0)
        return RunReport{RunReport::Tone::Error, QStringLiteral("Failed to save exam schedule"),
                         countsText(o)};
    QString done;
    // Three updates and one new exam give "Updated exam schedule: 3 updated, 1 created". Deletes
    // alone leave the text empty, so without skipped cells no report is returned.
    if (s.editing) {
        if (o.updated > 0 || o.created > 0) {
            done = QStringLiteral("Updated exam schedule: ");
            if (o.updated > 0)
                done += QStringLiteral("%1 updated").arg(o.updated);
            if (o.updated > 0 && o.created > 0)
                done += QStringLiteral(", ");
            if (o.created > 0)
                done += QStringLiteral("%1 created").arg(o.created);
        }
    } else if (o.created > 0) {
        // The name is filled in last, so a "%1" typed in it is not taken for a placeholder.
        done = QStringLiteral("Created %1 exams for \"%2\" successfully")
                   .arg(o.created)
                   .arg(s.scheduleName);
    }
    if (o.skipped > 0)
        return RunReport{RunReport::Tone::Warning,
                         done.isEmpty() ? QStringLiteral("No exams were saved") : done,
                         QStringLiteral("%1 chosen cells were not saved: their day lies outside "
                                        "the date range, or their subject or class is no "
                                        "longer stored.")
                             .arg(o.skipped)};
    if (done.isEmpty())
        return std::nullopt;
    return RunReport{RunReport::Tone::Success, done, {}};
}

// A run without failures reports success, even when it deleted nothing.
std::optional<RunReport> deleteReport(const RunOutcome& o) {
    if (o.failed > 0)
        return RunReport{RunReport::Tone::Error, QStringLiteral("Failed to delete exam schedule"),
                         countsText(o)};
    return RunReport{
        RunReport::Tone::Success, QStringLiteral("Exam schedule deleted successfully"), {}};
}

QString printTitle(const QString& scheduleName, bool filtered) {
    return filtered ? scheduleName + QStringLiteral(" (Filtered)") : scheduleName;
}

QString dateSheetFileName(const QString& title) {
    // Works on a copy because replace() changes the text in place. "Mid-Term Exams" becomes
    // "Mid-Term_Exams_Schedule.pdf" before sanitizeFileName sees it.
    return sanitizeFileName(QString(title).replace(u' ', u'_') + QStringLiteral("_Schedule.pdf"));
}

}  // namespace exam_rules
