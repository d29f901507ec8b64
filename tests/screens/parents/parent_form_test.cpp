// The parent form and its details view driven through their widgets over a real database.
#include "screens/form_screen_test.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include "components/info_card.h"
#include "components/photo_picker.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/text_box.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"
#include "screens/parents/parent_details_view.h"
#include "screens/parents/parent_form.h"
#include "support/fake_file_dialogs.h"
#include "support/seed.h"
#include "support/ui_helpers.h"
#include "support/worker_hold.h"

namespace {

using fluent::TextFormBox;

// Each test opens the form through the fixture, types and presses through widgets found by object
// name, then compares what the form shows with what a new read of the parent store returns. Saves
// and loads end later than the call that starts them, so results are looked at only after save(),
// await or waitUntil. The details view is read back as plain strings and is also checked against
// changes in the student store. Tests that compare times pin the clock to this instant, whose 250
// ms would be lost if a time were cut to whole seconds.
const Timestamp kNow(QDate(2025, 3, 10), QTime(9, 30, 15, 250));

class ParentFormTest : public FormScreenTest<ParentForm> {
protected:
    ParentProvider& parents() { return app().parentProvider(); }
    StudentProvider& students() { return app().studentProvider(); }

    // Loads the store before the lookup, so rows seeded straight into the database are found. An
    // unknown id marks the test as failed but does not stop it, and null is returned.
    ParentPtr storedParent(qint64 id) {
        await(parents().loadParents());
        ParentPtr p = parents().getParentById(id);
        EXPECT_NE(p, nullptr) << "no parent " << id;
        return p;
    }
    // A read that gives no value becomes an empty list, so callers that go on to first() depend on
    // a row being there.
    RecordList<ParentModel> stored() {
        return await(parents().readAllParents()).value_or(RecordList<ParentModel>());
    }

    void chooseRelationship(const QString& text) {
        ui::choose(find<fluent::ComboBox>(QStringLiteral("relationshipBox")), text);
    }
    QString title() { return find<QLabel>(QStringLiteral("formTitle"))->text(); }
    // Keeps the order of the view's cards, so comparing the list checks the order as well as the
    // titles.
    QStringList cardTitles() {
        QStringList out;
        for (InfoCard* c : m_form->detailsView()->cards()) out << c->title();
        return out;
    }
    // Looks a card up by object name because its title can change: "childrenCard" is titled
    // "Children Information" without children and "Children (1)" with one. Gives null when no card
    // has the name.
    InfoCard* card(const char* name) {
        for (InfoCard* c : m_form->detailsView()->cards())
            if (c->objectName() == QLatin1String(name))
                return c;
        return nullptr;
    }
    // Flattens a card to one string per row: a label and value pair becomes "Phone=0300-9", a
    // plain label such as "No children assigned" its own text. Other widgets are passed over. A
    // missing card gives an empty list, so the comparison fails instead of the test crashing.
    QStringList rowsOf(const char* name) {
        QStringList out;
        InfoCard* c = card(name);
        if (!c)
            return out;
        for (QWidget* r : c->rows()) {
            if (auto* row = qobject_cast<CompactRow*>(r))
                out << row->label() + u'=' + row->value();
            else if (auto* label = qobject_cast<QLabel*>(r))
                out << label->text();
        }
        return out;
    }
    // Relationship and child count in one string; the label must exist when this is called.
    QString chip() {
        return m_form->detailsView()
            ->findChild<QLabel*>(QStringLiteral("relationshipChip"))
            ->text();
    }
};

TEST_F(ParentFormTest, SaveRefusesANameOrPhoneOfBlanks) {
    struct Case {
        const char* name;
        const char* phone;
        const char* nameMessage;
        const char* phoneMessage;
    };
    // An empty message means that box must stay unmarked, so the last two cases show that name and
    // phone are judged separately. Spaces and tabs alone count as nothing typed.
    const Case cases[] = {
        {"", "", "Name is required", "Phone is required"},
        {"   ", "0300-1", "Name is required", ""},
        {"Nadia", " \t ", "", "Phone is required"},
    };
    open();
    EXPECT_EQ(title(), "Add New Parent");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.phone);
        // Each case starts from a reopened form. The check before the press relies on it: the
        // first case leaves "Name is required" behind, which must be gone when the second has
        // typed.
        reopen();
        enter("nameBox", QString::fromLatin1(c.name));
        enter("phoneBox", QString::fromLatin1(c.phone));
        EXPECT_EQ(box("nameBox")->message(), QString()) << "typing does not check";
        QSignalSpy finished(m_form, &ParentForm::saveFinished);
        pressSave();
        // Nothing is expected to happen, so there is no signal to wait for; the short wait gives a
        // save started by mistake time to show itself.
        QTest::qWait(20);
        EXPECT_EQ(box("nameBox")->message(), QLatin1String(c.nameMessage));
        EXPECT_EQ(box("phoneBox")->message(), QLatin1String(c.phoneMessage));
        EXPECT_EQ(finished.count(), 0) << "no save starts";
    }
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(bars().isEmpty());
}

// Enter in a one-line box or the relationship box presses "Add Parent"; the address box
// takes it as a new line.
TEST_F(ParentFormTest, EnterInAOneLineBoxPressesSave) {
    open();
    ui::expectClicksOnEnter(m_form, find<fluent::FilledButton>(QStringLiteral("saveButton")),
                            {{"nameBox", 1},
                             {"phoneBox", 1},
                             {"emailBox", 1},
                             {"occupationBox", 1},
                             {"relationshipBox", 1},
                             {"addressBox", 0}});
    // The boxes are empty, so the presses end at the required-name check. The message shows that
    // Enter reached the real save, and the check is why nothing is stored.
    EXPECT_EQ(box("nameBox")->message(), QStringLiteral("Name is required"));
    EXPECT_TRUE(stored().isEmpty());
}

// Covers one add from typing to stored row: outer blanks are cut off, an email of blanks and an
// untouched occupation are both stored as no value, and two presses make one row.
TEST_F(ParentFormTest, AddTrimsStoresBlanksAsNoneAndIgnoresASecondPress) {
    ScopedClock clock(kNow);
    open();
    EXPECT_FALSE(find<fluent::Button>(QStringLiteral("cancelButton"))->isVisible());
    EXPECT_EQ(find<fluent::ComboBox>(QStringLiteral("relationshipBox"))->count(), 4);
    enter("nameBox", QStringLiteral("  Nadia Khan "));
    enter("phoneBox", QStringLiteral(" 0300-1234567 "));
    enter("emailBox", QStringLiteral("   "));
    enter("addressBox", QStringLiteral(" 12 Canal Road "));
    chooseRelationship(QStringLiteral("Mother"));

    QSignalSpy closed(m_form, &ParentForm::closeRequested);
    QSignalSpy finished(m_form, &ParentForm::saveFinished);
    {
        // Holding the worker keeps the first save unfinished while the second press arrives.
        // Without it the first could end in between, and the second press would meet a form
        // already emptied. The end of the block releases the worker.
        WorkerHold hold(db());
        pressSave();
        pressSave();  // while the first save waits
        QCoreApplication::processEvents();
    }
    // Waits for the first finish, then a little longer, so that a second save would also have been
    // counted before the exact count is checked.
    ASSERT_TRUE(waitUntil([&] { return finished.count() >= 1; }));
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 1);
    // The signal's first argument tells whether the save succeeded.
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(lastBar(), "Parent Added: New parent has been added successfully.");

    const RecordList<ParentModel> rows = stored();
    ASSERT_EQ(rows.size(), 1);
    const ParentModel& p = *rows.first();
    EXPECT_EQ(p.name, "Nadia Khan");
    EXPECT_EQ(p.phone, QStringLiteral("0300-1234567"));
    EXPECT_EQ(p.email, std::nullopt);
    EXPECT_EQ(p.occupation, std::nullopt);
    EXPECT_EQ(p.address, QStringLiteral("12 Canal Road"));
    EXPECT_EQ(p.relationship, QStringLiteral("Mother"));
    EXPECT_EQ(p.photoPath, std::nullopt);
    EXPECT_EQ(p.createdAt, kNow);
    EXPECT_EQ(p.updatedAt, kNow);
    // The form has started over for the next parent.
    EXPECT_EQ(box("nameBox")->text(), QString());
    EXPECT_EQ(m_form->chosenRelationship(), std::nullopt);
}

TEST_F(ParentFormTest, EditKeepsTheCreationTimeAndAGoneRowFails) {
    const qint64 id = seed::parent(db(), {.name = QStringLiteral("Babar"),
                                          .phone = QStringLiteral("0300-1"),
                                          .email = QStringLiteral("b@mail.pk"),
                                          .relationship = QStringLiteral("Father")});
    const ParentPtr babar = storedParent(id);
    // Pinned only after the row is seeded, so its creation time differs from the time of the
    // update.
    ScopedClock clock(kNow);
    open(babar, true);
    EXPECT_EQ(title(), "Edit Parent");
    EXPECT_EQ(box("emailBox")->text(), "b@mail.pk");
    EXPECT_EQ(m_form->chosenRelationship(), QStringLiteral("Father"));
    EXPECT_TRUE(find<fluent::Button>(QStringLiteral("cancelButton"))->isVisible());
    EXPECT_EQ(find<fluent::FilledButton>(QStringLiteral("saveButton"))->text(), "Update Parent");
    enter("nameBox", QStringLiteral("Babar Azam "));
    enter("occupationBox", QStringLiteral(" Cricketer"));
    EXPECT_TRUE(save());
    EXPECT_EQ(lastBar(), "Parent Updated: Parent information has been updated successfully.");
    const ParentPtr updated = stored().first();
    EXPECT_EQ(updated->name, "Babar Azam");
    EXPECT_EQ(updated->occupation, QStringLiteral("Cricketer"));
    EXPECT_EQ(updated->email, QStringLiteral("b@mail.pk"));
    EXPECT_EQ(updated->createdAt, babar->createdAt);
    EXPECT_EQ(updated->updatedAt, kNow);
    // Gives the creation time check above its meaning: if both times were equal, a save that
    // stamped the creation time anew would pass too.
    ASSERT_NE(updated->createdAt, kNow);

    // The row goes behind the form's back: the store refuses, the form keeps the typing.
    reopen(storedParent(id), true);
    // Deletes by plain SQL, past the parent store, so the form still holds a record whose row is
    // gone when it saves.
    seed::exec(db(), QStringLiteral("DELETE FROM parents"));
    enter("nameBox", QStringLiteral("Still Typed"));
    QSignalSpy closed(m_form, &ParentForm::closeRequested);
    EXPECT_FALSE(save());
    EXPECT_EQ(lastBar(), "Update Failed: Record no longer exists");
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(box("nameBox")->text(), "Still Typed");
}

TEST_F(ParentFormTest, RefillsOnlyForAnotherRecordObject) {
    const qint64 a = seed::parent(db(), {.name = QStringLiteral("Amna")});
    const qint64 b = seed::parent(db(), {.name = QStringLiteral("Bushra")});
    // Both pointers come from this one load and are used again below, since the test turns on
    // which object is passed and not on its id.
    await(parents().loadParents());
    const ParentPtr amna = parents().getParentById(a);
    const ParentPtr bushra = parents().getParentById(b);
    open(amna, true);
    enter("nameBox", QStringLiteral("Amna typed"));
    // Switching the same object to the details and back to editing must not refill the boxes, so
    // the typed name survives.
    open(amna, false);
    EXPECT_EQ(title(), "Parent Details");
    open(amna, true);
    EXPECT_EQ(box("nameBox")->text(), "Amna typed");
    open(bushra, true);
    EXPECT_EQ(box("nameBox")->text(), "Bushra");
    // An equal record in a new object counts as another record.
    open(std::make_shared<const ParentModel>(*bushra), true);
    // Typing something else first makes the refill visible; otherwise the box would read "Bushra"
    // whether it was refilled or not.
    enter("nameBox", QStringLiteral("x"));
    open(std::make_shared<const ParentModel>(*bushra), true);
    EXPECT_EQ(box("nameBox")->text(), "Bushra");
}

TEST_F(ParentFormTest, DetailsCardsAndChildrenFollowTheStudentStore) {
    // Has no relationship: the chip then reads "Guardian", while the personal card leaves the row
    // out.
    const qint64 bare =
        seed::parent(db(), {.name = QStringLiteral("Nadia"), .phone = QStringLiteral("0300-9")});
    const qint64 full = seed::parent(db(), {.name = QStringLiteral("Omar"),
                                            .phone = QStringLiteral("0300-1"),
                                            .email = QStringLiteral("omar@mail.pk"),
                                            .relationship = QStringLiteral("Father")});
    seed::student(db(), {.name = QStringLiteral("Zain"),
                         .className = QStringLiteral("5"),
                         .parentId = full,
                         .rollNumber = QStringLiteral("7")});
    // The children are taken from the student store, so the seeded student has to be loaded there
    // before a parent is opened.
    await(students().loadStudents());

    open(storedParent(bare));
    EXPECT_EQ(title(), "Parent Details");
    EXPECT_TRUE(find<fluent::IconButton>(QStringLiteral("closeButton"))->isVisible());
    EXPECT_EQ(chip(), QStringLiteral(u"Guardian \u2022 0 Children"));
    EXPECT_EQ(cardTitles(),
              (QStringList{"Personal Information", "Contact Information", "Children Information"}));
    EXPECT_EQ(rowsOf("personalCard"), (QStringList{"Full Name=Nadia"}));
    EXPECT_EQ(rowsOf("contactCard"), (QStringList{"Phone=0300-9"}));
    EXPECT_EQ(rowsOf("childrenCard"), (QStringList{"No children assigned"}));

    // A student given this parent in the student store shows at once.
    StudentModel child;
    child.name = QStringLiteral("Hira");
    child.className = QStringLiteral("3");
    child.section = QStringLiteral("B");
    child.rollNumber = QStringLiteral("12");
    child.parentId = bare;
    // Added through the store and not by a seed, so the open view can follow the change without
    // being opened again.
    ASSERT_TRUE(await(students().addStudent(child)));
    QCoreApplication::processEvents();
    EXPECT_EQ(chip(), QStringLiteral(u"Guardian \u2022 1 Children"));
    EXPECT_EQ(cardTitles().last(), "Children (1)");
    // Class "3", section "B" and roll number "12" are joined into the value beside the child's
    // name.
    EXPECT_EQ(rowsOf("childrenCard"),
              (QStringList{QStringLiteral(u"Hira=Class 3-B \u2022 Roll 12")}));

    open(storedParent(full));
    EXPECT_EQ(chip(), QStringLiteral(u"Father \u2022 1 Children"));
    EXPECT_EQ(rowsOf("personalCard"), (QStringList{"Full Name=Omar", "Relationship=Father"}));
    EXPECT_EQ(rowsOf("contactCard"), (QStringList{"Phone=0300-1", "Email=omar@mail.pk"}));
    EXPECT_EQ(rowsOf("childrenCard"),
              (QStringList{QStringLiteral(u"Zain=Class 5-A \u2022 Roll 7")}));

    QSignalSpy closed(m_form, &ParentForm::closeRequested);
    find<fluent::IconButton>(QStringLiteral("closeButton"))->click();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(ParentFormTest, PhotoIsPickedRemovedAndAFailingDialogSaysWhy) {
    const QString photo = writeImage(QStringLiteral("mum.png"), QSize(300, 200));
    open();
    // The answer is queued before the click, because the fake dialog replies with what it has been
    // given.
    m_app->fileDialogs->queueOpenImage(photo);
    find<fluent::Button>(QStringLiteral("choosePhoto"))->click();
    ASSERT_TRUE(waitUntil([&] { return m_form->photoPath() == photo; }));
    find<fluent::Button>(QStringLiteral("removePhoto"))->click();
    EXPECT_EQ(m_form->photoPath(), std::nullopt);

    m_app->fileDialogs->failNextOpenImage(QStringLiteral("no portal"));
    find<fluent::Button>(QStringLiteral("choosePhoto"))->click();
    // Filled in by the wait below, which ends once the active modal window is a content dialog;
    // the assertion keeps a null from being used afterwards.
    fluent::ContentDialog* error = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        error = qobject_cast<fluent::ContentDialog*>(QApplication::activeModalWidget());
        return error != nullptr;
    }));
    EXPECT_EQ(error->windowTitle(), QStringLiteral("Error"));
    QStringList texts;
    // Gathers every label's text, so the message is found wherever it stands in the dialog.
    for (QLabel* l : error->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Failed to pick image: no portal")))
        << texts.join('|').toStdString();
    // Closes the modal error before the picker is used again.
    error->findChild<fluent::Button*>(QStringLiteral("OK"))->click();
    EXPECT_EQ(m_form->photoPath(), std::nullopt);

    // The picked photo is what the add stores.
    m_app->fileDialogs->queueOpenImage(photo);
    find<fluent::Button>(QStringLiteral("choosePhoto"))->click();
    ASSERT_TRUE(waitUntil([&] { return m_form->photoPath() == photo; }));
    // Name and phone are the two required boxes; with both filled the save can go through and the
    // stored path can be compared with the picked one.
    enter("nameBox", QStringLiteral("Mum"));
    enter("phoneBox", QStringLiteral("1"));
    EXPECT_TRUE(save());
    EXPECT_EQ(stored().first()->photoPath, photo);
}

}  // namespace
