#pragma once

#include "models/store_figures.h"
#include "models/subject_model.h"
#include "providers/provider.h"
#include "providers/store_records.h"

#include <QCoroTask>

class DatabaseHelper;

// One page of subjects (10 at first, by name), read again after every write.
// Writes report failures only through error. Filtered and searched lists are
// handed back without being kept.
class SubjectProvider : public PagedProvider {
    Q_OBJECT
public:
    static constexpr int kDefaultItemsPerPage = 10;

    using Aggregates = SubjectAggregates;

    explicit SubjectProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<SubjectModel>& subjects() const { return m_subjects; }
    // The loaded subjects that are active, in list order.
    RecordList<SubjectModel> activeSubjects() const;
    // As counted by the last load.
    const Aggregates& aggregates() const { return m_aggregates; }

    QCoro::Task<> loadSubjects();
    // A name that exists already fails on the table's unique name.
    QCoro::Task<> addSubject(SubjectModel subject);
    QCoro::Task<> updateSubject(SubjectModel subject);
    // Leaves currentPage as it is, also when the page becomes empty.
    QCoro::Task<> deleteSubject(qint64 id);
    // Flips the stored row's active flag, also for a subject not on the page.
    QCoro::Task<> toggleSubjectStatus(qint64 id);

    // "All": every subject; "Active": the active ones; anything else the
    // inactive ones. By name; empty on failure (with the error kept).
    QCoro::Task<RecordList<SubjectModel>> filterSubjects(QString status);
    // Every subject whose name, code or description contains the text.
    QCoro::Task<RecordList<SubjectModel>> searchSubjects(QString text);

private:
    QCoro::Task<> reload() override;
    // The subjects meeting a condition (none: all), by name.
    QCoro::Task<RecordList<SubjectModel>> readList(QString condition, SqlArgs args);

    DatabaseHelper& m_database;
    RecordList<SubjectModel> m_subjects;
    Aggregates m_aggregates;
};
