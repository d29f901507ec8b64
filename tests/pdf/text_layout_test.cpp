#include "support/pdf_readback.h"

#include "pdf/document.h"
#include "pdf/font_metrics.h"

#include <gtest/gtest.h>

using namespace pdf;
using pdf_readback::textOps;

namespace {

constexpr double kMargin = 30;
const TextStyle kStyle{.font = Font::Helvetica, .size = 11};

double widthOf(const QString& s, const TextStyle& style = kStyle) {
    return FontMetrics::instance().width(style.font, style.size, EncodedText::encode(s).bytes);
}

// Lays out `text` in a box `width` points wide at the top-left of the page.
std::vector<DrawOp> linesIn(Text text, double width) {
    const PageFormat page = PageFormat::a4(Orientation::Portrait, EdgeInsets::all(kMargin));
    return textOps(
        pdf_readback::layoutOnPages(page, Box(std::move(text)).width(width)).pages.at(0));
}

QStringList textsOf(const std::vector<DrawOp>& ops) {
    QStringList out;
    for (const DrawOp& op : ops) out << op.text;
    return out;
}

}  // namespace

TEST(TextLayoutTest, WrapsGreedilyAtBlanksWithinTheWidth) {
    const QString para = QStringLiteral(
        "The quick brown fox jumps over the lazy dog while five boxing wizards jump quickly "
        "and a wizard's job is to vex chumps quickly in fog.");
    for (double width : {120.0, 200.0, 333.0}) {
        SCOPED_TRACE(width);
        const auto lines = linesIn(Text(para, kStyle), width);
        ASSERT_GT(lines.size(), 1u);
        EXPECT_EQ(textsOf(lines).join(QLatin1Char(' ')), para);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].rect.width(), width + 1e-6);
            EXPECT_NEAR(lines[i].rect.width(), widthOf(lines[i].text), 1e-6);
            EXPECT_NEAR(lines[i].rect.top(), kMargin + double(i) * kStyle.lineAdvance(), 1e-6);
            if (i + 1 < lines.size()) {
                // Greedy: the next word would not have fitted on this line.
                const QString nextWord = lines[i + 1].text.section(QLatin1Char(' '), 0, 0);
                EXPECT_GT(widthOf(lines[i].text + QLatin1Char(' ') + nextWord), width);
            }
        }
    }
}

TEST(TextLayoutTest, WordLongerThanTheLineBreaksBetweenCharacters) {
    const QString word = QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis");
    LaidOutDocument doc;
    const auto lines =
        linesIn(Text(QStringLiteral("an ") + word + QStringLiteral(" ends"), kStyle), 70);
    const QStringList texts = textsOf(lines);
    ASSERT_GE(texts.size(), 4);
    // "an" cannot hold the start of the word; the word's tail shares its line with "ends".
    EXPECT_EQ(texts.first(), QStringLiteral("an"));
    EXPECT_TRUE(texts.last().endsWith(QStringLiteral(" ends")));
    EXPECT_EQ(texts.join(QString()), QStringLiteral("an") + word + QStringLiteral(" ends"));
    for (qsizetype i = 1; i + 1 < texts.size(); ++i) {
        EXPECT_LE(widthOf(texts[i]), 70 + 1e-6);
        EXPECT_GT(widthOf(texts[i] + texts[i + 1].left(1)), 70) << "line " << i << " not full";
    }
}

// A line ends at a blank where one fits; a word wider than the line ends its lines after its
// last "@", "." or "-" that fits, and between characters only where no such joint fits; a
// no-break space is no place to break and prints as a blank.
TEST(TextLayoutTest, AWordWiderThanTheLineBreaksAtItsJoints) {
    struct Case {
        const char* name;
        QString text;
        QString fits;  // the width is this text's, and a hair
        QStringList lines;
    };
    const QString email = QStringLiteral("ahmed.munoz21@crescentvalley.example.org");
    const Case cases[] = {
        {"after the last dot that fits",
         email,
         QStringLiteral("ahmed.munoz21@crescentvalley.ex"),
         {"ahmed.munoz21@crescentvalley.", "example.org"}},
        {"after the at sign",
         email,
         QStringLiteral("ahmed.munoz21@"),
         {"ahmed.munoz21@", "crescentvalley.", "example.org"}},
        {"a blank before a joint",
         QStringLiteral("Dr. ahmed.munoz21@x.org"),
         QStringLiteral("ahmed.munoz21@"),
         {"Dr.", "ahmed.munoz21@", "x.org"}},
        {"after a hyphen",
         QStringLiteral("Jean-Baptiste-Marie Khan"),
         QStringLiteral("Jean-Baptiste-Ma"),
         {"Jean-Baptiste-", "Marie Khan"}},
        {"no joint",
         QStringLiteral("Mathematics"),
         QStringLiteral("Mathemat"),
         {"Mathemat", "ics"}},
        {"a no-break space holds",
         QStringLiteral(u"8:00\u00A0AM - 8:45\u00A0AM"),
         QStringLiteral("8:00 AM - 8:45 A"),
         {"8:00 AM -", "8:45 AM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ops = linesIn(Text(c.text, kStyle), widthOf(c.fits) + 0.01);
        EXPECT_EQ(textsOf(ops), c.lines);
    }
    // The no-break space is measured as the blank it prints as.
    const FontMetrics& fm = FontMetrics::instance();
    for (Font f : {Font::Helvetica, Font::HelveticaBold, Font::HelveticaOblique})
        EXPECT_EQ(fm.charWidth(f, 0xA0), fm.charWidth(f, ' '));
}

TEST(TextLayoutTest, LineBreaksStartNewLinesAndEmptyLinesKeepTheirSpace) {
    struct Case {
        QString text;
        QStringList lines;  // empty entries are blank lines
    };
    const std::vector<Case> cases = {
        {QStringLiteral("a\nb"), {"a", "b"}},
        {QStringLiteral("a\r\nb"), {"a", "b"}},
        {QStringLiteral("a\rb"), {"a", "b"}},
        {QStringLiteral("a\n\nb"), {"a", "", "b"}},
        {QStringLiteral("a\r\n\r\nb\n"), {"a", "", "b", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto ops = linesIn(Text(c.text, kStyle), 300);
        QStringList nonBlank = c.lines;
        nonBlank.removeAll(QString());
        EXPECT_EQ(textsOf(ops), nonBlank);
        // "b" sits on its own line number, blank lines included.
        const auto row = c.lines.indexOf(QStringLiteral("b"));
        EXPECT_NEAR(ops.back().rect.top(), kMargin + double(row) * kStyle.lineAdvance(), 1e-6);
    }
}

TEST(TextLayoutTest, LineLimitCutsTheLastLineAtTheEdge) {
    const QString text =
        QStringLiteral("Muhammad Abdullah Khan Niazi of Mianwali\nsecond paragraph");
    const double width = 100;
    for (int limit : {1, 2}) {
        SCOPED_TRACE(limit);
        const auto ops = linesIn(Text(text, kStyle).maxLines(limit), width);
        ASSERT_EQ(int(ops.size()), limit);
        const QString shown = textsOf(ops).join(QLatin1Char(' '));
        EXPECT_TRUE(text.startsWith(shown)) << shown.toStdString();
        // The last line runs up to the edge: one more character would not fit.
        const QString last = ops.back().text;
        EXPECT_LE(widthOf(last), width + 1e-6);
        EXPECT_GT(widthOf(text.mid(text.indexOf(last), last.size() + 1)), width);
    }
}

// With an ellipsis, a cut ends in "..." within the width, whether the rest lies in the
// same paragraph or a later one, and holds as much as fits before it; text that
// fits keeps no full stops.
TEST(TextLayoutTest, AnEllipsisMarksWhereTheLineLimitCut) {
    struct Case {
        const char* text;
        int limit;
        bool cut;
    };
    const Case cases[] = {
        {"Muhammad Abdullah Khan Niazi of Mianwali", 1, true},
        {"Muhammad Abdullah Khan Niazi of Mianwali", 2, true},
        {"Muhammad Abdullah Khan Niazi of Mianwali", 4, false},
        {"First line\nsecond paragraph", 1, true},
        {"First line\n\n", 1, false},
    };
    const double width = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const auto ops = linesIn(Text(text, kStyle).maxLines(c.limit).ellipsis(), width);
        ASSERT_FALSE(ops.empty());
        EXPECT_LE(int(ops.size()), c.limit);
        for (const DrawOp& op : ops) {
            EXPECT_LE(widthOf(op.text), width + 1e-6) << op.text.toStdString();
            EXPECT_NEAR(op.rect.width(), widthOf(op.text), 1e-6);
        }
        QString shown = textsOf(ops).join(QLatin1Char(' '));
        EXPECT_EQ(shown.endsWith(QStringLiteral("...")), c.cut) << shown.toStdString();
        if (!c.cut) {
            EXPECT_EQ(shown, text.simplified());
            continue;
        }
        shown.chop(3);
        const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        ASSERT_TRUE(flat.startsWith(shown)) << shown.toStdString();
        // As much as fits: one more character would push the full stops past the edge.
        const QString last = ops.back().text.chopped(3);
        const QChar next = flat.at(shown.size());
        if (next != QLatin1Char(' ')) {
            EXPECT_GT(widthOf(last + next + QStringLiteral("...")), width);
        }
    }
}

TEST(TextLayoutTest, AlignmentPlacesEachLineInTheBox) {
    const double width = 250;
    const QString text = QStringLiteral("short\na somewhat longer second line");
    for (Align a : {Align::Left, Align::Center, Align::Right}) {
        SCOPED_TRACE(int(a));
        const auto ops = linesIn(Text(text, kStyle).align(a), width);
        ASSERT_EQ(ops.size(), 2u);
        for (const DrawOp& op : ops) {
            const double free = width - widthOf(op.text);
            const double expected = kMargin + (a == Align::Left     ? 0
                                               : a == Align::Center ? free / 2
                                                                    : free);
            EXPECT_NEAR(op.rect.left(), expected, 1e-6) << op.text.toStdString();
        }
    }
}
