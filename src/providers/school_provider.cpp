#include "providers/school_provider.h"

#include "database/database_helper.h"
#include "platform/errors.h"

#include <QDebug>
#include <QPointer>

namespace {

void log(const QString& line) {
    qDebug().noquote() << line;
}

// The text the set-up page shows for a failed save.
QString saveErrorText(const QString& failure) {
    if (failure.contains(u"readonly database")) {
        return QStringLiteral(
            "Database permission error. Please run the application as administrator or check "
            "file permissions.");
    }
    if (failure.contains(u"database is locked")) {
        return QStringLiteral(
            "Database is currently locked. Please close any other instances of the application "
            "and try again.");
    }
    if (failure.contains(u"no such table"))
        return QStringLiteral("Database structure error. Please restart the application.");
    return QStringLiteral("Failed to save school information: ") + failure;
}

}  // namespace

SchoolProvider::SchoolProvider(DatabaseHelper& database, QObject* parent)
    : Provider(parent), m_database(database) {}

QCoro::Task<> SchoolProvider::loadSchool() {
    QPointer self(this);
    log(QStringLiteral("🏫 SCHOOL: Starting to load school data..."));
    setLoading(true);
    try {
        log(QStringLiteral("🏫 SCHOOL: Initializing database..."));
        co_await m_database.database();
        if (!self)
            co_return;
        log(QStringLiteral("🏫 SCHOOL: Database initialized, getting school data..."));
        std::optional<SchoolModel> found = co_await m_database.getSchool();
        if (!self)
            co_return;
        m_school = found ? std::make_shared<const SchoolModel>(std::move(*found)) : nullptr;
        log(QStringLiteral("🏫 SCHOOL: School data retrieved - Setup: ") +
            (m_school ? QStringLiteral("true") : QStringLiteral("false")));
        setError(std::nullopt);
    } catch (...) {
        if (!self)
            co_return;
        const QString failure = errorText(std::current_exception());
        log(QStringLiteral("🏫 SCHOOL: Error loading school: ") + failure);
        setError(failure);
    }
    setLoading(false);
    log(QStringLiteral("🏫 SCHOOL: Loading complete"));
}

QCoro::Task<bool> SchoolProvider::saveSchool(SchoolModel model) {
    QPointer self(this);
    setLoading(true);
    log(QStringLiteral("🏫 SCHOOL: Starting to save school: ") + model.name);
    try {
        if (!m_school) {
            log(QStringLiteral("🏫 SCHOOL: Creating new school record..."));
            const qint64 id = co_await m_database.insertSchool(model);
            if (!self)
                co_return false;
            m_school = std::make_shared<const SchoolModel>(model.copyWith(id));
            log(QStringLiteral("🟢 SCHOOL: New school created with ID: ") + QString::number(id));
        } else {
            log(QStringLiteral("🏫 SCHOOL: Updating existing school record..."));
            const std::optional<qint64> storedId = m_school->id;
            co_await m_database.updateSchool(model.copyWith(storedId));
            if (!self)
                co_return false;
            m_school = std::make_shared<const SchoolModel>(model.copyWith(storedId));
            log(QStringLiteral("🟢 SCHOOL: School updated successfully"));
        }
    } catch (...) {
        if (!self)
            co_return false;
        const QString failure = errorText(std::current_exception());
        log(QStringLiteral("🔴 SCHOOL: Error saving school: ") + failure);
        setError(saveErrorText(failure));
        setLoading(false);
        co_return false;
    }
    setError(std::nullopt);
    setLoading(false);
    co_return true;
}

QCoro::Task<bool> SchoolProvider::updateSchool(SchoolModel model) {
    if (!m_school)
        co_return false;
    QPointer self(this);
    setLoading(true);
    try {
        const std::optional<qint64> storedId = m_school->id;
        co_await m_database.updateSchool(model.copyWith(storedId));
        if (!self)
            co_return false;
        m_school = std::make_shared<const SchoolModel>(model.copyWith(storedId));
    } catch (...) {
        if (!self)
            co_return false;
        setError(errorText(std::current_exception()));
        setLoading(false);
        co_return false;
    }
    setError(std::nullopt);
    setLoading(false);
    co_return true;
}

QCoro::Task<bool> SchoolProvider::resetDatabaseAndRetry() {
    QPointer self(this);
    setLoading(true);
    log(QStringLiteral("🔄 SCHOOL: Attempting database reset..."));
    bool reset = false;
    try {
        reset = co_await m_database.resetDatabase();
    } catch (...) {
        if (!self)
            co_return false;
        const QString failure = errorText(std::current_exception());
        log(QStringLiteral("🔴 SCHOOL: Error during database reset: ") + failure);
        setError(QStringLiteral("Database reset failed: ") + failure);
        setLoading(false);
        co_return false;
    }
    if (!self)
        co_return false;
    if (!reset) {
        setError(QStringLiteral("Failed to reset database. Please restart the application."));
        setLoading(false);
        co_return false;
    }
    m_school.reset();
    log(QStringLiteral("🟢 SCHOOL: Database reset successful"));
    setError(std::nullopt);
    setLoading(false);
    co_return true;
}
