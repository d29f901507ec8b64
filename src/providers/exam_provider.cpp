#include "providers/exam_provider.h"

#include "database/database_helper.h"
#include "models/date_text.h"
#include "models/record_status.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/sql_order.h"
#include "providers/store_support.h"

#include <QCoroFuture>
#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

const QString kExams = QStringLiteral("exams");

// An exam whose status the clock changed, to be written to its row.
struct StatusChange {
    qint64 id;
    QString status;
};

// The exams, with their statuses as of the read, the changes to write, and the handle they
// were read through, for those writes.
struct ExamsRead {
    SqliteDatabase::Handle db;
    RecordList<ExamModel> exams;
    std::vector<StatusChange> changes;
};

// Values numbered by their place in SQLite's order, equal values under one number: the rows
// then sort by two numbers each instead of comparing their texts over and over.
class OrderPlaces {
public:
    int slotOf(const SqlValue& v) {
        if (v.isText()) {
            const auto seen = m_texts.constFind(v.text());
            if (seen != m_texts.cend())
                return *seen;
            m_texts.insert(v.text(), int(m_values.size()));
        }
        m_values.push_back(v);
        return int(m_values.size()) - 1;
    }
    // Each slot's value.
    const std::vector<SqlValue>& values() const { return m_values; }
    // The place of each slot's value.
    std::vector<int> places() const {
        std::vector<int> order(m_values.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [this](int a, int b) {
            return sql_order::compare(m_values[size_t(a)], m_values[size_t(b)]) < 0;
        });
        std::vector<int> place(m_values.size());
        int at = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0 &&
                sql_order::compare(m_values[size_t(order[i - 1])], m_values[size_t(order[i])]) != 0)
                ++at;
            place[size_t(order[i])] = at;
        }
        return place;
    }

private:
    QHash<QString, int> m_texts;
    std::vector<SqlValue> m_values;
};

// The exams share a handful of clock texts, and each reading costs local-time
// conversions: a pass over every exam reads each text once.
class ClockTexts {
public:
    Timestamp at(const QString& text) {
        const auto known = m_read.constFind(text);
        if (known != m_read.cend())
            return *known;
        return *m_read.insert(text, ExamProvider::parseTime(text));
    }

private:
    QHash<QString, Timestamp> m_read;
};

// An exam's day and clock texts, which alone make its status.
struct ExamSlot {
    qint64 day;
    QString start;
    QString end;
    bool operator==(const ExamSlot&) const = default;
};

size_t qHash(const ExamSlot& s, size_t seed = 0) {
    return qHashMulti(seed, s.day, s.start, s.end);
}

// Half of the exams, the rows of even or of odd id, as one read gives them: in table order,
// each with the slots of its order keys and its status as of `now`, worked out where it is
// built (a pass over the records on the GUI thread, which finds none of them in its cache,
// took about as long as building them).
struct ExamsHalf {
    struct Keyed {
        int date;
        int start;
        qint64 id;
        ExamPtr exam;
    };
    std::vector<Keyed> keyed;
    OrderPlaces dates, starts;
    std::vector<StatusChange> changes;
};

ExamsHalf readHalf(SqlSession& s, int parity, const Timestamp& now) {
    ExamsHalf half;
    ClockTexts clocks;
    // The exams of one day and clock texts share their status: it is worked out once.
    QHash<ExamSlot, std::optional<QString>> statusOf;
    qint64 place = 0;
    QueryOptions q;
    q.where = QStringLiteral("(id & 1) = ?");
    q.whereArgs = {parity};
    s.queryEach(kExams, q, [&](const Row& r) {
        const SqlValue* date = r.find(u"exam_date");
        const SqlValue* start = r.find(u"start_time");
        ExamModel exam = table_reads::recordOf<ExamModel>(kExams, r, ++place);
        const QDate day = exam.examDate.date();
        const ExamSlot slot{day.toJulianDay(), exam.startTime, exam.endTime};
        auto known = statusOf.constFind(slot);
        if (known == statusOf.cend()) {
            const Timestamp from(day, clocks.at(exam.startTime).time());
            const Timestamp to(day, clocks.at(exam.endTime).time());
            known = statusOf.insert(slot, store::scheduleStatus(now, from, to));
        }
        if (const std::optional<QString>& status = *known; status && *status != exam.status) {
            exam.status = *status;
            if (exam.id)
                half.changes.push_back({*exam.id, *status});
        }
        const qint64 id = exam.id.value_or(0);
        half.keyed.push_back({half.dates.slotOf(date ? *date : SqlValue()),
                              half.starts.slotOf(start ? *start : SqlValue()), id,
                              std::make_shared<const ExamModel>(std::move(exam))});
    });
    return half;
}

// Every exam of both halves in the order of "ORDER BY exam_date ASC, start_time ASC", sorted
// here as SQLite's sorter keeps rows of equal keys in the order the table gives them, which is
// the order of their ids. The sorter would copy every whole row, which took about half the
// read. The records are moved, never copied: their counts are not touched here.
RecordList<ExamModel> inDateOrder(ExamsHalf& a, ExamsHalf& b) {
    // The second half's values numbered among the first's.
    std::vector<int> bDates, bStarts;
    for (const SqlValue& v : b.dates.values()) bDates.push_back(a.dates.slotOf(v));
    for (const SqlValue& v : b.starts.values()) bStarts.push_back(a.starts.slotOf(v));
    const std::vector<int> datePlaces = a.dates.places();
    const std::vector<int> startPlaces = a.starts.places();
    std::vector<ExamsHalf::Keyed> keyed;
    keyed.reserve(a.keyed.size() + b.keyed.size());
    for (ExamsHalf::Keyed& k : a.keyed)
        keyed.push_back(
            {datePlaces[size_t(k.date)], startPlaces[size_t(k.start)], k.id, std::move(k.exam)});
    for (ExamsHalf::Keyed& k : b.keyed)
        keyed.push_back({datePlaces[size_t(bDates[size_t(k.date)])],
                         startPlaces[size_t(bStarts[size_t(k.start)])], k.id, std::move(k.exam)});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const ExamsHalf::Keyed& x, const ExamsHalf::Keyed& y) {
                         if (x.date != y.date)
                             return x.date < y.date;
                         if (x.start != y.start)
                             return x.start < y.start;
                         return x.id < y.id;
                     });
    RecordList<ExamModel> out;
    out.reserve(qsizetype(keyed.size()));
    for (ExamsHalf::Keyed& k : keyed) out.append(std::move(k.exam));
    return out;
}

// The two halves side by side, each on a connection of its own beside the worker (or on the
// worker, where there is none free): building the records is most of the read. Both begin
// before any later job, so they see the same table.
QCoro::Task<ExamsRead> readExams(DatabaseHelper& database) {
    SqliteDatabase::Handle db = co_await database.database();
    // The program's clock is read here, on the GUI thread, where tests set it.
    const Timestamp now = Clock::now();
    QFuture<ExamsHalf> even = db->read([now](SqlSession& s) { return readHalf(s, 0, now); });
    QFuture<ExamsHalf> odd = db->read([now](SqlSession& s) { return readHalf(s, 1, now); });
    ExamsHalf a = co_await takeResult(std::move(even));
    ExamsHalf b = co_await takeResult(std::move(odd));
    ExamsRead out;
    out.db = std::move(db);
    out.exams = inDateOrder(a, b);
    out.changes = std::move(a.changes);
    out.changes.insert(out.changes.end(), b.changes.begin(), b.changes.end());
    co_return out;
}

}  // namespace

ExamProvider::ExamProvider(DatabaseHelper& database, QObject* parent)
    : Provider(parent), m_database(database) {}

RecordList<ExamModel> ExamProvider::upcomingExams() const {
    RecordList<ExamModel> out;
    for (const ExamPtr& e : m_exams)
        if (e->status == record_status::kUpcoming)
            out.append(e);
    return out;
}

QCoro::Task<> ExamProvider::loadExams() {
    return finished(
        load<ExamsRead>({.failure = failedTo("load", "loading", "exams")},
                        {.read = [this] { return readExams(m_database); },
                         .take =
                             [this](ExamsRead& read) {
                                 m_exams = std::move(read.exams);
                                 // In the background, each on its own.
                                 for (const StatusChange& c : read.changes)
                                     detach(updateExamStatusInDatabase(read.db, c.id, c.status));
                                 if (!read.changes.empty())
                                     notify();
                             }}));
}

QCoro::Task<bool> ExamProvider::addExam(ExamModel exam) {
    const WriteRules rules{.after = AfterWrite::Notify,
                           .failure = failedTo("add", "adding", "exam")};
    return succeeded(write<qint64>(
        rules, [this, exam] { return store::insertRow(m_database, kExams, exam.toMap()); },
        [this, exam](qint64 id) {
            m_exams.append(std::make_shared<const ExamModel>(exam.copyWith({.id = id})));
            sortExams();
        }));
}

QCoro::Task<bool> ExamProvider::updateExam(ExamModel exam) {
    // Notifies only when the exam is loaded.
    const WriteRules rules{.nothingWritten = NothingWritten::Gone,
                           .failure = failedTo("update", "updating", "exam")};
    const ExamModel stored = exam.copyWith({.updatedAt = Clock::now()});
    return succeeded(write<int>(
        rules,
        [this, stored] {
            return store::updateRow(m_database, kExams, SqlValue::from(stored.id), stored.toMap());
        },
        [this, stored](int) {
            const auto it =
                std::find_if(m_exams.begin(), m_exams.end(),
                             [&stored](const ExamPtr& e) { return e->id == stored.id; });
            if (it == m_exams.end())
                return;
            *it = std::make_shared<const ExamModel>(stored);
            sortExams();
            notify();
        }));
}

QCoro::Task<bool> ExamProvider::deleteExam(qint64 id) {
    const WriteRules rules{.nothingWritten = NothingWritten::Gone,
                           .after = AfterWrite::Notify,
                           .failure = failedTo("delete", "deleting", "exam")};
    return succeeded(write<int>(
        rules, [this, id] { return store::deleteRow(m_database, kExams, id); },
        [this, id](int) { m_exams.removeIf([id](const ExamPtr& e) { return e->id == id; }); }));
}

QCoro::Task<> ExamProvider::updateExamStatusInDatabase(std::shared_ptr<SqliteDatabase> db,
                                                       qint64 id, QString status) {
    return store::writeStatus(std::move(db), kExams, id, std::move(status),
                              QStringLiteral("Error updating exam status in database: "));
}

Timestamp ExamProvider::parseTime(const QString& text) {
    const QDateTime base(QDate(2000, 1, 1), QTime(0, 0));
    const Timestamp fallback(base.addSecs(8 * 3600));
    const std::optional<date_text::ClockReading> read = date_text::readClock(text, 8);
    if (!read)
        return fallback;
    // An hour or minute past its range runs on, so "25:00" sorts after "11:00 PM".
    const QDateTime at = base.addSecs(qint64(read->hour) * 3600 + qint64(read->minute) * 60);
    return at.isValid() ? Timestamp(at) : fallback;
}

void ExamProvider::sortExams() {
    struct Keyed {
        Timestamp date;
        Timestamp start;
        ExamPtr exam;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(m_exams.size());
    ClockTexts clocks;
    for (const ExamPtr& e : m_exams) keyed.push_back({e->examDate, clocks.at(e->startTime), e});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.start < b.start;
    });
    for (qsizetype i = 0; i < m_exams.size(); ++i) m_exams[i] = keyed[size_t(i)].exam;
}
