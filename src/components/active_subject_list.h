#pragma once

#include "models/record_ptr.h"
#include "models/subject_model.h"

#include <QCoroTask>
#include <QObject>

class SubjectProvider;

// Every active subject, read from the database rather than taken from the
// subject store's loaded page, and read again whenever that store changes.
// A failed read keeps the list read before (the store keeps the error).
class ActiveSubjectList : public QObject {
    Q_OBJECT
public:
    explicit ActiveSubjectList(SubjectProvider& subjects, QObject* parent = nullptr);

    const RecordList<SubjectModel>& subjects() const { return m_subjects; }
    // Reads the list now; when several reads overlap, the last one started wins.
    QCoro::Task<> reload();

Q_SIGNALS:
    void changed();

private:
    void storeChanged();

    SubjectProvider& m_store;
    RecordList<SubjectModel> m_subjects;
    quint64 m_generation = 0;
    int m_inFlight = 0;
    // The store changed while a read was in flight.
    bool m_again = false;
};
