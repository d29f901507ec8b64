#pragma once

#include "models/salary_model.h"
#include "models/store_figures.h"
#include "providers/filtered_provider.h"

#include <QCoroTask>
#include <QHash>
#include <QList>

#include <memory>

class DatabaseHelper;

// One page of teachers' salary records (by year, calendar month and creation,
// newest first), or every record matching a filters map. Reads go through the
// database owner; writes are the store's own SQL.
class SalaryProvider : public FilteredProvider {
    Q_OBJECT
public:
    using Figures = SalaryFigures;

    explicit SalaryProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<SalaryModel>& salaries() const { return m_salaries; }
    const Figures& figures() const { return m_figures; }
    // The teacher's record of figures().month and year, or none.
    SalaryPtr monthSalaryOf(qint64 teacherId) const;

    // No filters or an empty map: the page at currentPage(). Any other map:
    // every match, unpaged, with currentPage() 1. Keys: "status", "month",
    // "year", "searchQuery".
    // A load overtaken by a later one drops its result.
    QCoro::Task<> loadSalaries(FilterMap filters = {});
    // As loadSalaries, without the figures: the list the salaries page shows. The figures
    // stay as the last full load or write read them, unless this load overtakes a full
    // one, whose figures it then reads.
    QCoro::Task<> loadPage(FilterMap filters = {});
    // Refuses a second record of one teacher, month and year.
    QCoro::Task<bool> addSalary(SalaryModel salary);
    // Each of these added in order, as addSalary would (a second record refused), in one
    // transaction and with one reload after them all; whether each was. error() is what
    // the last add alone would have left.
    QCoro::Task<QList<bool>> addSalaries(QList<SalaryModel> salaries);
    // An update or delete that changes no row is false with "Record no longer exists".
    QCoro::Task<bool> updateSalary(SalaryModel salary);
    // Pays the record with that id: the loaded one, else the stored one.
    QCoro::Task<bool> markAsPaid(qint64 id);
    QCoro::Task<bool> deleteSalary(qint64 id);

    // Reads of the database, not of the loaded page, in the list's order. On a
    // failure: error() holds its text, one notification, an empty list.
    QCoro::Task<RecordList<SalaryModel>> readSalariesOfTeacher(qint64 teacherId);
    // The month name compares exactly ("march" is not "March"). None on a
    // failure, so that it is not taken for a month without records.
    QCoro::Task<std::optional<RecordList<SalaryModel>>> readSalariesOfMonth(QString month,
                                                                            qint64 year);

private:
    using Read = ListAndFigures<SalaryModel, Figures>;
    static QCoro::Task<Read> readList(DatabaseHelper& database, FilterMap filters, int limit,
                                      int page, bool withFigures);
    QCoro::Task<> loadList(FilterMap filters, bool withFigures);

    QCoro::Task<> reload() override;

    DatabaseHelper& m_database;
    RecordList<SalaryModel> m_salaries;
    Figures m_figures;
    QHash<qint64, SalaryPtr> m_monthOfTeacher;  // the first of figures().ofMonth per teacher
};
