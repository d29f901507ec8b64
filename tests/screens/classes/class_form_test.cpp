// The class form driven through its widgets over a real database.
#include "screens/form_screen_test.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "components/info_card.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "providers/class_provider.h"
#include "providers/student_provider.h"
#include "providers/teacher_provider.h"
#include "screens/classes/class_form.h"
#include "support/seed.h"
#include "support/worker_hold.h"
#include "utilities/custom_theme.h"

namespace {

using fluent::TextFormBox;

// The 250 milliseconds matter: the createdAt check compares whole timestamps, so a store that
// dropped the fraction of a second would fail it.
const Timestamp kNow(QDate(2025, 3, 10), QTime(9, 30, 15, 250));

// A test seeds rows, opens the form, types into boxes by object name and presses save, then
// compares three things: the messages under the boxes, the info bar and the rows in the table.
// open() without arguments starts an add, open(class, true) an edit and open(class, false) the
// details. Teachers and students are not loaded by opening the form, so a test that needs their
// names or counts awaits loadTeachers() or loadStudents() first.
class ClassFormTest : public FormScreenTest<ClassForm> {
protected:
    ClassProvider& classes() { return app().classProvider(); }
    TeacherProvider& teachers() { return app().teacherProvider(); }
    StudentProvider& students() { return app().studentProvider(); }

    // Reloads the class store and hands out the object it holds, so SQL run just before is seen.
    // An unknown id records a failure but does not stop the test: the caller gets a null pointer,
    // and a test that dereferences the result would crash there.
    ClassPtr loaded(qint64 id) {
        await(classes().loadClasses());
        for (const ClassPtr& c : classes().classes())
            if (c->id == id)
                return c;
        ADD_FAILURE() << "no class " << id;
        return nullptr;
    }
    fluent::ComboBox* teacherBox() { return find<fluent::ComboBox>(QStringLiteral("teacherBox")); }
    // Reads the table with plain SQL instead of asking ClassProvider, so a check sees what was
    // written and not what the store holds in memory. The order by id makes first() the row with
    // the lowest id.
    QList<ClassModel> stored() {
        QList<ClassModel> out;
        for (const Row& r :
             await(db()->rawQuery(QStringLiteral("SELECT * FROM classes ORDER BY id"))))
            out.append(ClassModel::fromMap(r));
        return out;
    }
    // Flattens a card into "label=value" lines, so that one comparison covers the labels, the
    // values, their order and their number. A card that is not found gives an empty list, which
    // then fails the comparison instead of crashing.
    QStringList rowsOf(const char* card) {
        QStringList lines;
        if (auto* c = find<InfoCard>(QString::fromLatin1(card)))
            for (QWidget* r : c->rows()) {
                // The cast is unchecked, so this helper fits only cards whose rows are all
                // CompactRow.
                auto* row = static_cast<CompactRow*>(r);
                lines << row->label() + u'=' + row->value();
            }
        return lines;
    }
};

// Every wrong box gets its message in the same save: in the second case the name, the capacity and
// both fees are reported together. The one fee text goes into both fee boxes, so one expected
// message serves both.
TEST_F(ClassFormTest, ChecksEveryFieldAsOneSave) {
    ScopedClock clock(kNow);
    // An empty message means that the box must show none, so each case also checks that correct
    // boxes are not blamed.
    struct Case {
        const char* name;
        const char* section;
        const char* capacity;
        const char* fee;
        const char* nameMessage;
        const char* capacityMessage;
        const char* feeMessage;
    };
    const char* const kCapacity = "Enter a valid capacity";
    const char* const kFee = "Enter a valid fee amount";
    // An empty fee is accepted, as in the first case, while an empty capacity has its own message,
    // apart from the one for a bad number. 9223372036854775807 is the largest signed 64-bit value,
    // so it parses and must be stopped by the range. 100001 and 1000000000000.5 lie just past the
    // limits of 100,000 and 10^12, and 1e999 is too large for a double.
    const Case cases[] = {
        {"", "A", "30", "", "Class name is required", "", ""},
        {"  ", "A", "", "-1", "Class name is required", "Capacity is required", kFee},
        {"10", "A", "0", "", "", kCapacity, ""},
        {"10", "A", "-3", "", "", kCapacity, ""},
        {"10", "A", "2.5", "", "", kCapacity, ""},
        {"10", "A", "thirty", "", "", kCapacity, ""},
        {"10", "A", "30", "-1", "", "", kFee},
        {"10", "A", "30", "NaN", "", "", kFee},
        {"10", "A", "30", "Infinity", "", "", kFee},
        {"10", "A", "30", "1e999", "", "", kFee},
        {"10", "A", "30", "Rs 500", "", "", kFee},
        {"10", "A", "9223372036854775807", "", "", kCapacity, ""},
        {"10", "A", "100001", "", "", kCapacity, ""},
        {"10", "A", "30", "1e13", "", "", kFee},
        {"10", "A", "30", "1000000000000.5", "", "", kFee},
    };
    for (const Case& c : cases) {
        // The cases share the expectations below, so the trace tells which one failed.
        SCOPED_TRACE(std::string(c.name) + "/" + c.capacity + "/" + c.fee);
        open();
        enter("classNameBox", QString::fromLatin1(c.name));
        enter("sectionBox", QString::fromLatin1(c.section));
        enter("capacityBox", QString::fromLatin1(c.capacity));
        enter("monthlyFeeBox", QString::fromLatin1(c.fee));
        enter("registrationFeeBox", QString::fromLatin1(c.fee));
        EXPECT_FALSE(trySave());
        EXPECT_EQ(box("classNameBox")->message(), QString::fromLatin1(c.nameMessage));
        EXPECT_EQ(box("sectionBox")->message(), "");
        EXPECT_EQ(box("capacityBox")->message(), QString::fromLatin1(c.capacityMessage));
        EXPECT_EQ(box("registrationFeeBox")->message(), QString::fromLatin1(c.feeMessage));
        EXPECT_EQ(box("monthlyFeeBox")->message(), QString::fromLatin1(c.feeMessage));
        // Takes the form back to no class and no mode, so that the next open() is a change of
        // inputs and not a repeat of the same ones.
        m_form->setInputs(nullptr, false, false);
    }
    // One check after the loop is enough, since a row written by any of the cases would still be
    // there. The empty bar list shows that field errors stay under their boxes.
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(bars().isEmpty());

    // A section of blanks alone, and then a save that goes through, trimmed.
    open();
    enter("classNameBox", QStringLiteral(" 10 "));
    enter("sectionBox", QStringLiteral("   "));
    EXPECT_FALSE(trySave());
    EXPECT_EQ(box("sectionBox")->message(), "Section is required");
    // Only the section is typed again. The name keeps its blanks from before the refused save, and
    // the row must still hold "10".
    enter("sectionBox", QStringLiteral(" A "));
    enter("descriptionBox", QStringLiteral("   "));
    enter("capacityBox", QStringLiteral(" 35 "));
    enter("registrationFeeBox", QStringLiteral(" 0 "));
    enter("monthlyFeeBox", QStringLiteral(" 1500.5 "));
    ASSERT_TRUE(trySave());
    EXPECT_EQ(lastBar(), "Class Added: New class has been added successfully.");
    const QList<ClassModel> all = stored();
    ASSERT_EQ(all.size(), 1);
    const ClassModel& c = all.first();
    EXPECT_EQ(c.className, "10");
    EXPECT_EQ(c.section, "A");
    EXPECT_FALSE(c.description) << "blanks alone store none";
    EXPECT_EQ(c.capacity, 35);
    // A typed 0 is stored as a fee of zero. An empty fee box stores no value at all, which the
    // test of the defaults checks.
    EXPECT_EQ(c.registrationFee, 0.0);
    EXPECT_EQ(c.monthlyFee, 1500.5);
    EXPECT_FALSE(c.teacherId);
    EXPECT_EQ(c.createdAt, kNow);
}

// The largest numbers the boxes take are stored as typed: 100,000 seats, fees of 10^12 (also
// typed with an exponent).
TEST_F(ClassFormTest, TheLargestCapacityAndFeesTakenAreStored) {
    // 100000 is one below the refused 100001. Both spellings of the fee give the same double, and
    // 10^12 is a whole number that a double holds exactly, so comparing with EXPECT_EQ is sound.
    open();
    enter("classNameBox", QStringLiteral("10"));
    enter("sectionBox", QStringLiteral("A"));
    enter("capacityBox", QStringLiteral("100000"));
    enter("registrationFeeBox", QStringLiteral("1e12"));
    enter("monthlyFeeBox", QStringLiteral("1000000000000"));
    ASSERT_TRUE(trySave());
    const QList<ClassModel> all = stored();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().capacity, 100000);
    EXPECT_EQ(all.first().registrationFee, 1e12);
    EXPECT_EQ(all.first().monthlyFee, 1e12);
}

// The description box takes 2,000 characters, typed or pasted. One stored longer by an older
// program is shown whole in the box and cut in the details; a save is refused with a message
// until it is shortened.
TEST_F(ClassFormTest, TheDescriptionKeepsToItsLimitAndALongerStoredOneIsRefusedUntilShortened) {
    open();
    fluent::TextArea* area = box("descriptionBox")->textArea();
    ASSERT_NE(area, nullptr);
    // The first 1995 characters are put in at once, and only the last few go through real key
    // events, where the limit has to act.
    enter("descriptionBox", QString(1995, u'a'));
    QTest::keyClicks(area, QStringLiteral("bcdefgh"));
    // Seven keys are pressed with room for five: 1995 + 5 = 2000, so "g" and "h" are dropped.
    EXPECT_EQ(area->text(), QString(1995, u'a') + QStringLiteral("bcdef"));
    // With everything selected the paste replaces the old text, so there is room for 2000 of the
    // 2500 characters. Without the selection the full box would have no room.
    area->selectAll();
    QApplication::clipboard()->setText(QString(2500, u'p'));
    area->paste();
    EXPECT_EQ(area->text(), QString(2000, u'p')) << "a paste keeps what fits";
    QTest::keyClick(area, Qt::Key_Return);
    // A line break counts as a character too, so Return adds nothing to a full box.
    EXPECT_EQ(area->length(), 2000);

    // This name hides the fixture's stored(), which is why the calls below are written
    // this->stored().
    const QString stored = QString(3000, u'd');
    const qint64 id = seed::schoolClass(db(), {.className = QStringLiteral("10")});
    // Written by SQL because the form itself refuses a text of this length.
    seed::exec(db(), QStringLiteral("UPDATE classes SET description = ? WHERE id = ?"),
               {stored, id});
    const ClassPtr c = loaded(id);
    reopen(c, false);
    QTest::qWait(10);
    auto* shown = find<QLabel>(QStringLiteral("detailsDescription"));
    ASSERT_NE(shown, nullptr);
    // The details show the first 2000 characters and one ellipsis character, 2001 in all.
    EXPECT_EQ(shown->text(), stored.left(2000) + QChar(0x2026));
    open(c, true);
    // The limit acts on typing and pasting, not on filling the box. If filling cut the text,
    // opening and saving the class would silently lose its last 1000 characters.
    EXPECT_EQ(box("descriptionBox")->text(), stored);
    EXPECT_FALSE(trySave());
    EXPECT_EQ(box("descriptionBox")->message(),
              "Shorten this text to 2000 characters (it has 3000).");
    EXPECT_EQ(this->stored().first().description, stored);
    // Exactly 2000 characters pass, so the limit itself is allowed.
    box("descriptionBox")->setText(stored.left(2000));
    ASSERT_TRUE(trySave());
    EXPECT_EQ(this->stored().first().description, stored.left(2000));
}

TEST_F(ClassFormTest, ANewFormSavesItsDefaultsAndRefusesADuplicate) {
    open();
    EXPECT_EQ(find<QLabel>(QStringLiteral("formTitle"))->text(), "Add New Class");
    EXPECT_EQ(box("capacityBox")->text(), "30");
    EXPECT_EQ(teacherBox()->currentIndex(), -1);
    EXPECT_EQ(teacherBox()->placeholderText(), "Select teacher");
    EXPECT_FALSE(find<fluent::Button>(QStringLiteral("cancelButton"))->isVisible());
    // Counts the requests to close: one after the add that succeeds, and still one after the
    // refused duplicate, because a failed save must leave the form open.
    QSignalSpy closed(m_form, &ClassForm::closeRequested);
    enter("classNameBox", QStringLiteral("10"));
    enter("sectionBox", QStringLiteral("A"));
    // Enter in a one-line box saves.
    m_window->activateWindow();
    // A widget gets keyboard focus only in an active window, so the wait has to come before
    // setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    box("sectionBox")->lineEdit()->setFocus();
    QTest::keyClick(box("sectionBox")->lineEdit(), Qt::Key_Return);
    // The save runs asynchronously, and the key press bypasses trySave(), so the test waits for
    // the form to ask to be closed before it reads the table.
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
    ASSERT_EQ(stored().size(), 1);
    // A copy, not a reference: stored() returns a temporary list, and a reference into it would
    // dangle after this line.
    const ClassModel first = stored().first();
    EXPECT_EQ(first.capacity, 30);
    // Boxes left empty store no value, not an empty text or a zero.
    EXPECT_FALSE(first.description);
    EXPECT_FALSE(first.registrationFee);
    EXPECT_FALSE(first.monthlyFee);
    // After an add the boxes are back to their defaults.
    EXPECT_EQ(box("classNameBox")->text(), "");

    open();
    enter("classNameBox", QStringLiteral("10"));
    enter("sectionBox", QStringLiteral("A"));
    EXPECT_FALSE(trySave());
    // A duplicate is known only from the stored classes, so it is reported in a bar. The boxes
    // themselves hold valid input.
    EXPECT_EQ(lastBar(), "Add Failed: Class 10-A already exists");
    EXPECT_EQ(box("classNameBox")->text(), "10") << "what was typed stays";
    EXPECT_EQ(closed.count(), 1);
    // The comparison is exact: a lower-case section is another class.
    enter("sectionBox", QStringLiteral("a"));
    EXPECT_TRUE(trySave());
    EXPECT_EQ(stored().size(), 2);
}

TEST_F(ClassFormTest, EditKeepsTheStoredTeacherWhileTeachersAreNotLoaded) {
    const qint64 sana = seed::teacher(db(), {.name = QStringLiteral("Sana Mir")});
    const qint64 bilal = seed::teacher(db(), {.name = QStringLiteral("Bilal Khan")});
    const qint64 id = seed::schoolClass(
        db(),
        {.className = QStringLiteral("5"), .section = QStringLiteral("B"), .teacherId = sana});
    seed::exec(db(),
               QStringLiteral("UPDATE classes SET registration_fee = 1500, monthly_fee = 2500.25, "
                              "description = 'Morning' WHERE id = ?"),
               {id});
    const ClassPtr c = loaded(id);
    // The rest of the test depends on this: loaded() reads classes only, so the form has a teacher
    // id but no teacher to match it with.
    ASSERT_TRUE(teachers().teachers().isEmpty());
    open(c, true);
    EXPECT_EQ(find<QLabel>(QStringLiteral("formTitle"))->text(), "Edit Class");
    // A whole fee is shown with one decimal, so 1500 becomes "1500.0", while 2500.25 keeps both of
    // its decimals.
    EXPECT_EQ(box("registrationFeeBox")->text(), "1500.0");
    EXPECT_EQ(box("monthlyFeeBox")->text(), "2500.25");
    EXPECT_EQ(box("descriptionBox")->text(), "Morning");
    EXPECT_EQ(teacherBox()->currentIndex(), -1) << "no loaded teacher to show";
    enter("capacityBox", QStringLiteral("40"));
    // Editing without a new name or section does not collide with itself.
    ASSERT_TRUE(trySave());
    EXPECT_EQ(lastBar(), "Class Updated: Class information has been updated successfully.");
    ClassModel after = stored().first();
    EXPECT_EQ(after.capacity, 40);
    // The box stood at -1 during the save. Taking that as "no teacher" would have wiped the stored
    // id, so an untouched box must keep it.
    EXPECT_EQ(after.teacherId, sana);
    EXPECT_EQ(after.createdAt, c->createdAt);
    EXPECT_EQ(after.registrationFee, 1500.0);

    // Once the teachers load, the stored one shows; another can be picked.
    await(teachers().loadTeachers());
    // Loaded again because the save changed the row: c still has the old capacity.
    open(loaded(id), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(teacherBox()->currentText(), "Sana Mir");
    // Just the two seeded teachers, with no extra entry for "none".
    EXPECT_EQ(teacherBox()->count(), 2);
    // The entry is looked up by its text, so the test does not depend on the order of the
    // teachers.
    teacherBox()->choose(teacherBox()->findText(QStringLiteral("Bilal Khan")));
    ASSERT_TRUE(trySave());
    after = stored().first();
    EXPECT_EQ(after.teacherId, bilal);
}

// The form decides by the values of the class whether to fill its boxes again. Each unsaved
// capacity typed here is a marker: 44 has to survive, and 12 has to give way to the stored 30.
TEST_F(ClassFormTest, RefillsOnlyForAClassThatDiffersFieldByField) {
    const qint64 a = seed::schoolClass(db(), {.className = QStringLiteral("6")});
    const qint64 b = seed::schoolClass(db(), {.className = QStringLiteral("7")});
    const ClassPtr six = loaded(a);
    open(six, true);
    enter("capacityBox", QStringLiteral("44"));
    // Details and back to editing of the same class, and a reload that gives
    // an equal class as a new object, keep what was typed.
    open(six, false);
    EXPECT_EQ(m_form->mode(), ClassForm::Mode::Details);
    // An equal copy at another address. Comparing pointers would take it for a new class and
    // discard the 44.
    open(std::make_shared<const ClassModel>(*six), true);
    EXPECT_EQ(box("capacityBox")->text(), "44");
    // Another class, or the same row changed, fills the boxes again.
    open(loaded(b), true);
    EXPECT_EQ(box("classNameBox")->text(), "7");
    EXPECT_EQ(box("capacityBox")->text(), "30");
    enter("capacityBox", QStringLiteral("12"));
    // Changed in memory only. The form compares the object it is given, so the row in the table
    // needs no update.
    ClassModel changed = *loaded(b);
    changed.description = QStringLiteral("Evening");
    open(std::make_shared<const ClassModel>(changed), true);
    EXPECT_EQ(box("capacityBox")->text(), "30");
    EXPECT_EQ(box("descriptionBox")->text(), "Evening");
}

TEST_F(ClassFormTest, DetailsShowTheTeacherAndTheStudentFigures) {
    const qint64 sana = seed::teacher(db(), {.name = QStringLiteral("Sana Mir")});
    seed::exec(db(), QStringLiteral("UPDATE teachers SET email = 'sana@school.pk' WHERE id = ?"),
               {sana});
    const qint64 id = seed::schoolClass(
        db(),
        {.className = QStringLiteral("10"), .section = QStringLiteral("A"), .teacherId = sana});
    // A set date makes the "Created" line predictable: 2024-03-05 is shown day first, as 5/3/2024.
    seed::exec(db(),
               QStringLiteral("UPDATE classes SET created_at = '2024-03-05T08:00:00.000', "
                              "description = 'Science group' WHERE id = ?"),
               {id});
    for (int i = 0; i < 35; ++i)
        seed::student(db(), {.name = QStringLiteral("S%1").arg(i),
                             .className = QStringLiteral("10"),
                             .section = QStringLiteral("A"),
                             .rollNumber = QString::number(i + 1)});
    // The same class name with a lower-case section is another class, so this student must not
    // raise the total to 36.
    seed::student(db(), {.name = QStringLiteral("Other"),
                         .className = QStringLiteral("10"),
                         .section = QStringLiteral("a")});
    await(students().loadStudents());
    await(teachers().loadTeachers());
    open(loaded(id), false);
    EXPECT_EQ(find<QLabel>(QStringLiteral("formTitle"))->text(), "Class Details");
    EXPECT_TRUE(find<QWidget>(QStringLiteral("closeButton"))->isVisible());
    EXPECT_EQ(find<QLabel>(QStringLiteral("detailsName"))->text(), "10-A");
    EXPECT_EQ(find<QLabel>(QStringLiteral("detailsDescription"))->text(), "Science group");
    EXPECT_EQ(
        rowsOf("classInformationCard"),
        (QStringList{"Class Name=10", "Section=A", "Capacity=30 students", "Created=5/3/2024"}));
    EXPECT_EQ(rowsOf("classTeacherCard"),
              (QStringList{"Teacher=Sana Mir", "Email=sana@school.pk", "Subject=Maths"}));
    // 30 seats less 35 students gives -5, which is shown as it is and not raised to 0. 35 / 30 is
    // 1.1667, shown as 116.7%.
    EXPECT_EQ(rowsOf("studentStatisticsCard"),
              (QStringList{"Total Students=35", "Available Seats=-5", "Occupancy=116.7%"}));
    ScreenTest::screenshot(m_form, QStringLiteral("class_form_details_over"));

    // The figures follow the student store, the teacher card the teacher store.
    QList<qint64> leaving;
    // The ids are collected first, because each delete changes the list this loop walks. Roll
    // numbers run from 1 to 35, so 26 to 35 leave; the student "Other" is passed over for its
    // section "a".
    for (const StudentPtr& s : students().students())
        if (s->section == u"A" && s->rollNumber.toInt() > 25)
            leaving << *s->id;
    ASSERT_EQ(leaving.size(), 10);
    for (const qint64 student : leaving) ASSERT_TRUE(await(students().deleteStudent(student)));
    // Deleted in the database and not through the teacher store, so the store has to load again
    // before the card can change.
    ASSERT_TRUE(await(app().database().deleteTeacher(sana)));
    await(teachers().loadTeachers());
    QTest::qWait(20);
    // 30 - 25 = 5 free seats, and 25 / 30 = 83.3%. The form is not opened again in between, so it
    // has to refresh itself.
    EXPECT_EQ(rowsOf("studentStatisticsCard"),
              (QStringList{"Total Students=25", "Available Seats=5", "Occupancy=83.3%"}));
    // Without a teacher a single line remains, and the email and subject lines go.
    EXPECT_EQ(rowsOf("classTeacherCard"), (QStringList{"Teacher=Not assigned"}));
}

TEST_F(ClassFormTest, OccupancyWithoutACapacity) {
    struct Case {
        int students;
        qint64 capacity;
        const char* text;
    };
    // 1 of 3 rounds down to 33.3% and 2 of 3 rounds up to 66.7%. A capacity of 0 gives N/A even
    // when there are no students.
    const Case cases[] = {{35, 30, "116.7%"}, {25, 30, "83.3%"}, {0, 30, "0.0%"}, {1, 3, "33.3%"},
                          {2, 3, "66.7%"},    {5, 0, "N/A"},     {0, 0, "N/A"}};
    for (const Case& c : cases)
        EXPECT_EQ(ClassForm::occupancyText(c.students, c.capacity), QString::fromLatin1(c.text))
            << c.students << "/" << c.capacity;

    // A stored capacity of 0, which the form never saves, shows without a division.
    const qint64 id = seed::schoolClass(db(), {.className = QStringLiteral("Old"), .capacity = 0});
    open(loaded(id), false);
    EXPECT_EQ(rowsOf("studentStatisticsCard"),
              (QStringList{"Total Students=0", "Available Seats=0", "Occupancy=N/A"}));
}

TEST_F(ClassFormTest, ASecondPressWhileSavingIsIgnored) {
    open();
    enter("classNameBox", QStringLiteral("3"));
    enter("sectionBox", QStringLiteral("C"));
    auto* button = find<fluent::FilledButton>(QStringLiteral("saveButton"));
    {
        // Holds up the database work until the end of this block, so the first save is certain to
        // be still running when the second press comes.
        WorkerHold hold(db());
        button->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_form->isSaving());
        // The button stays enabled, so the second press does reach the form, and the form itself
        // has to ignore it.
        EXPECT_TRUE(button->isEnabled());
        button->click();
    }
    waitUntil([&] { return !m_form->isSaving(); });
    // Leaves time for late work to finish before the rows are counted.
    QTest::qWait(50);
    EXPECT_EQ(stored().size(), 1);
}

// Makes pictures of the details, the edit form and a refused add form in the light and the dark
// theme. The 28 students stay under the capacity, unlike in the details test, whose picture shows
// an overfull class.
TEST_F(ClassFormTest, Pictures) {
    const qint64 sana = seed::teacher(db(), {.name = QStringLiteral("Sana Mir")});
    seed::exec(db(),
               QStringLiteral("UPDATE teachers SET email = 'sana.mir@school.pk', phone = "
                              "'0300-1234567' WHERE id = ?"),
               {sana});
    const qint64 id = seed::schoolClass(db(), {.className = QStringLiteral("Grade 5"),
                                               .section = QStringLiteral("B"),
                                               .teacherId = sana});
    seed::exec(db(),
               QStringLiteral("UPDATE classes SET description = 'Morning shift, room 12', "
                              "registration_fee = 1500, monthly_fee = 2500 WHERE id = ?"),
               {id});
    for (int i = 0; i < 28; ++i)
        seed::student(db(), {.name = QStringLiteral("S%1").arg(i),
                             .className = QStringLiteral("Grade 5"),
                             .section = QStringLiteral("B"),
                             .rollNumber = QString::number(i + 1)});
    await(students().loadStudents());
    await(teachers().loadTeachers());
    const ClassPtr c = loaded(id);
    m_window->resize(420, 760);
    for (bool dark : {false, true}) {
        fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), dark));
        const QString mode = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        open(c, false);
        QTest::qWait(30);
        ScreenTest::screenshot(m_window.get(), QStringLiteral("class_form_details") + mode);
        open(c, true);
        QTest::qWait(30);
        ScreenTest::screenshot(m_window.get(), QStringLiteral("class_form_edit") + mode);
        m_form->setInputs(nullptr, false, false);
        open();
        // Two values that are refused, so that the picture shows messages under the boxes.
        enter("capacityBox", QStringLiteral("0"));
        enter("monthlyFeeBox", QStringLiteral("NaN"));
        EXPECT_FALSE(trySave());
        QTest::qWait(30);
        ScreenTest::screenshot(m_window.get(), QStringLiteral("class_form_add") + mode);
        m_form->setInputs(nullptr, false, false);
    }
    // The theme is one shared object that outlives this test, so the light one is put back for the
    // tests that run later.
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    // Closing the form's inputs and changing the theme do not clear the message of the refused
    // save.
    EXPECT_EQ(box("capacityBox")->message(), "Enter a valid capacity");
}

}  // namespace
