#pragma once

#include <QString>

class QWidget;

// Two cards of a details panel that stand side by side where the panel has the width.
namespace card_pairs {

// Widens `panel` step by step over [from, to] and checks at each width that the cards titled
// `left` and `right` stand side by side exactly where each one's column holds the widest word
// of its title and values beside its label column, and that side by side no word breaks and
// (with `equalHeights`) both are as tall. Both ways of standing must be seen in the range.
// Runs in the light theme and then the dark one, saving the panel's picture as `picture`
// with "_light" or "_dark" at the narrowest width with the cards side by side, when pictures
// are asked for. The light theme is back at the end.
void expectSideBySideWhereTheyFit(QWidget* panel, const QString& left, const QString& right,
                                  bool equalHeights, int from, int to, const QString& picture);

}  // namespace card_pairs
