/*
 * Maps the words kept with an event to what the views draw: an icon name to a symbol and a colour,
 * a status or a priority to a colour. Each lookup ends in a default, so an unknown word still gets
 * a look.
 */
#include "screens/events/event_look.h"

#include "fluent/accent_colors.h"

namespace event_look {

using fluent::AccentColors;

// Built on the first call and kept until the program ends, so callers may hold the reference.
const QStringList& iconNames() {
    static const QStringList names{QStringLiteral("calendar"), QStringLiteral("education"),
                                   QStringLiteral("sports"), QStringLiteral("meeting"),
                                   QStringLiteral("exam")};
    return names;
}

const QStringList& priorities() {
    static const QStringList names{QStringLiteral("low"), QStringLiteral("medium"),
                                   QStringLiteral("high")};
    return names;
}

fluent::Glyph genericGlyph() {
    return fluent::Glyph(Icon::CalendarStar);
}

// A name added to iconNames() needs a branch here as well, or it is drawn with the generic symbol.
IconLook icon(const QString& name) {
    const QString n = name.toLower();
    if (n == u"calendar")
        return {fluent::Glyph(Icon::CalendarLtr), AccentColors::blue()};
    if (n == u"education")
        return {fluent::Glyph(Icon::HatGraduation), AccentColors::green()};
    if (n == u"sports")
        return {fluent::Glyph(Icon::SportSoccer), AccentColors::orange()};
    if (n == u"meeting")
        return {fluent::Glyph(Icon::People), AccentColors::purple()};
    if (n == u"exam")
        return {fluent::Glyph(Icon::ClipboardTask), AccentColors::red()};
    return {genericGlyph(), AccentColors::blue()};
}

// Compared letter for letter, unlike icon names and priorities: "Upcoming" gives blue, "UPCOMING"
// grey.
QColor statusColor(const QString& shownStatus) {
    if (shownStatus == u"Upcoming")
        return AccentColors::blue();
    if (shownStatus == u"Ongoing")
        return AccentColors::green();
    return AccentColors::neutralGrey();
}

QColor priorityColor(const QString& priority) {
    const QString p = priority.toLower();
    if (p == u"high")
        return AccentColors::red();
    if (p == u"medium")
        return AccentColors::orange();
    if (p == u"low")
        return AccentColors::blue();
    return AccentColors::neutralGrey();
}

}  // namespace event_look
