#pragma once

#include <QStringList>

class QWidget;

// What a clerk could not see or reach under `root` as it is laid out now, one line each:
// a shown widget that sticks out of its parent (a scroll area's viewport may hold more in
// the direction it scrolls), a plain label narrower than its text (wrapped: than its longest
// word) or shorter than its wrapped lines, and a kit button smaller than its label. Labels made to
// elide are not counted; they show the whole text in their tooltip.
QStringList cutOffWidgets(const QWidget* root);
