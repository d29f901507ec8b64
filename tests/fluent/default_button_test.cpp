// Enter presses a form's or dialog's default button from a one-line box; the boxes that
// need Enter themselves keep it, and Escape still answers a dialog no.
#include <gtest/gtest.h>

#include "fluent/auto_suggest_box.h"
#include "fluent/button.h"
#include "fluent/check_box.h"
#include "fluent/content_dialog.h"
#include "fluent/default_button.h"
#include "fluent/text_box.h"
#include "support/test_env.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace fluent;

// Each fixture test gets a fresh, active window with one box outside a form and a column of
// different controls inside it, the form's filled button being registered as its default. The
// tests focus a control, send it a key and count the clicked signals that spies record, so they
// check what the key does and not how it travels. The last test stands apart from the fixture: it
// opens a confirm dialog through a coroutine, finds the dialog among the top-level widgets and
// compares the answer. All of them need an active window before the key is sent, as focus has no
// effect without it.
class DefaultButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        outside = new TextBox(window.get());
        column->addWidget(outside);
        form = new QWidget(window.get());
        column->addWidget(form);
        auto* fields = new QVBoxLayout(form);
        line = new TextBox(form);
        area = new TextArea(3, form);
        suggest = new AutoSuggestBox(form);
        check = new CheckBox(QStringLiteral("Active"), form);
        other = new Button(QStringLiteral("Choose Logo"), form);
        save = new FilledButton(QStringLiteral("Save"), form);
        // The element type is spelled out because the pointers have different types, from which a
        // plain braced list could not deduce one.
        for (QWidget* w : std::initializer_list<QWidget*>{line, area, suggest, check, other, save})
            fields->addWidget(w);
        // The default is set on the form, not on the window, so `outside` is not covered by it.
        setDefaultButton(form, save);
        window->show();
        window->activateWindow();
        // A fatal failure here makes gtest skip the test body, so no key is sent to a window that
        // lacks the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Enter (or the keypad's Enter) pressed in `where`, which has the focus.
    static void enter(QWidget* where, Qt::Key key = Qt::Key_Return) {
        where->setFocus();
        // The keypad's Enter is a key code of its own and arrives with KeypadModifier, so a check
        // for "no modifier" has to let that one through.
        QTest::keyClick(where, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }

    // Owns the whole tree: the raw pointers below are its descendants and dangle once it is gone.
    std::unique_ptr<QWidget> window;
    QWidget* form = nullptr;
    TextBox* outside = nullptr;
    TextBox* line = nullptr;
    TextArea* area = nullptr;
    AutoSuggestBox* suggest = nullptr;
    CheckBox* check = nullptr;
    Button* other = nullptr;
    FilledButton* save = nullptr;
};

TEST_F(DefaultButtonTest, EnterInAOneLineBoxPressesTheDefaultButton) {
    QSignalSpy saves(save, &QAbstractButton::clicked);
    QSignalSpy others(other, &QAbstractButton::clicked);
    EXPECT_EQ(defaultButton(form), save);

    struct Case {
        const char* name;
        QWidget* where;
        Qt::Key key;
        int saves, others;
    };
    // The multi-line box gets exactly one Return in this table; the text check after the loop
    // counts on that.
    const Case cases[] = {
        {"Return in a one-line box", line, Qt::Key_Return, 1, 0},
        {"keypad Enter in a one-line box", line, Qt::Key_Enter, 1, 0},
        {"Return on a check box", check, Qt::Key_Return, 1, 0},
        {"Return on another button presses that one", other, Qt::Key_Return, 0, 1},
        {"Return in the multi-line box makes a new line", area, Qt::Key_Return, 0, 0},
        {"Return in the auto-suggest box is its own", suggest->textBox(), Qt::Key_Return, 0, 0},
        {"Return outside the form", outside, Qt::Key_Return, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A spy keeps adding up, so both are emptied to make the counts belong to this case alone.
        saves.clear();
        others.clear();
        enter(c.where, c.key);
        EXPECT_EQ(saves.size(), c.saves);
        EXPECT_EQ(others.size(), c.others);
    }
    // No click alone could also mean that the key was lost; the single newline shows that the box
    // received it and used it.
    EXPECT_EQ(area->toPlainText(), "\n");

    // With a modifier Enter is not the form's.
    saves.clear();
    // Sent directly, since enter() passes no modifier but the keypad's.
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(saves.size(), 0);
}

// A side-panel form has no dialog to reject: Escape inside it presses its Cancel, and a
// card nested in it with a Cancel of its own takes Escape for that card alone.
TEST_F(DefaultButtonTest, EscapeInsideTheFormPressesItsCancel) {
    auto* cancel = new Button(QStringLiteral("Cancel"), form);
    auto* card = new QWidget(form);
    auto* cardLine = new TextBox(card);
    auto* cardCancel = new Button(QStringLiteral("Cancel"), card);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->addWidget(cardLine);
    cardColumn->addWidget(cardCancel);
    form->layout()->addWidget(cancel);
    form->layout()->addWidget(card);
    // The window is already on screen, so widgets added now are not shown along with it and could
    // not yet take the focus. Showing the card brings up its own box and button too.
    card->show();
    cancel->show();
    setEscapeButton(form, cancel);
    // The card lies inside the form, so both buttons could answer Escape in `cardLine`; the
    // expected counts 0 and 1 say that the inner one wins alone.
    setEscapeButton(card, cardCancel);
    QSignalSpy cancels(cancel, &QAbstractButton::clicked);
    QSignalSpy cardCancels(cardCancel, &QAbstractButton::clicked);
    QSignalSpy saves(save, &QAbstractButton::clicked);

    struct Case {
        const char* name;
        QWidget* where;
        int cancels, cardCancels;
    };
    const Case cases[] = {
        {"in a one-line box", line, 1, 0},   {"in the multi-line box", area, 1, 0},
        {"on a check box", check, 1, 0},     {"in the nested card", cardLine, 0, 1},
        {"outside the form", outside, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cancels.clear();
        cardCancels.clear();
        c.where->setFocus();
        QTest::keyClick(c.where, Qt::Key_Escape);
        EXPECT_EQ(cancels.size(), c.cancels);
        EXPECT_EQ(cardCancels.size(), c.cardCancels);
    }
    // This spy is not cleared in the loop, so the zero covers all the cases together.
    EXPECT_EQ(saves.size(), 0);

    // The table's last case leaves `cancels` at 0, so the count below needs no clearing first. A
    // pressing case added at the end would change that.
    cancel->setEnabled(false);
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_EQ(cancels.size(), 0);
}

TEST_F(DefaultButtonTest, AHiddenOrDisabledDefaultIsNotPressed) {
    QSignalSpy saves(save, &QAbstractButton::clicked);
    save->setEnabled(false);
    enter(line);
    // Enabled again before it is hidden, so that being hidden is the only thing that can hold back
    // the second press.
    save->setEnabled(true);
    save->hide();
    enter(line);
    EXPECT_EQ(saves.size(), 0);
    // Back to a state in which it could be pressed, so its zero count below is due to the
    // replacement.
    save->show();
    // Replaced, then removed.
    auto* second = new FilledButton(QStringLiteral("Update"), form);
    form->layout()->addWidget(second);
    second->show();
    QSignalSpy updates(second, &QAbstractButton::clicked);
    setDefaultButton(form, second);
    enter(line);
    EXPECT_EQ(updates.size(), 1);
    EXPECT_EQ(saves.size(), 0);
    // A null button takes the default away: the count stays at 1 where a press would make it 2.
    setDefaultButton(form, nullptr);
    enter(line);
    EXPECT_EQ(updates.size(), 1);
}

TEST(ContentDialogKeysTest, EnterPressesTheFilledButtonAndEscapeAnswersNo) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    struct Case {
        const char* name;
        Qt::Key key;
        bool focusCancel;
        bool answer;
    };
    const Case cases[] = {
        {"Enter", Qt::Key_Return, false, true},
        {"keypad Enter", Qt::Key_Enter, false, true},
        {"Escape", Qt::Key_Escape, false, false},
        {"Enter with the focus on Cancel", Qt::Key_Return, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty until the coroutine ends, which tells "not answered yet" from an answer of no.
        std::optional<bool> answer;
        // Captures nothing: the pointers are parameters, so the coroutine's frame holds its own
        // copies and does not depend on the lambda object.
        auto run = [](QWidget* parent, std::optional<bool>* out) -> QCoro::Task<> {
            *out = co_await ContentDialog::confirm(parent, QStringLiteral("Delete Student"),
                                                   QStringLiteral("Are you sure?"),
                                                   QStringLiteral("Delete"));
        };
        QCoro::Task<> task = run(&window, &answer);
        ContentDialog* dialog = nullptr;
        // confirm() hands out only the answer, so the dialog is looked up among the top-level
        // widgets. The visibility check passes over one that is closed but not yet deleted.
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<ContentDialog*>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        }));
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // Unless the case moves the focus, the key goes wherever the dialog itself has put it.
        QWidget* target = dialog->focusWidget();
        if (c.focusCancel) {
            // findChild matches the object name, not the label, so the button must carry this
            // name.
            target = dialog->findChild<Button*>(QStringLiteral("Cancel"));
            target->setFocus();
        }
        ASSERT_TRUE(target);
        QTest::keyClick(target, c.key,
                        c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // Waiting also ends the coroutine before `answer`, which it writes through a pointer, goes
        // out of scope.
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.answer);
    }
}

}  // namespace
