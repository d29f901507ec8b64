#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace fluent {

// Keeps the keyboard focus inside `scope` (a window's content beside its navigation) when
// the control that holds it goes: hidden with its panel, disabled (a pager's last "next"),
// deleted, or gone while a dialog was open. Qt would move it to the next control in the
// window's Tab order, which past the content's last control is the navigation's first
// item; Space there would leave the page. The focus goes instead to the control of the
// scope that had it last and can still take it (the button that opened the panel, the
// table), else to the scope's first control. Tab itself still leaves the scope.
class FocusKeeper : public QObject {
    Q_OBJECT
public:
    explicit FocusKeeper(QWidget* scope);

    // Call from the scope's focusNextPrevChild(): true when it placed the focus, because
    // the control leaving it can no longer hold it.
    bool keepFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void focusChanged(QWidget* old, QWidget* now);
    // Whether the focus should go elsewhere than where it is in the scope's window.
    bool lost() const;
    QWidget* fallback() const;
    bool canTakeFocus(const QWidget* w) const;

    QWidget* m_scope;
    // The scope's controls that had the focus, the latest last.
    QList<QPointer<QWidget>> m_history;
    // Whether the window's focus was last inside the scope.
    bool m_inside = false;
    bool m_checkQueued = false;
};

}  // namespace fluent
