#pragma once

#include "models/school_model.h"
#include "providers/provider.h"
#include "providers/store_records.h"

#include <QCoroTask>

class DatabaseHelper;

// The one school record. Its first load is the first database access of a
// run: it opens the file (creating, upgrading and repairing it) and tells the
// start-up view whether the school still has to be set up.
class SchoolProvider : public Provider {
    Q_OBJECT
public:
    explicit SchoolProvider(DatabaseHelper& database, QObject* parent = nullptr);

    // Null while no school exists or before the first load.
    const SchoolPtr& school() const { return m_school; }

    QCoro::Task<> loadSchool();
    // Inserts when the store holds no school, else updates the stored row
    // (under the stored id, whatever id the model carries).
    QCoro::Task<bool> saveSchool(SchoolModel model);
    // False at once, without notifying, while the store holds no school.
    QCoro::Task<bool> updateSchool(SchoolModel model);
    // Replaces the database file by a new, empty one and forgets the school.
    QCoro::Task<bool> resetDatabaseAndRetry();

private:
    DatabaseHelper& m_database;
    SchoolPtr m_school;
};
