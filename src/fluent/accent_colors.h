#pragma once

#include <QColor>

namespace fluent {

// The kit's named accent colours and its grey for secondary text, fixed in every theme.
struct AccentColors {
    static QColor blue() { return QColor::fromRgba(0xFF0078D4); }
    static QColor green() { return QColor::fromRgba(0xFF107C10); }
    static QColor orange() { return QColor::fromRgba(0xFFF7630C); }
    static QColor purple() { return QColor::fromRgba(0xFF744DA9); }
    static QColor teal() { return QColor::fromRgba(0xFF00B294); }
    static QColor red() { return QColor::fromRgba(0xFFE81123); }
    static QColor grey() { return QColor::fromRgba(0xFF979593); }
};

}  // namespace fluent
