// The student form driven through its widgets over a real database.
#include "screens/form_screen_test.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include "components/avatar.h"
#include "database/database_helper.h"
#include "fluent/auto_suggest_box.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/text_box.h"
#include "providers/class_provider.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"
#include "screens/students/quick_class_dialog.h"
#include "screens/students/quick_parent_form.h"
#include "screens/students/student_details_view.h"
#include "screens/students/student_form.h"
#include "support/fake_file_dialogs.h"
#include "support/seed.h"
#include "support/ui_helpers.h"
#include "support/worker_hold.h"

namespace {

using fluent::TextFormBox;

// The 250 milliseconds are deliberate in effect: createdAt and updatedAt are later compared with
// this value for equality, so a time cut to whole seconds on its way through the database would
// fail the test.
const Timestamp kNow(QDate(2025, 3, 10), QTime(9, 30, 15, 250));

// A test seeds its rows first, then calls loadStores(), then open(). Rows seeded straight into the
// database after loadStores() were not there when it read the providers. storedStudent() looks in
// the provider's list, while stored() and query() ask the database itself, so the checks after a
// save do not depend on what the provider remembers.
class StudentFormTest : public FormScreenTest<StudentForm> {
protected:
    StudentProvider& students() { return app().studentProvider(); }

    // What the students page has read before it opens the panel.
    void loadStores() {
        // Each read is awaited before the next starts, so all three have finished when this
        // returns and the test can open the form at once.
        await(students().loadStudents());
        await(app().classProvider().refreshAllClasses());
        await(app().parentProvider().refreshAllParents());
    }

    // Finds a student by row id, not by the six-digit student id, in the list the provider holds.
    // loadStores() must have run and the row must have been seeded before it.
    StudentPtr storedStudent(qint64 id) {
        for (const StudentPtr& s : students().students())
            if (s->id == id)
                return s;
        // ADD_FAILURE marks the test as failed but does not leave the function, and a gtest ASSERT
        // cannot be used where a value is returned. The caller therefore goes on with a null
        // student.
        ADD_FAILURE() << "no student " << id;
        return nullptr;
    }

    // Hands the form its inputs and returns once it can be used. With no student it opens for an
    // add.
    void open(StudentPtr student = nullptr, bool editing = false) override {
        m_form->setInputs(std::move(student), editing, true);
        // A form in another mode than Add passes the wait at once. An Add form gets its student id
        // some time after setInputs(), so the wait ends when the id is there. A timeout fails the
        // test but leaves only this function, not the test that called it.
        ASSERT_TRUE(waitUntil(
            [&] { return m_form->mode() != StudentForm::Mode::Add || m_form->formStudentId(); }));
        // Handles the events still queued from the filling, so the widgets have settled before the
        // test reads them.
        QCoreApplication::processEvents();
    }

    // An empty result means the box shows no complaint. Qt treats a null and an empty QString as
    // equal, so comparing with QString() covers both.
    QString message(const char* name) { return box(name)->message(); }
    // Takes the text as the list shows it, class name and section joined by " - ", such as "5 -
    // A".
    void chooseClass(const QString& text) {
        ui::choose(find<fluent::ComboBox>(QStringLiteral("classBox")), text);
    }
    fluent::AutoSuggestBox* parentBox() {
        return find<fluent::AutoSuggestBox>(QStringLiteral("parentBox"));
    }
    // Keeps the order of the suggestions, so comparing the list checks order and number as well as
    // the texts.
    QStringList suggestionTexts() {
        QStringList out;
        for (const auto& s : parentBox()->suggestions()) out << s.text;
        return out;
    }
    // Sends real key presses, which add to whatever the box already holds: "h" typed after "Zara
    // Ali" gives "Zara Alih". Callers clear the box first when they want a fresh search. An empty
    // text sends no key and only gives the box the focus.
    void typeParent(const QString& text) {
        parentBox()->textBox()->setFocus();
        QTest::keyClicks(parentBox()->textBox(), text);
    }

    // Reads the students anew from the database on each call, so a result taken before a save does
    // not change with it.
    QList<std::shared_ptr<const StudentModel>> stored() {
        return await(app().database().getAllStudents());
    }
    // For columns and tables that stored() does not give. The lambda holds its own copy of the SQL
    // text, so the job does not depend on the caller's string. The text takes no bound values;
    // callers put a row id into it with arg().
    Rows query(const QString& sql) {
        return await(db()->run([sql](SqlSession& s) { return s.rawQuery(sql); }));
    }
};

// Runs a table of bad inputs through one form, starting it over for each row, and checks the three
// box messages and the bar after a press of save. The database must still be empty at the end.
TEST_F(StudentFormTest, AddRefusesWhatFailsItsChecks) {
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    loadStores();
    // An empty message field means the box must show no message. The fees are texts, as typed, so
    // that inputs which are not numbers can be listed too.
    struct Case {
        const char* name;
        const char* registrationFee;
        const char* monthlyFee;
        // False in just one row, which has a valid name and no fees, so that the missing class is
        // the one thing wrong.
        bool chooseClass;
        const char* nameMessage;
        const char* registrationMessage;
        const char* monthlyMessage;
        // The whole bar text, title and message joined by a colon. Empty means that the press must
        // not add a bar.
        const char* bar;
    };
    const char* const kFee = "Enter a valid fee amount";
    // A blank name counts as missing and an empty fee is accepted. "NaN" and "Infinity" are texts
    // a number parser may well take, and 1e999 is beyond the range of a double, yet all are
    // refused. The last row tries large finite amounts: 1000000000000.01 is one hundredth above
    // 1e12. Several bad boxes are reported together, as the sixth row shows with three messages
    // from one press.
    const Case cases[] = {
        {"", "", "", true, "Name is required", "", "", ""},
        {"   ", "100", "", true, "Name is required", "", "", ""},
        {"Ali", "-5", "", true, "", kFee, "", ""},
        {"Ali", "", "abc", true, "", "", kFee, ""},
        {"Ali", "NaN", "Infinity", true, "", kFee, kFee, ""},
        {"", "1e999", "-0.5", true, "Name is required", kFee, kFee, ""},
        {"Ali", "", "", false, "", "", "", "Validation Error: Please select a class."},
        {"Ali", "1e13", "1000000000000.01", true, "", kFee, kFee, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string("|") + c.registrationFee + "|" + c.monthlyFee);
        // Also opens the form for the first row, as open() is not called before the loop.
        reopen();
        // The class comes before the fees because choosing one writes its fees into the boxes of a
        // new student. Chosen afterwards, it would wipe the amounts under test.
        if (c.chooseClass)
            chooseClass(QStringLiteral("5 - A"));
        enter("nameBox", QString::fromLatin1(c.name));
        enter("registrationFeeBox", QString::fromLatin1(c.registrationFee));
        enter("monthlyFeeBox", QString::fromLatin1(c.monthlyFee));
        // Typing does not check.
        EXPECT_EQ(message("nameBox"), QString());
        // Bars of earlier rows may still be listed, so a new one is told by the count having
        // grown, not by the list being non-empty.
        const int barsBefore = int(bars().size());
        // The results are read straight after the press, with no wait, so these checks have to
        // finish within the click itself.
        pressSave();
        EXPECT_EQ(message("nameBox"), QLatin1String(c.nameMessage));
        EXPECT_EQ(message("registrationFeeBox"), QLatin1String(c.registrationMessage));
        EXPECT_EQ(message("monthlyFeeBox"), QLatin1String(c.monthlyMessage));
        if (*c.bar)
            EXPECT_EQ(lastBar(), QLatin1String(c.bar));
        else
            EXPECT_EQ(bars().size(), barsBefore);
        EXPECT_FALSE(m_form->isSaving());
    }
    // Read once after the loop: a single row let through by mistake would leave a student here.
    EXPECT_TRUE(stored().isEmpty());
}

// Follows one add from the empty form to the stored row, with the database prepared so that a
// wrong student id or roll number would show.
TEST_F(StudentFormTest, AddStoresTheStudentWithItsIdRollNumberAndFees) {
    // Stops the time at kNow for the whole test, so the digits worked out below and the stored
    // times can be compared exactly.
    ScopedClock clock(kNow);
    // The last six digits of the time in milliseconds, filled with zeros on the left: a remainder
    // of 42 becomes "000042". Without the filling a small remainder would give a shorter text than
    // the six digits the form's id has.
    const QString timeDigits =
        QStringLiteral("%1").arg(kNow.toMSecsSinceEpoch() % 1000000, 6, 10, QChar(u'0'));
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    seed::exec(db(),
               QStringLiteral("UPDATE classes SET registration_fee = 1000, monthly_fee = 500"));
    // The time's own digits are taken: the new student gets another id.
    seed::student(db(), {.name = QStringLiteral("Old"),
                         .className = QStringLiteral("5"),
                         .studentId = timeDigits,
                         .rollNumber = QStringLiteral("3")});
    // A roll number that is not a number must neither stop the count nor raise it.
    seed::student(db(), {.name = QStringLiteral("Odd"),
                         .className = QStringLiteral("5"),
                         .rollNumber = QStringLiteral("x")});
    // Class 5-A now holds 3, "x" and 7. The next number is 7 + 1 = 8; filling the gap after 3, or
    // counting three students and adding one, would both give 4.
    seed::student(db(), {.name = QStringLiteral("Gap"),
                         .className = QStringLiteral("5"),
                         .rollNumber = QStringLiteral("7")});
    // The highest number of the class name as a whole, but in section B. If sections were mixed,
    // the preview would be 21.
    seed::student(db(), {.name = QStringLiteral("Other"),
                         .className = QStringLiteral("5"),
                         .section = QStringLiteral("B"),
                         .rollNumber = QStringLiteral("20")});
    const qint64 parentId = seed::parent(
        db(), {.name = QStringLiteral("Sara Khan"), .phone = QStringLiteral("0300-1")});
    loadStores();
    open();

    EXPECT_EQ(find<QLabel>(QStringLiteral("formTitle"))->text(), QStringLiteral("Add New Student"));
    // ASSERT, since the next lines read the value out of the optional.
    ASSERT_TRUE(m_form->formStudentId());
    EXPECT_EQ(m_form->formStudentId()->size(), 6);
    EXPECT_NE(*m_form->formStudentId(), timeDigits);
    EXPECT_EQ(find<fluent::TextBox>(QStringLiteral("studentIdBox"))->text(),
              *m_form->formStudentId());
    // Until a class is chosen there is nothing to count, so the preview holds a prompt in place of
    // a number.
    EXPECT_EQ(m_form->rollNumberPreview(), QStringLiteral("Enter class & section"));
    EXPECT_FALSE(find<fluent::Button>(QStringLiteral("cancelButton"))->isVisible());

    chooseClass(QStringLiteral("5 - A"));
    // One more than the largest numeric roll number of 5-A; "x" and 5-B do not count.
    EXPECT_EQ(find<fluent::TextBox>(QStringLiteral("rollNumberBox"))->text(), QStringLiteral("8"));
    // Fees are written into the boxes with a decimal, so 1000 appears as "1000.0".
    EXPECT_EQ(box("registrationFeeBox")->text(), QStringLiteral("1000.0"));
    EXPECT_EQ(box("monthlyFeeBox")->text(), QStringLiteral("500.0"));
    // The spaces around the name and the address are there to be trimmed; the stored texts are
    // checked without them.
    enter("nameBox", QStringLiteral("  Ayesha Noor "));
    enter("addressBox", QStringLiteral(" 12 Canal Road "));
    auto* gender = find<fluent::ComboBox>(QStringLiteral("genderBox"));
    gender->choose(gender->findText(QStringLiteral("Female")));
    // Typed in lower case to match "Sara Khan". The suggestion's text has the phone in brackets
    // after the name.
    typeParent(QStringLiteral("sara"));
    ASSERT_EQ(suggestionTexts(), QStringList{QStringLiteral("Sara Khan (0300-1)")});
    parentBox()->chooseSuggestion(0);

    // The spy has to exist before the save, as it records only signals sent after it was made.
    QSignalSpy closed(m_form, &StudentForm::closeRequested);
    // Copied now because a successful save starts the form over with another id, and the stored
    // row is looked up by the old one.
    const std::optional<QString> id = m_form->formStudentId();
    EXPECT_TRUE(save());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(lastBar(), QStringLiteral("Student Added: New student has been added successfully."));

    const auto rows = stored();
    // The four seeded students and the new one.
    ASSERT_EQ(rows.size(), 5);
    // Looked up by student id, so the test does not rest on the order in which the rows are
    // returned.
    const auto added =
        std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r->studentId == id; });
    ASSERT_NE(added, rows.end());
    // The first star gives the shared pointer in the list, the second the record. The list stays
    // in scope, so the reference stays valid.
    const StudentModel& s = **added;
    EXPECT_EQ(s.studentId, id);
    EXPECT_EQ(s.name, QStringLiteral("Ayesha Noor"));
    EXPECT_EQ(s.address, QStringLiteral("12 Canal Road"));
    EXPECT_EQ(s.className, QStringLiteral("5"));
    EXPECT_EQ(s.section, QStringLiteral("A"));
    EXPECT_EQ(s.rollNumber, QStringLiteral("8"));
    EXPECT_EQ(s.gender, QStringLiteral("Female"));
    EXPECT_EQ(s.parentId, parentId);
    EXPECT_EQ(s.registrationFee, 1000.0);
    EXPECT_EQ(s.monthlyFee, 500.0);
    // What was left empty is stored as no value, not as an empty text.
    EXPECT_EQ(s.registrationRemarks, std::nullopt);
    EXPECT_EQ(s.photoPath, std::nullopt);
    EXPECT_EQ(s.createdAt, kNow);
    EXPECT_EQ(s.updatedAt, kNow);

    // The form has started over for the next student.
    EXPECT_EQ(box("nameBox")->text(), QString());
    EXPECT_EQ(m_form->selectedClass(), std::nullopt);
    EXPECT_EQ(m_form->selectedParent(), nullptr);
    // The next id arrives later than the end of the save, so it is waited for. It must differ from
    // the one just used.
    EXPECT_TRUE(
        waitUntil([&] { return m_form->formStudentId() && m_form->formStudentId() != id; }));
}

TEST_F(StudentFormTest, AddReportsTheStoresRefusalAndKeepsTheForm) {
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    loadStores();
    open();
    chooseClass(QStringLiteral("5 - A"));
    enter("nameBox", QStringLiteral("Ali"));
    const std::optional<QString> id = m_form->formStudentId();
    // Renamed after loading and after the form has its id, so the insert is the step that fails
    // and everything before it works as usual.
    seed::exec(db(), QStringLiteral("ALTER TABLE students RENAME TO students_gone"));
    EXPECT_FALSE(save());
    EXPECT_TRUE(lastBar().startsWith(QStringLiteral("Add Failed: "))) << lastBar().toStdString();
    // "Add Failed: " is 12 characters long; what follows must be the provider's own error text.
    EXPECT_EQ(lastBar().mid(12), *students().error());
    // The same id and name are still there, so the user can press save again without typing
    // anything anew.
    EXPECT_EQ(m_form->formStudentId(), id);
    EXPECT_EQ(box("nameBox")->text(), QStringLiteral("Ali"));
}

// Changes the name and the class of a fully filled student, then compares the rest of the row with
// what it held before.
TEST_F(StudentFormTest, EditKeepsWhatTheFormDoesNotShowAndTheStoredRollNumber) {
    ScopedClock clock(kNow);
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    seed::schoolClass(db(), {.className = QStringLiteral("6")});
    // A fee of 9 matches nothing the student has, so a class fee put over a stored one would be
    // seen at once.
    seed::exec(db(), QStringLiteral("UPDATE classes SET registration_fee = 9, monthly_fee = 9"));
    const qint64 parentId = seed::parent(db(), {.name = QStringLiteral("Sara Khan")});
    const qint64 id = seed::student(db(), {.name = QStringLiteral("Bilal"),
                                           .className = QStringLiteral("5"),
                                           .studentId = QStringLiteral("123456"),
                                           .parentId = parentId,
                                           .rollNumber = QStringLiteral("4")});
    // Written directly into the row, so that the form meets values it did not enter. A save that
    // built the record from its boxes alone would lose the email, phone and date of birth.
    seed::exec(db(), QStringLiteral("UPDATE students SET email = 'b@x.pk', phone = '0301', "
                                    "date_of_birth = '2015-06-01T00:00:00.000', "
                                    "registration_fee = 1500, monthly_fee = 700"));
    loadStores();
    // Kept for the comparison after the save, where the date of birth and the creation time must
    // be the same.
    const StudentPtr before = storedStudent(id);
    open(before, true);

    EXPECT_EQ(find<QLabel>(QStringLiteral("formTitle"))->text(), QStringLiteral("Edit Student"));
    EXPECT_EQ(find<fluent::FilledButton>(QStringLiteral("saveButton"))->text(),
              QStringLiteral("Update Student"));
    EXPECT_EQ(m_form->formStudentId(), QStringLiteral("123456"));
    EXPECT_EQ(box("registrationFeeBox")->text(), QStringLiteral("1500.0"));
    EXPECT_EQ(parentBox()->text(), QStringLiteral("Sara Khan"));
    EXPECT_EQ(m_form->selectedClass()->id.has_value(), true);
    // A stored fee stays whatever class is chosen; the preview counts the new class.
    chooseClass(QStringLiteral("6 - A"));
    EXPECT_EQ(box("registrationFeeBox")->text(), QStringLiteral("1500.0"));
    EXPECT_EQ(box("monthlyFeeBox")->text(), QStringLiteral("700.0"));
    // Class 6-A has no students, so the preview starts at 1. It is a preview only: the row keeps
    // roll number 4, as checked below.
    EXPECT_EQ(m_form->rollNumberPreview(), QStringLiteral("1"));
    enter("nameBox", QStringLiteral("Bilal Ahmed"));

    QSignalSpy closed(m_form, &StudentForm::closeRequested);
    EXPECT_TRUE(save());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(
        lastBar(),
        QStringLiteral("Student Updated: Student information has been updated successfully."));
    // Copies the record, because the list that stored() returns is gone at the end of this
    // statement. With one student in the database, the first is the right one.
    const StudentModel after = *stored().first();
    EXPECT_EQ(after.name, QStringLiteral("Bilal Ahmed"));
    EXPECT_EQ(after.className, QStringLiteral("6"));
    EXPECT_EQ(after.rollNumber, QStringLiteral("4"));
    EXPECT_EQ(after.studentId, QStringLiteral("123456"));
    EXPECT_EQ(after.parentId, parentId);
    EXPECT_EQ(after.email, QStringLiteral("b@x.pk"));
    EXPECT_EQ(after.phone, QStringLiteral("0301"));
    EXPECT_EQ(after.dateOfBirth, before->dateOfBirth);
    // Without this, the comparison above would also pass if both dates were missing.
    EXPECT_TRUE(after.dateOfBirth.has_value());
    EXPECT_EQ(after.createdAt, before->createdAt);
    EXPECT_EQ(after.updatedAt, kNow);
}

TEST_F(StudentFormTest, EditKeepsAStoredParentLinkTheFormCannotShowUntilCleared) {
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    // No parent is seeded, so the link 42 points at nobody the form could look up.
    const qint64 id = seed::student(
        db(), {.name = QStringLiteral("Bilal"), .className = QStringLiteral("5"), .parentId = 42});
    loadStores();
    open(storedStudent(id), true);
    // No parent is chosen, yet the box shows the link as a code, the id filled to four digits: 42
    // becomes "P-0042". Saving without touching the box must keep the 42.
    EXPECT_EQ(m_form->selectedParent(), nullptr);
    EXPECT_EQ(parentBox()->text(), QStringLiteral("P-0042"));
    EXPECT_TRUE(save());
    EXPECT_EQ(stored().first()->parentId, 42);

    reopen(storedStudent(id), true);
    // The clear action has to drop the stored link along with the text. If it emptied only the
    // text, the next save would write 42 back.
    parentBox()->textBox()->findChild<QAction*>(QStringLiteral("parentClear"))->trigger();
    EXPECT_EQ(parentBox()->text(), QString());
    EXPECT_TRUE(save());
    EXPECT_EQ(stored().first()->parentId, std::nullopt);
}

TEST_F(StudentFormTest, ClassChoicePrefillsFeesAndTheRemarksBoxesFollowTheReference) {
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    seed::schoolClass(db(), {.className = QStringLiteral("7")});
    // Class 7 is left out on purpose, as the test later needs a class without fees.
    seed::exec(db(), QStringLiteral("UPDATE classes SET registration_fee = 1000, monthly_fee = 500 "
                                    "WHERE class_name = '5'"));
    loadStores();
    open();
    // A typed fee of a new student gives way to the class's.
    enter("registrationFeeBox", QStringLiteral("42"));
    // No class is chosen yet, so the typed 42 has no class fee to agree with, and the remarks box
    // shows.
    EXPECT_TRUE(m_form->isRegistrationRemarksShown());
    chooseClass(QStringLiteral("5 - A"));
    EXPECT_EQ(box("registrationFeeBox")->text(), QStringLiteral("1000.0"));
    EXPECT_FALSE(m_form->isRegistrationRemarksShown());
    EXPECT_FALSE(m_form->isFeeRemarksShown());
    EXPECT_FALSE(box("registrationRemarksBox")->isVisible());

    // 900 differs from the class's 1000, which calls for a remark. Typing 1000 again hides the box
    // although the class's fee was written as "1000.0", so the amounts are compared as numbers,
    // not as texts.
    enter("registrationFeeBox", QStringLiteral("900"));
    EXPECT_TRUE(box("registrationRemarksBox")->isVisible());
    enter("registrationRemarksBox", QStringLiteral("Sibling discount"));
    enter("registrationFeeBox", QStringLiteral("1000"));
    EXPECT_FALSE(box("registrationRemarksBox")->isVisible());
    // Hiding the box does not empty it, so a remark survives a fee that is changed back and forth.
    EXPECT_EQ(box("registrationRemarksBox")->text(), QStringLiteral("Sibling discount"));
    // A text that is no number cannot be compared with the class's 500, so no remark is asked for.
    enter("monthlyFeeBox", QStringLiteral("abc"));
    EXPECT_FALSE(m_form->isFeeRemarksShown());

    // A class without fees empties the boxes of a new student.
    chooseClass(QStringLiteral("7 - A"));
    EXPECT_EQ(box("registrationFeeBox")->text(), QString());
    EXPECT_EQ(box("monthlyFeeBox")->text(), QString());
    // Brings back 1000 and 500 after the empty boxes, so at the save the fee equals the class's
    // and the remarks box is hidden.
    chooseClass(QStringLiteral("5 - A"));
    enter("nameBox", QStringLiteral("Ali"));
    EXPECT_TRUE(save());
    // The hidden box's text is saved.
    EXPECT_EQ(stored().first()->registrationRemarks, QStringLiteral("Sibling discount"));
}

TEST_F(StudentFormTest, EditFillsTheRemarksOfItsStoredFeesAndPrefillsOnlyMissingOnes) {
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    seed::exec(db(),
               QStringLiteral("UPDATE classes SET registration_fee = 1000, monthly_fee = 500"));
    const qint64 id =
        seed::student(db(), {.name = QStringLiteral("Bilal"), .className = QStringLiteral("5")});
    // Only the monthly fee is set. The registration fee stays missing, which gives the test one
    // fee of each kind.
    seed::exec(
        db(), QStringLiteral("UPDATE students SET monthly_fee = 450, fee_remarks = 'Staff child'"));
    loadStores();
    open(storedStudent(id), true);
    // A missing registration fee asks for no remark, while the stored 450 against the class's 500
    // shows the other box with its text.
    EXPECT_FALSE(m_form->isRegistrationRemarksShown());
    EXPECT_TRUE(m_form->isFeeRemarksShown());
    EXPECT_EQ(box("feeRemarksBox")->text(), QStringLiteral("Staff child"));
    // Chooses the class the student is already in, which is enough to start the prefilling.
    chooseClass(QStringLiteral("5 - A"));
    // Only the fee the student lacks is taken from the class.
    EXPECT_EQ(box("registrationFeeBox")->text(), QStringLiteral("1000.0"));
    EXPECT_EQ(box("monthlyFeeBox")->text(), QStringLiteral("450.0"));
    EXPECT_TRUE(m_form->isFeeRemarksShown());
}

// A remark stored longer than the 1,000 characters the box takes (by an older program) is
// saved with the record even while its box is hidden, so the save is refused with the box
// shown and its message, and goes through once the remark is shortened.
TEST_F(StudentFormTest, AStoredRemarkPastItsLimitIsRefusedWithItsBoxShownUntilShortened) {
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    const qint64 id =
        seed::student(db(), {.name = QStringLiteral("Bilal"), .className = QStringLiteral("5")});
    // 500 characters over the limit. It goes into the row as a bound value, past the form and its
    // box.
    const QString remark = QString(1500, u'r');
    seed::exec(db(), QStringLiteral("UPDATE students SET monthly_fee = 450, fee_remarks = ?"),
               {remark});
    loadStores();
    open(storedStudent(id), true);
    // Filling the box from a record does not cut the text, so the user sees all 1500 characters
    // and nothing is lost unasked.
    EXPECT_EQ(box("feeRemarksBox")->text(), remark);
    // Types the stored amount again, which hides the remarks box and leaves the long text inside
    // it.
    enter("monthlyFeeBox", QStringLiteral("450"));
    EXPECT_FALSE(box("feeRemarksBox")->isVisible());
    EXPECT_FALSE(trySave());
    EXPECT_TRUE(box("feeRemarksBox")->isVisible());
    // The message names the limit and the present length, and the box is visible again so that it
    // can be read.
    EXPECT_EQ(message("feeRemarksBox"), "Shorten this text to 1000 characters (it has 1500).");
    EXPECT_EQ(stored().first()->feeRemarks, remark);

    // The address box stops at its limit as typed.
    enter("addressBox", QString(998, u'a') + QStringLiteral("bcd"));
    EXPECT_EQ(box("addressBox")->text(), QString(998, u'a') + QStringLiteral("bc"));
    // Exactly 1000 characters, the longest remark that is accepted.
    box("feeRemarksBox")->setText(remark.left(1000));
    ASSERT_TRUE(trySave());
    EXPECT_EQ(stored().first()->feeRemarks, remark.left(1000));
    EXPECT_EQ(stored().first()->address, QString(998, u'a') + QStringLiteral("bc"));
}

TEST_F(StudentFormTest, ParentSuggestionsMatchNameOrPhoneAndTypingDropsTheChoice) {
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    // More parents than the parent store's page holds; the box searches them all.
    seed::parents(db(), 14);
    seed::parent(db(), {.name = QStringLiteral("Zara Ali"), .phone = QStringLiteral("0333-777")});
    seed::parent(db(), {.name = QStringLiteral("Zubair"), .phone = QStringLiteral("0345-123")});
    // With an empty phone the suggestion is the bare name, without brackets.
    seed::parent(db(), {.name = QStringLiteral("Zoya"), .phone = QStringLiteral("")});
    loadStores();
    open();

    struct Case {
        const char* typed;
        QStringList offered;
    };
    // An empty box offers the first five of the 17 parents. "PARENT 1" matches whatever the case
    // and finds 10 to 13, but not "Parent 01", where a 0 comes before the 1. "777" and "123" are
    // found inside phone numbers, and a text that matches nobody gives an empty list.
    const Case cases[] = {
        {"",
         {"Parent 00 (0300-000)", "Parent 01 (0300-001)", "Parent 02 (0300-002)",
          "Parent 03 (0300-003)", "Parent 04 (0300-004)"}},
        {"PARENT 1",
         {"Parent 10 (0300-010)", "Parent 11 (0300-011)", "Parent 12 (0300-012)",
          "Parent 13 (0300-013)"}},
        {"777", {"Zara Ali (0333-777)"}},
        {"123", {"Zubair (0345-123)"}},
        {"zo", {"Zoya"}},
        {"nobody", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Typing adds to the text in the box, so the last case's search must go first.
        parentBox()->textBox()->clear();
        typeParent(QString::fromLatin1(c.typed));
        EXPECT_EQ(suggestionTexts(), c.offered);
    }
    parentBox()->textBox()->clear();
    typeParent(QStringLiteral("zara"));
    EXPECT_FALSE(parentBox()->suggestions().first().icon.isNull());
    // The two icons take turns in the box: the search icon while nothing is chosen, the clear
    // button once a parent is. The clear pointer is used again after reopen() below, so it relies
    // on the form keeping the same box.
    auto* clear = parentBox()->textBox()->findChild<QAction*>(QStringLiteral("parentClear"));
    auto* search = parentBox()->textBox()->findChild<QAction*>(QStringLiteral("parentSearchIcon"));
    EXPECT_TRUE(search->isVisible());
    EXPECT_FALSE(clear->isVisible());
    parentBox()->chooseSuggestion(0);
    ASSERT_NE(m_form->selectedParent(), nullptr);
    EXPECT_EQ(m_form->selectedParent()->name, QStringLiteral("Zara Ali"));
    EXPECT_EQ(parentBox()->text(), QStringLiteral("Zara Ali"));
    EXPECT_TRUE(clear->isVisible());
    EXPECT_FALSE(search->isVisible());

    // One more letter drops the choice; the text stays.
    typeParent(QStringLiteral("h"));
    EXPECT_EQ(m_form->selectedParent(), nullptr);
    EXPECT_EQ(parentBox()->text(), QStringLiteral("Zara Alih"));
    chooseClass(QStringLiteral("5 - A"));
    enter("nameBox", QStringLiteral("Ali"));
    EXPECT_TRUE(save());
    // The text "Zara Alih" was still in the box at the save, but text without a choice links no
    // parent.
    EXPECT_EQ(stored().first()->parentId, std::nullopt);

    // The clear button drops the choice and empties the box.
    reopen();
    typeParent(QStringLiteral("zub"));
    parentBox()->chooseSuggestion(0);
    ASSERT_NE(m_form->selectedParent(), nullptr);
    clear->trigger();
    EXPECT_EQ(m_form->selectedParent(), nullptr);
    EXPECT_EQ(parentBox()->text(), QString());
}

TEST_F(StudentFormTest, AFullClassRefusesAnAddButTakesAnEdit) {
    // Room for two, and the two students seeded next fill it.
    seed::schoolClass(
        db(), {.className = QStringLiteral("3"), .section = QStringLiteral("B"), .capacity = 2});
    const qint64 first = seed::student(db(), {.name = QStringLiteral("One"),
                                              .className = QStringLiteral("3"),
                                              .section = QStringLiteral("B")});
    seed::student(db(), {.name = QStringLiteral("Two"),
                         .className = QStringLiteral("3"),
                         .section = QStringLiteral("B"),
                         .rollNumber = QStringLiteral("2")});
    loadStores();
    open();
    chooseClass(QStringLiteral("3 - B"));
    enter("nameBox", QStringLiteral("Three"));
    pressSave();
    EXPECT_EQ(lastBar(), QStringLiteral("Class Full: Cannot add student. Class 3-B is at full "
                                        "capacity (2 students)."));
    EXPECT_EQ(stored().size(), 2);

    // The class is still at two of two, but an edit adds nobody to it, so the capacity must not
    // stop the save.
    reopen(storedStudent(first), true);
    enter("nameBox", QStringLiteral("One Renamed"));
    EXPECT_TRUE(save());
    EXPECT_EQ(stored().first()->name, QStringLiteral("One Renamed"));
}

TEST_F(StudentFormTest, ASecondPressWhileSavingIsIgnored) {
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    loadStores();
    open();
    chooseClass(QStringLiteral("5 - A"));
    enter("nameBox", QStringLiteral("Ali"));
    // Counts finished saves, so a second save would be seen even if it left no second row.
    QSignalSpy finished(m_form, &StudentForm::saveFinished);
    {
        // Held, so a fast worker cannot end the save inside the first press.
        WorkerHold hold(db());
        pressSave();
        EXPECT_TRUE(m_form->isSaving());
        pressSave();
    }
    // Waits for one or more, so that a double save reaches the exact count below instead of
    // running into the timeout.
    ASSERT_TRUE(waitUntil([&] { return finished.count() >= 1; }));
    // A second save would end a little after the first. Checking the count at once could miss it.
    QTest::qWait(100);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(stored().size(), 1);
}

// Switches one form between records and modes through setInputs() alone, as the panel stays open,
// and follows what is kept and what is filled anew.
TEST_F(StudentFormTest, TheSameRecordKeepsWhatWasTypedAndAnotherRefills) {
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    const qint64 a = seed::student(db(), {.name = QStringLiteral("Asad"),
                                          .className = QStringLiteral("5"),
                                          .studentId = QStringLiteral("111111")});
    const qint64 b = seed::student(db(), {.name = QStringLiteral("Bina"),
                                          .className = QStringLiteral("5"),
                                          .studentId = QStringLiteral("222222")});
    loadStores();

    // Not editing, so the form shows the details view with its close button instead of the boxes.
    open(storedStudent(a), false);
    EXPECT_EQ(find<QLabel>(QStringLiteral("formTitle"))->text(), QStringLiteral("Student Details"));
    EXPECT_TRUE(find<fluent::IconButton>(QStringLiteral("closeButton"))->isVisible());
    EXPECT_EQ(m_form->detailsView()->student(), storedStudent(a));
    // Edit, details, edit again, with the same student throughout: the typed name must come
    // through the change of mode.
    m_form->setInputs(storedStudent(a), true, true);
    enter("nameBox", QStringLiteral("Asad typed"));
    m_form->setInputs(storedStudent(a), false, true);
    m_form->setInputs(storedStudent(a), true, true);
    EXPECT_EQ(box("nameBox")->text(), QStringLiteral("Asad typed"));

    m_form->setInputs(storedStudent(b), true, true);
    EXPECT_EQ(box("nameBox")->text(), QStringLiteral("Bina"));
    EXPECT_EQ(m_form->formStudentId(), QStringLiteral("222222"));
    // And saves it under her own id, not the first student's.
    enter("nameBox", QStringLiteral("Bina Noor"));
    EXPECT_TRUE(save());
    // Asked by row id, so the check reads Bina's row whatever student id the save wrote into it.
    const Rows saved =
        query(QStringLiteral("SELECT student_id FROM students WHERE id = %1").arg(b));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].value(QStringLiteral("student_id")).text(), QStringLiteral("222222"));
    m_form->setInputs(storedStudent(b), true, true);
    // From an edit straight to an add: the boxes empty, and a new id has to replace hers.
    m_form->setInputs(nullptr, false, true);
    EXPECT_EQ(box("nameBox")->text(), QString());
    ASSERT_TRUE(waitUntil([&] { return m_form->formStudentId().has_value(); }));
    EXPECT_NE(m_form->formStudentId(), QStringLiteral("222222"));

    // A record without a student id shows that one is coming; saved, it keeps the id the
    // row has.
    StudentModel withoutId = *storedStudent(b);
    withoutId.studentId.reset();
    m_form->setInputs(std::make_shared<const StudentModel>(withoutId), true, true);
    auto* idBox = find<fluent::TextBox>(QStringLiteral("studentIdBox"));
    EXPECT_EQ(idBox->text(), QString());
    EXPECT_EQ(idBox->placeholderText(), QStringLiteral("Generating..."));
    EXPECT_TRUE(save());
    const Rows row = query(QStringLiteral("SELECT student_id FROM students WHERE id = %1").arg(b));
    ASSERT_EQ(row.size(), 1);
    // Had the save written the record as given, the id in the row would now be empty.
    EXPECT_EQ(row[0].value(QStringLiteral("student_id")).text(), QStringLiteral("222222"));
}

TEST_F(StudentFormTest, QuickClassDialogAddsTheClassAndMakesItTheChoice) {
    seed::schoolClass(db(), {.className = QStringLiteral("10")});
    loadStores();
    open();
    find<fluent::IconButton>(QStringLiteral("quickClassButton"))->click();
    // The dialog appears some time after the click, so the wait looks it up again on each try and
    // stores it here when it is visible.
    QuickClassDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        dialog = m_window->findChild<QuickClassDialog*>();
        return dialog && dialog->isVisible();
    }));
    // Becomes null when the dialog is deleted, which is how the test sees that it has closed. The
    // plain pointer must not be used after that.
    QPointer<QuickClassDialog> alive(dialog);
    screenshot(dialog, QStringLiteral("quick_class_dialog"));
    // Typed with spaces, which are gone from the messages and from the stored class name.
    QTest::keyClicks(dialog->classNameBox()->editor(), QStringLiteral(" 10 "));
    const int barsBefore = int(bars().size());
    dialog->addButton()->click();  // no section: nothing happens
    // Gives an add that was started by mistake the time to close the dialog or show a bar.
    QTest::qWait(50);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(bars().size(), barsBefore);

    QTest::keyClicks(dialog->sectionBox()->editor(), QStringLiteral("A"));
    dialog->addButton()->click();
    // The refusal comes from a later step than the click, so the new bar marks its arrival. The
    // dialog stays open with its texts for another try.
    ASSERT_TRUE(waitUntil([&] { return int(bars().size()) > barsBefore; }));
    EXPECT_EQ(lastBar(), QStringLiteral("Add Failed: Class 10-A already exists"));
    EXPECT_TRUE(dialog->isVisible());

    // Emptied first, as typing would otherwise make the section "AB".
    dialog->sectionBox()->lineEdit()->clear();
    QTest::keyClicks(dialog->sectionBox()->editor(), QStringLiteral("B"));
    dialog->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !alive; }));
    EXPECT_EQ(lastBar(), QStringLiteral("Class Added: Class 10-B has been added successfully."));
    // Read from the table itself, since the test is after the values the dialog does not ask for:
    // a capacity of 30 and no value at all in the other columns.
    const Rows rows = query(QStringLiteral(
        "SELECT capacity, registration_fee, monthly_fee, teacher_id, description, id FROM classes "
        "WHERE class_name = '10' AND section = 'B'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("capacity")).toInteger(), 30);
    for (const char* none : {"registration_fee", "monthly_fee", "teacher_id", "description"})
        EXPECT_TRUE(rows[0].value(QString::fromLatin1(none)).isNull()) << none;
    ASSERT_TRUE(m_form->selectedClass().has_value());
    // The choice has to carry the new row's id, not just the same name and section.
    EXPECT_EQ(m_form->selectedClass()->id, rows[0].value(QStringLiteral("id")).toInteger());
    EXPECT_EQ(m_form->rollNumberPreview(), QStringLiteral("1"));
    enter("nameBox", QStringLiteral("Ali"));
    EXPECT_TRUE(save());
    EXPECT_EQ(stored().first()->section, QStringLiteral("B"));
    EXPECT_EQ(stored().first()->rollNumber, QStringLiteral("1"));
}

TEST_F(StudentFormTest, QuickParentCardAddsAParentAndHandsItBack) {
    // Named from "Parent 00" to "Parent 13", so a name can be added that sorts before them all and
    // another that sorts after them.
    seed::parents(db(), 14);
    loadStores();
    open();
    auto* toggle = find<fluent::IconButton>(QStringLiteral("parentToggle"));
    toggle->click();
    QuickParentForm* card = m_form->quickParentForm();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    screenshot(m_window.get(), QStringLiteral("form_quick_parent"));

    // Only its own boxes are checked.
    card->addButton()->click();
    // The student's own name is empty as well but gets no message, because the card's button does
    // not start the checks of the form around it.
    EXPECT_EQ(card->nameBox()->message(), QStringLiteral("Name is required"));
    EXPECT_EQ(card->phoneBox()->message(), QStringLiteral("Phone is required"));
    EXPECT_EQ(message("nameBox"), QString());

    // A name that sorts before the store's page: the card still hands back this parent.
    QTest::keyClicks(card->nameBox()->editor(), QStringLiteral(" Aaron Malik "));
    QTest::keyClicks(card->phoneBox()->editor(), QStringLiteral("0321-9"));
    card->addButton()->click();
    // The parent is chosen only after the insert, so the choice marks the end of the add.
    ASSERT_TRUE(waitUntil([&] { return m_form->selectedParent() != nullptr; }));
    const Rows rows = query(
        QStringLiteral("SELECT id, phone, relationship FROM parents WHERE name = 'Aaron Malik'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(m_form->selectedParent()->id, rows[0].value(QStringLiteral("id")).toInteger());
    EXPECT_EQ(rows[0].value(QStringLiteral("phone")).text(), QStringLiteral("0321-9"));
    // No relationship was picked, so the column holds no value.
    EXPECT_TRUE(rows[0].value(QStringLiteral("relationship")).isNull());
    EXPECT_EQ(parentBox()->text(), QStringLiteral("Aaron Malik"));
    EXPECT_EQ(lastBar(), QStringLiteral("Parent Added: Aaron Malik has been added successfully."));
    // The card goes away after the choice is made, not together with it, so this has to be waited
    // for.
    EXPECT_TRUE(waitUntil([&] { return m_form->quickParentForm() == nullptr; }));

    // One that sorts past the store's page is handed back by its row id too.
    toggle->click();
    // The earlier card is gone and its pointer with it; the toggle makes another.
    card = m_form->quickParentForm();
    ASSERT_NE(card, nullptr);
    QTest::keyClicks(card->nameBox()->editor(), QStringLiteral("Zed Khan"));
    QTest::keyClicks(card->phoneBox()->editor(), QStringLiteral("0333"));
    card->addButton()->click();
    // Aaron Malik is still the choice, so waiting for any parent would end at once. The name tells
    // the new one.
    ASSERT_TRUE(waitUntil(
        [&] { return m_form->selectedParent() && m_form->selectedParent()->name == u"Zed Khan"; }));
    const Rows zed = query(QStringLiteral("SELECT id FROM parents WHERE name = 'Zed Khan'"));
    ASSERT_EQ(zed.size(), 1);
    EXPECT_EQ(m_form->selectedParent()->id, zed[0].value(QStringLiteral("id")).toInteger());
    EXPECT_TRUE(waitUntil([&] { return m_form->quickParentForm() == nullptr; }));

    // A failed insert leaves the texts and the choice as they were.
    toggle->click();
    card = m_form->quickParentForm();
    ASSERT_NE(card, nullptr);
    QTest::keyClicks(card->nameBox()->editor(), QStringLiteral("Bashir"));
    QTest::keyClicks(card->phoneBox()->editor(), QStringLiteral("0300"));
    card->relationshipBox()->choose(card->relationshipBox()->findText(QStringLiteral("Father")));
    // The rename comes after the card is filled, so the insert is what fails. The bar count is
    // taken afterwards and before the click, to tell the new bar from the earlier ones.
    seed::exec(db(), QStringLiteral("ALTER TABLE parents RENAME TO parents_gone"));
    const int barsBefore = int(bars().size());
    card->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return int(bars().size()) > barsBefore; }));
    EXPECT_TRUE(lastBar().startsWith(QStringLiteral("Add Parent Failed: ")))
        << lastBar().toStdString();
    // The very same card, not a new one with the texts filled in again.
    EXPECT_EQ(m_form->quickParentForm(), card);
    EXPECT_EQ(card->nameBox()->text(), QStringLiteral("Bashir"));
    EXPECT_EQ(m_form->selectedParent()->name, QStringLiteral("Zed Khan"));
    // The toggle hides the card; its texts go with it.
    toggle->click();
    EXPECT_TRUE(waitUntil([&] { return m_form->quickParentForm() == nullptr; }));
}

TEST_F(StudentFormTest, PhotoIsPickedRemovedAndAGoneFileKeepsItsPath) {
    seed::schoolClass(db(), {.className = QStringLiteral("5")});
    // A path only; no file is written there.
    const QString gone = path(QStringLiteral("gone.png"));
    const qint64 id =
        seed::student(db(), {.name = QStringLiteral("Bilal"), .className = QStringLiteral("5")});
    seed::exec(db(), QStringLiteral("UPDATE students SET photo_path = ?"), {gone});
    loadStores();
    const QString photo = writeImage(QStringLiteral("kid.png"), QSize(300, 200));
    open();
    auto* frame = find<Avatar>(QStringLiteral("photoFrame"));
    auto* remove = find<fluent::Button>(QStringLiteral("removePhoto"));
    EXPECT_FALSE(remove->isVisible());

    // Answers are queued before the click that asks for them. The empty one stands for a user who
    // closes the file dialog without picking.
    m_app->fileDialogs->queueOpenImage(std::nullopt);  // cancelled
    find<fluent::Button>(QStringLiteral("choosePhoto"))->click();
    QTest::qWait(20);
    EXPECT_EQ(m_form->selectedPhotoPath(), std::nullopt);
    m_app->fileDialogs->queueOpenImage(photo);
    find<fluent::Button>(QStringLiteral("choosePhoto"))->click();
    // The path is taken and the picture loaded apart from the click, so the frame is waited for.
    ASSERT_TRUE(waitUntil([&] { return frame->hasPhoto(); }));
    EXPECT_EQ(m_form->selectedPhotoPath(), photo);
    EXPECT_TRUE(remove->isVisible());
    remove->click();
    EXPECT_EQ(m_form->selectedPhotoPath(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return !frame->hasPhoto(); }));

    m_app->fileDialogs->failNextOpenImage(QStringLiteral("no portal"));
    find<fluent::Button>(QStringLiteral("choosePhoto"))->click();
    fluent::ContentDialog* error = nullptr;
    // The error dialog is found as the active modal window, since the form gives no access to it.
    ASSERT_TRUE(waitUntil([&] {
        error = qobject_cast<fluent::ContentDialog*>(QApplication::activeModalWidget());
        return error != nullptr;
    }));
    EXPECT_EQ(error->windowTitle(), QStringLiteral("Error"));
    QStringList texts;
    // The message may be in any label of the dialog, so all are collected; the joined texts are
    // printed if it is not among them.
    for (QLabel* l : error->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Failed to pick image: no portal")))
        << texts.join('|').toStdString();
    // Closed before going on, as a modal dialog would keep input from the form.
    error->findChild<fluent::Button*>(QStringLiteral("OK"))->click();

    // A stored path whose file is gone shows the icon and is saved unchanged.
    reopen(storedStudent(id), true);
    // While the file is still being tried, hasPhoto() would be false for the wrong reason. Waiting
    // for the end makes the next check mean that the load failed.
    EXPECT_TRUE(waitUntil([&] { return !frame->isLoading(); }));
    EXPECT_FALSE(frame->hasPhoto());
    EXPECT_EQ(m_form->selectedPhotoPath(), gone);
    EXPECT_TRUE(save());
    EXPECT_EQ(stored().first()->photoPath, gone);
}

}  // namespace

namespace {

TEST_F(StudentFormTest, EnterInAOneLineBoxPressesSaveAndTheQuickParentCardTakesItsOwn) {
    loadStores();
    open();
    // A widget takes the keyboard focus only in an active window, and pressEnter below relies on
    // setFocus().
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    auto* save = find<fluent::FilledButton>(QStringLiteral("saveButton"));
    // Counts clicks on the button, not saves. The name stays empty throughout, so the presses are
    // refused and the form remains open for the next one.
    QSignalSpy saves(save, &QAbstractButton::clicked);
    // Takes the inner editor of a box, because that is the widget that receives the key.
    auto pressEnter = [](QWidget* box) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    };

    pressEnter(box("nameBox")->editor());
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(message("nameBox"), QStringLiteral("Name is required"));
    pressEnter(box("monthlyFeeBox")->editor());
    EXPECT_EQ(saves.count(), 2);
    // Multi-line boxes take Enter as a new line, the parent box for its suggestions.
    pressEnter(box("addressBox")->editor());
    // The count must still be 2 after both presses, so neither the address box nor the parent box
    // passed Enter on to the save button.
    pressEnter(parentBox()->textBox());
    EXPECT_EQ(saves.count(), 2);

    find<fluent::IconButton>(QStringLiteral("parentToggle"))->click();
    QuickParentForm* card = m_form->quickParentForm();
    ASSERT_NE(card, nullptr);
    QSignalSpy adds(card->addButton(), &QAbstractButton::clicked);
    // One press gives one click on the card's own button, and the message at the empty phone box
    // shows that the card's checks ran.
    pressEnter(card->nameBox()->editor());
    EXPECT_EQ(adds.count(), 1);
    EXPECT_EQ(card->phoneBox()->message(), QStringLiteral("Phone is required"));
    EXPECT_EQ(saves.count(), 2) << "the card's Enter is not the student's";
}

}  // namespace
