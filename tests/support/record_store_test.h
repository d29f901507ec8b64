#pragma once

// A fixture for the stores that keep exams, events, timetables, fee challans,
// salaries and expenses: an open database in the test's own folder, raw SQL
// to seed and break it, and a log of what each notification showed.

#include "database/database_helper.h"
#include "platform/sqlite_database.h"
#include "platform/timestamp.h"
#include "providers/provider.h"
#include "support/test_env.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class RecordStoreTest : public TempDirTest {
protected:
    void SetUp() override;
    // Lets the background status writes of the test end inside the test, so
    // their log lines and file writes never reach the next one.
    void TearDown() override;

    void exec(const QString& sql, const SqlArgs& args = {});
    qint64 insert(const QString& table, const Row& values);
    qint64 count(const QString& table);
    Rows select(const QString& sql, const SqlArgs& args = {});
    // A local time from ISO text; fails the test when it does not parse.
    static Timestamp at(const QString& iso);

    // A database owner whose file cannot be opened: a link to a place that
    // does not exist stands where the file would be.
    std::unique_ptr<DatabaseHelper> unopenableHelper();
    // Every later call of the stores fails to open the database: the
    // connection is closed and a link to nowhere takes the file's place. The file is
    // kept aside until mendDatabase() puts it back and opens it again.
    void breakDatabase();
    void mendDatabase();

    DatabaseHelper helper;
    SqliteDatabase::Handle db;
};

// One store operation of a table of failure cases. A load returns nothing, so
// asFalse() stands in for its result.
struct StoreCall {
    const char* what;
    std::function<QCoro::Task<bool>()> run;
    int notifications = 1;
    const char* note = nullptr;   // what else the case checks, such as a log line
    const char* cause = nullptr;  // the failure's own text, when it is not the table's usual one
};
QCoro::Task<bool> asFalse(QCoro::Task<> task);
// The call returns false without throwing, with `notifications` changed()
// signals, and leaves the loading flag clear.
void expectRefused(Provider& store, const StoreCall& call);

// Records, at each changed() of a store, what the caller asks of it.
template <typename T>
class NotificationLog {
public:
    NotificationLog(Provider& store, std::function<T()> snapshot) {
        QObject::connect(&store, &Provider::changed, &m_context,
                         [this, snapshot] { m_entries.push_back(snapshot()); });
    }
    const std::vector<T>& entries() const { return m_entries; }
    size_t size() const { return m_entries.size(); }

private:
    QObject m_context;
    std::vector<T> m_entries;
};
