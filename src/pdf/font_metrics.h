#pragma once

#include "pdf/pdf_style.h"

#include <QByteArrayView>

#include <array>

namespace pdf {

// Glyph widths of the Helvetica faces in WinAnsi encoding, read once from
// libharu's own base-14 metrics so that layout measures exactly what the
// writer will advance. Safe to use from any thread.
class FontMetrics {
public:
    static const FontMetrics& instance();

    // Width of one WinAnsi byte in thousandths of the font size.
    int charWidth(Font font, uchar byte) const { return m_widths[index(font)][byte]; }
    // Sum of the byte widths, in thousandths of the font size.
    qint64 units(Font font, QByteArrayView bytes) const;
    double width(Font font, double size, QByteArrayView bytes) const {
        return double(units(font, bytes)) * size / 1000.0;
    }
    // Above and below the baseline, in thousandths of the size (descent positive).
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }

private:
    FontMetrics();
    static int index(Font f) { return int(f); }

    std::array<std::array<quint16, 256>, 3> m_widths{};
    int m_ascent = 718;
    int m_descent = 207;
};

// The base-14 name of a face ("Helvetica-Bold").
const char* fontName(Font font);

}  // namespace pdf
