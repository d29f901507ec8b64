#include "pdf/pdf_writer.h"

#include "pdf/font_metrics.h"
#include "platform/errors.h"

#include <QMap>
#include <QPromise>
#include <QtConcurrent>

#include <hpdf.h>

#include <array>
#include <cmath>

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

struct DocHandle {
    explicit DocHandle(ErrorState* state) : doc(HPDF_New(&onHpdfError, state)) {}
    ~DocHandle() {
        if (doc)
            HPDF_Free(doc);
    }
    DocHandle(const DocHandle&) = delete;
    DocHandle& operator=(const DocHandle&) = delete;
    HPDF_Doc doc;
};

int alphaOf(Color c) {
    return int(c >> 24);
}
HPDF_REAL channel(Color c, int shift) {
    return HPDF_REAL((c >> shift) & 0xFF) / 255.0f;
}

// Writes one page's steps, skipping state changes the page already has.
class PageWriter {
public:
    PageWriter(HPDF_Doc doc, HPDF_Page page, const std::array<HPDF_Font, 3>& fonts,
               QMap<int, HPDF_ExtGState>& alphaStates, double pageHeight)
        : m_doc(doc), m_page(page), m_fonts(fonts), m_alphaStates(alphaStates), m_h(pageHeight) {}

    void write(const std::vector<DrawOp>& ops) {
        for (size_t i = 0; i < ops.size(); ++i) {
            const DrawOp& op = ops[i];
            if (op.kind != DrawOp::Kind::Text)
                endText();
            switch (op.kind) {
                case DrawOp::Kind::Rect:
                    rect(op);
                    break;
                case DrawOp::Kind::Line:
                    i = lines(ops, i);
                    break;
                case DrawOp::Kind::Text:
                    text(op);
                    break;
                case DrawOp::Kind::PushClip:
                    HPDF_Page_GSave(m_page);
                    HPDF_Page_Rectangle(m_page, x(op.rect.left()), y(op.rect.bottom()),
                                        HPDF_REAL(op.rect.width()), HPDF_REAL(op.rect.height()));
                    HPDF_Page_Clip(m_page);
                    HPDF_Page_EndPath(m_page);
                    break;
                case DrawOp::Kind::PopClip:
                    HPDF_Page_GRestore(m_page);
                    forgetState();  // the restore brings back colours and font
                    break;
            }
        }
        endText();
    }

private:
    HPDF_REAL x(double v) const { return HPDF_REAL(v); }
    HPDF_REAL y(double v) const { return HPDF_REAL(m_h - v); }

    void forgetState() {
        m_fill = m_stroke = 0;
        m_lineWidth = -1;
        m_alpha = 255;
        m_font = -1;
        m_fontSize = -1;
    }

    void setAlpha(int alpha) {
        if (alpha == m_alpha)
            return;
        HPDF_ExtGState& gs = m_alphaStates[alpha];
        if (!gs) {
            gs = HPDF_CreateExtGState(m_doc);
            HPDF_ExtGState_SetAlphaFill(gs, HPDF_REAL(alpha) / 255.0f);
            HPDF_ExtGState_SetAlphaStroke(gs, HPDF_REAL(alpha) / 255.0f);
        }
        HPDF_Page_SetExtGState(m_page, gs);
        m_alpha = alpha;
    }

    void setFill(Color c) {
        setAlpha(alphaOf(c));
        const Color rgb = c | 0xFF000000;
        if (rgb == m_fill)
            return;
        HPDF_Page_SetRGBFill(m_page, channel(c, 16), channel(c, 8), channel(c, 0));
        m_fill = rgb;
    }

    void setStroke(Color c, double width) {
        setAlpha(alphaOf(c));
        const Color rgb = c | 0xFF000000;
        if (rgb != m_stroke) {
            HPDF_Page_SetRGBStroke(m_page, channel(c, 16), channel(c, 8), channel(c, 0));
            m_stroke = rgb;
        }
        if (width != m_lineWidth) {
            HPDF_Page_SetLineWidth(m_page, HPDF_REAL(width));
            m_lineWidth = width;
        }
    }

    void path(const QRectF& r, double radius) {
        const double rad = std::min({radius, r.width() / 2, r.height() / 2});
        if (rad <= 0) {
            HPDF_Page_Rectangle(m_page, x(r.left()), y(r.bottom()), HPDF_REAL(r.width()),
                                HPDF_REAL(r.height()));
            return;
        }
        // Quarter circles as cubic Béziers.
        const double k = rad * 0.5522847498;
        const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
        HPDF_Page_MoveTo(m_page, x(l + rad), y(t));
        HPDF_Page_LineTo(m_page, x(rt - rad), y(t));
        HPDF_Page_CurveTo(m_page, x(rt - rad + k), y(t), x(rt), y(t + rad - k), x(rt), y(t + rad));
        HPDF_Page_LineTo(m_page, x(rt), y(b - rad));
        HPDF_Page_CurveTo(m_page, x(rt), y(b - rad + k), x(rt - rad + k), y(b), x(rt - rad), y(b));
        HPDF_Page_LineTo(m_page, x(l + rad), y(b));
        HPDF_Page_CurveTo(m_page, x(l + rad - k), y(b), x(l), y(b - rad + k), x(l), y(b - rad));
        HPDF_Page_LineTo(m_page, x(l), y(t + rad));
        HPDF_Page_CurveTo(m_page, x(l), y(t + rad - k), x(l + rad - k), y(t), x(l + rad), y(t));
        HPDF_Page_ClosePath(m_page);
    }

    void rect(const DrawOp& op) {
        const bool filled = alphaOf(op.fill) != 0;
        const bool stroked = alphaOf(op.stroke) != 0 && op.lineWidth > 0;
        if (!stroked) {
            setFill(op.fill);
            path(op.rect, op.radius);
            HPDF_Page_Fill(m_page);
            return;
        }
        // The border lies inside the rectangle: stroke along a path inset by
        // half its width, so fill plus border cover exactly the rectangle.
        const double half = op.lineWidth / 2;
        const QRectF inner = op.rect.adjusted(half, half, -half, -half);
        const double radius = std::max(0.0, op.radius - half);
        if (filled) {
            if (alphaOf(op.fill) == alphaOf(op.stroke)) {
                setFill(op.fill);
                setStroke(op.stroke, op.lineWidth);
                path(inner, radius);
                HPDF_Page_FillStroke(m_page);
                return;
            }
            setFill(op.fill);
            path(inner, radius);
            HPDF_Page_Fill(m_page);
        }
        setStroke(op.stroke, op.lineWidth);
        path(inner, radius);
        HPDF_Page_Stroke(m_page);
    }

    // Consecutive lines of one colour and width become one path; returns the
    // index of the last line used.
    size_t lines(const std::vector<DrawOp>& ops, size_t i) {
        const DrawOp& first = ops[i];
        setStroke(first.stroke, first.lineWidth);
        size_t k = i;
        for (; k < ops.size(); ++k) {
            const DrawOp& op = ops[k];
            if (op.kind != DrawOp::Kind::Line || op.stroke != first.stroke ||
                op.lineWidth != first.lineWidth)
                break;
            HPDF_Page_MoveTo(m_page, x(op.rect.left()), y(op.rect.top()));
            HPDF_Page_LineTo(m_page, x(op.rect.right()), y(op.rect.bottom()));
        }
        HPDF_Page_Stroke(m_page);
        return k - 1;
    }

    void text(const DrawOp& op) {
        // A graphics state (the alpha) cannot be set inside a text object.
        if (alphaOf(op.color) != m_alpha) {
            endText();
            setAlpha(alphaOf(op.color));
        }
        if (!m_inText) {
            HPDF_Page_BeginText(m_page);
            m_inText = true;
        }
        if (int(op.font) != m_font || op.fontSize != m_fontSize) {
            HPDF_Page_SetFontAndSize(m_page, m_fonts[size_t(op.font)], HPDF_REAL(op.fontSize));
            m_font = int(op.font);
            m_fontSize = op.fontSize;
        }
        setFill(op.color);
        HPDF_Page_TextOut(m_page, x(op.rect.left()), y(op.baseline), op.bytes.constData());
    }

    void endText() {
        if (!m_inText)
            return;
        HPDF_Page_EndText(m_page);
        m_inText = false;
    }

    HPDF_Doc m_doc;
    HPDF_Page m_page;
    const std::array<HPDF_Font, 3>& m_fonts;
    QMap<int, HPDF_ExtGState>& m_alphaStates;
    double m_h;

    bool m_inText = false;
    // A new page starts with black fill and stroke, width 1, opaque.
    Color m_fill = kBlack;
    Color m_stroke = kBlack;
    double m_lineWidth = 1;
    int m_alpha = 255;
    int m_font = -1;
    double m_fontSize = -1;
};

}  // namespace

QByteArray writePdf(const LaidOutDocument& document, const WriteOptions& options) {
    ErrorState errors;
    DocHandle handle(&errors);
    HPDF_Doc doc = handle.doc;
    if (!doc)
        throw AppException(QStringLiteral("The PDF writer could not start"));
    HPDF_SetCompressionMode(doc, options.compress ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    std::array<HPDF_Font, 3> fonts{};
    for (Font f : {Font::Helvetica, Font::HelveticaBold, Font::HelveticaOblique})
        fonts[size_t(f)] = HPDF_GetFont(doc, fontName(f), "WinAnsiEncoding");
    QMap<int, HPDF_ExtGState> alphaStates;

    for (const LaidOutPage& p : document.pages) {
        if (errors.error != HPDF_OK)
            break;
        HPDF_Page page = HPDF_AddPage(doc);
        HPDF_Page_SetWidth(page, HPDF_REAL(p.width));
        HPDF_Page_SetHeight(page, HPDF_REAL(p.height));
        PageWriter(doc, page, fonts, alphaStates, p.height).write(p.ops);
    }
    if (errors.error == HPDF_OK)
        HPDF_SaveToStream(doc);

    QByteArray out;
    if (errors.error == HPDF_OK) {
        out.resize(qsizetype(HPDF_GetStreamSize(doc)));
        HPDF_UINT32 size = HPDF_UINT32(out.size());
        HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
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
        [](QPromise<QByteArray>& promise, const LaidOutDocument& doc, const WriteOptions& opt) {
            try {
                promise.addResult(writePdf(doc, opt));
            } catch (...) {
                promise.setException(std::current_exception());
            }
        },
        std::move(document), options);
}

}  // namespace pdf
