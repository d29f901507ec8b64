#pragma once

#include "models/exam_model.h"
#include "providers/provider.h"
#include "providers/store_records.h"

#include <QCoroTask>

#include <memory>

class DatabaseHelper;
class SqliteDatabase;

// Every exam paper, in date and start-time order. Each load works out the
// statuses from the clock, puts the changed records in the list at once and
// writes them to their rows in the background.
class ExamProvider : public Provider {
    Q_OBJECT
public:
    explicit ExamProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<ExamModel>& exams() const { return m_exams; }
    // The loaded exams whose status is "upcoming", in list order.
    RecordList<ExamModel> upcomingExams() const;

    QCoro::Task<> loadExams();
    // Each write returns whether its own statement succeeded; a failure is
    // also kept in error(). Writes never clear error().
    QCoro::Task<bool> addExam(ExamModel exam);
    QCoro::Task<bool> updateExam(ExamModel exam);
    QCoro::Task<bool> deleteExam(qint64 id);

    // A time of day such as "9:00 AM", "1:05 pm" or "13:30" on 1 January 2000;
    // hours and minutes beyond their range carry into the next hour or day, and
    // anything unreadable is 8:00.
    static Timestamp parseTime(const QString& text);

private:
    // Takes the handle, not the store: it runs on after the load that started it.
    static QCoro::Task<> updateExamStatusInDatabase(std::shared_ptr<SqliteDatabase> db, qint64 id,
                                                    QString status);
    void sortExams();

    DatabaseHelper& m_database;
    RecordList<ExamModel> m_exams;
};
