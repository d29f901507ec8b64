#include "fluent/default_button.h"

#include "fluent/auto_suggest_box.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <functional>

namespace fluent {

namespace {

const char* const kName = "fluentDefaultButton";

bool keepsEnter(const QWidget* focus) {
    if (qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QTextEdit*>(focus))
        return true;
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<const AutoSuggestBox*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// Lives as a child of its scope and watches the keys that reach it: a one-line box passes
// Enter on to its parents, so the scope sees it after the box.
class DefaultButton : public QObject {
public:
    explicit DefaultButton(QWidget* scope) : QObject(scope), m_scope(scope) {
        setObjectName(QLatin1String(kName));
        scope->installEventFilter(this);
    }
    QPointer<QAbstractButton> button;
    // Runs on Escape; false lets the key go on to the scope's parents.
    std::function<bool()> escape;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_scope || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool escape = key->key() == Qt::Key_Escape;
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (!(enter || escape) || mods != Qt::NoModifier)
            return false;
        // The window's focus widget is where the key began: it reached the scope from there.
        QWidget* focus = m_scope->window()->focusWidget();
        if (!focus || (focus != m_scope && !m_scope->isAncestorOf(focus)))
            return false;
        if (escape)
            return this->escape && this->escape();
        if (keepsEnter(focus))
            return false;
        // A push button with the focus is the one Enter means (a check box is not).
        if (auto* own = qobject_cast<QAbstractButton*>(focus);
            own && !own->isCheckable() && own != button) {
            if (own->isEnabled())
                own->click();
            return true;
        }
        return clickIfLive(button);
    }

public:
    static bool clickIfLive(QAbstractButton* b) {
        if (!b || !b->isVisible() || !b->isEnabled())
            return false;
        b->click();
        return true;
    }

private:
    QWidget* m_scope;
};

DefaultButton* holder(const QWidget* scope) {
    // Found by name: the class has no meta-object of its own.
    QObject* h = scope
                     ? scope->findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)
                     : nullptr;
    return static_cast<DefaultButton*>(h);
}

DefaultButton* ensureHolder(QWidget* scope) {
    DefaultButton* h = holder(scope);
    return h ? h : new DefaultButton(scope);
}

}  // namespace

void setDefaultButton(QWidget* scope, QAbstractButton* button) {
    if (scope)
        ensureHolder(scope)->button = button;
}

void setEscapeButton(QWidget* scope, QAbstractButton* button) {
    QPointer<QAbstractButton> b(button);
    setEscapeAction(scope, [b] { return DefaultButton::clickIfLive(b); });
}

void setEscapeAction(QWidget* scope, std::function<bool()> action) {
    if (scope)
        ensureHolder(scope)->escape = std::move(action);
}

QAbstractButton* defaultButton(const QWidget* scope) {
    DefaultButton* h = holder(scope);
    return h ? h->button.data() : nullptr;
}

}  // namespace fluent
