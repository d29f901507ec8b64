// The timetable page over a real database file, driven through its widgets:
// the default timetable, adding periods, the cell, row and break dialogs with
// their overlap refusals, deleting rows, Save and Reset with their counts,
// failing saves, the class and teacher schedules, the printed documents and
// the school timings dialog; and pictures of all of it.
#include "support/screen_test.h"

#include "components/state_frame.h"
#include "fluent/button.h"
#include "fluent/check_box.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/pickers.h"
#include "fluent/text_box.h"
#include "models/date_text.h"
#include "models/school_timings.h"
#include "platform/clock.h"
#include "providers/class_provider.h"
#include "providers/teacher_provider.h"
#include "providers/timetable_provider.h"
#include "rules/timetable_rules.h"
#include "screens/timetable/add_period_dialog.h"
#include "screens/timetable/break_edit_dialog.h"
#include "screens/timetable/cell_edit_dialog.h"
#include "screens/timetable/period_edit_dialog.h"
#include "screens/timetable/school_timings_dialog.h"
#include "screens/timetable/timetable_grid.h"
#include "screens/timetable/timetable_schedule_view.h"
#include "screens/timetable/timetable_screen.h"
#include "support/pdf_readback.h"
#include "support/recording_print_share_service.h"
#include "support/seed.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"
#include "support/worker_hold.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace {

// The moment the clock is fixed to where a test reads a date back: the suggested names of the
// printed documents end in 2025-01-31 because of it.
const Timestamp kToday(QDate(2025, 1, 31), QTime(9, 0));

// Tests seed rows straight into the database, open the page over them, click its widgets and then
// check both the widgets and the stored rows. What is written by SQL after the page is open is not
// announced to the providers, so such a test reloads the provider, presses Retry or builds a new
// page before it looks again.
class TimetableScreenTest : public ScreenTest {
protected:
    // Dialogs a test left open are closed, and the events this posts are run, before the base
    // class takes its own turn.
    void TearDown() override {
        ui::closeDialogs();
        QCoreApplication::processEvents();
        ScreenTest::TearDown();
    }

    // Returns the row id. Slots hold it as text, so addSlot() and the filter lookups turn it into
    // a string first.
    qint64 addClass(const QString& name, const QString& section = QStringLiteral("A")) {
        return seed::schoolClass(db(), {.className = name, .section = section});
    }
    qint64 addTeacher(const QString& name, const QString& subject = QStringLiteral("Maths")) {
        return seed::teacher(db(), {.name = name, .subject = subject});
    }
    // The colour is written by a second statement and only when one is given; without it the row
    // stays as the seed helper made it.
    qint64 addSubject(const QString& name, std::optional<QString> color = {}) {
        const qint64 id = seed::subject(db(), {.name = name});
        if (color)
            seed::exec(db(), "UPDATE subjects SET color = ? WHERE id = ?", {*color, id});
        return id;
    }
    // Must run before addSlot(), which writes the id kept here into each slot. With `active` false
    // the row is stored all the same, which is how a school with timetables but no active one is
    // set up.
    qint64 addTimetable(bool active = true) {
        TimetableModel t;
        t.name = QStringLiteral("Default Timetable");
        t.classId = QStringLiteral("all");
        t.className = QStringLiteral("All Classes");
        t.isActive = active;
        m_timetableId = await(db()->insert("timetables", t.toMap()));
        return m_timetableId;
    }
    // A slot of class `classId` (a row id) at the times, in the timetable.
    qint64 addSlot(qint64 classId, const QString& className, const QString& start,
                   const QString& end, std::optional<QString> subject = {},
                   std::optional<qint64> teacherId = {}, std::optional<QString> teacherName = {},
                   bool isBreak = false, std::optional<QString> breakType = {}) {
        TimetableSlot s;
        s.timetableId = m_timetableId;
        s.classId = QString::number(classId);
        s.className = className;
        s.startTime = start;
        s.endTime = end;
        // The stored time text has the form the dialogs write, such as "8:45 AM - 9:30 AM", with "
        // (Lunch)" after it for a lunch. It is also the text by which tests look a row up, so both
        // must be spelt alike.
        s.timeSlot = start + " - " + end;
        if (isBreak && breakType)
            s.timeSlot += " (" + *breakType + ")";
        s.subjectName = subject;
        // Left unset without a teacher. The id need not belong to a stored teacher, which one test
        // uses to set up a teacher who is gone.
        if (teacherId)
            s.teacherId = QString::number(*teacherId);
        s.teacherName = teacherName;
        s.isBreak = isBreak;
        s.breakType = breakType;
        // Fixed at 45 whatever the times are, so a break of 15 minutes is also seeded with 45. A
        // test that finds 15 afterwards knows that the page wrote it.
        s.duration = 45;
        return await(db()->insert("timetable_slots", s.toMap()));
    }
    // `where` goes into the statement as it stands, and the default "1" holds for every row. The
    // order by id is the order of insertion, so two reads of the same rows can be compared index
    // by index.
    QList<TimetableSlot> stored(const QString& where = QStringLiteral("1")) {
        QList<TimetableSlot> out;
        for (const Row& r :
             await(db()->rawQuery("SELECT * FROM timetable_slots WHERE " + where + " ORDER BY id")))
            out.append(TimetableSlot::fromMap(r));
        return out;
    }
    // Reads the first value of the first row, so the query must give at least one row. COUNT(*)
    // does so even on an empty table; a plain column, such as is_active, needs a row known to be
    // there.
    qint64 count(const QString& sql) {
        return await(db()->rawQuery(sql)).first().valueAt(0).toInteger();
    }
    // Fails every write of that kind on the table with `message`.
    void failWrites(const QString& table, const QString& when, const QString& message,
                    const QString& condition = QStringLiteral("1")) {
        // RAISE(ABORT) undoes the failing statement and hands `message` on as the error text. The
        // trigger's name comes from table and kind, so there can be one for each pair at a time.
        // `condition` may use OLD or NEW to fail a single row, and `message` stands between single
        // quotes, so it must hold none.
        seed::exec(db(), "CREATE TRIGGER fail_" + table + "_" + when + " BEFORE " + when + " ON " +
                             table + " WHEN " + condition + " BEGIN SELECT RAISE(ABORT, '" +
                             message + "'); END");
    }
    // Builds the same name as failWrites(), so both arguments must be those given there.
    void allowWrites(const QString& table, const QString& when) {
        seed::exec(db(), "DROP TRIGGER fail_" + table + "_" + when);
    }

    // Opens the page with no margins around it, so that it gets the whole of `size`, and returns
    // it once its first load has ended. A load that failed ends too, so the page may come back
    // with its error face. The window is its parent and owns it unless a test deletes it.
    TimetableScreen* open(QSize size = {804, 592}) {
        auto* screen = new TimetableScreen(*m_app->context, m_window.get());
        // The spy is connected before the page is shown. Its wait() notices only signals sent
        // while it waits, so the end of the load has to come through the event loop and not from
        // within show().
        QSignalSpy loaded(screen, &TimetableScreen::firstLoadFinished);
        m_window->layout()->setContentsMargins(0, 0, 0, 0);
        m_window->layout()->addWidget(screen);
        m_window->resize(size);
        m_window->show();
        EXPECT_TRUE(loaded.wait(10000));
        settle(screen);
        return screen;
    }
    // To be called after anything that changes the page and before its texts or geometry are read.
    static void settle(TimetableScreen* screen) {
        QCoreApplication::processEvents();
        // Closed dialogs and their smoke layers go once the loop is reached.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The refresh is made at once instead of being left for a later turn of the event loop,
        // and the pass after it delivers what the refresh itself posted, such as layout requests.
        screen->flushRefresh();
        QCoreApplication::processEvents();
    }
    // Waits for a bar titled `title` and takes it off the list, so that the
    // next wait for the same title needs a new bar.
    bool sawBar(const QString& title) {
        // A list entry is the title, a colon and a space, then the message. With nothing after the
        // space, this matches only a bar whose whole text is its title; a bar with a message is
        // looked for in the joined list instead.
        const QString entry = title + QStringLiteral(": ");
        const bool seen = waitUntil([&] { return bars().contains(entry); }, 5000);
        if (seen)
            m_bars->shown.removeOne(entry);
        return seen;
    }
    // Waits for a window by its object name. Tests assert the result before they use it, since it
    // is null when the window does not come up.
    template <typename D>
    D* dialog(const QString& name) {
        return waitForWindow<D>(name);
    }
    // Finds hidden buttons too, so being found says nothing of being offered; isVisible() tells
    // that. The root matters as well: the page and its reset dialog each have a button named
    // "Reset Timetable", and the root decides which one is pressed.
    static fluent::Button* button(QWidget* root, const QString& name) {
        return root->findChild<fluent::Button*>(name);
    }
    // The key is the stored time text of the row, for instance "10:00 AM - 10:45 AM". Here
    // layout() is the page's own table of rows and not the QWidget one.
    static int rowOf(TimetableScreen* s, const QString& key) { return s->layout().rowOf(key); }
    TimetableProvider& timetable() { return m_app->context->timetableProvider(); }
    RecordingPrintShareService& printed() { return *m_app->printShare; }

    // The timetable last made by addTimetable(), and 0 until then.
    qint64 m_timetableId = 0;
};

// No timetable is seeded, so the row read back below is the one the page made on its first load.
TEST_F(TimetableScreenTest, ATimetableIsCreatedOnlyWhenNoneIsStoredAndShowsEmpty) {
    addClass("Grade 1");
    TimetableScreen* screen = open();
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetables"), 1);
    const Row t = await(db()->rawQuery("SELECT * FROM timetables")).first();
    EXPECT_EQ(t.value("name").text(), "Default Timetable");
    EXPECT_EQ(t.value("class_id").text(), "all");
    EXPECT_EQ(t.value("class_name").text(), "All Classes");
    EXPECT_EQ(t.value("is_active").toInteger(), 1);
    EXPECT_EQ(t.value("description").text(), "Default timetable for all classes");
    // The row was inserted once and not changed since.
    EXPECT_TRUE(t.value("updated_at").isNull());
    ASSERT_TRUE(timetable().activeTimetable());
    EXPECT_TRUE(timetable().slots().isEmpty());
    EXPECT_TRUE(screen->findChild<QWidget*>("emptyTimetable")->isVisible());
    EXPECT_TRUE(button(screen, "Add New Period")->isVisible());
    EXPECT_FALSE(screen->findChild<QWidget*>("timetableSummary")->isVisible());
    // The grid has its class column even while there is no period to fill a row.
    EXPECT_EQ(screen->grid()->columnCount(), 1);
    EXPECT_EQ(screen->titleLabel()->text(), "Timetable Management");

    // A reset of an empty timetable saves nothing and says why.
    button(screen, "Edit")->click();
    button(screen, "Reset Timetable")->click();
    auto* reset = dialog<fluent::ContentDialog>("resetTimetableDialog");
    ASSERT_TRUE(reset);
    button(reset, "Reset Timetable")->click();
    EXPECT_TRUE(sawBar("Error resetting timetable: Exception: No periods found to reset"));
    // A refused reset closes its dialog, unlike the edit dialogs, which stay open after a refusal
    // so that the choices can be mended.
    EXPECT_TRUE(waitUntil([] { return !visibleWindow("resetTimetableDialog"); }));

    // A second showing finds the stored one.
    delete screen;
    open();
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetables"), 1);
}

// The page is built by hand because open() returns only after the load, when the loading face is
// gone.
TEST_F(TimetableScreenTest, TheLoadingFaceNamesWhatLoadsUntilTheFirstLoadEnds) {
    addClass("Grade 1");
    auto* screen = new TimetableScreen(*m_app->context, m_window.get());
    QSignalSpy loaded(screen, &TimetableScreen::firstLoadFinished);
    m_window->layout()->addWidget(screen);
    m_window->show();
    {
        // While this is in scope the load cannot get past the database, which keeps the loading
        // face up for as long as the checks need it. The end of the block lets the load go on.
        WorkerHold hold(db());
        ASSERT_TRUE(
            waitUntil([&] { return screen->frame()->face() == StateFrame::Face::Loading; }));
        auto* text = screen->frame()->findChild<QLabel*>("loadingText");
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->isVisible());
        EXPECT_EQ(text->text(), "Loading timetables...");
        EXPECT_FALSE(screen->grid()->isVisible());
        // The loading face is the whole page: no title, no header action.
        EXPECT_FALSE(screen->titleLabel()->isVisible());
        EXPECT_FALSE(button(screen, "Edit")->isVisible());
        EXPECT_EQ(loaded.count(), 0);
    }
    // The count is polled instead of calling wait(), because the signal may already have come by
    // the time this line runs, and wait() would then miss it.
    ASSERT_TRUE(waitUntil([&] { return loaded.count() == 1; }, 10000));
    settle(screen);
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Content);
    EXPECT_FALSE(screen->frame()->findChild<QLabel*>("loadingText")->isVisible());
}

// The filters and buttons stand in the header beside the title, and go under it, still at
// the right, only when the window is too narrow for both; in either mode.
TEST_F(TimetableScreenTest, TheHeaderActionsStandBesideTheTitleAndGoUnderItWhenNarrow) {
    addClass("Grade 1");
    TimetableScreen* screen = open({1060, 752});
    // Title, buttons and header have different parents, so their rectangles are turned into the
    // page's coordinates before they are compared.
    const auto box = [screen](QWidget* w) {
        return QRect(w->mapTo(screen, QPoint()), w->size());
    };
    QWidget* header = screen->findChild<QWidget*>(QStringLiteral("pageHeader"));
    ASSERT_TRUE(header);
    // The order matters: the page starts outside edit mode, is switched once and then stays in it
    // for the second round.
    for (const bool editing : {false, true}) {
        if (editing) {
            button(screen, "Edit")->click();
            settle(screen);
        }
        // The last name in each list is the action at the right end, which the check after the
        // loop measures against the margin.
        const QStringList shown = editing ? QStringList{"School Timings", "Reset Timetable", "Save"}
                                          : QStringList{"School Timings", "Edit"};
        // In the program's font the least window's content width does not hold the class and
        // teacher pickers with their actions beside the title, and the editing actions stand
        // under it as well, so that a change of mode moves nothing.
        for (const auto& [size, under] :
             {std::pair{QSize(1060, 752), false}, std::pair{QSize(804, 592), true},
              std::pair{QSize(560, 592), true}}) {
            // Each size is set in both modes, so the header has to find its place again from a
            // wide window as well as from a narrow one.
            m_window->resize(size);
            settle(screen);
            const QRect title = box(screen->titleLabel());
            for (const QString& name : shown) {
                fluent::Button* b = button(screen, name);
                ASSERT_TRUE(b && b->isVisible()) << name.toStdString();
                const QRect r = box(b);
                EXPECT_TRUE(header->isAncestorOf(b)) << name.toStdString();
                // Being visible is not enough: a button pushed past the page's edge still counts
                // as visible to Qt, so its rectangle must lie inside the page.
                EXPECT_TRUE(screen->rect().contains(r)) << name.toStdString();
                if (under) {
                    EXPECT_GE(r.top(), title.bottom()) << name.toStdString() << " " << editing;
                } else {
                    // Beside the title means two things at once: the button starts above the
                    // title's lower edge and to the right of its end.
                    EXPECT_LT(r.top(), title.bottom()) << name.toStdString() << " " << editing;
                    EXPECT_GT(r.left(), title.right()) << name.toStdString() << " " << editing;
                }
            }
            // The last action ends at the header's right margin.
            EXPECT_EQ(box(button(screen, shown.last())).right(), box(header).right() - 24);
        }
    }
}

// Entering and leaving edit mode moves neither the grid nor the button that leaves it: the
// next click meets the period or the button it aimed at, at both window sizes.
TEST_F(TimetableScreenTest, EditModeMovesNeitherTheGridNorItsButton) {
    const qint64 a = addClass("Grade 1");
    const qint64 b = addClass("Grade 2");
    addTimetable();
    // Both classes get an assigned and a free period, so the grid has two rows and cells of both
    // kinds while the mode changes.
    for (const qint64 c : {a, b}) {
        addSlot(c, "Grade", "8:00 AM", "8:45 AM", "Maths");
        addSlot(c, "Grade", "8:45 AM", "9:30 AM");
    }
    TimetableScreen* screen = open();
    // Positions are taken on the screen, where the next click lands, and not relative to a parent
    // that might itself have moved.
    const auto onScreen = [](QWidget* w) {
        return QRect(w->mapToGlobal(QPoint()), w->size());
    };
    for (const QSize size : {QSize(804, 592), QSize(1060, 752)}) {
        SCOPED_TRACE(size.width());
        m_window->resize(size);
        settle(screen);
        const QRect grid = onScreen(screen->grid()->viewport());
        const QRect edit = onScreen(button(screen, "Edit"));
        button(screen, "Edit")->click();
        settle(screen);
        ASSERT_TRUE(screen->isEditMode());
        EXPECT_EQ(onScreen(screen->grid()->viewport()), grid);
        // "Save" and "Edit" need not be equally wide, so only the corner they share at the right
        // end is compared.
        EXPECT_EQ(onScreen(button(screen, "Save")).topRight(), edit.topRight());
        // Save also leaves edit mode, so the same pass checks the way back and leaves the page
        // ready for the next size.
        button(screen, "Save")->click();
        settle(screen);
        ASSERT_FALSE(screen->isEditMode());
        EXPECT_EQ(onScreen(screen->grid()->viewport()), grid);
        EXPECT_EQ(onScreen(button(screen, "Edit")), edit);
    }
}

// Guards the time between showing the page and the end of its first load: a period added then
// would have no timetable to go into.
TEST_F(TimetableScreenTest, NoButtonIsOfferedBeforeTheFirstLoadHasMadeTheDefaultTimetable) {
    addClass("Grade 1");
    auto* screen = new TimetableScreen(*m_app->context, m_window.get());
    QSignalSpy loaded(screen, &TimetableScreen::firstLoadFinished);
    m_window->layout()->addWidget(screen);
    m_window->show();
    bool offeredEarly = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The condition doubles as a sampler. Each poll looks at the button before it asks
            // whether the load has ended, so a button seen at any poll too early is remembered
            // even if it is hidden again.
            if (loaded.isEmpty() && button(screen, "Add New Period")->isVisible())
                offeredEarly = true;
            return !loaded.isEmpty();
        },
        10000));
    EXPECT_FALSE(offeredEarly);
    settle(screen);
    EXPECT_TRUE(button(screen, "Add New Period")->isVisible());
    EXPECT_TRUE(timetable().activeTimetable());
}

// What decides whether a default is made is that a timetable is stored, not that one is active.
// The page shows its empty state and adds nothing to the one inactive row.
TEST_F(TimetableScreenTest, InactiveTimetablesAloneGetNoNewOne) {
    addClass("Grade 1");
    addTimetable(false);
    TimetableScreen* screen = open();
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetables"), 1);
    EXPECT_FALSE(timetable().activeTimetable());
    EXPECT_TRUE(screen->findChild<QWidget*>("emptyTimetable")->isVisible());
    // Without a timetable a period is refused.
    button(screen, "Add New Period")->click();
    auto* add = dialog<AddPeriodDialog>("addPeriodDialog");
    ASSERT_TRUE(add);
    add->actionButton()->click();
    EXPECT_TRUE(sawBar("No active timetable found. Please create a timetable first."));
    // The dialog stays open on a refusal, and the count below shows that no class was given a slot
    // before the timetable was found missing.
    EXPECT_TRUE(add->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots"), 0);
}

// A timetable another program wrote with a date this one cannot read: the read of every
// timetable fails while it is stored.
qint64 addUnreadableTimetable(SqliteDatabase::Handle db) {
    TimetableModel t;
    t.name = QStringLiteral("Imported");
    t.classId = QStringLiteral("all");
    t.className = QStringLiteral("All Classes");
    const qint64 id = await(db->insert("timetables", t.toMap()));
    // The row is first written whole and its date spoiled afterwards, so the date is the only
    // thing wrong with it. Writing a readable date back is then enough to mend the read.
    seed::exec(db, "UPDATE timetables SET created_at = 'last week' WHERE id = ?", {id});
    return id;
}

// For use after Retry, when open() has already waited for the signal of the first load. Each poll
// runs pending events and applies the refresh, so the face it reads is up to date; it gives false
// when the content does not appear in time.
bool showsContent(TimetableScreen* screen) {
    return waitUntil([&] {
        QCoreApplication::processEvents();
        screen->flushRefresh();
        return screen->frame()->face() == StateFrame::Face::Content;
    });
}

// A failed read of the timetables says nothing of what is stored: no default is made, so the
// school's own active timetable is never retired, and it shows once the read is mended and
// Retry pressed.
TEST_F(TimetableScreenTest, AFailedReadOfTheTimetablesMakesNoDefaultOverTheSchoolsOwn) {
    const qint64 a = addClass("Grade 1");
    const qint64 own = addTimetable();
    addSlot(a, "Grade 1", "9:00 AM", "9:45 AM", "Maths");
    const qint64 unreadable = addUnreadableTimetable(db());

    // The first load counts as finished although it failed, so open() returns here as usual.
    TimetableScreen* screen = open();
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetables"), 2);
    // The query reads the flag itself, not a number of rows: 1 means that the school's timetable
    // is still active.
    EXPECT_EQ(count("SELECT is_active FROM timetables WHERE id = " + QString::number(own)), 1);

    seed::exec(db(), "UPDATE timetables SET created_at = '2024-06-01T00:00:00.000' WHERE id = ?",
               {unreadable});
    button(screen, "retryButton")->click();
    ASSERT_TRUE(showsContent(screen));
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetables"), 2);
    ASSERT_TRUE(timetable().activeTimetable());
    // Two timetables can be read now, and the active one is still the one stored first, with its
    // single period in the grid.
    EXPECT_EQ(timetable().activeTimetable()->id, own);
    EXPECT_EQ(screen->grid()->rowCount(), 1);
}

// After a failed read the page shows its error face; a Retry whose read finds no timetable
// makes the default then, and shows the empty timetable only once it exists.
TEST_F(TimetableScreenTest, ARetryThatReadsNoTimetableMakesTheDefaultThen) {
    addClass("Grade 1");
    addUnreadableTimetable(db());
    TimetableScreen* screen = open();
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetables"), 1);

    // With the unreadable row gone the table is empty, so the next read succeeds and finds
    // nothing. That, and not a failed read, is what calls for a default.
    seed::exec(db(), "DELETE FROM timetables");
    bool offeredEarly = false;
    // The connection hangs on this object. It is declared after `offeredEarly` and so destroyed
    // before it, which ends the connection while the flag still exists.
    QObject watch;
    QObject::connect(&timetable(), &Provider::changed, &watch, [&] {
        // Applying the refresh at each change makes the page show the state between the read and
        // the new default too. Left to a later refresh, that state could pass without being drawn,
        // and the check would prove nothing.
        screen->flushRefresh();
        if (screen->frame()->face() == StateFrame::Face::Content && !timetable().activeTimetable())
            offeredEarly = true;
    });
    button(screen, "retryButton")->click();
    ASSERT_TRUE(showsContent(screen));
    EXPECT_FALSE(offeredEarly);
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetables"), 1);
    // Name and active flag are tested together, so the one row left is the new default and not
    // some other timetable.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetables WHERE name = 'Default Timetable' AND "
                    "is_active = 1"),
              1);
    ASSERT_TRUE(timetable().activeTimetable());
    EXPECT_EQ(timetable().activeTimetable()->name, "Default Timetable");
    EXPECT_TRUE(button(screen, "Add New Period")->isVisible());
}

TEST_F(TimetableScreenTest, APeriodIsAddedForEveryClassAndOverlapsAreRefused) {
    // More classes than the class store's first page holds.
    for (int i = 1; i <= 12; ++i) addClass(QStringLiteral("Grade %1").arg(i, 2, 10, QChar('0')));
    TimetableScreen* screen = open();
    button(screen, "Add New Period")->click();
    auto* add = dialog<AddPeriodDialog>("addPeriodDialog");
    ASSERT_TRUE(add);
    // Without any period the day is taken to start at 8:00, and the end is 45 minutes later.
    EXPECT_EQ(add->timeFields()->startPicker()->text(), "8:00 AM");
    EXPECT_EQ(add->timeFields()->endPicker()->text(), "8:45 AM");
    EXPECT_EQ(add->timeFields()->durationLabel()->text(), "Duration: 45 minutes");
    add->actionButton()->click();
    EXPECT_TRUE(sawBar("New teaching period added successfully for 12 classes"));
    const QList<TimetableSlot> first = stored();
    ASSERT_EQ(first.size(), 12);
    // Twelve slots with twelve different class ids mean that each class got exactly one. The
    // number of rows alone would not show a class served twice and another left out.
    QSet<QString> classes;
    for (const TimetableSlot& s : first) {
        classes.insert(s.classId);
        EXPECT_EQ(s.timeSlot, "8:00 AM - 8:45 AM");
        EXPECT_EQ(s.startTime, "8:00 AM");
        EXPECT_EQ(s.duration, 45);
        EXPECT_FALSE(s.isBreak);
        // A new teaching period is a bare time: what is taught, by whom and where is set later in
        // the cell dialog.
        EXPECT_FALSE(s.subjectName || s.teacherId || s.teacherName || s.room || s.breakType);
    }
    EXPECT_EQ(classes.size(), 12);
    settle(screen);
    EXPECT_EQ(screen->grid()->columnCount(), 12);
    EXPECT_EQ(screen->grid()->rowCount(), 1);
    // Rows are counted, not slots: the twelve slots share one time and make one period.
    EXPECT_EQ(screen->findChild<QLabel*>("periodCount")->text(), "1 periods scheduled");

    // A lunch from the grid's own "Add Period" row, continuing from 8:45.
    button(screen, "Edit")->click();
    screen->grid()->clickAddPeriod();
    add = dialog<AddPeriodDialog>("addPeriodDialog");
    ASSERT_TRUE(add);
    // The new start is the end of the last row, 8:45, and the end follows 45 minutes later, as the
    // time text stored below shows.
    EXPECT_EQ(add->timeFields()->startPicker()->text(), "8:45 AM");
    EXPECT_FALSE(add->breakTypeBox()->isVisible());
    add->breakButton()->click();
    EXPECT_TRUE(add->breakTypeBox()->isVisible());
    add->breakTypeBox()->choose(add->breakTypeBox()->findData("Lunch"));
    add->actionButton()->click();
    EXPECT_TRUE(sawBar("Lunch period added successfully for all classes"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE is_break = 1 AND break_type = "
                    "'Lunch' AND time_slot = '8:45 AM - 9:30 AM (Lunch)'"),
              12);
    settle(screen);
    ASSERT_EQ(screen->grid()->rowCount(), 2);
    // Row 1 is the lunch and column 11 the last of the twelve classes. The cell shows the break
    // type in capitals, while the table keeps it as "Lunch".
    EXPECT_EQ(screen->grid()->cellTexts(1, 11), QStringList{"LUNCH"});

    // A period overlapping the lunch, and one at its very times, would give
    // every class two periods at once.
    screen->grid()->clickAddPeriod();
    add = dialog<AddPeriodDialog>("addPeriodDialog");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->timeFields()->startPicker()->text(), "9:30 AM");
    // The lunch runs from 8:45 to 9:30. The first range shares 9:00 to 9:30 with it. The second
    // has the very same times, but its text lacks " (Lunch)", so it is not taken for the same slot
    // and only the overlap test catches it.
    for (const auto& [from, to] :
         {std::pair{QTime(9, 0), QTime(9, 45)}, std::pair{QTime(8, 45), QTime(9, 30)}}) {
        add->timeFields()->setRange(from, to);
        add->actionButton()->click();
        EXPECT_TRUE(sawBar("Time conflict with another period in this class"));
        EXPECT_TRUE(add->isVisible());
    }
    // Still twelve periods and twelve lunches: neither refusal left a slot behind for some of the
    // classes.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots"), 24);
    // The same text is refused before any overlap is looked at.
    add->breakButton()->click();
    // With the type chosen again the text becomes "8:45 AM - 9:30 AM (Lunch)", exactly that of a
    // stored slot, which is why this refusal has another message than the two above.
    add->breakTypeBox()->choose(add->breakTypeBox()->findData("Lunch"));
    add->timeFields()->setRange(QTime(8, 45), QTime(9, 30));
    add->actionButton()->click();
    EXPECT_TRUE(sawBar("A period already exists at this time slot"));
    // Touching the lunch is fine.
    add->teachingButton()->click();
    add->timeFields()->setRange(QTime(9, 30), QTime(10, 15));
    add->actionButton()->click();
    EXPECT_TRUE(sawBar("New teaching period added successfully for 12 classes"));
    // Three rows of twelve classes. The start at 9:30 equals the end of the lunch, and equal ends
    // do not count as an overlap.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots"), 36);
}

TEST_F(TimetableScreenTest, AnEndBeforeTheStartIsRefusedInEveryDialog) {
    const qint64 a = addClass("Grade 1");
    addTimetable();
    // Late enough that 45 minutes more cross midnight: the next period would run from 11:30 PM to
    // 12:15 AM.
    addSlot(a, "Grade 1", "10:45 PM", "11:30 PM");
    TimetableScreen* screen = open();
    // The default after 11:30 PM wraps past midnight and is refused.
    button(screen, "Edit")->click();
    screen->grid()->clickAddPeriod();
    auto* add = dialog<AddPeriodDialog>("addPeriodDialog");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->timeFields()->endPicker()->text(), "12:15 AM");
    // Both times are minutes of the same day: 12:15 AM is 15 and 11:30 PM is 1410, so the length
    // is 15 - 1410 = -1395. The dialog shows this as it is and leaves the refusal to the button.
    EXPECT_EQ(add->timeFields()->durationLabel()->text(), "Duration: -1395 minutes");
    add->actionButton()->click();
    EXPECT_TRUE(sawBar("End time must be after start time"));
    // A refused dialog stays open, so the test closes it itself.
    add->reject();
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots"), 1);
}

// The list of teachers is made for the times the dialog opened with. This covers what happens when
// the times change after the choice: the choice is kept and Save tests it against the new times.
TEST_F(TimetableScreenTest, SaveRefusesATeacherChosenBeforeTheTimesMovedOntoTheirPeriod) {
    const qint64 a = addClass("Grade 1");
    const qint64 b = addClass("Grade 2");
    const qint64 tariq = addTeacher("Tariq");
    const qint64 usman = addTeacher("Usman", "English");
    addSubject("Maths", "#4CAF50");
    addTimetable();
    // Tariq is busy from 9:00 to 9:45 and Usman from 10:00 to 10:45. The free Grade 2 cell at
    // 10:00 can therefore be offered Tariq but not Usman.
    addSlot(a, "Grade 1", "9:00 AM", "9:45 AM", "Maths", tariq, "Tariq");
    addSlot(a, "Grade 1", "10:00 AM", "10:45 AM", "Maths", usman, "Usman");
    const qint64 cell = addSlot(b, "Grade 2", "10:00 AM", "10:45 AM");
    TimetableScreen* screen = open();
    button(screen, "Edit")->click();
    screen->grid()->clickCell(rowOf(screen, "10:00 AM - 10:45 AM"), 1);
    auto* edit = dialog<CellEditDialog>("cellEditDialog");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->windowTitle(), "Edit Grade 2 - Period");
    // There is no clear button for a cell that has neither subject nor teacher.
    EXPECT_FALSE(edit->clearButton());
    // Usman teaches Grade 1 at these times.
    fluent::ComboBox* teachers = edit->teacherBox();
    ASSERT_EQ(teachers->count(), 1);
    EXPECT_EQ(teachers->itemText(0), "Tariq - Maths");
    edit->subjectBox()->choose(edit->subjectBox()->findData("Maths"));
    teachers->choose(0);
    // Moved onto Tariq's other period: he stays chosen, and Save refuses.
    edit->timeFields()->setRange(QTime(9, 30), QTime(10, 15));
    // From 9:30 to 10:15 the cell shares 15 minutes with Tariq's period, yet his entry stays the
    // current one.
    EXPECT_EQ(teachers->currentText(), "Tariq - Maths");
    edit->actionButton()->click();
    EXPECT_TRUE(sawBar("The selected teacher is busy at this time"));
    EXPECT_TRUE(edit->isVisible());
    // The refusal came before anything was written, the subject included.
    EXPECT_FALSE(stored("id = " + QString::number(cell)).first().subjectName);
    // Touching it is free.
    edit->timeFields()->setRange(QTime(9, 45), QTime(10, 30));
    edit->roomBox()->setText("  ");
    edit->actionButton()->click();
    EXPECT_TRUE(sawBar("Period updated successfully for Grade 2"));
    EXPECT_TRUE(waitUntil([] { return !visibleWindow("cellEditDialog"); }));
    const TimetableSlot s = stored("id = " + QString::number(cell)).first();
    EXPECT_EQ(s.subjectName, "Maths");
    EXPECT_EQ(s.teacherId, QString::number(tariq));
    EXPECT_EQ(s.teacherName, "Tariq");
    EXPECT_EQ(s.startTime, "9:45 AM");
    // Now the cell starts at 9:45, when Tariq's period ends. The text and both times were written
    // anew together, so the slot cannot be found under its old key any more.
    EXPECT_EQ(s.timeSlot, "9:45 AM - 10:30 AM");
    EXPECT_EQ(s.duration, 45);
    EXPECT_EQ(s.room, "  ");  // as typed
}

// A deleted class's slots stay stored, but a class that has no column gives the grid no row,
// the day no teaching time and its teachers no busy time: they are offered and saved at those
// times, and a period may be added at its times.
TEST_F(TimetableScreenTest, TheSlotsOfADeletedClassGiveNoRowNoTeachingTimeAndNoBusyTime) {
    const qint64 a = addClass("Grade 1");
    const qint64 gone = addClass("Grade 9");
    const qint64 tariq = addTeacher("Tariq");
    addSubject("Maths", "#4CAF50");
    addTimetable();
    const qint64 cell = addSlot(a, "Grade 1", "9:00 AM", "9:45 AM");
    // One of the deleted class's slots shares the time of the kept class and the other stands
    // alone, so both a clash and an extra row would show if these slots still counted.
    addSlot(gone, "Grade 9", "9:00 AM", "9:45 AM", "Maths", tariq, "Tariq");
    addSlot(gone, "Grade 9", "10:00 AM", "10:40 AM", "Maths", tariq, "Tariq");
    // Goes through the provider, as the program does, and not by SQL, because what this deletion
    // leaves behind is the point of the test.
    ASSERT_TRUE(await(m_app->context->classProvider().deleteClass(gone)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots"), 3);  // kept, as stored

    TimetableScreen* screen = open();
    EXPECT_EQ(screen->grid()->columnCount(), 1);
    EXPECT_EQ(screen->grid()->rowCount(), 1);
    // One period of 45 minutes. The two slots of the deleted class add nothing, or the total would
    // be longer.
    EXPECT_EQ(screen->findChild<QLabel*>("teachingTime")->text(),
              "Total Teaching Time: 0:45 hours");

    button(screen, "Edit")->click();
    screen->grid()->clickCell(rowOf(screen, "9:00 AM - 9:45 AM"), 0);
    auto* edit = dialog<CellEditDialog>("cellEditDialog");
    ASSERT_TRUE(edit);
    fluent::ComboBox* teachers = edit->teacherBox();
    // Tariq is offered at 9:00 although a stored slot has him there, because that slot belongs to
    // the class without a column.
    ASSERT_EQ(teachers->count(), 1);
    EXPECT_EQ(teachers->itemText(0), "Tariq - Maths");
    edit->subjectBox()->choose(edit->subjectBox()->findData("Maths"));
    teachers->choose(0);
    edit->actionButton()->click();
    EXPECT_TRUE(sawBar("Period updated successfully for Grade 1"));
    EXPECT_EQ(stored("id = " + QString::number(cell)).first().teacherId, QString::number(tariq));
    EXPECT_TRUE(waitUntil([] { return !visibleWindow("cellEditDialog"); }));

    settle(screen);
    screen->grid()->clickAddPeriod();
    auto* add = dialog<AddPeriodDialog>("addPeriodDialog");
    ASSERT_TRUE(add);
    // The last row that counts ends at 9:45. The deleted class's slot, which ends at 10:40, does
    // not move the proposed start.
    EXPECT_EQ(add->timeFields()->startPicker()->text(), "9:45 AM");
    add->timeFields()->setRange(QTime(10, 0), QTime(10, 40));
    add->actionButton()->click();
    EXPECT_TRUE(sawBar("New teaching period added successfully for 1 classes"));
    // One is the slot still stored for the deleted class, the other the new one. The equal text
    // did not stop the new period.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE time_slot = '10:00 AM - 10:40 AM'"),
              2);
}

// Until every class has been read, no slot counts as a deleted class's: a failed read of the
// classes leaves out nothing.
TEST_F(TimetableScreenTest, SlotsCountWhileTheClassesAreNotKnown) {
    const qint64 a = addClass("Grade 1");
    const qint64 tariq = addTeacher("Tariq");
    addTimetable();
    addSlot(a, "Grade 1", "9:00 AM", "9:45 AM", "Maths", tariq, "Tariq");
    // No class has the id `a + 1`, so this slot looks just like one of a deleted class.
    addSlot(a + 1, "Grade 9", "10:00 AM", "10:40 AM", "Maths", tariq, "Tariq");
    await(timetable().loadTimetables());
    const auto slots = timetable().slots();
    ASSERT_EQ(slots.size(), 2);
    using timetable_rules::slotsInForce;
    const ClassModel stored{.id = a, .className = "Grade 1", .section = "A"};
    const timetable_rules::ClassList classes{std::make_shared<const ClassModel>(stored)};
    // The last argument tells whether the list of classes is known to be complete. With false both
    // slots are kept, since a missing class may only be one that was not read; with true the
    // second slot is dropped.
    EXPECT_EQ(slotsInForce(slots, classes, false).size(), 2);
    const auto inForce = slotsInForce(slots, classes, true);
    ASSERT_EQ(inForce.size(), 1);
    EXPECT_EQ(inForce.first()->classId, QString::number(a));

    // Without its table every read of the classes fails, so the store can neither list the classes
    // nor claim to have read them all.
    seed::exec(db(), "DROP TABLE classes");
    ClassProvider& store = m_app->context->classProvider();
    await(store.loadClasses());
    EXPECT_TRUE(store.error());
    EXPECT_FALSE(store.allClassesRead());
    TimetableScreen* screen = open();
    // Both times keep their rows, the one of the unknown class included. Hiding periods here would
    // make a failed read look like an emptier timetable.
    EXPECT_EQ(screen->layout().rowCount(), 2);
}

TEST_F(TimetableScreenTest, TheCellDialogKeepsAStoredSubjectAndRefusesAnUnknownTeacher) {
    const qint64 a = addClass("Grade 1");
    addSubject("Maths");
    addSubject("Art");
    // Art is no longer active but is still the subject of the slot below, so the dialog has to add
    // it to the active ones.
    seed::exec(db(), "UPDATE subjects SET is_active = 0 WHERE name = 'Art'");
    // Beyond the subject store's first page: every active subject is offered.
    for (int i = 0; i < 12; ++i) addSubject(QStringLiteral("Subject %1").arg(i, 2, 10, QChar('0')));
    addTimetable();
    // No teacher has the id 999, so saving the cell unchanged runs into the missing teacher.
    const qint64 cell = addSlot(a, "Grade 1", "8:00 AM", "8:45 AM", "Art", 999, "Gone");
    TimetableScreen* screen = open();
    button(screen, "Edit")->click();
    screen->grid()->clickCell(0, 0);
    auto* edit = dialog<CellEditDialog>("cellEditDialog");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->subjectBox()->currentText(), "Art");
    // Art as stored in the slot, and 13 active subjects: Maths and the twelve numbered ones.
    EXPECT_EQ(edit->subjectBox()->count(), 1 + 13);
    EXPECT_NE(edit->subjectBox()->findData("Subject 11"), -1);
    // The slot has a subject and a teacher, so there is something to clear and the button exists.
    ASSERT_TRUE(edit->clearButton());
    edit->actionButton()->click();
    EXPECT_TRUE(sawBar("Error updating period: Exception: Teacher not found"));
    EXPECT_TRUE(edit->isVisible());

    // "Clear Slot" deletes the slot at once and closes.
    edit->clearButton()->click();
    // The row itself goes, not just its subject and teacher: the table is empty afterwards.
    EXPECT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM timetable_slots") == 0; }));
    EXPECT_FALSE(visibleWindow("cellEditDialog"));
    Q_UNUSED(cell);
}

TEST_F(TimetableScreenTest, AFailingSaveIsAnErrorAndTheDialogKeepsWhatWasChosen) {
    const qint64 a = addClass("Grade 1");
    addClass("Grade 2");
    const qint64 tariq = addTeacher("Tariq");
    addSubject("Maths");
    addTimetable();
    // Only Grade 1 has a slot in this row. The trigger below is made after it, since it would
    // refuse this insert as well.
    addSlot(a, "Grade 1", "8:00 AM", "8:45 AM");
    TimetableScreen* screen = open();
    failWrites("timetable_slots", "INSERT", "disk is full");
    button(screen, "Edit")->click();
    // Grade 2 has no slot in the row: its save would insert one.
    screen->grid()->clickCell(0, 1);
    auto* edit = dialog<CellEditDialog>("cellEditDialog");
    ASSERT_TRUE(edit);
    edit->subjectBox()->choose(edit->subjectBox()->findData("Maths"));
    edit->teacherBox()->choose(edit->teacherBox()->findData(QString::number(tariq)));
    edit->actionButton()->click();
    // The bar carries the database's own text after the page's words, so the cause given to the
    // trigger can be read back here.
    EXPECT_TRUE(sawBar("Error updating period: disk is full"));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->subjectBox()->currentText(), "Maths");
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots"), 1);
    // The colon and space belong to the entry as the list holds it. Without them this check would
    // pass whatever was shown.
    EXPECT_FALSE(bars().contains("Period updated successfully for Grade 2: "));
    edit->reject();

    // The same for a new period: nothing is reported as added.
    screen->grid()->clickAddPeriod();
    auto* add = dialog<AddPeriodDialog>("addPeriodDialog");
    ASSERT_TRUE(add);
    add->actionButton()->click();
    // The count says how many classes were served before the failure. Here the first insert
    // already fails, so it is 0 of 2.
    EXPECT_TRUE(sawBar("Error adding period: disk is full (saved for 0 of 2 classes)"));
    EXPECT_FALSE(bars().contains("New teaching period added successfully for 2 classes: "));
}

TEST_F(TimetableScreenTest, ARowMoveOntoATeachersOtherPeriodIsRefusedAndNothingSaved) {
    const qint64 a = addClass("Grade 1");
    const qint64 b = addClass("Grade 2");
    const qint64 c = addClass("Grade 3");
    const qint64 tariq = addTeacher("Tariq");
    addTimetable();
    // The row at 9:00 holds Tariq in Grade 1 and a period without a teacher in Grade 2. Its move
    // is checked against the rest of each class's day and against Tariq's period in Grade 3.
    const qint64 moved = addSlot(a, "Grade 1", "9:00 AM", "9:45 AM", "Maths", tariq, "Tariq");
    const qint64 other = addSlot(b, "Grade 2", "9:00 AM", "9:45 AM", "Urdu");
    addSlot(c, "Grade 3", "10:00 AM", "10:45 AM", "Maths", tariq, "Tariq");
    const qint64 lunch = addSlot(a, "Grade 1", "9:45 AM", "10:00 AM", {}, {}, {}, true, "Lunch");
    TimetableScreen* screen = open();
    // Outside edit mode too, a row label opens the row's dialog.
    screen->grid()->clickTiming(rowOf(screen, "9:00 AM - 9:45 AM"));
    auto* period = dialog<PeriodEditDialog>("periodEditDialog");
    ASSERT_TRUE(period);
    EXPECT_EQ(period->windowTitle(), "Edit Period 1");
    EXPECT_EQ(period->timeFields()->startPicker()->text(), "9:00 AM");
    // Taken before the first attempt and compared after both refusals, so a row moved for one
    // class only would be noticed.
    const QList<TimetableSlot> before = stored();
    // This range covers Grade 1's lunch from 9:45 to 10:00 and also touches Tariq's period at
    // 10:00. The bar names the class conflict, so that test comes first.
    period->timeFields()->setRange(QTime(9, 30), QTime(10, 15));
    period->actionButton()->click();
    EXPECT_TRUE(sawBar("Time conflict with another period in this class"));  // Grade 1's lunch
    // Clear of the lunch, but it shares 10:15 to 10:45 with Tariq's period in Grade 3. Only the
    // teacher is in the way now.
    period->timeFields()->setRange(QTime(10, 15), QTime(11, 0));
    period->actionButton()->click();
    EXPECT_TRUE(sawBar("A teacher of this period is busy at this time"));
    EXPECT_TRUE(period->isVisible());
    // Gives a write that was started in spite of the refusal the chance to finish before the rows
    // are read again.
    QCoreApplication::processEvents();
    const QList<TimetableSlot> after = stored();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].timeSlot, before[i].timeSlot);
        EXPECT_EQ(after[i].startTime, before[i].startTime);
    }

    // Past Tariq's other period: every teaching slot of the row moves, the rest stays.
    period->timeFields()->setRange(QTime(10, 45), QTime(11, 30));
    period->actionButton()->click();
    // The stored row is polled, since the write ends some time after the click. The new start of
    // 10:45 is just the end of Tariq's other period, which is allowed.
    EXPECT_TRUE(waitUntil(
        [&] { return stored("id = " + QString::number(other)).first().startTime == "10:45 AM"; }));
    for (qint64 id : {moved, other}) {
        const TimetableSlot s = stored("id = " + QString::number(id)).first();
        EXPECT_EQ(s.endTime, "11:30 AM");
        EXPECT_EQ(s.timeSlot, "10:45 AM - 11:30 AM");
        EXPECT_EQ(s.duration, 45);
    }
    EXPECT_EQ(stored("id = " + QString::number(moved)).first().teacherName, "Tariq");
    EXPECT_EQ(stored("id = " + QString::number(other)).first().subjectName, "Urdu");
    // The lunch is a row of its own, so moving the teaching row leaves it at its time even though
    // it belongs to the same class.
    EXPECT_EQ(stored("id = " + QString::number(lunch)).first().startTime, "9:45 AM");
    EXPECT_FALSE(visibleWindow("periodEditDialog"));
}

// The break dialog makes no overlap test: a break moved over a period is saved.
TEST_F(TimetableScreenTest, ABreakMovedOverAPeriodIsSaved) {
    const qint64 a = addClass("Grade 1");
    addTimetable();
    addSlot(a, "Grade 1", "8:00 AM", "8:45 AM");
    addSlot(a, "Grade 1", "8:45 AM", "9:00 AM", {}, {}, {}, true, "Assembly");
    TimetableScreen* screen = open();
    screen->grid()->clickCell(rowOf(screen, "8:45 AM - 9:00 AM"), 0);
    auto* edit = dialog<BreakEditDialog>("breakEditDialog");
    ASSERT_TRUE(edit);
    // From 8:30 to 8:50 the break covers the last 15 minutes of the period that ends at 8:45. The
    // teaching dialogs refuse such a range.
    edit->timeFields()->setRange(QTime(8, 30), QTime(8, 50));
    edit->actionButton()->click();
    EXPECT_TRUE(sawBar("Assembly updated successfully for 1 classes"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE is_break = 1 AND "
                    "time_slot = '8:30 AM - 8:50 AM'"),
              1);
}

TEST_F(TimetableScreenTest, BreakRowsAreEditedAndDeletedFromEveryClass) {
    QList<qint64> classes;
    for (const char* name : {"Grade 1", "Grade 2", "Grade 3"}) classes.append(addClass(name));
    addTimetable();
    for (qint64 c : classes) {
        addSlot(c, "G", "8:00 AM", "8:45 AM");
        addSlot(c, "G", "8:45 AM", "9:00 AM", {}, {}, {}, true, "Assembly");
    }
    TimetableScreen* screen = open();
    // The row is found by its time text and then checked to be the second one, since rows stand in
    // the order of the day.
    const int row = rowOf(screen, "8:45 AM - 9:00 AM");
    ASSERT_EQ(row, 1);
    EXPECT_EQ(screen->grid()->cellTexts(row, 2), QStringList{"ASSEMBLY"});

    // A break cell opens the break dialog in either mode.
    screen->grid()->clickCell(row, 2);
    auto* edit = dialog<BreakEditDialog>("breakEditDialog");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->breakTypeBox()->currentText(), "Assembly");
    // Type and times are changed together, and the count below shows both in the same three slots.
    // The cell clicked was Grade 3's, but a break belongs to the whole row.
    edit->breakTypeBox()->choose(edit->breakTypeBox()->findData("Prayer"));
    edit->timeFields()->setRange(QTime(8, 50), QTime(9, 5));
    edit->actionButton()->click();
    EXPECT_TRUE(sawBar("Prayer updated successfully for 3 classes"));
    // The slots were seeded with a duration of 45, so the 15 was worked out from 8:50 and 9:05 as
    // the dialog saved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE break_type = 'Prayer' AND "
                    "time_slot = '8:50 AM - 9:05 AM' AND duration = 15"),
              3);
    settle(screen);

    // "Delete Break", then Cancel: nothing goes.
    button(screen, "Edit")->click();
    // The row has a new key after the move. Its number is looked up again, which needs the
    // settle() above, because the old text no longer finds it.
    const int moved = rowOf(screen, "8:50 AM - 9:05 AM");
    screen->grid()->clickTiming(moved);
    edit = dialog<BreakEditDialog>("breakEditDialog");
    ASSERT_TRUE(edit);
    edit->deleteButton()->click();
    ASSERT_TRUE(ui::waitForDialog());
    ASSERT_TRUE(ui::answerDialog("Cancel"));
    QCoreApplication::processEvents();
    // Two rows of three classes, all still there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots"), 6);

    // The row's delete mark removes it from every class.
    screen->grid()->clickDelete(moved);
    ASSERT_TRUE(ui::waitForDialog());
    ASSERT_TRUE(ui::answerDialog("Delete"));
    EXPECT_TRUE(sawBar("Prayer deleted successfully from 3 classes"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE is_break = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots"), 3);
    settle(screen);
    EXPECT_EQ(screen->grid()->rowCount(), 1);

    // After the break is gone, row 0 is the teaching period. Its delete mark goes through the same
    // question but reports a teaching period.
    screen->grid()->clickDelete(0);
    ASSERT_TRUE(ui::waitForDialog());
    ASSERT_TRUE(ui::answerDialog("Delete"));
    EXPECT_TRUE(sawBar("Teaching period deleted successfully from 3 classes"));
}

TEST_F(TimetableScreenTest, SaveAndResetCountOnlyWhatWasReallyStored) {
    QList<qint64> classes;
    for (const char* name : {"Grade 1", "Grade 2", "Grade 3"}) classes.append(addClass(name));
    // He is put into several classes at the same time below. That works because addSlot() writes
    // straight to the table, past the checks of the dialogs, and Save only counts what is stored.
    const qint64 tariq = addTeacher("Tariq");
    addTimetable();
    // The ids in the order they were made, so that a single period can be picked for the failing
    // write later on.
    QList<qint64> periods;
    const QStringList starts{"8:00 AM", "8:45 AM", "9:30 AM", "10:15 AM"};
    const QStringList ends{"8:45 AM", "9:30 AM", "10:15 AM", "11:00 AM"};
    int made = 0;
    // Ten periods for three classes: three full rows and one slot in the fourth. The inner break
    // ends only its own row; the test on `made` here ends the rows.
    for (int r = 0; r < 4 && made < 10; ++r) {
        for (qint64 c : classes) {
            if (made == 10)
                break;
            // Seven with a subject and a teacher, one with a subject alone.
            if (made < 7)
                periods.append(addSlot(c, "G", starts[r], ends[r], "Maths", tariq, "Tariq"));
            else if (made == 7)
                periods.append(addSlot(c, "G", starts[r], ends[r], "Maths"));
            else
                periods.append(addSlot(c, "G", starts[r], ends[r]));
            ++made;
        }
    }
    // The breaks raise the number of stored slots to 13, the total that Save reports, but they
    // cannot be assigned and are not reset.
    for (qint64 c : classes) addSlot(c, "G", "11:00 AM", "11:30 AM", {}, {}, {}, true, "Lunch");
    // Gives the teaching slots a room as well, so that the reset has a third thing to clear.
    seed::exec(db(), "UPDATE timetable_slots SET room = 'R1' WHERE is_break = 0");
    TimetableScreen* screen = open();

    button(screen, "Edit")->click();
    EXPECT_TRUE(screen->isEditMode());
    EXPECT_FALSE(button(screen, "Edit")->isVisible());
    button(screen, "Save")->click();
    // Assigned means a subject and a teacher: the period with a subject alone is left out of the
    // 7, while the three breaks count in the 13.
    EXPECT_TRUE(sawBar("Timetable saved successfully. 7 of 13 periods assigned."));
    EXPECT_FALSE(screen->isEditMode());

    // One period cannot be written: the bar says so and counts the others.
    failWrites("timetable_slots", "UPDATE", "disk is full",
               "OLD.id = " + QString::number(periods.at(4)));
    // Save has just ended edit mode, so it is entered again before the reset.
    button(screen, "Edit")->click();
    button(screen, "Reset Timetable")->click();
    auto* reset = dialog<fluent::ContentDialog>("resetTimetableDialog");
    ASSERT_TRUE(reset);
    EXPECT_TRUE(visibleLabelTexts(reset).contains("Warning: This action cannot be undone!"));
    button(reset, "Reset Timetable")->click();
    // The reset goes on past the period that fails. It counts the ten teaching periods, not the
    // breaks, and nine of them were written.
    EXPECT_TRUE(sawBar("Error resetting timetable: disk is full (9 of 10 periods cleared)"));
    EXPECT_FALSE(bars().join('\n').contains("Timetable reset successfully"));
    // The period refused by the trigger is one of the seven with a teacher, so it alone still has
    // its subject.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE subject_name IS NOT NULL"), 1);
    // The trigger has to go before the second reset, or the same period would fail again.
    allowWrites("timetable_slots", "UPDATE");

    // The store now holds the failure: the page shows it until Retry.
    settle(screen);
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Error);
    button(screen, "retryButton")->click();
    // Each poll settles the page, since the face changes only when the refresh after the new read
    // is applied.
    EXPECT_TRUE(waitUntil([&] {
        settle(screen);
        return screen->frame()->face() == StateFrame::Face::Content;
    }));
    EXPECT_TRUE(screen->isEditMode());  // kept across the faces

    button(screen, "Reset Timetable")->click();
    reset = dialog<fluent::ContentDialog>("resetTimetableDialog");
    ASSERT_TRUE(reset);
    button(reset, "Reset Timetable")->click();
    // All ten are cleared and counted again, although nine were already empty: the number is that
    // of the teaching periods written, not of those that changed.
    EXPECT_TRUE(sawBar("Timetable reset successfully. 10 periods cleared."));
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE subject_name IS NOT NULL OR "
                    "teacher_id IS NOT NULL OR teacher_name IS NOT NULL OR room IS NOT NULL"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE is_break = 1 AND break_type = "
                    "'Lunch' AND start_time = '11:00 AM'"),
              3);
    // The reset takes away what was assigned but keeps the periods themselves, with their times
    // and lengths.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE start_time = '8:00 AM' AND "
                    "duration = 45"),
              3);
}

// A deleted class's slots stay stored, but "Save" and the reset count only the periods the grid
// shows, and the reset leaves the others as stored.
TEST_F(TimetableScreenTest, SaveAndResetLeaveOutTheSlotsOfADeletedClass) {
    const qint64 kept = addClass("Grade 1");
    const qint64 gone = addClass("Grade 9");
    const qint64 tariq = addTeacher("Tariq");
    addTimetable();
    addSlot(gone, "Grade 9", "9:00 AM", "9:45 AM", "Maths", tariq, "Tariq");
    addSlot(gone, "Grade 9", "10:00 AM", "10:45 AM", "Maths", tariq, "Tariq");
    addSlot(gone, "Grade 9", "10:45 AM", "11:00 AM", {}, {}, {}, true, "Break");
    // The three slots stay in the table, and from here on no column stands for their class.
    ASSERT_TRUE(await(m_app->context->classProvider().deleteClass(gone)));
    const QString ofGone = "class_id = '" + QString::number(gone) + "'";
    // The break has neither subject nor teacher, so the deleted class has 2 such slots for as long
    // as nothing touches them.
    const auto assignedOfGone = [&] {
        return count("SELECT COUNT(*) FROM timetable_slots WHERE " + ofGone +
                     " AND subject_name IS NOT NULL AND teacher_id IS NOT NULL");
    };
    // Leaves the page in edit mode, so the caller can press Save next. ASSERT_TRUE needs a
    // function that returns nothing, and when it fails it ends this lambda, not the test.
    const auto reset = [&](TimetableScreen* screen) {
        button(screen, "Edit")->click();
        button(screen, "Reset Timetable")->click();
        // The variable hides the fixture's method of the same name, so the method has to be called
        // through `this`.
        auto* dialog = this->dialog<fluent::ContentDialog>("resetTimetableDialog");
        ASSERT_TRUE(dialog);
        button(dialog, "Reset Timetable")->click();
        EXPECT_TRUE(waitUntil([] { return !visibleWindow("resetTimetableDialog"); }));
        settle(screen);
    };

    // Only the deleted class has periods: the grid is empty, and so are the counts.
    TimetableScreen* screen = open();
    EXPECT_TRUE(screen->findChild<QWidget*>("emptyTimetable")->isVisible());
    button(screen, "Edit")->click();
    button(screen, "Save")->click();
    EXPECT_TRUE(sawBar("Timetable saved successfully. 0 of 0 periods assigned."));
    reset(screen);
    EXPECT_TRUE(sawBar("Error resetting timetable: Exception: No periods found to reset"));
    // A refused reset must not clear these slots in passing, as the user would have no way to see
    // it in the grid.
    EXPECT_EQ(assignedOfGone(), 2);
    button(screen, "Save")->click();
    EXPECT_TRUE(sawBar("Timetable saved successfully. 0 of 0 periods assigned."));

    // Beside a stored class's day.
    delete screen;
    // Seeded while no page is open, so the new page reads these slots in its first load. They use
    // the same times as the deleted class's.
    addSlot(kept, "Grade 1", "9:00 AM", "9:45 AM", "Maths", tariq, "Tariq");
    addSlot(kept, "Grade 1", "10:00 AM", "10:45 AM");
    addSlot(kept, "Grade 1", "10:45 AM", "11:00 AM", {}, {}, {}, true, "Break");
    screen = open();
    EXPECT_EQ(screen->grid()->rowCount(), 3);
    button(screen, "Edit")->click();
    button(screen, "Save")->click();
    // Counting the deleted class's slots too would give 3 of 6.
    EXPECT_TRUE(sawBar("Timetable saved successfully. 1 of 3 periods assigned."));
    reset(screen);
    // Both teaching periods of the class are counted, the one that was already free included; its
    // break is not.
    EXPECT_TRUE(sawBar("Timetable reset successfully. 2 periods cleared."));
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots WHERE class_id = '" +
                    QString::number(kept) + "' AND subject_name IS NOT NULL"),
              0);
    EXPECT_EQ(assignedOfGone(), 2);
    // Three slots for each class: the reset wrote to rows but removed none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM timetable_slots"), 6);
}

TEST_F(TimetableScreenTest, FiltersShowOneClassOrOneTeacherAndEditModeClearsThem) {
    const qint64 a = addClass("Grade 5", "A");
    const qint64 b = addClass("Grade 5", "B");
    const qint64 aamir = addTeacher("Aamir");
    const qint64 tariq = addTeacher("Tariq");
    addTimetable();
    // The two sections share the class name, so only the class id keeps their periods apart. The
    // break is stored for section B alone.
    addSlot(a, "Grade 5", "8:00 AM", "8:45 AM", "Maths", tariq, "Tariq");
    addSlot(b, "Grade 5", "8:00 AM", "8:45 AM", "Urdu", aamir, "Aamir");
    addSlot(b, "Grade 5", "8:45 AM", "9:00 AM", {}, {}, {}, true, "Break");
    addSlot(a, "Grade 5", "9:00 AM", "9:45 AM", "English");  // no teacher: free
    addSlot(b, "Grade 5", "9:45 AM", "10:30 AM", "Science", tariq, "Tariq");
    TimetableScreen* screen = open();
    auto* classFilter = screen->findChild<fluent::ComboBox*>("classFilter");
    auto* teacherFilter = screen->findChild<fluent::ComboBox*>("teacherFilter");
    EXPECT_EQ(classFilter->currentText(), "All Classes");
    // The entry for all classes and the two sections, each shown with its name and section.
    ASSERT_EQ(classFilter->count(), 3);
    EXPECT_EQ(classFilter->itemText(2), "Grade 5 B");

    classFilter->choose(1);
    settle(screen);
    EXPECT_EQ(screen->body()->currentWidget(), screen->scheduleView());
    TimetableScheduleView* view = screen->scheduleView();
    EXPECT_EQ(view->title(), "Grade 5 A Timetable");
    // The view lists every time of the school's day and not just the slots of the class. Section A
    // has slots at 8:00 and 9:00 only, yet the break and the period at 9:45 are counted too.
    EXPECT_EQ(view->count(), "4 periods");
    EXPECT_EQ(view->lineTexts(0), (QStringList{"Period 1", "Maths", "Tariq", "8:00 AM - 8:45 AM"}));
    EXPECT_EQ(view->lineTexts(1), (QStringList{"Break", "Break", "-", "8:45 AM - 9:00 AM"}));
    // Breaks take no period number, so the line after the break is Period 2. English is set here,
    // but without a teacher the period counts as free.
    EXPECT_EQ(view->lineTexts(2),
              (QStringList{"Period 2", "Free Period", "-", "9:00 AM - 9:45 AM"}));

    // Choosing a teacher sets the class filter back to all: the page shows one class or one
    // teacher, not a mix of both.
    teacherFilter->choose(teacherFilter->findData(QString::number(tariq)));
    settle(screen);
    EXPECT_EQ(classFilter->currentText(), "All Classes");
    EXPECT_EQ(view->title(), "Tariq's Complete Schedule");
    // Here only the teacher's own periods count, those at 8:00 and 9:45, while the lines still run
    // through the whole day.
    EXPECT_EQ(view->count(), "2 teaching periods");
    EXPECT_EQ(view->lineTexts(3),
              (QStringList{"Period 3", "Science", "Grade 5", "9:45 AM - 10:30 AM"}));

    // A teacher deleted meanwhile keeps the name the slots stored, never another's.
    seed::exec(db(), "DELETE FROM teachers WHERE id = ?", {tariq});
    // The row was deleted by SQL, which the store does not notice, so it has to read again before
    // the page can react.
    await(m_app->context->teacherProvider().loadTeachers());
    settle(screen);
    EXPECT_EQ(view->title(), "Tariq's Complete Schedule");
    EXPECT_EQ(teacherFilter->currentText(), "Tariq");
    view->printButton()->click();
    ASSERT_TRUE(waitUntil([&] { return printed().calls.size() == 1; }));
    // The printed document takes its name from the slots as well, now that no teacher row can give
    // one.
    EXPECT_TRUE(printed().calls[0].suggestedName.startsWith("Tariq_Schedule_"));
    EXPECT_TRUE(
        pdf_readback::pageTexts(printed().calls[0].pdf).join("").contains("Tariq's Schedule"));

    // A teacher with no period at all.
    teacherFilter->choose(teacherFilter->findData(QString::number(aamir)));
    seed::exec(db(), "DELETE FROM timetable_slots WHERE teacher_id = ?", {QString::number(aamir)});
    // Aamir stays chosen while his periods go, so the page has to change from his schedule to the
    // message without a new choice.
    await(timetable().loadTimetables());
    settle(screen);
    EXPECT_EQ(screen->findChild<QLabel*>("messageText")->text(),
              "No classes assigned to selected teacher");

    // Edit mode shows the whole grid and hides the filters.
    button(screen, "Edit")->click();
    settle(screen);
    // Edit mode drops the teacher that was chosen and does not just cover the schedule: the mode
    // is back to all and no teacher id is left.
    EXPECT_EQ(screen->viewMode(), TimetableScreen::ViewMode::All);
    EXPECT_FALSE(screen->selectedTeacherId());
    EXPECT_FALSE(classFilter->isVisible());
    EXPECT_EQ(screen->body()->currentWidget()->objectName(), "");
    EXPECT_TRUE(screen->grid()->isVisible());
}

TEST_F(TimetableScreenTest, ADayWithoutAssignedPeriodsSaysSo) {
    const qint64 a = addClass("Grade 1");
    addTimetable();
    addSlot(a, "Grade 1", "8:00 AM", "8:45 AM");
    TimetableScreen* screen = open();
    auto* classFilter = screen->findChild<fluent::ComboBox*>("classFilter");
    // The class has a period, but one without subject and teacher. The message is therefore about
    // assignment, not about a missing period.
    classFilter->choose(1);
    settle(screen);
    EXPECT_EQ(screen->findChild<QLabel*>("messageText")->text(),
              "No periods assigned for this class");
    EXPECT_EQ(screen->findChild<QLabel*>("messageDetail")->text(),
              "Please assign teachers and subjects to periods for this class");
    classFilter->choose(0);
    settle(screen);
    // With the filter back at all classes, the page shown is again the one that holds the grid.
    EXPECT_EQ(screen->body()->currentWidget()->findChild<TimetableGrid*>(), screen->grid());
}

TEST_F(TimetableScreenTest, DocumentsAreHandedOverOrRefusedWithTheirCause) {
    // Stays in force for the whole test, so the date in the file names does not depend on the day
    // it runs.
    ScopedClock clock(kToday);
    const qint64 a = addClass("Grade 5", "A");
    const qint64 b = addClass("Grade 6", "B");
    const qint64 tariq = addTeacher("Tariq");
    const qint64 bilal = addTeacher("Bilal");
    const QString urdu = QString::fromUtf8("\u0639\u0644\u06cc");
    const qint64 ali = addTeacher(urdu);
    addTimetable();
    QStringList froms;
    QStringList tos;
    // Twenty periods of 20 minutes without a gap, from 8:00 AM to 2:40 PM, enough to carry the
    // complete timetable past one page.
    for (int r = 0; r < 20; ++r) {
        const QTime start = QTime(8, 0).addSecs(r * 20 * 60);
        const QTime end = start.addSecs(20 * 60);
        froms.append(date_text::timeOfDay(start.hour(), start.minute()));
        tos.append(date_text::timeOfDay(end.hour(), end.minute()));
        addSlot(a, "Grade 5", froms[r], tos[r], "Maths", tariq, "Tariq");
        // Only every second period, so Grade 6 has ten periods and ten gaps to print.
        if (r % 2)
            addSlot(b, "Grade 6", froms[r], tos[r], "Urdu", bilal, "Bilal");
    }
    TimetableScreen* screen = open();
    button(screen, "printTimetable")->click();
    ASSERT_TRUE(waitUntil([&] { return printed().calls.size() == 1; }));
    // A reference into the list of calls, used only until the next document is printed, since a
    // growing list may move its entries.
    const auto& complete = printed().calls[0];
    EXPECT_EQ(complete.suggestedName, "Complete_School_Timetable_2025-01-31.pdf");
    const auto sizes = pdf_readback::pageSizes(complete.pdf);
    ASSERT_GE(sizes.size(), 2u);
    // The pages of the table lie on their side, which shows as a width greater than the height.
    EXPECT_GT(sizes[1].width(), sizes[1].height());
    const QStringList pages = pdf_readback::pageTexts(complete.pdf);
    // Periods are the twenty rows, not the thirty slots. The last one has to be on the last page,
    // which shows that no row was cut off in between.
    EXPECT_TRUE(pages[0].contains("Total Classes: 2 | Total Periods: 20"));
    EXPECT_TRUE(pages[0].contains("Grade 6"));
    EXPECT_TRUE(pages.last().contains("Period 20"));

    auto* classFilter = screen->findChild<fluent::ComboBox*>("classFilter");
    classFilter->choose(classFilter->findData(QString::number(b)));
    settle(screen);
    screen->scheduleView()->printButton()->click();
    ASSERT_TRUE(waitUntil([&] { return printed().calls.size() == 2; }));
    EXPECT_EQ(printed().calls[1].suggestedName, "Grade 6 B_Timetable_2025-01-31.pdf");
    const QStringList classPages = pdf_readback::pageTexts(printed().calls[1].pdf);
    ASSERT_EQ(classPages.size(), 1);
    EXPECT_TRUE(classPages[0].contains("Free Period"));
    // Ten taught and ten free make up the school's twenty periods: a time at which the class has
    // no slot at all is printed as a free period.
    EXPECT_TRUE(classPages[0].contains("Teaching: 10"));
    EXPECT_TRUE(classPages[0].contains("Free: 10"));

    // A name the PDF fonts cannot show: an error bar naming it, nothing handed over.
    addSlot(b, "Grade 6", froms[0], tos[0], "Urdu", ali, urdu);
    // The new slot has to reach the provider before the teacher can have a schedule to print.
    await(timetable().loadTimetables());
    auto* teacherFilter = screen->findChild<fluent::ComboBox*>("teacherFilter");
    teacherFilter->choose(teacherFilter->findData(QString::number(ali)));
    settle(screen);
    screen->scheduleView()->printButton()->click();
    EXPECT_TRUE(waitUntil([&] {
        // Only the start of the message is known here, so the bars are joined and searched instead
        // of being compared whole.
        return bars().join('\n').contains(
            "Error printing timetable: Exception: Invalid characters for the PDF fonts");
    }));
    QCoreApplication::processEvents();
    // Still the two earlier documents: the refusal came before anything reached the print service.
    EXPECT_EQ(printed().calls.size(), 2);
}

TEST_F(TimetableScreenTest, SchoolTimingsSaveTheDayAndKeepTheBellTimes) {
    addClass("Grade 1");
    TimetableScreen* screen = open();
    // The first load stored the default school day.
    const auto row = [&] {
        // Reads the row anew at each call, so the same lambda serves before and after a save.
        return await(db()->rawQuery("SELECT * FROM school_timings")).first();
    };
    const QString bells = row().value("bell_times").text();
    // The default day is stored as "8:00", without AM or PM, while the dialog writes "8:00 AM".
    // The times pickers have to understand both.
    EXPECT_TRUE(bells.startsWith("8:00,8:45,9:30"));
    EXPECT_EQ(row().value("start_time").text(), "8:00");

    button(screen, "School Timings")->click();
    auto* timings = dialog<SchoolTimingsDialog>("schoolTimingsDialog");
    ASSERT_TRUE(timings);
    EXPECT_EQ(timings->timeFields()->startPicker()->text(), "8:00 AM");
    EXPECT_EQ(timings->timeFields()->endPicker()->text(), "3:00 PM");
    // With a start at 9:00 an end at 8:30 lies before it and one at 9:00 makes an empty day. Both
    // are refused with the same words.
    for (const QTime& end : {QTime(8, 30), QTime(9, 0)}) {
        timings->timeFields()->setRange(QTime(9, 0), end);
        timings->actionButton()->click();
        EXPECT_TRUE(sawBar("School end time must be after start time"));
    }
    EXPECT_EQ(row().value("start_time").text(), "8:00");
    // Enter presses Save.
    timings->timeFields()->setRange(QTime(8, 0), QTime(8, 30));
    // The key goes to the dialog itself and not to a button. The half-hour day set above is
    // shorter than one period of 45 minutes and is accepted all the same.
    QTest::keyClick(timings, Qt::Key_Return);
    EXPECT_TRUE(sawBar("School timings saved successfully"));
    EXPECT_TRUE(waitUntil([] { return !visibleWindow("schoolTimingsDialog"); }));
    const Row saved = row();
    EXPECT_EQ(saved.value("start_time").text(), "8:00 AM");
    EXPECT_EQ(saved.value("end_time").text(), "8:30 AM");
    EXPECT_EQ(saved.value("break_times").text(), "10:15 AM,12:45 PM");
    // The dialog does not show the bells, so its save must hand back those it was given. They stay
    // as they were even though the day now ends at 8:30.
    EXPECT_EQ(saved.value("bell_times").text(), bells);
    EXPECT_EQ(saved.value("period_duration").toInteger(), 45);
    // The save changed the one row of the school and did not add another.
    EXPECT_EQ(count("SELECT COUNT(*) FROM school_timings"), 1);

    // Cancel keeps the stored day.
    button(screen, "School Timings")->click();
    timings = dialog<SchoolTimingsDialog>("schoolTimingsDialog");
    ASSERT_TRUE(timings);
    // The dialog opens with the day just saved, so the save also reached the provider and not only
    // the table.
    EXPECT_EQ(timings->timeFields()->endPicker()->text(), "8:30 AM");
    timings->timeFields()->setRange(QTime(7, 0), QTime(14, 0));
    ASSERT_TRUE(ui::answerDialog("Cancel"));
    EXPECT_EQ(row().value("end_time").text(), "8:30 AM");

    // Stored minutes out of range are refused, as is a failed write.
    const struct {
        const char* column;
        int value;
        const char* bar;
    } refusals[] = {
        {"period_duration", 0, "Period duration must be between 1 and 180 minutes"},
        {"period_duration", 181, "Period duration must be between 1 and 180 minutes"},
        {"break_duration", 61, "Break duration must be between 1 and 60 minutes"},
    };
    for (const auto& r : refusals) {
        // Both lengths are made valid first, so that each round has exactly one value at fault and
        // the bar can only be about that one.
        seed::exec(db(), "UPDATE school_timings SET period_duration = 45, break_duration = 15");
        // A column name cannot be bound as a value in SQL, so it is put into the text, while the
        // number is bound.
        seed::exec(db(), QStringLiteral("UPDATE school_timings SET %1 = ?").arg(r.column),
                   {r.value});
        // The dialog takes its lengths from the provider. Without this read it would still work
        // with those of the round before.
        await(timetable().loadSchoolTimings());
        button(screen, "School Timings")->click();
        timings = dialog<SchoolTimingsDialog>("schoolTimingsDialog");
        ASSERT_TRUE(timings);
        timings->actionButton()->click();
        EXPECT_TRUE(sawBar(r.bar));
        EXPECT_TRUE(timings->isVisible());
        timings->reject();
        QCoreApplication::processEvents();
    }
    seed::exec(db(), "UPDATE school_timings SET period_duration = 45, break_duration = 15");
    await(timetable().loadSchoolTimings());
    // Made only after the statement above has set the lengths right, because from here on every
    // update of the table fails.
    failWrites("school_timings", "UPDATE", "disk is full");
    button(screen, "School Timings")->click();
    timings = dialog<SchoolTimingsDialog>("schoolTimingsDialog");
    ASSERT_TRUE(timings);
    timings->actionButton()->click();
    EXPECT_TRUE(sawBar("Error saving school timings: disk is full"));
    EXPECT_TRUE(timings->isVisible());
    EXPECT_FALSE(bars().contains("School timings saved successfully: "));

    // Timings whose row another window removed are not reported saved.
    allowWrites("school_timings", "UPDATE");
    // The dialog is still open and holds timings whose row is now gone. An UPDATE that matches no
    // row is no error in SQLite, so a save that looked only for an error would take it for done.
    seed::exec(db(), "DELETE FROM school_timings");
    timings->actionButton()->click();
    EXPECT_TRUE(sawBar("Error saving school timings: Record no longer exists"));
    EXPECT_TRUE(timings->isVisible());
    EXPECT_FALSE(bars().contains("School timings saved successfully: "));
    // The timings were not put back as a new row either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM school_timings"), 0);
}

// School timings that could not be read as the page first showed are read again by Retry:
// the dialog then shows the school's own day, and its save keeps the stored bells.
TEST_F(TimetableScreenTest, RetryReadsAgainTheSchoolTimingsThatCouldNotBeRead) {
    addClass("Grade 1");
    addTimetable();
    // Start and bells are made different from the default day, so a default that slipped in would
    // show in either of them.
    SchoolTimings own = TimetableProvider::defaultSchoolTimings();
    own.startTime = QStringLiteral("7:30 AM");
    own.bellTimes = QStringList{"7:30", "8:15", "9:00"};
    await(db()->insert("school_timings", own.toMap()));
    // Words in a number's place make the read fail while the row stays stored.
    seed::exec(db(), "UPDATE school_timings SET period_duration = 'forty'");
    TimetableScreen* screen = open();
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Error);

    seed::exec(db(), "UPDATE school_timings SET period_duration = 40");
    button(screen, "retryButton")->click();
    ASSERT_TRUE(showsContent(screen));
    button(screen, "School Timings")->click();
    auto* timings = dialog<SchoolTimingsDialog>("schoolTimingsDialog");
    ASSERT_TRUE(timings);
    // The default day starts at 8:00, so 7:30 shows that Retry read the school's own row again.
    EXPECT_EQ(timings->timeFields()->startPicker()->text(), "7:30 AM");
    timings->actionButton()->click();
    EXPECT_TRUE(sawBar("School timings saved successfully"));
    const Row saved = await(db()->rawQuery("SELECT * FROM school_timings")).first();
    EXPECT_EQ(saved.value("bell_times").text(), "7:30,8:15,9:00");
    EXPECT_EQ(saved.value("period_duration").toInteger(), 40);
    // One row means that no default day was stored beside it while it could not be read.
    EXPECT_EQ(count("SELECT COUNT(*) FROM school_timings"), 1);
}

// A school of eight classes and a day of eight periods with a break and a
// lunch, in both themes and at the content sizes of a 1024 x 640 and a
// 1280 x 800 window: everything fits or scrolls, and pictures are saved.
TEST_F(TimetableScreenTest, PicturesOfTheGridSchedulesAndDialogs) {
    ScopedClock clock(kToday);
    const QStringList subjects{"Mathematics",      "English",         "Science",        "Urdu",
                               "Computer Science", "Islamic Studies", "Social Studies", "Art"};
    const QStringList colors{"#107C10", "#0078D4", "#744DA9", "#F7630C",
                             "#00B294", "#3F51B5", "#8D6E63", "#E91E63"};
    for (int i = 0; i < subjects.size(); ++i) addSubject(subjects[i], colors[i]);
    const QStringList names{"Ayesha Khan",   "Bilal Ahmed",   "Farah Naz",     "Hamza Ali",
                            "Imran Qureshi", "Khadija Malik", "Nadia Hussain", "Omar Farooq"};
    QList<qint64> teachers;
    // Teacher i teaches subject i, so one index into both lists gives a matching pair for a slot.
    for (int i = 0; i < names.size(); ++i) teachers.append(addTeacher(names[i], subjects[i]));
    QList<qint64> classes;
    // Four grades of two sections make eight classes. The class at index c is therefore in grade c
    // / 2 + 1, which the slots below use for their names.
    for (int g = 1; g <= 4; ++g)
        for (const char* section : {"A", "B"})
            classes.append(addClass(QStringLiteral("Grade %1").arg(g), section));
    addTimetable();
    // Times are minutes since midnight: 480 is 8:00 AM, 525 is 8:45 AM and 900 is 3:00 PM. A row
    // without a break type is a teaching period.
    struct DayRow {
        int start;
        int end;
        const char* breakType;
    };
    const DayRow day[] = {{480, 525, nullptr}, {525, 570, nullptr}, {570, 615, nullptr},
                          {615, 630, "Break"}, {630, 675, nullptr}, {675, 720, nullptr},
                          {720, 765, nullptr}, {765, 810, "Lunch"}, {810, 855, nullptr},
                          {855, 900, nullptr}};
    // Counts the teaching rows only, so a break does not shift the pattern of subjects.
    int period = 0;
    for (const DayRow& r : day) {
        const QString from = date_text::timeOfDay(r.start / 60, r.start % 60);
        const QString to = date_text::timeOfDay(r.end / 60, r.end % 60);
        for (int c = 0; c < classes.size(); ++c) {
            if (r.breakType) {
                addSlot(classes[c], "Grade", from, to, {}, {}, {}, true, QString(r.breakType));
            } else if ((c + period) % 7 != 6) {
                // Within a row c runs through eight values, so each class gets another teacher and
                // no one teaches twice at once. The test before it leaves some cells free: class 6
                // in the first period, classes 0 and 7 in the seventh.
                const int t = (c + period) % 8;
                addSlot(classes[c], QStringLiteral("Grade %1").arg(c / 2 + 1), from, to,
                        subjects[t], teachers[t], names[t]);
            } else {
                addSlot(classes[c], QStringLiteral("Grade %1").arg(c / 2 + 1), from, to);
            }
        }
        if (!r.breakType)
            ++period;
    }

    TimetableScreen* screen = open({804, 592});
    ASSERT_EQ(screen->grid()->rowCount(), 10);
    ASSERT_EQ(screen->grid()->columnCount(), 8);
    // Eight periods of 45 minutes are 360 minutes. The breaks add nothing here, although they are
    // among the ten periods counted next.
    EXPECT_EQ(screen->findChild<QLabel*>("teachingTime")->text(), "Total Teaching Time: 6 hours");
    EXPECT_EQ(screen->findChild<QLabel*>("periodCount")->text(), "10 periods scheduled");
    // Nine columns of 120 are wider than the page: the grid scrolls sideways,
    // and every header action stays inside the page.
    EXPECT_GT(screen->grid()->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(screen->grid()->verticalScrollBar()->maximum(), 0);
    for (const char* name : {"School Timings", "Edit", "printTimetable"}) {
        QWidget* w = button(screen, name);
        const QRect r(w->mapTo(screen, QPoint(0, 0)), w->size());
        EXPECT_TRUE(screen->rect().contains(r)) << name;
    }
    // A scroll bar cuts a value down to its maximum, so the smaller of the two is used and the
    // offset can be compared exactly.
    const int across = std::min(200, screen->grid()->horizontalScrollBar()->maximum());
    screen->grid()->horizontalScrollBar()->setValue(across);
    EXPECT_EQ(screen->grid()->horizontalOffset(), across);
    screen->grid()->horizontalScrollBar()->setValue(0);

    // Takes the page at both window sizes and then goes back to the smaller one, so each picture
    // starts from the same size. The label names the whole window, while the size set is that of
    // its content.
    const auto shoot = [&](const QString& name) {
        for (const auto& [size, label] :
             {std::pair{QSize(804, 592), "1024x640"}, std::pair{QSize(1060, 752), "1280x800"}}) {
            m_window->resize(size);
            settle(screen);
            screenshot(m_window.get(), "timetable_" + name + "_" + label);
        }
        m_window->resize(804, 592);
        settle(screen);
    };
    // A dialog has to fit into the smallest window, 1024 x 640. A missing one fails the test but
    // only ends this lambda, so the steps after it still run.
    const auto shootDialog = [&](QWidget* d, const QString& name) {
        ASSERT_TRUE(d);
        QCoreApplication::processEvents();
        EXPECT_LE(d->height(), 640) << name.toStdString();
        EXPECT_LE(d->width(), 1024) << name.toStdString();
        screenshot(d, "timetable_dialog_" + name);
    };
    auto* classFilter = screen->findChild<fluent::ComboBox*>("classFilter");
    auto* teacherFilter = screen->findChild<fluent::ComboBox*>("teacherFilter");
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        const QString theme = dark ? "dark" : "light";
        shoot("grid_" + theme);
        // Entry 0 stands for all classes, so this is the third class, Grade 2 A.
        classFilter->choose(3);
        shoot("class_" + theme);
        teacherFilter->choose(1);
        shoot("teacher_" + theme);
        // Back to the whole grid before edit mode is entered.
        teacherFilter->choose(0);
        button(screen, "Edit")->click();
        shoot("edit_" + theme);

        screen->grid()->clickCell(0, 1);
        shootDialog(dialog<CellEditDialog>("cellEditDialog"), "cell_" + theme);
        ui::closeDialogs();
        screen->grid()->clickAddPeriod();
        shootDialog(dialog<AddPeriodDialog>("addPeriodDialog"), "add_period_" + theme);
        // The dialog is still open, so this finds the same one again and the break can be chosen
        // in it.
        auto* add = dialog<AddPeriodDialog>("addPeriodDialog");
        add->breakButton()->click();
        shootDialog(add, "add_break_" + theme);
        ui::closeDialogs();
        // Row 3 is the break at 10:15, so its label opens the break dialog; row 0 further down is
        // a teaching period and opens the other one.
        screen->grid()->clickTiming(3);
        shootDialog(dialog<BreakEditDialog>("breakEditDialog"), "break_" + theme);
        ui::closeDialogs();
        screen->grid()->clickTiming(0);
        shootDialog(dialog<PeriodEditDialog>("periodEditDialog"), "period_" + theme);
        ui::closeDialogs();
        button(screen, "Reset Timetable")->click();
        shootDialog(dialog<fluent::ContentDialog>("resetTimetableDialog"), "reset_" + theme);
        ui::closeDialogs();
        button(screen, "School Timings")->click();
        shootDialog(dialog<SchoolTimingsDialog>("schoolTimingsDialog"), "timings_" + theme);
        ui::closeDialogs();
        // Save ends edit mode, which brings the "Edit" button and the filters back for the round
        // in the other theme.
        button(screen, "Save")->click();
        QCoreApplication::processEvents();
    }
    // Puts the light theme back, so that nothing after this is drawn dark.
    applyTestTheme(false);

    button(screen, "printTimetable")->click();
    ASSERT_TRUE(waitUntil([&] { return printed().calls.size() == 1; }));
    const QString dir = qEnvironmentVariable("HALCYN_SCREENSHOT_DIR");
    // Without the variable the document is checked only by its text and no file is written.
    if (!dir.isEmpty()) {
        const QString file = QDir(dir).filePath("timetable_printed_complete.pdf");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(printed().calls[0].pdf);
        out.close();
        // Turns the pages into PNG files at 60 dots per inch. The result is not looked at, so a
        // machine without pdftoppm still passes the test.
        QProcess::execute("pdftoppm", {"-png", "-r", "60", file,
                                       QDir(dir).filePath("timetable_printed_complete")});
    }
    const QString printedText = pdf_readback::pageTexts(printed().calls[0].pdf).join('\n');
    // The printed total counts rows as the page does: eight periods, the break and the lunch.
    EXPECT_TRUE(printedText.contains("Total Classes: 8 | Total Periods: 10"));
    EXPECT_TRUE(printedText.contains("LUNCH") || printedText.contains("BREAK"));
}

// With more classes than the view holds, the time column stays at the left edge while the
// class columns scroll under it: a period's time and its label are in view wherever the
// classes are scrolled, and a click there is the time column's.
TEST(TimetableGridTest, TheTimeColumnStaysInViewWhileTheClassColumnsScroll) {
    TimetableGrid grid;
    QList<TimetableGrid::Column> columns;
    for (int c = 1; c <= 12; ++c) columns.append({QStringLiteral("Grade %1").arg(c), "A"});
    const QList<TimetableGrid::Row> rows{{"Period 1", "8:00 AM - 8:45 AM", false},
                                         {"Period 2", "8:45 AM - 9:30 AM", false}};
    // One cell for each pair of the 2 rows and 12 classes. They are left empty, since the test is
    // about places and not about contents.
    grid.setContent(columns, rows, std::vector<TimetableGrid::Cell>(24), true);
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QScrollBar* across = grid.horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    QSignalSpy timings(&grid, &TimetableGrid::timingClicked);
    QSignalSpy cells(&grid, &TimetableGrid::cellClicked);
    // Places are worked out from the grid's own cell size, so the test still fits if that size is
    // changed.
    const int w = TimetableGrid::kCellWidth;
    const int h = TimetableGrid::kCellHeight;
    // The first column over three cell heights: the header and both periods.
    const QRect timeColumn(0, 0, w, h * 3);
    QImage shown;
    // At rest, halfway into a column, where a class column lies partly under the time column, and
    // at the far end.
    for (const int scrolled : {0, w / 2, across->maximum()}) {
        SCOPED_TRACE(scrolled);
        across->setValue(scrolled);
        // The header takes the first cell height and Period 1 the second, so 2.5 heights down is
        // the middle of Period 2, which is row 1.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(w / 2, h + h / 2 + h));
        ASSERT_EQ(timings.size(), 1);
        // Taking the signal out empties the spy, so each round can expect exactly one again.
        EXPECT_EQ(timings.takeFirst().at(0).toInt(), 1);
        EXPECT_EQ(cells.size(), 0);
        // The picture must be the same at each scroll position. The first round has none to
        // compare with and only keeps its own; after that a class column showing through would
        // make a difference.
        const QImage now = grid.viewport()->grab(timeColumn).toImage();
        if (!shown.isNull()) {
            EXPECT_EQ(now, shown);
        }
        shown = now;
    }
    // Right of it, the class column scrolled there.
    across->setValue(across->maximum());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(w + w / 2, h + h / 2));
    ASSERT_EQ(cells.size(), 1);
    // The clicked point in the unscrolled grid, divided by the cell width. With cells of 120 and a
    // scroll of 1080 it would be (180 + 1080) / 120 = 10, whole numbers only. The time column is
    // number 0 there, so the class column is one less, 9.
    const int gridColumn = (w + w / 2 + across->maximum()) / w;
    EXPECT_EQ(cells.at(0).at(1).toInt(), gridColumn - 1);
}

}  // namespace
