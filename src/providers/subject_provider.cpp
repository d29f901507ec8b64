#include "providers/subject_provider.h"

#include "database/database_helper.h"
#include "platform/clock.h"
#include "platform/errors.h"

#include <QCoroFuture>
#include <QPointer>

namespace {

const QString kTable = QStringLiteral("subjects");
const QString kById = QStringLiteral("id = ?");

}  // namespace

SubjectProvider::SubjectProvider(DatabaseHelper& database, QObject* parent)
    : PagedProvider(kDefaultItemsPerPage, parent), m_database(database) {}

RecordList<SubjectModel> SubjectProvider::activeSubjects() const {
    RecordList<SubjectModel> out;
    for (const SubjectPtr& s : m_subjects)
        if (s->isActive)
            out.append(s);
    return out;
}

QCoro::Task<> SubjectProvider::loadSubjects() {
    QPointer self(this);
    const int limit = itemsPerPage();
    const int page = currentPage();
    setLoading(true);
    try {
        auto db = co_await m_database.database();
        const Rows counted =
            co_await db->rawQuery(QStringLiteral("SELECT COUNT(*) as count FROM subjects"));
        if (!self)
            co_return;
        const qint64 count = counted.value(0).value(QStringLiteral("count")).toInteger();
        setTotalItems(count);
        m_aggregates.totalSubjects = count;
        const SqlArgs args{qint64(limit), qint64(limit) * (page - 1)};
        QList<SubjectModel> rows = co_await readRecords<SubjectModel>(
            db, QStringLiteral("SELECT * FROM subjects ORDER BY name ASC LIMIT ? OFFSET ?"), args);
        if (!self)
            co_return;
        m_subjects = shareKeepingUnchanged(m_subjects, std::move(rows));
        setError(std::nullopt);
    } catch (...) {
        if (!self)
            co_return;
        setError(errorText(std::current_exception()));
    }
    setLoading(false);
}

QCoro::Task<> SubjectProvider::writeThenReload(std::function<void(SqlSession&)> write) {
    QPointer self(this);
    try {
        auto db = co_await m_database.database();
        co_await db->run(std::move(write));
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        setError(errorText(std::current_exception()));
        notify();
        co_return;
    }
    co_await loadSubjects();
}

QCoro::Task<> SubjectProvider::addSubject(SubjectModel subject) {
    const Row values = subject.toMap();
    // Named, not a temporary of the co_await: GCC 12 loses those at the suspension.
    std::function<void(SqlSession&)> insert = [values](SqlSession& s) {
        s.insert(kTable, values);
    };
    co_await writeThenReload(std::move(insert));
}

QCoro::Task<> SubjectProvider::updateSubject(SubjectModel subject) {
    const Row values = subject.toMap();
    const SqlArgs args{SqlValue::from(subject.id)};
    std::function<void(SqlSession&)> update = [values, args](SqlSession& s) {
        s.update(kTable, values, kById, args);
    };
    co_await writeThenReload(std::move(update));
}

QCoro::Task<> SubjectProvider::deleteSubject(qint64 id) {
    const SqlArgs args{id};
    std::function<void(SqlSession&)> remove = [args](SqlSession& s) {
        s.remove(kTable, kById, args);
    };
    co_await writeThenReload(std::move(remove));
}

QCoro::Task<> SubjectProvider::toggleSubjectStatus(qint64 id) {
    QPointer self(this);
    std::optional<SubjectModel> stored;
    try {
        auto db = co_await m_database.database();
        const SqlArgs args{id};
        const QList<SubjectModel> rows = co_await readRecords<SubjectModel>(
            db, QStringLiteral("SELECT * FROM subjects WHERE id = ?"), args);
        if (!self)
            co_return;
        if (!rows.isEmpty())
            stored = rows.first();
    } catch (...) {
        if (!self)
            co_return;
        setError(errorText(std::current_exception()));
        notify();
        co_return;
    }
    if (!stored) {
        setError(QStringLiteral("Subject not found"));
        notify();
        co_return;
    }
    co_await updateSubject(stored->copyWith(!stored->isActive, Clock::now()));
}

QCoro::Task<RecordList<SubjectModel>> SubjectProvider::readList(QString condition, SqlArgs args) {
    QPointer self(this);
    try {
        auto db = co_await m_database.database();
        QString sql = QStringLiteral("SELECT * FROM subjects");
        if (!condition.isEmpty())
            sql += QStringLiteral(" WHERE ") + condition;
        sql += QStringLiteral(" ORDER BY name ASC");
        QList<SubjectModel> rows = co_await readRecords<SubjectModel>(db, sql, args);
        if (!self)
            co_return RecordList<SubjectModel>();
        co_return shareKeepingUnchanged(m_subjects, std::move(rows));
    } catch (...) {
        if (!self)
            co_return RecordList<SubjectModel>();
        setError(errorText(std::current_exception()));
        notify();
        co_return RecordList<SubjectModel>();
    }
}

QCoro::Task<RecordList<SubjectModel>> SubjectProvider::filterSubjects(QString status) {
    if (status == u"All")
        co_return co_await readList(QString(), SqlArgs());
    const SqlArgs args{status == u"Active" ? 1 : 0};
    co_return co_await readList(QStringLiteral("is_active = ?"), args);
}

QCoro::Task<RecordList<SubjectModel>> SubjectProvider::searchSubjects(QString text) {
    const SqlValue term(u'%' + text + u'%');
    const SqlArgs args{term, term, term};
    co_return co_await readList(QStringLiteral("name LIKE ? OR code LIKE ? OR description LIKE ?"),
                                args);
}
