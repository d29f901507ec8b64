#pragma once

#include "fluent/card.h"
#include "providers/parent_provider.h"

#include <QCoroTask>

class AppContext;
namespace fluent {
class ComboBox;
class FilledButton;
class Button;
class TextFormBox;
}  // namespace fluent

// The card inside the student form that adds a parent with a name, a phone
// and a relationship. It checks only its own boxes.
class QuickParentForm : public fluent::Card {
    Q_OBJECT
public:
    QuickParentForm(AppContext& context, QWidget* parent = nullptr);

    fluent::TextFormBox* nameBox() const { return m_name; }
    fluent::TextFormBox* phoneBox() const { return m_phone; }
    fluent::ComboBox* relationshipBox() const { return m_relationship; }
    fluent::FilledButton* addButton() const { return m_add; }
    fluent::Button* cancelButton() const { return m_cancel; }

Q_SIGNALS:
    // The parent just stored, with its new row id.
    void parentAdded(ParentPtr parent);
    void cancelled();

private:
    QCoro::Task<> saveParent();

    AppContext& m_context;
    fluent::TextFormBox* m_name;
    fluent::TextFormBox* m_phone;
    fluent::ComboBox* m_relationship;
    fluent::Button* m_cancel;
    fluent::FilledButton* m_add;
    std::optional<QString> m_chosenRelationship;
    bool m_saving = false;
};
