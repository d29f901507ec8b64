/*
 * Reads class-sections a page or a search at a time, and keeps every class with its figures beside
 * that list. A plain load has two stages: the page with its student counts and teacher names, then
 * the whole table with its totals. A search, or a page-only load, stops after the first stage. Add
 * and edit test for a duplicate and write in one database job, and turn a found duplicate into a
 * refusal once the job is back. A change then reloads through both stages, so the list and the
 * totals follow it.
 */
#include "providers/class_provider.h"

#include "database/database_helper.h"
#include "models/record_limits.h"
#include "providers/store_support.h"
#include "providers/student_provider.h"

#include <QCoroFuture>

namespace {

const char* const kAllClasses =
    "SELECT * FROM classes ORDER BY class_name COLLATE NATURAL_ORDER ASC, section ASC, id ASC";
// A missing capacity counts as the record reads it.
const QString kFigures =
    QStringLiteral("SELECT COUNT(*) AS class_count, %1 AS total_capacity FROM classes")
        .arg(store::boundedTotal("CAST(COALESCE(capacity, 30) AS INTEGER)"));

// Gives one model for each row, in row order. listedCounts and listedTeachers match a model to its
// row by index, so leaving out a row here would pair classes with the wrong counts and names.
QList<ClassModel> decodeClasses(const Rows& rows) {
    QList<ClassModel> out;
    out.reserve(rows.size());
    for (const Row& r : rows) out.append(ClassModel::fromMap(r));
    return out;
}

// The student count that the list's rows carry beside each class.
QHash<QPair<QString, QString>, int> listedCounts(const QList<ClassModel>& classes,
                                                 const Rows& rows) {
    // Two listed rows with the same class name and section share one entry, and the later row's
    // count stands.
    QHash<QPair<QString, QString>, int> out;
    out.reserve(classes.size());
    for (qsizetype i = 0; i < classes.size(); ++i)
        out.insert(qMakePair(classes[i].className, classes[i].section),
                   int(rows[i].value(QStringLiteral("student_count")).toInteger()));
    return out;
}

const FailureForm kLoadFailed{.prefix = QStringLiteral("Failed to load classes: ")};

// The teacher names that the list's rows carry beside each class, by teacher id.
QHash<qint64, QString> listedTeachers(const QList<ClassModel>& classes, const Rows& rows) {
    QHash<qint64, QString> out;
    for (qsizetype i = 0; i < classes.size(); ++i) {
        const SqlValue name = rows[i].value(QStringLiteral("teacher_name"));
        // A class whose teacher id came with a null name gets no entry, so listedTeacherName
        // answers with none instead of an empty name.
        if (classes[i].teacherId && !name.isNull())
            out.insert(*classes[i].teacherId, name.toDisplayString());
    }
    return out;
}

// A page with the table's count, or every match of a search (no count).
struct ClassesRead {
    QList<ClassModel> classes;
    std::optional<qint64> total;
    QHash<QPair<QString, QString>, int> studentCounts;
    QHash<qint64, QString> teachers;
};

// The search text is taken by value because the coroutine can go on after the caller's own string
// is gone. The database is only referred to, so it has to outlive the read. Limit and page matter
// only without a search text.
QCoro::Task<ClassesRead> readClasses(DatabaseHelper& database, QString searchQuery, int limit,
                                     int page) {
    if (searchQuery.isEmpty()) {
        const PageResult<Row> read = co_await database.getClassesPaginated(limit, page);
        QList<ClassModel> classes = decodeClasses(read.items);
        // Both lookups are built before the models are moved into the result, since they read the
        // names, sections and teacher ids from them.
        QHash<QPair<QString, QString>, int> counts = listedCounts(classes, read.items);
        QHash<qint64, QString> teachers = listedTeachers(classes, read.items);
        co_return ClassesRead{std::move(classes), read.total, std::move(counts),
                              std::move(teachers)};
    }
    const Rows matches = co_await database.searchClasses(searchQuery);
    QList<ClassModel> classes = decodeClasses(matches);
    QHash<QPair<QString, QString>, int> counts = listedCounts(classes, matches);
    QHash<qint64, QString> teachers = listedTeachers(classes, matches);
    co_return ClassesRead{std::move(classes), std::nullopt, std::move(counts), std::move(teachers)};
}

// Each write clears the error first and reloads the plain page; a database
// that wrote no row gives false with no error, no notification and no reload.
WriteRules writeRules(const char* prefix) {
    return {.clearsErrorFirst = true,
            .nothingWritten = NothingWritten::Quiet,
            .after = AfterWrite::Reload,
            .failure = {.prefix = QString::fromUtf8(prefix)}};
}

// Called after the job has returned: the job reports a duplicate as an empty optional, and the
// text is made here. Class name "5" with section "A" gives "Class 5-A already exists".
void refuseIfTaken(bool exists, const ClassModel& model) {
    if (exists)
        throw WriteRefusal(QStringLiteral("Class ") + model.className + u'-' + model.section +
                           QStringLiteral(" already exists"));
}

const QString kClasses = QStringLiteral("classes");

// The test and the write are one job, so a second add or edit queued behind this one sees
// its row.
QCoro::Task<qint64> insertUnlessTaken(DatabaseHelper& database, ClassModel model) {
    record_limits::check(model);
    const Row values = model.toMap();
    auto db = co_await database.database();
    // The job holds its own copies of the row and the model, so it depends on nothing in the
    // waiting coroutine. An empty result means the pair is taken; otherwise the result is the new
    // row's id.
    const auto checkAndInsert = [values, model](SqlSession& s) -> std::optional<qint64> {
        if (DatabaseHelper::classExists(s, model.className, model.section))
            return std::nullopt;
        return s.insert(kClasses, values);
    };
    const std::optional<qint64> id = co_await db->run(checkAndInsert);
    refuseIfTaken(!id, model);
    // refuseIfTaken has already thrown when there is no id, so the optional holds a value here.
    co_return *id;
}

// The class itself does not count as its duplicate. An edit that keeps the row's stored
// name and section is never refused, even where another row holds them too (a file may hold
// such pairs already); only a change to a pair that another row holds is.
QCoro::Task<int> updateUnlessTaken(DatabaseHelper& database, ClassModel model) {
    record_limits::check(model);
    const Row values = model.toMap();
    auto db = co_await database.database();
    // Three results are possible: empty for a pair that another row holds, 0 when no row has this
    // id, and otherwise the number of rows changed. Only the empty one becomes a refusal; a 0 goes
    // back to the write rules as nothing written.
    const auto checkAndUpdate = [values, model](SqlSession& s) -> std::optional<int> {
        const SqlArgs id{SqlValue::from(model.id)};
        QueryOptions stored;
        stored.columns = QStringList{QStringLiteral("class_name"), QStringLiteral("section")};
        stored.where = QStringLiteral("id = ?");
        stored.whereArgs = id;
        const Rows rows = s.query(kClasses, stored);
        // An edit of the capacity of 5-A keeps the pair, so classExists is not asked. A change
        // from 5-A to 5-B is tested. A row that is gone counts as not keeping its pair, so the
        // test runs for it as well.
        const bool keepsPair =
            !rows.isEmpty() &&
            rows.first().value(QStringLiteral("class_name")) == SqlValue(model.className) &&
            rows.first().value(QStringLiteral("section")) == SqlValue(model.section);
        if (!keepsPair && DatabaseHelper::classExists(s, model.className, model.section, model.id))
            return std::nullopt;
        return s.update(kClasses, values, QStringLiteral("id = ?"), id);
    };
    const std::optional<int> changed = co_await db->run(checkAndUpdate);
    refuseIfTaken(!changed, model);
    co_return *changed;
}

}  // namespace

ClassProvider::ClassProvider(DatabaseHelper& database, QObject* parent)
    : PagedProvider(kDefaultItemsPerPage, parent), m_database(database) {}

QCoro::Task<> ClassProvider::loadClasses(QString searchQuery) {
    return loadList(std::move(searchQuery), true);
}

QCoro::Task<> ClassProvider::loadPage(QString searchQuery) {
    return loadList(std::move(searchQuery), false);
}

QCoro::Task<> ClassProvider::loadList(QString searchQuery, bool everyClass) {
    // Text, limit and page are captured as they stand when the load is asked for; a page change
    // during the read does not alter what is being read.
    LoadSteps<ClassesRead> steps{
        .read = [this, searchQuery, limit = itemsPerPage(),
                 page =
                     currentPage()] { return readClasses(m_database, searchQuery, limit, page); },
        .take =
            [this](ClassesRead& read) {
                // The list is replaced first because a search takes its total from the new
                // m_classes below.
                m_classes = shareKeepingUnchanged(m_classes, std::move(read.classes));
                m_listedCounts = std::move(read.studentCounts);
                m_listedTeachers = std::move(read.teachers);
                if (read.total) {
                    setTotalItems(*read.total);
                } else {
                    // A search has no separate count: 7 matches give a total of 7, all on page 1.
                    setTotalItems(m_classes.size());
                    setCurrentPage(1);
                }
            },
        .failed =
            [this] {
                // Only the flag falls. The cached classes and the figures keep their last values,
                // and the next full read that is taken raises the flag again.
                m_allClassesRead = false;
            }};
    // A plain load reads every class and the figures after its page.
    if (searchQuery.isEmpty() && everyClass) {
        // Without this step the cached classes, their figures and the flag stay as the last full
        // read left them.
        steps.then = [this](const ClassesRead&) {
            return readMore<EveryClassRead>({.read =
                                                 [this, known = m_allClasses.known()] {
                                                     // What the cache holds is captured before the read
                                                     // starts, so the read works on that copy and does
                                                     // not touch m_allClasses.
                                                     return readEveryClass(m_database, known);
                                                 },
                                             .take =
                                                 [this](EveryClassRead& read) {
                                                     takeEveryClass(read);
                                                 }});
        };
    }
    return finished(load<ClassesRead>({.clearsErrorFirst = true,
                                       .clearsErrorOnSuccess = false,
                                       .latestOnly = true,
                                       .failure = kLoadFailed},
                                      std::move(steps)));
}

QCoro::Task<bool> ClassProvider::addClass(ClassModel model) {
    return succeeded(addClassReturningId(std::move(model)));
}

QCoro::Task<std::optional<qint64>> ClassProvider::addClassReturningId(ClassModel model) {
    return write<qint64>(
        writeRules("Failed to add class: "),
        [this, model] { return insertUnlessTaken(m_database, model); },
        [this](qint64) { countAdded(); });
}

QCoro::Task<bool> ClassProvider::updateClass(ClassModel model) {
    // No counting callback is passed, unlike for add and delete: an edit leaves the number of rows
    // as it was.
    return succeeded(write<int>(writeRules("Failed to update class: "),
                                [this, model] { return updateUnlessTaken(m_database, model); }));
}

QCoro::Task<bool> ClassProvider::deleteClass(qint64 id) {
    // Deleting takes nothing out of m_classes; only a load replaces it. The size passed on is
    // therefore that of the list as last read, for example 1 for a last page with a single class.
    return succeeded(write<int>(
        writeRules("Failed to delete class: "), [this, id] { return m_database.deleteClass(id); },
        [this](int) { countDeleted(m_classes.size()); }));
}

int ClassProvider::listedStudentCount(const ClassModel& c) const {
    return m_listedCounts.value(qMakePair(c.className, c.section));
}

std::optional<QString> ClassProvider::listedTeacherName(const ClassModel& c) const {
    if (!c.teacherId)
        return std::nullopt;
    const auto found = m_listedTeachers.constFind(*c.teacherId);
    if (found == m_listedTeachers.cend())
        return std::nullopt;
    return *found;
}

int studentCountOf(const ClassModel& c, const ClassProvider& classes,
                   const StudentProvider& students) {
    return students.holdsCounts() ? students.getStudentCountByClass(c.className, c.section)
                                  : classes.listedStudentCount(c);
}

// Goes through loadClasses and not loadPage, so that allClasses() and aggregates() are read again
// after a change as well.
QCoro::Task<> ClassProvider::reload() {
    return loadClasses();
}

// Being static, it changes nothing in the provider. Its result is put in place by takeEveryClass
// once both reads are back, so a failure of either leaves the list and the figures a matching
// pair.
QCoro::Task<ClassProvider::EveryClassRead> ClassProvider::readEveryClass(
    DatabaseHelper& database, CachedRecords<ClassModel>::Known known) {
    EveryClassRead out;
    out.db = co_await database.database();
    // A class without a capacity adds 30: capacities of 40, 25 and none give a count of 3 and a
    // total of 40 + 25 + 30 = 95.
    const auto readFigures = [](SqlSession& s) {
        const Row row = s.rawQuery(kFigures).value(0);
        return Aggregates{row.value(QStringLiteral("class_count")).toInteger(),
                          qint64(store::figureOf(row.value(QStringLiteral("total_capacity"))))};
    };
    // The figures cost one cheap aggregate, so they are read every time; both
    // reads must succeed before either is taken. Queued together, they run in one turn of
    // the worker.
    QFuture<Aggregates> figures = out.db->run(readFigures);
    QFuture<CachedRecords<ClassModel>::Read> classes =
        CachedRecords<ClassModel>::read(out.db, QString::fromLatin1(kAllClasses), std::move(known));
    out.figures = co_await figures;
    out.classes = co_await classes;
    co_return out;
}

bool ClassProvider::takeEveryClass(EveryClassRead& read) {
    // Each part is taken in a statement of its own and the answers are joined at the end. Calling
    // apply inside the final || could skip it once an earlier part was true. The figures must also
    // be compared before they are overwritten.
    const bool listChanged = m_allClasses.apply(read.db, std::move(read.classes));
    const bool figuresChanged = read.figures != m_aggregates;
    m_aggregates = read.figures;
    // The flag going up counts as a change in itself: after a failed read, the same classes and
    // figures still give true, because allClassesRead() now answers differently.
    const bool readChanged = !m_allClassesRead;
    m_allClassesRead = true;
    return listChanged || figuresChanged || readChanged;
}

// Renews every class and the figures alone; the shown page, its total, the student counts and the
// teacher names stay as they are.
QCoro::Task<> ClassProvider::refreshAllClasses() {
    return finished(load<EveryClassRead>(
        quietRead(kLoadFailed),
        {.read = [this, known = m_allClasses.known()] { return readEveryClass(m_database, known); },
         .take =
             [this](EveryClassRead& read) {
                 // A refresh that finds the same classes and figures while the flag is already up
                 // sends no notification from here.
                 if (takeEveryClass(read))
                     notify();
             },
         .failed =
             [this] {
                 m_allClassesRead = false;
             }}));
}
