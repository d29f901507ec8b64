/*
 * Turns laid-out pages into the bytes of a PDF file. writePdf opens a libharu document, gets the
 * three fonts, and for each page paints the drawing steps into a reused vector, which a new
 * PageWriter turns into one string of PDF operators and appends to the page's stream. The fonts
 * and the alpha states are shared by all pages, while the tracked graphics state starts afresh
 * with each. libharu's failures are kept in an ErrorState that outlives the document handle and
 * become one AppException at the end. writePdfInBackground runs the same path on a pool thread.
 */
#include "pdf/pdf_writer.h"

#include "pdf/font_metrics.h"
#include "pdf/pdf_library.h"
#include "pdf/text_encoding.h"
#include "platform/background.h"
#include "platform/errors.h"

#include <QMap>
#include <QPromise>
#include <QtConcurrent>

#include <hpdf.h>
#include <hpdf_pages.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace pdf {
namespace {

// libharu reports failures through a C callback; throwing across its C frames
// is not allowed, so the first failure is kept and raised afterwards.
struct ErrorState {
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;
};

void onHpdfError(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
    auto* state = static_cast<ErrorState*>(user);
    if (state->error == HPDF_OK) {
        state->error = error;
        state->detail = detail;
    }
}

// Owns the libharu document and frees it on every way out, exceptions included. The ErrorState
// must outlive it, since libharu keeps the pointer for its callback. Copying is off because two
// handles would free the same document twice.
struct DocHandle {
    explicit DocHandle(ErrorState* state) : doc(pdfLibrary().New(&onHpdfError, state)) {}
    ~DocHandle() {
        if (doc)
            pdfLibrary().Free(doc);
    }
    DocHandle(const DocHandle&) = delete;
    DocHandle& operator=(const DocHandle&) = delete;
    HPDF_Doc doc;
};

int alphaOf(Color c) {
    return int(c >> 24);
}

// Writes the content stream of one page. libharu builds the document, its
// fonts, resources and compression, but its operator functions clear a
// scratch buffer on every call, which dominates a page of thousands of
// steps; so the operators are composed here and handed over in one write.
//
// Between clip steps, the page is drawn in three layers: rectangles, then
// lines, then text. The engine never overlaps blocks, so this keeps what is
// seen, lets a table's grid lines merge into long strokes and puts all text
// in one text object.
class PageWriter {
public:
    PageWriter(HPDF_Doc doc, HPDF_Page page, const std::array<HPDF_Font, 3>& fonts,
               QMap<int, HPDF_ExtGState>& alphaStates, double pageHeight)
        : m_doc(doc), m_page(page), m_fonts(fonts), m_alphaStates(alphaStates), m_h(pageHeight) {}

    void write(const std::vector<DrawOp>& ops) {
        m_out.reserve(ops.size() * 24);
        size_t i = 0;
        while (i < ops.size()) {
            // A clip step ends the run before it. When ops[i] is itself a clip, the run is empty
            // and end++ still moves past it, so the loop always advances.
            size_t end = i;
            while (end < ops.size() && !isClip(ops[end])) ++end;
            writeLayers(ops, i, end);
            if (end < ops.size())
                clip(ops[end++]);
            i = end;
        }
        // The operators go straight into the page's content stream, past libharu's own page
        // functions, so libharu knows nothing of the colours or fonts set here. That is why this
        // class tracks the state itself.
        auto* attr = static_cast<HPDF_PageAttr>(m_page->attr);
        pdfLibrary().Stream_Write(attr->stream, reinterpret_cast<const HPDF_BYTE*>(m_out.data()),
                                  HPDF_UINT(m_out.size()));
    }

private:
    static bool isClip(const DrawOp& op) {
        return op.kind == DrawOp::Kind::PushClip || op.kind == DrawOp::Kind::PopClip;
    }

    void writeLayers(const std::vector<DrawOp>& ops, size_t from, size_t to) {
        std::vector<const DrawOp*> lines;
        for (size_t k = from; k < to; ++k) {
            if (ops[k].kind == DrawOp::Kind::Rect)
                rect(ops[k]);
            if (ops[k].kind == DrawOp::Kind::Line)
                lines.push_back(&ops[k]);
        }
        strokeLines(lines);
        for (size_t k = from; k < to; ++k)
            if (ops[k].kind == DrawOp::Kind::Text)
                text(ops[k]);
        if (m_inText) {
            m_out += "ET\n";
            m_inText = false;
        }
    }

    // --- numbers and state ---------------------------------------------------------------

    void num(double v) {
        // Rounds to thousandths, halves away from zero, and works in whole numbers from there:
        // 12.3456 becomes 12346 and is written as 12.346. Rounding comes before the sign test, so
        // -0.0004 becomes 0 and gets no minus.
        long long n = (long long)(v * 1000 + (v < 0 ? -0.5 : 0.5));
        if (n < 0) {
            m_out += '-';
            n = -n;
        }
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, n / 1000);
        int frac = int(n % 1000);
        if (frac != 0) {
            *res.ptr++ = '.';
            // Writes digits until the remainder is 0, which drops trailing zeros but keeps leading
            // ones: 50 gives .05.
            for (int div = 100; frac != 0; div /= 10) {
                *res.ptr++ = char('0' + frac / div);
                frac %= div;
            }
        }
        *res.ptr++ = ' ';
        m_out.append(buf, res.ptr - buf);
    }
    void x(double v) { num(v); }
    // PDF measures y upwards from the bottom edge, the engine downwards from the top: on a page
    // 842 high, y 100 is written as 742.
    void y(double v) { num(m_h - v); }
    void point(double px, double py) {
        x(px);
        y(py);
    }
    void rgb(Color c) {
        num(double((c >> 16) & 0xFF) / 255.0);
        num(double((c >> 8) & 0xFF) / 255.0);
        num(double(c & 0xFF) / 255.0);
    }

    void setAlpha(int alpha) {
        if (alpha == m_alpha)
            return;
        // The map belongs to writePdf, so each alpha gets one state object per document however
        // many pages use it. A new key yields null, which marks a state still to be made.
        HPDF_ExtGState& gs = m_alphaStates[alpha];
        if (!gs) {
            gs = pdfLibrary().CreateExtGState(m_doc);
            pdfLibrary().ExtGState_SetAlphaFill(gs, HPDF_REAL(alpha) / 255.0f);
            pdfLibrary().ExtGState_SetAlphaStroke(gs, HPDF_REAL(alpha) / 255.0f);
        }
        m_out += '/';
        m_out += pdfLibrary().Page_GetExtGStateName(m_page, gs);
        m_out += " gs\n";
        m_alpha = alpha;
    }

    void setFill(Color c) {
        setAlpha(alphaOf(c));
        // Alpha is set apart from the colour, so colours are compared without it: going from
        // 0xFFFF0000 to 0x80FF0000 writes a new alpha but no new rg.
        const Color opaque = c | 0xFF000000;
        if (opaque == m_fill)
            return;
        rgb(c);
        m_out += "rg\n";
        m_fill = opaque;
    }

    void setStroke(Color c, double width) {
        setAlpha(alphaOf(c));
        const Color opaque = c | 0xFF000000;
        if (opaque != m_stroke) {
            rgb(c);
            m_out += "RG\n";
            m_stroke = opaque;
        }
        if (width != m_lineWidth) {
            num(width);
            m_out += "w\n";
            m_lineWidth = width;
        }
    }

    // --- shapes --------------------------------------------------------------------------

    void path(const QRectF& r, double radius) {
        // A radius beyond half the shorter side would make the corners overlap: a radius of 10 on
        // a 30 by 8 box is cut to 4.
        const double rad = std::min({radius, r.width() / 2, r.height() / 2});
        if (rad <= 0) {
            point(r.left(), r.bottom());
            num(r.width());
            num(r.height());
            m_out += "re\n";
            return;
        }
        // Quarter circles as cubic Béziers.
        const double k = rad * 0.5522847498;
        const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
        auto move = [&](double px, double py, const char* op) {
            point(px, py);
            m_out += op;
        };
        auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
            point(x1, y1);
            point(x2, y2);
            point(x3, y3);
            m_out += "c\n";
        };
        move(l + rad, t, "m\n");
        move(rt - rad, t, "l\n");
        curve(rt - rad + k, t, rt, t + rad - k, rt, t + rad);
        move(rt, b - rad, "l\n");
        curve(rt, b - rad + k, rt - rad + k, b, rt - rad, b);
        move(l + rad, b, "l\n");
        curve(l + rad - k, b, l, b - rad + k, l, b - rad);
        move(l, t + rad, "l\n");
        curve(l, t + rad - k, l + rad - k, t, l + rad, t);
        m_out += "h\n";
    }

    void rect(const DrawOp& op) {
        const bool filled = alphaOf(op.fill) != 0;
        const bool stroked = alphaOf(op.stroke) != 0 && op.lineWidth > 0;
        if (!stroked) {
            setFill(op.fill);
            path(op.rect, op.radius);
            m_out += "f\n";
            return;
        }
        // The border lies inside the rectangle: stroke along a path inset by
        // half its width, so fill plus border cover exactly the rectangle.
        const double half = op.lineWidth / 2;
        // For a border of 2 on a box from 0 to 100, the path runs from 1 to 99 and the stroke
        // covers 0 to 2 and 98 to 100. The corner radius shrinks by the same half, so the outer
        // edge keeps the radius asked for.
        const QRectF inner = op.rect.adjusted(half, half, -half, -half);
        const double radius = std::max(0.0, op.radius - half);
        // Fill and stroke share one alpha state, so a single B operator works only when both
        // alphas match. Otherwise the fill is painted first, then the alpha changes for the
        // stroke.
        if (filled && alphaOf(op.fill) == alphaOf(op.stroke)) {
            setFill(op.fill);
            setStroke(op.stroke, op.lineWidth);
            path(inner, radius);
            m_out += "B\n";
            return;
        }
        if (filled) {
            setFill(op.fill);
            path(inner, radius);
            m_out += "f\n";
        }
        setStroke(op.stroke, op.lineWidth);
        path(inner, radius);
        m_out += "S\n";
    }

    struct Segment {
        double at, from, to;  // vertical: x, y range; horizontal: y, x range
    };

    // Collinear lines of one style that touch or overlap become one stroke.
    static std::vector<Segment> merged(std::vector<Segment> s) {
        // Sorting puts segments of one line side by side in order of their start, so each is
        // compared only with the last one kept. At x 50, the ranges 0 to 10, 10 to 20 and 30 to 40
        // give 0 to 20 and 30 to 40.
        std::sort(s.begin(), s.end(), [](const Segment& a, const Segment& b) {
            return a.at != b.at ? a.at < b.at : a.from < b.from;
        });
        std::vector<Segment> out;
        for (const Segment& seg : s) {
            if (!out.empty() && out.back().at == seg.at && seg.from <= out.back().to + 1e-6)
                out.back().to = std::max(out.back().to, seg.to);
            else
                out.push_back(seg);
        }
        return out;
    }

    // Each round takes the first line not yet drawn and gathers every later line of the same
    // colour and width into one path with one S. Lines of styles A, B, A are therefore stroked as
    // A, A, B, so the order between styles may change.
    void strokeLines(const std::vector<const DrawOp*>& lines) {
        std::vector<bool> done(lines.size(), false);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (done[i])
                continue;
            const DrawOp& style = *lines[i];
            std::vector<Segment> vertical, horizontal;
            for (size_t k = i; k < lines.size(); ++k) {
                const DrawOp& op = *lines[k];
                if (done[k] || op.stroke != style.stroke || op.lineWidth != style.lineWidth)
                    continue;
                done[k] = true;
                const QRectF& r = op.rect;
                if (r.left() == r.right()) {
                    vertical.push_back(
                        {r.left(), std::min(r.top(), r.bottom()), std::max(r.top(), r.bottom())});
                } else if (r.top() == r.bottom()) {
                    horizontal.push_back(
                        {r.top(), std::min(r.left(), r.right()), std::max(r.left(), r.right())});
                } else {
                    pendingLine(style, r.left(), r.top(), r.right(), r.bottom());
                }
            }
            for (const Segment& s : merged(std::move(vertical)))
                pendingLine(style, s.at, s.from, s.at, s.to);
            for (const Segment& s : merged(std::move(horizontal)))
                pendingLine(style, s.from, s.at, s.to, s.at);
            if (m_pathOpen) {
                m_out += "S\n";
                m_pathOpen = false;
            }
        }
    }

    void pendingLine(const DrawOp& style, double x1, double y1, double x2, double y2) {
        // Colour and width are written only before the first point, since PDF allows no state
        // operators once a path has begun.
        if (!m_pathOpen) {
            setStroke(style.stroke, style.lineWidth);
            m_pathOpen = true;
        }
        point(x1, y1);
        m_out += "m ";
        point(x2, y2);
        m_out += "l\n";
    }

    void clip(const DrawOp& op) {
        if (op.kind == DrawOp::Kind::PushClip) {
            // q saves the state on the PDF side and m_saved keeps the matching copy, so that after
            // Q the comparisons in setFill and the like are made against what is really in force.
            m_saved.push_back(m_state);
            m_out += "q ";
            point(op.rect.left(), op.rect.bottom());
            num(op.rect.width());
            num(op.rect.height());
            m_out += "re W n\n";
            return;
        }
        m_out += "Q\n";
        if (!m_saved.empty()) {
            m_state = m_saved.back();
            m_saved.pop_back();
        }
    }

    // --- text ----------------------------------------------------------------------------

    void text(const DrawOp& op) {
        // A graphics state (the alpha) cannot be set inside a text object.
        if (alphaOf(op.color) != m_alpha && m_inText) {
            m_out += "ET\n";
            m_inText = false;
        }
        setAlpha(alphaOf(op.color));
        if (!m_inText) {
            m_out += "BT\n";
            m_inText = true;
            // BT puts the text position back at the origin. The font is marked unset too, because
            // a Q since the last text may have restored an older one.
            m_tx = m_ty = 0;
            m_font = -1;
        }
        if (int(op.font) != m_font || op.fontSize != m_fontSize) {
            m_out += '/';
            m_out += pdfLibrary().Page_GetLocalFontName(m_page, m_fonts[size_t(op.font)]);
            m_out += ' ';
            num(op.fontSize);
            m_out += "Tf\n";
            m_font = int(op.font);
            m_fontSize = op.fontSize;
        }
        setFill(op.color);
        const double tx = op.rect.left(), ty = m_h - op.baseline;
        // Td moves relative to the start of the previous string: after one at x 100, a string at x
        // 130 on the same line is written as 30 0 Td.
        num(tx - m_tx);
        num(ty - m_ty);
        m_out += "Td (";
        m_tx = tx;
        m_ty = ty;
        for (QChar ch : op.text) {
            const char16_t u = ch.unicode();
            const auto c = u >= 0x20 && u < 0x7F ? uchar(u) : uchar(winAnsiByte(u));
            if (c == '(' || c == ')' || c == '\\') {
                m_out += '\\';
                m_out += char(c);
            } else if (c < 0x20 || c >= 0x7F) {
                // Octal escapes keep the stream plain ASCII: byte 0xE9 is written as \351. Writing
                // three digits each time keeps a digit that follows from being read as part of the
                // code.
                const char oct[4] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)),
                                     char('0' + (c & 7))};
                m_out.append(oct, 4);
            } else {
                m_out += char(c);
            }
        }
        m_out += ") Tj\n";
    }

    HPDF_Doc m_doc;
    HPDF_Page m_page;
    const std::array<HPDF_Font, 3>& m_fonts;
    QMap<int, HPDF_ExtGState>& m_alphaStates;
    double m_h;
    std::string m_out;

    bool m_inText = false;
    bool m_pathOpen = false;
    // The graphics state as written so far; a page starts with black fill and
    // stroke, width 1, opaque. A clip saves it and its end restores it.
    struct State {
        Color fill = kBlack;
        Color stroke = kBlack;
        double lineWidth = 1;
        int alpha = 255;
    };
    State m_state;
    std::vector<State> m_saved;
    // These refer into m_state, so assigning the saved struct after Q updates all four at once.
    Color& m_fill = m_state.fill;
    Color& m_stroke = m_state.stroke;
    double& m_lineWidth = m_state.lineWidth;
    int& m_alpha = m_state.alpha;
    int m_font = -1;
    double m_fontSize = -1;
    double m_tx = 0;
    double m_ty = 0;
};

}  // namespace

QByteArray writePdf(const LaidOutDocument& document, const WriteOptions& options) {
    ErrorState errors;
    DocHandle handle(&errors);
    HPDF_Doc doc = handle.doc;
    if (!doc)
        throw AppException(QStringLiteral("The PDF writer could not start"));
    pdfLibrary().SetCompressionMode(doc, options.compress ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    std::array<HPDF_Font, 3> fonts{};
    for (Font f : {Font::Helvetica, Font::HelveticaBold, Font::HelveticaOblique})
        fonts[size_t(f)] = pdfLibrary().GetFont(doc, fontName(f), "WinAnsiEncoding");
    QMap<int, HPDF_ExtGState> alphaStates;

    std::vector<DrawOp> ops;  // reused page after page
    for (const LaidOutPage& p : document.pages) {
        if (errors.error != HPDF_OK)
            break;
        HPDF_Page page = pdfLibrary().AddPage(doc);
        pdfLibrary().Page_SetWidth(page, HPDF_REAL(p.width));
        pdfLibrary().Page_SetHeight(page, HPDF_REAL(p.height));
        ops.clear();
        p.paint(ops);
        PageWriter(doc, page, fonts, alphaStates, p.height).write(ops);
    }
    if (errors.error == HPDF_OK)
        pdfLibrary().SaveToStream(doc);

    QByteArray out;
    if (errors.error == HPDF_OK) {
        // ReadFromStream takes the room in size and hands back the number of bytes it copied, so
        // the array is cut to that count.
        out.resize(qsizetype(pdfLibrary().GetStreamSize(doc)));
        HPDF_UINT32 size = HPDF_UINT32(out.size());
        pdfLibrary().ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
        out.resize(qsizetype(size));
    }
    if (errors.error != HPDF_OK)
        throw AppException(QStringLiteral("The PDF writer failed (error 0x%1, detail %2)")
                               .arg(uint(errors.error), 4, 16, QLatin1Char('0'))
                               .arg(uint(errors.detail)));
    return out;
}

QFuture<QByteArray> writePdfInBackground(LaidOutDocument document, WriteOptions options) {
    return QtConcurrent::run(
        backgroundPool(),
        [](QPromise<QByteArray>& promise, const LaidOutDocument& doc, const WriteOptions& opt) {
            try {
                promise.addResult(writePdf(doc, opt));
            } catch (...) {
                // The exception is kept in the promise and thrown again where the caller takes the
                // result from the future.
                promise.setException(std::current_exception());
            }
        },
        std::move(document), options);
}

}  // namespace pdf
