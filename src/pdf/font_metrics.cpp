/*
 * Measures text for layout with libharu itself. The first call to instance() makes a throwaway
 * libharu document, fills a table of 256 widths for each of the three faces, and frees the
 * document. After that the table is only read, and units() just adds up its entries.
 */
#include "pdf/font_metrics.h"

#include "pdf/pdf_library.h"

#include <hpdf.h>

#include <cstdlib>

namespace pdf {

const char* fontName(Font font) {
    switch (font) {
        case Font::HelveticaBold:
            return "Helvetica-Bold";
        case Font::HelveticaOblique:
            return "Helvetica-Oblique";
        case Font::Helvetica:
            break;
    }
    return "Helvetica";
}

const FontMetrics& FontMetrics::instance() {
    static const FontMetrics metrics;
    return metrics;
}

FontMetrics::FontMetrics() {
    HPDF_Doc doc = pdfLibrary().New(nullptr, nullptr);
    if (!doc)
        qFatal("libharu could not create a document for font metrics");
    for (Font f : {Font::Helvetica, Font::HelveticaBold, Font::HelveticaOblique}) {
        HPDF_Font font = pdfLibrary().GetFont(doc, fontName(f), "WinAnsiEncoding");
        if (!font)
            qFatal("libharu has no %s", fontName(f));
        // Byte 0 ends a C string and cannot be measured, so its width stays 0.
        for (int b = 1; b < 256; ++b) {
            const HPDF_BYTE text[2] = {HPDF_BYTE(b), 0};
            m_widths[index(f)][b] = quint16(pdfLibrary().Font_TextWidth(font, text, 1).width);
        }
        if (f == Font::Helvetica) {
            m_ascent = pdfLibrary().Font_GetAscent(font);
            m_descent = std::abs(pdfLibrary().Font_GetDescent(font));
        }
    }
    pdfLibrary().Free(doc);
}

qint64 FontMetrics::units(Font font, QByteArrayView bytes) const {
    const auto& w = m_widths[index(font)];
    qint64 sum = 0;
    // The cast matters where char is signed: byte 0xE9 would otherwise index at -23.
    for (char c : bytes) sum += w[uchar(c)];
    return sum;
}

}  // namespace pdf
