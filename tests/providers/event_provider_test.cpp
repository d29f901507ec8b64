/*
 * Checks the event store against a database with the clock stopped: paging, filters, statuses
 * worked out from the dates, writes with their reloads, failures and overlapping loads. Rows go
 * straight into the table, the store is called and awaited, and its list, total, page, error and
 * notifications are compared with what the rows and the stopped time call for. A plain load reads
 * one page, while a filtered load reads every match and returns to page 1. The upcoming figures
 * are kept apart from the list and are read by full loads and by the reload after a write.
 */
#include "providers/event_provider.h"

#include "support/record_store_test.h"
#include "support/worker_hold.h"

#include <QSignalSpy>

namespace {

// Now is 10 March 2025, noon, in every test.
class EventProviderTest : public RecordStoreTest {
protected:
    // The texts are ISO times without a zone, turned into timestamps by at(). Both stamps lie in
    // January, well before the test's present, so a row that was written again can be told by its
    // updatedAt.
    EventModel event(const QString& title, const QString& start, const QString& end,
                     const QString& status, const QString& priority = QStringLiteral("medium"),
                     const QString& description = QString()) {
        return {.title = title,
                .description = description,
                .startDate = at(start),
                .endDate = at(end),
                .icon = QStringLiteral("calendar"),
                .status = status,
                .priority = priority,
                .createdAt = at(QStringLiteral("2025-01-01T00:00:00")),
                .updatedAt = at(QStringLiteral("2025-01-01T00:00:00"))};
    }
    // Inserts directly, without the store, so a status that disagrees with the dates reaches the
    // table unchanged. Returns the new row's id.
    qint64 seed(const EventModel& e) { return insert(QStringLiteral("events"), e.toMap()); }
    // Future events, a day apart from 11 March on, whose stored status is right.
    void seedFuture(int n) {
        for (int i = 0; i < n; ++i) {
            // Start and end are the same moment, 9:00, so Future 00 is on 11 March and Future 11
            // on 22 March. The order by start is then the order of the numbers.
            const QString day = at(QStringLiteral("2025-03-11T09:00:00")).addDays(i).toIsoString();
            seed(event(QStringLiteral("Future %1").arg(i, 2, 10, QChar(u'0')), day, day,
                       QStringLiteral("upcoming")));
        }
    }
    QStringList titles(const RecordList<EventModel>& list) {
        QStringList out;
        for (const auto& e : list) out.append(e->title);
        return out;
    }

    // Declared before the store, so the time is already fixed when the store is built and stays
    // fixed until it is gone.
    ScopedClock clock{at(QStringLiteral("2025-03-10T12:00:00"))};
    EventProvider store{helper};
};

// At ten a page, 25 events give pages of 10, 10 and 5.
TEST_F(EventProviderTest, PageReadOrdersByStartAndCounts) {
    seedFuture(25);
    struct Case {
        int page;
        const char* first;
        int size;
    };
    for (const Case& c :
         {Case{1, "Future 00", 10}, Case{2, "Future 10", 10}, Case{3, "Future 20", 5}}) {
        SCOPED_TRACE(c.page);
        if (c.page > 1)
            store.nextPage();
        ASSERT_EQ(store.currentPage(), c.page);
        // Created after the page step, so the two notifications counted are the load's own, one at
        // its start and one at its end.
        QSignalSpy spy(&store, &Provider::changed);
        await(store.loadEvents());
        EXPECT_EQ(spy.count(), 2);
        EXPECT_EQ(store.events().size(), c.size);
        EXPECT_EQ(store.events().first()->title, c.first);
        EXPECT_EQ(store.totalItems(), 25);
    }
    QSignalSpy spy(&store, &Provider::changed);
    EXPECT_FALSE(store.hasNextPage());
    // On the last page a step forward does nothing: no notification, and the page stays 3.
    store.nextPage();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(store.currentPage(), 3);
}

// Upcoming, ongoing and completed are decided by the dates, so the cancelled Trip of 25 March
// still counts as upcoming. Only the filter for cancelled reads the stored status.
TEST_F(EventProviderTest, FilteredReadsSelectByDatesStoredCancelPriorityAndSearch) {
    seed(event("Sports Day", "2025-03-01T09:00:00", "2025-03-01T17:00:00", "completed", "high",
               "Field_A"));
    seed(event("Science Fair", "2025-03-09T09:00:00", "2025-03-12T17:00:00", "ongoing", "medium",
               "Hall"));
    seed(event("Plan 50% off", "2025-03-20T09:00:00", "2025-03-20T17:00:00", "upcoming", "low",
               "Canteen"));
    seed(event("Trip", "2025-03-25T09:00:00", "2025-03-26T17:00:00", "cancelled", "high",
               "FieldXA"));
    seed(event("Old trip", "2025-02-01T09:00:00", "2025-02-02T17:00:00", "cancelled", "low"));
    // A row stored as upcoming although it lies in the past: the date filters
    // do not look at the stored status.
    seed(event("Stale", "2025-02-10T09:00:00", "2025-02-10T17:00:00", "upcoming", "medium"));

    struct Case {
        FilterMap filters;
        QStringList expected;
    };
    const QStringList all{"Old trip",     "Stale",        "Sports Day",
                          "Science Fair", "Plan 50% off", "Trip"};
    // Values match in any case. A status the store does not know, a null one, an empty search and
    // a key such as month leave the list unfiltered. Several filters must all hold: trip together
    // with completed leaves Old trip alone. In Field_A the underscore stands for any one
    // character, so it finds FieldXA too.
    const Case cases[] = {
        {{{"status", "All"}}, all},
        {{{"status", "Upcoming"}}, {"Plan 50% off", "Trip"}},
        {{{"status", "ongoing"}}, {"Science Fair"}},
        {{{"status", "COMPLETED"}}, {"Old trip", "Stale", "Sports Day"}},
        {{{"status", "Cancelled"}}, {"Old trip", "Trip"}},
        {{{"status", "Cancelled"}, {"priority", "High"}}, {"Trip"}},
        {{{"status", "postponed"}}, all},
        {{{"status", SqlValue()}}, all},
        {{{"priority", "High"}}, {"Sports Day", "Trip"}},
        {{{"priority", "All"}, {"month", "March"}}, all},
        {{{"searchQuery", ""}}, all},
        {{{"searchQuery", "science"}}, {"Science Fair"}},
        // Typed "%" and "_" keep their LIKE meaning.
        {{{"searchQuery", "50%"}}, {"Plan 50% off"}},
        {{{"searchQuery", "Field_A"}}, {"Sports Day", "Trip"}},
        {{{"searchQuery", "trip"}, {"status", "completed"}}, {"Old trip"}},
    };
    // Each filter is applied once from page 1 and once from page 2, since a filtered load has to
    // return to page 1 from either.
    for (int page : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "case " << (&c - cases) << ", from page " << page);
            // Two a page makes a page 2 exist among the six rows. It also shows that a filtered
            // load is not cut into pages, as up to six rows are expected back.
            store.setItemsPerPage(2);
            // The plain load brings the total back to six. After a filter with a single match
            // there would otherwise be no second page to step to.
            await(store.loadEvents());
            if (page == 2)
                store.nextPage();
            ASSERT_EQ(store.currentPage(), page);
            await(store.loadEvents(c.filters));
            EXPECT_EQ(titles(store.events()), c.expected);
            EXPECT_EQ(store.totalItems(), c.expected.size());
            EXPECT_EQ(store.currentPage(), 1);
        }
    }
}

// A stored status that no longer fits the dates is corrected in the list and in the table;
// cancelled stays, whether the event is past or still to come.
TEST_F(EventProviderTest, LoadWorksOutStatusesButKeepsCancelled) {
    struct Case {
        const char* start;
        const char* end;
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {
        {"2025-03-11T09:00:00", "2025-03-11T10:00:00", "completed", "upcoming"},
        {"2025-03-10T09:00:00", "2025-03-10T13:00:00", "upcoming", "ongoing"},
        {"2025-03-01T09:00:00", "2025-03-01T10:00:00", "ongoing", "completed"},
        {"2025-03-10T12:00:00", "2025-03-10T13:00:00", "completed", "completed"},
        {"2025-03-01T09:00:00", "2025-03-01T10:00:00", "cancelled", "cancelled"},
        {"2025-03-11T09:00:00", "2025-03-11T10:00:00", "cancelled", "cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + std::string(" ") + c.stored);
        // One row at a time, so the first event listed is the one this case seeded.
        exec(QStringLiteral("DELETE FROM events"));
        const qint64 id = seed(event("E", c.start, c.end, c.stored));
        QSignalSpy spy(&store, &Provider::changed);
        await(store.loadEvents());
        const bool changes = std::string(c.stored) != c.expected;
        // A correction adds one notification to the load's usual two.
        EXPECT_EQ(spy.count(), changes ? 3 : 2);
        EXPECT_EQ(store.events().first()->status, c.expected);
        // The listed record keeps its old updatedAt even when the status was corrected. Only the
        // stored row, checked next, gets the present time.
        EXPECT_EQ(store.events().first()->updatedAt, at("2025-01-01T00:00:00"));
        EXPECT_EQ(select("SELECT status, updated_at FROM events WHERE id = ?", {id}).first(),
                  (Row{{"status", c.expected},
                       {"updated_at", changes ? Clock::now().toIsoString()
                                              : QString("2025-01-01T00:00:00.000")}}));
    }
}

TEST_F(EventProviderTest, WritesReloadThePlainPageAndReportTheirOwnOutcome) {
    seedFuture(12);
    await(store.loadEvents());
    store.nextPage();
    // All twelve events have medium priority, so the filter shows 12 rows at once. That makes it
    // visible when a write's reload drops the filter and goes back to a plain page of ten.
    await(store.loadEvents({{"priority", "medium"}}));
    ASSERT_EQ(store.events().size(), 12);

    QSignalSpy spy(&store, &Provider::changed);
    EXPECT_TRUE(await(
        store.addEvent(event("Added", "2025-04-30T09:00:00", "2025-04-30T10:00:00", "upcoming"))));
    // The write adds no notification of its own; both come from the reload.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(store.currentPage(), 1);
    EXPECT_EQ(store.events().size(), 10);
    EXPECT_EQ(store.totalItems(), 13);

    EventModel edited = *store.events().first();
    edited.title = QStringLiteral("Edited");
    // A minute passes so that the time stamped by the update differs from every earlier one. The
    // start date is unchanged, so the edited event is still first.
    clock.advanceMSecs(60'000);
    EXPECT_TRUE(await(store.updateEvent(edited)));
    EXPECT_EQ(store.events().first()->title, "Edited");
    EXPECT_EQ(store.events().first()->updatedAt, Clock::now());

    // Deleting the only row of page 2 reads page 1.
    store.nextPage();
    await(store.loadEvents());
    ASSERT_EQ(store.events().size(), 3);
    // Page 2 holds 3 of the 13 events. Two deletes leave one row there and the page stays 2; the
    // third empties it, and the reload must read page 1 with the remaining ten.
    EXPECT_TRUE(await(store.deleteEvent(*store.events().first()->id)));
    EXPECT_TRUE(await(store.deleteEvent(*store.events().first()->id)));
    EXPECT_EQ(store.currentPage(), 2);
    EXPECT_TRUE(await(store.deleteEvent(*store.events().first()->id)));
    EXPECT_EQ(store.currentPage(), 1);
    EXPECT_EQ(store.totalItems(), 10);
    EXPECT_EQ(store.events().size(), 10);
}

TEST_F(EventProviderTest, AWriteThatStoredCountsAsDoneWhenItsReloadFails) {
    seedFuture(3);
    await(store.loadEvents());
    // Taken before the bad row goes in, as no later read will succeed.
    const qint64 gone = *store.events().first()->id;
    // A row that cannot be read back makes every later page read fail.
    exec(
        "INSERT INTO events (title, description, start_date, end_date, created_at, updated_at) "
        "VALUES ('Broken', '', 'not a date', 'not a date', '', '')");
    const auto shown = store.events();

    EXPECT_TRUE(await(
        store.addEvent(event("New", "2025-04-01T09:00:00", "2025-04-01T10:00:00", "upcoming"))));
    // The total follows the store's own writes when the count cannot be read again: 3 + 1 = 4,
    // then 3 after the delete. The bad row is not in it, which is why the table holds 4 at the
    // end.
    EXPECT_EQ(store.totalItems(), 4);
    EXPECT_TRUE(await(store.deleteEvent(gone)));
    EXPECT_EQ(store.totalItems(), 3);
    ASSERT_TRUE(store.error().has_value());
    EXPECT_TRUE(store.error()->startsWith("Failed to load events: "))
        << store.error()->toStdString();
    // The list stays as last read, so it still shows the deleted event and lacks the new one.
    EXPECT_EQ(store.events(), shown);
    EXPECT_EQ(count("events"), 4);
}

TEST_F(EventProviderTest, FailuresKeepTheirTextAndTheList) {
    seedFuture(2);
    await(store.loadEvents());
    const auto shown = store.events();
    const EventModel stored = *shown.first();
    exec(QStringLiteral("DROP TABLE events"));
    // The last entry keeps a bare pointer into these bytes, so they must outlive the table of
    // calls.
    const QByteArray unopenable = unopenableDatabaseText().toUtf8();
    const StoreCall calls[] = {
        {"load events", [&] { return asFalse(store.loadEvents()); }, 2, "loading events"},
        {"add event", [&] { return store.addEvent(stored); }, 1, "adding event"},
        {"update event", [&] { return store.updateEvent(stored); }, 1, "updating event"},
        {"delete event", [&] { return store.deleteEvent(*stored.id); }, 1, "deleting event"},
        // Last: the file stays closed and unopenable.
        {"load events",
         [&] {
             // Runs when the entry is called, not when the table is built, so the entries before
             // it still meet the missing table.
             breakDatabase();
             return asFalse(store.loadEvents());
         },
         2, "loading events", unopenable.constData()},
    };
    for (const StoreCall& c : calls) {
        SCOPED_TRACE(c.what);
        // Created for each call, so a line logged by an earlier one cannot satisfy the check.
        LogCapture log;
        expectRefused(store, c);
        // Entries without a cause of their own fail on the dropped table.
        const QString cause = c.cause ? c.cause : "no such table: events";
        // The shown error and the log line word the same failure differently: Failed to add event
        // against Error adding event, with the same cause after the colon.
        EXPECT_EQ(store.error(), QString("Failed to %1: %2").arg(c.what, cause));
        EXPECT_TRUE(log.contains(QString("Error %1: %2").arg(c.note, cause)));
        EXPECT_EQ(store.events(), shown);
        EXPECT_EQ(store.totalItems(), 2);
    }
}

// The plain page would show 10 rows and the filtered load shows all 12, so the row count recorded
// at each notification tells which result is on show.
TEST_F(EventProviderTest, OverlappingLoadsKeepTheFlagUntilTheLastEndsAndTheLastWins) {
    seedFuture(12);
    struct Seen {
        bool loading;
        qsizetype rows;
    };
    NotificationLog<Seen> log(store, [this] {
        return Seen{store.isLoading(), store.events().size()};
    });
    // Held, so that neither load can end before both have started.
    WorkerHold hold(db);
    QCoro::Task<> page = store.loadEvents();
    QCoro::Task<> filtered = store.loadEvents({{"status", "upcoming"}});
    hold.release();
    await(std::move(page));
    await(std::move(filtered));
    // Two starts and two ends. An assertion, because the entries are read by index below.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(log.entries()[0].loading);
    EXPECT_TRUE(log.entries()[1].loading);
    // The reads run side by side and either load may end first. The flag stays set until the
    // filtered load has ended, after its rows have come; the page read first was overtaken and
    // never shows, and the filtered read is what shows.
    for (size_t i = 2; i < 4; ++i) {
        const Seen& seen = log.entries()[i];
        // No rows yet or the filtered twelve; a count of 10 would mean that the overtaken page got
        // through. The next check lets the flag drop only once the twelve are there.
        EXPECT_TRUE(seen.rows == 0 || seen.rows == 12) << i;
        EXPECT_TRUE(seen.loading || seen.rows == 12) << i;
    }
    EXPECT_FALSE(log.entries()[3].loading);
    EXPECT_EQ(log.entries()[3].rows, 12);
    EXPECT_EQ(store.currentPage(), 1);
    EXPECT_EQ(store.totalItems(), 12);
}

TEST_F(EventProviderTest, UpcomingFiguresCoverEveryRowNotThePage) {
    seed(event("Past", "2025-03-01T09:00:00", "2025-03-01T10:00:00", "completed"));
    seed(event("Called off", "2025-03-11T08:00:00", "2025-03-11T09:00:00", "cancelled"));
    seedFuture(12);
    // With 14 events at five a page, page 3 holds the last four, Future 08 to Future 11.
    store.setItemsPerPage(5);
    await(store.loadEvents());
    store.nextPage();
    store.nextPage();
    await(store.loadEvents());
    // These are the upcoming events of the page on show, so nine future ones on earlier pages are
    // left out.
    EXPECT_EQ(titles(store.upcomingEvents()),
              (QStringList{"Future 08", "Future 09", "Future 10", "Future 11"}));
    const auto upcoming = store.figures().upcoming;
    ASSERT_EQ(upcoming.size(), EventProvider::kUpcomingLimit);
    // Figures go by the start date over the whole table, so the cancelled event, an hour before
    // Future 00, leads. With Future 00 to Future 08 it fills the limit.
    EXPECT_EQ(upcoming.first()->title, "Called off");
    EXPECT_EQ(upcoming.last()->title, "Future 08");
    EXPECT_EQ(store.figures().asOf, Clock::now());

    // Kept fresh by the store's own writes.
    EXPECT_TRUE(await(store.addEvent(
        event("Soonest", "2025-03-10T13:00:00", "2025-03-10T14:00:00", "upcoming"))));
    // It starts at 13:00 on the present day, ahead of everything else still to come, and shows up
    // without a separate load.
    EXPECT_EQ(store.figures().upcoming.first()->title, "Soonest");
}

// The events page reads its list alone: the upcoming events are the dashboard's, read by a
// full load and kept fresh by the writes, and a page or filter load leaves them as they were.
TEST_F(EventProviderTest, APageLoadReadsTheListAloneAndLeavesTheFigures) {
    seedFuture(3);
    const FilterMap filtered{{"priority", "Medium"}};
    // The plain and the filtered page load take different reads, and neither may fill the figures.
    // All events seeded here have medium priority, so both list the same rows.
    for (const FilterMap& filters : {FilterMap{}, filtered}) {
        await(store.loadPage(filters));
        EXPECT_EQ(store.events().size(), 3);
        EXPECT_TRUE(store.figures().upcoming.isEmpty()) << "no full load yet";
        // An empty timestamp marks figures that have not been read yet.
        EXPECT_EQ(store.figures().asOf, Timestamp());
    }
    await(store.loadEvents());
    ASSERT_EQ(store.figures().upcoming.size(), 3);

    // Put in behind the store's back: the page load lists it as a fourth event, while the figures
    // keep the three they had.
    seed(event("Unseen", "2025-03-10T15:00:00", "2025-03-10T16:00:00", "upcoming"));
    for (const FilterMap& filters : {FilterMap{}, filtered}) {
        await(store.loadPage(filters));
        EXPECT_EQ(store.events().size(), 4);
        EXPECT_EQ(titles(store.figures().upcoming),
                  (QStringList{"Future 00", "Future 01", "Future 02"}));
    }
    // A write's reload reads both.
    EXPECT_TRUE(await(store.addEvent(
        event("Soonest", "2025-03-10T13:00:00", "2025-03-10T14:00:00", "upcoming"))));
    // The new event starts at 13:00 and the unseen one at 15:00, so both now stand before Future
    // 00.
    EXPECT_EQ(titles(store.figures().upcoming).mid(0, 2), (QStringList{"Soonest", "Unseen"}));

    // Overtaken, a full load takes nothing: the page load brings its figures, and the next
    // page load, with no full load running, reads the list alone again.
    seed(event("Sooner", "2025-03-10T12:30:00", "2025-03-10T12:45:00", "upcoming"));
    // Both loads are started before either is awaited, so the page load overtakes the full one. It
    // must then bring the figures as well, or the full load's request for them would be lost.
    QCoro::Task<> full = store.loadEvents();
    QCoro::Task<> page = store.loadPage(filtered);
    await(std::move(full));
    await(std::move(page));
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(titles(store.figures().upcoming).first(), "Sooner");
    // This one starts at 12:10, before Sooner at 12:30, and would lead if the figures were read
    // again. That they stay shows the page load's extra duty ended with the full load.
    seed(event("Soonest yet", "2025-03-10T12:10:00", "2025-03-10T12:20:00", "upcoming"));
    await(store.loadPage(filtered));
    EXPECT_EQ(titles(store.figures().upcoming).first(), "Sooner");
}

}  // namespace
