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
    // The accents' dark shades (text on their tint in light mode) and light shades (in dark
    // mode), where a chip shows them.
    static constexpr QRgb kBlueDark = 0xFF005A9E;
    static constexpr QRgb kBlueLight = 0xFF60CDFF;
    static constexpr QRgb kOrangeLight = 0xFFFFB074;
    static constexpr QRgb kGreenDark = 0xFF0B5A0B;
    static constexpr QRgb kGreenLight = 0xFF6CCB5F;
    // Red's opaque tints: a selected row's ground in dark and in light mode.
    static constexpr QRgb kRedTintDark = 0xFF4A2327;
    static constexpr QRgb kRedTintLight = 0xFFFDE7E9;
    // Neutral greys by shade: 20 a paper table's heading row, 60 outlines, 80 a used
    // choice, 100 secondary labels, 120 a hint, 160 the neutral grey itself, 190 text on
    // paper.
    static constexpr QRgb kGrey20 = 0xFFF3F2F1;
    static constexpr QRgb kGrey60 = 0xFFC8C6C4;
    static constexpr QRgb kGrey80 = 0xFFB3B0AD;
    static constexpr QRgb kGrey100 = 0xFF979593;
    static constexpr QRgb kGrey120 = 0xFF797775;
    static constexpr QRgb kGrey160 = 0xFF323130;
    static constexpr QRgb kGrey190 = 0xFF201F1E;
    // Paper: a document shown on screen is white in both themes.
    static constexpr QRgb kPaper = 0xFFFFFFFF;
    // The light grey that stays readable on a dark card.
    static constexpr QRgb kPaleGrey = 0xFFE0E0E0;
    // Text and marks on an accent or status fill, and a ring around a photo: white in both
    // themes.
    static constexpr QRgb kOnAccent = 0xFFFFFFFF;
    // The strongest outline on the page: black in light mode, white in dark.
    static constexpr QRgb kStrongOutlineLight = 0xFF000000;
    static constexpr QRgb kStrongOutlineDark = 0xFFFFFFFF;
    // The soft shadow under a raised shape: black, 40 of 255 opaque.
    static constexpr QRgb kShadow = 0x28000000;
    // The window accent until the application sets its own.
    static constexpr QRgb kInitialAccent = 0xFF464EB8;

    static QColor blue() { return QColor::fromRgba(kBlue); }
    static QColor green() { return QColor::fromRgba(kGreen); }
    static QColor orange() { return QColor::fromRgba(kOrange); }
    static QColor purple() { return QColor::fromRgba(kPurple); }
    static QColor teal() { return QColor::fromRgba(kTeal); }
    static QColor red() { return QColor::fromRgba(kRed); }
    static QColor orangeText() { return QColor::fromRgba(kOrangeText); }
    static QColor blueDark() { return QColor::fromRgba(kBlueDark); }
    static QColor blueLight() { return QColor::fromRgba(kBlueLight); }
    static QColor orangeLight() { return QColor::fromRgba(kOrangeLight); }
    static QColor greenDark() { return QColor::fromRgba(kGreenDark); }
    static QColor greenLight() { return QColor::fromRgba(kGreenLight); }
    static QColor redTintDark() { return QColor::fromRgba(kRedTintDark); }
    static QColor redTintLight() { return QColor::fromRgba(kRedTintLight); }
    static QColor grey() { return QColor::fromRgba(kGrey100); }
    static QColor borderGrey() { return QColor::fromRgba(kGrey60); }
    static QColor neutralGrey() { return QColor::fromRgba(kGrey160); }
    static QColor paperHeaderGrey() { return QColor::fromRgba(kGrey20); }
    static QColor usedGrey() { return QColor::fromRgba(kGrey80); }
    static QColor hintGrey() { return QColor::fromRgba(kGrey120); }
    static QColor paperText() { return QColor::fromRgba(kGrey190); }
    static QColor paper() { return QColor::fromRgba(kPaper); }
    static QColor paleGrey() { return QColor::fromRgba(kPaleGrey); }
    static QColor onAccent() { return QColor::fromRgba(kOnAccent); }
    static QColor strongOutline(bool dark) {
        return QColor::fromRgba(dark ? kStrongOutlineDark : kStrongOutlineLight);
    }
    static QColor shadow() { return QColor::fromRgba(kShadow); }
    static QColor initialAccent() { return QColor::fromRgba(kInitialAccent); }
};

}  // namespace fluent
