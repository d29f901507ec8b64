#include "providers/class_provider.h"

#include "database/database_helper.h"
#include "platform/errors.h"

#include <QCoroFuture>
#include <QPointer>

namespace {

const char* const kAllClasses = "SELECT * FROM classes ORDER BY class_name ASC, section ASC";
// A missing capacity counts as the record reads it.
const char* const kFigures =
    "SELECT COUNT(*) AS class_count, "
    "COALESCE(SUM(CAST(COALESCE(capacity, 30) AS INTEGER)), 0) AS total_capacity FROM classes";

QList<ClassModel> decodeClasses(const Rows& rows) {
    QList<ClassModel> out;
    out.reserve(rows.size());
    for (const Row& r : rows) out.append(ClassModel::fromMap(r));
    return out;
}

QString duplicateText(const ClassModel& model) {
    return QStringLiteral("Class ") + model.className + u'-' + model.section +
           QStringLiteral(" already exists");
}

}  // namespace

ClassProvider::ClassProvider(DatabaseHelper& database, QObject* parent)
    : PagedProvider(kDefaultItemsPerPage, parent), m_database(database) {}

void ClassProvider::failed(const QString& prefix, const QString& failure) {
    setError(prefix + failure);
    notify();
}

QCoro::Task<> ClassProvider::loadClasses(QString searchQuery) {
    QPointer self(this);
    const quint64 generation = ++m_loadGeneration;
    const int limit = itemsPerPage();
    const int page = currentPage();
    setLoadingQuiet(true);
    setError(std::nullopt);
    notify();
    try {
        if (searchQuery.isEmpty()) {
            PageResult<Row> read = co_await m_database.getClassesPaginated(limit, page);
            if (!self)
                co_return;
            if (generation == m_loadGeneration) {
                m_classes = shareKeepingUnchanged(m_classes, decodeClasses(read.items));
                setTotalItems(read.total);
            }
            co_await readAllIntoCache();
            if (!self)
                co_return;
        } else {
            const Rows matches = co_await m_database.searchClasses(searchQuery);
            if (!self)
                co_return;
            if (generation == m_loadGeneration) {
                m_classes = shareKeepingUnchanged(m_classes, decodeClasses(matches));
                setTotalItems(m_classes.size());
                setCurrentPage(1);
            }
        }
    } catch (...) {
        if (!self)
            co_return;
        if (generation == m_loadGeneration) {
            setError(QStringLiteral("Failed to load classes: ") +
                     errorText(std::current_exception()));
        }
    }
    setLoading(false);
}

QCoro::Task<bool> ClassProvider::addClass(ClassModel model) {
    co_return (co_await addClassReturningId(std::move(model))).has_value();
}

QCoro::Task<std::optional<qint64>> ClassProvider::addClassReturningId(ClassModel model) {
    QPointer self(this);
    setError(std::nullopt);
    qint64 id = 0;
    try {
        const bool exists = co_await m_database.classExists(model.className, model.section);
        if (!self)
            co_return std::nullopt;
        if (exists) {
            setError(duplicateText(model));
            notify();
            co_return std::nullopt;
        }
        id = co_await m_database.insertClass(model.toMap());
        if (!self)
            co_return std::nullopt;
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        failed(QStringLiteral("Failed to add class: "), errorText(std::current_exception()));
        co_return std::nullopt;
    }
    if (id < 1)
        co_return std::nullopt;
    setTotalItems(totalItems() + 1);
    co_await loadClasses();
    co_return std::optional<qint64>(id);
}

QCoro::Task<bool> ClassProvider::updateClass(ClassModel model) {
    QPointer self(this);
    setError(std::nullopt);
    int changedRows = 0;
    try {
        const bool exists =
            co_await m_database.classExists(model.className, model.section, model.id);
        if (!self)
            co_return false;
        if (exists) {
            setError(duplicateText(model));
            notify();
            co_return false;
        }
        changedRows = co_await m_database.updateClass(model.toMap());
        if (!self)
            co_return false;
    } catch (...) {
        if (!self)
            co_return false;
        failed(QStringLiteral("Failed to update class: "), errorText(std::current_exception()));
        co_return false;
    }
    if (changedRows < 1)
        co_return false;
    co_await loadClasses();
    co_return true;
}

QCoro::Task<bool> ClassProvider::deleteClass(qint64 id) {
    QPointer self(this);
    setError(std::nullopt);
    int deletedRows = 0;
    try {
        deletedRows = co_await m_database.deleteClass(id);
        if (!self)
            co_return false;
    } catch (...) {
        if (!self)
            co_return false;
        failed(QStringLiteral("Failed to delete class: "), errorText(std::current_exception()));
        co_return false;
    }
    if (deletedRows < 1)
        co_return false;
    setTotalItems(totalItems() - 1);
    if (m_classes.size() == 1 && currentPage() > 1)
        setCurrentPage(currentPage() - 1);
    co_await loadClasses();
    co_return true;
}

QCoro::Task<bool> ClassProvider::readAllIntoCache() {
    QPointer self(this);
    auto db = co_await m_database.database();
    if (!self)
        co_return false;
    const auto readFigures = [](SqlSession& s) {
        const Row row = s.rawQuery(QString::fromLatin1(kFigures)).value(0);
        return Aggregates{row.value(QStringLiteral("class_count")).toInteger(),
                          row.value(QStringLiteral("total_capacity")).toInteger()};
    };
    // The figures cost one cheap aggregate, so they are read every time; both
    // reads must succeed before either is taken.
    const Aggregates figures = co_await db->run(readFigures);
    if (!self)
        co_return false;
    auto read = co_await m_allClasses.read(db, QString::fromLatin1(kAllClasses));
    if (!self)
        co_return false;
    const bool listChanged = m_allClasses.apply(db, std::move(read));
    const bool figuresChanged = figures != m_aggregates;
    m_aggregates = figures;
    co_return listChanged || figuresChanged;
}

QCoro::Task<> ClassProvider::refreshAllClasses() {
    QPointer self(this);
    try {
        const bool changed = co_await readAllIntoCache();
        if (!self)
            co_return;
        if (changed)
            notify();
    } catch (...) {
        if (!self)
            co_return;
        failed(QStringLiteral("Failed to load classes: "), errorText(std::current_exception()));
    }
}
