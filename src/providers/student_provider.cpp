/*
 * Holds the loaded students in memory and keeps two things derived from them, an index by row id
 * and the counts per class and parent. A load or a successful write changes m_students and then
 * calls listChanged(), which drops the index and marks the counts stale, so both are rebuilt when
 * next asked for. While no full list has been read, the counts come from grouped SQL and are read
 * again after each successful write. A full load also goes on to give ids to students that lack
 * one.
 */
#include "providers/student_provider.h"

#include "database/database_helper.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "providers/store_support.h"

#include <QCoroFuture>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QStringView>

#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// The number of ids with six digits, "000000" to "999999". Start values and the search both wrap
// at it, so no seventh digit can appear.
constexpr qint64 kIdRange = 1000000;

// Milliseconds since the epoch (rounded down) modulo a million, never negative.
qint64 timeDigits() {
    const qint64 micros = Clock::now().toMicrosSinceEpoch();
    // Division rounds towards zero, so a time before the epoch needs one more step down: -1500
    // microseconds give -1 with remainder -500, corrected to -2.
    qint64 ms = micros / 1000;
    if (micros % 1000 < 0)
        --ms;
    // The remainder of a negative number is negative, hence the added range: -2 becomes 999998.
    // The second remainder brings positive values back below a million.
    return ((ms % kIdRange) + kIdRange) % kIdRange;
}

// Pads with zeros on the left, so 4217 becomes "004217". The width is only a minimum; the callers
// keep n below kIdRange.
QString sixDigits(qint64 n) {
    return QStringLiteral("%1").arg(n, 6, 10, QChar(u'0'));
}

// An empty text counts as no id, just like an absent one. The SQL condition in
// generateMissingStudentIds() tests for the same two cases.
bool hasStudentId(const StudentModel& s) {
    return s.studentId && !s.studentId->isEmpty();
}

// The first id from `start` on that no stored student has; runs on the worker.
QString firstUnusedStudentId(SqlSession& s, qint64 start) {
    // Tries each id at most once and wraps at the end: from 999999, if taken, the next candidate
    // is "000000". Each step costs one query, so a start in a crowded stretch takes longer.
    for (qint64 step = 0; step < kIdRange; ++step) {
        const QString candidate = sixDigits((start + step) % kIdRange);
        const SqlArgs args{candidate};
        if (s.rawQuery(QStringLiteral("SELECT 1 FROM students WHERE student_id = ? LIMIT 1"), args)
                .isEmpty())
            return candidate;
    }
    throw std::runtime_error("Every student id is in use");
}

const char* const kClassCounts =
    "SELECT class_name, section, COUNT(*) AS n FROM students GROUP BY class_name, section";
// Students without a parent are left out, as counts() also skips them when it counts the list.
const char* const kParentCounts =
    "SELECT parent_id, COUNT(*) AS n FROM students WHERE parent_id IS NOT NULL GROUP BY parent_id";

// Runs on the worker.
StudentProvider::Counts readCounts(SqlSession& s) {
    StudentProvider::Counts out;
    s.rawQueryEach(QString::fromLatin1(kClassCounts), {}, [&out](const Row& r) {
        out.byClass.insert(qMakePair(r.value(QStringLiteral("class_name")).toDisplayString(),
                                     r.value(QStringLiteral("section")).toDisplayString()),
                           int(r.value(QStringLiteral("n")).toInteger()));
    });
    s.rawQueryEach(QString::fromLatin1(kParentCounts), {}, [&out](const Row& r) {
        out.byParent.insert(r.value(QStringLiteral("parent_id")).toInteger(),
                            int(r.value(QStringLiteral("n")).toInteger()));
    });
    return out;
}

// Only the handle is used after the first wait: the job may outlive the store.
QCoro::Task<StudentProvider::Counts> readCountsOf(DatabaseHelper& database) {
    auto db = co_await database.database();
    co_return co_await db->run(&readCounts);
}

// For the insert, which yields a row id and not a number of changed rows, so it needs no rule for
// zero rows.
const WriteRules kWrites{.loading = true, .clearsErrorOnSuccess = true};
// An update or delete that changes no row fails.
const WriteRules kRowWrites{
    .loading = true, .clearsErrorOnSuccess = true, .nothingWritten = NothingWritten::Gone};

}  // namespace

StudentProvider::StudentProvider(DatabaseHelper& database, QObject* parent)
    : Provider(parent), m_database(database) {}

QCoro::Task<> StudentProvider::loadStudents() {
    QPointer self(this);
    // Raised before the read starts, so that loadStudentsUnlessHeld() sees it under way. It is a
    // number and not a flag because loads can overlap, and the first to end must not hide the
    // other.
    ++m_listReads;
    const auto ended = qScopeGuard([self] {
        if (self)
            --self->m_listReads;
    });
    QCoro::Task<> loading = finished(load<RecordList<StudentModel>>(
        {}, {.read = [this] { return m_database.getAllStudents(); },
             .take =
                 [this](RecordList<StudentModel>& rows) {
                     m_students = keepUnchanged(m_students, std::move(rows));
                     // Must be set before listChanged(): countListed() returns early without it,
                     // and the first load would leave the counts unmade.
                     m_listed = true;
                     listChanged();
                 },
             .then =
                 [this](const RecordList<StudentModel>&) {
                     return generateMissingStudentIds();
                 }}));
    co_await std::move(loading);
}

QCoro::Task<> StudentProvider::loadStudentsUnlessHeld() {
    // While another read is running this returns at once and does not wait for it, so the list may
    // still be empty when the caller goes on.
    if (m_listed || m_listReads > 0)
        co_return;
    co_await loadStudents();
}

StudentPtr StudentProvider::studentWithId(qint64 id) const {
    // A flag tells whether the index is made, since an empty hash is also the right index for an
    // empty list.
    if (!m_byIdMade) {
        m_byIdMade = true;
        m_byId.reserve(m_students.size());
        // The first student with an id wins, as a lookup from the front would.
        for (auto it = m_students.crbegin(); it != m_students.crend(); ++it)
            if ((*it)->id)
                m_byId.insert(*(*it)->id, *it);
    }
    return m_byId.value(id);
}

QCoro::Task<> StudentProvider::loadCounts() {
    return finished(load<Counts>({}, {.read = [this] { return readCountsOf(m_database); },
                                      .take =
                                          [this](Counts& counts) {
                                              m_counts = std::move(counts);
                                              m_counted = true;
                                              // Without this, a recount still pending would
                                              // replace the figures just read with ones made from
                                              // m_students.
                                              m_countsStale = false;
                                          }}));
}

void StudentProvider::listChanged() {
    m_byIdMade = false;
    // Emptied now and not at the next lookup, so the index does not keep replaced or deleted
    // records alive.
    m_byId.clear();
    countListed();
}

void StudentProvider::countListed() {
    // Before a full read, m_students holds at most the students added through this store. Counting
    // those would miss the stored ones, so countedAfter() asks the database instead.
    if (!m_listed)
        return;
    m_countsStale = true;
    m_counted = true;
}

// Goes over the list once after a change and then answers from the kept result, however many
// counts a page asks for. The reference is to m_counts, whose contents the next recount or
// loadCounts() replaces.
const StudentProvider::Counts& StudentProvider::counts() const {
    if (!m_countsStale)
        return m_counts;
    m_countsStale = false;
    Counts counts;
    counts.byParent.reserve(m_students.size());
    // Counted by views of the students' own texts, with no copy of a name per student.
    QHash<std::pair<QStringView, QStringView>, int> byClass;
    for (const StudentPtr& s : m_students) {
        ++byClass[{s->className, s->section}];
        if (s->parentId)
            ++counts.byParent[*s->parentId];
    }
    // The views point into texts owned by the listed students, so the keys are copied before they
    // go into m_counts, which can outlive those students. Three students in 5 A and one in 5 B
    // need two such copies, not four.
    for (auto it = byClass.cbegin(); it != byClass.cend(); ++it)
        counts.byClass.insert(qMakePair(it.key().first.toString(), it.key().second.toString()),
                              it.value());
    m_counts = std::move(counts);
    return m_counts;
}

QCoro::Task<bool> StudentProvider::countedAfter(QCoro::Task<bool> written) {
    QPointer self(this);
    const bool wrote = co_await std::move(written);
    // With a full list, the write's own step has already called listChanged(), so only a store
    // without one reads again. `self` is tested before any member, as the store may be gone after
    // the wait.
    if (wrote && self && !m_listed)
        co_await loadCounts();
    co_return wrote;
}

QCoro::Task<QString> StudentProvider::drawUnusedStudentId() {
    // Taken before the first wait and copied into the job, so nothing of this store is used
    // afterwards. If 123456 and 123457 are taken, a start of 123456 yields "123458".
    const qint64 start = timeDigits();
    auto db = co_await m_database.database();
    const auto draw = [start](SqlSession& s) {
        return firstUnusedStudentId(s, start);
    };
    co_return co_await db->run(draw);
}

QCoro::Task<QString> StudentProvider::generateStudentId() {
    try {
        co_return co_await drawUnusedStudentId();
    } catch (...) {
        // Reached when the database cannot be opened, when a query fails and also when every id is
        // in use.
        co_return sixDigits(timeDigits());
    }
}

QCoro::Task<> StudentProvider::generateMissingStudentIds() {
    // The store can be destroyed during any wait below, so each is followed by a test of `self`.
    // Those early returns leave the loading state alone because its owner no longer exists.
    QPointer self(this);
    setLoading(true);
    // Numbered so that a reader of idFailure() can tell a new failure from an earlier one with the
    // same text.
    const quint64 pass = ++m_idPasses;
    bool changed = false;
    std::optional<QString> failure;
    try {
        auto db = co_await m_database.database();
        if (!self)
            co_return;
        // By index: the list may grow or shrink while a write is awaited.
        for (qsizetype i = 0; i < m_students.size(); ++i) {
            // A student without a row id is passed over too, since the update finds its row by
            // that id.
            if (hasStudentId(*m_students.at(i)) || !m_students.at(i)->id)
                continue;
            // Holds the record itself, so it stays valid when the list is replaced during the
            // wait.
            const StudentPtr student = m_students.at(i);
            // The id alone, drawn and written in one job and only while the row still has
            // none: an edit saved meanwhile keeps what it saved.
            const Timestamp now = Clock::now();
            // The time is captured along with the start, so the row and the list entry get the
            // same updated time.
            const auto giveId = [start = timeDigits(), now,
                                 id = *student->id](SqlSession& s) -> std::optional<QString> {
                const QString studentId = firstUnusedStudentId(s, start);
                const Row values{{QStringLiteral("student_id"), studentId},
                                 {QStringLiteral("updated_at"), now.toIsoString()}};
                const int written = s.update(
                    QStringLiteral("students"), values,
                    QStringLiteral("id = ? AND (student_id IS NULL OR student_id = '')"), {id});
                if (written < 1)
                    return std::nullopt;  // gone, or given an id meanwhile
                return studentId;
            };
            const std::optional<QString> given = co_await db->run(giveId);
            if (!self)
                co_return;
            if (!given)
                continue;
            // The entry as it is now, which an edit may have replaced meanwhile.
            for (StudentPtr& listed : m_students) {
                if (listed->id == student->id && !hasStudentId(*listed)) {
                    // Listed records are const and shared, so a changed copy takes the entry's
                    // place. Whoever still holds the old pointer goes on seeing the old values.
                    StudentModel withId = *listed;
                    withId.studentId = *given;
                    withId.updatedAt = now;
                    listed = std::make_shared<const StudentModel>(std::move(withId));
                    changed = true;
                    break;
                }
            }
        }
    } catch (...) {
        // The students were read; a file that takes no write (a full disk, a read-only
        // file) still shows them, and the next load tries again.
        if (!self)
            co_return;
        failure = errorText(std::current_exception());
        logFailure(QStringLiteral("🔴 STUDENTS: Could not give student ids: "), *failure);
    }
    if (failure)
        m_idFailure = IdFailure{pass, *failure};
    else
        m_idFailure.reset();
    // Also done after a failure, because the ids given before it are stored. If the third of five
    // writes fails, two students show their new ids with one notification, and m_idFailure holds
    // the reason.
    if (changed) {
        listChanged();
        notify();
    }
    setLoading(false);
}

QCoro::Task<bool> StudentProvider::addStudent(StudentModel student) {
    return countedAfter(succeeded(write<qint64>(
        kWrites, [this, student] { return m_database.insertStudent(student); },
        [this, student](qint64 id) {
            // Appended even when no full list was read, so a list that is not empty does not mean
            // that m_listed is true.
            m_students.append(std::make_shared<const StudentModel>(student.copyWith({.id = id})));
            listChanged();
        })));
}

QCoro::Task<bool> StudentProvider::updateStudent(StudentModel student) {
    return countedAfter(succeeded(write<int>(
        kRowWrites, [this, student] { return m_database.updateStudent(student); },
        [this, student](int) {
            // A record without a student id kept the stored one.
            StudentModel shown = student;
            if (!hasStudentId(shown)) {
                // An edit that arrives with a blank id for a student listed with "004217"
                // therefore still shows "004217". If the student is not listed, the id stays
                // blank.
                if (const StudentPtr listed = firstWithId(m_students, shown.id.value_or(0)))
                    shown.studentId = listed->studentId;
            }
            patchList(m_students, shown.id.value_or(0), std::optional(std::move(shown)));
            listChanged();
        })));
}

QCoro::Task<bool> StudentProvider::deleteStudent(qint64 id) {
    return countedAfter(succeeded(write<int>(
        kRowWrites, [this, id] { return m_database.deleteStudent(id); },
        [this, id](int) {
            patchList<StudentModel>(m_students, id, std::nullopt);
            listChanged();
        })));
}

QCoro::Task<QList<bool>> StudentProvider::deleteStudents(QList<qint64> ids) {
    QCoro::Task<std::optional<ItemOutcomes>> writing = writeEach(
        kRowWrites,
        [this, ids] { return store::deleteRows(m_database, QStringLiteral("students"), ids); },
        [this, ids](const ItemOutcomes& outcomes) {
            // Outcomes match the ids by position. For ids 7, 8 and 9 where only the second removed
            // nothing, the set holds 7 and 9, and 8 stays listed.
            QSet<qint64> gone;
            for (size_t i = 0; i < outcomes.size(); ++i)
                if (outcomes[i].wrote())
                    gone.insert(ids.at(qsizetype(i)));
            // One pass over the list, not one per student.
            m_students.removeIf(
                [&gone](const StudentPtr& s) { return s->id && gone.contains(*s->id); });
            listChanged();
        });
    QPointer self(this);
    // Repeats the recount of countedAfter(), which takes only a task giving a single bool and so
    // cannot wrap this one.
    const std::optional<ItemOutcomes> run = co_await std::move(writing);
    if (run && self && !m_listed)
        co_await loadCounts();
    co_return wroteEach(run, ids.size());
}

int StudentProvider::getStudentCountByClass(const QString& className,
                                            const QString& section) const {
    // A class and section with no students have no entry, and the lookup then gives 0. The texts
    // must match exactly.
    return counts().byClass.value(qMakePair(className, section));
}

int StudentProvider::getStudentCountByParentId(qint64 parentId) const {
    return counts().byParent.value(parentId);
}
