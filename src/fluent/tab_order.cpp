/*
 * Walks the window's focus chain once round to gather the focusable controls of one widget and the
 * control they should follow, then relinks them one by one. Containers without focus and widgets
 * with a focus proxy are passed over.
 */
#include "fluent/tab_order.h"

#include <QList>
#include <QWidget>

namespace fluent {

namespace {
// A widget Tab can stop on itself, not through a proxy.
bool isStop(const QWidget* w) {
    return w->focusPolicy() != Qt::NoFocus && !w->focusProxy();
}
}  // namespace

void placeInTabOrder(QWidget* piece, QWidget* after) {
    if (!piece || !after || piece == after || piece->isAncestorOf(after) ||
        piece->window() != after->window())
        return;
    // The window's order, once round from `after`.
    const bool within = after->isAncestorOf(piece);
    QList<QWidget*> controls;
    QWidget* last = isStop(after) ? after : nullptr;
    for (QWidget* w = after->nextInFocusChain(); w != after; w = w->nextInFocusChain()) {
        if (!isStop(w))
            continue;
        if (piece == w || piece->isAncestorOf(w))
            controls << w;
        else if (!within && after->isAncestorOf(w))
            last = w;
    }
    // Walking backwards, the first stop outside the piece is the nearest one before it.
    if (!last) {
        for (QWidget* w = after->previousInFocusChain(); w != after;
             w = w->previousInFocusChain()) {
            if (isStop(w) && w != piece && !piece->isAncestorOf(w)) {
                last = w;
                break;
            }
        }
    }
    if (!last)
        return;
    // Each control is linked to the one just placed: A and B after L end as L, A, B.
    for (QWidget* control : controls) {
        QWidget::setTabOrder(last, control);
        last = control;
    }
}

}  // namespace fluent
