#pragma once

#include "components/timetable_colors.h"
#include "fluent/accent_colors.h"
#include "models/record_status.h"

#include <QColor>
#include <QString>

// The colours of the exams page: the planning pages' status colours, and
// purple for a schedule of mixed statuses.
namespace exam_colors {

using timetable_colors::blue;
using timetable_colors::green;
using timetable_colors::grey;
using timetable_colors::orange;
using timetable_colors::red;
// `c` as text on the theme's cards, lighter in the dark theme.
using timetable_colors::text;

inline QColor purple() {
    return fluent::AccentColors::purple();
}

// The colour of a status word: upcoming blue, ongoing orange, completed
// green, mixed purple, anything else grey.
inline QColor getStatusColor(const QString& word) {
    if (word == record_status::kUpcoming)
        return blue();
    if (word == record_status::kOngoing)
        return orange();
    if (word == record_status::kCompleted)
        return green();
    if (word == u"mixed")
        return purple();
    return grey();
}

}  // namespace exam_colors
