/*
 * Checks how tables share out column widths, size and style their rows, and break over pages.
 * Short tables go through layoutOf and are read back as draw operations on the first page. Tables
 * that run over pages are added to a section of a document, whose laid-out pages are then searched
 * for header, row and footer text; one test also renders the PDF and reads its text back line by
 * line. Expected positions are built from the margin, the cell padding and the line advance of the
 * text style.
 */
#include "support/pdf_readback.h"

#include "pdf/document.h"
#include "pdf/font_metrics.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <set>

using namespace pdf;
using pdf_readback::findText;

namespace {

constexpr double kMargin = 30;
const PageFormat kPage = PageFormat::a4(Orientation::Portrait, EdgeInsets::all(kMargin));
const double kWidth = kPage.contentWidth();
// Four different values, so that a side taken for another moves a position the tests compare.
const EdgeInsets kPad{4, 6, 5, 7};

LaidOutDocument layoutOf(Block block) {
    return pdf_readback::layoutOnPages(kPage, std::move(block));
}

// x of every vertical border line on page 0, relative to the content's left edge.
std::vector<double> columnEdges(const LaidOutDocument& doc) {
    // The set sorts the edges from left to right and merges lines drawn at exactly the same x,
    // such as the pieces of one border in several rows. Edges that differ by a rounding error
    // would stay apart and fail the caller's count.
    std::set<double> xs;
    for (const DrawOp& op : doc.pages.at(0).ops())
        if (op.kind == DrawOp::Kind::Line && op.rect.left() == op.rect.right())
            xs.insert(op.rect.left() - kMargin);
    return {xs.begin(), xs.end()};
}

// A text that names its own place, such as r12c3, so that a row found in the PDF can be checked
// for number and completeness.
QString cell(int row, int col) {
    return QStringLiteral("r%1c%2").arg(row).arg(col);
}

}  // namespace

TEST(TableTest, ColumnWidthsFixedFlexAndFraction) {
    Table t({TableColumn::fixed(60), TableColumn::flex(1), TableColumn::flex(3),
             TableColumn::fraction(0.25).aligned(Align::Right)});
    t.border(0.5, 0xFFBDBDBD).cellPadding(kPad);
    t.addRow(TableRow{"a", "b", "c", "d"});
    const auto doc = layoutOf(t);
    // The fraction is taken of the whole content width, not of what the fixed column leaves. With
    // a width of 400 the flexible columns share 400 - 60 - 100 = 240 as 60 and 180, so the edges
    // lie at 0, 60, 120, 300 and 400.
    const double flexRoom = kWidth - 60 - 0.25 * kWidth;
    const std::vector<double> expected = {0, 60, 60 + flexRoom / 4, 60 + flexRoom, kWidth};
    const auto edges = columnEdges(doc);
    // ASSERT, because the loop below indexes both vectors with the same i.
    ASSERT_EQ(edges.size(), expected.size());
    for (size_t i = 0; i < edges.size(); ++i) EXPECT_NEAR(edges[i], expected[i], 1e-9) << i;
    // Left-aligned text starts after the left padding, and the right-aligned last column ends its
    // text before the right padding.
    EXPECT_NEAR(findText(doc, QStringLiteral("b"))->rect.left(), kMargin + 60 + kPad.left, 1e-9);
    EXPECT_NEAR(findText(doc, QStringLiteral("d"))->rect.right(), kMargin + kWidth - kPad.right,
                1e-9);
}

TEST(TableTest, RowIsAsTallAsItsTallestCellAndCarriesItsStyles) {
    const TextStyle title{.font = Font::HelveticaBold, .size = 10};
    const TextStyle small{.size = 8, .color = 0xFF757575};
    // Differs from the other two styles in font, size and colour, so each text shows which style
    // it was drawn with.
    const TextStyle rowStyle{.font = Font::HelveticaOblique, .size = 9, .color = 0xFF616161};
    Table t({TableColumn::flex(), TableColumn::flex(), TableColumn::flex()});
    t.cellPadding(kPad).verticalAlign(VAlign::Middle);
    t.addRow(TableRow{TableCell({CellLine("Grade 5", title), CellLine("A", small)}),
                      TableCell("plain"), TableCell("own").style(title)}
                 .fill(0xFFFFF3E0)
                 .style(rowStyle));
    const auto doc = layoutOf(t);

    // The first cell holds two lines in different styles, so the row's height is the sum of two
    // different line advances and not twice one of them.
    const double content = title.lineAdvance() + small.lineAdvance();
    // The row's fill has to be the first operation on the page: painted later, it would cover the
    // text.
    const DrawOp fill = doc.pages[0].ops().front();
    ASSERT_EQ(fill.kind, DrawOp::Kind::Rect);
    EXPECT_EQ(fill.fill, 0xFFFFF3E0);
    EXPECT_NEAR(fill.rect.height(), kPad.top + content + kPad.bottom, 1e-9);

    const auto grade = findText(doc, QStringLiteral("Grade 5"));
    const auto section = findText(doc, QStringLiteral("A"));
    const auto plain = findText(doc, QStringLiteral("plain"));
    const auto own = findText(doc, QStringLiteral("own"));
    ASSERT_TRUE(grade && section && plain && own);
    EXPECT_EQ(grade->font, Font::HelveticaBold);
    EXPECT_EQ(section->fontSize, 8);
    EXPECT_EQ(section->color, 0xFF757575u);
    // The second line starts one line advance of the first line's style lower, not one of its own.
    EXPECT_NEAR(section->rect.top(), grade->rect.top() + title.lineAdvance(), 1e-9);
    // A cell without a style takes the row's, while the last cell's own style wins over it.
    EXPECT_EQ(plain->font, Font::HelveticaOblique);
    EXPECT_EQ(plain->color, 0xFF616161u);
    EXPECT_EQ(own->font, Font::HelveticaBold);
    // A shorter cell is centred in the row's height.
    EXPECT_NEAR(plain->rect.top(), kMargin + kPad.top + (content - rowStyle.lineAdvance()) / 2,
                1e-9);
}

TEST(TableTest, LineLimitsOfRowAndCell) {
    const QString heading = QStringLiteral("Student Identification Number Of Record");
    Table t({TableColumn::fixed(70), TableColumn::flex()});
    t.cellPadding(4);
    t.header(TableRow{heading, "Name"}.maxLines(2));
    // The cell's own limit of 3 wins over the row's limit of 1; the second cell has none and keeps
    // to the row's.
    t.addRow(TableRow{TableCell(heading).maxLines(3), TableCell(heading)}.maxLines(1));
    const auto doc = layoutOf(t);
    int headerLines = 0, bodyFirstCol = 0;
    // The header is two lines plus 4 of padding above and below, so the body starts at this
    // height. A third header line would start 4 above it and be counted as header, which makes the
    // count below fail.
    const double bodyTop = kMargin + 8 + 2 * TextStyle{}.lineAdvance();
    for (const DrawOp& op : doc.pages[0].ops()) {
        // Text of the second column starts at 74 from the margin, after its padding, so this keeps
        // the first column only.
        if (op.kind != DrawOp::Kind::Text || op.rect.left() > kMargin + 70)
            continue;
        (op.rect.top() < bodyTop - 1e-6 ? headerLines : bodyFirstCol)++;
    }
    EXPECT_EQ(headerLines, 2);
    EXPECT_EQ(bodyFirstCol, 3);
    // The wide column fits the heading on its one line.
    EXPECT_TRUE(findText(doc, heading));
}

// Rows never break across pages; a repeated header opens every page.
TEST(TableTest, LongTableBreaksBetweenRows) {
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat);
        Document doc(CharacterSet::WinAnsi);
        Section& s = doc.addSection(kPage);
        // The footer prints the page count, which is known only once the whole table has been
        // broken into pages.
        s.footer([](const PageContext& p) {
            return Block(Text(QStringLiteral("Page %1 of %2").arg(p.pageNumber).arg(p.pageCount)));
        });
        s.add(Text(QStringLiteral("Roster")));
        Table t({TableColumn::fixed(50), TableColumn::flex(), TableColumn::flex(),
                 TableColumn::flex(), TableColumn::fixed(60)});
        t.border(0.5, kBlack).cellPadding(EdgeInsets::symmetric(4, 3)).repeatHeader(repeat);
        t.header(TableRow{"Num", "Second", "Third", "Fourth", "Fifth"}.fill(0xFFBBDEFB));
        for (int r = 1; r <= 500; ++r)
            t.addRow(TableRow{cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4), cell(r, 5)});
        s.add(std::move(t));

        const LaidOutDocument laid = doc.layout();
        const QStringList pages = pdf_readback::pageTexts(pdf_readback::render(doc));
        // Three pages give at least one page that neither starts nor ends the table.
        ASSERT_GE(pages.size(), 3);
        ASSERT_EQ(pages.size(), qsizetype(laid.pages.size()));

        // Matches a line that starts with a first-column cell and captures its row number. The
        // word boundary stops c1 from matching a longer column number.
        static const QRegularExpression rowLine(QStringLiteral(R"(^\s*r(\d+)c1\b)"));
        int expectedRow = 1;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const QStringList lines = pages[p].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // The blanks after the word are the space between two columns in the extracted text,
            // so the heading is found as part of a table line.
            const bool hasHeading = pages[p].contains(QStringLiteral("Num   "));
            EXPECT_EQ(hasHeading, p == 0 || repeat) << "page " << p;
            EXPECT_TRUE(lines.last().contains(
                QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())));
            for (const QString& line : lines) {
                const auto m = rowLine.match(line);
                if (!m.hasMatch())
                    continue;
                const int r = m.captured(1).toInt();
                // Counting up on each match proves order and completeness together: a row that is
                // lost, repeated or moved to another page out of turn no longer meets its number.
                // After row 500 the counter stands at 501.
                EXPECT_EQ(r, expectedRow++);
                // The whole row stands on one line of one page.
                for (int c = 2; c <= 5; ++c)
                    EXPECT_TRUE(line.contains(cell(r, c))) << line.toStdString();
            }
        }
        EXPECT_EQ(expectedRow, 501);

        // Nothing reaches into the footer's band.
        const double footerTop = kPage.height - kMargin - TextStyle{}.lineAdvance();
        for (const LaidOutPage& page : laid.pages) {
            for (const DrawOp& op : page.ops()) {
                if (op.kind == DrawOp::Kind::Text && !op.text.startsWith(QStringLiteral("Page"))) {
                    EXPECT_LE(op.rect.bottom(), footerTop + 1e-6);
                }
            }
        }
    }
}

// A row taller than a page either runs on over the following pages, or is cut
// at the bottom of the fresh page it starts on.
TEST(TableTest, RowTallerThanAPageSplitsOrClips) {
    QStringList words;
    // Padded to three digits, w001 to w400, so each word is distinct and a lost or repeated one
    // shows in the comparison. No other text in the table starts with a w.
    for (int i = 1; i <= 400; ++i) words << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
    for (RowOverflow policy : {RowOverflow::Split, RowOverflow::Clip}) {
        SCOPED_TRACE(int(policy));
        Document doc(CharacterSet::WinAnsi);
        Section& s = doc.addSection(kPage);
        Table t({TableColumn::fixed(60), TableColumn::fixed(90), TableColumn::flex()});
        t.border(1, kBlack).cellPadding(EdgeInsets::symmetric(4, 6)).rowOverflow(policy);
        t.header(TableRow{"Emp ID", "Name", "Email"}).repeatHeader();
        t.addRow(TableRow{"E001", "before", "x"});
        t.addRow(TableRow{"E002", words.join(QLatin1Char(' ')), "y"});
        t.addRow(TableRow{"E003", "after", "z"});
        s.add(std::move(t));
        const LaidOutDocument laid = doc.layout();

        QStringList seen;
        // -1 stands for not found, so a text that is missing fails the page checks below.
        int firstWordPage = -1, afterPage = -1;
        for (size_t p = 0; p < laid.pages.size(); ++p) {
            const auto texts = pdf_readback::textOps(laid.pages[p]);
            ASSERT_FALSE(texts.empty());
            // The header opens each page, also one on which the tall row merely goes on.
            EXPECT_EQ(texts.front().text, QStringLiteral("Emp ID")) << "page " << p;
            for (const DrawOp& op : texts) {
                if (op.text == QLatin1String("after"))
                    afterPage = int(p);
                if (!op.text.startsWith(u'w'))
                    continue;
                if (firstWordPage < 0)
                    firstWordPage = int(p);
                // One operation holds a line of several words. Splitting at blanks and appending
                // page after page rebuilds the cell's word list in reading order.
                seen << op.text.split(QLatin1Char(' '));
                EXPECT_LE(op.rect.bottom(), kPage.height - kMargin + 1e-6);
            }
        }
        if (policy == RowOverflow::Split) {
            // The whole list in order: nothing is lost or printed twice where the row is cut.
            EXPECT_EQ(seen, words);
            EXPECT_EQ(firstWordPage, 0);  // cut where it stands, after "before"
            EXPECT_GE(laid.pages.size(), 3u);
        } else {
            // Needed because an empty list would equal the empty start of words and pass the next
            // check.
            ASSERT_FALSE(seen.isEmpty());
            EXPECT_EQ(seen, words.mid(0, seen.size()));
            EXPECT_LT(seen.size(), words.size());
            EXPECT_EQ(firstWordPage, 1);  // on a fresh page of its own
            EXPECT_EQ(afterPage, 2);
            // One page each for the first row, the clipped row and the row after it; the clipped
            // rest makes no page of its own.
            EXPECT_EQ(laid.pages.size(), 3u);
        }
    }
}

TEST(TableTest, HeaderRowIsNeverLeftAloneAtAPageBottom) {
    const TextStyle style{};
    // Height of a row with one line of text, the same for the header and the body row.
    const double rowH = 2 * 4 + style.lineAdvance();
    Document doc(CharacterSet::WinAnsi);
    Section& s = doc.addSection(kPage);
    // Leaves room for the header row but not for the header and one row.
    s.add(Spacer(kPage.contentHeight() - rowH * 1.5));
    Table t({TableColumn::flex(), TableColumn::flex()});
    t.cellPadding(4);
    t.header(TableRow{"Date", "Subject"});
    t.addRow(TableRow{"Jan 28, 2025", "Maths"});
    s.add(std::move(t));
    const LaidOutDocument laid = doc.layout();
    ASSERT_EQ(laid.pages.size(), 2u);
    EXPECT_TRUE(pdf_readback::textOps(laid.pages[0]).empty());
    int page = -1;
    // Also reports the index of the page on which the text was found.
    const auto heading = findText(laid, QStringLiteral("Date"), &page);
    ASSERT_TRUE(heading);
    EXPECT_EQ(page, 1);
    EXPECT_NEAR(heading->rect.top(), kMargin + 4, 1e-9);
}

// Where the table has room, a flexible column is as wide as the longest word of its cells (an
// e-mail address stands whole while a name wraps at its blanks), the narrowest such column
// first; without the room its words break at their joints.
TEST(TableTest, AFlexibleColumnIsAsWideAsItsLongestWordWhereThereIsRoom) {
    const TextStyle style{.size = 8};
    const QString email = QStringLiteral("ahmed.munoz21@crescentvalley.example.org");
    const QString code = QStringLiteral("MATH-ADV-2025-SECTION-A");
    const QString name = QStringLiteral("Muhammad Abdullah Khan Niazi of Mianwali");
    // Left and right padding of a cell taken together; the table gets half of it per side.
    const double pad = 8;
    // The box sets the width the table has to share, while the columns, styles and texts stay the
    // same between calls.
    const auto laidAt = [&](double width) {
        Table t({TableColumn::fixed(60), TableColumn::flex(1), TableColumn::flex(1),
                 TableColumn::flex(2.5)});
        t.cellPadding(pad / 2).style(style);
        t.header(TableRow{"No", "Name", "Code", "Email"});
        t.addRow(TableRow{"1", name, code, email});
        return layoutOf(Box(std::move(t)).width(width));
    };
    // Measures the encoded bytes with the font and size of the table's cells, so that the narrow
    // width below follows from the texts and not from a fixed number.
    const auto widthOf = [&](const QString& text) {
        return FontMetrics::instance().width(Font::Helvetica, style.size,
                                             EncodedText::encode(text).bytes);
    };
    // Collects the printed pieces of one cell by asking whether the cell's text contains them. The
    // length limit drops the 1 of the first column, which the e-mail address also contains. A
    // piece of three characters or fewer would be dropped too and show up as a gap in the joined
    // text.
    const auto lines = [](const LaidOutDocument& doc, const QString& whole) {
        QStringList out;
        for (const DrawOp& op : pdf_readback::textOps(doc.pages.at(0)))
            if (whole.contains(op.text) && op.text.size() > 3)
                out << op.text;
        return out;
    };

    // Room for both long words: each stands whole on one line, the name wraps at blanks.
    const auto roomy = laidAt(kWidth);
    EXPECT_EQ(lines(roomy, email), QStringList{email});
    EXPECT_EQ(lines(roomy, code), QStringList{code});
    const QStringList nameLines = lines(roomy, name);
    EXPECT_GE(nameLines.size(), 2) << "the name gave up the room";
    // Joined with a blank, since wrapping drops the blank at the end of a line. The e-mail below
    // is joined with nothing between, as a break inside a word must not lose a character.
    EXPECT_EQ(nameLines.join(u' '), name);

    // Room for the shorter word alone: the code stands whole, the e-mail breaks at its joints.
    const double room = (widthOf("Name") + pad) + (widthOf(code) + pad) + (widthOf(email) + pad);
    const auto narrow = laidAt(60 + room - 5);
    EXPECT_EQ(lines(narrow, code), QStringList{code});
    const QStringList emailLines = lines(narrow, email);
    ASSERT_GE(emailLines.size(), 2);
    EXPECT_EQ(emailLines.join(QString()), email);
    // Each line but the last must end in the joint it was broken at, so the sign stays on the
    // upper line. The last line ends with the address itself.
    for (qsizetype i = 0; i + 1 < emailLines.size(); ++i)
        EXPECT_TRUE(QStringLiteral("@.-").contains(emailLines.at(i).back()))
            << emailLines.at(i).toStdString();
}

// A row that opens a page is printed in the form it gives for that place: a day's further
// exams repeat the day there, the header row itself is not repeated.
TEST(TableTest, ARowOpeningAPageIsPrintedInItsPageTopForm) {
    Document doc(CharacterSet::WinAnsi);
    Section& s = doc.addSection(kPage);
    Table t({TableColumn::fixed(80), TableColumn::flex()});
    t.cellPadding(4);
    t.header(TableRow{"Date", "Subject"});
    // One hundred rows, enough for a second page. Later exams of a day carry two forms, one for
    // the middle of a page and one with the date for its top.
    for (int day = 1; day <= 20; ++day)
        for (int exam = 1; exam <= 5; ++exam) {
            const QString date = QStringLiteral("Mar %1").arg(day);
            const QString subject = QStringLiteral("Paper %1.%2").arg(day).arg(exam);
            if (exam == 1)
                t.addRow(TableRow{date, subject});
            else
                t.addRow(TableRow{"", subject}.atPageTop(TableRow{date, subject}));
        }
    s.add(std::move(t));
    const LaidOutDocument laid = doc.layout();
    ASSERT_GE(laid.pages.size(), 2u);
    for (size_t p = 0; p < laid.pages.size(); ++p) {
        SCOPED_TRACE(p);
        const auto ops = pdf_readback::textOps(laid.pages[p]);
        ASSERT_GE(ops.size(), 2u);
        EXPECT_EQ(ops[0].text == QStringLiteral("Date"), p == 0) << "the header once";
        // The page's first row names its day, and each day is named once on a page.
        const DrawOp& first = ops[p == 0 ? 2 : 0];
        EXPECT_TRUE(first.text.startsWith(QStringLiteral("Mar "))) << first.text.toStdString();
        QStringList days;
        for (const DrawOp& op : ops)
            if (op.text.startsWith(QStringLiteral("Mar ")))
                days << op.text;
        // The set merges equal days, so equal sizes mean that no day is named twice. This fails if
        // a row in the middle of a page is printed in its page-top form.
        EXPECT_EQ(days.size(), QSet<QString>(days.begin(), days.end()).size());
    }
}
