/*
 * Picks a colour from a fixed list by wrapping the id, so equal ids share a colour; reordering or
 * resizing the list recolours parents.
 */
#include "utilities/parent_colors.h"

const QList<QColor>& ParentColors::colors() {
    static const QList<QColor> list = [] {
        QList<QColor> out;
        for (quint32 v : {0xFF0078D4u, 0xFF107C10u, 0xFF744DA9u, 0xFFF7630Cu, 0xFFE81123u,
                          0xFF00B294u, 0xFFB4009Eu, 0xFFFFEB3Bu, 0xFF323130u, 0xFFD83B01u,
                          0xFF6B73FFu, 0xFF9C27B0u, 0xFF00BCD4u, 0xFF4CAF50u, 0xFFFF5722u,
                          0xFF795548u, 0xFF607D8Bu, 0xFFE91E63u, 0xFF3F51B5u, 0xFF009688u}) {
            out.append(QColor::fromRgba(v));
        }
        return out;
    }();
    return list;
}

QColor ParentColors::getColorForParent(std::optional<std::int64_t> id, std::int64_t fallback) {
    const std::int64_t n = id.value_or(fallback);
    const std::int64_t m = colors().size();
    // The remainder keeps the sign of n: -3 % 20 is -3, adding 20 gives 17, and the last % turns
    // 20 to 39 into 0 to 19.
    return colors().at(int(((n % m) + m) % m));
}
