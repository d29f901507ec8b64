/*
 * Walks the widgets under a root and reports, as readable lines, those whose geometry hides
 * something. Each shown widget is first held against its parent's rectangle, with allowance for
 * scrolling, and then labels and buttons are held against the size their content asks for. One
 * widget can yield several lines. Sizes are read as they stand, so the layout must be settled
 * before the call.
 */
#include "support/fit_check.h"

#include "components/text_views.h"
#include "fluent/button.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollBar>
#include <QWidget>

namespace {

// Builds a name to find the widget by, such as QLabel 'total' "Fees due": the class, then the
// object name and text where there are any. Label text is cut to 40 characters to keep the line
// short.
QString describe(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QStringLiteral(" '") + w->objectName() + u'\'';
    if (auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty())
        name += QStringLiteral(" \"") + label->text().left(40) + u'"';
    if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        name += QStringLiteral(" \"") + button->text() + u'"';
    return name;
}

// The scroll area whose viewport `parent` is, if it is one.
const QAbstractScrollArea* scrollAreaOf(const QWidget* parent) {
    auto* area =
        qobject_cast<const QAbstractScrollArea*>(parent ? parent->parentWidget() : nullptr);
    // A scroll area has other children besides its viewport, and only the viewport's content moves
    // with the bars.
    return area && area->viewport() == parent ? area : nullptr;
}

// A hidden bar, or one with no range, gives the user no way to reach the rest.
bool scrolls(const QScrollBar* bar) {
    return bar->isVisible() && bar->maximum() > 0;
}

}  // namespace

QStringList cutOffWidgets(const QWidget* root) {
    QStringList out;
    const QWidget* window = root->window();
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || w->width() <= 0 || w->height() <= 0)
            continue;
        const QWidget* parent = w->parentWidget();
        const QRect in = w->geometry();
        const QRect room = parent->rect();
        // QRect's right() and bottom() are inclusive: a child at x 0 and 100 wide ends at 99, as
        // does a parent 100 wide, so it fits.
        bool across = in.left() < room.left() || in.right() > room.right();
        bool down = in.top() < room.top() || in.bottom() > room.bottom();
        // Each direction is excused only by its own bar: content too wide for a viewport that
        // scrolls only down is still reported.
        if (const QAbstractScrollArea* area = scrollAreaOf(parent)) {
            // Reachable by scrolling: the content may be larger than the viewport.
            across = across && !scrolls(area->horizontalScrollBar());
            down = down && !scrolls(area->verticalScrollBar());
        }
        if (across || down) {
            // A child at 90,0 of size 20x10 in a parent of 100x50 ends at 109, past 99, and reads
            // "(90,0 20x10 in 100x50)".
            out << QStringLiteral("%1 sticks out of %2 (%3 in %4x%5)")
                       .arg(describe(w), describe(parent))
                       .arg(QStringLiteral("%1,%2 %3x%4")
                                .arg(in.x())
                                .arg(in.y())
                                .arg(in.width())
                                .arg(in.height()))
                       .arg(room.width())
                       .arg(room.height());
        }
        if (auto* label = qobject_cast<const QLabel*>(w);
            label && !qobject_cast<const ElidingLabel*>(w) && !label->text().isEmpty()) {
            if (!label->wordWrap() && label->width() < label->minimumSizeHint().width())
                out << describe(w) + QStringLiteral(" is narrower than its text");
            // The height a wrapped label needs depends on its width: narrowing it can add a line,
            // so the present width is what counts.
            if (label->wordWrap() && label->height() < label->heightForWidth(label->width()))
                out << describe(w) + QStringLiteral(" is shorter than its lines");
            // Word wrap breaks only between words: a longer one is cut at the right.
            if (label->wordWrap() && !qobject_cast<const BreakingLabel*>(w) &&
                label->width() < label->minimumSizeHint().width())
                out << describe(w) + QStringLiteral(" is narrower than its longest word");
        }
        if (auto* button = qobject_cast<const fluent::Button*>(w)) {
            const QSize need = button->sizeHint();
            if (button->width() < need.width() || button->height() < need.height())
                out << describe(w) + QStringLiteral(" is smaller than its label");
        }
    }
    return out;
}
