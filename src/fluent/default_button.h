#pragma once

class QAbstractButton;
class QWidget;

namespace fluent {

// Makes `button` the default button of `scope` (a form or a dialog): Enter or Return pressed
// while the focus is inside the scope clicks it, when it is visible and enabled. A focused
// push button takes Enter for itself; multi-line boxes and auto-suggest boxes keep Enter
// (a new line, a choice of suggestion). A second call replaces the button; null removes it.
void setDefaultButton(QWidget* scope, QAbstractButton* button);
QAbstractButton* defaultButton(const QWidget* scope);

}  // namespace fluent
