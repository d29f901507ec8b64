// The exams page over a real database file, driven through its widgets:
// making, editing and deleting a schedule, failing writes, a save running on
// while the editor is opened again, the details with their filters, the
// printed date sheet, and pictures of all of it.
#include "support/screen_test.h"

#include "components/state_frame.h"
#include "context/app_context.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/navigation_view.h"
#include "fluent/pickers.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "providers/class_provider.h"
#include "providers/exam_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "screens/exams/exam_schedule_details.h"
#include "screens/exams/exam_schedule_editor.h"
#include "screens/exams/exam_screen.h"
#include "support/pdf_readback.h"
#include "support/recording_print_share_service.h"
#include "support/seed.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"
#include "support/worker_hold.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {

// Saturday 1 March 2025, 9:00: the editor's first range is Mar 2 to Mar 8.
const Timestamp kNow(QDate(2025, 3, 1), QTime(9, 0));

// `day` must be 1 to 31; QDate gives an invalid date for anything past that. Tests that go beyond
// the month use addDays() on a date from here instead.
QDate march(int day) {
    return QDate(2025, 3, day);
}

// Fixture for the whole file. Tests act through the page's own widgets and then read the result
// back with plain SQL, so a check sees what reached the database and not what a provider still
// holds in memory. Rows are normally seeded before open(); a row written later is not known to the
// page until its provider loads again.
class ExamScreenTest : public ScreenTest {
protected:
    // The base fixture is set up under the real clock; from then on time stands at kNow. The page
    // is built later, in open(), so the dates it derives from today are the same on every run.
    void SetUp() override {
        ScreenTest::SetUp();
        m_clock = std::make_unique<ScopedClock>(kNow);
    }
    // The order matters. Open dialogs are closed first and their events run while the window and
    // the database are still there. The fixed clock goes last, so the base fixture's own clean-up
    // still runs under it.
    void TearDown() override {
        ui::closeDialogs();
        QCoreApplication::processEvents();
        ScreenTest::TearDown();
        m_clock.reset();
    }

    // Gives the id of the new row. With the default section the class is shown as "Grade 5 A",
    // which is also the text addExam() expects as its class name.
    qint64 addClass(const QString& name, const QString& section = QStringLiteral("A")) {
        return seed::schoolClass(db(), {.className = name, .section = section});
    }
    qint64 addSubject(const QString& name) { return seed::subject(db(), {.name = name}); }
    // Writes one row straight into the exams table, past the exam provider. The ids are stored as
    // text and the class and subject names as copies beside them, so the caller must pass names
    // that match the ids. The page groups rows into a schedule by the part of `name` before " - ":
    // "Mid - Mathematics" and "Mid - Physics" make one card titled "Mid".
    qint64 addExam(const QString& name, qint64 classId, const QString& className, qint64 subjectId,
                   const QString& subjectName, const QDate& day) {
        ExamModel e;
        e.name = name;
        e.classId = QString::number(classId);
        e.className = className;
        e.subjectId = QString::number(subjectId);
        e.subjectName = subjectName;
        e.examDate = Timestamp(day, QTime(0, 0));
        e.startTime = QStringLiteral("9:00 AM");
        e.endTime = QStringLiteral("12:00 PM");
        // Minutes between the two times above: 9:00 AM to 12:00 PM is 3 hours, 180.
        e.duration = 180;
        e.totalMarks = 100;
        e.status = QStringLiteral("upcoming");
        return await(db()->insert("exams", e.toMap()));
    }
    // Ordered by id, so an index into the list follows the order of insertion, and an updated exam
    // keeps its place before any exam created later.
    QList<ExamModel> stored() {
        QList<ExamModel> out;
        for (const Row& r : await(db()->rawQuery("SELECT * FROM exams ORDER BY id")))
            out.append(ExamModel::fromMap(r));
        return out;
    }
    // Makes the database itself refuse a write. `when` is INSERT, UPDATE or DELETE and becomes
    // part of the trigger's name, as in fail_DELETE; `condition` is SQL over the OLD or NEW row,
    // and the default 1 holds for every row. ABORT undoes just the failing statement. The trigger
    // stays until it is dropped by that name, so a second call with the same `when` needs a DROP
    // TRIGGER first.
    void failWrites(const QString& when, const QString& condition = QStringLiteral("1")) {
        seed::exec(db(), "CREATE TRIGGER fail_" + when + " BEFORE " + when + " ON exams WHEN " +
                             condition + " BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    }

    // Builds the page as a child of the test window, which owns it, and returns once the first
    // load has ended and been drawn. The layout's margins are set to zero so that `size` is the
    // size of the page as well as of the window.
    ExamScreen* open(QSize size = {804, 592}) {
        auto* screen = new ExamScreen(*m_app->context, m_window.get());
        QSignalSpy loaded(screen, &ExamScreen::firstLoadFinished);
        m_window->layout()->setContentsMargins(0, 0, 0, 0);
        m_window->layout()->addWidget(screen);
        m_window->resize(size);
        m_window->show();
        // QSignalSpy::wait() counts a signal that arrives while it runs, not one from before.
        // Steps that process events therefore do not belong between showing the window and this
        // line, or the load could finish unseen and the wait would run out.
        EXPECT_TRUE(loaded.wait(10000));
        settle(screen);
        return screen;
    }
    // Brings the page up to date with what has already happened. Widgets given to deleteLater()
    // are deleted by the explicit DeferredDelete pass, because processEvents() alone may leave
    // them, and findChildren() would still return them. The pending refresh is then run at once,
    // and the last pass delivers the layout events it caused. It does not wait for database work
    // still under way; tests that need that call it inside waitUntil().
    static void settle(ExamScreen* screen) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screen->flushRefresh();
        QCoreApplication::processEvents();
    }
    // Waits up to five seconds for a message bar whose text equals `entry` in full, including the
    // ": " that ends a message without further detail. A bar that was seen is taken off the list,
    // so the same text later in a test counts only if it is shown again.
    bool sawBar(const QString& entry) {
        const bool seen = waitUntil([&] { return bars().contains(entry); }, 5000);
        if (seen)
            m_bars->shown.removeOne(entry);
        return seen;
    }
    static fluent::Button* button(QWidget* root, const QString& name) {
        return root->findChild<fluent::Button*>(name);
    }
    // The page keeps card widgets for reuse, so hidden ones are left out. isVisibleTo() looks at
    // the flags up to the page and not at the window, so the count also holds while the window is
    // not on the screen yet.
    static QList<QWidget*> cards(ExamScreen* s) {
        QList<QWidget*> out;
        for (QWidget* w : s->findChildren<QWidget*>("scheduleCard"))
            if (w->isVisibleTo(s))
                out.append(w);
        return out;
    }
    // The result is null when no visible card has that title, and the tests use it without
    // checking. They first make sure that the expected cards are there.
    static QWidget* cardNamed(ExamScreen* s, const QString& name) {
        for (QWidget* c : cards(s))
            if (text(c, "cardTitle") == name)
                return c;
        return nullptr;
    }
    static QString text(QWidget* root, const QString& name) {
        auto* l = root->findChild<QLabel*>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    // The numbers come in the fixed order schedules, exams, classes, subjects; {"1", "3", "2",
    // "2"} is one schedule with three exams across two classes and two subjects.
    static QStringList figures(ExamScreen* s) {
        QStringList out;
        for (const char* card : {"statSchedules", "statExams", "statClasses", "statSubjects"})
            out.append(text(s->findChild<QWidget*>(card), "figure"));
        return out;
    }
    // Chooses the item shown as `item` in the cell's list.
    static void choose(ExamScreen* s, qint64 classId, const QDate& day, const QString& item) {
        // The box is looked up on every call and not kept, because the grid gives a box that left
        // the view to another cell.
        fluent::ComboBox* box = s->editor()->cell(classId, day);
        // A failed ASSERT leaves this helper and not the test that called it, so the test goes on
        // after the failure is recorded.
        ASSERT_TRUE(box) << day.toString().toStdString();
        const int index = box->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        box->choose(index);
    }
    // A cell outside the shown range has no box; the list is then empty, so a comparison fails
    // with a readable message instead of a crash.
    static QStringList items(ExamScreen* s, qint64 classId, const QDate& day) {
        QStringList out;
        fluent::ComboBox* box = s->editor()->cell(classId, day);
        for (int i = 0; box && i < box->count(); ++i) out.append(box->itemText(i));
        return out;
    }
    // The recorded calls add up over a whole test: the first print is calls[0], and a second one
    // is calls[1] and not a replacement.
    RecordingPrintShareService& printed() { return *m_app->printShare; }

    // Held by pointer so that TearDown() can end the fixed time at a chosen moment, after the base
    // fixture has gone.
    std::unique_ptr<ScopedClock> m_clock;
};

// Walks one schedule through its whole life. The test starts with no exams stored, so the ids
// checked further down are the ones SQLite hands out in order: 1, 2 and 3 for the first save, then
// 4 for the exam added by the edit.
TEST_F(ExamScreenTest, AScheduleIsCreatedEditedAndDeleted) {
    const qint64 grade5 = addClass("Grade 5", "A");
    const qint64 grade6 = addClass("Grade 6", "B");
    const qint64 maths = addSubject("Mathematics");
    const qint64 physics = addSubject("Physics");
    const qint64 chemistry = addSubject("Chemistry");
    ExamScreen* screen = open();
    EXPECT_EQ(screen->view(), ExamScreen::View::List);
    EXPECT_TRUE(screen->findChild<QWidget*>("noSchedules")->isVisible());
    EXPECT_EQ(screen->titleLabel()->text(), "Exam Timetables");
    // The empty list's own button opens the editor as the header's does.
    screen->findChild<QAbstractButton*>("emptyCreate")->click();
    settle(screen);
    EXPECT_EQ(screen->view(), ExamScreen::View::Editor);
    button(screen->editor(), "Cancel")->click();
    settle(screen);
    ASSERT_EQ(screen->view(), ExamScreen::View::List);

    button(screen, "Create Exam Schedule")->click();
    settle(screen);
    ASSERT_EQ(screen->view(), ExamScreen::View::Editor);
    ExamScheduleEditor* editor = screen->editor();
    EXPECT_FALSE(button(screen, "Create Exam Schedule")->isVisible());
    // Nothing has been typed yet. An empty name is enough to keep the button off, and the reason
    // is already written under the box.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_EQ(text(editor, "nameError"), "Exam schedule name is required");
    EXPECT_EQ(editor->startPicker()->text(), "Mar 2, 2025");
    EXPECT_EQ(editor->endPicker()->text(), "Mar 8, 2025");
    EXPECT_EQ(editor->startTimePicker()->text(), "9:00 AM");
    // Both ends of the range belong to it: Mar 2 to Mar 8 gives seven columns, the 8th has a cell
    // and the 9th has none.
    EXPECT_TRUE(editor->cell(grade5, march(8)));
    EXPECT_FALSE(editor->cell(grade5, march(9)));
    // "No Exam" leads the list and the subjects follow by name, although they were stored as
    // Mathematics, Physics, Chemistry.
    EXPECT_EQ(items(screen, grade5, march(2)),
              (QStringList{"No Exam", "Chemistry", "Mathematics", "Physics"}));

    // The grid stays where it is when the name's error goes.
    auto* grid = editor->findChild<QWidget*>("scheduleGrid");
    // The position is taken relative to the editor before anything is typed, so the later
    // comparison shows whether the vanished error line gave up its room and pulled the grid
    // upwards.
    const QPoint gridAt = grid->mapTo(editor, QPoint());
    QTest::keyClicks(editor->nameBox(), "Mid-Term");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_FALSE(editor->findChild<QLabel*>("nameError")->isVisible());
    settle(screen);
    EXPECT_EQ(grid->mapTo(editor, QPoint()), gridAt);
    choose(screen, grade5, march(2), "Mathematics");
    // The subject is taken out of the class's other days only.
    EXPECT_FALSE(items(screen, grade5, march(3)).contains("Mathematics"));
    EXPECT_TRUE(items(screen, grade6, march(2)).contains("Mathematics"));
    choose(screen, grade5, march(3), "Physics");
    choose(screen, grade6, march(2), "Mathematics");
    editor->saveButton()->click();
    // Checked right after the click with no events run in between: the view changes inside the
    // click, while the write is reported later by the bar. A settle() before this line would hide
    // a page that waits for the database.
    EXPECT_EQ(screen->view(), ExamScreen::View::List) << "the editor closes at once";
    EXPECT_TRUE(sawBar("Created 3 exams for \"Mid-Term\" successfully: "));
    settle(screen);

    QList<ExamModel> exams = stored();
    ASSERT_EQ(exams.size(), 3);
    EXPECT_EQ(exams[0].name, "Mid-Term - Mathematics");
    EXPECT_EQ(exams[0].classId, QString::number(grade5));
    EXPECT_EQ(exams[0].className, "Grade 5 A");
    EXPECT_EQ(exams[0].subjectId, QString::number(maths));
    // The day is stored at midnight. The hours are kept apart, as text in the start and end times.
    EXPECT_EQ(exams[0].examDate, Timestamp(march(2), QTime(0, 0)));
    EXPECT_EQ(exams[0].startTime, "9:00 AM");
    EXPECT_EQ(exams[0].endTime, "12:00 PM");
    EXPECT_EQ(exams[0].duration, 180);
    EXPECT_EQ(exams[1].subjectId, QString::number(physics));
    EXPECT_EQ(exams[2].classId, QString::number(grade6));

    ASSERT_EQ(cards(screen).size(), 1);
    QWidget* card = cards(screen).first();
    EXPECT_EQ(text(card, "cardTitle"), "Mid-Term");
    EXPECT_EQ(text(card, "cardSubtitle"), "2 classes participating • 3 exams scheduled");
    EXPECT_EQ(text(card, "cardStatus"), "UPCOMING");
    // The card's dates come from the exams themselves. The editor's range ran to Mar 8, but the
    // last paper is on Mar 3.
    EXPECT_EQ(text(card, "cardDates"), "Mar 2, 2025 - Mar 3, 2025");
    // Mathematics is sat by both classes and counts once, and Chemistry has no exam, so three
    // papers give two subjects.
    EXPECT_EQ(figures(screen), (QStringList{"1", "3", "2", "2"}));

    // Edit: the grid comes back from the exams; clear one cell, change one,
    // add one.
    button(card, "Edit")->click();
    settle(screen);
    ASSERT_EQ(screen->view(), ExamScreen::View::Editor);
    EXPECT_EQ(editor->nameBox()->text(), "Mid-Term");
    EXPECT_EQ(editor->saveButton()->text(), "Update Schedule");
    EXPECT_EQ(editor->startPicker()->text(), "Mar 2, 2025");
    // An edit opens with the range of the stored exams, Mar 2 to Mar 3, and not with the week a
    // new schedule starts with.
    EXPECT_EQ(editor->endPicker()->text(), "Mar 3, 2025");
    EXPECT_EQ(editor->cell(grade5, march(2))->currentText(), "Mathematics");
    // Index -1 is a cell in which nothing has been chosen. It differs from "No Exam", which is
    // item 0 of the list and is used below to take an exam away.
    EXPECT_EQ(editor->cell(grade6, march(3))->currentIndex(), -1);
    choose(screen, grade5, march(3), "No Exam");
    choose(screen, grade6, march(2), "Chemistry");
    choose(screen, grade6, march(3), "Physics");
    editor->saveButton()->click();
    // The two updates are Grade 5 on Mar 2, saved again as it was, and Grade 6 on Mar 2, now
    // Chemistry. The one created is Grade 6 on Mar 3. The exam removed from Grade 5 on Mar 3 is
    // not mentioned in the message.
    EXPECT_TRUE(sawBar("Updated exam schedule: 2 updated, 1 created: "));
    settle(screen);
    exams = stored();
    // Three exams less the cleared one plus the new one is three again, so the count alone proves
    // little. The ids do: 2 is gone, 1 and 3 were changed in place, and the new row is 4.
    ASSERT_EQ(exams.size(), 3);
    EXPECT_EQ(exams[0].id, 1);
    EXPECT_EQ(exams[1].id, 3);
    EXPECT_EQ(exams[1].subjectId, QString::number(chemistry));
    EXPECT_EQ(exams[1].name, "Mid-Term - Chemistry");
    EXPECT_EQ(exams[2].id, 4);
    EXPECT_EQ(exams[2].examDate, Timestamp(march(3), QTime(0, 0)));

    // Delete, after the question.
    card = cards(screen).first();
    button(card, "Delete Schedule")->click();
    // The dialog is a window of its own and not a child of the page, so it is waited for by name.
    auto* dialog = waitForWindow<fluent::ContentDialog>("deleteScheduleDialog");
    ASSERT_TRUE(dialog);
    const QStringList shown = visibleLabelTexts(dialog);
    EXPECT_TRUE(
        shown.contains("Are you sure you want to delete the entire \"Mid-Term\" schedule?"));
    EXPECT_TRUE(shown.contains("This will delete 3 exams across 2 classes."));
    button(dialog, "Delete Schedule")->click();
    EXPECT_TRUE(sawBar("Exam schedule deleted successfully: "));
    EXPECT_TRUE(stored().isEmpty());
    settle(screen);
    EXPECT_TRUE(screen->findChild<QWidget*>("noSchedules")->isVisible());
}

// Every change signal of the four providers is written down as "store loading" or "store idle" in
// the order it arrives, and the order of loading is then read from the positions in that list.
TEST_F(ExamScreenTest, TheSchedulesAreReadFirstAndTheEditorsSourcesOnceTheyAreIn) {
    const qint64 grade5 = addClass("Grade 5");
    const qint64 maths = addSubject("Mathematics");
    addExam("Mid-Term - Mathematics", grade5, "Grade 5 A", maths, "Mathematics", march(3));
    AppContext& c = *m_app->context;
    QStringList seen;
    // The context object of the connections. It is declared after `seen`, so it is destroyed first
    // and the connections end before the list they write to; the providers live longer than this
    // function.
    QObject following;
    // `name` is copied into the handler, since the text passed in is gone by the time the signal
    // comes. The provider is held by reference and asked for its state at the moment of the
    // signal.
    const auto follow = [&](Provider& store, const QString& name) {
        QObject::connect(&store, &Provider::changed, &following, [&seen, &store, name] {
            seen.append(name + (store.isLoading() ? u" loading" : u" idle"));
        });
    };
    follow(c.examProvider(), "exams");
    follow(c.classProvider(), "classes");
    follow(c.subjectProvider(), "subjects");
    follow(c.teacherProvider(), "teachers");
    // The schedule cards the page shows when the classes start loading.
    int cardsBeforeClasses = -1;
    // Takes one sample, at the first signal with the classes loading; -1 means not taken yet, so
    // later reloads leave the number alone. open() has not returned at that point, so the page is
    // looked up through the window.
    QObject::connect(&c.classProvider(), &Provider::changed, &following, [&] {
        if (cardsBeforeClasses < 0 && c.classProvider().isLoading())
            if (auto* shown = m_window->findChild<ExamScreen*>())
                cardsBeforeClasses = int(cards(shown).size());
    });
    // The connections above have to be in place before this call, because the first load starts
    // and ends inside it.
    ExamScreen* screen = open();
    EXPECT_EQ(cardsBeforeClasses, 1) << "the list is drawn before the editor's sources load";
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), "exams loading");
    const qsizetype examsIn = seen.indexOf("exams idle");
    ASSERT_GE(examsIn, 0);
    for (const QString store : {"classes", "subjects", "teachers"}) {
        SCOPED_TRACE(store.toStdString());
        // indexOf() gives -1 for a store that never began to load. `examsIn` is at least 0, so
        // that case fails here as well.
        EXPECT_GT(seen.indexOf(store + " loading"), examsIn) << seen.join(", ").toStdString();
        EXPECT_TRUE(seen.contains(store + " idle"));
    }
    EXPECT_EQ(cards(screen).size(), 1);
    // The editor has its classes and subjects by the time the first load ends.
    screen->openEditor();
    settle(screen);
    // No further waiting is needed before this check: a store still loading at firstLoadFinished
    // would leave the list short.
    EXPECT_EQ(items(screen, grade5, march(2)), (QStringList{"No Exam", "Mathematics"}));
}

TEST_F(ExamScreenTest, TheEditorsCancelAndSaveEachShowAnIcon) {
    ExamScreen* screen = open();
    screen->openEditor();
    settle(screen);
    EXPECT_EQ(button(screen->editor(), "Cancel")->glyph(), fluent::Glyph(Icon::Dismiss));
    EXPECT_EQ(screen->editor()->saveButton()->glyph(), fluent::Glyph(Icon::Save));
}

// The checks follow the editor's rules one after another: the name, the times, the range of days.
// Each is broken and, apart from the last, put right again before the next, so a disabled button
// points at one cause.
TEST_F(ExamScreenTest, TheEditorRefusesWhatWouldBreakTheSchedule) {
    const qint64 grade5 = addClass("Grade 5");
    addSubject("Mathematics");
    ExamScreen* screen = open();
    button(screen, "Create Exam Schedule")->click();
    settle(screen);
    ExamScheduleEditor* editor = screen->editor();
    QTest::keyClicks(editor->nameBox(), "Term 1 - 2025");
    // " - " stands between the schedule's name and the subject in a stored exam's name. "Term 1 -
    // 2025 - Mathematics" would not show where the schedule's name ends. A hyphen without spaces,
    // as in "Mid-Term", is accepted.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(editor->findChild<QLabel*>("nameError")->isVisible());
    editor->nameBox()->clear();
    QTest::keyClicks(editor->nameBox(), "Term 1");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    choose(screen, grade5, march(2), "Mathematics");

    // An end time not after the start.
    editor->endTimePicker()->setTime(QTime(9, 0));
    // The signal is sent by hand in place of a choice made in the picker's dialog. 9:00 is equal
    // to the start time, and equal is refused as well as earlier.
    Q_EMIT editor->endTimePicker()->timeChosen(QTime(9, 0));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_EQ(text(editor, "timeError"), "The end time must be after the start time");
    // Enter in the name box is a second way to save and must obey the same rule as the disabled
    // button; the editor staying open shows that no save was started.
    QTest::keyClick(editor->nameBox(), Qt::Key_Return);
    settle(screen);
    EXPECT_EQ(screen->view(), ExamScreen::View::Editor);
    editor->endTimePicker()->setTime(QTime(11, 30));
    Q_EMIT editor->endTimePicker()->timeChosen(QTime(11, 30));
    EXPECT_TRUE(editor->saveButton()->isEnabled());

    // A start past the end moves the end a week on; the range then has eight days.
    Q_EMIT editor->startPicker()->dateChosen(march(10));
    EXPECT_EQ(editor->endPicker()->text(), "Mar 17, 2025");
    EXPECT_TRUE(editor->cell(grade5, march(17)));
    // The Mathematics chosen on Mar 2 has now lost its cell but is still held in the editor's
    // state. That is the one cell the message below counts.
    EXPECT_FALSE(editor->cell(grade5, march(2)));

    // Enter in the name box saves; the choice on the hidden day is not saved.
    QTest::keyClick(editor->nameBox(), Qt::Key_Return);
    EXPECT_TRUE(
        sawBar("No exams were saved: 1 chosen cells were not saved: their day lies "
               "outside the date range, or their subject or class is no longer stored."));
    EXPECT_TRUE(stored().isEmpty());
}

// One exam lies before the fixed today, Mar 1, and one after it. Such a schedule still reads
// UPCOMING and must survive an edit without its first day being pushed forward to today.
TEST_F(ExamScreenTest, AStoredStartBeforeTodayStaysWhenThePickerOpens) {
    const qint64 grade5 = addClass("Grade 5");
    const qint64 maths = addSubject("Mathematics");
    addExam("Mid - Mathematics", grade5, "Grade 5 A", maths, "Mathematics", QDate(2025, 2, 20));
    addExam("Mid - Mathematics", grade5, "Grade 5 A", maths, "Mathematics", march(4));
    ExamScreen* screen = open();
    ASSERT_EQ(cards(screen).size(), 1);
    EXPECT_EQ(text(cards(screen).first(), "cardStatus"), "UPCOMING");
    button(cards(screen).first(), "Edit")->click();
    settle(screen);
    ExamScheduleEditor* editor = screen->editor();
    EXPECT_EQ(editor->startPicker()->text(), "Feb 20, 2025");
    editor->startPicker()->click();
    auto* picker = waitForWindow<fluent::ContentDialog>("datePickerDialog");
    ASSERT_TRUE(picker);
    // OK is pressed without touching the calendar, so the picker has to hand back the date it was
    // opened with.
    button(picker, "OK")->click();
    settle(screen);
    // The state is checked as well as the text on the button: the face could still show Feb 20
    // while the state that gets saved had moved.
    EXPECT_EQ(screen->editorState().startDate, QDate(2025, 2, 20));
    EXPECT_EQ(editor->startPicker()->text(), "Feb 20, 2025");
}

// Whether a drop-down shows its current text whole on its face.
bool showsWhole(fluent::ComboBox* box) {
    // Without a choice the face shows the placeholder, so that is the text to measure. faceSize()
    // turns the text's width into the width the whole face needs; the height passed in is 0
    // because only the width is compared.
    const QString shown = box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
    return fluent::ComboBox::faceSize({box->fontMetrics().horizontalAdvance(shown), 0}).width() <=
           box->width();
}

// The tooltip a drop-down shows when the pointer rests on it; empty for none.
QString tipOf(fluent::ComboBox* box) {
    QToolTip::hideText();
    // The event is sent straight to the box, so there is no hover delay to wait for and the tip
    // can be read on the next line. It carries the same point twice, in the box's own coordinates
    // and in the screen's.
    QHelpEvent tip(QEvent::ToolTip, box->rect().center(), box->mapToGlobal(box->rect().center()));
    QCoreApplication::sendEvent(box, &tip);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Each day column is as wide as its longest subject name, from 120 to 240 units: a subject
// shows whole on its cell, a longer name is cut with the whole name as its tip, the open list
// shows every item whole, and the grid scrolls sideways past the window.
TEST_F(ExamScreenTest, TheGridShowsEachSubjectWholeAndScrollsSideways) {
    const qint64 grade5 = addClass("Grade 5");
    const qint64 grade6 = addClass("Grade 6", "B");
    addSubject("Mathematics");
    addSubject("Computer Science");
    const QString longest = "Advanced Placement Environmental Science";
    ASSERT_EQ(longest.size(), 40);
    ExamScreen* screen = open();
    // The first round has "Computer Science" as its longest name and shows columns narrower than
    // the limit. The second adds the 40-character name, which pushes them to the limit of 240.
    for (const bool withLongest : {false, true}) {
        SCOPED_TRACE(withLongest);
        if (withLongest) {
            addSubject(longest);
            // The subject was written past the provider, so the provider is told to read again.
            // The load is not awaited here; the waits below run until the new name has reached the
            // cell's list.
            detach(m_app->context->subjectProvider().loadSubjects());
            ASSERT_TRUE(waitUntil([&] {
                settle(screen);
                return screen->view() == ExamScreen::View::List && !screen->editor()->isVisible();
            }));
            button(screen, "Create Exam Schedule")->click();
            settle(screen);
            // Polls with settle() because the load may finish after the editor has opened; the
            // lists of an open grid then have to take the new subject in.
            ASSERT_TRUE(waitUntil([&] {
                settle(screen);
                return items(screen, grade5, march(2)).contains(longest);
            }));
        } else {
            button(screen, "Create Exam Schedule")->click();
            settle(screen);
        }
        ExamScheduleEditor* editor = screen->editor();
        choose(screen, grade5, march(2), "Computer Science");
        if (withLongest)
            choose(screen, grade6, march(2), longest);
        fluent::ComboBox* chosen = editor->cell(grade5, march(2));
        // A cell without a choice is measured next to the filled one: its placeholder must fit the
        // column too.
        fluent::ComboBox* empty = editor->cell(grade6, march(3));
        for (fluent::ComboBox* box : {chosen, empty}) {
            EXPECT_GE(box->width(), 120);
            EXPECT_LE(box->width(), 240);
            EXPECT_TRUE(showsWhole(box)) << box->currentText().toStdString();
            EXPECT_TRUE(tipOf(box).isEmpty());
        }
        if (withLongest) {
            fluent::ComboBox* cut = editor->cell(grade6, march(2));
            // The width stops at the limit whatever the name needs, which is why this cell is cut
            // and has a tip while the two above have none.
            EXPECT_EQ(cut->width(), 240);
            EXPECT_FALSE(showsWhole(cut));
            EXPECT_EQ(tipOf(cut), longest);
        } else {
            EXPECT_LT(chosen->width(), 240) << "no wider than its longest name needs";
        }
        // The open list shows each item whole, whatever the face's width.
        empty->showPopup();
        QAbstractItemView* list = empty->view();
        ASSERT_TRUE(list->isVisible());
        // sizeHintForColumn(0) is the width the widest item asks for, so a viewport at least that
        // wide cuts none of them.
        EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
        empty->hidePopup();

        // Seven days do not fit the window: the grid scrolls sideways, header and lines
        // together, and the window does not grow.
        auto* lines = editor->findChild<QScrollArea*>("gridRows");
        auto* header = editor->findChild<QScrollArea*>("gridHeader");
        // The dates and the lines are two separate scroll areas. Their contents must be equally
        // wide here and their scroll positions equal below, or the dates would no longer stand
        // over their columns.
        EXPECT_EQ(lines->widget()->width(), header->widget()->width());
        EXPECT_GT(lines->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(screen->width(), m_window->width());
        // Asking for the cell of the last day brings it into view, and so scrolls the lines
        // sideways. The checks that follow depend on this: the header must have moved along, and
        // the cell must lie fully inside the viewport.
        fluent::ComboBox* lastDay = editor->cell(grade6, march(8));
        ASSERT_TRUE(lastDay);
        EXPECT_EQ(header->horizontalScrollBar()->value(), lines->horizontalScrollBar()->value());
        EXPECT_TRUE(lines->viewport()->rect().contains(
            QRect(lastDay->mapTo(lines->viewport(), QPoint()), lastDay->size())));
        // Leaves without saving, so the next round starts from the list with an empty editor.
        button(editor, "Cancel")->click();
        settle(screen);
    }
}

// A year of days at 48 class-sections: only the cells near the view are drop-down lists, and
// they show the state however the clerk scrolls, narrows and widens the range. Tab goes from
// cell to cell along a line, then to the next line, and into the grid at a cell.
TEST_F(ExamScreenTest, AYearOfDaysBuildsOnlyTheCellsInView) {
    // Four sections to a grade: c = 0 is Grade 1 A, c = 4 is Grade 2 A and c = 47 is Grade 12 D.
    // The ids are kept in this order, which is also the order of the lines that the Tab checks
    // rely on.
    QList<qint64> classes;
    for (int c = 0; c < 48; ++c)
        classes.append(
            addClass(QStringLiteral("Grade %1").arg(c / 4 + 1), QString(QChar(u'A' + c % 4))));
    addSubject("Mathematics");
    addSubject("Physics");
    ExamScreen* screen = open();
    button(screen, "Create Exam Schedule")->click();
    settle(screen);
    ExamScheduleEditor* editor = screen->editor();
    const QDate first = march(2);
    // Both ends count, so adding 364 gives 365 days, Mar 2, 2025 to Mar 1, 2026. With 48 classes
    // that makes 17,520 cells.
    const QDate last = first.addDays(364);
    Q_EMIT editor->endPicker()->dateChosen(last);
    settle(screen);
    // Counts every drop-down list below the editor, hidden ones too, so boxes that were put aside
    // instead of reused would show up in the number.
    const auto built = [&] {
        return editor->findChildren<fluent::ComboBox*>().size();
    };
    // The grid's cells and the four of the settings row.
    EXPECT_LT(built(), 300);
    // A cell far outside the view can still be asked for; a day past the range gives none, even by
    // one day.
    EXPECT_TRUE(editor->cell(classes.last(), last));
    EXPECT_FALSE(editor->cell(classes.last(), last.addDays(1)));

    const qint64 far = classes[30];
    const QDate day200 = first.addDays(200);
    choose(screen, far, day200, "Physics");
    // Physics on day 200 is taken out of the lists of the same class both on the next day and on
    // the first day, 200 columns away. A list is therefore filled from the state and not from the
    // boxes that happen to exist. The class on the line above keeps every subject.
    EXPECT_EQ(items(screen, far, day200.addDays(1)), (QStringList{"No Exam", "Mathematics"}));
    EXPECT_EQ(items(screen, far, first), (QStringList{"No Exam", "Mathematics"}));
    EXPECT_EQ(items(screen, classes[29], day200),
              (QStringList{"No Exam", "Mathematics", "Physics"}));
    EXPECT_LT(built(), 300) << "scrolling reuses the cells that left the view";

    // The choice stays through a narrowed range, and shows when the range comes back.
    Q_EMIT editor->endPicker()->dateChosen(first.addDays(6));
    settle(screen);
    EXPECT_FALSE(editor->cell(far, day200));
    EXPECT_EQ(items(screen, far, first), (QStringList{"No Exam", "Mathematics"}));
    Q_EMIT editor->endPicker()->dateChosen(last);
    settle(screen);
    EXPECT_EQ(editor->cell(far, day200)->currentText(), "Physics");
    // The state holds the chosen cells and not the whole grid: one choice among 17,520 cells is
    // one entry, and narrowing and widening the range neither lost nor doubled it.
    EXPECT_EQ(screen->editorState().examGrid.cells().size(), 1);

    // Tab: along the line, then to the next line's first day.
    fluent::ComboBox* at = editor->cell(classes[0], last.addDays(-1));
    // Starts one day before the end of the line, so the first Tab stays on the line and the second
    // has to wrap. The wrap goes from the last column to the first, 364 columns back, to a cell
    // that must be brought into view before it can take the focus.
    at->setFocus(Qt::TabFocusReason);
    QTest::keyClick(at, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor->cell(classes[0], last));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor->cell(classes[1], first));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), editor->cell(classes[0], last));

    // From the control before the grid (Cancel, while the schedule has no name to save),
    // Tab comes to a cell of the grid, and Tab back from the grid's first cell returns.
    QWidget* before = button(editor, "Cancel");
    before->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), before);
    QTest::keyClick(before, Qt::Key_Tab);
    const QWidget* entered = QApplication::focusWidget();
    ASSERT_TRUE(entered);
    // Tab may enter at whichever cell is in view, so the name's prefix is checked and not a
    // particular class or day.
    EXPECT_TRUE(entered->objectName().startsWith(QStringLiteral("cell_")))
        << entered->objectName().toStdString();
    fluent::ComboBox* firstCell = editor->cell(classes[0], first);
    firstCell->setFocus(Qt::TabFocusReason);
    QTest::keyClick(firstCell, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

// The cell the clerk is in may go while the page stays: its line read anew from the store,
// its day left out of a narrowed range, its class deleted. The focus stays in the grid, on
// the same cell where it is still shown, else on the nearest; never on the navigation.
TEST_F(ExamScreenTest, TheFocusStaysInTheGridWhenItsCellGoes) {
    // The three cases run one after another on the same page and build on each other. By the third
    // the range is already down to Mar 2 to Mar 5, so the day used there has to lie inside it.
    const qint64 grade4 = addClass("Grade 4");
    const qint64 grade5 = addClass("Grade 5");
    const qint64 grade6 = addClass("Grade 6");
    addSubject("Mathematics");
    // The page sits inside a navigation view here, unlike in open(), because that is where the
    // focus would land if a vanished cell simply let go of it.
    auto* nav = new fluent::NavigationView();
    m_window->layout()->setContentsMargins(0, 0, 0, 0);
    m_window->layout()->addWidget(nav);
    ExamScreen* screen = nullptr;
    nav->addItem(Icon::Home, QStringLiteral("Dashboard"), [] { return new QWidget(); });
    // The page is made when its entry is selected, so `screen` is null until setSelectedIndex()
    // below has run.
    nav->addItem(Icon::ClipboardTask, QStringLiteral("Exams"), [&] {
        screen = new ExamScreen(*m_app->context);
        return screen;
    });
    nav->setSelectedIndex(1);
    ASSERT_TRUE(screen);
    QSignalSpy loaded(screen, &ExamScreen::firstLoadFinished);
    m_window->resize(1280, 800);
    m_window->show();
    m_window->activateWindow();
    // The focus checks need an active window: in an inactive one setFocus() is only remembered,
    // and QApplication::focusWidget() does not report the box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ASSERT_TRUE(loaded.wait(10000));
    settle(screen);
    button(screen, "Create Exam Schedule")->click();
    settle(screen);
    ExamScheduleEditor* editor = screen->editor();
    ClassProvider& classes = m_app->context->classProvider();
    // Compares by object name and not by pointer, because the box on a cell may be a different one
    // after its line was rebuilt. The case where nothing has the focus gets a text of its own.
    const auto focusedCell = [] {
        QWidget* at = QApplication::focusWidget();
        return at ? at->objectName() : QStringLiteral("<none>");
    };
    // Must follow the grid's own naming: a class id of 2 on Mar 4 gives "cell_2_2025-03-04".
    const auto cellName = [](qint64 classId, const QDate& day) {
        return QStringLiteral("cell_%1_%2").arg(classId).arg(day.toString(Qt::ISODate));
    };

    // `classId` and `day` name the cell that has the focus before `go` is run; `expected` gives
    // the name of the cell that must have it afterwards.
    struct Case {
        const char* what;
        qint64 classId;
        QDate day;
        std::function<void()> go;
        std::function<QString()> expected;
    };
    const Case cases[] = {
        {"another class is renamed, so every line is read anew", grade5, march(4),
         [&] {
             // A copy is changed, so the provider's own entry stays as it is until updateClass()
             // replaces it. The next line makes sure that the first class is the one meant and not
             // the one with the focus.
             ClassModel renamed = *classes.allClasses().first();
             ASSERT_EQ(renamed.id, grade4);
             renamed.className = QStringLiteral("Grade 4 Blue");
             ASSERT_TRUE(await(classes.updateClass(renamed)));
         },
         [&] {
             return cellName(grade5, march(4));
         }},
        {"the range leaves out the cell's day", grade5, march(7),
         [&] { Q_EMIT editor->endPicker()->dateChosen(march(5)); },
         [&] {
             // Mar 7 is gone with the range, and Mar 5 is the closest day left on the same line.
             return cellName(grade5, march(5));
         }},
        {"the cell's class is deleted", grade6, march(3),
         [&] { ASSERT_TRUE(await(classes.deleteClass(grade6))); },
         [&] {
             // Grade 6 was the last line, so the focus moves up to the same day of Grade 5.
             return cellName(grade5, march(3));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fluent::ComboBox* box = editor->cell(c.classId, c.day);
        ASSERT_TRUE(box);
        box->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), box);
        c.go();
        settle(screen);
        EXPECT_EQ(focusedCell(), c.expected());
        EXPECT_TRUE(QApplication::focusWidget()->isVisible());
    }
    // The renamed class still has its line, so the first case changed the grid's content without
    // dropping the class.
    EXPECT_TRUE(editor->cell(grade4, march(3)));
}

// Narrowing the range hides some exams from the grid; a new name and new times still reach
// them, they are counted, and the schedule stays one card.
TEST_F(ExamScreenTest, ARenameAndNewTimesReachTheExamsOnDaysTheRangeHides) {
    const qint64 grade5 = addClass("Grade 5");
    const qint64 maths = addSubject("Mathematics");
    const qint64 physics = addSubject("Physics");
    const qint64 chemistry = addSubject("Chemistry");
    addExam("Mid - Mathematics", grade5, "Grade 5 A", maths, "Mathematics", march(3));
    addExam("Mid - Physics", grade5, "Grade 5 A", physics, "Physics", march(5));
    addExam("Mid - Chemistry", grade5, "Grade 5 A", chemistry, "Chemistry", march(6));
    ExamScreen* screen = open();
    ASSERT_EQ(cards(screen).size(), 1);
    button(cards(screen).first(), "Edit")->click();
    settle(screen);
    ExamScheduleEditor* editor = screen->editor();
    // The range is now Mar 3 to Mar 4, so one of the three exams is visible and those of Mar 5 and
    // Mar 6 are hidden.
    Q_EMIT editor->endPicker()->dateChosen(march(4));
    settle(screen);
    EXPECT_FALSE(editor->cell(grade5, march(5)));
    editor->nameBox()->clear();
    QTest::keyClicks(editor->nameBox(), "Finals");
    editor->endTimePicker()->setTime(QTime(13, 0));
    Q_EMIT editor->endTimePicker()->timeChosen(QTime(13, 0));
    editor->saveButton()->click();
    // One visible exam and two hidden ones are counted together. A count of 1 would mean that the
    // hidden ones had kept the old name.
    EXPECT_TRUE(sawBar("Updated exam schedule: 3 updated: "));
    settle(screen);
    const QList<ExamModel> exams = stored();
    ASSERT_EQ(exams.size(), 3);
    const QStringList names{"Finals - Mathematics", "Finals - Physics", "Finals - Chemistry"};
    for (qsizetype i = 0; i < exams.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(exams[i].name, names[i]);
        EXPECT_EQ(exams[i].startTime, "9:00 AM");
        EXPECT_EQ(exams[i].endTime, "1:00 PM");
        // The duration has to follow the new end time: 9:00 AM to 1:00 PM is 4 hours, 240 minutes.
        EXPECT_EQ(exams[i].duration, 240);
    }
    // A hidden exam takes over the name and the times but keeps its own day.
    EXPECT_EQ(exams[1].examDate, Timestamp(march(5), QTime(0, 0)));
    // Schedules are told apart by name, so a single exam still called "Mid" would appear here as a
    // second card.
    ASSERT_EQ(cards(screen).size(), 1);
    EXPECT_EQ(text(cards(screen).first(), "cardTitle"), "Finals");
    EXPECT_EQ(text(cards(screen).first(), "cardSubtitle"),
              "1 classes participating • 3 exams scheduled");
}

// The editor opens with the first exam's times. A save that sets no new times leaves a
// hidden exam at its own other times, and does not count it.
TEST_F(ExamScreenTest, AnExamOnAHiddenDayKeepsItsOwnTimesWhenNoNewTimesAreSet) {
    const qint64 grade5 = addClass("Grade 5");
    const qint64 maths = addSubject("Mathematics");
    const qint64 physics = addSubject("Physics");
    addSubject("Chemistry");
    addExam("Mid - Mathematics", grade5, "Grade 5 A", maths, "Mathematics", march(3));
    // The id is kept because this row gets its own hours below and is compared as a whole after
    // the save.
    const qint64 late = addExam("Mid - Physics", grade5, "Grade 5 A", physics, "Physics", march(6));
    // Without a WHERE this sets both exams. 10:00 AM to 1:00 PM is again 180 minutes, so the
    // stored duration stays right. The next statement then gives the later exam two hours in the
    // afternoon, 120 minutes.
    seed::exec(db(), "UPDATE exams SET start_time = '10:00 AM', end_time = '1:00 PM'");
    seed::exec(db(),
               "UPDATE exams SET start_time = '2:00 PM', end_time = '4:00 PM', "
               "duration = 120 WHERE id = " +
                   QString::number(late));
    // The whole row is kept, so the comparison after the save catches a write to any column and
    // not just to the times.
    const Row before = await(db()->rawQuery("SELECT * FROM exams WHERE id = ?", {late})).value(0);
    ExamScreen* screen = open();
    ASSERT_EQ(cards(screen).size(), 1);
    button(cards(screen).first(), "Edit")->click();
    settle(screen);
    ExamScheduleEditor* editor = screen->editor();
    // The editor has one pair of times for the whole schedule and takes it from the first exam,
    // not from the one at 2:00 PM.
    EXPECT_EQ(editor->startTimePicker()->time(), QTime(10, 0));
    Q_EMIT editor->endPicker()->dateChosen(march(4));
    settle(screen);
    choose(screen, grade5, march(4), "Chemistry");
    editor->saveButton()->click();
    // The visible Mathematics is the one updated and Chemistry on Mar 4 the one created. The
    // hidden Physics was left alone and so is missing from the count.
    EXPECT_TRUE(sawBar("Updated exam schedule: 1 updated, 1 created: "));
    settle(screen);
    EXPECT_EQ(await(db()->rawQuery("SELECT * FROM exams WHERE id = ?", {late})).value(0), before);
    const QList<ExamModel> exams = stored();
    ASSERT_EQ(exams.size(), 3);
    EXPECT_EQ(exams[2].subjectName, "Chemistry");
    // A new exam takes the times shown in the editor, here those of the first exam.
    EXPECT_EQ(exams[2].startTime, "10:00 AM");
    EXPECT_EQ(exams[2].endTime, "1:00 PM");
}

TEST_F(ExamScreenTest, FailingWritesEndInAnErrorBarAndTheErrorView) {
    const qint64 grade5 = addClass("Grade 5");
    const qint64 maths = addSubject("Mathematics");
    const qint64 physics = addSubject("Physics");
    const qint64 first =
        addExam("Mid - Mathematics", grade5, "Grade 5 A", maths, "Mathematics", march(3));
    addExam("Mid - Physics", grade5, "Grade 5 A", physics, "Physics", march(4));
    ExamScreen* screen = open();

    // The condition singles out one row, so one delete fails and the other goes through: the
    // message must report both, and one exam must be left. It also shows that the failure of one
    // exam does not bring the other back.
    failWrites("DELETE", QStringLiteral("OLD.id = %1").arg(first));
    button(cards(screen).first(), "Delete Schedule")->click();
    auto* dialog = waitForWindow<fluent::ContentDialog>("deleteScheduleDialog");
    ASSERT_TRUE(dialog);
    button(dialog, "Delete Schedule")->click();
    EXPECT_TRUE(sawBar("Failed to delete exam schedule: 1 deleted, 1 failed."));
    EXPECT_FALSE(bars().contains("Exam schedule deleted successfully: "));
    settle(screen);
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Error);
    EXPECT_EQ(stored().size(), 1);

    // Retry brings the list back with what is left.
    seed::exec(db(), "DROP TRIGGER fail_DELETE");
    screen->frame()->findChild<fluent::Button*>("retryButton")->click();
    // The retry loads in the background, so the page is settled again and again until the content
    // is back instead of once.
    EXPECT_TRUE(waitUntil([&] {
        settle(screen);
        return screen->frame()->face() == StateFrame::Face::Content;
    }));
    ASSERT_EQ(cards(screen).size(), 1);
    EXPECT_EQ(text(cards(screen).first(), "cardSubtitle"),
              "1 classes participating • 1 exams scheduled");

    // A failing insert is an error, never a success.
    failWrites("INSERT");
    button(screen, "Create Exam Schedule")->click();
    settle(screen);
    QTest::keyClicks(screen->editor()->nameBox(), "Finals");
    choose(screen, grade5, march(2), "Mathematics");
    choose(screen, grade5, march(3), "Physics");
    screen->editor()->saveButton()->click();
    // Both inserts were refused, so two are counted as failed and the table still has just the row
    // that survived the delete.
    EXPECT_TRUE(sawBar("Failed to save exam schedule: 2 failed."));
    EXPECT_EQ(stored().size(), 1);
}

// Holds a save back on the database worker and uses the editor again in the meantime. When the
// save ends it may report its result, but must not close or overwrite what the clerk has begun
// since.
TEST_F(ExamScreenTest, AnEditorOpenedWhileASaveRunsKeepsItsOwnState) {
    const qint64 grade5 = addClass("Grade 5");
    addSubject("Mathematics");
    addSubject("Physics");
    ExamScreen* screen = open();
    button(screen, "Create Exam Schedule")->click();
    settle(screen);
    QTest::keyClicks(screen->editor()->nameBox(), "Mid-Term");
    choose(screen, grade5, march(2), "Mathematics");
    {
        // Database work queued from here on waits until `hold` goes out of scope at the closing
        // brace. The save is therefore still pending during everything in this block.
        WorkerHold hold(db());
        screen->editor()->saveButton()->click();
        settle(screen);
        // Opened again while the save waits: empty, and filled anew.
        button(screen, "Create Exam Schedule")->click();
        settle(screen);
        EXPECT_EQ(screen->editor()->nameBox()->text(), "");
        EXPECT_EQ(screen->editor()->cell(grade5, march(2))->currentIndex(), -1);
        QTest::keyClicks(screen->editor()->nameBox(), "Finals");
        choose(screen, grade5, march(4), "Physics");
    }
    // The message carries the name from the moment of saving, "Mid-Term", although the name box
    // says "Finals" by now.
    EXPECT_TRUE(sawBar("Created 1 exams for \"Mid-Term\" successfully: "));
    settle(screen);
    EXPECT_EQ(screen->view(), ExamScreen::View::Editor);
    EXPECT_EQ(screen->editor()->nameBox()->text(), "Finals");
    EXPECT_EQ(screen->editor()->cell(grade5, march(4))->currentText(), "Physics");
    const QList<ExamModel> exams = stored();
    ASSERT_EQ(exams.size(), 1);
    // Only the first schedule was saved; the Physics chosen in the reopened editor is not part of
    // it.
    EXPECT_EQ(exams[0].name, "Mid-Term - Mathematics");
}

class DateSheetTest : public ExamScreenTest {
protected:
    // Term One: four classes, every day of two weeks from Mar 3.
    void addTerm() {
        const QStringList subjects{"Mathematics", "Physics", "Chemistry", "Biology",
                                   "English",     "Urdu",    "History"};
        QList<qint64> subjectIds;
        for (const QString& s : subjects) subjectIds.append(addSubject(s));
        for (int c = 1; c <= 4; ++c) {
            const QString name = QStringLiteral("Grade %1").arg(c);
            m_classIds.append(addClass(name, "A"));
        }
        // The days are the outer loop, so the rows are stored day by day with ids 4 * d + c + 1,
        // and 56 in all. Grade 1 on Mar 6 is d = 3, c = 0, which is id 13; the details test
        // deletes that row by its number.
        for (int d = 0; d < 14; ++d) {
            for (int c = 0; c < 4; ++c) {
                // Shifts the subjects by one for each class and each day. On the first day Grade 1
                // has Mathematics and Grade 4 Biology; on the second day Grade 1 has Physics. No
                // two classes share a subject on a day, and a class meets the same one again after
                // seven days.
                const int s = (d + c) % 7;
                addExam("Term One - " + subjects[s], m_classIds[c],
                        QStringLiteral("Grade %1 A").arg(c + 1), subjectIds[s], subjects[s],
                        march(3).addDays(d));
            }
        }
    }
    // Filled by addTerm() and empty before it. Index 1 is Grade 2.
    QList<qint64> m_classIds;
};

// A schedule of `classes` class-sections, every one sitting a paper on each of `days` days
// from Mar 3, written in one job.
class LargeScheduleTest : public ExamScreenTest {
protected:
    // Bypasses the fixture's addExam() helper, which waits for the database after every row. Here
    // the test waits once for the whole schedule.
    void addLargeSchedule(int classes, int days) {
        const QStringList subjects{"Mathematics", "Physics",   "Chemistry",
                                   "Biology",     "English",   "Urdu",
                                   "History",     "Geography", "Computer Science"};
        QList<qint64> subjectIds;
        for (const QString& name : subjects) subjectIds.append(addSubject(name));
        // The job captures copies, so it depends on nothing that belongs to the calling function
        // while it runs.
        const auto job = [=](SqlSession& session) {
            for (int c = 0; c < classes; ++c) {
                ClassModel k;
                // Four sections to a grade: with 300 classes the last one, c = 299, is Grade 75 D.
                k.className = QStringLiteral("Grade %1").arg(c / 4 + 1);
                k.section = QString(QChar(u'A' + c % 4));
                const qint64 id = session.insert(QStringLiteral("classes"), k.toMap());
                for (int d = 0; d < days; ++d) {
                    // Nine subjects in turn, so a class does not repeat one within nine days; the
                    // six days used below stay under that.
                    const qsizetype s = (c + d) % subjects.size();
                    ExamModel e;
                    e.name = QStringLiteral("Finals - ") + subjects[s];
                    e.classId = QString::number(id);
                    e.className = k.className + u' ' + k.section;
                    e.subjectId = QString::number(subjectIds[s]);
                    e.subjectName = subjects[s];
                    e.examDate = Timestamp(march(3).addDays(d), QTime(0, 0));
                    e.startTime = QStringLiteral("9:00 AM");
                    e.endTime = QStringLiteral("12:00 PM");
                    e.duration = 180;
                    e.totalMarks = 100;
                    e.status = QStringLiteral("upcoming");
                    session.insert(QStringLiteral("exams"), e.toMap());
                }
            }
            return 0;
        };
        await(db()->run(job));
    }
};

// Where the details' pieces stand and how far the view scrolls.
QStringList detailsLayout(ExamScheduleDetails* details) {
    // Written as lines of text so that two layouts can be compared in one check, and a failure
    // shows which piece moved and by how much.
    QStringList out;
    auto* scroll = details->findChild<QScrollArea*>("detailsScroll");
    out << QStringLiteral("scroll range %1, at %2")
               .arg(scroll->verticalScrollBar()->maximum())
               .arg(scroll->verticalScrollBar()->value());
    out << QStringLiteral("view %1x%2, shown %3x%4")
               .arg(details->width())
               .arg(details->height())
               .arg(scroll->viewport()->width())
               .arg(scroll->viewport()->height());
    for (const char* name : {"detailsTitle", "classFilter", "dateFilter", "scheduleSummary",
                             "detailsTable", "examTable"}) {
        auto* w = details->findChild<QWidget*>(name);
        // A piece that is not there is written as 0,0 0x0 instead of ending in a crash. Positions
        // are taken relative to the details view, so a change of the scroll position shows in them
        // too.
        const QRect r = w ? QRect(w->mapTo(details, QPoint()), w->size()) : QRect();
        out << QStringLiteral("%1 %2,%3 %4x%5")
                   .arg(QLatin1String(name))
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height());
    }
    return out;
}

// The details of 1,800 papers show at once at the place and size they keep: nothing moves
// or changes size once the view has first been painted.
TEST_F(LargeScheduleTest, TheDetailsOfALargeScheduleAppearAtTheirFinalLayout) {
    // 300 classes on 6 days each are the 1,800 papers.
    addLargeSchedule(300, 6);
    ExamScreen* screen = open();
    ASSERT_EQ(cards(screen).size(), 1);
    ExamScheduleDetails* details = screen->details();
    auto* scroll = details->findChild<QScrollArea*>("detailsScroll");
    ASSERT_TRUE(scroll);
    QStringList atFirstPaint;
    // Runs `seen` once, at the first paint event sent to the watched widget. An event filter is
    // called before the widget handles the event, so the layout is recorded as it stands when the
    // first picture is drawn.
    struct FirstPaint : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && seen) {
                seen();
                seen = {};
            }
            // False passes the event on; true would swallow it and the widget would not be
            // painted.
            return false;
        }
    } firstPaint;
    firstPaint.seen = [&] {
        atFirstPaint = detailsLayout(details);
    };
    scroll->widget()->installEventFilter(&firstPaint);
    button(cards(screen).first(), "View Details")->click();
    ASSERT_EQ(screen->view(), ExamScreen::View::Details);
    // settle() is left out on purpose until the first paint is recorded: it would run the pending
    // refresh and could finish a layout that a clerk would still have seen moving.
    ASSERT_TRUE(waitUntil([&] { return !atFirstPaint.isEmpty(); }));
    // Gives late layout passes and timers time to act, so that a view which corrects itself
    // shortly after the first paint is caught by the comparison.
    QTest::qWait(400);
    settle(screen);
    EXPECT_EQ(detailsLayout(details), atFirstPaint);
    // Guards against two equal but empty layouts: 1,800 rows of more than 20 units each need a
    // scroll range beyond 36,000.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 1800 * 20);
    scroll->widget()->removeEventFilter(&firstPaint);
}

TEST_F(DateSheetTest, TwoWeeksFlowOverPagesWithOneHeadingRow) {
    addTerm();
    ExamScreen* screen = open();
    ASSERT_EQ(cards(screen).size(), 1);
    button(cards(screen).first(), "Print")->click();
    ASSERT_TRUE(waitUntil([&] { return printed().calls.size() == 1; }));
    // The spaces of the schedule's name become underscores and "_Schedule.pdf" is added: "Term
    // One" gives this name.
    EXPECT_EQ(printed().calls[0].suggestedName, "Term_One_Schedule.pdf");
    EXPECT_TRUE(bars().isEmpty()) << "a print ends silently";
    const QStringList pages = pdf_readback::pageTexts(printed().calls[0].pdf);
    ASSERT_GE(pages.size(), 2);
    // Allows any white space between the headings, line breaks included, because text read back
    // from a PDF need not keep the columns on one line.
    const QRegularExpression heading(QStringLiteral("Date\\s+Class\\s+Subject"));
    EXPECT_TRUE(pages[0].contains(heading));
    for (qsizetype p = 1; p < pages.size(); ++p) EXPECT_FALSE(pages[p].contains(heading)) << p;
    // A page's first row names its day, also where the day began on the page before.
    for (qsizetype p = 1; p < pages.size(); ++p) {
        const QStringList lines = pages[p].split(u'\n');
        // The heading and the page's other texts have no "Grade " in them, so the first line that
        // has it is the page's first table row.
        const auto first = std::find_if(lines.begin(), lines.end(),
                                        [](const QString& l) { return l.contains("Grade "); });
        ASSERT_NE(first, lines.end()) << p;
        EXPECT_TRUE(first->contains(QRegularExpression("Mar \\d+, 2025"))) << first->toStdString();
    }
    EXPECT_TRUE(pages[0].contains("Term One"));
    EXPECT_TRUE(pages[0].contains("Generated on: Mar 1, 2025"));
    EXPECT_TRUE(pages[0].contains("Date Range: Mar 3, 2025 - Mar 16, 2025"));
    EXPECT_TRUE(pages[0].contains("Status: UPCOMING"));
    const QString all = pages.join('\n');
    // Each day's date once, on the first of its four rows, where the day is on one page.
    EXPECT_EQ(all.count("Mar 5, 2025"), 1);
    EXPECT_EQ(all.count("Mar 9, 2025"), 1);
    EXPECT_EQ(all.count("Grade 3 A"), 14);
    // Days run in date order over the pages.
    EXPECT_LT(all.indexOf("Mar 9, 2025"), all.indexOf("Mar 10, 2025"));
    // Cuts out the text from one date to the next. It holds the four rows of Mar 5, of which the
    // first alone names the day.
    const QString rowOfDay = all.mid(all.indexOf("Mar 5, 2025"),
                                     all.indexOf("Mar 6, 2025") - all.indexOf("Mar 5, 2025"));
    EXPECT_EQ(rowOfDay.count("Grade "), 4);

    // From the details with a class filter: that class's papers under the filtered title.
    button(cards(screen).first(), "View Details")->click();
    settle(screen);
    ASSERT_EQ(screen->view(), ExamScreen::View::Details);
    fluent::ComboBox* classes = screen->details()->classFilter();
    // One entry for all classes and then the four classes.
    ASSERT_EQ(classes->count(), 5);
    classes->choose(classes->findText("Grade 2 A"));
    settle(screen);
    EXPECT_EQ(screen->details()->filtered().size(), 14);
    button(screen, "Print Schedule")->click();
    ASSERT_TRUE(waitUntil([&] { return printed().calls.size() == 2; }));
    // A filtered print takes its file name from the title with "(Filtered)" added, so it does not
    // get the same name as the full sheet.
    EXPECT_EQ(printed().calls[1].suggestedName, "Term_One_(Filtered)_Schedule.pdf");
    const QString filtered = pdf_readback::pageTexts(printed().calls[1].pdf).join('\n');
    EXPECT_TRUE(filtered.contains("Term One (Filtered)"));
    EXPECT_EQ(filtered.count("Grade 2 A"), 14);
    EXPECT_EQ(filtered.count("Grade 1 A"), 0);
}

// WinAnsi, the Windows-1252 set, has a code for € but none for Ł. The two schedules sit on either
// side of that border: one must fail with a message that names the character, and the other must
// print.
TEST_F(DateSheetTest, ACharacterOutsideWinAnsiIsAnErrorNotASilentPrint) {
    const qint64 klass = addClass("Łódź", "A");
    const qint64 euro = addClass("Class €", "B");
    const qint64 maths = addSubject("Mathematics");
    addExam("Polish - Mathematics", klass, "Łódź A", maths, "Mathematics", march(3));
    addExam("Euro - Mathematics", euro, "Class € B", maths, "Mathematics", march(3));
    ExamScreen* screen = open();
    ASSERT_EQ(cards(screen).size(), 2);
    button(cardNamed(screen, "Polish"), "Print")->click();
    ASSERT_TRUE(waitUntil([&] { return !bars().isEmpty(); }));
    EXPECT_TRUE(lastBar().startsWith("Failed to print exam schedule: ")) << lastBar().toStdString();
    EXPECT_TRUE(lastBar().contains(QStringLiteral("Ł"))) << lastBar().toStdString();
    // The failure comes before the hand-over, so no incomplete sheet reaches the print service.
    EXPECT_TRUE(printed().calls.isEmpty());

    button(cardNamed(screen, "Euro"), "Print")->click();
    ASSERT_TRUE(waitUntil([&] { return printed().calls.size() == 1; }));
    EXPECT_TRUE(pdf_readback::pageTexts(printed().calls[0].pdf).join("").contains("Class € B"));

    // A hand-over failure is named too.
    printed().failure = "the disk is full";
    button(cardNamed(screen, "Euro"), "Print")->click();
    EXPECT_TRUE(sawBar("Failed to print exam schedule: the disk is full"));
}

TEST_F(DateSheetTest, DetailsFiltersAndTables) {
    addTerm();
    ExamScreen* screen = open();
    button(cards(screen).first(), "View Details")->click();
    settle(screen);
    ExamScheduleDetails* details = screen->details();
    EXPECT_EQ(text(details, "detailsTitle"), "Term One - Details");
    EXPECT_EQ(text(details, "summaryHeading"), "Schedule Summary");
    // 14 days with 4 classes each make 56 rows.
    EXPECT_EQ(details->findChildren<QWidget*>("examRow").size(), 56);
    fluent::ComboBox* dates = details->dateFilter();
    // Item 0 stands for all dates, so the 14 days take the indexes 1 to 14.
    ASSERT_EQ(dates->count(), 15);
    EXPECT_EQ(dates->itemText(1), "Mar 3, 2025");
    EXPECT_EQ(dates->itemText(14), "Mar 16, 2025");

    dates->choose(dates->findText("Mar 5, 2025"));
    settle(screen);
    EXPECT_EQ(text(details, "summaryHeading"), "Filtered Schedule Summary");
    EXPECT_EQ(text(details, "bandTitle"), "Mar 5, 2025 - Exam Schedule");
    EXPECT_EQ(text(details, "bandCount"), "4 exams scheduled");

    // A class on a day: one paper; on a day the class has none, the empty note.
    details->classFilter()->choose(1);
    settle(screen);
    EXPECT_EQ(text(details, "bandCount"), "1 exams scheduled");
    QStringList summary;
    for (QLabel* l : details->findChildren<QLabel*>("summaryLine")) summary.append(l->text());
    // The last two lines come from the two filters in force. The date range shrinks to a single
    // date, since the one paper left is both the first and the last.
    EXPECT_EQ(summary, (QStringList{"Total Exams: 1", "Date Range: Mar 5, 2025", "Status: UPCOMING",
                                    "Class: Grade 1 A", "Date: Mar 5, 2025"}));
    // Grade 1's paper of Mar 6 (rows go day by day, four classes a day).
    seed::exec(db(), "DELETE FROM exams WHERE id = 13");
    // The view keeps the list it was opened with; back and open again to see the change.
    details->findChild<fluent::Button*>("detailsBack")->click();
    settle(screen);
    EXPECT_EQ(screen->view(), ExamScreen::View::List);
    // The row was deleted past the provider, so the provider has to read again before the list can
    // show 55 exams.
    detach(m_app->context->examProvider().loadExams());
    EXPECT_TRUE(waitUntil([&] {
        settle(screen);
        const QList<QWidget*> shown = cards(screen);
        return shown.size() == 1 && text(shown.first(), "cardSubtitle").contains("55 exams");
    }));
    button(cards(screen).first(), "View Details")->click();
    settle(screen);
    EXPECT_EQ(text(details, "summaryHeading"), "Schedule Summary") << "opened again unfiltered";
    details->classFilter()->choose(1);
    // The day is still offered although Grade 1 has no paper on it any more: the other three
    // classes do, and the date list covers the whole schedule.
    dates->choose(dates->findText("Mar 6, 2025"));
    settle(screen);
    EXPECT_TRUE(details->findChild<QWidget*>("noClassExams"));
    summary.clear();
    for (QLabel* l : details->findChildren<QLabel*>("summaryLine")) summary.append(l->text());
    // With no paper left there is no first or last day and no status to derive: the range stays
    // empty after its label and the status reads UNKNOWN. The lines for the filters come after
    // these three and are not compared.
    EXPECT_EQ(summary.mid(0, 3),
              (QStringList{"Total Exams: 0", "Date Range: ", "Status: UNKNOWN"}));
}

// A theme change draws the list again in the cards it keeps, each now with another schedule:
// the dates, classes and exams of each show whole, in the room their own texts take, and the
// figures' labels take the new theme's grey.
TEST_F(DateSheetTest, AfterAThemeChangeTheCardsShowWholeAndTheLabelsInItsGrey) {
    addTerm();
    // A second schedule with other dates and other counts, so that a card which changes places has
    // to make room for different texts. The subject id 1 is Mathematics, the first subject
    // addTerm() stores.
    addExam("Unit Test 1", m_classIds[1], "Grade 2 A", 1, "Mathematics", QDate(2025, 2, 10));
    ExamScreen* screen = open();
    m_window->resize(804, 592);
    // Dark comes first so that both rounds are real changes of the theme.
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark);
        applyTestTheme(dark);
        settle(screen);
        const QList<QLabel*> dates = screen->findChildren<QLabel*>("cardDates");
        ASSERT_EQ(dates.size(), 2);
        for (const char* fact : {"cardDates", "cardClasses", "cardExams"})
            for (QLabel* l : screen->findChildren<QLabel*>(fact)) {
                SCOPED_TRACE(l->text().toStdString());
                // A label narrower than its size hint would cut its text. This is where a card
                // that kept the room of its former schedule would fail.
                EXPECT_GE(l->width(), l->sizeHint().width());
            }
        // Read after the change and from the theme itself, so the expected grey is the current
        // theme's in both rounds.
        const QColor grey = fluent::Theme::instance().colors().secondaryText;
        const QList<QLabel*> labels = screen->findChildren<QLabel*>("statLabel");
        ASSERT_EQ(labels.size(), 4);
        for (QLabel* l : labels)
            EXPECT_EQ(l->palette().color(QPalette::WindowText), grey) << l->text().toStdString();
    }
}

// Long subject names in the editor and the details at both window sizes and in both themes:
// the editor's cells show "Computer Science" whole and cut only the 40-character name, whose
// tip is the whole name; the details' subject column breaks that name into lines.
TEST_F(ExamScreenTest, LongSubjectNamesInTheEditorAndTheDetails) {
    const QString longest = "Advanced Placement Environmental Science";
    QList<qint64> classes;
    // The last name is long on purpose, to put the class column under the same strain as the
    // subject column.
    for (const char* name : {"Grade 9", "Grade 10", "O Level Computer Science Stream"})
        classes.append(addClass(name, "A"));
    const qint64 cs = addSubject("Computer Science");
    const qint64 ap = addSubject(longest);
    const qint64 maths = addSubject("Mathematics");
    const std::tuple<qint64, QString> papers[] = {
        {cs, "Computer Science"}, {ap, longest}, {maths, "Mathematics"}};
    for (qsizetype c = 0; c < classes.size(); ++c)
        for (int d = 0; d < 3; ++d) {
            // Shifts the subjects by one per class and day, so each class sits all three and every
            // day has the long name once. For c = 1, d = 1 the index is 2, Mathematics.
            const auto& [subject, name] = papers[(c + d) % 3];
            addExam("Finals - " + name, classes[c],
                    QStringLiteral("%1 A").arg(c == 2   ? "O Level Computer Science Stream"
                                               : c == 0 ? "Grade 9"
                                                        : "Grade 10"),
                    subject, name, march(3).addDays(d));
        }
    ExamScreen* screen = open();
    ASSERT_EQ(cards(screen).size(), 1);
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        const QString theme = dark ? "dark" : "light";
        // The label goes into the file name. The size set on the window is smaller than the label
        // by 220 in width and 48 in height, at both sizes.
        for (const auto& [size, label] :
             {std::pair{QSize(804, 592), "1024x640"}, std::pair{QSize(1060, 752), "1280x800"}}) {
            SCOPED_TRACE(label);
            m_window->resize(size);
            settle(screen);
            button(cards(screen).first(), "Edit")->click();
            settle(screen);
            ExamScheduleEditor* editor = screen->editor();
            for (qsizetype c = 0; c < classes.size(); ++c)
                for (int d = 0; d < 3; ++d) {
                    fluent::ComboBox* box = editor->cell(classes[c], march(3).addDays(d));
                    ASSERT_TRUE(box);
                    const bool cut = box->currentText() == longest;
                    // Whole and cut are checked in one go: the long name must be cut and every
                    // other text must not.
                    EXPECT_EQ(showsWhole(box), !cut) << box->currentText().toStdString();
                    if (cut) {
                        EXPECT_EQ(tipOf(box), longest);
                    }
                }
            // Looking up the cells may have scrolled the grid, so it is put back to the first day
            // before the picture is taken.
            editor->findChild<QScrollArea*>("gridRows")->horizontalScrollBar()->setValue(0);
            settle(screen);
            screenshot(m_window.get(), "exams_long_names_editor_" + theme + "_" + label);
            button(editor, "Cancel")->click();
            settle(screen);

            button(cards(screen).first(), "View Details")->click();
            settle(screen);
            QList<int> heights;
            for (QWidget* row : screen->details()->findChildren<QWidget*>("examRow"))
                heights.append(row->height());
            // Three classes on three days.
            ASSERT_EQ(heights.size(), 9);
            // The long name takes more lines than a short one; every line keeps its room.
            EXPECT_GT(*std::max_element(heights.begin(), heights.end()),
                      *std::min_element(heights.begin(), heights.end()));
            for (QWidget* row : screen->details()->findChildren<QWidget*>("examRow"))
                EXPECT_GE(row->height(), row->sizeHint().height());
            screenshot(m_window.get(), "exams_long_names_details_" + theme + "_" + label);
            screen->details()->findChild<fluent::Button*>("detailsBack")->click();
            settle(screen);
        }
    }
    // The theme is a single object for the whole program, so it is set back to light for the tests
    // that run after this one.
    applyTestTheme(false);
}

TEST_F(DateSheetTest, Pictures) {
    addTerm();
    addExam("Unit Test 1", m_classIds[1], "Grade 2 A", 1, "Mathematics", QDate(2025, 2, 10));
    ExamScreen* screen = open();
    // Takes one picture at each of the two sizes and then goes back to the small one, so the steps
    // between two calls run in the small window. The check on the editor's buttons below depends
    // on that.
    const auto shoot = [&](const QString& name) {
        for (const auto& [size, label] :
             {std::pair{QSize(804, 592), "1024x640"}, std::pair{QSize(1060, 752), "1280x800"}}) {
            m_window->resize(size);
            settle(screen);
            screenshot(m_window.get(), "exams_" + name + "_" + label);
        }
        m_window->resize(804, 592);
        settle(screen);
    };
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        const QString theme = dark ? "dark" : "light";
        shoot("list_" + theme);
        button(cardNamed(screen, "Term One"), "Edit")->click();
        settle(screen);
        shoot("editor_" + theme);
        // Every button of the editor stays reachable in the small window.
        for (QWidget* w : {static_cast<QWidget*>(screen->editor()->saveButton()),
                           static_cast<QWidget*>(button(screen->editor(), "Cancel"))}) {
            // The button's rectangle in the page's coordinates. It must lie inside the page
            // completely; a button that is partly cut off fails.
            const QRect r(w->mapTo(screen, QPoint(0, 0)), w->size());
            EXPECT_TRUE(screen->rect().contains(r)) << w->objectName().toStdString();
        }
        button(screen->editor(), "Cancel")->click();
        settle(screen);
        button(cardNamed(screen, "Term One"), "View Details")->click();
        settle(screen);
        shoot("details_" + theme);
        screen->details()->classFilter()->choose(2);
        settle(screen);
        shoot("details_class_" + theme);
        screen->details()->findChild<fluent::Button*>("detailsBack")->click();
        settle(screen);
        button(cardNamed(screen, "Term One"), "Delete Schedule")->click();
        auto* dialog = waitForWindow<fluent::ContentDialog>("deleteScheduleDialog");
        ASSERT_TRUE(dialog);
        QCoreApplication::processEvents();
        screenshot(dialog, "exams_delete_" + theme);
        // The question is closed without an answer, so the schedule is still there for the dark
        // round and for the print at the end.
        ui::closeDialogs();
        settle(screen);
    }
    applyTestTheme(false);

    button(cardNamed(screen, "Term One"), "Print")->click();
    ASSERT_TRUE(waitUntil([&] { return printed().calls.size() == 1; }));
    // The sheet is written to disk only if this variable names a folder. Without it the test ends
    // with the check that one print was handed over.
    const QString dir = qEnvironmentVariable("HALCYN_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        const QString file = QDir(dir).filePath("exams_date_sheet.pdf");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(printed().calls[0].pdf);
        // Closed before the converter starts, so that everything written is in the file when the
        // other program reads it.
        out.close();
        // Turns the pages into PNG pictures at 60 dots per inch. The result is not checked, so on
        // a machine without pdftoppm the test still passes and leaves the PDF alone.
        QProcess::execute("pdftoppm",
                          {"-png", "-r", "60", file, QDir(dir).filePath("exams_date_sheet")});
    }
}

}  // namespace
