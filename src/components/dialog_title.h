#pragma once

#include <QColor>
#include <QString>

#include "fluent/fluent_icon.h"

class QLabel;

namespace fluent {
class ContentDialog;
class IconButton;
}  // namespace fluent

// A dialog's title row with a close button at its right end, which closes the dialog as
// "Cancel" would (rejected): the optional icon, the title (the kit's title style, plain
// text) and the button, at the top of the content. The dialog is made without a kit
// title; its window title is set to `title`.
struct ClosingTitle {
    QLabel* title;
    fluent::IconButton* close;
};
ClosingTitle addClosingTitle(fluent::ContentDialog* dialog, const QString& title,
                             const fluent::Glyph& icon = {}, const QColor& iconColor = {});
