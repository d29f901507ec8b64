/*
 * Keeps the one school record of the application and the writes that create, change or drop it.
 * m_school is null while no school is known, and that decides whether saveSchool inserts or
 * updates and whether updateSchool does anything. The database work sits in file-local coroutines
 * that do not touch the store; the callbacks given to load() and write() change m_school once that
 * work has succeeded. These writes ask for no reload, so the callbacks must leave m_school as the
 * database now holds it.
 */
#include "providers/school_provider.h"

#include "database/database_helper.h"

#include <QDebug>
#include <QPointer>

namespace {

// noquote() prints the text as it is, without the quotes and escapes QDebug puts around a QString.
void log(const QString& line) {
    qDebug().noquote() << line;
}

// The text the set-up page shows for a failed save.
QString saveErrorText(const QString& failure) {
    // Matches parts of SQLite's English messages, with case: "attempt to write a readonly
    // database" is caught here. Text that fits none of the cases is kept behind a general prefix.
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

// Inserts the school, or updates the stored row under its stored id; gives
// the id the school is stored under.
QCoro::Task<std::optional<qint64>> storeSchool(DatabaseHelper& database, SchoolModel model,
                                               bool creating, std::optional<qint64> storedId) {
    if (creating) {
        log(QStringLiteral("🏫 SCHOOL: Creating new school record..."));
        const qint64 id = co_await database.insertSchool(model);
        co_return id;
    }
    log(QStringLiteral("🏫 SCHOOL: Updating existing school record..."));
    // The stored id replaces whatever id the caller's model carries, so the update aims at the
    // existing row.
    co_await database.updateSchool(model.copyWith(storedId));
    co_return storedId;
}

QCoro::Task<bool> resetOrRefuse(DatabaseHelper& database) {
    const bool reset = co_await database.resetDatabase();
    // A plain false would not fail the write: its rules ignore a value below 1, so the school
    // would be dropped as if the reset had worked. Throwing turns it into a failure with this text
    // as error().
    if (!reset)
        throw WriteRefusal(
            QStringLiteral("Failed to reset database. Please restart the application."));
    co_return true;
}

QCoro::Task<std::optional<SchoolModel>> readSchool(DatabaseHelper& database) {
    log(QStringLiteral("🏫 SCHOOL: Initializing database..."));
    // Awaited for the opening alone, so that a failure to open shows up before the second log
    // line; the handle is not needed here.
    co_await database.database();
    log(QStringLiteral("🏫 SCHOOL: Database initialized, getting school data..."));
    co_return co_await database.getSchool();
}

// An answer of false without a write: no loading flag, no notification, and error() stays as it
// was.
QCoro::Task<bool> declined() {
    co_return false;
}

}  // namespace

SchoolProvider::SchoolProvider(DatabaseHelper& database, QObject* parent)
    : Provider(parent), m_database(database) {}

QCoro::Task<> SchoolProvider::loadSchool() {
    QPointer self(this);
    log(QStringLiteral("🏫 SCHOOL: Starting to load school data..."));
    // The outer optional is none when the load failed, the inner one when the database holds no
    // school. Both are dropped here, since callers read the outcome from the store's fields.
    QCoro::Task<std::optional<std::optional<SchoolModel>>> loading =
        load<std::optional<SchoolModel>>(
            {.failure = {.logPrefix = QStringLiteral("🏫 SCHOOL: Error loading school: ")}},
            {.read = [this] { return readSchool(m_database); },
             .take =
                 [this](std::optional<SchoolModel>& found) {
                     // The model is moved out of what was read, which is fine because the value
                     // load() gives back is not used.
                     m_school =
                         found ? std::make_shared<const SchoolModel>(std::move(*found)) : nullptr;
                     log(QStringLiteral("🏫 SCHOOL: School data retrieved - Setup: ") +
                         (m_school ? QStringLiteral("true") : QStringLiteral("false")));
                 }});
    co_await std::move(loading);
    // The store may have been deleted during the await. The line is also written after a failed
    // load.
    if (self)
        log(QStringLiteral("🏫 SCHOOL: Loading complete"));
}

QCoro::Task<bool> SchoolProvider::saveSchool(SchoolModel model) {
    // Both values are fixed before the write starts, so the step and the callback agree on insert
    // or update even if m_school changes while the write waits.
    const bool creating = !m_school;
    const std::optional<qint64> storedId = creating ? std::nullopt : m_school->id;
    const WriteRules rules{
        .loading = true,
        .clearsErrorOnSuccess = true,
        .failure = {.logPrefix = QStringLiteral("🔴 SCHOOL: Error saving school: "),
                    .text = &saveErrorText},
    };
    return succeeded(write<std::optional<qint64>>(
        rules,
        [this, model, creating, storedId] {
            log(QStringLiteral("🏫 SCHOOL: Starting to save school: ") + model.name);
            return storeSchool(m_database, model, creating, storedId);
        },
        [this, model, creating](const std::optional<qint64>& id) {
            // On creation the id comes from the insert; on an update it is the stored one. Either
            // way the kept model carries the id of its row, which the next save uses.
            m_school = std::make_shared<const SchoolModel>(model.copyWith(id));
            if (creating)
                log(QStringLiteral("🟢 SCHOOL: New school created with ID: ") +
                    QString::number(id.value_or(0)));
            else
                log(QStringLiteral("🟢 SCHOOL: School updated successfully"));
        }));
}

QCoro::Task<bool> SchoolProvider::updateSchool(SchoolModel model) {
    // Unlike saveSchool, this never creates a record.
    if (!m_school)
        return declined();
    const std::optional<qint64> storedId = m_school->id;
    return succeeded(write<int>(
        {.loading = true, .clearsErrorOnSuccess = true},
        [this, model, storedId] { return m_database.updateSchool(model.copyWith(storedId)); },
        [this, model, storedId](int) {
            m_school = std::make_shared<const SchoolModel>(model.copyWith(storedId));
        }));
}

QCoro::Task<bool> SchoolProvider::resetDatabaseAndRetry() {
    // An exception such as "disk I/O error" becomes "Database reset failed: disk I/O error", while
    // the refusal from resetOrRefuse is kept without this prefix.
    const WriteRules rules{
        .loading = true,
        .clearsErrorOnSuccess = true,
        .failure = {.prefix = QStringLiteral("Database reset failed: "),
                    .logPrefix = QStringLiteral("🔴 SCHOOL: Error during database reset: ")},
    };
    return succeeded(write<bool>(
        rules,
        [this] {
            log(QStringLiteral("🔄 SCHOOL: Attempting database reset..."));
            return resetOrRefuse(m_database);
        },
        [this](bool) {
            // With no school held, the next saveSchool inserts a new record. Nothing is loaded
            // again here.
            m_school.reset();
            log(QStringLiteral("🟢 SCHOOL: Database reset successful"));
        }));
}
