#pragma once

class QWidget;

namespace fluent {

// Puts the controls of `piece` in the Tab order right after those of `after` (first within
// `after` when `after` holds it), or, when `after` has none, right after the last control
// before it; the controls keep their order among themselves. A widget made later than the form
// around it joins the end of its window's Tab order; this puts it back where it is seen.
void placeInTabOrder(QWidget* piece, QWidget* after);

}  // namespace fluent
