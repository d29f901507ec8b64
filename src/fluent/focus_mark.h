#pragma once

#include <QRectF>
#include <Qt>

class QPainter;

namespace fluent {

// Whether a focus change came from the keyboard: only then does a control show the focus
// mark, never after a click.
bool isKeyboardFocus(Qt::FocusReason reason);

// The kit's focus mark: a ring in the text colour just inside `r`.
void paintFocusMark(QPainter& p, const QRectF& r, qreal radius);

}  // namespace fluent
