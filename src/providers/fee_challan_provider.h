#pragma once

#include "database/database_helper.h"
#include "database/query_types.h"
#include "models/fee_challan_model.h"
#include "models/store_figures.h"
#include "providers/filtered_provider.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// One page of students' fee challans, newest first, or every challan matching
// a filters map.
class FeeChallanProvider : public FilteredProvider {
    Q_OBJECT
public:
    using Figures = FeeChallanFigures;
    static constexpr int kRecentLimit = 5;

    explicit FeeChallanProvider(DatabaseHelper& database, QObject* parent = nullptr);

    const RecordList<FeeChallanModel>& challans() const { return m_challans; }
    // The name of a listed challan's student, as the read of the list found it: none when
    // that student is gone.
    std::optional<QString> studentName(const FeeChallanModel& challan) const;
    const Figures& figures() const { return m_figures; }

    // No filters or an empty map: the page at currentPage(). Any other map:
    // every match, unpaged, with currentPage() 1. Keys: "status" ("Unpaid" is
    // "pending", "Overdue" is "pending" and due before today), "month",
    // "year", "searchQuery".
    // A load overtaken by a later one drops its result.
    QCoro::Task<> loadChallans(FilterMap filters = {});
    // False with error() none and no notification when the database reports
    // that no row was added, changed or deleted.
    QCoro::Task<bool> addChallan(FeeChallanModel challan);
    QCoro::Task<bool> updateChallan(FeeChallanModel challan);
    QCoro::Task<bool> deleteChallan(qint64 id);

    // The months of the loaded challans of that student and year, in list order.
    QStringList getUsedMonthsForStudent(qint64 studentId, qint64 year) const;
    // The months the database holds a challan for, for that student and year.
    // On a failure: error() holds its text, one notification, an empty list.
    QCoro::Task<QStringList> readUsedMonthsForStudent(qint64 studentId, qint64 year);

    // The sums over every challan, with what they were read for: the
    // connection, its change count and the month. A read with the same key
    // reuses the sums instead of scanning the table again.
    struct Sums {
        std::weak_ptr<SqliteDatabase> handle;
        qint64 changes = -1;
        QString month;
        double pendingAmount = 0.0;
        qint64 pendingCount = 0;
        double paidAmount = 0.0;
        double revenueThisMonth = 0.0;
        double revenueLastMonth = 0.0;
    };

private:
    struct Read;
    using SearchBase = std::shared_ptr<const DatabaseHelper::FeeChallanSearchBase>;
    static QCoro::Task<Read> readList(DatabaseHelper& database, FilterMap filters, int limit,
                                      int page, bool readsFigures, Sums known, SearchBase base);

    QCoro::Task<> reload() override;

    DatabaseHelper& m_database;
    RecordList<FeeChallanModel> m_challans;
    StudentNames m_studentNames;
    Figures m_figures;
    Sums m_sums;
    // The last filtered read without a search text: a keystroke in the search within the same
    // filters is answered from it (a month's challans are read in about 0.3 s, a keystroke's
    // matches among them taken in a few ms: bench_fee_challan_search).
    SearchBase m_searchBase;
};
