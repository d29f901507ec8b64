#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

namespace fluent {

// Makes `button` the default button of `scope` (a form or a dialog): Enter or Return pressed
// while the focus is inside the scope clicks it, when it is visible and enabled. A focused
// push button takes Enter for itself; multi-line boxes and auto-suggest boxes keep Enter
// (a new line, a choice of suggestion). A second call replaces the button; null removes it.
void setDefaultButton(QWidget* scope, QAbstractButton* button);
// Escape pressed while the focus is inside `scope` clicks `button` (a form's Cancel), when it
// is visible and enabled. An open popup (a combo box list, suggestions) takes Escape first.
void setEscapeButton(QWidget* scope, QAbstractButton* button);
// The same with an action of its own; it returns false when it did nothing, so the key goes
// on to the scope's parents.
void setEscapeAction(QWidget* scope, std::function<bool()> action);
QAbstractButton* defaultButton(const QWidget* scope);

}  // namespace fluent
