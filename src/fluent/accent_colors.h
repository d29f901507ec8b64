#pragma once

#include <QColor>

namespace fluent {

// The kit's fixed colours, the same in every theme and whatever the window accent: its named
// accents, which pages use for status (green done or paid, red failure or delete, blue
// information, orange caution), and its neutral greys. Pages and components take every
// fixed colour from here, never as a number of their own.
struct AccentColors {
    static constexpr QRgb kBlue = 0xFF0078D4;
    static constexpr QRgb kGreen = 0xFF107C10;
    static constexpr QRgb kOrange = 0xFFF7630C;
    static constexpr QRgb kPurple = 0xFF744DA9;
    static constexpr QRgb kTeal = 0xFF00B294;
    static constexpr QRgb kRed = 0xFFE81123;
    // Orange's dark shade: text on an orange tint.
    static constexpr QRgb kOrangeText = 0xFFCA5010;
    // Neutral greys by shade: 60 outlines, 100 secondary labels, 160 the neutral grey itself.
    static constexpr QRgb kGrey60 = 0xFFC8C6C4;
    static constexpr QRgb kGrey100 = 0xFF979593;
    static constexpr QRgb kGrey160 = 0xFF323130;
    // The light grey that stays readable on a dark card.
    static constexpr QRgb kPaleGrey = 0xFFE0E0E0;
    // The window accent until the application sets its own.
    static constexpr QRgb kInitialAccent = 0xFF464EB8;

    static QColor blue() { return QColor::fromRgba(kBlue); }
    static QColor green() { return QColor::fromRgba(kGreen); }
    static QColor orange() { return QColor::fromRgba(kOrange); }
    static QColor purple() { return QColor::fromRgba(kPurple); }
    static QColor teal() { return QColor::fromRgba(kTeal); }
    static QColor red() { return QColor::fromRgba(kRed); }
    static QColor orangeText() { return QColor::fromRgba(kOrangeText); }
    static QColor grey() { return QColor::fromRgba(kGrey100); }
    static QColor borderGrey() { return QColor::fromRgba(kGrey60); }
    static QColor neutralGrey() { return QColor::fromRgba(kGrey160); }
    static QColor paleGrey() { return QColor::fromRgba(kPaleGrey); }
    static QColor initialAccent() { return QColor::fromRgba(kInitialAccent); }
};

}  // namespace fluent
