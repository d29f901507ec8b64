#pragma once

#include <QtGlobal>

// Value types of the PDF layout engine. Sizes are in points (1/72 inch); the
// y axis of the engine grows downwards from the top of the page.
namespace pdf {

// 0xAARRGGBB. An alpha of 0 draws nothing.
using Color = quint32;

inline constexpr Color kBlack = 0xFF000000;
inline constexpr Color kWhite = 0xFFFFFFFF;
inline constexpr Color kNoColor = 0x00000000;

constexpr double mm(double millimetres) {
    return millimetres * 72.0 / 25.4;
}

// The three faces of the base-14 Helvetica family the engine sets text in.
enum class Font : quint8 { Helvetica, HelveticaBold, HelveticaOblique };

struct TextStyle {
    Font font = Font::Helvetica;
    double size = 12;
    Color color = kBlack;
    // Line advance as a multiple of the size.
    double lineHeight = 1.2;

    double lineAdvance() const { return size * lineHeight; }
};

// Horizontal alignment of text and shrunk boxes.
enum class Align : quint8 { Left, Center, Right };
// Vertical alignment of the children of a row and the text of table cells.
enum class VAlign : quint8 { Top, Middle, Bottom };
// Placement of the children of a row along it.
enum class MainAlign : quint8 { Start, Center, End, SpaceBetween };
// Placement of the children of a column across it; Stretch gives each the full width.
enum class CrossAlign : quint8 { Stretch, Left, Center, Right };

struct EdgeInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static constexpr EdgeInsets all(double v) { return {v, v, v, v}; }
    static constexpr EdgeInsets symmetric(double horizontal, double vertical) {
        return {horizontal, vertical, horizontal, vertical};
    }
    constexpr double horizontal() const { return left + right; }
    constexpr double vertical() const { return top + bottom; }
};

enum class Orientation : quint8 { Portrait, Landscape };

struct PageFormat {
    double width = mm(210);
    double height = mm(297);
    EdgeInsets margins;

    static constexpr PageFormat a4(Orientation o = Orientation::Portrait, EdgeInsets m = {}) {
        return o == Orientation::Portrait ? PageFormat{mm(210), mm(297), m}
                                          : PageFormat{mm(297), mm(210), m};
    }
    constexpr double contentWidth() const { return width - margins.horizontal(); }
    constexpr double contentHeight() const { return height - margins.vertical(); }
};

// What to do with a table row taller than the space a page has for it.
enum class RowOverflow : quint8 {
    Clip,   // the row starts on a fresh page and the lines that do not fit are cut
    Split,  // the row continues on the next pages, its cells split between lines
};

}  // namespace pdf
