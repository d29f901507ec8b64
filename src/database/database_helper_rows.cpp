// The row operations of the database owner.
#include "database/database_helper.h"

#include "database/table_reads.h"

#include "models/fee_challan_model.h"
#include "models/parent_model.h"
#include "models/record_limits.h"
#include "models/record_status.h"
#include "models/salary_model.h"
#include "models/school_model.h"
#include "models/student_model.h"
#include "models/teacher_model.h"
#include "platform/async.h"
#include "platform/background.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/sql_order.h"

#include <QCoroFuture>
#include <QDebug>
#include <QHash>

#include <vector>

#include <sqlite3.h>

namespace {

using table_reads::pageRead;
using table_reads::readAll;

const QString kSalaryOrder = QStringLiteral(
    "year DESC, CASE month WHEN 'January' THEN 1 WHEN 'February' THEN 2 WHEN 'March' THEN 3 "
    "WHEN 'April' THEN 4 WHEN 'May' THEN 5 WHEN 'June' THEN 6 WHEN 'July' THEN 7 "
    "WHEN 'August' THEN 8 WHEN 'September' THEN 9 WHEN 'October' THEN 10 "
    "WHEN 'November' THEN 11 WHEN 'December' THEN 12 END DESC, created_at DESC, id DESC");

// Each class's students are counted through the class-section index, one count per class
// read, rather than grouping the join of every class with every student.
const QString kClassQuery = QStringLiteral(
    "SELECT c.*, t.name as teacher_name, (SELECT COUNT(*) FROM students s WHERE s.class_name = "
    "c.class_name AND s.section = c.section) as student_count FROM classes c "
    "LEFT JOIN teachers t ON c.teacher_id = t.id");
const QString kClassOrder =
    QStringLiteral(" ORDER BY c.class_name COLLATE NATURAL_ORDER ASC, c.section ASC, c.id ASC");

// Every column of a challan and its student's name, found by the students' primary key. A
// lookup rather than a join, so that the filters name the challan's columns unqualified.
// `rest` follows the FROM: its WHERE, ORDER BY, LIMIT.
QString challansWithNames(const QString& rest) {
    return QStringLiteral(
               "SELECT *, (SELECT name FROM students WHERE students.id = fee_challans.student_id) "
               "AS student_name FROM fee_challans ") +
           rest;
}

// Notes the name a challan's row carries for its student.
void noteStudentName(StudentNames& names, const Row& row, const FeeChallanModel& challan) {
    const SqlValue* name = row.find(QStringLiteral("student_name"));
    if (name && name->isText())
        names.insert(challan.studentId, name->text());
}

SqlValue wrapped(const QString& text) {
    return SqlValue(u'%' + text + u'%');
}

// Takes the search text out of the filters: empty when there is none.
QString searchTerm(FilterMap& filters) {
    const SqlValue term = filters.take(QStringLiteral("searchQuery"));
    return term.isNull() ? QString() : term.toDisplayString();
}

// SQLite's SQLITE_MAX_LIKE_PATTERN_LENGTH: a longer LIKE pattern fails the statement.
constexpr qsizetype kLikePatternLimit = 50000;

// A challan row whose month and status are texts, whose year is an integer and whose
// student's name is a text or none: the search compares them as the record and the names
// hold them (a null status reads as "pending", a real year as its whole part).
bool comparedAsModelHolds(const Row& row) {
    const SqlValue* month = row.find(QStringLiteral("month"));
    const SqlValue* status = row.find(QStringLiteral("status"));
    const SqlValue* year = row.find(QStringLiteral("year"));
    const SqlValue* name = row.find(QStringLiteral("student_name"));
    return month && month->isText() && status && status->isText() && year && year->isInteger() &&
           (!name || name->isNull() || name->isText());
}

// The texts a search within the base compares: each record's name and facet.
std::shared_ptr<const DatabaseHelper::FeeChallanSearchBase::Compared> comparedTexts(
    const RecordList<FeeChallanModel>& records, const StudentNames& names) {
    using Compared = DatabaseHelper::FeeChallanSearchBase::Compared;
    auto out = std::make_shared<Compared>();
    const auto add = [&out](const QString& text) {
        const qsizetype at = out->texts.size();
        out->texts += text.toUtf8();
        out->texts += '\0';
        return at;
    };
    // A month's challans have a few months, statuses and years among them.
    struct Seen {
        QString month, status;
        qint64 year;
    };
    std::vector<Seen> seen;
    out->nameAt.reserve(size_t(records.size()));
    out->facetOf.reserve(size_t(records.size()));
    for (const FeeChallanPtr& c : records) {
        const auto name = names.constFind(c->studentId);
        out->nameAt.push_back(name == names.cend() ? -1 : add(*name));
        auto facet = std::find_if(seen.begin(), seen.end(), [&c](const Seen& f) {
            return f.year == c->year && f.status == c->status && f.month == c->month;
        });
        if (facet == seen.end()) {
            facet = seen.insert(seen.end(), Seen{c->month, c->status, c->year});
            out->facets.push_back(
                Compared::Facet{add(c->month), add(c->status), add(QString::number(c->year))});
        }
        out->facetOf.push_back(facet - seen.begin());
    }
    return out;
}

// A month chosen in the filters (not "All").
bool oneMonth(const FilterMap& filters) {
    const auto it = filters.constFind(QStringLiteral("month"));
    return it != filters.constEnd() && !it->isNull() && it->toDisplayString() != u"All";
}

// The conditions of the challan and salary filtered reads. With `overdue`,
// the status "overdue" selects what is still "pending" and fell due before
// today (the start of today as ISO text, the form dates are stored in).
// `people` is the query that reads the ids of the people whose name matches the search:
// a challan is found by its student's name, a salary by its teacher's.
QueryOptions moneyFilters(const FilterMap& filters, const QString& orderBy, const QString& people,
                          bool overdue = false) {
    QStringList conditions;
    SqlArgs args;
    const auto given = [&filters](const char* key) -> const SqlValue* {
        auto it = filters.constFind(QString::fromLatin1(key));
        return it == filters.constEnd() || it->isNull() ? nullptr : &*it;
    };
    if (const SqlValue* v = given("status"); v && v->toDisplayString() != u"All") {
        QString status = v->toDisplayString().toLower();
        if (status == u"unpaid")
            status = record_status::kPending;
        if (overdue && status == record_status::kOverdue) {
            conditions.append(QStringLiteral("status = ? AND due_date < ?"));
            args << SqlValue(record_status::kPending)
                 << SqlValue(Timestamp(Clock::now().date()).toIsoString());
        } else {
            conditions.append(QStringLiteral("status = ?"));
            args.append(status);
        }
    }
    if (oneMonth(filters)) {
        conditions.append(QStringLiteral("month = ?"));
        args.append(*given("month"));
    }
    if (const SqlValue* v = given("year")) {
        conditions.append(QStringLiteral("year = ?"));
        args.append(*v);
    }
    if (const SqlValue* v = given("searchQuery"); v && !v->toDisplayString().isEmpty()) {
        conditions.append(QStringLiteral("(month LIKE ? OR year LIKE ? OR status LIKE ? OR ") +
                          people + QLatin1Char(')'));
        const SqlValue term = wrapped(v->toDisplayString());
        args << term << term << term << term;
    }
    QueryOptions q;
    q.where = conditions.join(QStringLiteral(" AND "));
    q.whereArgs = args;
    q.orderBy = orderBy;
    return q;
}

// Steps the salaries that `q` selects (its columns aside), each with the name of its teacher,
// none when the teacher is gone: the list shows the names from its own read. `each` gets every
// row with its record.
template <typename Each>
void stepNamedSalaries(SqlSession& s, const QueryOptions& q, const Each& each) {
    QString sql = QStringLiteral(
        "SELECT *, (SELECT t.name FROM teachers t WHERE t.id = salaries.teacher_id) AS "
        "teacher_name FROM salaries");
    SqlArgs args = q.whereArgs;
    if (!q.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + q.where;
    if (!q.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + q.orderBy;
    if (q.limit) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        args << SqlValue(*q.limit) << SqlValue(q.offset.value_or(0));
    }
    qint64 place = 0;
    s.rawQueryEach(sql, args, [&](const Row& r) {
        each(r, table_reads::recordOf<SalaryModel>(QStringLiteral("salaries"), r, ++place));
    });
}

QList<SalaryModel> readNamedSalaries(SqlSession& s, const QueryOptions& q) {
    QList<SalaryModel> out;
    stepNamedSalaries(s, q,
                      [&out](const Row&, SalaryModel&& salary) { out.append(std::move(salary)); });
    return out;
}

// The salaries that `q` selects in the order of "year DESC, created_at DESC", those made at
// one instant newest id first, as shared records: read in year and id order, which the month
// index gives one month's rows in without a sort, and each year's rows sorted here by creation,
// stably. SQLite's sorter would copy every whole row, about half the read of a month.
RecordList<SalaryModel> readNamedSalariesByCreation(SqlSession& s, QueryOptions q) {
    q.orderBy = QStringLiteral("year DESC, id DESC");
    RecordList<SalaryModel> read;
    std::vector<SqlValue> years, created;
    stepNamedSalaries(s, q, [&](const Row& r, SalaryModel&& salary) {
        const SqlValue* year = r.find(u"year");
        const SqlValue* made = r.find(u"created_at");
        years.push_back(year ? *year : SqlValue());
        created.push_back(made ? *made : SqlValue());
        read.append(std::make_shared<const SalaryModel>(std::move(salary)));
    });
    RecordList<SalaryModel> out;
    out.reserve(read.size());
    for (size_t begin = 0; begin < years.size();) {
        size_t end = begin + 1;
        while (end < years.size() && sql_order::compare(years[end], years[begin]) == 0) ++end;
        const std::vector<SqlValue> keys(created.begin() + qsizetype(begin),
                                         created.begin() + qsizetype(end));
        for (qsizetype i : sql_order::stableOrder(keys, sql_order::Direction::Descending))
            out.append(std::move(read[qsizetype(begin) + i]));
        begin = end;
    }
    return out;
}

SqlArgs idArg(const std::optional<qint64>& id) {
    return {SqlValue::from(id)};
}

}  // namespace

// ---------------------------------------------------------------- school

QCoro::Task<std::optional<SchoolModel>> DatabaseHelper::getSchool() {
    auto db = co_await database();
    QueryOptions q;
    q.limit = 1;
    QFuture<QList<SchoolModel>> read = readAll<SchoolModel>(db, QStringLiteral("schools"), q);
    const QList<SchoolModel> rows = co_await takeResult(std::move(read));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

QCoro::Task<qint64> DatabaseHelper::insertSchool(SchoolModel school) {
    try {
        auto db = co_await database();
        try {
            co_await db->rawQuery(QStringLiteral("SELECT 1"));
        } catch (...) {
            qDebug().noquote() << QStringLiteral("🔴 DATABASE: Database connection test failed: ") +
                                      errorText(std::current_exception());
            throw;
        }
        qDebug().noquote() << QStringLiteral("🏫 DATABASE: Inserting school: ") + school.name;
        const qint64 id = co_await db->insert(QStringLiteral("schools"), school.toMap());
        qDebug().noquote() << QStringLiteral(
                                  "🟢 DATABASE: School inserted successfully with ID: ") +
                                  QString::number(id);
        co_return id;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("🔴 DATABASE: Error inserting school: ") +
                                  errorText(std::current_exception());
        throw;
    }
}

QCoro::Task<int> DatabaseHelper::updateSchool(SchoolModel school) {
    auto db = co_await database();
    co_return co_await db->update(QStringLiteral("schools"), school.toMap(),
                                  QStringLiteral("id = ?"), idArg(school.id));
}

// ---------------------------------------------------------------- students, teachers

QCoro::Task<QList<std::shared_ptr<const StudentModel>>> DatabaseHelper::getAllStudents() {
    auto db = co_await database();
    // In name order, as "ORDER BY name ASC".
    auto read = table_reads::readAllSharedSortedBy<StudentModel>(db, QStringLiteral("students"),
                                                                 QStringLiteral("name"));
    QList<std::shared_ptr<const StudentModel>> result = co_await takeResult(std::move(read));
    co_return result;
}

QCoro::Task<qint64> DatabaseHelper::insertStudent(StudentModel student) {
    record_limits::check(student);
    auto db = co_await database();
    co_return co_await db->insert(QStringLiteral("students"), student.toMap());
}

QCoro::Task<int> DatabaseHelper::updateStudent(StudentModel student) {
    record_limits::check(student);
    Row values = student.toMap();
    // A record without a student id (a form that does not show it, say) keeps the stored one.
    if (!student.studentId || student.studentId->isEmpty())
        values.remove(QStringLiteral("student_id"));
    auto db = co_await database();
    co_return co_await db->update(QStringLiteral("students"), values, QStringLiteral("id = ?"),
                                  idArg(student.id));
}

QCoro::Task<int> DatabaseHelper::deleteStudent(qint64 id) {
    auto db = co_await database();
    co_return co_await db->remove(QStringLiteral("students"), QStringLiteral("id = ?"), idArg(id));
}

QCoro::Task<QList<TeacherModel>> DatabaseHelper::getAllTeachers() {
    auto db = co_await database();
    QueryOptions q;
    q.orderBy = QStringLiteral("name ASC");
    QFuture<QList<TeacherModel>> read = readAll<TeacherModel>(db, QStringLiteral("teachers"), q);
    QList<TeacherModel> result = co_await takeResult(std::move(read));
    co_return result;
}

QCoro::Task<qint64> DatabaseHelper::insertTeacher(TeacherModel teacher) {
    record_limits::check(teacher);
    auto db = co_await database();
    co_return co_await db->insert(QStringLiteral("teachers"), teacher.toMap());
}

QCoro::Task<int> DatabaseHelper::updateTeacher(TeacherModel teacher) {
    record_limits::check(teacher);
    auto db = co_await database();
    co_return co_await db->update(QStringLiteral("teachers"), teacher.toMap(),
                                  QStringLiteral("id = ?"), idArg(teacher.id));
}

QCoro::Task<int> DatabaseHelper::deleteTeacher(qint64 id) {
    auto db = co_await database();
    co_return co_await db->remove(QStringLiteral("teachers"), QStringLiteral("id = ?"), idArg(id));
}

QCoro::Task<QString> DatabaseHelper::generateEmployeeId() {
    const auto lastSixOfMillis = [] {
        const QString ms = QString::number(Clock::now().toMicrosSinceEpoch() / 1000);
        return ms.right(6);
    };
    try {
        auto db = co_await database();
        const auto used = [db](QString candidate) {
            return db->run([candidate](SqlSession& s) {
                return !s.rawQuery(QStringLiteral("SELECT id FROM teachers WHERE employee_id = ?"),
                                   {candidate})
                            .isEmpty();
            });
        };
        for (int i = 0; i < 100; ++i) {
            const qint64 micros = Clock::now().toMicrosSinceEpoch();
            const QString candidate = QString::number((micros + i) % 900000 + 100000);
            if (!(co_await used(candidate)))
                co_return candidate;
        }
        const QString six = lastSixOfMillis();
        if (!(co_await used(six)))
            co_return six;
        co_return six.left(5) + QString::number(Clock::now().micros() % 10);
    } catch (...) {
        co_return lastSixOfMillis();
    }
}

// ---------------------------------------------------------------- parents

QCoro::Task<PageResult<ParentModel>> DatabaseHelper::getParentsPaginated(int limit, int page) {
    auto db = co_await database();
    QFuture<PageResult<ParentModel>> read = pageRead<ParentModel>(
        db, QStringLiteral("parents"), QStringLiteral("name ASC"), limit, page);
    PageResult<ParentModel> result = co_await takeResult(std::move(read));
    co_return result;
}

// The parents whose name or phone contains the text; the search and its count
// share it, so a count always names the rows the search gives.
static QueryOptions parentSearch(const QString& query) {
    QueryOptions q;
    // The test runs over the narrow name-and-phone index, and only the matches are
    // read whole.
    q.where = QStringLiteral("id IN (SELECT id FROM parents WHERE name LIKE ? OR phone LIKE ?)");
    q.whereArgs = {wrapped(query), wrapped(query)};
    return q;
}

QCoro::Task<QList<ParentModel>> DatabaseHelper::searchParents(QString query) {
    auto db = co_await database();
    QueryOptions q = parentSearch(query);
    // The "+" keeps the planner from walking the index for the order, which would
    // read every row whole. The same rows in the same order as
    // "name LIKE ? OR phone LIKE ? ORDER BY name".
    q.orderBy = QStringLiteral("+name ASC");
    QFuture<QList<ParentModel>> read = readAll<ParentModel>(db, QStringLiteral("parents"), q);
    QList<ParentModel> result = co_await takeResult(std::move(read));
    co_return result;
}

QCoro::Task<qint64> DatabaseHelper::countParents(QString query) {
    auto db = co_await database();
    QString sql = QStringLiteral("SELECT COUNT(*) AS count FROM parents");
    SqlArgs args;
    if (!query.isEmpty()) {
        const QueryOptions q = parentSearch(query);
        sql += QStringLiteral(" WHERE ") + q.where;
        args = q.whereArgs;
    }
    const Rows rows = co_await db->rawQuery(sql, args);
    co_return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("count")).toInteger();
}

QCoro::Task<qint64> DatabaseHelper::insertParent(ParentModel parent) {
    auto db = co_await database();
    co_return co_await db->insert(QStringLiteral("parents"), parent.toMap());
}

QCoro::Task<int> DatabaseHelper::updateParent(ParentModel parent) {
    auto db = co_await database();
    co_return co_await db->update(QStringLiteral("parents"), parent.toMap(),
                                  QStringLiteral("id = ?"), idArg(parent.id));
}

QCoro::Task<int> DatabaseHelper::deleteParent(qint64 id) {
    auto db = co_await database();
    co_return co_await db->remove(QStringLiteral("parents"), QStringLiteral("id = ?"), idArg(id));
}

// ---------------------------------------------------------------- classes

QCoro::Task<PageResult<Row>> DatabaseHelper::getClassesPaginated(int limit, int page) {
    auto db = co_await database();
    co_return co_await db->run([limit, page](SqlSession& s) {
        PageResult<Row> r;
        r.total = s.scalarInteger(QStringLiteral("SELECT COUNT(*) as count FROM classes"));
        r.items = s.rawQuery(kClassQuery + kClassOrder + QStringLiteral(" LIMIT ? OFFSET ?"),
                             {qint64(limit), qint64(limit) * (page - 1)});
        r.page = page;
        r.limit = limit;
        r.totalPages = totalPagesFor(r.total, limit);
        return r;
    });
}

QCoro::Task<Rows> DatabaseHelper::searchClasses(QString query) {
    auto db = co_await database();
    const SqlValue term = wrapped(query);
    const SqlArgs args{term, term, term, term};
    co_return co_await db->rawQuery(
        kClassQuery +
            QStringLiteral(" WHERE c.class_name LIKE ? OR c.section LIKE ? OR c.description LIKE ? "
                           "OR t.name LIKE ?") +
            kClassOrder,
        args);
}

QCoro::Task<int> DatabaseHelper::updateClass(Row values) {
    auto db = co_await database();
    const SqlArgs idArgs{values.value(QStringLiteral("id"))};
    co_return co_await db->update(QStringLiteral("classes"), values, QStringLiteral("id = ?"),
                                  idArgs);
}

QCoro::Task<int> DatabaseHelper::deleteClass(qint64 id) {
    auto db = co_await database();
    co_return co_await db->remove(QStringLiteral("classes"), QStringLiteral("id = ?"), idArg(id));
}

QCoro::Task<bool> DatabaseHelper::classExists(QString className, QString section,
                                              std::optional<qint64> excludeId) {
    auto db = co_await database();
    const auto test = [className, section, excludeId](SqlSession& s) {
        return classExists(s, className, section, excludeId);
    };
    co_return co_await db->run(test);
}

bool DatabaseHelper::classExists(SqlSession& session, const QString& className,
                                 const QString& section, std::optional<qint64> excludeId) {
    QueryOptions q;
    q.where = QStringLiteral("class_name = ? AND section = ?");
    q.whereArgs = SqlArgs{className, section};
    if (excludeId) {
        q.where += QStringLiteral(" AND id != ?");
        q.whereArgs.append(*excludeId);
    }
    q.limit = 1;
    return !session.query(QStringLiteral("classes"), q).isEmpty();
}

// ---------------------------------------------------------------- fee challans

QCoro::Task<DatabaseHelper::FeeChallanPage> DatabaseHelper::getFeeChallanPaginated(int limit,
                                                                                   int page) {
    auto db = co_await database();
    // A page is small: read on the worker itself, the count and the page in one job.
    QFuture<FeeChallanPage> read = db->run([limit, page](SqlSession& s) {
        FeeChallanPage out;
        PageResult<FeeChallanModel>& r = out.records;
        r.total = s.scalarInteger(QStringLiteral("SELECT COUNT(*) FROM fee_challans"));
        qint64 place = 0;
        s.rawQueryEach(
            challansWithNames(QStringLiteral("ORDER BY created_at DESC LIMIT ? OFFSET ?")),
            {qint64(limit), qint64(limit) * (page - 1)}, [&](const Row& row) {
                r.items.append(table_reads::recordOf<FeeChallanModel>(
                    QStringLiteral("fee_challans"), row, ++place));
                noteStudentName(out.studentNames, row, r.items.constLast());
            });
        r.page = page;
        r.limit = limit;
        r.totalPages = totalPagesFor(r.total, limit);
        return out;
    });
    FeeChallanPage result = co_await takeResult(std::move(read));
    co_return result;
}

QCoro::Task<DatabaseHelper::FeeChallanMatches> DatabaseHelper::searchFeeChallan(FilterMap filters) {
    auto db = co_await database();
    QueryOptions q = moneyFilters(
        filters, QStringLiteral("created_at DESC"),
        QStringLiteral("student_id IN (SELECT id FROM students WHERE name LIKE ?)"), true);
    const bool month = oneMonth(filters);
    // One month's challans come through the month index in year and id order, and SQLite
    // sorts them by created_at, the ties in that order: read in that order, sorted here.
    // Otherwise the read walks the created_at index: nothing to sort.
    if (month)
        q.orderBy = QStringLiteral("year ASC, id ASC");
    const QString sql =
        challansWithNames((q.where.isEmpty() ? QString() : QStringLiteral("WHERE ") + q.where) +
                          QStringLiteral(" ORDER BY ") + q.orderBy);
    FilterMap unsearched = filters;
    const bool searched = !searchTerm(unsearched).isEmpty();
    const QDate day = Clock::now().date();
    QFuture<FeeChallanMatches> read =
        db->read([sql, args = q.whereArgs, month, searched, filters = std::move(unsearched), day,
                  handle = std::weak_ptr(db)](SqlSession& s) {
            FeeChallanMatches out;
            const qint64 changes = s.totalChanges();
            bool searchable = !searched;
            const auto step = [&](const std::function<void(const Row&)>& each) {
                s.rawQueryEach(sql, args, each);
            };
            const auto note = [&](const Row& row, const FeeChallanModel& challan) {
                noteStudentName(out.studentNames, row, challan);
                searchable = searchable && comparedAsModelHolds(row);
            };
            if (month) {
                out.records = table_reads::sortedBy<FeeChallanModel>(
                    step, QStringLiteral("created_at"), sql_order::Direction::Descending, note);
            } else {
                step([&](const Row& row) {
                    out.records.append(
                        std::make_shared<const FeeChallanModel>(FeeChallanModel::fromMap(row)));
                    note(row, *out.records.constLast());
                });
            }
            if (searchable) {
                auto base = std::make_shared<FeeChallanSearchBase>();
                base->filters = filters;
                base->day = day;
                base->handle = handle;
                base->changes = changes;
                out.base = std::move(base);
            }
            return out;
        });
    FeeChallanMatches result = co_await takeResult(std::move(read));
    if (result.base) {
        auto base = std::make_shared<FeeChallanSearchBase>(*result.base);
        base->records = result.records;
        base->studentNames = result.studentNames;
        base->compared = runInBackground(&comparedTexts, result.records, result.studentNames);
        result.base = std::move(base);
    }
    co_return result;
}

QCoro::Task<std::optional<DatabaseHelper::FeeChallanMatches>>
DatabaseHelper::searchFeeChallanWithin(std::shared_ptr<const FeeChallanSearchBase> base,
                                       FilterMap filters) {
    const QString term = searchTerm(filters);
    if (!base || filters != base->filters || Clock::now().date() != base->day)
        co_return std::nullopt;
    const QByteArray pattern = wrapped(term).text().toUtf8();
    // Longer patterns SQLite refuses; the read says so.
    if (pattern.size() > kLikePatternLimit)
        co_return std::nullopt;
    auto db = co_await database();
    if (base->handle.lock() != db)
        co_return std::nullopt;
    // Shared by every search within the base: awaited as a copy.
    QFuture<std::shared_ptr<const FeeChallanSearchBase::Compared>> comparing = base->compared;
    const std::shared_ptr<const FeeChallanSearchBase::Compared> compared = co_await comparing;
    // On the worker, in its turn: a write queued before it is counted.
    QFuture<std::optional<FeeChallanMatches>> found =
        db->run([base, compared, pattern](SqlSession& s) -> std::optional<FeeChallanMatches> {
            if (s.totalChanges() != base->changes)
                return std::nullopt;
            FeeChallanMatches out;
            out.studentNames = base->studentNames;
            out.base = base;
            if (pattern == "%%") {
                out.records = base->records;
                return out;
            }
            const auto like = [&](qsizetype at) {
                return sqlite3_strlike(pattern.constData(), compared->texts.constData() + at, 0) ==
                       0;
            };
            std::vector<char> facetFound;
            facetFound.reserve(compared->facets.size());
            for (const FeeChallanSearchBase::Compared::Facet& f : compared->facets)
                facetFound.push_back(like(f.month) || like(f.year) || like(f.status));
            for (qsizetype i = 0; i < base->records.size(); ++i) {
                const qsizetype name = compared->nameAt[size_t(i)];
                if (facetFound[size_t(compared->facetOf[size_t(i)])] || (name >= 0 && like(name)))
                    out.records.append(base->records[i]);
            }
            return out;
        });
    co_return co_await takeResult(std::move(found));
}

QCoro::Task<qint64> DatabaseHelper::insertFeeChallan(FeeChallanModel challan) {
    record_limits::check(challan);
    auto db = co_await database();
    co_return co_await db->insert(QStringLiteral("fee_challans"), challan.toMap());
}

QCoro::Task<bool> DatabaseHelper::updateFeeChallan(FeeChallanModel challan) {
    record_limits::check(challan);
    auto db = co_await database();
    const int n = co_await db->update(QStringLiteral("fee_challans"), challan.toMap(),
                                      QStringLiteral("id = ?"), idArg(challan.id));
    co_return n > 0;
}

QCoro::Task<bool> DatabaseHelper::deleteFeeChallan(qint64 id) {
    auto db = co_await database();
    const int n =
        co_await db->remove(QStringLiteral("fee_challans"), QStringLiteral("id = ?"), idArg(id));
    co_return n > 0;
}

// ---------------------------------------------------------------- salaries

QCoro::Task<PageResult<SalaryModel>> DatabaseHelper::getSalariesPaginated(int limit, int page) {
    auto db = co_await database();
    QFuture<PageResult<SalaryModel>> read = db->run([limit, page](SqlSession& s) {
        PageResult<SalaryModel> r;
        r.total = s.rawQuery(QStringLiteral("SELECT COUNT(*) AS count FROM salaries"))
                      .first()
                      .value(QStringLiteral("count"))
                      .toInteger();
        QueryOptions q;
        q.orderBy = salaryOrder();
        q.limit = limit;
        q.offset = qint64(limit) * (page - 1);
        r.items = readNamedSalaries(s, q);
        r.page = page;
        r.limit = limit;
        r.totalPages = totalPagesFor(r.total, limit);
        return r;
    });
    PageResult<SalaryModel> result = co_await takeResult(std::move(read));
    co_return result;
}

QCoro::Task<RecordList<SalaryModel>> DatabaseHelper::searchSalaries(FilterMap filters) {
    auto db = co_await database();
    const QueryOptions q =
        moneyFilters(filters, salaryOrder(),
                     QStringLiteral("teacher_id IN (SELECT id FROM teachers WHERE name LIKE ?)"));
    // Of one month, the month's place in the year is the same for every row: the order is by
    // year and creation alone.
    const bool month = oneMonth(filters);
    QFuture<RecordList<SalaryModel>> read = db->run([q, month](SqlSession& s) {
        if (month)
            return readNamedSalariesByCreation(s, q);
        RecordList<SalaryModel> out;
        stepNamedSalaries(s, q, [&out](const Row&, SalaryModel&& salary) {
            out.append(std::make_shared<const SalaryModel>(std::move(salary)));
        });
        return out;
    });
    RecordList<SalaryModel> result = co_await takeResult(std::move(read));
    co_return result;
}

const QString& DatabaseHelper::salaryOrder() {
    return kSalaryOrder;
}
