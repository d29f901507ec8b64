/*
 * Tells Tab and Backtab focus from other reasons, and draws the ring without changing the caller's
 * painter state.
 */
#include "fluent/focus_mark.h"

#include <QPainter>
#include <QPen>

#include "fluent/theme.h"

namespace fluent {

bool isKeyboardFocus(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

void paintFocusMark(QPainter& p, const QRectF& r, qreal radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::instance().colors().text, 1.5));
    p.setBrush(Qt::NoBrush);
    // The pen reaches 0.75 past its path, so insetting by 1 keeps it inside.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    p.restore();
}

}  // namespace fluent
