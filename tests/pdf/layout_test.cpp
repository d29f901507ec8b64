/*
 * Lays out small blocks on an A4 page and compares the painted rectangles and text with positions
 * worked out from the margin and the content width. A block goes through layoutOf into a laid-out
 * document, whose draw operations stand in page coordinates, so expected values start from
 * kMargin. Boxes are told apart by fill colour alone, so boxes looked up together need different
 * colours. The last test goes on to the PDF bytes and counts operators there.
 */
#include "support/pdf_readback.h"

#include "pdf/document.h"
#include "pdf/font_metrics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pdf;
using pdf_readback::findText;

namespace {

constexpr double kMargin = 40;
const PageFormat kPage = PageFormat::a4(Orientation::Portrait, EdgeInsets::all(kMargin));
const double kWidth = kPage.contentWidth();

LaidOutDocument layoutOf(Block block) {
    return pdf_readback::layoutOnPages(kPage, std::move(block));
}

// The rectangle painted in `fill`; fails the test when there is not exactly one.
QRectF rectFilled(const LaidOutDocument& doc, Color fill) {
    std::vector<QRectF> found;
    for (const DrawOp& op : doc.pages.at(0).ops())
        if (op.kind == DrawOp::Kind::Rect && op.fill == fill)
            found.push_back(op.rect);
    // EXPECT and not ASSERT, since gtest's ASSERT returns without a value and does not compile in
    // a function that returns one. After a miss the empty rectangle below keeps the caller going
    // instead of reading the front of an empty vector.
    EXPECT_EQ(found.size(), 1u) << std::hex << fill;
    return found.empty() ? QRectF() : found.front();
}

// A filled block of a given height, taking whatever width it is given.
Block bar(Color fill, double height) {
    return Box(Spacer(height)).fill(fill);
}

constexpr Color kA = 0xFFAA0000, kB = 0xFF00AA00, kC = 0xFF0000AA;

}  // namespace

TEST(LayoutTest, FlexChildrenShareWhatFixedChildrenLeave) {
    const auto doc = layoutOf(
        Row{Box(Spacer(10)).fill(kA).width(100), flex(bar(kB, 10), 1), flex(bar(kC, 10), 3)}.gap(
            5));
    // The fixed box and both gaps come off first, the rest is shared 1 to 3. With a content width
    // of 510 the room is 400: the second box is 100 wide from offset 105, the third 300 wide from
    // offset 210.
    const double room = kWidth - 100 - 2 * 5;
    EXPECT_EQ(rectFilled(doc, kA), QRectF(kMargin, kMargin, 100, 10));
    EXPECT_EQ(rectFilled(doc, kB), QRectF(kMargin + 105, kMargin, room / 4, 10));
    EXPECT_NEAR(rectFilled(doc, kC).left(), kMargin + 110 + room / 4, 1e-9);
    EXPECT_NEAR(rectFilled(doc, kC).right(), kMargin + kWidth, 1e-9);
}

// Flexible children with no share at all take no width instead of an undefined one.
TEST(LayoutTest, FlexChildrenWithoutShareTakeNoWidth) {
    const auto doc = layoutOf(Row{Box(Spacer(10)).fill(kA).width(100), flex(bar(kB, 10), 0)});
    // With weights that add up to 0 a plain share would be 0 / 0, which is NaN. The box must still
    // be painted: rectFilled fails when it finds none, so the empty rectangle it then returns
    // cannot pass for a zero width.
    const QRectF b = rectFilled(doc, kB);
    EXPECT_FALSE(std::isnan(b.width()));
    EXPECT_EQ(b.width(), 0);
}

TEST(LayoutTest, RowPlacesChildrenAlongAndAcross) {
    struct Case {
        MainAlign main;
        VAlign cross;
        double firstX;  // offsets from the content's left edge and top
        double lastRight;
        double shortY;
    };
    // Three 50-point boxes; the middle one 30 tall, the others 10.
    const double free = kWidth - 150;
    // The row is 30 tall, so a 10-point box has 20 to spare and sits 0, 10 or 20 down. A content
    // width of 510 leaves 360 free, so the first box starts at 0, 180 or 360.
    const std::vector<Case> cases = {
        {MainAlign::Start, VAlign::Top, 0, 150, 0},
        {MainAlign::Center, VAlign::Middle, free / 2, free / 2 + 150, 10},
        {MainAlign::End, VAlign::Bottom, free, kWidth, 20},
        {MainAlign::SpaceBetween, VAlign::Top, 0, kWidth, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.main) * 10 + int(c.cross));
        const auto doc =
            layoutOf(Row{Box(Spacer(10)).fill(kA).width(50), Box(Spacer(30)).fill(kB).width(50),
                         Box(Spacer(10)).fill(kC).width(50)}
                         .mainAlign(c.main)
                         .crossAlign(c.cross));
        EXPECT_NEAR(rectFilled(doc, kA).left(), kMargin + c.firstX, 1e-9);
        EXPECT_NEAR(rectFilled(doc, kC).right(), kMargin + c.lastRight, 1e-9);
        EXPECT_NEAR(rectFilled(doc, kA).top(), kMargin + c.shortY, 1e-9);
        EXPECT_NEAR(rectFilled(doc, kB).top(), kMargin, 1e-9);
    }
    // Space between: the middle box sits halfway.
    const auto doc =
        layoutOf(Row{bar(kA, 1), Box(Spacer(1)).fill(kB).width(50), bar(kC, 1)}.spaceBetween());
    EXPECT_NEAR(rectFilled(doc, kB).center().x(), kMargin + kWidth / 2, 1e-9);
}

TEST(LayoutTest, FixedChildrenTooWideTogetherShrinkAndWrapSideBySide) {
    // The left text has 119 characters and the right one 59, which gives natural widths of about
    // two to one.
    const QString left = QStringLiteral("alpha ").repeated(20).trimmed();
    const QString right = QStringLiteral("omega ").repeated(10).trimmed();
    const auto doc = layoutOf(Row{Text(left), Text(right)}.gap(10));
    double leftEnd = 0, rightStart = 1e9, rightEnd = 0;
    int leftLines = 0, rightLines = 0;
    for (const DrawOp& op : doc.pages[0].ops()) {
        if (op.kind != DrawOp::Kind::Text)
            continue;
        if (op.text.startsWith(QStringLiteral("alpha"))) {
            ++leftLines;
            // Lines end at different places, so the widest one stands for the column's edge. That
            // is also why the ratio below gets a tolerance of 0.25.
            leftEnd = std::max(leftEnd, op.rect.right());
        } else {
            ++rightLines;
            rightStart = std::min(rightStart, op.rect.left());
            rightEnd = std::max(rightEnd, op.rect.right());
        }
    }
    EXPECT_GT(leftLines, 1);
    EXPECT_GT(rightLines, 1);
    EXPECT_LE(leftEnd + 10, rightStart + 1e-6);
    EXPECT_LE(rightEnd, kMargin + kWidth + 1e-6);
    // Each keeps a share in proportion to its natural width: about two to one.
    EXPECT_NEAR((leftEnd - kMargin) / (rightEnd - rightStart), 2.0, 0.25);
}

TEST(LayoutTest, ColumnStacksWithGapsAndAlignsAcross) {
    const TextStyle style{.size = 10};
    const double w = FontMetrics::instance().width(Font::Helvetica, 10, "narrow");
    struct Case {
        CrossAlign cross;
        double x;
    };
    // With a content width of 500 and a text 30 wide, the centred text starts at 235 and the
    // right-aligned one at 470.
    for (const Case& c :
         {Case{CrossAlign::Stretch, 0}, Case{CrossAlign::Left, 0},
          Case{CrossAlign::Center, (kWidth - w) / 2}, Case{CrossAlign::Right, kWidth - w}}) {
        // On the page a column flows child by child; nested in a box it is one block.
        for (bool nested : {false, true}) {
            SCOPED_TRACE(int(c.cross) * 10 + nested);
            const Block column = Column{Text(QStringLiteral("narrow"), style), bar(kA, 5),
                                        Text(QStringLiteral("last"), style)}
                                     .gap(7)
                                     .crossAlign(c.cross);
            const auto doc = layoutOf(nested ? Block(Box(column)) : column);
            const auto narrow = findText(doc, QStringLiteral("narrow"));
            const auto last = findText(doc, QStringLiteral("last"));
            ASSERT_TRUE(narrow && last);
            EXPECT_NEAR(narrow->rect.left(), kMargin + c.x, 1e-9);
            // With a line advance of 12 the bar starts 19 down (12 + 7) and the last text 31 down
            // (19 + 5 + 7).
            EXPECT_NEAR(rectFilled(doc, kA).top(), kMargin + style.lineAdvance() + 7, 1e-9);
            EXPECT_NEAR(last->rect.top(), kMargin + style.lineAdvance() + 7 + 5 + 7, 1e-9);
        }
    }
}

TEST(LayoutTest, BoxPadsBordersRoundsAndShrinks) {
    const TextStyle style{.size = 12};
    const double textW = FontMetrics::instance().width(Font::Helvetica, 12, "Total Students: 3");
    struct Case {
        bool shrink;
        Align align;
        double boxX;
        double boxW;
    };
    // Padding of 8 and a border of 1.5 on both sides add 19 to the text's width. The border takes
    // room of its own, so the text starts 9.5 in and 7.5 down.
    const double shrunk = textW + 2 * 8 + 2 * 1.5;
    for (const Case& c : {Case{false, Align::Left, 0, kWidth}, Case{true, Align::Left, 0, shrunk},
                          Case{true, Align::Center, (kWidth - shrunk) / 2, shrunk},
                          Case{true, Align::Right, kWidth - shrunk, shrunk}}) {
        SCOPED_TRACE(c.boxX);
        Box box(Text(QStringLiteral("Total Students: 3"), style));
        box.padding(EdgeInsets::symmetric(8, 6)).fill(kA).border(1.5, kB).radius(4);
        if (c.shrink)
            box.shrink(c.align);
        const auto doc = layoutOf(box);
        const auto text = findText(doc, QStringLiteral("Total Students: 3"));
        ASSERT_TRUE(text);
        const QRectF r = rectFilled(doc, kA);
        EXPECT_NEAR(r.left(), kMargin + c.boxX, 1e-9);
        EXPECT_NEAR(r.width(), c.boxW, 1e-9);
        EXPECT_NEAR(r.height(), style.lineAdvance() + 2 * 6 + 2 * 1.5, 1e-9);
        EXPECT_NEAR(text->rect.left(), r.left() + 1.5 + 8, 1e-9);
        EXPECT_NEAR(text->rect.top(), r.top() + 1.5 + 6, 1e-9);
        for (const DrawOp& op : doc.pages[0].ops()) {
            if (op.kind != DrawOp::Kind::Rect)
                continue;
            // Fill and border are one operation: each rectangle on the page must carry the stroke
            // as well.
            EXPECT_EQ(op.stroke, kB);
            EXPECT_EQ(op.lineWidth, 1.5);
            EXPECT_EQ(op.radius, 4);
        }
    }
}

// The writer draws a rounded corner as Bézier curves and a square one without.
TEST(LayoutTest, WriterDrawsRoundedCornersAsCurves) {
    for (double radius : {0.0, 6.0}) {
        Document doc(CharacterSet::WinAnsi);
        doc.addSection(kPage).add(Box(Spacer(20)).fill(kA).radius(radius));
        // The content stream stays uncompressed, or the operator could not be found in the bytes.
        const QByteArray pdf = doc.toPdf({.compress = false});
        // In PDF, c adds a cubic Bézier curve to the path; four corners give four.
        const qsizetype curves = pdf.count(" c\n");
        EXPECT_EQ(curves, radius > 0 ? 4 : 0) << radius;
    }
}
