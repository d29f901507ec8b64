/*
 * Exercises the school set-up form in two parts: the field checks called as plain functions, then
 * the page itself, shown in a window over a fresh test context. The page tests type into boxes
 * found by object name, press the save button and follow the result through the box messages, the
 * dialogs and the row read back from the database. Failures are made real by dropping the schools
 * table before the save. File picks are answered by a fake from a queue. Dialogs and saves finish
 * after the click returns, so a test waits for each outcome before it looks or goes on.
 */
#include "screens/shell/school_setup_screen.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/content_dialog.h"
#include "fluent/fade_panel.h"
#include "fluent/info_bar.h"
#include "fluent/text_box.h"
#include "models/school_checks.h"
#include "models/school_model.h"
#include "providers/school_provider.h"
#include "screens/shell/educational_quotes_widget.h"
#include "support/app_test.h"
#include "support/ui_helpers.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// ---------------------------------------------------------------- the checks

TEST(SchoolChecksTest, RefusesWhatThePageRefuses) {
    using Check = std::optional<QString> (*)(const QString&);
    // One call of a check: `check` is run on `text` and must return exactly `message`, where no
    // value means the text is accepted.
    struct Case {
        Check check;
        const char* text;
        std::optional<QString> message;
    };
    const std::optional<QString> ok;
    const QString nameMissing = "School name is required", emailMissing = "Email is required",
                  emailBad = "Enter a valid email address",
                  phoneMissing = "Phone number is required", addressMissing = "Address is required";
    // The blank e-mail rows fix the order inside the check: "  " must be reported as missing, not
    // as a bad address, although it would fail the address pattern too.
    const Case cases[] = {
        {&SchoolChecks::nameError, "Green Valley", ok},
        {&SchoolChecks::nameError, "", nameMissing},
        {&SchoolChecks::nameError, "   ", nameMissing},
        {&SchoolChecks::addressError, " 12 Canal Road ", ok},
        {&SchoolChecks::addressError, "\n\t ", addressMissing},
        {&SchoolChecks::phoneError, "042-3576", ok},
        {&SchoolChecks::phoneError, " ", phoneMissing},
        {&SchoolChecks::emailError, "", emailMissing},
        {&SchoolChecks::emailError, "  ", emailMissing},
        {&SchoolChecks::emailError, "first.last-x_1@mail.school.edu", ok},
        {&SchoolChecks::emailError, "a@b.cd", ok},
        {&SchoolChecks::emailError, "a@b-c.info", ok},
        {&SchoolChecks::emailError, "office@school.school", emailBad},  // six-letter end
        {&SchoolChecks::emailError, "a+b@school.org", emailBad},
        {&SchoolChecks::emailError, " office@school.org", emailBad},  // matched untrimmed
        {&SchoolChecks::emailError, "office@school.org\n", emailBad},
        {&SchoolChecks::emailError, "office@school", emailBad},
        {&SchoolChecks::emailError, "office@.org", emailBad},
        {&SchoolChecks::emailError, "Office@School.ORG", ok},
        {&SchoolChecks::emailError, "élève@school.org", emailBad},  // \w is ASCII only
    };
    // The texts are decoded as UTF-8 so that "élève" reaches the check as accented letters. The
    // raw text is printed on failure to tell the rows apart.
    for (const Case& c : cases) EXPECT_EQ(c.check(QString::fromUtf8(c.text)), c.message) << c.text;
}

// ---------------------------------------------------------------- the page

class SchoolSetupScreenTest : public AppTest {
protected:
    // The page takes a reference to the context, so makeContext() has to come before it is built.
    void SetUp() override {
        AppTest::SetUp();
        makeContext();
        window.resize(1200, 800);
        auto* layout = new QVBoxLayout(&window);
        page = new SchoolSetupScreen(*context, &window);
        layout->addWidget(page);
        window.show();
    }
    // The page goes first, while the context it refers to is still there. Left to `window`, it
    // would be deleted only with the fixture, after the base class has torn down. As the page is a
    // QPointer and a child widget, deleting it here also clears the pointer and takes it out of
    // the window.
    void TearDown() override {
        delete page;
        AppTest::TearDown();
    }

    // Gives null for an unknown name, which callers do not test for, so the names must match the
    // object names set by the page.
    fluent::TextFormBox* box(const char* name) {
        return page->findChild<fluent::TextFormBox*>(name);
    }
    fluent::FilledButton* completeButton() {
        return page->findChild<fluent::FilledButton*>("completeSetupButton");
    }
    // Sets all five boxes, so nothing typed earlier in a test remains; leaving out the year
    // empties that box.
    void fill(const QString& name, const QString& email, const QString& address,
              const QString& phone, const QString& year = {}) {
        box("schoolNameBox")->setText(name);
        box("emailBox")->setText(email);
        box("addressBox")->setText(address);
        box("phoneBox")->setText(phone);
        box("establishedYearBox")->setText(year);
    }
    // Reads the row from the database and not from the provider, so it shows what was really
    // written. It is empty while no school has been saved.
    std::optional<SchoolModel> stored() { return await(context->database().getSchool()); }
    // Writes a real picture into the test's own path, as the page has to load and draw it. It is
    // twice as wide as high, so a square result cannot come from the file's own shape.
    QString writeImage(const QString& name) {
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        const QString file = path(name);
        image.save(file);
        return file;
    }

    QWidget window;
    QPointer<SchoolSetupScreen> page;
};

TEST_F(SchoolSetupScreenTest, EmptyBoxesShowEveryMessageAndSaveNothing) {
    completeButton()->click();
    // The condition never holds, so this waits the full 30 ms. Something that must not happen
    // gives no signal to wait for, so a wrongly started save or dialog is given time to show
    // itself.
    waitUntil([] { return false; }, 30);
    EXPECT_EQ(box("schoolNameBox")->message(), "School name is required");
    EXPECT_EQ(box("emailBox")->message(), "Email is required");
    EXPECT_EQ(box("addressBox")->message(), "Address is required");
    EXPECT_EQ(box("phoneBox")->message(), "Phone number is required");
    // The year is the one box that may stay empty, so it gets no message.
    EXPECT_EQ(box("establishedYearBox")->message(), "");
    EXPECT_FALSE(context->schoolProvider().school());
    EXPECT_FALSE(openDialog());
}

// The four years are saved one after another on the same page, so from the second on each save
// meets a school already stored. The year is kept as text: " 1995 " becomes "1995", "Nineteen" is
// stored as it is, and blanks become no value.
TEST_F(SchoolSetupScreenTest, SavesTheTrimmedRecordWithTheYearAsTyped) {
    struct Case {
        const char* year;
        std::optional<QString> stored;
    };
    const Case cases[] = {
        {"", std::nullopt}, {"   ", std::nullopt}, {" 1995 ", "1995"}, {"Nineteen", "Nineteen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        fill("  Green Valley ", "office@gv.edu.pk", " 12 Canal Road\nLahore ", " 042 ", c.year);
        QList<bool> busy;
        const auto watch =
            QObject::connect(&context->schoolProvider(), &Provider::changed, page, [&] {
                // One entry for each change the provider announces, true only when the button is
                // disabled, shows the busy text and is marked busy all at once. The list expected
                // below therefore also fixes the number of announcements at two.
                busy.append(!completeButton()->isEnabled() &&
                            completeButton()->busyText() == "Setting up..." &&
                            completeButton()->isBusy());
            });
        completeButton()->click();
        ASSERT_TRUE(answerDialog("Success", "Continue"));
        // The button is busy and disabled while the store saves, and itself again after.
        EXPECT_EQ(busy, (QList<bool>{true, false}));
        // The handler writes to `busy`, which ends with this pass of the loop; left connected, it
        // would write to a dead list during the next save.
        QObject::disconnect(watch);

        const auto school = stored();
        ASSERT_TRUE(school);
        EXPECT_EQ(school->name, "Green Valley");
        EXPECT_EQ(school->address, "12 Canal Road\nLahore");
        EXPECT_EQ(school->phone, "042");
        EXPECT_EQ(school->establishedYear, c.stored);
        EXPECT_EQ(school->logoPath, std::nullopt);
        EXPECT_FALSE(school->website);
        EXPECT_FALSE(school->principalName);
    }
}

TEST_F(SchoolSetupScreenTest, ALogoPickedOnceSurvivesACancelledSecondPick) {
    auto* choose = page->findChild<fluent::Button*>("chooseLogoButton");
    auto* image = page->findChild<QLabel*>("logoImage");
    const QString logo = writeImage("logo.png");
    dialogs->queueOpenImage(logo);
    choose->click();
    ASSERT_TRUE(waitUntil([&] { return page->logoPath() == logo; }));
    EXPECT_TRUE(waitUntil([&] { return image->isVisible(); }));
    // The 40 by 20 picture is shown as a 60 by 60 pixmap. The size is compared in device
    // independent units so that it holds at any screen scale.
    EXPECT_EQ(image->pixmap().deviceIndependentSize(), QSizeF(60, 60));

    choose->click();  // the fake answers none: cancelled
    waitUntil([] { return false; }, 30);
    EXPECT_EQ(page->logoPath(), logo);
    // Both clicks reached the file dialog, so the logo was kept because of the cancel and not
    // because the second click was ignored.
    EXPECT_EQ(dialogs->calls().size(), 2);

    // A pick that fails says why in its dialog and keeps the logo too.
    dialogs->failNextOpenImage(QStringLiteral("no portal"));
    choose->click();
    ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
    QStringList texts;
    for (QLabel* l : openDialog()->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Failed to pick image: no portal")))
        << texts.join('|').toStdString();
    ASSERT_TRUE(answerDialog("Error", "OK"));
    EXPECT_EQ(page->logoPath(), logo);

    fill("Green Valley", "office@gv.edu.pk", "Road 1", "042");
    completeButton()->click();
    ASSERT_TRUE(answerDialog("Success", "Continue"));
    // The path stored is that of the first pick, after one cancelled and one failed pick in
    // between.
    EXPECT_EQ(stored()->logoPath, logo);
}

TEST_F(SchoolSetupScreenTest, AFailedSaveOffersRetryAndReset) {
    // With the table gone the boxes still pass their checks, so the failure comes from the
    // database itself.
    auto db = await(context->database().database());
    await(db->execute("DROP TABLE schools"));
    fill("Green Valley", "office@gv.edu.pk", "Road 1", "042");
    completeButton()->click();

    ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
    auto* detail = openDialog()->findChild<QLabel*>("databaseErrorText");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->text(), "Database structure error. Please restart the application.");
    // Retry runs the checks again: an emptied box stops it with its message.
    box("schoolNameBox")->setText(" ");
    ASSERT_TRUE(answerDialog("Database Error", "Retry"));
    EXPECT_TRUE(
        waitUntil([&] { return box("schoolNameBox")->message() == "School name is required"; }));
    waitUntil([] { return false; }, 30);
    EXPECT_FALSE(openDialog());

    box("schoolNameBox")->setText("Green Valley");
    // The table is still missing, so this save fails again and brings back the dialog, this time
    // to take the reset. The reset is asked twice: the button in the error dialog only opens a
    // second question, and "Reset" there carries it out.
    completeButton()->click();
    ASSERT_TRUE(answerDialog("Database Error", "Reset Database"));
    ASSERT_TRUE(answerDialog("Reset Database", "Reset"));
    // Searched for under the window, since the bar need not be a child of the page.
    fluent::InfoBar* bar = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        bar = window.findChild<fluent::InfoBar*>();
        return bar != nullptr;
    }));
    EXPECT_EQ(bar->title(), "Database Reset");
    EXPECT_EQ(bar->severity(), fluent::InfoBarSeverity::Success);
    // The reset keeps what was typed, and a save now works.
    EXPECT_EQ(box("schoolNameBox")->text(), "Green Valley");
    completeButton()->click();
    ASSERT_TRUE(answerDialog("Success", "Continue"));
    EXPECT_EQ(stored()->name, "Green Valley");
}

// The keys of the open dialog's window, given to its focus widget.
void pressInDialog(Qt::Key key) {
    fluent::ContentDialog* dialog = ui::waitForDialog();
    // A failed assertion here leaves only this helper; the calling test runs on and fails at its
    // own next check.
    ASSERT_TRUE(dialog);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
}

TEST_F(SchoolSetupScreenTest, EnterInAOneLineBoxCompletesTheSetUp) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The key goes to the editor inside the box, which is the widget that takes typing. The wait
    // afterwards leaves time for a dialog to open, or to be seen not to.
    auto enterIn = [&](const char* name) {
        QWidget* editor = box(name)->editor();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Return);
        waitUntil([] { return false; }, 30);
    };
    // Empty: the checks run as for the button, and nothing is saved.
    enterIn("schoolNameBox");
    EXPECT_EQ(box("schoolNameBox")->message(), "School name is required");
    EXPECT_EQ(box("phoneBox")->message(), "Phone number is required");
    EXPECT_FALSE(openDialog());

    // The three-line address takes Enter as a new line.
    fill("Green Valley", "office@gv.edu.pk", "Road 1", "042");
    enterIn("addressBox");
    // Setting the text leaves the cursor at the start, so the new line lands before "Road 1".
    EXPECT_EQ(box("addressBox")->text(), "\nRoad 1");
    EXPECT_FALSE(openDialog());
    EXPECT_FALSE(context->schoolProvider().school());

    // Enter in the year box saves; Enter in the dialog presses its "Continue".
    box("addressBox")->setText("Road 1");
    enterIn("establishedYearBox");
    ASSERT_TRUE(waitUntil([] { return openDialog() != nullptr; }));
    EXPECT_EQ(openDialog()->findChild<QLabel*>("dialogTitle")->text(), "Success");
    pressInDialog(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([] { return openDialog() == nullptr; }));
    EXPECT_EQ(stored()->name, "Green Valley");
}

TEST_F(SchoolSetupScreenTest, EscapeAnswersTheResetQuestionNo) {
    auto db = await(context->database().database());
    await(db->execute("DROP TABLE schools"));
    fill("Green Valley", "office@gv.edu.pk", "Road 1", "042");
    completeButton()->click();
    ASSERT_TRUE(answerDialog("Database Error", "Reset Database"));
    // Waits for the title and not just for a dialog, because the error dialog may still be open;
    // Escape sent too early would answer that one instead.
    ASSERT_TRUE(waitUntil([] {
        auto* d = openDialog();
        return d && d->findChild<QLabel*>("dialogTitle")->text() == "Reset Database";
    }));
    pressInDialog(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([] { return openDialog() == nullptr; }));
    waitUntil([] { return false; }, 50);
    // No reset: the broken table is still missing and no bar came.
    EXPECT_FALSE(window.findChild<fluent::InfoBar*>());
    // A reset would have brought the table back, as the save after a reset shows, so no row here
    // means that none ran.
    EXPECT_EQ(await(db->rawQuery("SELECT name FROM sqlite_master WHERE name = 'schools'")).size(),
              0);
}

TEST_F(SchoolSetupScreenTest, TabStopsOnlyOnControlsThatCanBeSeen) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box("schoolNameBox")->editor()->setFocus();
    QList<QWidget*> seen;
    // Twelve stops cover the ring of seven once and the first five again. The multi-line address
    // box must also let Tab move on rather than take it as text, or the focus would stay there.
    for (int i = 0; i < 12; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        SCOPED_TRACE(QStringLiteral("stop %1: %2 '%3'")
                         .arg(i)
                         .arg(QLatin1String(focus->metaObject()->className()), focus->objectName())
                         .toStdString());
        EXPECT_TRUE(focus->isVisible());
        EXPECT_GT(focus->width(), 0);
        EXPECT_GT(focus->height(), 0);
        // Something the clerk can see take the focus: a box, a button.
        EXPECT_TRUE(qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
                    qobject_cast<QAbstractButton*>(focus));
        seen.append(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Round the whole form: logo button, five boxes and the save button, then over again.
    EXPECT_EQ(seen.at(7), seen.at(0));
    // If Tab never left the first box, stops 0 and 7 would be equal as well; reaching the save
    // button rules that out.
    EXPECT_TRUE(seen.contains(completeButton()));
}

TEST_F(SchoolSetupScreenTest, QuotesComeInTurnAndStartOverAfterTheTenth) {
    auto* quotes = page->findChild<EducationalQuotesWidget*>();
    ASSERT_TRUE(quotes);
    ASSERT_EQ(EducationalQuotesWidget::quotations().size(), 10);
    auto* text = quotes->findChild<QLabel*>("quoteText");
    auto* author = quotes->findChild<QLabel*>("quoteAuthor");
    EXPECT_TRUE(text->text().contains(EducationalQuotesWidget::quotations()[0].quote));
    EXPECT_EQ(author->text(), "— " + EducationalQuotesWidget::quotations()[0].author);

    // Fully shown between the end of the fade-in and the start of the fade-out.
    ASSERT_TRUE(waitUntil([&] { return quotes->card()->opacity() == 1.0; }));
    EXPECT_EQ(quotes->currentIndex(), 0);

    QList<int> order;
    QElapsedTimer clock;
    clock.start();
    // times[i] belongs to order[i]. The first entry is only the start of the loop, not a change of
    // quote, so the mean is taken from times[1] to times[10]: nine gaps, about 1710 ms at 190 ms
    // each.
    QList<qint64> times;
    while (order.size() < 11 && clock.elapsed() < 8000) {
        waitUntil([&] { return order.isEmpty() || quotes->currentIndex() != order.last(); }, 1000);
        // Asked again because the wait may have ended by its time limit with the same quote still
        // shown, which must not be recorded twice.
        if (order.isEmpty() || quotes->currentIndex() != order.last()) {
            order.append(quotes->currentIndex());
            times.append(clock.elapsed());
        }
    }
    EXPECT_EQ(order, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(author->text(), "— " + EducationalQuotesWidget::quotations()[0].author);
    // Each begins to appear interval + fade (150 + 40 ms) after the one before, never sooner.
    // The times are when this loop saw each change, possibly late; over nine quotes that lag
    // shrinks the mean by little, while a schedule without the fade would give 150. A loaded
    // machine only makes timers late, so the upper bound is the loop's own limit.
    EXPECT_GE((times.last() - times[1]) / (times.size() - 2), 170);
}

}  // namespace
