/*
 * Checks how exams are loaded, given a status by the clock, sorted, written and deleted, with a
 * real table behind the provider. A test usually inserts rows straight into the table, awaits a
 * provider call, and compares the provider's list with what a plain SELECT finds. The clock has to
 * be fixed before a load, because the load works out each exam's status from it and writes a
 * changed one back. Notification counts matter too: a load announces its start and its end, with a
 * status change in between when there is one.
 */
#include "providers/exam_provider.h"

#include "database/schema.h"
#include "support/record_store_test.h"

#include <QSignalSpy>

namespace {

class ExamProviderTest : public RecordStoreTest {
protected:
    // Leaves the id unset so that the table gives one. Both timestamps lie at 1 January 2025,
    // which lets a test tell a rewritten updated_at from the seeded one. Duration and marks are
    // fixed and do not follow from the start and end texts.
    ExamModel exam(const QString& name, const QString& date, const QString& start,
                   const QString& end, const QString& status = QStringLiteral("upcoming")) {
        return {.name = name,
                .subjectId = QStringLiteral("1"),
                .subjectName = QStringLiteral("Maths"),
                .classId = QStringLiteral("1"),
                .className = QStringLiteral("10"),
                .examDate = at(date),
                .startTime = start,
                .endTime = end,
                .duration = 60,
                .totalMarks = 100,
                .status = status,
                .createdAt = at(QStringLiteral("2025-01-01T00:00:00")),
                .updatedAt = at(QStringLiteral("2025-01-01T00:00:00"))};
    }
    // Inserts past the provider: its list does not change and nothing is announced until the next
    // load.
    qint64 seed(const ExamModel& e) { return insert(QStringLiteral("exams"), e.toMap()); }
    // Reads the row rather than the list, so a test can see whether a status reached the table.
    // The row has to exist, because the first result is taken unchecked.
    QString storedStatus(qint64 id) {
        return select(QStringLiteral("SELECT status FROM exams WHERE id = ?"), {id})
            .first()
            .value(QStringLiteral("status"))
            .toDisplayString();
    }
    // Keeps the list's own order, so comparing the result checks sorting as well as membership.
    QStringList names(const ExamProvider& store) {
        QStringList out;
        for (const auto& e : store.exams()) out.append(e->name);
        return out;
    }

    // GoogleTest builds a new fixture for each test, so the list starts unloaded and a test has to
    // load before it looks.
    ExamProvider store{helper};
};

TEST_F(ExamProviderTest, ParseTimeReadsClockTextsAndCarriesOverflow) {
    struct Case {
        const char* text;
        int day, hour, minute;
    };
    // A text needs exactly one colon to be split; "0900" and "1:2:3" both give 8:00. An hour that
    // is no number becomes 8 and a minute that is no number becomes 0, so "xx:30" is 8:30 and
    // "10:xx" is 10:00. Values past their range carry on: "11:70" is 12:10.
    const Case cases[] = {
        {"9:00 AM", 1, 9, 0},  {"12:30 AM", 1, 0, 30},  {"12:15 PM", 1, 12, 15},
        {"1:05 pm", 1, 13, 5}, {"13:30", 1, 13, 30},    {"  11:45  ", 1, 11, 45},
        {"0900", 1, 8, 0},     {"", 1, 8, 0},           {"10:xx", 1, 10, 0},
        {"xx:30", 1, 8, 30},   {"1:2:3", 1, 8, 0},      {"25:00", 2, 1, 0},
        {"11:70", 1, 12, 10},  {"11:30 PM", 1, 23, 30}, {"12:00 pm", 1, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Timestamp t = ExamProvider::parseTime(QString::fromUtf8(c.text));
        // The parsed time hangs on 1 January 2000, and the day shows the carry: "25:00" has to
        // come out as 2 January, 1:00.
        EXPECT_EQ(t.date(), QDate(2000, 1, c.day));
        EXPECT_EQ(t.time(), QTime(c.hour, c.minute));
    }
}

// Exam on 3 March 2025 from 9:00 AM to 12:00 PM unless the case says otherwise.
TEST_F(ExamProviderTest, LoadWorksOutStatusesFromTheClockAndWritesChangedOnes) {
    // The stored text is the status seeded into the row; the expected one must show up both in the
    // list and in the row after the load.
    struct Case {
        const char* now;
        const char* start;
        const char* end;
        const char* stored;
        const char* expected;
    };
    // Both comparisons are strict, so 12:00 sharp is neither ongoing nor completed. The start is
    // tested first: at 9:30 an exam from 10:00 to 9:00 is past its end already, yet counts as
    // upcoming. The last case shows that the date takes part, as 23:00 on the day before is later
    // than 12:00 by the clock alone.
    const Case cases[] = {
        {"2025-03-03T08:59:00", "9:00 AM", "12:00 PM", "completed", "upcoming"},
        {"2025-03-03T10:00:00", "9:00 AM", "12:00 PM", "upcoming", "ongoing"},
        {"2025-03-03T12:01:00", "9:00 AM", "12:00 PM", "upcoming", "completed"},
        // Exactly at the start nothing holds: the stored status stays.
        {"2025-03-03T09:00:00.000000", "9:00 AM", "12:00 PM", "completed", "completed"},
        {"2025-03-03T12:00:00", "9:00 AM", "12:00 PM", "upcoming", "upcoming"},
        // End before start: upcoming before the start, completed after it.
        {"2025-03-03T08:00:00", "10:00 AM", "9:00 AM", "ongoing", "upcoming"},
        {"2025-03-03T09:30:00", "10:00 AM", "9:00 AM", "upcoming", "upcoming"},
        {"2025-03-03T10:30:00", "10:00 AM", "9:00 AM", "upcoming", "completed"},
        // Only the hour and minute of a carried time count: 25:00 is 1:00 that day.
        {"2025-03-03T01:30:00", "25:00", "26:00", "upcoming", "ongoing"},
        {"2025-03-02T23:00:00", "9:00 AM", "12:00 PM", "upcoming", "upcoming"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now + std::string(" ") + c.start);
        // One row per case: the size check and the SELECT without a WHERE further down both rely
        // on it.
        exec(QStringLiteral("DELETE FROM exams"));
        // Stays fixed for the whole round, so the time of the status write can be compared exactly
        // with the clock's time at the end.
        ScopedClock clock(at(QString::fromUtf8(c.now)));
        const ExamModel e =
            exam(QStringLiteral("Paper"), QStringLiteral("2025-03-03T00:00:00"),
                 QString::fromUtf8(c.start), QString::fromUtf8(c.end), QString::fromUtf8(c.stored));
        const qint64 id = seed(e);
        // The store lives on through all cases, so a new spy per case starts the count from zero.
        QSignalSpy spy(&store, &Provider::changed);
        await(store.loadExams());
        ASSERT_EQ(store.exams().size(), 1);
        // Only a status that differs is written. "upcoming" becoming "ongoing" gives three
        // notifications and a new updated_at; "completed" at the exact start stays, with two
        // notifications and the seeded time.
        const bool changes = QString::fromUtf8(c.stored) != QString::fromUtf8(c.expected);
        EXPECT_EQ(store.exams().first()->status, c.expected);
        // Start, the status change (when there is one), end.
        EXPECT_EQ(spy.count(), changes ? 3 : 2);
        EXPECT_FALSE(store.isLoading());
        EXPECT_FALSE(store.error().has_value());
        // The list keeps the time it read; the row gets the time of its write.
        EXPECT_EQ(store.exams().first()->updatedAt, e.updatedAt);
        EXPECT_EQ(storedStatus(id), c.expected);
        const QString updated = select(QStringLiteral("SELECT updated_at FROM exams"))
                                    .first()
                                    .value(QStringLiteral("updated_at"))
                                    .toDisplayString();
        // The unchanged branch proves that the load does not touch a row whose status already
        // fits.
        EXPECT_EQ(updated, changes ? Clock::now().toIsoString() : e.updatedAt.toIsoString());
    }
}

// Loads exams that share a date or clock texts together, so a result worked out for one exam and
// wrongly reused for another would show.
TEST_F(ExamProviderTest, ExamsSharingADayOrClockTextsEachGetTheirOwnStatus) {
    ScopedClock clock(at(QStringLiteral("2025-03-03T10:30:00")));
    struct Case {
        const char* date;
        const char* start;
        const char* end;
        const char* stored;
        const char* expected;
    };
    // At 10:30 on 3 March the first two exams share day and start, but the second ended at 10:00
    // and is completed. The first and third differ only in their stored status and must still
    // agree afterwards.
    const Case cases[] = {
        {"2025-03-03T00:00:00", "9:00 AM", "12:00 PM", "upcoming", "ongoing"},
        {"2025-03-03T00:00:00", "9:00 AM", "10:00 AM", "upcoming", "completed"},
        {"2025-03-03T00:00:00", "9:00 AM", "12:00 PM", "ongoing", "ongoing"},
        {"2025-03-04T00:00:00", "9:00 AM", "12:00 PM", "ongoing", "upcoming"},
        {"2025-03-02T00:00:00", "9:00 AM", "12:00 PM", "upcoming", "completed"},
        {"2025-03-03T00:00:00", "11:00 AM", "12:00 PM", "completed", "upcoming"},
    };
    // Kept in the order of the cases. The list is sorted by date and start text, so its positions
    // do not match: the fifth case, on 2 March, is loaded first.
    QList<qint64> ids;
    for (const Case& c : cases)
        ids.append(seed(exam(QStringLiteral("Paper"), QString::fromUtf8(c.date),
                             QString::fromUtf8(c.start), QString::fromUtf8(c.end),
                             QString::fromUtf8(c.stored))));
    await(store.loadExams());
    ASSERT_EQ(store.exams().size(), 6);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "exam " << i);
        const auto loaded = std::find_if(store.exams().cbegin(), store.exams().cend(),
                                         [&](const ExamPtr& e) { return e->id == ids[i]; });
        // Stops the test before the iterator is dereferenced when the id was not loaded.
        ASSERT_NE(loaded, store.exams().cend());
        EXPECT_EQ((*loaded)->status, cases[i].expected);
        EXPECT_EQ(storedStatus(ids[i]), cases[i].expected);
    }
}

TEST_F(ExamProviderTest, BackgroundStatusWriteLandsBeforeTheNextLoadReads) {
    ScopedClock clock(at(QStringLiteral("2025-03-03T10:00:00")));
    seed(exam(QStringLiteral("Paper"), QStringLiteral("2025-03-03T00:00:00"),
              QStringLiteral("9:00 AM"), QStringLiteral("12:00 PM")));
    await(store.loadExams());
    // Made after the first load, so that load's own notifications, the status change among them,
    // are not counted. A third one here would mean that the second load still read "upcoming".
    QSignalSpy spy(&store, &Provider::changed);
    await(store.loadExams());
    // The row already says "ongoing", so the second load changes nothing.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(store.exams().first()->status, "ongoing");
}

TEST_F(ExamProviderTest, FailedStatusWriteOnlyLogs) {
    ScopedClock clock(at(QStringLiteral("2025-03-03T10:00:00")));
    const qint64 id = seed(exam(QStringLiteral("Paper"), QStringLiteral("2025-03-03T00:00:00"),
                                QStringLiteral("9:00 AM"), QStringLiteral("12:00 PM")));
    // The trigger aborts every UPDATE of the table while reads go on working, so the load succeeds
    // and only its status write fails, with the trigger's text.
    exec(
        QStringLiteral("CREATE TRIGGER frozen BEFORE UPDATE ON exams BEGIN "
                       "SELECT RAISE(ABORT, 'exams are frozen'); END"));
    LogCapture log;
    await(store.loadExams());
    // The awaited load may be over before its status write has failed, so the message is waited
    // for instead of being checked at once.
    ASSERT_TRUE(waitUntil(
        [&] { return log.contains("Error updating exam status in database: exams are frozen"); }));
    EXPECT_FALSE(store.error().has_value());
    // List and row now differ: the list shows the status worked out from the clock, and the row
    // keeps the seeded one.
    EXPECT_EQ(store.exams().first()->status, "ongoing");
    EXPECT_EQ(storedStatus(id), "upcoming");
}

TEST_F(ExamProviderTest, LoadKeepsTextOrderAndWritesSortByParsedStartTime) {
    // Earlier than every exam here, so the seeded "upcoming" already fits and no status change
    // adds a notification.
    ScopedClock clock(at(QStringLiteral("2025-01-01T00:00:00")));
    seed(exam(QStringLiteral("B 10am"), QStringLiteral("2025-03-03T00:00:00"),
              QStringLiteral("10:00 AM"), QStringLiteral("11:00 AM")));
    seed(exam(QStringLiteral("C 9am"), QStringLiteral("2025-03-03T00:00:00"),
              QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM")));
    seed(exam(QStringLiteral("A day before"), QStringLiteral("2025-03-02T00:00:00"),
              QStringLiteral("3:00 PM"), QStringLiteral("4:00 PM")));
    await(store.loadExams());
    // The database compares start times as text: "10:00 AM" before "9:00 AM".
    EXPECT_EQ(names(store), (QStringList{"A day before", "B 10am", "C 9am"}));

    QSignalSpy spy(&store, &Provider::changed);
    // Adding sorts the whole list again by parsed start, which also swaps "B 10am" and "C 9am"
    // from the order the load gave them. Sorting uses the carried day, whereas the status looks at
    // the hour and minute alone.
    EXPECT_TRUE(
        await(store.addExam(exam(QStringLiteral("D carried"), QStringLiteral("2025-03-03T00:00:00"),
                                 QStringLiteral("25:00"), QStringLiteral("26:00")))));
    EXPECT_TRUE(
        await(store.addExam(exam(QStringLiteral("E 11pm"), QStringLiteral("2025-03-03T00:00:00"),
                                 QStringLiteral("11:00 PM"), QStringLiteral("11:30 PM")))));
    EXPECT_EQ(spy.count(), 2);
    // 25:00 carries into the next day, so it sorts after 11 PM.
    EXPECT_EQ(names(store),
              (QStringList{"A day before", "C 9am", "B 10am", "E 11pm", "D carried"}));
    EXPECT_EQ(count(QStringLiteral("exams")), 5);
    // The added exams were passed in without an id, so their entries must have received the one
    // the table gave.
    for (const auto& e : store.exams()) EXPECT_TRUE(e->id.has_value());
}

// A plain text comparison in SQLite goes by bytes. A QString holds UTF-16, where a character
// beyond U+FFFF starts with a surrogate, so comparing its units can give another order than the
// UTF-8 bytes do. The loaded list has to follow the database.
TEST_F(ExamProviderTest, TheLoadedOrderIsTheDatabasesOrderByDateThenStartTimeText) {
    ScopedClock clock(at(QStringLiteral("2025-01-01T00:00:00")));
    // Dates and start times as other writers may have left them: a date alone, a lower-case
    // marker, letters beyond ASCII and beyond U+FFFF, and ties, which keep the table's order.
    const char* const rows[][2] = {
        {"2025-03-03T00:00:00.000", "9:00 AM"},
        {"2025-03-03", "9:00 AM"},
        {"2025-03-03T00:00:00.000", "10:00 AM"},
        {"2025-03-03T00:00:00.000", "9:00 AM"},
        {"2025-03-02T00:00:00.000", "3:00 PM"},
        {"2025-03-03T00:00:00.000", "9:00 am"},
        {"2025-03-03T00:00:00.000", "9:00 \xef\xbf\xbd"},
        {"2025-03-03T00:00:00.000", "9:00 \xf0\x9f\x98\x80"},
        {"2025-03-03T00:00:00.000", "9:00 \xc3\x84M"},
    };
    for (const auto& [date, start] : rows) {
        Row r = exam(QStringLiteral("Exam"), QStringLiteral("2025-03-03T00:00:00"),
                     QString::fromUtf8(start), QStringLiteral("11:00 PM"))
                    .toMap();
        // Without an id the table numbers the rows 1 to 9 in the order of the array, which the
        // check on ids 1 and 4 below relies on.
        r.remove(QStringLiteral("id"));
        // Set as raw text after the model has made its map, because the model would write the date
        // in its own format. A date alone is a prefix of the longer form and therefore sorts
        // before it.
        r.set(QStringLiteral("exam_date"), QString::fromUtf8(date));
        insert(QStringLiteral("exams"), r);
    }
    // Ids another writer gave, below zero too: the read takes every row, whatever its id.
    for (const qint64 id : {-3, -8}) {
        Row r = exam(QStringLiteral("Exam"), QStringLiteral("2025-03-03T00:00:00"),
                     QStringLiteral("9:00 AM"), QStringLiteral("11:00 PM"))
                    .toMap();
        r.set(QStringLiteral("id"), id);
        insert(QStringLiteral("exams"), r);
    }
    await(store.loadExams());
    QList<qint64> expected;
    // The database supplies the expected order through its own ORDER BY, so no order is worked out
    // by hand here.
    for (const Row& r :
         select(QStringLiteral("SELECT id FROM exams ORDER BY exam_date ASC, start_time ASC")))
        expected.append(r.value(QStringLiteral("id")).integer());
    QList<qint64> loaded;
    for (const auto& e : store.exams()) loaded.append(*e->id);
    EXPECT_EQ(loaded, expected);
    ASSERT_EQ(loaded.size(), 11);
    // These two rows tie on date and start. The row with id -8 was inserted last and still comes
    // first, so ties follow the id and not the time of insertion.
    EXPECT_LT(loaded.indexOf(-8), loaded.indexOf(-3));
    // The first and fourth rows of the array are equal in date and start, so again the lower id
    // leads.
    EXPECT_LT(loaded.indexOf(1), loaded.indexOf(4));
}

TEST_F(ExamProviderTest, UpdateReplacesTheLoadedEntryOrOnlyWritesTheRow) {
    ScopedClock clock(at(QStringLiteral("2025-01-01T00:00:00")));
    const qint64 early = seed(exam(QStringLiteral("Early"), QStringLiteral("2025-03-03T00:00:00"),
                                   QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM")));
    seed(exam(QStringLiteral("Late"), QStringLiteral("2025-03-04T00:00:00"),
              QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM")));
    await(store.loadExams());
    // Moved on after the load so that the time of the update differs from the seeded one, yet
    // still before the exams, which leaves their statuses alone.
    clock.set(at(QStringLiteral("2025-02-01T12:00:00")));

    QSignalSpy spy(&store, &Provider::changed);
    // A copy, so the edit stays out of the store's list until the update has been made.
    ExamModel moved = *store.exams().first();
    moved.examDate = at(QStringLiteral("2025-03-05T00:00:00"));
    EXPECT_TRUE(await(store.updateExam(moved)));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(names(store), (QStringList{"Late", "Early"}));
    // An update puts its time into the list as well, unlike the status write of a load, which
    // leaves the listed time as it was read.
    EXPECT_EQ(store.exams().last()->updatedAt, Clock::now());
    EXPECT_EQ(
        select(QStringLiteral("SELECT exam_date, updated_at FROM exams WHERE id = ?"), {early})
            .first(),
        (Row{{"exam_date", "2025-03-05T00:00:00.000"},
             {"updated_at", Clock::now().toIsoString()}}));

    // A row that is not in the list is written, and nothing in the list moves.
    ExamModel unseen = exam(QStringLiteral("Unseen"), QStringLiteral("2025-03-01T00:00:00"),
                            QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"));
    // Seeded after the load: the row exists in the table, but the list does not know it.
    unseen.id = seed(unseen);
    unseen.name = QStringLiteral("Renamed");
    const auto before = store.exams();
    EXPECT_TRUE(await(store.updateExam(unseen)));
    // Still the one notification of the first update; a write that changes nothing in the list is
    // silent.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.exams(), before);
    EXPECT_EQ(select(QStringLiteral("SELECT name FROM exams WHERE id = ?"), {*unseen.id})
                  .first()
                  .value("name"),
              SqlValue("Renamed"));
}

TEST_F(ExamProviderTest, DeleteRemovesEveryEntryWithTheIdAndUpcomingFollowsStatus) {
    // At this time "Past" is over, while "Next", stored as completed, lies ahead. The load turns
    // its status to upcoming, so the list of upcoming exams has to go by the status worked out and
    // not by the stored one.
    ScopedClock clock(at(QStringLiteral("2025-03-03T10:00:00")));
    const qint64 past = seed(exam(QStringLiteral("Past"), QStringLiteral("2025-03-01T00:00:00"),
                                  QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM")));
    seed(exam(QStringLiteral("Next"), QStringLiteral("2025-03-05T00:00:00"),
              QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"), QStringLiteral("completed")));
    seed(exam(QStringLiteral("Later"), QStringLiteral("2025-03-06T00:00:00"),
              QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM")));
    await(store.loadExams());
    QStringList upcoming;
    for (const auto& e : store.upcomingExams()) upcoming.append(e->name);
    EXPECT_EQ(upcoming, (QStringList{"Next", "Later"}));

    QSignalSpy spy(&store, &Provider::changed);
    EXPECT_TRUE(await(store.deleteExam(past)));
    // One notification, where a load gives at least two: the entry is taken out of the list
    // without reading the table again.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(names(store), (QStringList{"Next", "Later"}));
    EXPECT_EQ(count(QStringLiteral("exams")), 2);
}

TEST_F(ExamProviderTest, FailuresKeepTheirTextAndTheList) {
    ScopedClock clock(at(QStringLiteral("2025-01-01T00:00:00")));
    seed(exam(QStringLiteral("Kept"), QStringLiteral("2025-03-03T00:00:00"),
              QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM")));
    await(store.loadExams());
    // Taken before the table goes, to show after each failure that the list is still the loaded
    // one.
    const auto loaded = store.exams();
    exec(QStringLiteral("DROP TABLE exams"));

    const ExamModel stored = *loaded.first();
    // The first text of each call ends up in the error shown, as in "Failed to load exams", and
    // the last one in the log, as in "Error loading exams". A load yields no outcome of its own,
    // so asFalse gives it the shape of the writes.
    const StoreCall calls[] = {
        {"load exams", [&] { return asFalse(store.loadExams()); }, 2, "loading exams"},
        {"add exam", [&] { return store.addExam(stored); }, 1, "adding exam"},
        {"update exam", [&] { return store.updateExam(stored); }, 1, "updating exam"},
        {"delete exam", [&] { return store.deleteExam(*stored.id); }, 1, "deleting exam"},
    };
    for (const StoreCall& c : calls) {
        SCOPED_TRACE(c.what);
        store.clearError();
        // Made anew for each call, so a message logged by an earlier one cannot satisfy the check.
        LogCapture log;
        expectRefused(store, c);
        EXPECT_EQ(store.error(), QString("Failed to %1: no such table: exams").arg(c.what));
        EXPECT_TRUE(log.contains(QString("Error %1: no such table: exams").arg(c.note)));
        EXPECT_EQ(store.exams(), loaded);
    }
}

TEST_F(ExamProviderTest, WritesNeverClearTheErrorButALoadDoes) {
    exec(QStringLiteral("DROP TABLE exams"));
    await(store.loadExams());
    ASSERT_TRUE(store.error().has_value());
    // Brings the table back empty, so the following add can succeed while the error of the failed
    // load is still set.
    exec(schema::createStatement(QStringLiteral("exams")));
    EXPECT_TRUE(
        await(store.addExam(exam(QStringLiteral("New"), QStringLiteral("2025-03-03T00:00:00"),
                                 QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM")))));
    EXPECT_TRUE(store.error().has_value());
    await(store.loadExams());
    EXPECT_FALSE(store.error().has_value());
    EXPECT_EQ(store.exams().size(), 1);
}

TEST_F(ExamProviderTest, UnopenableDatabaseFailsTheLoadWithItsText) {
    // Declared before the provider that refers to it, and so destroyed after it.
    auto broken = unopenableHelper();
    ExamProvider other(*broken);
    await(other.loadExams());
    EXPECT_EQ(other.error(),
              "Failed to load exams: " + unopenableDatabaseText(path("blocked/Halcyn/halcyn.db")));
    // The loading flag has to fall even when the load fails before it can read anything.
    EXPECT_FALSE(other.isLoading());
}

}  // namespace
