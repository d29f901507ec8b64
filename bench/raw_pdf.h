/*
 * Copies a laid-out document into plain per-page lists of draw operations, then replays those
 * lists into a PDF held in memory. rawPages runs first and does the copying and text conversion,
 * so a benchmark can keep that work outside its timed loop and time writeRaw alone. writeRaw keeps
 * the order of the operations, since later ones paint over earlier ones and clips must open and
 * close in sequence. pageObjects looks only at finished bytes, so it can count the pages of either
 * side's output.
 */
#pragma once

// The engine's laid-out pages drawn again with bare libharu calls, step by step as the writer
// draws them: the baseline of the PDF benchmarks.

#include "pdf/laid_out.h"

#include <hpdf.h>

#include <QByteArray>
#include <QRectF>

#include <string>
#include <vector>

namespace bench {

// One page of the engine's drawing, as the bare calls take it.
struct RawPage {
    double width = 0, height = 0;
    std::vector<pdf::DrawOp> ops;
    // Runs parallel to ops: writeRaw reads text[k] for ops[k], so both must have the same length.
    std::vector<std::string> text;  // of each op, Latin-1; empty for shapes
};

// The colour is packed as 0xRRGGBB and each byte is scaled to 0..1: 0xFF8000 gives 1.0, about
// 0.502 and 0. Higher bits are ignored.
inline void setFill(HPDF_Page page, pdf::Color c) {
    HPDF_Page_SetRGBFill(page, HPDF_REAL(((c >> 16) & 0xFF) / 255.0),
                         HPDF_REAL(((c >> 8) & 0xFF) / 255.0), HPDF_REAL((c & 0xFF) / 255.0));
}

inline void setStroke(HPDF_Page page, pdf::Color c) {
    HPDF_Page_SetRGBStroke(page, HPDF_REAL(((c >> 16) & 0xFF) / 255.0),
                           HPDF_REAL(((c >> 8) & 0xFF) / 255.0), HPDF_REAL((c & 0xFF) / 255.0));
}

inline QByteArray writeRaw(const std::vector<RawPage>& pages) {
    HPDF_Doc doc = HPDF_New(nullptr, nullptr);
    HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
    HPDF_Font regular = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
    HPDF_Font bold = HPDF_GetFont(doc, "Helvetica-Bold", "WinAnsiEncoding");
    for (const RawPage& p : pages) {
        HPDF_Page page = HPDF_AddPage(doc);
        HPDF_Page_SetWidth(page, HPDF_REAL(p.width));
        HPDF_Page_SetHeight(page, HPDF_REAL(p.height));
        // The layout measures down from the top edge, PDF up from the bottom: on a page 800 high,
        // 100 from the top becomes 700. Rectangles therefore pass bottom(), as libharu wants the
        // lower left corner.
        const auto y = [&p](double top) {
            return HPDF_REAL(p.height - top);
        };
        for (size_t k = 0; k < p.ops.size(); ++k) {
            const pdf::DrawOp& op = p.ops[k];
            const QRectF& r = op.rect;
            switch (op.kind) {
                case pdf::DrawOp::Kind::Rect:
                    if (op.fill != pdf::kNoColor) {
                        setFill(page, op.fill);
                        HPDF_Page_Rectangle(page, HPDF_REAL(r.left()), y(r.bottom()),
                                            HPDF_REAL(r.width()), HPDF_REAL(r.height()));
                        HPDF_Page_Fill(page);
                    }
                    if (op.stroke != pdf::kNoColor && op.lineWidth > 0) {
                        // A stroke is centred on its path, so the path moves in by half the line
                        // width to keep the border inside the rectangle. With left 10, width 100
                        // and line width 2, the path runs from 11 to 109 and the ink from 10 to
                        // 110.
                        const double in = op.lineWidth / 2;
                        setStroke(page, op.stroke);
                        HPDF_Page_SetLineWidth(page, HPDF_REAL(op.lineWidth));
                        HPDF_Page_Rectangle(page, HPDF_REAL(r.left() + in), y(r.bottom() - in),
                                            HPDF_REAL(r.width() - op.lineWidth),
                                            HPDF_REAL(r.height() - op.lineWidth));
                        HPDF_Page_Stroke(page);
                    }
                    break;
                case pdf::DrawOp::Kind::Line:
                    setStroke(page, op.stroke);
                    HPDF_Page_SetLineWidth(page, HPDF_REAL(op.lineWidth));
                    HPDF_Page_MoveTo(page, HPDF_REAL(r.left()), y(r.top()));
                    HPDF_Page_LineTo(page, HPDF_REAL(r.right()), y(r.bottom()));
                    HPDF_Page_Stroke(page);
                    break;
                case pdf::DrawOp::Kind::Text:
                    setFill(page, op.color);
                    HPDF_Page_BeginText(page);
                    HPDF_Page_SetFontAndSize(page, op.font == pdf::Font::Helvetica ? regular : bold,
                                             HPDF_REAL(op.fontSize));
                    HPDF_Page_TextOut(page, HPDF_REAL(r.left()), y(op.baseline), p.text[k].c_str());
                    HPDF_Page_EndText(page);
                    break;
                case pdf::DrawOp::Kind::PushClip:
                    // A clip can only be narrowed, so the state is saved here for the matching
                    // PopClip to restore.
                    HPDF_Page_GSave(page);
                    HPDF_Page_Rectangle(page, HPDF_REAL(r.left()), y(r.bottom()),
                                        HPDF_REAL(r.width()), HPDF_REAL(r.height()));
                    HPDF_Page_Clip(page);
                    // The clip takes effect when the path ends; this ends it without painting the
                    // rectangle.
                    HPDF_Page_EndPath(page);
                    break;
                case pdf::DrawOp::Kind::PopClip:
                    HPDF_Page_GRestore(page);
                    break;
            }
        }
    }
    // The bytes belong to the document's own stream, so they are copied out before HPDF_Free.
    HPDF_SaveToStream(doc);
    QByteArray out(qsizetype(HPDF_GetStreamSize(doc)), Qt::Uninitialized);
    HPDF_UINT32 size = HPDF_UINT32(out.size());
    HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
    HPDF_Free(doc);
    return out;
}

// The pages of a laid-out document with each text step in Latin-1, made ahead of the drawing.
inline std::vector<RawPage> rawPages(const pdf::LaidOutDocument& laid) {
    std::vector<RawPage> out;
    for (const pdf::LaidOutPage& page : laid.pages) {
        RawPage raw{page.width, page.height, page.ops(), {}};
        // Shapes get an empty string to keep the indexes aligned.
        for (const pdf::DrawOp& op : raw.ops)
            raw.text.push_back(op.kind == pdf::DrawOp::Kind::Text ? op.text.toLatin1().toStdString()
                                                                  : std::string());
        out.push_back(std::move(raw));
    }
    return out;
}

// The pages of a written file, counted from its page objects.
inline int pageObjects(const QByteArray& pdf) {
    int pages = 0;
    // The search text also matches the page tree's "/Type /Pages", so the character after its 11
    // is checked: three pages and one tree node give four matches and a count of 3.
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
         at = pdf.indexOf("/Type /Page", at + 1))
        pages += pdf.mid(at + 11, 1) != "s";
    return pages;
}

}  // namespace bench
