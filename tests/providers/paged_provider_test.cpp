#include "providers/subject_provider.h"
#include "support/record_store_test.h"
#include "support/seed.h"
#include "support/store_test.h"

#include <QCoreApplication>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using PagedProviderTest = StoreTest;

// The paging operations over a loaded store: each moves the page and
// notifies only when the page changes, and none of them reads the database
// (a read would notify its start at once and change the list).
TEST_F(PagedProviderTest, PagingOperationsMoveThePageAndNotifyOnlyOnAChange) {
    struct Case {
        const char* what;
        int rows;
        int perPage;
        int page;  // reached with nextPage() after the load
        std::function<void(PagedProvider&)> op;
        int expectedPage;
        int expectedPerPage;
        int notifications;
        bool hasNextAfter;
    };
    const auto next = [](PagedProvider& p) {
        p.nextPage();
    };
    const auto previous = [](PagedProvider& p) {
        p.previousPage();
    };
    const Case cases[] = {
        {"next on the last page", 25, 10, 3, next, 3, 10, 0, false},
        {"next on the last page of an exact multiple", 20, 10, 2, next, 2, 10, 0, false},
        {"previous on page 1", 25, 10, 1, previous, 1, 10, 0, true},
        {"next in the middle", 25, 10, 1, next, 2, 10, 1, true},
        {"previous in the middle", 25, 10, 3, previous, 2, 10, 1, true},
        {"page size at page 4", 40, 5, 4, [](PagedProvider& p) { p.setItemsPerPage(10); }, 1, 10, 1,
         true},
        {"next with no rows", 0, 10, 1, next, 1, 10, 0, false},
        {"previous with no rows", 0, 10, 1, previous, 1, 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed::exec(db, "DELETE FROM subjects");
        for (int i = 0; i < c.rows; ++i)
            seed::subject(db, {.name = QString("Subject %1").arg(i, 2, 10, QChar('0'))});
        SubjectProvider store(helper);
        store.setItemsPerPage(c.perPage);
        await(store.loadSubjects());
        while (store.currentPage() < c.page) store.nextPage();
        ASSERT_EQ(store.currentPage(), c.page);
        await(store.loadSubjects());
        ASSERT_EQ(store.totalItems(), c.rows);
        const RecordList<SubjectModel> shown = store.subjects();

        auto spy = notifications(store);
        c.op(store);
        EXPECT_EQ(spy.count(), c.notifications);
        EXPECT_EQ(store.currentPage(), c.expectedPage);
        EXPECT_EQ(store.itemsPerPage(), c.expectedPerPage);
        EXPECT_EQ(store.hasNextPage(), c.hasNextAfter);
        // Whatever a read would have queued has run and come back by now.
        await(db->execute("SELECT 1"));
        QCoreApplication::processEvents();
        EXPECT_EQ(spy.count(), c.notifications);
        EXPECT_FALSE(store.isLoading());
        EXPECT_EQ(store.subjects(), shown);
        EXPECT_EQ(store.totalItems(), c.rows);
    }
}

// A read or a step the test finishes when it chooses.
template <typename T>
class Held {
public:
    Held() { m_promise.start(); }
    QFuture<T> future() { return m_promise.future(); }
    void finish() { m_promise.finish(); }
    void fail(const char* what) {
        m_promise.setException(std::make_exception_ptr(std::runtime_error(what)));
        m_promise.finish();
    }
    void give(int value) {
        m_promise.addResult(value);
        m_promise.finish();
    }

private:
    QPromise<T> m_promise;
};

QCoro::Task<int> awaitRead(QFuture<int> read) {
    co_return co_await read;
}

QCoro::Task<> awaitStep(QFuture<void> step) {
    co_await step;
}

// What a store's loads did, kept outside the store so that it can be read once the store
// is gone.
struct LoadTrace {
    QList<int> taken;
    int thens = 0;
    // The flag and the error as `then` found them.
    bool loadingAtThen = false;
    std::optional<QString> errorAtThen;
    int failed = 0;
    std::optional<QString> errorAtFailed;
};

const FailureForm kThings = failedTo("load", "loading", "things");

// A store whose loads read what the test gives them; its take adds 100 to the read.
class HeldStore : public PagedProvider {
public:
    explicit HeldStore(LoadTrace& trace) : PagedProvider(10), m_trace(trace) {}

    QCoro::Task<std::optional<int>> loadHeld(LoadRules rules, QFuture<int> read,
                                             std::optional<QFuture<void>> then = std::nullopt) {
        LoadSteps<int> steps{.read = [read] { return awaitRead(read); },
                             .take =
                                 [this](int& value) {
                                     m_trace.taken.append(value);
                                     value += 100;
                                 },
                             .failed =
                                 [this] {
                                     ++m_trace.failed;
                                     m_trace.errorAtFailed = error();
                                 }};
        if (then) {
            steps.then = [this, step = *then](const int&) {
                ++m_trace.thens;
                m_trace.loadingAtThen = isLoading();
                m_trace.errorAtThen = error();
                return awaitStep(step);
            };
        }
        return load<int>(std::move(rules), std::move(steps));
    }
    // A load of two reads: the second is made once the first is taken, and taken as it comes.
    QCoro::Task<std::optional<int>> loadInTwo(QFuture<int> first, QFuture<int> second) {
        return load<int>(
            {.failure = kThings},
            {.read = [first] { return awaitRead(first); },
             .take = [this](int& value) { m_trace.taken.append(value); },
             .then =
                 [this, second](const int&) {
                     return readMore<int>({.read = [second] { return awaitRead(second); },
                                           .take =
                                               [this](int& value) {
                                                   m_trace.taken.append(value);
                                                   m_trace.loadingAtThen = isLoading();
                                               }});
                 }});
    }
    using Provider::setError;

private:
    LoadTrace& m_trace;
};

using State = std::pair<bool, std::optional<QString>>;  // loading, error

NotificationLog<State> states(HeldStore& store) {
    return NotificationLog<State>(store,
                                  [&store] { return State(store.isLoading(), store.error()); });
}

// Each notification of a load, the error it leaves and what it gives, by its rules, when
// the read succeeds and when it fails. The store held the error "old" before.
TEST(ProviderLoadTest, ALoadNotifiesAndKeepsTheErrorAsItsRulesSay) {
    const std::optional<QString> none;
    const QString old = QStringLiteral("old");
    const QString failed = QStringLiteral("Failed to load things: disk gone");
    struct Case {
        const char* what;
        LoadRules rules;
        bool fails;
        std::vector<State> states;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"a loading load", {.failure = kThings}, false, {{true, old}, {false, none}}, none},
        {"a loading load that fails",
         {.failure = kThings},
         true,
         {{true, old}, {false, failed}},
         failed},
        {"the error cleared at the start",
         {.clearsErrorFirst = true, .clearsErrorOnSuccess = false},
         false,
         {{true, none}, {false, none}},
         none},
        {"the error kept",
         {.clearsErrorOnSuccess = false},
         false,
         {{true, old}, {false, old}},
         old},
        {"a quiet read", quietRead(kThings), false, {}, old},
        {"a quiet read that fails", quietRead(kThings), true, {{false, failed}}, failed},
        {"a quiet load that notifies",
         {.loading = false, .notifies = true},
         false,
         {{false, none}},
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadTrace trace;
        HeldStore store(trace);
        store.setError(old);
        auto log = states(store);
        LogCapture lines;
        Held<int> read;
        QCoro::Task<std::optional<int>> loading = store.loadHeld(c.rules, read.future());
        if (c.fails)
            read.fail("disk gone");
        else
            read.give(7);
        const std::optional<int> loaded = await(std::move(loading));

        EXPECT_EQ(log.entries(), c.states);
        EXPECT_EQ(store.error(), c.error);
        EXPECT_FALSE(store.isLoading());
        EXPECT_EQ(loaded, c.fails ? std::nullopt : std::optional(107));
        EXPECT_EQ(trace.taken, c.fails ? QList<int>() : QList<int>{7});
        // The failure is kept before the hook runs, and the load's last notification follows it.
        EXPECT_EQ(trace.failed, c.fails ? 1 : 0);
        if (c.fails) {
            EXPECT_EQ(trace.errorAtFailed, failed);
        }
        EXPECT_EQ(lines.contains("Error loading things: disk gone"), c.fails);
    }
}

// Two loads that keep only the latest, in either order of their ends and with either one
// failing: the earlier takes nothing, gives nothing and keeps no failure; the flag stays set
// until the later one ends, and each load notifies at its start and its end. What follows
// a read runs after each one that succeeded, stale or not.
TEST(ProviderLoadTest, AnOvertakenLoadTakesNothingAndLeavesTheFlagToTheLatest) {
    const LoadRules latest{.latestOnly = true, .failure = kThings};
    struct Case {
        const char* what;
        bool laterEndsFirst;
        bool earlierFails;
        bool laterFails;
    };
    const Case cases[] = {
        {"in order", false, false, false},
        {"the later ends first", true, false, false},
        {"the overtaken one fails", false, true, false},
        {"the later one fails", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadTrace trace;
        HeldStore store(trace);
        auto log = states(store);
        LogCapture lines;
        Held<int> first;
        Held<int> second;
        Held<void> step;
        step.finish();
        QCoro::Task<std::optional<int>> earlier =
            store.loadHeld(latest, first.future(), step.future());
        QCoro::Task<std::optional<int>> later =
            store.loadHeld(latest, second.future(), step.future());
        const auto end = [](Held<int>& read, bool fails, int value) {
            if (fails)
                read.fail("disk gone");
            else
                read.give(value);
        };
        if (c.laterEndsFirst) {
            end(second, c.laterFails, 2);
            end(first, c.earlierFails, 1);
        } else {
            end(first, c.earlierFails, 1);
            end(second, c.laterFails, 2);
        }
        EXPECT_EQ(await(std::move(earlier)), std::nullopt);
        const std::optional<int> shown = await(std::move(later));

        EXPECT_EQ(shown, c.laterFails ? std::nullopt : std::optional(102));
        EXPECT_EQ(trace.taken, c.laterFails ? QList<int>() : QList<int>{2});
        EXPECT_EQ(store.error(),
                  c.laterFails ? std::optional(QStringLiteral("Failed to load things: disk gone"))
                               : std::nullopt);
        // A stale failure still writes its line and runs the hook.
        EXPECT_EQ(lines.contains("Error loading things: disk gone"),
                  c.earlierFails || c.laterFails);
        EXPECT_EQ(trace.failed, int(c.earlierFails) + int(c.laterFails));
        EXPECT_EQ(trace.thens, 2 - int(c.earlierFails) - int(c.laterFails));
        ASSERT_EQ(log.size(), 4u);
        EXPECT_TRUE(log.entries()[0].first && log.entries()[1].first);
        EXPECT_EQ(log.entries()[2].first, !c.laterEndsFirst) << "cleared by the overtaken end";
        EXPECT_FALSE(log.entries()[3].first);
        EXPECT_FALSE(store.isLoading());
    }

    // A load by other rules meanwhile (a read handed back) makes none stale.
    LoadTrace trace;
    HeldStore store(trace);
    Held<int> page;
    Held<int> quiet;
    QCoro::Task<std::optional<int>> paged = store.loadHeld(latest, page.future());
    QCoro::Task<std::optional<int>> handed = store.loadHeld(quietRead(), quiet.future());
    quiet.give(5);
    page.give(1);
    EXPECT_EQ(await(std::move(handed)), 105);
    EXPECT_EQ(await(std::move(paged)), 101);
    EXPECT_EQ(trace.taken, (QList<int>{5, 1}));
}

// `then` follows the take with the flag still set and the error already cleared; its
// failure is the load's, and the load gives nothing.
TEST(ProviderLoadTest, WhatFollowsTheTakeIsPartOfTheLoad) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the step fails" : "the step succeeds");
        LoadTrace trace;
        HeldStore store(trace);
        store.setError(QStringLiteral("old"));
        auto log = states(store);
        Held<int> read;
        Held<void> step;
        QCoro::Task<std::optional<int>> loading =
            store.loadHeld({.failure = kThings}, read.future(), step.future());
        read.give(7);
        ASSERT_TRUE(waitUntil([&trace] { return trace.thens == 1; }));
        EXPECT_TRUE(trace.loadingAtThen);
        EXPECT_EQ(trace.errorAtThen, std::nullopt);
        EXPECT_TRUE(store.isLoading());
        if (fails)
            step.fail("step gone");
        else
            step.finish();
        const std::optional<int> loaded = await(std::move(loading));

        EXPECT_EQ(loaded, fails ? std::nullopt : std::optional(107));
        EXPECT_EQ(trace.taken, QList<int>{7});
        EXPECT_EQ(store.error(),
                  fails ? std::optional(QStringLiteral("Failed to load things: step gone"))
                        : std::nullopt);
        EXPECT_EQ(log.size(), 2u);
        EXPECT_FALSE(store.isLoading());
    }
}

// A store deleted while its read or its `then` waits: the load comes to its end without
// touching the store (no take, no failure kept, no hook) and gives nothing.
TEST(ProviderLoadTest, ALoadWhoseStoreIsDeletedWhileItWaitsEndsQuietly) {
    struct Case {
        const char* what;
        bool duringThen;
        bool fails;
        QList<int> taken;
    };
    const Case cases[] = {
        {"while it reads", false, false, {}},
        {"while it reads, and the read fails", false, true, {}},
        {"while what follows the take runs", true, false, {7}},
        {"while what follows the take runs, and it fails", true, true, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadTrace trace;
        auto store = std::make_unique<HeldStore>(trace);
        Held<int> read;
        Held<void> step;
        QCoro::Task<std::optional<int>> loading =
            store->loadHeld({.failure = kThings}, read.future(), step.future());
        if (c.duringThen) {
            read.give(7);
            ASSERT_TRUE(waitUntil([&trace] { return trace.thens == 1; }));
        }
        store.reset();
        if (c.duringThen) {
            if (c.fails)
                step.fail("step gone");
            else
                step.finish();
        } else if (c.fails) {
            read.fail("disk gone");
        } else {
            read.give(7);
        }
        EXPECT_EQ(await(std::move(loading)), std::nullopt);
        EXPECT_EQ(trace.taken, c.taken);
        EXPECT_EQ(trace.failed, 0);
    }
}

// A load of two reads takes the first as soon as it is read, also when the second then
// fails, which fails the load; a store gone meanwhile takes nothing more.
TEST(ProviderLoadTest, AFurtherReadIsTakenAsSoonAsItIsRead) {
    struct Case {
        const char* what;
        bool secondFails;
        bool goneBeforeSecond;
        QList<int> taken;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"both read", false, false, {1, 2}, std::nullopt},
        {"the second fails", true, false, {1}, QStringLiteral("Failed to load things: disk gone")},
        {"the store is gone before the second", false, true, {1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadTrace trace;
        auto store = std::make_unique<HeldStore>(trace);
        auto log = states(*store);
        Held<int> first;
        Held<int> second;
        QCoro::Task<std::optional<int>> loading = store->loadInTwo(first.future(), second.future());
        first.give(1);
        ASSERT_TRUE(waitUntil([&trace] { return trace.taken.size() == 1; }));
        EXPECT_TRUE(store->isLoading());
        if (c.goneBeforeSecond)
            store.reset();
        if (c.secondFails)
            second.fail("disk gone");
        else
            second.give(2);
        const std::optional<int> loaded = await(std::move(loading));

        EXPECT_EQ(trace.taken, c.taken);
        EXPECT_EQ(loaded, c.taken.size() == 2 ? std::optional(1) : std::nullopt);
        if (!store)
            continue;
        EXPECT_TRUE(trace.loadingAtThen || c.secondFails);
        EXPECT_EQ(store->error(), c.error);
        EXPECT_FALSE(store->isLoading());
        EXPECT_EQ(log.size(), 2u);
    }
}

}  // namespace
