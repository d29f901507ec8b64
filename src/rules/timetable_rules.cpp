/*
 * Arranges timetable slots into rows and answers questions about their times, clashes and colours.
 * A row is known by a text key, either a slot's "start - end" range or its own timeSlot text;
 * slotKey, slotMatchesKey and TimetableLayout::build have to agree on this. build groups the
 * slots, sorts the rows by start and numbers the periods, and scheduleRows reads the result to lay
 * out the day of one class or teacher. Clash checks compare minutes since midnight, and
 * clashAfterMove runs them on a list where the moved slots already have their new times.
 */
#include "rules/timetable_rules.h"

#include "models/class_model.h"
#include "models/date_text.h"
#include "models/subject_model.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace timetable_rules {

namespace {

// Used both to join two times into a key and to split a key again, so keys already stored as
// timeSlot text depend on its exact form.
const QString kRangeSeparator = QStringLiteral(" - ");
const QTime kEight(8, 0);

// The words are in upper case because subjectColor compares them with an upper-cased name.
struct ColorWord {
    const char* word;
    quint32 color;
};
// Scanned in this order: "COMPUTER SCIENCE" finds SCIENCE first.
constexpr ColorWord kSubjectWords[] = {
    {"MATHEMATICS", 0xFF107C10}, {"MATH", 0xFF107C10},    {"ENGLISH", 0xFF0078D4},
    {"SCIENCE", 0xFF744DA9},     {"URDU", 0xFFF7630C},    {"COMPUTER", 0xFF00B294},
    {"COMP", 0xFF00B294},        {"SOCIAL", 0xFF8D6E63},  {"S.ST", 0xFF8D6E63},
    {"ISLAMIC", 0xFF3F51B5},     {"I.S", 0xFF3F51B5},     {"PHYSICS", 0xFF107C10},
    {"CHEMISTRY", 0xFF0078D4},   {"BIOLOGY", 0xFFF7630C},
};
constexpr quint32 kGrey = 0xFF323130;

bool hasBothTimes(const TimetableSlot& s) {
    return s.startTime && s.endTime;
}

// Reads both optional times, so hasBothTimes must hold first.
QString rangeKey(const TimetableSlot& s) {
    return *s.startTime + kRangeSeparator + *s.endTime;
}

// Whether some slot other than `excludeId` that `belongs` overlaps the range.
template <typename Belongs>
bool anyOverlap(const SlotList& slots, Belongs belongs, const QTime& start, const QTime& end,
                std::optional<qint64> excludeId) {
    const int from = minutesOf(start);
    const int to = minutesOf(end);
    for (const SlotPtr& s : slots) {
        // excludeId is tested for a value first: an empty one would otherwise equal the empty id
        // of an unsaved slot and hide it. Slots without both times have no range to compare.
        if (!belongs(*s) || (excludeId && s->id == excludeId) || !hasBothTimes(*s))
            continue;
        if (rangesOverlap(minutesOf(parseTimeOfDay(*s->startTime)),
                          minutesOf(parseTimeOfDay(*s->endTime)), from, to))
            return true;
    }
    return false;
}

}  // namespace

QTime parseTimeOfDay(const QString& text) {
    return date_text::clockTime(text, kEight);
}

int minutesOf(const QTime& time) {
    // 14:30 gives 870; seconds are dropped.
    return time.hour() * 60 + time.minute();
}

QString formatTimeOfDay(const QTime& time) {
    return date_text::timeOfDay(time.hour(), time.minute());
}

SlotList slotsInForce(const SlotList& slots, const ClassList& classes, bool classesKnown) {
    // Until the classes are known every slot is kept; filtering against a list not yet loaded
    // would empty the timetable.
    if (!classesKnown)
        return slots;
    // Slots hold the class id as text, so the numeric ids are converted once here instead of
    // parsing one per slot.
    QSet<QString> stored;
    for (const auto& c : classes)
        if (c->id)
            stored.insert(QString::number(*c->id));
    SlotList inForce;
    inForce.reserve(slots.size());
    for (const SlotPtr& s : slots)
        if (stored.contains(s->classId))
            inForce.append(s);
    return inForce;
}

std::optional<QString> slotKey(const TimetableSlot& slot) {
    // The times win over the text when a slot has both; build picks a slot's row in the same
    // order.
    if (hasBothTimes(slot))
        return rangeKey(slot);
    if (!slot.timeSlot.isEmpty())
        return slot.timeSlot;
    return std::nullopt;
}

bool slotMatchesKey(const TimetableSlot& slot, const QString& key) {
    // A slot can match two keys, its text and its time range, just as build files it under both.
    if (slot.timeSlot == key)
        return true;
    if (!hasBothTimes(slot))
        return false;
    // Compared in parts, so that no key text is built per slot.
    const QString& start = *slot.startTime;
    const QString& end = *slot.endTime;
    // The equal length is what makes the part checks sufficient: with it, start, separator and end
    // can neither overlap nor leave other text between them.
    return key.size() == start.size() + kRangeSeparator.size() + end.size() &&
           key.startsWith(start) &&
           QStringView(key).mid(start.size()).startsWith(kRangeSeparator) && key.endsWith(end);
}

int keyStartMinutes(const QString& key) {
    // A key without a separator is read as a single time.
    const qsizetype cut = key.indexOf(kRangeSeparator);
    return minutesOf(parseTimeOfDay(cut < 0 ? key : key.left(cut)));
}

QStringList uniqueTimeSlots(const SlotList& slots) {
    return TimetableLayout::build(slots).keys();
}

QString displayTiming(const QString& key) {
    QString out = key;
    out.remove(QStringLiteral(" (BREAK)"));
    out.remove(QStringLiteral(" (LUNCH)"));
    return out;
}

QString totalTeachingTime(const QStringList& keys, const std::vector<bool>& isBreakRow) {
    int total = 0;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        // isBreakRow may be shorter than keys; rows past its end are judged by the words in the
        // key alone.
        if ((size_t(i) < isBreakRow.size() && isBreakRow[size_t(i)]) ||
            key.contains(QLatin1String("BREAK")) || key.contains(QLatin1String("LUNCH")))
            continue;
        const QStringList parts = key.split(kRangeSeparator);
        if (parts.size() != 2)
            continue;
        total += minutesOf(parseTimeOfDay(parts.at(1))) - minutesOf(parseTimeOfDay(parts.at(0)));
    }
    const int hours = total / 60;  // toward zero
    // 135 minutes give "2:15", 65 give "1:05" and 120 just "2".
    const int rest = ((total % 60) + 60) % 60;
    if (rest == 0)
        return QString::number(hours);
    return QString::number(hours) + u':' + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

// Files each slot under its key texts in one pass, marking which groups are rows, then sorts and
// numbers those rows. A slot with both times makes only its range a row, yet it is also noted
// under its text, because another slot may make that text a row.
TimetableLayout TimetableLayout::build(const SlotList& slots) {
    auto groups = std::make_shared<std::vector<Group>>();
    groups->reserve(16);
    // Maps a key text to an index in groups. Indexes are used because groupFor can grow the
    // vector, which would leave pointers to its elements dangling.
    QHash<QString, int> groupOf;
    struct Candidate {
        int group;
        int firstSeen;
    };
    std::vector<Candidate> rows;  // groups that are row keys, by first appearance

    const auto groupFor = [&](const QString& text) -> int {
        auto it = groupOf.find(text);
        if (it == groupOf.end()) {
            it = groupOf.insert(text, int(groups->size()));
            groups->emplace_back();
        }
        return it.value();
    };
    // Keeps the first slot of each class and the first break, so the order of the input decides
    // which slot a cell shows. One break slot turns the whole group into a break.
    const auto note = [&](int g, const SlotPtr& s) {
        Group& group = (*groups)[size_t(g)];
        if (s->isBreak) {
            group.isBreak = true;
            if (!group.firstBreak)
                group.firstBreak = s;
        }
        if (group.firstByClass.find(s->classId) == group.firstByClass.end())
            group.firstByClass.insert(s->classId, s);
    };

    std::vector<int> isRow;  // per group: 1 once it is a row key
    for (const SlotPtr& s : slots) {
        int byTimes = -1;
        if (hasBothTimes(*s)) {
            byTimes = groupFor(rangeKey(*s));
            note(byTimes, s);
        }
        int byText = -1;
        if (!s->timeSlot.isEmpty()) {
            byText = groupFor(s->timeSlot);
            // When the text equals the range, both name one group, which has already noted this
            // slot.
            if (byText != byTimes)
                note(byText, s);
        }
        const int own = byTimes >= 0 ? byTimes : byText;
        if (own < 0)
            continue;
        // Groups may have been added since the last slot, so the flags catch up before they are
        // read.
        if (isRow.size() < groups->size())
            isRow.resize(groups->size(), 0);
        if (!isRow[size_t(own)]) {
            isRow[size_t(own)] = 1;
            rows.push_back({own, int(rows.size())});
        }
    }

    TimetableLayout layout;
    // Turns the map round, from group index back to key text.
    std::vector<QString> keyOf(groups->size());
    for (auto it = groupOf.cbegin(); it != groupOf.cend(); ++it)
        keyOf[size_t(it.value())] = it.key();
    // Each start is parsed once here, not again in every comparison of the sort.
    std::vector<int> start(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        start[i] = keyStartMinutes(keyOf[size_t(rows[i].group)]);
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Stability matters: rows that start at the same minute stay in order of first appearance.
    std::stable_sort(order.begin(), order.end(),
                     [&start](size_t a, size_t b) { return start[a] < start[b]; });

    layout.m_keys.reserve(qsizetype(rows.size()));
    layout.m_rows.reserve(rows.size());
    layout.m_breakRows.reserve(rows.size());
    int period = 1;
    for (size_t i : order) {
        const Group& g = (*groups)[size_t(rows[i].group)];
        layout.m_rowOf.insert(keyOf[size_t(rows[i].group)], int(layout.m_keys.size()));
        layout.m_keys.append(keyOf[size_t(rows[i].group)]);
        // A break row carries the number of the coming period without using it up: teaching,
        // break, teaching get 1, 2, 2.
        layout.m_rows.push_back({g.isBreak, period, g.firstBreak, &g.firstByClass});
        layout.m_breakRows.push_back(g.isBreak);
        if (!g.isBreak)
            ++period;
    }
    // The rows hold pointers to the firstByClass maps inside groups, so the layout must keep the
    // groups alive. Moving the shared pointer leaves the vector where it is; adding groups after
    // this point could invalidate those pointers.
    layout.m_groups = std::move(groups);
    return layout;
}

QString TimetableLayout::breakLabel(int row) const {
    const SlotPtr& first = firstBreak(row);
    // A row without a break slot gets the same plain label as a break without a type.
    if (!first || !first->breakType)
        return QStringLiteral("BREAK");
    return first->breakType->toUpper();
}

SlotPtr TimetableLayout::cellSlot(int row, const QString& classId) const {
    // The row is not range-checked and must be below rowCount(). A class with no slot in the row
    // gives a null pointer.
    return m_rows[size_t(row)].cells->value(classId);
}

SlotList rowMembers(const SlotList& slots, const QString& key) {
    SlotList out;
    // Breaks and teaching slots are both taken; rowSlots narrows the same match to one kind.
    for (const SlotPtr& s : slots)
        if (slotMatchesKey(*s, key))
            out.append(s);
    return out;
}

SlotList rowSlots(const SlotList& slots, const QString& key, bool breaks) {
    SlotList out;
    for (const SlotPtr& s : slots)
        if (s->isBreak == breaks && slotMatchesKey(*s, key))
            out.append(s);
    return out;
}

std::optional<quint32> storedColor(const QString& text) {
    QString t = text.trimmed();
    const qsizetype hash = t.indexOf(u'#');
    // The hash sign becomes an opaque alpha: "#4CAF50" turns into "0xFF4CAF50" and takes the hex
    // branch below.
    if (hash >= 0)
        t.replace(hash, 1, QStringLiteral("0xFF"));
    bool ok = false;
    quint64 value = 0;
    if (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))) {
        value = t.mid(2).toULongLong(&ok, 16);
    } else {
        // Read as signed, so a colour saved as a negative number works too: -1 masked to 32 bits
        // is 0xFFFFFFFF.
        value = quint64(t.toLongLong(&ok, 10));
    }
    if (!ok)
        return std::nullopt;
    return quint32(value & 0xFFFFFFFFu);
}

quint32 subjectColor(const QString& name, const SubjectList& activeSubjects) {
    std::shared_ptr<const SubjectModel> found;
    // An exact name goes before one that differs in case, so "Art" and "ART" can each keep their
    // own colour.
    for (const auto& s : activeSubjects) {
        if (s->name == name) {
            found = s;
            break;
        }
    }
    if (!found) {
        for (const auto& s : activeSubjects) {
            if (s->name.compare(name, Qt::CaseInsensitive) == 0) {
                found = s;
                break;
            }
        }
    }
    if (found && found->color) {
        // A stored text that is not a colour falls through to the word table.
        if (const auto c = storedColor(*found->color))
            return *c;
    }
    const QString upper = name.toUpper();
    for (const ColorWord& w : kSubjectWords)
        if (upper == QLatin1String(w.word))
            return w.color;
    // A name that only contains a word still gets its colour: "Applied Math" takes that of MATH.
    for (const ColorWord& w : kSubjectWords)
        if (upper.contains(QLatin1String(w.word)))
            return w.color;
    return kGrey;
}

TimeRange nextTimeSlot(const SlotList& slots) {
    // Starting from 08:00 means an empty timetable offers 08:00 to 08:45. If the latest slot ends
    // at 12:30, the offer is 12:30 to 13:15.
    QTime latest = kEight;
    for (const SlotPtr& s : slots) {
        if (!s->endTime)
            continue;
        const QTime t = parseTimeOfDay(*s->endTime);
        if (t > latest)
            latest = t;
    }
    return {latest, latest.addSecs(45 * 60)};
}

TimeRange openingTimes(const TimetableSlot* slot, const QString& key, const TimeRange& fallback) {
    // The slot's own times come first, then those in the key, and the fallback only when neither
    // gives a pair.
    if (slot && hasBothTimes(*slot))
        return {parseTimeOfDay(*slot->startTime), parseTimeOfDay(*slot->endTime)};
    const QStringList parts = key.split(kRangeSeparator);
    if (parts.size() == 2)
        return {parseTimeOfDay(parts.at(0)), parseTimeOfDay(parts.at(1))};
    return fallback;
}

TimeRange periodFallback(int periodNumber) {
    // Period 1 starts at 08:00. The clamp keeps the hour valid for QTime: period 20 would be hour
    // 27 and becomes 23.
    const QTime start(std::clamp(periodNumber + 7, 0, 23), 0);
    return {start, start.addSecs(45 * 60)};
}

bool isTeacherBusyAtTimeRange(const SlotList& slots, const QString& teacherId, const QTime& start,
                              const QTime& end, std::optional<qint64> excludeId) {
    // A slot without a teacher has an empty optional, which equals no id, so it never makes anyone
    // busy.
    return anyOverlap(
        slots, [&teacherId](const TimetableSlot& s) { return s.teacherId == teacherId; }, start,
        end, excludeId);
}

bool hasTimeConflictWithOtherSlots(const SlotList& slots, const QString& classId,
                                   const QTime& start, const QTime& end,
                                   std::optional<qint64> excludeId) {
    return anyOverlap(
        slots, [&classId](const TimetableSlot& s) { return s.classId == classId; }, start, end,
        excludeId);
}

// Takes the slot by value and changes that copy, so a shared record passed in stays as it was.
TimetableSlot withTimes(TimetableSlot slot, const QTime& start, const QTime& end) {
    slot.startTime = formatTimeOfDay(start);
    slot.endTime = formatTimeOfDay(end);
    // Rewritten along with the times so that the text key and the range key name the same row.
    slot.timeSlot = *slot.startTime + kRangeSeparator + *slot.endTime;
    slot.duration = minutesOf(end) - minutesOf(start);
    return slot;
}

// The moved slots are compared with each other as well, since all of them stand at the new times:
// two slots of one class moved together clash.
Clash clashAfterMove(const SlotList& slots, const SlotList& moved, const QTime& start,
                     const QTime& end) {
    QSet<qint64> movedIds;
    for (const SlotPtr& s : moved)
        if (s->id)
            movedIds.insert(*s->id);
    SlotList after;
    after.reserve(slots.size());
    for (const SlotPtr& s : slots) {
        // A slot is recognised as moved by its id; the others are shared into the new list
        // unchanged.
        if (s->id && movedIds.contains(*s->id))
            after.append(std::make_shared<const TimetableSlot>(withTimes(*s, start, end)));
        else
            after.append(s);
    }
    // All class clashes are looked for before any teacher clash, so Class is reported when both
    // exist.
    for (const SlotPtr& s : moved) {
        if (hasTimeConflictWithOtherSlots(after, s->classId, start, end, s->id))
            return Clash::Class;
    }
    for (const SlotPtr& s : moved) {
        // An empty teacher id is skipped, as it would match other slots whose id is empty too.
        if (s->teacherId && !s->teacherId->isEmpty() &&
            isTeacherBusyAtTimeRange(after, *s->teacherId, start, end, s->id))
            return Clash::Teacher;
    }
    return Clash::None;
}

QString ScheduleRow::typeText() const {
    switch (type) {
        case Type::Break:
            return QStringLiteral("break");
        case Type::Teaching:
            return QStringLiteral("teaching");
        case Type::Free:
            break;
    }
    return QStringLiteral("free");
}

// The rows come from the whole timetable and only the contents from own, so a period in which this
// class or teacher has nothing still appears, as free.
QList<ScheduleRow> scheduleRows(const TimetableLayout& whole, const SlotList& own, ScheduleOf of) {
    QList<ScheduleRow> out;
    out.reserve(whole.rowCount());
    for (int r = 0; r < whole.rowCount(); ++r) {
        const QString& key = whole.keys().at(r);
        ScheduleRow row;
        row.timing = key;
        if (whole.isBreakRow(r)) {
            // The break is the first one in the whole timetable's row, so it shows even when own
            // has no slot there.
            const SlotPtr& b = whole.firstBreak(r);
            const QString type = b && b->breakType ? *b->breakType : QStringLiteral("Break");
            row.type = ScheduleRow::Type::Break;
            row.period = type;
            row.subject = type;
            row.other = QStringLiteral("-");
            row.slot = b;
            out.append(row);
            continue;
        }
        row.period = QStringLiteral("Period ") + QString::number(whole.periodNumber(r));
        // A class's or a teacher's day holds a few slots: a scan per row is cheap.
        SlotPtr first;
        // The first match in the order of own decides the row; later ones are not looked at.
        for (const SlotPtr& s : own) {
            if (slotMatchesKey(*s, key)) {
                first = s;
                break;
            }
        }
        // A slot missing its subject or teacher name is shown as a free period.
        if (first && first->subjectName && first->teacherName) {
            row.type = ScheduleRow::Type::Teaching;
            row.subject = *first->subjectName;
            // A class's day names the teacher, a teacher's day names the class.
            row.other = of == ScheduleOf::Class ? *first->teacherName : first->className;
            row.slot = first;
        } else {
            row.type = ScheduleRow::Type::Free;
            row.subject = QStringLiteral("Free Period");
            row.other = QStringLiteral("-");
        }
        out.append(row);
    }
    return out;
}

}  // namespace timetable_rules
