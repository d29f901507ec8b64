// The events page over a real database with the clock pinned, driven through
// its widgets: the filters (with "Cancelled"), a superseded load, the dialog's
// add, edit, checks and failed saves, the details panel and its deletes.
#include <gtest/gtest.h>

#include "components/pager.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "components/state_frame.h"
#include "database/database_helper.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "fluent/pickers.h"
#include "fluent/text_box.h"
#include "platform/clock.h"
#include "providers/event_provider.h"
#include "screens/events/event_details.h"
#include "screens/events/event_dialog.h"
#include "screens/events/events_screen.h"
#include "screens/list_screen_test.h"
#include "support/card_pairs.h"
#include "support/fit_check.h"
#include "support/seed.h"
#include "support/table_texts.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"
#include "support/worker_hold.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Monday 10 March 2025, noon.
const Timestamp kNow(QDate(2025, 3, 10), QTime(12, 0));

// Gives a time in the month of kNow. Without an hour it is midnight, so march(14) equals what the
// dialog stores for a picked 14 March.
Timestamp march(int day, int hour = 0, int minute = 0) {
    return Timestamp(QDate(2025, 3, day), QTime(hour, minute));
}

// Positions handed to column(), so the order has to follow the table's own columns. TitleCol is
// also the base fixture's template argument.
enum Col { SerialNumber, TitleCol, StartCol, EndCol, PriorityCol, StatusCol };

// Fixture that writes rows straight to the database, opens the screen on them and reads the result
// from its widgets. The rows do not pass through the provider, so a test seeds before open() to
// have them in the first load. After each action that loads, settle() has to run before the table
// is read.
class EventsScreenTest : public ListScreenTest<EventsScreen, TitleCol> {
protected:
    // The pin is in place before a test body starts, so the default day in the dialog, the status
    // by day and the creation time all follow from kNow.
    void SetUp() override {
        ListScreenTest::SetUp();
        m_clock = std::make_unique<ScopedClock>(kNow);
    }
    // The clock is let go last, so whatever the base takes down still runs at the pinned time.
    void TearDown() override {
        ListScreenTest::TearDown();
        m_clock.reset();
    }

    EventProvider& events() { return m_app->context->eventProvider(); }

    // Returns the new row's id. Both stamps are 1 March 08:00, well away from kNow, so a test can
    // tell a kept creation time from one written again.
    qint64 addEvent(const QString& title, const Timestamp& start, const Timestamp& end,
                    const QString& priority = QStringLiteral("medium"),
                    const QString& status = QStringLiteral("upcoming"),
                    const QString& description = {}) {
        EventModel e;
        e.title = title;
        e.description = description;
        e.startDate = start;
        e.endDate = end;
        e.icon = QStringLiteral("calendar");
        e.status = status;
        e.priority = priority;
        e.createdAt = march(1, 8);
        e.updatedAt = march(1, 8);
        return await(db()->insert("events", e.toMap()));
    }
    // Past, today, two ahead and a cancelled one between them.
    void seedSchoolWeek() {
        addEvent(QStringLiteral("Science Fair"), march(5, 9), march(6, 17), QStringLiteral("high"));
        addEvent(QStringLiteral("Sports Day"), march(10, 8), march(10, 16),
                 QStringLiteral("medium"), QStringLiteral("upcoming"),
                 QStringLiteral("Annual Athletics"));
        addEvent(QStringLiteral("Museum Trip"), march(12), march(13), QStringLiteral("medium"),
                 QStringLiteral("cancelled"));
        addEvent(QStringLiteral("Parent Meeting"), march(15, 10), march(15, 12),
                 QStringLiteral("low"));
        // Shares the word "Sports" with the event of the 10th, so a search for it needs the status
        // filter as well to come down to one row.
        addEvent(QStringLiteral("Sports Gala"), march(20), march(21), QStringLiteral("high"));
    }
    // Reads the row past the provider, so it shows what was written and not what the screen holds.
    // A missing row records a failure and gives a default model, which lets the caller's checks
    // run on without touching an empty list.
    EventModel stored(qint64 id) {
        const auto rows = await(db()->rawQuery("SELECT * FROM events WHERE id = ?", {id}));
        EXPECT_EQ(rows.size(), 1);
        return rows.isEmpty() ? EventModel{} : EventModel::fromMap(rows.first());
    }
    // Makes SQLite refuse one kind of statement: "INSERT" creates the trigger fail_INSERT, whose
    // ABORT text "disk is full" then ends the message in the bar. The word goes into the SQL as it
    // stands, so it must be a statement a trigger can name.
    void failWrites(const char* when) {
        seed::exec(db(), QStringLiteral("CREATE TRIGGER fail_%1 BEFORE %1 ON events BEGIN SELECT "
                                        "RAISE(ABORT, 'disk is full'); END")
                             .arg(QLatin1String(when)));
    }
    // Takes the same word as failWrites(), since the trigger's name is built from it.
    void allowWrites(const char* when) {
        seed::exec(db(), QStringLiteral("DROP TRIGGER fail_%1").arg(QLatin1String(when)));
    }

    void open(QSize size = {1280, 800}) {
        screen = std::make_unique<EventsScreen>(*m_app->context, m_window.get());
        showInWindow(size);
        settle();
    }
    // The short wait lets a load that was just asked for raise the loading flag; read too early,
    // the flag would still be false and end the wait before the work began. Pending events run
    // next, and the screen is refreshed after them.
    void settle() override {
        QTest::qWait(20);
        waitUntil([&] { return !events().isLoading(); });
        QCoreApplication::processEvents();
        screen->refresh();
    }

    // Looks the window up anew at each call, so a later call can show whether the same dialog is
    // still there or another has taken its place.
    EventDialog* dialog() const {
        return waitForWindow<EventDialog>(QStringLiteral("eventDialog"));
    }
    // Opens the picker of `button`, picks `day` (or keeps the day shown) and presses OK.
    static QCalendarWidget* pick(fluent::DatePicker* button, std::optional<QDate> day,
                                 QDate* minimum = nullptr) {
        button->click();
        auto* picker = waitForWindow<fluent::ContentDialog>(QStringLiteral("datePickerDialog"));
        // ASSERT_NE needs a function that returns void, so the failure is recorded here and the
        // null pointer is turned away by hand.
        EXPECT_NE(picker, nullptr);
        if (!picker)
            return nullptr;
        // The minimum is read while the picker is still open. With no `day` nothing is selected,
        // and OK accepts the day the calendar opened on.
        auto* calendar = picker->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
        if (minimum)
            *minimum = calendar->minimumDate();
        if (day)
            calendar->setSelectedDate(*day);
        picker->findChild<QAbstractButton*>(QStringLiteral("OK"))->click();
        QTest::qWait(20);
        return calendar;
    }
    // An entry is the bar's title and message joined by a colon and a space. False means that it
    // did not appear in time, so callers wrap this in ASSERT_TRUE to stop there.
    bool sawBar(const QString& entry) {
        return waitUntil([&] { return bars().contains(entry); }, 5000);
    }

    // Held by pointer so that TearDown() can end the pin at its chosen moment; a test may move the
    // time with set() meanwhile.
    std::unique_ptr<ScopedClock> m_clock;
};

// The status and priority are the words shown in the filter boxes, where "All" means no filter,
// and an empty `typed` leaves the search blank. The expected titles are in table order, as they
// are compared as a list.
struct FilterCase {
    const char* name;
    const char* status;
    const char* priority;
    const char* typed;
    QStringList expected;
};

// The fixture is a gtest test class already, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class EventsFilterTest : public EventsScreenTest,
                         public ::testing::WithParamInterface<FilterCase> {};

// Sets both filters and the search, checks the count in the title, then clears them all. For
// "Upcoming" three of the five rows match, so the title goes from "Events (5)" to "Events (3
// found)" and back.
TEST_P(EventsFilterTest, ListsEveryMatchAndClearGoesBackToThePage) {
    seedSchoolWeek();
    open();
    ASSERT_EQ(title(), "Events (5)");
    const FilterCase& c = GetParam();
    ui::choose(screen->filterBox(QStringLiteral("status")), QString::fromLatin1(c.status));
    ui::choose(screen->filterBox(QStringLiteral("priority")), QString::fromLatin1(c.priority));
    search(QString::fromUtf8(c.typed));
    // A superseded load also clears the store's loading flag: wait for the last one.
    waitUntil([&] { return column(TitleCol) == c.expected; });
    settle();
    // The wait above does not fail the test when it runs out; this comparison does, and prints
    // both lists.
    EXPECT_EQ(column(TitleCol), c.expected);
    const QString n = QString::number(c.expected.size());
    EXPECT_EQ(title(), "Events (" + n + " found)");
    if (c.expected.isEmpty()) {
        EXPECT_TRUE(table()->isShowingEmptyState());
        EXPECT_TRUE(visibleLabelTexts(screen.get()).contains("No events match your filters"));
    } else {
        EXPECT_EQ(child<QLabel>("resultsText")->text(), "Filtered Results: " + n + " found");
        EXPECT_EQ(column(SerialNumber).value(0), "1");
    }

    child<QAbstractButton>("clearFilters")->click();
    settle();
    EXPECT_EQ(title(), "Events (5)");
    EXPECT_EQ(column(TitleCol), (QStringList{"Science Fair", "Sports Day", "Museum Trip",
                                             "Parent Meeting", "Sports Gala"}));
    // The controls are checked besides the rows, since a full list alone would not show that the
    // old picks are gone from the boxes.
    EXPECT_EQ(child<SearchBox>("searchBox")->text(), "");
    EXPECT_EQ(screen->filterBox(QStringLiteral("status"))->currentText(), "All");
    EXPECT_EQ(screen->filterBox(QStringLiteral("priority"))->currentText(), "All");
    EXPECT_EQ(child<QLabel>("pageRange")->text(), "1-5 of 5");
}

// Worked against 10 March: Science Fair ended on the 6th and is completed, Sports Day falls on the
// 10th and is ongoing, and the other three start later. "StatusAndSearch" therefore drops Sports
// Day and keeps the gala, while "NothingFound" is empty because the gala of the 20th is not
// completed. "ATHLETICS" occurs only in a description, and in another case.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventsFilterTest,
    ::testing::Values(
        // A cancelled event still matches by its dates; only "Cancelled" reads the status.
        FilterCase{
            "Upcoming", "Upcoming", "All", "", {"Museum Trip", "Parent Meeting", "Sports Gala"}},
        FilterCase{"Ongoing", "Ongoing", "All", "", {"Sports Day"}},
        FilterCase{"Completed", "Completed", "All", "", {"Science Fair"}},
        FilterCase{"Cancelled", "Cancelled", "All", "", {"Museum Trip"}},
        FilterCase{"Priority", "All", "High", "", {"Science Fair", "Sports Gala"}},
        FilterCase{"StatusAndSearch", "Upcoming", "All", "Sports", {"Sports Gala"}},
        FilterCase{"DescriptionAnyCase", "All", "All", "ATHLETICS", {"Sports Day"}},
        FilterCase{"NothingFound", "Completed", "All", "gala", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The five seeded rows and eighteen more make 23, which at ten to a page leaves three on the last
// one. The serial numbers start again at 1 there, while the range label keeps counting through the
// whole list.
TEST_F(EventsScreenTest, ShowsStatusByCalendarDayAndPagesFromOne) {
    seedSchoolWeek();
    // The counter is the hour too, so the starts run from 01:00 to 18:00 on the 22nd, each
    // different and later than the seeded rows. The number is padded to two digits: "Later 01".
    for (int i = 1; i <= 18; ++i)
        addEvent(QStringLiteral("Later %1").arg(i, 2, 10, QChar(u'0')), march(22, i), march(22, i));
    open();
    // Sports Day ended at 16:00 for the store, but its day is today; the cancelled
    // trip shows by its dates as well.
    EXPECT_EQ(column(StatusCol).mid(0, 5),
              (QStringList{"COMPLETED", "ONGOING", "UPCOMING", "UPCOMING", "UPCOMING"}));
    EXPECT_EQ(column(PriorityCol).mid(0, 3), (QStringList{"HIGH", "MEDIUM", "MEDIUM"}));
    EXPECT_EQ(column(StartCol).value(0), "05/03/2025");
    EXPECT_EQ(column(EndCol).value(0), "06/03/2025");
    auto* next = child<Pager>("pager")->findChild<QAbstractButton*>(QStringLiteral("nextPage"));
    ASSERT_NE(next, nullptr);
    next->click();
    // The second click must move on from a loaded page two, so the first one is given time to
    // finish.
    settle();
    next->click();
    settle();
    EXPECT_EQ(child<QLabel>("pageRange")->text(), "21-23 of 23");
    EXPECT_EQ(column(SerialNumber), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(next->isEnabled());
}

// The store numbers its loads: an older load that completes while a newer one
// runs never shows its list.
TEST_F(EventsScreenTest, ASupersededLoadIsNeverShown) {
    seedSchoolWeek();
    open();
    QList<QStringList> seen;
    const QObject guard;  // ends the connection before `seen` goes
    // Records the provider's list at every change signal and not the table's at the end, so an
    // outdated list is caught even if it was replaced a moment later.
    QObject::connect(&events(), &Provider::changed, &guard, [&] {
        QStringList titles;
        for (const EventPtr& e : events().events()) titles << e->title;
        seen << titles;
    });
    // The two holds and the two picks are interleaved: first hold, "Completed" load, second hold,
    // "Low" load. Letting go of the first hold lets the older load finish while the newer one
    // still waits, which is the moment under test.
    auto first = std::make_unique<WorkerHold>(m_app->context->database().currentHandle());
    ui::choose(screen->filterBox(QStringLiteral("status")), QStringLiteral("Completed"));
    // Gives the pick time to send its load before the second hold is taken; otherwise the hold
    // could come in ahead of it and stop both loads.
    QTest::qWait(20);
    auto second = std::make_unique<WorkerHold>(m_app->context->database().currentHandle());
    ui::choose(screen->filterBox(QStringLiteral("priority")), QStringLiteral("Low"));
    QTest::qWait(20);
    first.reset();
    // Time for the older load to end and for its result to arrive, so that a wrongly shown list
    // would be there to see.
    QTest::qWait(100);
    // The filter row stays with its picks while the table waits.
    EXPECT_TRUE(child("filterRow")->isVisible());
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Loading);
    second.reset();
    // No seeded event is both completed and low: Science Fair is high, and Parent Meeting, the
    // only low one, lies ahead.
    waitUntil([&] { return title() == "Events (0 found)"; });
    settle();
    // Science Fair is the one row the older load finds, so its title alone in `seen` would mean
    // that load was published.
    EXPECT_FALSE(seen.contains(QStringList{"Science Fair"}));
    EXPECT_EQ(column(TitleCol), QStringList{});
    EXPECT_EQ(title(), "Events (0 found)");
    // The "Low" pick is still set, so one row comes back; this shows that a load after the
    // superseded one gets through as usual.
    ui::choose(screen->filterBox(QStringLiteral("status")), QStringLiteral("All"));
    settle();
    EXPECT_EQ(column(TitleCol), QStringList{"Parent Meeting"});
}

// Takes one dialog through three saves: a blank title and an end before the start are refused,
// then the third is stored. A refusal leaves the dialog open, so `d` stays in use until the save
// that succeeds.
TEST_F(EventsScreenTest, AddsWithTheDialogsDefaultsAfterItsChecks) {
    open();
    child<QAbstractButton>("addButton")->click();
    EventDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Add New Event");
    EXPECT_EQ(d->saveButton()->text(), "Add");
    EXPECT_EQ(d->priorityBox()->currentText(), "MEDIUM");
    EXPECT_EQ(d->iconBox()->currentText(), "CALENDAR");
    EXPECT_EQ(d->startPicker()->text(), "10/03/2025");

    // Three blanks are typed instead of nothing, so the check has to look at the trimmed title.
    // Return in the title box saves just as the button does.
    QTest::keyClicks(d->titleBox(), QStringLiteral("   "));
    QTest::keyClick(d->titleBox(), Qt::Key_Return);
    ASSERT_TRUE(sawBar("Validation Error: Please enter an event title."));
    // The bar shows over the dialog, which stays, and has no close button.
    const auto barTitled = [](const QString& title) -> fluent::InfoBar* {
        // The bar may belong to any window, so all top-level ones are searched; the window() check
        // below then tells which one holds it.
        for (QWidget* w : QApplication::topLevelWidgets())
            for (auto* b : w->findChildren<fluent::InfoBar*>())
                if (b->title() == title)
                    return b;
        return nullptr;
    };
    fluent::InfoBar* checkBar = barTitled(QStringLiteral("Validation Error"));
    ASSERT_TRUE(checkBar);
    EXPECT_EQ(checkBar->window(), d);
    EXPECT_FALSE(checkBar->findChild<QWidget*>(QStringLiteral("infoBarClose"))->isVisible());
    ui::saveScreenshot(d, QStringLiteral("event_dialog_check"));
    EXPECT_EQ(dialog(), d);

    // A picked end day is midnight, before the start at noon today.
    d->titleBox()->setText(QStringLiteral("  Book Week "));
    // The blanks and the line break around the words are there to be trimmed: the row must hold
    // "Reading hour", as it must hold "Book Week" for the title above.
    d->descriptionBox()->setText(QStringLiteral(" Reading hour \n"));
    QDate minimum;
    pick(d->endPicker(), QDate(2025, 3, 10), &minimum);
    EXPECT_EQ(minimum, QDate(2025, 3, 10)) << "never a day before the start";
    // Both pickers show 10/03/2025 here, so the refusal proves that the check compares times and
    // not just days.
    d->saveButton()->click();
    ASSERT_TRUE(sawBar("Validation Error: End date cannot be before start date."));
    EXPECT_EQ(dialog(), d);

    // A start after the end carries the end along.
    pick(d->startPicker(), QDate(2025, 3, 14));
    EXPECT_EQ(d->endPicker()->text(), "14/03/2025");
    ui::choose(d->priorityBox(), QStringLiteral("HIGH"));
    ui::choose(d->iconBox(), QStringLiteral("SPORTS"));
    // Start and end are both midnight on the 14th by now. Equal times pass, so only an end that is
    // earlier is turned away.
    d->saveButton()->click();
    ASSERT_TRUE(sawBar("Event Added: New event has been added successfully."));
    settle();
    EXPECT_EQ(column(TitleCol), QStringList{"Book Week"});
    // On an empty list value(0) is a null pointer; the default model then gives id 0, and the
    // checks fail without a crash.
    const EventModel e = events().events().value(0) ? *events().events().value(0) : EventModel{};
    const EventModel row = stored(e.id.value_or(0));
    EXPECT_EQ(row.title, "Book Week");
    EXPECT_EQ(row.description, "Reading hour");
    EXPECT_EQ(row.startDate, march(14));
    EXPECT_EQ(row.endDate, march(14));
    // The boxes show their words in capitals while the row keeps them in small letters, for the
    // icon as for the priority.
    EXPECT_EQ(row.priority, "high");
    EXPECT_EQ(row.icon, "sports");
    EXPECT_EQ(row.status, "upcoming");
    EXPECT_EQ(row.createdAt, kNow);
}

// Two edits in turn: one changes only the title of a row whose other values must survive, the
// other goes through a picker whose day lies far back.
TEST_F(EventsScreenTest, AnEditKeepsTheStoredStatusIdAndCreationAndAnOldStart) {
    const qint64 trip = addEvent(QStringLiteral("Museum Trip"), march(12), march(13),
                                 QStringLiteral("urgent"), QStringLiteral("cancelled"));
    const qint64 reunion =
        addEvent(QStringLiteral("Reunion"), Timestamp(QDate(2023, 6, 1), QTime(9, 0)),
                 Timestamp(QDate(2023, 6, 2), QTime(9, 0)));
    open();
    table()->activateAction(rowOf("Museum Trip"), QStringLiteral("edit"));
    EventDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Edit Event");
    EXPECT_EQ(d->saveButton()->text(), "Update");
    EXPECT_EQ(d->titleBox()->text(), "Museum Trip");
    d->titleBox()->setText(QStringLiteral("Museum Visit"));
    // An hour after kNow, so the update time has a value of its own: updatedAt must read 13:00 on
    // the 10th, while createdAt stays at 1 March 08:00.
    m_clock->set(march(10, 13));
    d->saveButton()->click();
    ASSERT_TRUE(sawBar("Event Updated: Event has been updated successfully."));
    settle();
    const EventModel visit = stored(trip);
    EXPECT_EQ(visit.title, "Museum Visit");
    EXPECT_EQ(visit.status, "cancelled");
    EXPECT_EQ(visit.priority, "urgent") << "a word the list does not offer is kept";
    EXPECT_EQ(visit.createdAt, march(1, 8));
    EXPECT_EQ(visit.updatedAt, march(10, 13));

    // A start more than a year back: opening its picker and pressing OK keeps the day.
    table()->activateAction(rowOf("Reunion"), QStringLiteral("edit"));
    d = dialog();
    ASSERT_NE(d, nullptr);
    QDate minimum;
    // No day is given, so OK confirms what the picker shows. Its lower bound has to reach back to
    // 1 June 2023, or the calendar would move the day up to that bound.
    pick(d->startPicker(), std::nullopt, &minimum);
    EXPECT_EQ(minimum, QDate(2023, 6, 1));
    EXPECT_EQ(d->startPicker()->text(), "01/06/2023");
    // Confirming the picker keeps the day but drops the time: the stored 09:00 becomes midnight.
    // The end on 2 June is still later, so it is not carried along.
    EXPECT_EQ(d->draft().start, Timestamp(QDate(2023, 6, 1), QTime(0, 0)));
    EXPECT_EQ(d->endPicker()->text(), "02/06/2023");
    d->saveButton()->click();
    // The first edit left a bar with the same words, so the text could not tell the two saves
    // apart; the count of two does.
    ASSERT_TRUE(waitUntil([&] { return bars().count() == 2; }));
    settle();
    EXPECT_EQ(stored(reunion).startDate.date(), QDate(2023, 6, 1));
}

// What was typed survives a failed save: the dialog opens again under the bar.
TEST_F(EventsScreenTest, AFailedSaveOpensTheDialogAgainWithWhatWasTyped) {
    open();
    failWrites("INSERT");
    child<QAbstractButton>("addButton")->click();
    EventDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    // A QPointer turns null once its object is destroyed, which is how the test learns that the
    // first dialog is gone. From the save on, only `again` is used.
    const QPointer<EventDialog> first(d);
    d->titleBox()->setText(QStringLiteral("Art Show"));
    d->descriptionBox()->setText(QStringLiteral("Hall B"));
    ui::choose(d->priorityBox(), QStringLiteral("LOW"));
    ui::choose(d->iconBox(), QStringLiteral("EDUCATION"));
    // The start is picked before the end. Moving it to the 18th carries the end along to that day,
    // and the next pick then sets the end to the 19th.
    pick(d->startPicker(), QDate(2025, 3, 18));
    pick(d->endPicker(), QDate(2025, 3, 19));
    d->saveButton()->click();
    ASSERT_TRUE(sawBar("Add Failed: Failed to add event: disk is full"));
    EventDialog* again = dialog();
    ASSERT_NE(again, nullptr);
    // The one saved closed; another opened in its place.
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
    EXPECT_EQ(again->windowTitle(), "Add New Event");
    EXPECT_EQ(again->titleBox()->text(), "Art Show");
    EXPECT_EQ(again->descriptionBox()->text(), "Hall B");
    EXPECT_EQ(again->priorityBox()->currentText(), "LOW");
    EXPECT_EQ(again->iconBox()->currentText(), "EDUCATION");
    EXPECT_EQ(again->startPicker()->text(), "18/03/2025");
    EXPECT_EQ(again->endPicker()->text(), "19/03/2025");
    bool barOnDialog = false;
    // sawBar() does not say which window a bar is in, so the new dialog's own children are
    // searched for it.
    for (auto* b : again->findChildren<fluent::InfoBar*>())
        barOnDialog |= b->title() == u"Add Failed";
    EXPECT_TRUE(barOnDialog);

    // With the trigger gone the second dialog is saved as it stands, so the stored row comes from
    // the values that were carried over.
    allowWrites("INSERT");
    again->saveButton()->click();
    ASSERT_TRUE(sawBar("Event Added: New event has been added successfully."));
    settle();
    EXPECT_EQ(column(TitleCol), QStringList{"Art Show"});
    // The failed insert must leave no trace on the page either: the frame shows its content and
    // not an error.
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Content);
}

// The filter captions keep their fixed light grey in either theme.
TEST_F(EventsScreenTest, CaptionsKeepTheirFixedGreyInEitherTheme) {
    seedSchoolWeek();
    open();
    // The grey is passed as a function, so it can be asked for anew under a theme instead of being
    // fixed at this call.
    expectCaptionsIn([] { return fluent::AccentColors::grey(); }, 4);
}

// The date and info cards stand side by side where the panel gives each its words whole.
TEST_F(EventsScreenTest, TheDetailsCardsStandSideBySideWhereTheirWordsFit) {
    // The panel is built alone from a model in memory, with no row stored. Designated initialisers
    // must keep the order in which EventModel declares its fields; those left out take their
    // defaults.
    const EventModel e{.id = 1,
                       .title = QStringLiteral("Exam Week"),
                       .startDate = march(3, 10),
                       .endDate = march(5, 9),
                       .icon = QStringLiteral("celebration"),
                       .status = QStringLiteral("upcoming"),
                       .priority = QStringLiteral("medium")};
    EventDetails details;
    // Today is an argument, set here to 1 March, two days before the event starts.
    details.setEvent(std::make_shared<const EventModel>(e), QDate(2025, 3, 1));
    card_pairs::expectSideBySideWhereTheyFit(&details, QStringLiteral("Date & Time"),
                                             QStringLiteral("Event Info"), true, 240, 640,
                                             QStringLiteral("event_details_cards"));
}

// Goes through the ways a panel can stay or close, in an order that uses up the rows: another
// event's delete, its own delete refused, its own delete done, and last the close button on the
// one row left.
TEST_F(EventsScreenTest, ThePanelShowsTheEventAndClosesOnlyWhenItsEventIsDeleted) {
    addEvent(QStringLiteral("Exam Week"), march(3, 10), march(5, 9), QStringLiteral("high"),
             QStringLiteral("upcoming"), QStringLiteral("Classes 6 to 10"));
    addEvent(QStringLiteral("Staff Lunch"), march(10, 13), march(10, 14));
    addEvent(QStringLiteral("Open Day"), march(11), march(11));
    open();
    table()->tapRow(rowOf("Exam Week"));
    auto* details = child<EventDetails>("eventDetails");
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->titleLabel()->text(), "Exam Week");
    // From 10:00 on the 3rd to 09:00 on the 5th is 47 hours, less than two full days, yet the
    // panel must say 2, the distance between the dates. The status reads "Completed" although
    // "upcoming" is stored, since the end lies before the 10th.
    EXPECT_EQ(details->cardLines(),
              (QStringList{"Date & Time / Start Date: 03/03/2025",
                           "Date & Time / End Date: 05/03/2025", "Date & Time / Duration: 2 day(s)",
                           "Event Info / Status: Completed", "Event Info / Priority: HIGH",
                           "Event Info / Icon: calendar", "Description: Classes 6 to 10"}));
    EXPECT_EQ(table()->source().mark(rowOf("Exam Week")), RowMark::Shown);
    // The heading, with its close button, scrolls with the rest of the panel.
    auto* scroll = details->findChild<QScrollArea*>(QStringLiteral("formScroll"));
    ASSERT_TRUE(scroll && scroll->widget());
    auto* heading = details->findChild<QLabel*>(QStringLiteral("formTitle"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), "Event Details");
    EXPECT_TRUE(scroll->widget()->isAncestorOf(heading));
    EXPECT_TRUE(scroll->widget()->isAncestorOf(child<QAbstractButton>("closeButton")));

    // Deleting another event leaves the panel.
    table()->activateAction(rowOf("Open Day"), QStringLiteral("delete"));
    ASSERT_NE(ui::waitForDialog(), nullptr);
    EXPECT_EQ(ui::waitForDialog()->windowTitle(), "Delete Event");
    EXPECT_TRUE(visibleLabelTexts(ui::waitForDialog())
                    .contains("Are you sure you want to delete \"Open Day\"?"));
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    ASSERT_TRUE(sawBar("Event Deleted: Open Day has been deleted successfully."));
    settle();
    // The panel is looked up again instead of using `details`, so the check does not rest on a
    // pointer from before the reload.
    ASSERT_NE(child<EventDetails>("eventDetails"), nullptr);
    EXPECT_EQ(column(TitleCol), (QStringList{"Exam Week", "Staff Lunch"}));

    // A failed delete keeps the panel and says why.
    failWrites("DELETE");
    child<QAbstractButton>("deleteEvent")->click();
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    ASSERT_TRUE(sawBar("Delete Failed: Failed to delete event: disk is full"));
    settle();
    EXPECT_NE(child<EventDetails>("eventDetails"), nullptr);
    // The trigger has to go before the next delete, or that one would be refused as well.
    allowWrites("DELETE");
    // The refused delete leaves the frame with a retry button. Pressing it and settling brings the
    // list back before the next delete is tried.
    screen->frame()->findChild<QAbstractButton*>(QStringLiteral("retryButton"))->click();
    settle();

    // Its own delete closes it.
    ASSERT_NE(child<EventDetails>("eventDetails"), nullptr);
    child<QAbstractButton>("deleteEvent")->click();
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    ASSERT_TRUE(sawBar("Event Deleted: Exam Week has been deleted successfully."));
    settle();
    EXPECT_EQ(child<EventDetails>("eventDetails"), nullptr);
    EXPECT_EQ(column(TitleCol), QStringList{"Staff Lunch"});

    // Its close button hides it.
    table()->tapRow(rowOf("Staff Lunch"));
    ASSERT_NE(child<EventDetails>("eventDetails"), nullptr);
    child<QAbstractButton>("closeButton")->click();
    settle();
    EXPECT_EQ(child<EventDetails>("eventDetails"), nullptr);
}

// At either window size and in either theme the page, its panel and the dialog
// show whole; pictures of them are saved when asked for.
TEST_F(EventsScreenTest, ThePageThePanelAndTheDialogFitInBothThemes) {
    seedSchoolWeek();
    // A title this long puts the table, the panel and their wrapping under strain; the short
    // seeded ones would fit almost anywhere.
    addEvent(QStringLiteral("A very long title for the annual inter-school science and arts "
                            "exhibition"),
             march(24, 9), march(26, 17), QStringLiteral("low"), QStringLiteral("upcoming"),
             QStringLiteral("Stalls in the main hall, judging after lunch."));
    open();
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        const QString tone = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize size : {QSize(1024, 640), QSize(1280, 800)}) {
            // The page's share of the window beside the navigation pane.
            m_window->resize(size - QSize(220, 40));
            for (const bool withPanel : {false, true}) {
                // A tap on the row opens the panel, and a second tap on the same row closes it, so
                // it is tapped only when the state is not the one wanted. The panel is still open
                // from the last pass when the next size or theme begins, and the tap then closes
                // it.
                if (withPanel != (child<EventDetails>("eventDetails") != nullptr))
                    table()->tapRow(rowOf("Sports Day"));
                screen->refresh();
                // Sizes and positions are measured next, so the layouts must have caught up with
                // the resize and the panel first.
                ASSERT_TRUE(ui::waitForLayouts(m_window.get()));
                const QString where = QStringLiteral("%1x%2%3")
                                          .arg(size.width())
                                          .arg(size.height())
                                          .arg(QLatin1String(withPanel ? " with the panel" : ""));
                SCOPED_TRACE(where.toStdString());
                // The narrow window is the app's own fit test, which has its real margins.
                if (size.width() > 1024)
                    expectFits(where);
                QStringList names{"addButton", "searchBox", "statusFilter", "priorityFilter",
                                  "clearFilters"};
                // The panel's buttons may lie below its fold, within a scroll.
                if (withPanel)
                    names << "closeButton"
                          << "editEvent"
                          << "deleteEvent";
                // The names are looked for in both window sizes, while the stricter expectFits()
                // runs for the wide one alone.
                expectShownWhole(names, where);
                ui::saveScreenshot(m_window.get(),
                                   QStringLiteral("events_%1_%2%3")
                                       .arg(tone)
                                       .arg(size.width())
                                       .arg(QLatin1String(withPanel ? "_panel" : "")));
            }
        }
        // Position 1 is the second event loaded; the six seeded rows make sure that it exists
        // before it is dereferenced.
        EventDialog* d = screen->showEditEventDialog(*events().events().value(1));
        ASSERT_EQ(dialog(), d);
        const QStringList cut = cutOffWidgets(d);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        ui::saveScreenshot(d, QStringLiteral("event_dialog_") + tone);
        // Closed before the next theme's round, so that dialog() there finds the new dialog and
        // not this one.
        ui::closeDialogs();
    }
    // The theme outlives this test's window, so the light one is put back for whatever runs next.
    applyTestTheme(false);
}

}  // namespace
