#pragma once

#include "fluent/content_dialog.h"
#include "models/class_model.h"

#include <QCoroTask>

class AppContext;
namespace fluent {
class FilledButton;
class TextFormBox;
}  // namespace fluent

// "Quick Add Class": adds a class-section with the default settings (capacity
// 30, no fees, no class teacher) without leaving the student panel. Stays open
// after a refusal so the texts can be corrected; deletes itself when closed.
class QuickClassDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    QuickClassDialog(AppContext& context, QWidget* parent);

    fluent::TextFormBox* classNameBox() const { return m_className; }
    fluent::TextFormBox* sectionBox() const { return m_section; }
    fluent::TextFormBox* descriptionBox() const { return m_description; }
    fluent::FilledButton* addButton() const { return m_add; }

Q_SIGNALS:
    // The class just stored, with its row id; emitted before the dialog closes.
    void classAdded(const ClassModel& added);

private:
    QCoro::Task<> addClass();

    AppContext& m_context;
    fluent::TextFormBox* m_className;
    fluent::TextFormBox* m_section;
    fluent::TextFormBox* m_description;
    fluent::FilledButton* m_add;
    bool m_adding = false;
};
