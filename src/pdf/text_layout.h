#pragma once

// Line breaking and painting of text, shared by text blocks and table cells.

#include "pdf/layout_node.h"

#include <vector>

namespace pdf::detail {

struct TextLine {
    qsizetype start = 0;    // into EncodedText::bytes
    qsizetype length = 0;   // trailing blanks excluded
    double width = 0;       // the ellipsis included
    bool ellipsis = false;  // "..." follows: the text was cut after this line
};

// What marks a cut line: three full stops, which every character set holds.
inline constexpr char kEllipsis[] = "...";

// Breaks `text` into lines no wider than `maxWidth`: at blanks where it can; inside a word
// longer than a line otherwise, after its last "@", "." or "-" that fits, else between
// characters; and at every line break. A no-break space (U+00A0) is no place to break. With
// `maxLines` above 0 only that many lines are kept; when text of the same
// paragraph is left over, the last line is filled up to the edge with it, or,
// with `ellipsis`, with as much as fits before "..." (also when only later
// paragraphs are left over).
std::vector<TextLine> wrapText(const EncodedText& text, const TextStyle& style, double maxWidth,
                               int maxLines = 0, bool ellipsis = false);

// The widest paragraph of `text` set without wrapping.
double unwrappedWidth(const EncodedText& text, const TextStyle& style);

// The widest word of `text` (a run between blanks and line breaks): the least width at which
// it wraps only between words.
double longestWordWidth(const EncodedText& text, const TextStyle& style);

// Emits one text step per line, aligned within [x, x + boxWidth], the first
// line's top at `top`.
void paintLines(Painter& painter, const EncodedText& text, const TextLine* lines, qsizetype count,
                const TextStyle& style, Align align, double x, double top, double boxWidth);

}  // namespace pdf::detail
