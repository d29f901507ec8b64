/*
 * Checks how the timetable store picks the active timetable, keeps its slots beside it and stores
 * the single row of school timings. loadTimetables() reads the list newest first, takes the first
 * active entry and then reads that entry's slots, so a failure in either read fails the load.
 * Creating timetables and saving or deleting slots patch the held lists without a reload, which is
 * why some tests compare memory with the table. Failed calls keep what was held and report through
 * error().
 */
#include "providers/timetable_provider.h"

#include "database/schema.h"
#include "support/record_store_test.h"

#include <QSignalSpy>

namespace {

// Helpers build models and insert them directly into the tables, so the store learns of them only
// through a load.
class TimetableProviderTest : public RecordStoreTest {
protected:
    // `created` is ISO text and decides which timetable is newest; `classId` decides which ones
    // compete to be active, with "all" standing for every class.
    TimetableModel timetable(const QString& name, const QString& classId, bool active,
                             const QString& created) {
        return {.name = name,
                .classId = classId,
                .className = classId == u"all" ? QStringLiteral("All Classes") : classId,
                .createdAt = at(created),
                .isActive = active};
    }
    qint64 seed(const TimetableModel& t) { return insert("timetables", t.toMap()); }
    // Slots differ only in their timetable and `timeSlot`, the field timeSlots() compares. The
    // start and end times stay fixed and do not follow `timeSlot`.
    TimetableSlot slot(qint64 timetableId, const QString& timeSlot) {
        return {.timetableId = timetableId,
                .classId = QStringLiteral("1"),
                .className = QStringLiteral("10"),
                .startTime = QStringLiteral("8:00 AM"),
                .endTime = QStringLiteral("8:45 AM"),
                .timeSlot = timeSlot,
                .subjectName = QStringLiteral("Maths")};
    }
    // The slot's own id is left unset by slot(), so the table assigns one and it is returned here.
    qint64 seedSlot(const TimetableSlot& s) { return insert("timetable_slots", s.toMap()); }
    QStringList names() {
        QStringList out;
        for (const auto& t : store.timetables()) out.append(t->name);
        return out;
    }
    QStringList timeSlots() {
        QStringList out;
        for (const auto& s : store.slots()) out.append(s->timeSlot);
        return out;
    }

    TimetableProvider store{helper};
};

// Of several active timetables the newest is taken, whatever order their rows are stored in.
TEST_F(TimetableProviderTest, LoadTakesTheNewestActiveTimetableWithItsSlots) {
    // Insertion order, creation order and active flags are mixed on purpose: the newest active row
    // is neither the first nor the last stored.
    seed(timetable("Old", "all", false, "2025-01-01T00:00:00"));
    const qint64 older = seed(timetable("Class 1", "1", true, "2025-01-02T00:00:00"));
    const qint64 newest = seed(timetable("Class 2", "2", true, "2025-01-03T00:00:00"));
    const qint64 oldest = seed(timetable("Class 3", "3", true, "2024-12-01T00:00:00"));
    seedSlot(slot(older, "8:00 AM - 8:45 AM"));
    seedSlot(slot(newest, "9:00 AM - 9:45 AM"));
    seedSlot(slot(oldest, "10:00 AM - 10:45 AM"));
    seedSlot(slot(newest, "9:45 AM - 10:30 AM"));

    QSignalSpy spy(&store, &Provider::changed);
    await(store.loadTimetables());
    // Start, the slots, end.
    EXPECT_EQ(spy.count(), 3);
    // Newest creation time first, active or not: January 3, 2 and 1, then December of the year
    // before.
    EXPECT_EQ(names(), (QStringList{"Class 2", "Class 1", "Old", "Class 3"}));
    ASSERT_TRUE(store.activeTimetable());
    EXPECT_EQ(store.activeTimetable()->id, newest);
    // The active timetable is the same object as its list entry, not a second copy.
    EXPECT_EQ(store.activeTimetable(), store.timetables().first());
    // Only the slots of the chosen timetable are held; those of the other two active ones are left
    // out.
    EXPECT_EQ(timeSlots(), (QStringList{"9:00 AM - 9:45 AM", "9:45 AM - 10:30 AM"}));
    EXPECT_TRUE(store.timetablesRead());

    // With no active row the active timetable and the slots keep what they held.
    const auto held = store.activeTimetable();
    const auto heldSlots = store.slots();
    exec("UPDATE timetables SET is_active = 0");
    spy.clear();
    await(store.loadTimetables());
    // Without an active row no slots are read, so their notification is missing and only start and
    // end remain.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(store.activeTimetable(), held);
    EXPECT_EQ(store.slots(), heldSlots);
    // The list was read again and shows the new flag, while activeTimetable() still points to the
    // record from the earlier load.
    EXPECT_FALSE(store.timetables().first()->isActive);
}

// Two made in the same second: the one stored last is the newer.
TEST_F(TimetableProviderTest, OfTwoActiveTimetablesMadeAtOnceTheLastStoredIsTaken) {
    // Equal creation times leave the id to decide, both for the active choice and for the order of
    // the list.
    const qint64 first = seed(timetable("Class 1", "1", true, "2025-01-02T00:00:00"));
    const qint64 last = seed(timetable("Class 2", "2", true, "2025-01-02T00:00:00"));
    ASSERT_GT(last, first);
    await(store.loadTimetables());
    ASSERT_TRUE(store.activeTimetable());
    EXPECT_EQ(store.activeTimetable()->id, last);
    EXPECT_EQ(names(), (QStringList{"Class 2", "Class 1"}));
}

TEST_F(TimetableProviderTest, LoadWithoutAnyActiveTimetableLeavesNone) {
    seed(timetable("Draft", "all", false, "2025-01-01T00:00:00"));
    await(store.loadTimetables());
    EXPECT_EQ(names(), QStringList{"Draft"});
    // Nothing was held before this first load, so there is no earlier active timetable to keep.
    EXPECT_FALSE(store.activeTimetable());
    EXPECT_TRUE(store.slots().isEmpty());
    EXPECT_FALSE(store.error().has_value());
}

// A list that could not be read is no empty list: the store says it was not read, so that no
// page takes it for a school without timetables.
TEST_F(TimetableProviderTest, AFailedLoadSaysTheTimetablesWereNotRead) {
    EXPECT_FALSE(store.timetablesRead());
    const qint64 id = seed(timetable("Everyone", "all", true, "2025-01-01T00:00:00"));
    // The text is no date, so the row cannot become a record and the whole list read fails.
    exec("UPDATE timetables SET created_at = 'last week'");
    await(store.loadTimetables());
    EXPECT_TRUE(store.error().has_value());
    EXPECT_FALSE(store.timetablesRead());
    EXPECT_TRUE(store.timetables().isEmpty());

    exec("UPDATE timetables SET created_at = '2025-01-01T00:00:00.000'");
    await(store.loadTimetables());
    EXPECT_TRUE(store.timetablesRead());
    ASSERT_TRUE(store.activeTimetable());
    EXPECT_EQ(store.activeTimetable()->id, id);

    // A failed slot read fails the load as a whole.
    exec("DROP TABLE timetable_slots");
    await(store.loadTimetables());
    // The timetables themselves were readable, yet the flag set by the previous load must drop
    // again.
    EXPECT_FALSE(store.timetablesRead());
}

TEST_F(TimetableProviderTest, CreatingAnActiveTimetableRetiresTheOtherOfItsClass) {
    // Both are active but belong to different classes. This one is newer, so the load takes it and
    // holds its one slot.
    const qint64 other = seed(timetable("Everyone", "all", true, "2025-01-02T00:00:00"));
    const qint64 class1 = seed(timetable("Class 1", "1", true, "2025-01-01T00:00:00"));
    seedSlot(slot(other, "8:00 AM - 8:45 AM"));
    await(store.loadTimetables());
    ASSERT_EQ(store.slots().size(), 1);

    QSignalSpy spy(&store, &Provider::changed);
    EXPECT_TRUE(await(store.createTimetable(timetable("New", "all", true, "2025-02-01T00:00:00"))));
    EXPECT_EQ(spy.count(), 1);
    // The new entry is put at the front without a reload, which matches the newest-first order of
    // a load.
    EXPECT_EQ(names(), (QStringList{"New", "Everyone", "Class 1"}));
    ASSERT_TRUE(store.activeTimetable());
    EXPECT_EQ(store.activeTimetable(), store.timetables().first());
    EXPECT_TRUE(store.activeTimetable()->id.has_value());
    // A timetable just created has no slots, so those of the former active one must not stay on
    // show.
    EXPECT_TRUE(store.slots().isEmpty());
    const auto activeIds = select("SELECT id FROM timetables WHERE is_active = 1 ORDER BY id");
    // Only the other "all" timetable was retired. Class 1 keeps its own, so two active rows
    // remain: class1 and the new one.
    ASSERT_EQ(activeIds.size(), 2);
    EXPECT_EQ(activeIds[0].value("id"), SqlValue(class1));
    EXPECT_EQ(activeIds[1].value("id"), SqlValue(*store.activeTimetable()->id));
    // The list keeps the retired one's former flag until the next load.
    EXPECT_EQ(store.timetables().at(1)->id, other);
    EXPECT_TRUE(store.timetables().at(1)->isActive);

    // An inactive timetable changes neither the active one nor the others.
    EXPECT_TRUE(
        await(store.createTimetable(timetable("Spare", "1", false, "2025-02-02T00:00:00"))));
    EXPECT_EQ(store.timetables().first()->name, "Spare");
    EXPECT_EQ(store.activeTimetable()->name, "New");
    // "Spare" shares class 1 with an active timetable; being inactive, it must not retire that
    // one, so the count stays at 2.
    EXPECT_EQ(select("SELECT COUNT(*) AS n FROM timetables WHERE is_active = 1").first().value("n"),
              SqlValue(2));
}

TEST_F(TimetableProviderTest, AFailedCreateLeavesTheClassItsActiveTimetable) {
    seed(timetable("Everyone", "all", true, "2025-01-01T00:00:00"));
    await(store.loadTimetables());
    // Only inserts are refused, so an update that retires the old timetable would still go
    // through. The row must read 1 afterwards: a failed insert may not leave the class without an
    // active timetable.
    exec(
        "CREATE TRIGGER no_new BEFORE INSERT ON timetables BEGIN "
        "SELECT RAISE(ABORT, 'timetables are closed'); END");
    QSignalSpy spy(&store, &Provider::changed);
    EXPECT_FALSE(
        await(store.createTimetable(timetable("New", "all", true, "2025-02-01T00:00:00"))));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.error(), "timetables are closed");
    EXPECT_EQ(names(), QStringList{"Everyone"});
    EXPECT_EQ(select("SELECT is_active FROM timetables").first().value("is_active"), SqlValue(1));
}

TEST_F(TimetableProviderTest, SlotWritesChangeTheListByIdAndAlwaysNotify) {
    const qint64 id = seed(timetable("Everyone", "all", true, "2025-01-01T00:00:00"));
    const qint64 stored = seedSlot(slot(id, "8:00 AM - 8:45 AM"));
    await(store.loadTimetables());

    QSignalSpy spy(&store, &Provider::changed);
    // A slot without an id is inserted, appended to the list and given its new id there.
    EXPECT_TRUE(await(store.saveSlot(slot(id, "8:45 AM - 9:30 AM"))));
    EXPECT_EQ(timeSlots(), (QStringList{"8:00 AM - 8:45 AM", "8:45 AM - 9:30 AM"}));
    EXPECT_TRUE(store.slots().last()->id.has_value());

    // A copy that carries its id updates that row and replaces the entry in place, even though the
    // new time is earlier.
    TimetableSlot moved = *store.slots().first();
    moved.timeSlot = QStringLiteral("7:30 AM - 8:15 AM");
    EXPECT_TRUE(await(store.saveSlot(moved)));
    EXPECT_EQ(store.slots().first()->timeSlot, "7:30 AM - 8:15 AM");

    // A stored slot that the list does not hold: its row changes, the list does not.
    TimetableSlot elsewhere = slot(id, "1:00 PM - 1:45 PM");
    // Inserted after the load, so the row exists but the held list knows nothing of it.
    elsewhere.id = seedSlot(elsewhere);
    elsewhere.room = QStringLiteral("Lab");
    const auto before = store.slots();
    EXPECT_TRUE(await(store.saveSlot(elsewhere)));
    EXPECT_EQ(store.slots(), before);
    EXPECT_EQ(select("SELECT room FROM timetable_slots WHERE id = ?", {*elsewhere.id})
                  .first()
                  .value("room"),
              SqlValue("Lab"));

    EXPECT_TRUE(await(store.deleteSlot(stored)));
    EXPECT_EQ(timeSlots(), QStringList{"8:45 AM - 9:30 AM"});
    // A slot no row has is not deleted: the store says so.
    EXPECT_FALSE(await(store.deleteSlot(4242)));
    EXPECT_EQ(store.error(), "Record no longer exists");
    EXPECT_EQ(store.slots().size(), 1);
    // Three saves and two deletes notify once each, including the delete that failed and the save
    // that left the list alone.
    EXPECT_EQ(spy.count(), 5);
    // One seeded, one saved and one inserted behind the store make three; one was deleted.
    EXPECT_EQ(count("timetable_slots"), 2);
}

TEST_F(TimetableProviderTest, SchoolTimingsDefaultsAreStoredOnceAndSavesUpdateThatRow) {
    QSignalSpy spy(&store, &Provider::changed);
    await(store.loadSchoolTimings());
    // The save of the defaults, then the load's own.
    EXPECT_EQ(spy.count(), 2);
    ASSERT_TRUE(store.schoolTimings());
    const SchoolTimings first = *store.schoolTimings();
    EXPECT_TRUE(first.id.has_value());
    // These are the defaults, made because the table was empty, and already stored: the id is set.
    EXPECT_EQ(first.bellTimes.size(), 11);
    EXPECT_EQ(first.breakTimes, (QStringList{"10:15", "12:45"}));
    EXPECT_EQ(count("school_timings"), 1);

    SchoolTimings edited = first;
    edited.startTime = QStringLiteral("7:30");
    edited.periodDuration = 40;
    // The record carries the stored id, so the save changes that row and adds no second one.
    EXPECT_TRUE(await(store.saveSchoolTimings(edited)));
    EXPECT_EQ(count("school_timings"), 1);

    // A second store on the same database has nothing in memory, so what it shows must come from
    // the stored row.
    TimetableProvider nextRun(helper);
    await(nextRun.loadSchoolTimings());
    EXPECT_EQ(nextRun.schoolTimings()->id, first.id);
    EXPECT_EQ(nextRun.schoolTimings()->startTime, "7:30");
    EXPECT_EQ(nextRun.schoolTimings()->periodDuration, 40);
    EXPECT_EQ(nextRun.schoolTimings()->bellTimes, first.bellTimes);
    EXPECT_EQ(count("school_timings"), 1);
}

TEST_F(TimetableProviderTest, ASaveWhileTheFirstLoadStoresTheDefaultsKeepsOneRowAndWins) {
    // Started but not awaited, so that the save below can overlap with it.
    QCoro::Task<> load = store.loadSchoolTimings();
    // The defaults are shown, without an id, while their insert is on its way.
    ASSERT_TRUE(waitUntil([&] { return store.schoolTimings() != nullptr; }));
    SchoolTimings edited = *store.schoolTimings();
    // Without an id the edit looks like a new record. Inserting it as such, beside the defaults on
    // their way, would leave two rows.
    ASSERT_FALSE(edited.id);
    edited.startTime = QStringLiteral("7:30");
    EXPECT_TRUE(await(store.saveSchoolTimings(edited)));
    // The load finishes after the save and must not put the defaults back over the edit, in memory
    // or in the table.
    await(std::move(load));
    EXPECT_EQ(count("school_timings"), 1);
    EXPECT_EQ(store.schoolTimings()->startTime, "7:30");

    TimetableProvider nextRun(helper);
    await(nextRun.loadSchoolTimings());
    EXPECT_EQ(nextRun.schoolTimings()->startTime, "7:30");
}

TEST_F(TimetableProviderTest, UnreadableSchoolTimingsLeaveUnsavedDefaultsWithoutBells) {
    exec("DROP TABLE school_timings");
    LogCapture log;
    QSignalSpy spy(&store, &Provider::changed);
    await(store.loadSchoolTimings());
    // Only the load notifies: after a failed read the defaults are not saved, so no second
    // notification comes from a save.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.error(), "no such table: school_timings");
    EXPECT_TRUE(log.contains("Error loading school timings: no such table: school_timings"));
    ASSERT_TRUE(store.schoolTimings());
    EXPECT_FALSE(store.schoolTimings()->id.has_value());
    // Unlike the defaults stored for an empty table, which have 11 bell times, these have none,
    // and the missing id marks them as unsaved.
    EXPECT_TRUE(store.schoolTimings()->bellTimes.isEmpty());
    EXPECT_EQ(store.schoolTimings()->startTime, "8:00");
    EXPECT_EQ(store.schoolTimings()->breakDuration, 15);
}

TEST_F(TimetableProviderTest, FailuresKeepTheFailuresOwnText) {
    const qint64 id = seed(timetable("Everyone", "all", true, "2025-01-01T00:00:00"));
    const qint64 stored = seedSlot(slot(id, "8:00 AM - 8:45 AM"));
    await(store.loadTimetables());
    // The list as it was before the table went away; each failing call below must leave it equal
    // to this.
    const auto slots = store.slots();
    exec("DROP TABLE timetable_slots");

    // A slot read that fails inside the load stays the load's error.
    await(store.loadTimetables());
    EXPECT_EQ(store.error(), "no such table: timetable_slots");
    EXPECT_FALSE(store.isLoading());

    const TimetableSlot known = *slots.first();
    const TimetableSlot fresh = slot(id, "9:00 AM - 9:45 AM");
    // Must outlive `calls`, which keeps only a pointer into its bytes.
    const QByteArray unopenable = unopenableDatabaseText().toUtf8();
    const StoreCall calls[] = {
        {"insert",
         [&] {
             return store.saveSlot(fresh);
         }},
        {"update",
         [&] {
             return store.saveSlot(known);
         }},
        {"delete",
         [&] {
             return store.deleteSlot(stored);
         }},
        {"slot load",
         [&] {
             return asFalse(store.loadTimetableSlots(id));
         }},
        // Last: the file stays closed and unopenable until mended below.
        {"load of a closed file",
         [&] {
             // Breaking the database inside the call delays it until this entry runs; done
             // earlier, it would give the entries above the open's text instead of the missing
             // table's.
             breakDatabase();
             return asFalse(store.loadTimetables());
         },
         2, nullptr, unopenable.constData()},
    };
    for (const StoreCall& c : calls) {
        SCOPED_TRACE(c.what);
        // Cleared before each call, so that the text checked below comes from this call and not
        // from the one before.
        store.clearError();
        expectRefused(store, c);
        // Entries without a cause of their own are expected to fail on the dropped table.
        EXPECT_EQ(store.error(), c.cause ? c.cause : "no such table: timetable_slots");
        EXPECT_EQ(store.slots(), slots);
    }
    mendDatabase();

    // Only a successful loadTimetables() clears the error; a slot save does not.
    exec(schema::createStatement("timetable_slots"));
    EXPECT_TRUE(await(store.saveSlot(slot(id, "9:00 AM - 9:45 AM"))));
    EXPECT_TRUE(store.error().has_value());
    await(store.loadTimetables());
    EXPECT_FALSE(store.error().has_value());
    // The load replaces the held slots with the stored ones: only the slot saved after the table
    // was made again.
    EXPECT_EQ(store.slots().size(), 1);
}

}  // namespace
