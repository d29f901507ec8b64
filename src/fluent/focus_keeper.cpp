#include "fluent/focus_keeper.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace fluent {

namespace {
constexpr qsizetype kRemembered = 16;
}  // namespace

FocusKeeper::FocusKeeper(QWidget* scope) : QObject(scope), m_scope(scope) {
    connect(qApp, &QApplication::focusChanged, this, &FocusKeeper::focusChanged);
    // The window's activation reaches its widgets before Qt gives the focus back, to the
    // window's first control when the one that had it has gone.
    scope->installEventFilter(this);
}

bool FocusKeeper::canTakeFocus(const QWidget* w) const {
    return w && w->window() == m_scope->window() && m_scope->isAncestorOf(w) && w->isVisible() &&
           w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

void FocusKeeper::focusChanged(QWidget* old, QWidget* now) {
    if (now && now->window() == m_scope->window()) {
        m_inside = m_scope->isAncestorOf(now);
        if (m_inside) {
            m_history.removeAll(now);
            m_history.removeAll(nullptr);
            m_history.append(now);
            if (m_history.size() > kRemembered)
                m_history.removeFirst();
        }
        return;
    }
    // The focus cleared in the window (its control deleted, or inside a disabled part):
    // placed again once the change that cleared it has run.
    if (!now && old && m_inside && !m_checkQueued) {
        m_checkQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_checkQueued = false;
                if (m_inside && m_scope->window()->isActiveWindow() && lost()) {
                    if (QWidget* to = fallback())
                        to->setFocus(Qt::OtherFocusReason);
                }
            },
            Qt::QueuedConnection);
    }
}

bool FocusKeeper::lost() const {
    const QWidget* at = m_scope->window()->focusWidget();
    return !at || (m_scope->isAncestorOf(at) && !canTakeFocus(at));
}

QWidget* FocusKeeper::fallback() const {
    for (auto it = m_history.crbegin(); it != m_history.crend(); ++it) {
        if (canTakeFocus(*it))
            return *it;
    }
    for (QWidget* w = m_scope->nextInFocusChain(); w != m_scope; w = w->nextInFocusChain()) {
        if (canTakeFocus(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            return w;
    }
    return m_scope;
}

bool FocusKeeper::keepFocus() {
    if (!m_inside || !lost())
        return false;
    QWidget* to = fallback();
    to->setFocus(Qt::OtherFocusReason);
    return true;
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_scope && e->type() == QEvent::WindowActivate && m_inside && lost()) {
        if (QWidget* to = fallback())
            to->setFocus(Qt::ActiveWindowFocusReason);
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace fluent
