#pragma once

#include "fluent/fluent_icon.h"

#include <QColor>
#include <QString>
#include <QStringList>

// How the events page and its dialog draw an event's icon name, shown status
// and priority. Every fixed colour of those views is taken from here.
namespace event_look {

struct IconLook {
    fluent::Glyph glyph;
    QColor color;
};

// The icon names the dialog offers, in its order: "calendar", "education",
// "sports", "meeting", "exam".
const QStringList& iconNames();
// The priorities the dialog offers: "low", "medium", "high".
const QStringList& priorities();

// By the name in any letter case; any other name: the generic symbol in blue.
IconLook icon(const QString& name);
// The symbol of an event that has no icon of its own, and of the empty list.
fluent::Glyph genericGlyph();

// "Upcoming" blue, "Ongoing" green, "Completed" (and anything else) grey.
QColor statusColor(const QString& shownStatus);
// By the priority in any letter case: "high" red, "medium" orange, "low" blue,
// any other grey.
QColor priorityColor(const QString& priority);

}  // namespace event_look
