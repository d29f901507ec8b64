/*
 * Breaks encoded text into lines that fit a width and turns those lines into text draw steps.
 * wrapText cuts the text at its line breaks and hands each paragraph to one Wrapper, which
 * collects lines until the limit is reached. Character widths are added up as integers in
 * thousandths of the font size. A line is only a range of byte offsets, which also index the
 * QString because there is one byte per UTF-16 unit, so painting needs the same text and style
 * that were wrapped.
 */
#include "pdf/text_layout.h"

#include "pdf/font_metrics.h"

namespace pdf::detail {
namespace {

bool isBreak(char c) {
    return c == '\n' || c == '\r';
}

// A line may end after one of these inside a word: an e-mail address, a web address or a
// hyphenated name breaks where a reader expects it.
bool breaksAfter(char c) {
    return c == '@' || c == '.' || c == '-';
}

// Stops at start, so a run of blanks becomes an empty range and never a negative length.
qsizetype trimmedEnd(const char* b, qsizetype start, qsizetype end) {
    while (end > start && b[end - 1] == ' ') --end;
    return end;
}

// Its lines pile up across calls of paragraph(), so the line limit counts over the whole text. It
// keeps a pointer to the bytes and a reference to the style, and both must outlive it.
class Wrapper {
public:
    Wrapper(const EncodedText& text, const TextStyle& style, double maxWidth, int maxLines,
            bool ellipsis)
        : m_b(text.bytes.constData()),
          m_widths(FontMetrics::instance()),
          m_style(style),
          m_limit(maxWidth * 1000.0 / style.size + kEpsilon),
          m_maxLines(maxLines),
          m_ellipsis(ellipsis) {}

    // Returns false once the line limit is reached.
    bool paragraph(qsizetype s, qsizetype e) {
        // An empty paragraph still makes a line, so a blank line keeps its height.
        if (s == e)
            return push(s, s);
        qsizetype i = s;
        while (i < e) {
            // Blanks at the start of a wrapped line are dropped, but those that open the paragraph
            // stay as an indent.
            if (i > s)
                while (i < e && m_b[i] == ' ') ++i;
            if (i == e)
                break;
            const qsizetype lineStart = i;
            qsizetype lastBlank = -1;
            qsizetype lastSoft = -1;  // just after the last "@", "." or "-" that fits
            qsizetype end = e, next = e;
            qint64 w = 0;
            for (; i < e; ++i) {
                const char c = m_b[i];
                const int cw = m_widths.charWidth(m_style.font, uchar(c));
                // The first character of a line is taken even when it is wider than the limit;
                // otherwise i would not advance and the loop would not end.
                if (w + cw > m_limit && i > lineStart) {
                    if (c == ' ') {
                        end = i;
                        next = i + 1;
                    } else if (lastBlank > lineStart) {
                        // A blank wins over a later joint: with room for 7 equal characters, "see
                        // no-one" breaks after "see", although "see no-" fits.
                        end = lastBlank;
                        next = lastBlank + 1;
                    } else if (lastSoft > lineStart) {
                        // With room for 6 equal characters, "anna@example" overflows at "x" (index
                        // 6); lastSoft is 5, so the line is "anna@" and the next starts with
                        // "example".
                        end = next = lastSoft;  // a word longer than the line, at its joint
                    } else {
                        end = next = i;  // a word longer than the line, with no joint in it
                    }
                    break;
                }
                // Reached only once the character is known to fit, so a recorded joint keeps its
                // mark on this line.
                if (c == ' ')
                    lastBlank = i;
                else if (breaksAfter(c))
                    lastSoft = i + 1;
                w += cw;
            }
            if (!push(lineStart, end)) {
                // The last allowed line was broken at a word; if more than blanks remains in the
                // paragraph, it is filled again from its start.
                if (hasContent(next, e)) {
                    if (m_ellipsis)
                        cutBeforeEllipsis(lineStart, e);
                    else
                        cutToEdge(lineStart, e);
                }
                return false;
            }
            i = next;
        }
        return true;
    }

    // Later paragraphs were left out: the last line ends with the ellipsis.
    void cutBeforeLaterParagraphs(qsizetype textEnd) {
        if (!m_ellipsis || lines.empty() || lines.back().ellipsis)
            return;
        // The refill is bounded by this line's own end, so it only shortens the line to make room
        // for the dots and pulls in nothing from the next paragraph. If just blanks and breaks
        // follow, no dots are added.
        const TextLine last = lines.back();
        if (!hasContent(last.start + last.length, textEnd))
            return;
        cutBeforeEllipsis(last.start, last.start + last.length);
    }

    std::vector<TextLine> lines;

    bool hasContent(qsizetype from, qsizetype to) const {
        for (qsizetype i = from; i < to; ++i)
            if (m_b[i] != ' ' && !isBreak(m_b[i]))
                return true;
        return false;
    }

private:
    // Appends a line; false when it was the last one allowed.
    bool push(qsizetype start, qsizetype end) {
        // Trimmed before measuring, so centred and right-aligned lines are placed by their visible
        // text.
        end = trimmedEnd(m_b, start, end);
        const QByteArrayView bytes(m_b + start, end - start);
        lines.push_back({start, end - start, m_widths.width(m_style.font, m_style.size, bytes)});
        return m_maxLines <= 0 || qsizetype(lines.size()) < m_maxLines;
    }

    // Refills the last line with as many characters of the paragraph as fit.
    void cutToEdge(qsizetype start, qsizetype paragraphEnd) {
        qint64 w = 0;
        qsizetype i = start;
        for (; i < paragraphEnd; ++i) {
            const int cw = m_widths.charWidth(m_style.font, uchar(m_b[i]));
            if (w + cw > m_limit && i > start)
                break;
            w += cw;
        }
        lines.pop_back();
        push(start, i);
    }

    // Refills the last line with as many characters as fit before "...".
    void cutBeforeEllipsis(qsizetype start, qsizetype end) {
        const QByteArrayView dots(kEllipsis);
        const qint64 dotsWidth = m_widths.units(m_style.font, dots);
        qint64 w = 0;
        qsizetype i = start;
        for (; i < end; ++i) {
            const int cw = m_widths.charWidth(m_style.font, uchar(m_b[i]));
            if (w + cw + dotsWidth > m_limit)
                break;
            w += cw;
        }
        lines.pop_back();
        push(start, i);
        // push() measured the characters only, so the flag and the width of the dots are added
        // after it.
        lines.back().ellipsis = true;
        lines.back().width += m_widths.width(m_style.font, m_style.size, dots);
    }

    const char* m_b;
    const FontMetrics& m_widths;
    const TextStyle& m_style;
    // The width in thousandths of the font size: 100 points at size 10 give 10000, room for 20
    // characters of 500. kEpsilon keeps rounding from pushing out text that fits exactly.
    double m_limit;
    int m_maxLines;
    bool m_ellipsis;
};

}  // namespace

std::vector<TextLine> wrapText(const EncodedText& text, const TextStyle& style, double maxWidth,
                               int maxLines, bool ellipsis) {
    Wrapper w(text, style, maxWidth, maxLines, ellipsis);
    const char* b = text.bytes.constData();
    const qsizetype n = text.bytes.size();
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < n && !isBreak(b[end])) ++end;
        if (!w.paragraph(start, end)) {
            w.cutBeforeLaterParagraphs(n);
            break;
        }
        if (end == n)
            break;
        // "\r\n" counts as one break. A text that ends in a break gets a further empty line, and
        // an empty text gives one empty line.
        start = end + ((b[end] == '\r' && end + 1 < n && b[end + 1] == '\n') ? 2 : 1);
    }
    return std::move(w.lines);
}

double unwrappedWidth(const EncodedText& text, const TextStyle& style) {
    const auto& fm = FontMetrics::instance();
    const char* b = text.bytes.constData();
    const qsizetype n = text.bytes.size();
    qint64 widest = 0;
    qsizetype start = 0;
    // Between "\r" and "\n" lies an empty paragraph of width 0, which cannot change the maximum,
    // so the pair needs no special case.
    while (start <= n) {
        qsizetype end = start;
        while (end < n && !isBreak(b[end])) ++end;
        const qsizetype e = trimmedEnd(b, start, end);
        widest = std::max(widest, fm.units(style.font, QByteArrayView(b + start, e - start)));
        start = end + 1;
    }
    return double(widest) * style.size / 1000.0;
}

// Joints such as "@" do not end a word here, so a whole address counts as one; a no-break space
// does not end it either.
double longestWordWidth(const EncodedText& text, const TextStyle& style) {
    const auto& fm = FontMetrics::instance();
    const char* b = text.bytes.constData();
    const qsizetype n = text.bytes.size();
    qint64 widest = 0;
    qsizetype start = 0;
    while (start < n) {
        while (start < n && (b[start] == ' ' || isBreak(b[start]))) ++start;
        qsizetype end = start;
        while (end < n && b[end] != ' ' && !isBreak(b[end])) ++end;
        widest = std::max(widest, fm.units(style.font, QByteArrayView(b + start, end - start)));
        start = end;
    }
    return double(widest) * style.size / 1000.0;
}

void paintLines(Painter& painter, const EncodedText& text, const TextLine* lines, qsizetype count,
                const TextStyle& style, Align align, double x, double top, double boxWidth) {
    const auto& fm = FontMetrics::instance();
    const double advance = style.lineAdvance();
    const double ink = double(fm.ascent() + fm.descent()) * style.size / 1000.0;
    // Centres the ink in the line height: with advance 12, size 10, ascent 700 and descent 200,
    // the ink is 9, so the baseline lies 1.5 + 7 = 8.5 below the line's top.
    const double baselineOffset = (advance - ink) / 2 + double(fm.ascent()) * style.size / 1000.0;
    for (qsizetype k = 0; k < count; ++k) {
        const TextLine& line = lines[k];
        // An empty line draws nothing but still takes its advance, because k counts it.
        if (line.length == 0 && !line.ellipsis)
            continue;
        double lx = x;
        if (align == Align::Center)
            lx += (boxWidth - line.width) / 2;
        if (align == Align::Right)
            lx += boxWidth - line.width;
        const double lineTop = top + double(k) * advance;
        DrawOp op;
        op.kind = DrawOp::Kind::Text;
        op.rect = QRectF(lx, lineTop, line.width, advance);
        // A line holding the whole text shares it.
        op.text =
            line.length == text.text.size() ? text.text : text.text.mid(line.start, line.length);
        // A no-break space holds two words on one line and prints as the blank it stands for.
        if (op.text.contains(kNoBreakSpace))
            op.text.replace(kNoBreakSpace, QLatin1Char(' '));
        if (line.ellipsis)
            op.text += QLatin1String(kEllipsis);
        op.font = style.font;
        op.fontSize = style.size;
        op.baseline = lineTop + baselineOffset;
        op.color = style.color;
        painter.add(std::move(op), {});
    }
}

}  // namespace pdf::detail
