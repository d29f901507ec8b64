// The record-form base through a small form of its own: how one save ends, stored,
// refused or thrown, as an add and as an edit.
#include <gtest/gtest.h>

#include "components/form_fields.h"
#include "components/record_form.h"
#include "fluent/button.h"
#include "fluent/info_bar.h"
#include "fluent/text_box.h"
#include "platform/errors.h"
#include "providers/provider.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// The id is empty for a note not yet stored, which is how the test tells an added note from an
// edited one.
struct Note {
    std::optional<qint64> id;
    QString text;
};
using NotePtr = RecordPtr<Note>;

enum class Outcome { Stored, Refused, Thrown };

// A store whose writes end as the test says.
class NoteStore : public Provider {
public:
    // Both writes end in store(), so `written` holds adds and edits alike, and only the id tells
    // them apart.
    QCoro::Task<bool> add(Note note) { return store(std::move(note)); }
    QCoro::Task<bool> update(Note note) { return store(std::move(note)); }

    Outcome outcome = Outcome::Stored;
    QList<Note> written;

private:
    // The note is recorded before the outcome is looked at, so refused and thrown attempts count
    // as well. As this is a coroutine, the exception is kept in the task and reaches whoever
    // awaits it.
    QCoro::Task<bool> store(Note note) {
        written.append(note);
        if (outcome == Outcome::Thrown)
            throw AppException(QStringLiteral("disk gone"));
        // The error is set before the result is returned, so it is in place once false is seen. A
        // stored write clears what an earlier refusal left.
        setError(outcome == Outcome::Refused
                     ? std::optional(QStringLiteral("Record no longer exists"))
                     : std::nullopt);
        co_return outcome == Outcome::Stored;
    }
};

class NoteForm : public RecordFormOf<Note> {
public:
    explicit NoteForm(NoteStore& store)
        : RecordFormOf(QStringLiteral("Note"), store, &NoteStore::add, &NoteStore::update,
                       nullptr) {
        m_text = new fluent::TextFormBox(QStringLiteral("Text *"), QStringLiteral("Enter text"), 1,
                                         formBody());
        m_text->setObjectName(QStringLiteral("textBox"));
        checkAtSave(m_text, requiredText(QStringLiteral("Text is required")));
        formLayout()->addWidget(m_text);
        endForm(m_text);
        setDetailsFace(new QLabel(this));
    }

    fluent::TextFormBox* m_text;

private:
    // An add comes with a null note, which empties the field.
    void fill(const NotePtr& note) override { m_text->setText(note ? note->text : QString()); }
    void showDetails(bool) override {}
    // An edit starts from a copy of the current record, so the id survives and only the text is
    // replaced; record() must not be null then. An add starts from an empty note without an id.
    Note madeRecord(bool editing) const override {
        Note note = editing ? *record() : Note{};
        note.text = m_text->text().trimmed();
        return note;
    }
};

struct SaveCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    bool editing;
    Outcome outcome;
    const char* title;
    const char* message;
    fluent::InfoBarSeverity severity;
};
// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordFormSaveTest : public TempDirTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    // The form goes first, then the events still queued are handled, while the store and the base
    // fixture's set-up are still there.
    void TearDown() override {
        form.reset();
        QCoreApplication::processEvents();
        TempDirTest::TearDown();
    }

    // Declared before the form, which is built on a reference to it, so that it is also destroyed
    // after it.
    NoteStore store;
    std::unique_ptr<NoteForm> form;
};

// Stored: the success bar, the panel asked to close, an added note's fields emptied. Refused
// or thrown: its error bar, the panel stays with what was typed, and the next press saves.
TEST_P(RecordFormSaveTest, OneSaveEndsWithItsBar) {
    const SaveCase& c = GetParam();
    form = std::make_unique<NoteForm>(store);
    form->resize(400, 300);
    const NotePtr stored = std::make_shared<const Note>(Note{7, QStringLiteral("Old")});
    form->setInputs(c.editing ? stored : nullptr, c.editing, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The spaces tell the two texts apart: the record must hold "Typed", while the field keeps "
    // Typed " as it was entered.
    form->m_text->setText(QStringLiteral(" Typed "));
    store.outcome = c.outcome;

    QSignalSpy closed(form.get(), &RecordForm::closeRequested);
    QSignalSpy finished(form.get(), &RecordForm::saveFinished);
    auto* save = form->findChild<fluent::FilledButton*>(QStringLiteral("saveButton"));
    ASSERT_TRUE(save);
    save->click();
    const auto bar = ui::waitForBar(QString::fromLatin1(c.title));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, QString::fromLatin1(c.message));
    EXPECT_EQ(bar->severity, int(c.severity));
    ASSERT_EQ(finished.count(), 1);
    const bool ok = c.outcome == Outcome::Stored;
    EXPECT_EQ(finished.at(0).at(0).toBool(), ok);
    EXPECT_EQ(closed.count(), ok ? 1 : 0);
    EXPECT_FALSE(form->isSaving());
    ASSERT_EQ(store.written.size(), 1);
    EXPECT_EQ(store.written.at(0).text, "Typed");
    // The edited note keeps the 7 it was filled with, and an added one reaches the store without
    // an id.
    EXPECT_EQ(store.written.at(0).id, c.editing ? std::optional<qint64>(7) : std::nullopt);
    if (ok) {
        EXPECT_EQ(form->m_text->text(), c.editing ? " Typed " : "");
        return;
    }
    EXPECT_EQ(form->m_text->text(), " Typed ");
    // The same form and store go on, now accepting the write. The spies are not cleared, so the
    // second save is entry 1 of `finished`, and `written` grows to 2.
    store.outcome = Outcome::Stored;
    save->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }));
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    EXPECT_EQ(store.written.size(), 2);
}

constexpr auto kError = fluent::InfoBarSeverity::Error;
constexpr auto kSuccess = fluent::InfoBarSeverity::Success;
// Ends with the text that NoteStore::store throws, so the two must change together.
constexpr const char* kThrown = "An unexpected error occurred: Exception: disk gone";

// Three outcomes, each as an add and as an edit, make six cases. The title is also what the test
// waits for, so a wrong one fails as a missing bar.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFormSaveTest,
    ::testing::Values(
        SaveCase{"Added", false, Outcome::Stored, "Note Added",
                 "New note has been added successfully.", kSuccess},
        SaveCase{"Updated", true, Outcome::Stored, "Note Updated",
                 "Note information has been updated successfully.", kSuccess},
        SaveCase{"AddRefused", false, Outcome::Refused, "Add Failed", "Record no longer exists",
                 kError},
        SaveCase{"UpdateRefused", true, Outcome::Refused, "Update Failed",
                 "Record no longer exists", kError},
        SaveCase{"AddThrown", false, Outcome::Thrown, "Unexpected Error", kThrown, kError},
        SaveCase{"UpdateThrown", true, Outcome::Thrown, "Unexpected Error", kThrown, kError}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
