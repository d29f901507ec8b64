#include "providers/event_provider.h"
#include "providers/exam_provider.h"
#include "providers/expense_provider.h"
#include "providers/fee_challan_provider.h"
#include "providers/salary_provider.h"
#include "providers/timetable_provider.h"
#include "support/record_store_test.h"
#include "support/statement_failure.h"
#include "support/worker_hold.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

struct FiguresCase;

class RecordStoreLoadsTest : public RecordStoreTest {
protected:
    static std::vector<FiguresCase> figuresCases(const Timestamp& created);
};

struct Started {
    std::unique_ptr<Provider> store;
    QCoro::Task<> load;
};

// Makes a store on the heap and starts its load (with no filters).
template <typename Store, auto Load>
Started start(DatabaseHelper& helper) {
    auto store = std::make_unique<Store>(helper);
    QCoro::Task<> task;
    if constexpr (std::is_invocable_v<decltype(Load), Store&>)
        task = (store.get()->*Load)();
    else
        task = (store.get()->*Load)(FilterMap());
    return {std::move(store), std::move(task)};
}

// A page closed while its store's load waits on the database deletes the
// store; the read that comes back afterwards must find nothing to write to.
TEST_F(RecordStoreLoadsTest, ALoadWhoseStoreIsDeletedWhileItWaitsEndsQuietly) {
    ScopedClock clock(at(QStringLiteral("2025-03-03T10:00:00")));
    // Rows whose status a load would work out again and write back.
    const Timestamp created = at(QStringLiteral("2025-01-01T00:00:00"));
    insert(QStringLiteral("exams"), ExamModel{.name = QStringLiteral("Paper"),
                                              .examDate = at(QStringLiteral("2025-03-03T00:00:00")),
                                              .startTime = QStringLiteral("9:00 AM"),
                                              .endTime = QStringLiteral("12:00 PM"),
                                              .status = QStringLiteral("upcoming"),
                                              .createdAt = created,
                                              .updatedAt = created}
                                        .toMap());
    insert(QStringLiteral("events"),
           EventModel{.title = QStringLiteral("Fair"),
                      .startDate = at(QStringLiteral("2025-03-03T09:00:00")),
                      .endDate = at(QStringLiteral("2025-03-03T12:00:00")),
                      .status = QStringLiteral("upcoming"),
                      .createdAt = created,
                      .updatedAt = created}
               .toMap());
    struct Case {
        const char* store;
        Started (*start)(DatabaseHelper&);
    };
    const Case cases[] = {
        {"exams", &start<ExamProvider, &ExamProvider::loadExams>},
        {"events", &start<EventProvider, &EventProvider::loadEvents>},
        {"expenses", &start<ExpenseProvider, &ExpenseProvider::loadExpenses>},
        {"salaries", &start<SalaryProvider, &SalaryProvider::loadSalaries>},
        {"fee challans", &start<FeeChallanProvider, &FeeChallanProvider::loadChallans>},
        {"timetables", &start<TimetableProvider, &TimetableProvider::loadTimetables>},
        {"school timings", &start<TimetableProvider, &TimetableProvider::loadSchoolTimings>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        WorkerHold hold(db);
        Started started = c.start(helper);
        ASSERT_FALSE(started.load.isReady());
        started.store.reset();
        hold.release();
        await(std::move(started.load));
        // Lets whatever the load might still have queued run and report.
        await(db->execute(QStringLiteral("SELECT 1")));
        QCoreApplication::processEvents();
    }
    // Nothing was written for a store that is gone: not the statuses, not the
    // default school timings.
    const Rows statuses =
        select(QStringLiteral("SELECT status FROM exams UNION ALL SELECT status FROM events"));
    EXPECT_EQ(statuses, (Rows{{{"status", "upcoming"}}, {{"status", "upcoming"}}}));
    EXPECT_EQ(count(QStringLiteral("school_timings")), 0);
}

// A paged store over one table whose loads also read figures over every row.
class FiguresStore {
public:
    virtual ~FiguresStore() = default;
    virtual FilteredProvider& store() = 0;
    virtual QCoro::Task<> load(FilterMap filters) = 0;
    virtual QList<qint64> ids() = 0;
    virtual Timestamp figuresAsOf() = 0;
};

template <typename Store, auto Load, auto List>
class FiguresStoreOf : public FiguresStore {
public:
    explicit FiguresStoreOf(DatabaseHelper& helper) : m_store(helper) {}
    FilteredProvider& store() override { return m_store; }
    QCoro::Task<> load(FilterMap filters) override { return (m_store.*Load)(std::move(filters)); }
    QList<qint64> ids() override {
        QList<qint64> out;
        for (const auto& r : (m_store.*List)()) out.append(r->id.value_or(0));
        return out;
    }
    Timestamp figuresAsOf() override { return m_store.figures().asOf; }

private:
    Store m_store;
};

template <typename Store, auto Load, auto List>
std::unique_ptr<FiguresStore> figuresStore(DatabaseHelper& helper) {
    return std::make_unique<FiguresStoreOf<Store, Load, List>>(helper);
}

// The four filtered stores over their tables: a row maker, a text of the figures' statement
// alone, and the error a load gets when that statement fails.
struct FiguresCase {
    const char* table;
    std::unique_ptr<FiguresStore> (*make)(DatabaseHelper&);
    std::function<Row(qint64)> row;
    const char* figures;
    const char* error;
};

std::vector<FiguresCase> RecordStoreLoadsTest::figuresCases(const Timestamp& created) {
    return {
        {"events", &figuresStore<EventProvider, &EventProvider::loadEvents, &EventProvider::events>,
         [created](qint64 i) {
             const Timestamp start = at(QStringLiteral("2025-03-10T09:00:00")).addDays(i);
             return EventModel{.title = QStringLiteral("Event %1").arg(i),
                               .startDate = start,
                               .endDate = start,
                               .status = QStringLiteral("upcoming"),
                               .createdAt = created,
                               .updatedAt = created}
                 .toMap();
         },
         "WHERE start_date >", "Failed to load events: interrupted"},
        {"expenses",
         &figuresStore<ExpenseProvider, &ExpenseProvider::loadExpenses, &ExpenseProvider::expenses>,
         [created](qint64 i) {
             return ExpenseModel{.title = QStringLiteral("Bill %1").arg(i),
                                 .amount = 10,
                                 .category = QStringLiteral("Utilities"),
                                 .expenseDate = created.addDays(i),
                                 .paymentMethod = QStringLiteral("cash"),
                                 .status = QStringLiteral("pending"),
                                 .createdAt = created,
                                 .updatedAt = created}
                 .toMap();
         },
         "AS month_amount", "Failed to load expenses: interrupted"},
        {"fee_challans",
         &figuresStore<FeeChallanProvider, &FeeChallanProvider::loadChallans,
                       &FeeChallanProvider::challans>,
         [created](qint64 i) {
             return FeeChallanModel{.studentId = i,
                                    .month = QStringLiteral("March"),
                                    .year = 2025,
                                    .monthlyFee = 10,
                                    .totalAmount = 10,
                                    .status = QStringLiteral("pending"),
                                    .dueDate = created,
                                    .createdAt = created.addDays(i)}
                 .toMap();
         },
         "AS pending_amount", "interrupted"},
        {"salaries",
         &figuresStore<SalaryProvider, &SalaryProvider::loadSalaries, &SalaryProvider::salaries>,
         [created](qint64 i) {
             return SalaryModel{.teacherId = i,
                                .month = QStringLiteral("March"),
                                .year = 2025,
                                .basicSalary = 10,
                                .totalSalary = 10,
                                .status = QStringLiteral("pending"),
                                .payDate = created,
                                .createdAt = created.addDays(i),
                                .updatedAt = created}
                 .toMap();
         },
         "AS paid_amount", "interrupted"},
    };
}

// The page read and the figures read of these loads go to the same table, queued
// together: the figures' statement alone is made to fail.
TEST_F(RecordStoreLoadsTest, AFailedFiguresReadAfterAGoodPageKeepsTheFormerList) {
    ScopedClock clock(at(QStringLiteral("2025-03-03T10:00:00")));
    const Timestamp created = at(QStringLiteral("2025-01-01T00:00:00"));
    const FilterMap plain;
    const FilterMap filtered{{QStringLiteral("status"), QStringLiteral("All")}};
    for (const FiguresCase& c : figuresCases(created)) {
        const QString table = QString::fromUtf8(c.table);
        for (qint64 i = 1; i <= 3; ++i) insert(table, c.row(i));
        // Page 2 of two a page: one row of three.
        auto subject = c.make(helper);
        FilteredProvider& store = subject->store();
        store.setItemsPerPage(2);
        await(subject->load(plain));
        store.nextPage();
        await(subject->load(plain));
        ASSERT_FALSE(store.error().has_value()) << c.table;
        const QList<qint64> shown = subject->ids();
        ASSERT_EQ(shown.size(), 1) << c.table;
        const Timestamp asOf = subject->figuresAsOf();
        // A row more: a load that took its page would show two rows and a
        // count of four, a filtered one four rows on page 1.
        insert(table, c.row(4));
        clock.advanceMSecs(60'000);

        for (const FilterMap& filters : {plain, filtered}) {
            SCOPED_TRACE(testing::Message() << c.table << (filters.isEmpty() ? "" : ", filtered"));
            QSignalSpy spy(&store, &Provider::changed);
            {
                const StatementFailure failing(db, c.figures);
                await(subject->load(filters));
            }

            EXPECT_EQ(store.error(), c.error);
            EXPECT_EQ(subject->ids(), shown);
            EXPECT_EQ(store.totalItems(), 3);
            EXPECT_EQ(store.currentPage(), 2);
            EXPECT_EQ(subject->figuresAsOf(), asOf);
            EXPECT_FALSE(store.isLoading());
            EXPECT_EQ(spy.count(), 2);
        }
    }
}

// A page queues a second load while the first still waits, as when a filter
// changes or a write reloads: the first is overtaken, and nothing it read ever
// shows, whichever of the two reads it made; the list, its count and its page
// are the later load's.
TEST_F(RecordStoreLoadsTest, AnOvertakenLoadNeverShowsWhatItRead) {
    ScopedClock clock(at(QStringLiteral("2025-03-03T10:00:00")));
    const Timestamp created = at(QStringLiteral("2025-01-01T00:00:00"));
    const FilterMap plain;
    const FilterMap every{{QStringLiteral("status"), QStringLiteral("All")}};
    for (const FiguresCase& c : figuresCases(created)) {
        const QString table = QString::fromUtf8(c.table);
        for (qint64 i = 1; i <= 12; ++i) insert(table, c.row(i));
        // What each load shows when it runs alone: a page of ten, all twelve.
        auto alone = c.make(helper);
        await(alone->load(plain));
        const QList<qint64> page = alone->ids();
        await(alone->load(every));
        const QList<qint64> all = alone->ids();
        ASSERT_EQ(page.size(), 10) << c.table;
        ASSERT_EQ(all.size(), 12) << c.table;

        struct Order {
            const char* what;
            FilterMap first;
            FilterMap second;
            QList<qint64> overtaken;
            QList<qint64> shown;
        };
        for (const Order& o : {Order{"page, then all", plain, every, page, all},
                               Order{"all, then page", every, plain, all, page}}) {
            SCOPED_TRACE(testing::Message() << c.table << ": " << o.what);
            auto subject = c.make(helper);
            FilteredProvider& store = subject->store();
            NotificationLog<QList<qint64>> log(store, [&subject] { return subject->ids(); });
            NotificationLog<bool> loading(store, [&store] { return store.isLoading(); });
            WorkerHold hold(db);
            QCoro::Task<> first = subject->load(o.first);
            QCoro::Task<> second = subject->load(o.second);
            hold.release();
            await(std::move(first));
            await(std::move(second));
            // Each load notifies at its start and at its end, as a lone one does.
            EXPECT_EQ(log.size(), 4u);
            for (const QList<qint64>& shown : log.entries()) EXPECT_NE(shown, o.overtaken);
            // The flag follows the later load: it is cleared only by the later load's end,
            // which shows its rows. The two ends may come in either order: a read already
            // done when it is awaited resumes its load at once.
            ASSERT_EQ(loading.size(), 4u);
            const std::vector<bool>& flags = loading.entries();
            EXPECT_TRUE(flags[0] && flags[1]);
            EXPECT_TRUE(flags[2] || log.entries()[2] == o.shown)
                << "cleared by the first one's end";
            EXPECT_FALSE(flags[3]);
            EXPECT_EQ(subject->ids(), o.shown);
            EXPECT_EQ(store.totalItems(), 12);
            EXPECT_EQ(store.currentPage(), 1);
            EXPECT_FALSE(store.isLoading());
            EXPECT_FALSE(store.error().has_value());
        }
    }
}

}  // namespace
