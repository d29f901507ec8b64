/*
 * Supplies the fixed subject palette and turns a stored "#RRGGBB" text into an opaque 32-bit
 * colour, with one grey for text that fails a check.
 */
#include "rules/subject_colors.h"

#include <cctype>

namespace subject_colors {

namespace {
constexpr quint32 kNoColor = 0xFF323130;
}

const QStringList& palette() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList colors{
        "#F44336", "#E91E63", "#9C27B0", "#673AB7", "#3F51B5", "#2196F3", "#03A9F4", "#00BCD4",
        "#009688", "#4CAF50", "#8BC34A", "#CDDC39", "#FFEB3B", "#FFC107", "#FF9800", "#FF5722",
        "#795548", "#9E9E9E", "#607D8B", "#37474F", "#263238", "#1A237E", "#0D47A1", "#01579B",
        "#006064", "#004D40", "#1B5E20", "#33691E", "#827717", "#F57F17", "#FF6F00", "#E65100",
        "#BF360C", "#3E2723", "#424242", "#37474F"};
    return colors;
}

quint32 displayColor(const std::optional<QString>& stored) {
    if (!stored || stored->size() != 7 || !stored->startsWith(u'#'))
        return kNoColor;
    // The loop tests the ASCII range first because std::isxdigit is defined only for values that
    // fit an unsigned char.
    const QStringView digits = QStringView(*stored).mid(1);
    // toUInt would also take a sign or blanks.
    for (QChar c : digits)
        if (c.unicode() > 0x7f || !std::isxdigit(c.unicode()))
            return kNoColor;
    // Six checked hex digits cannot fail to convert: "#4CAF50" gives 0xFF4CAF50.
    return 0xFF000000u | digits.toUInt(nullptr, 16);
}

}  // namespace subject_colors
