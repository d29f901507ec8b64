#pragma once

#include "support/screen_test.h"

#include "fluent/button.h"
#include "fluent/text_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// A record page's side-panel form under test, in the test's window: its controls found by
// name, typed into and saved as a clerk does.
template <typename Form>
class FormScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_form = new Form(*m_app->context, m_window.get());
        m_window->layout()->addWidget(m_form);
        m_window->show();
    }

    AppContext& app() { return *m_app->context; }

    // Shows `record` (none: the empty form that adds one), for editing or not.
    virtual void open(typename Form::Ptr record = nullptr, bool editing = false) {
        m_form->setInputs(std::move(record), editing, true);
        QCoreApplication::processEvents();
    }
    // Closes the form and opens it again, as the page does from one record to the next.
    void reopen(typename Form::Ptr record = nullptr, bool editing = false) {
        m_form->setInputs(nullptr, false, false);
        open(std::move(record), editing);
    }

    template <typename T>
    T* find(const QString& name) {
        T* w = m_form->template findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    fluent::TextFormBox* box(const char* name) {
        return find<fluent::TextFormBox>(QString::fromLatin1(name));
    }
    // Replaces the text of a box as typing would.
    void enter(const char* name, const QString& text) {
        QWidget* editor = box(name)->editor();
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->clear();
        else
            static_cast<fluent::TextArea*>(editor)->clear();
        QTest::keyClicks(editor, text);
    }
    void pressSave() { find<fluent::FilledButton>(QStringLiteral("saveButton"))->click(); }
    // Presses save and waits for the store's answer, which must come: true when it took
    // the record.
    bool save() {
        QSignalSpy finished(m_form, &Form::saveFinished);
        pressSave();
        EXPECT_TRUE(waitUntil([&] { return finished.count() == 1; }));
        return finished.count() == 1 && finished.at(0).at(0).toBool();
    }
    // Presses save; false at once when the form's checks refuse, else the store's answer.
    bool trySave() {
        QSignalSpy finished(m_form, &Form::saveFinished);
        pressSave();
        if (finished.isEmpty() && !m_form->isSaving())
            return false;
        waitUntil([&] { return finished.count() == 1; });
        return finished.count() == 1 && finished.at(0).at(0).toBool();
    }

    Form* m_form = nullptr;
};
