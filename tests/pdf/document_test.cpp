/*
 * Builds small documents from sections, tables and text and checks how they are divided into pages
 * and written. Two views are used: layout() gives the pages with the position of each drawn text,
 * and rendering followed by reading back shows what the finished PDF holds. Positions are in
 * points from the top left corner of the page, with y growing downwards. The last tests cover
 * compression, writing in the background and loading the PDF library.
 */
#include "support/pdf_readback.h"

#include "pdf/document.h"
#include "pdf/pdf_library.h"
#include "platform/errors.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace pdf;
using pdf_readback::findText;
using pdf_readback::textOps;

namespace {

// Passed as a footer function, so it is built from the page's context and can show a total that
// depends on the whole document.
Block pageFooter(const PageContext& p) {
    const TextStyle st{.size = 9, .color = 0xFF757575};
    return Column{Spacer(16), Rule(0.5, 0xFFE0E0E0), Spacer(8),
                  Row{Text(QStringLiteral("Halcyn School Management System"), st),
                      Text(QStringLiteral("Page %1 of %2").arg(p.pageNumber).arg(p.pageCount), st)}
                      .spaceBetween()};
}

// Each row carries its number behind the prefix, so a test can tell which rows reached a page and
// in what order.
Block rowsTable(int rows, const QString& prefix) {
    Table t({TableColumn::fixed(40), TableColumn::flex()});
    t.border(0.5, 0xFFBDBDBD).cellPadding(EdgeInsets::symmetric(4, 6));
    for (int r = 1; r <= rows; ++r)
        t.addRow(TableRow{QString::number(r), prefix + QString::number(r)});
    return t;
}

}  // namespace

TEST(DocumentTest, SectionsHaveTheirPageSizeAndMargins) {
    // An inch is 25.4 mm and 72 points.
    EXPECT_DOUBLE_EQ(mm(25.4), 72.0);
    Document doc(CharacterSet::WinAnsi);
    // Four different margins, so that mixing up sides would show: the text must start at 10 from
    // the left and 20 from the top.
    doc.addSection(PageFormat::a4(Orientation::Portrait, {10, 20, 30, 40}))
        .add(Text(QStringLiteral("portrait")));
    doc.addSection(PageFormat::a4(Orientation::Landscape, EdgeInsets::all(25)))
        .add(Text(QStringLiteral("landscape")));

    const auto sizes = pdf_readback::pageSizes(pdf_readback::render(doc));
    ASSERT_EQ(sizes.size(), 2u);
    // A4 is 210 by 297 mm: 210 / 25.4 * 72 is 595.276 and 297 / 25.4 * 72 is 841.89. Landscape
    // swaps the two.
    EXPECT_NEAR(sizes[0].width(), 595.276, 0.01);
    EXPECT_NEAR(sizes[0].height(), 841.89, 0.01);
    EXPECT_NEAR(sizes[1].width(), 841.89, 0.01);
    EXPECT_NEAR(sizes[1].height(), 595.276, 0.01);

    const LaidOutDocument laid = doc.layout();
    const auto portrait = findText(laid, QStringLiteral("portrait"));
    const auto landscape = findText(laid, QStringLiteral("landscape"));
    ASSERT_TRUE(portrait && landscape);
    EXPECT_EQ(portrait->rect.topLeft(), QPointF(10, 20));
    EXPECT_EQ(landscape->rect.topLeft(), QPointF(25, 25));
}

// Grouped like the students report: every group starts a page, headers name
// the group, and footers count the pages of the whole document.
TEST(DocumentTest, FooterPageNumbersCountTheWholeDocument) {
    Document doc(CharacterSet::Latin1);
    // Only the group of 40 rows needs a second page, which makes four pages for three sections.
    const struct {
        QString key;
        int rows;
    } groups[] = {
        {QStringLiteral("9-A"), 3}, {QStringLiteral("10-A"), 40}, {QStringLiteral("10-B"), 2}};
    for (const auto& g : groups) {
        Section& s = doc.addSection(PageFormat::a4(Orientation::Portrait, EdgeInsets::all(20)));
        // Copied into the header function, which runs during layout, after this turn of the loop
        // has ended.
        const QString key = g.key;
        s.header([key](const PageContext&) {
            return Block(
                Column{Text(QStringLiteral("Students Report - Class ") + key), Spacer(16)});
        });
        s.footer(&pageFooter);
        s.add(rowsTable(g.rows, g.key + QStringLiteral(" student ")));
    }
    const QStringList pages = pdf_readback::pageTexts(pdf_readback::render(doc));
    ASSERT_EQ(pages.size(), 4);
    const QString keys[] = {QStringLiteral("9-A"), QStringLiteral("10-A"), QStringLiteral("10-A"),
                            QStringLiteral("10-B")};
    // The line break after the class name makes the match cover the end of the header line, so a
    // longer name would not pass for a shorter one.
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(
            pages[p].contains(QStringLiteral("Students Report - Class ") + keys[p] + u'\n'));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 of 4").arg(p + 1)));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Halcyn School Management System")));
    }
    EXPECT_TRUE(pages[2].contains(QStringLiteral("10-A student 40")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("10-B student 1")));
}

// The header is taller once the document has more than one page; every page
// must reserve the height it finally has.
TEST(DocumentTest, HeaderHeightFollowsTheFinalPageCount) {
    const TextStyle style{};
    Document doc(CharacterSet::WinAnsi);
    Section& s = doc.addSection(PageFormat::a4(Orientation::Portrait, EdgeInsets::all(30)));
    // One line for a single page, two for more. The page count depends on the room the header
    // leaves, and the header on the page count, so the layout must settle both.
    s.header([](const PageContext& p) {
        Column c{Text(QStringLiteral("Title"))};
        if (p.pageCount > 1)
            c.add(Text(QStringLiteral("Page %1 of %2").arg(p.pageNumber).arg(p.pageCount)));
        return Block(c);
    });
    for (int i = 0; i < 80; ++i) s.add(Text(QStringLiteral("line %1").arg(i)));
    const LaidOutDocument laid = doc.layout();
    ASSERT_GE(laid.pages.size(), 2u);
    for (const LaidOutPage& page : laid.pages) {
        for (const DrawOp& op : textOps(page)) {
            // Header texts are skipped; only the body lines have to keep clear of the header and
            // the margins.
            if (!op.text.startsWith(QStringLiteral("line")))
                continue;
            // Body text may start only below the 30 point margin and both header lines. The tiny
            // allowance absorbs floating point error.
            EXPECT_GE(op.rect.top(), 30 + 2 * style.lineAdvance() - 1e-9) << op.text.toStdString();
            EXPECT_LE(op.rect.bottom(), page.height - 30 + 1e-9);
        }
    }
    EXPECT_TRUE(findText(laid, QStringLiteral("Page 1 of %1").arg(laid.pages.size())));
}

// A single page from addPage() drops the rows that do not fit and makes no second page, unlike
// addSection(), which flows on.
TEST(DocumentTest, SinglePageCutsWhatDoesNotFitAndTheNextSectionStartsAPage) {
    Document doc(CharacterSet::WinAnsi);
    doc.addPage(PageFormat::a4(Orientation::Portrait, EdgeInsets::all(40)))
        .add(rowsTable(200, "slot "));
    doc.addSection(PageFormat::a4()).add(Text(QStringLiteral("next section")));
    const LaidOutDocument laid = doc.layout();
    ASSERT_EQ(laid.pages.size(), 2u);
    int shown = 0;
    for (const DrawOp& op : textOps(laid.pages[0])) {
        if (!op.text.startsWith(QStringLiteral("slot ")))
            continue;
        // Counting while comparing proves that the rows shown are 1, 2, 3 and so on without a gap,
        // so only the end is cut.
        EXPECT_EQ(op.text, QStringLiteral("slot %1").arg(++shown));
        EXPECT_LE(op.rect.bottom(), laid.pages[0].height - 40 + 1e-9);
    }
    EXPECT_GT(shown, 10);
    EXPECT_LT(shown, 200);
    int page = -1;
    ASSERT_TRUE(findText(laid, QStringLiteral("next section"), &page));
    EXPECT_EQ(page, 1);
}

// In a flowing section, a block no page can hold and that cannot be divided is refused
// rather than cut, which would drop the rows below the page's end without a word.
TEST(DocumentTest, FlowingSectionRefusesAnUndividableBlockTallerThanAPage) {
    Document doc(CharacterSet::WinAnsi);
    // The box makes the table one piece. The same table without it is divided between pages below,
    // down to row 200.
    doc.addSection(PageFormat::a4()).add(Box(rowsTable(200, "row ")).padding(EdgeInsets::all(4)));
    // The refusal comes from the layout, since adding the block does not throw.
    EXPECT_THROW(doc.layout(), AppException);

    Document divided(CharacterSet::WinAnsi);
    divided.addSection(PageFormat::a4()).add(rowsTable(200, "row "));
    const LaidOutDocument laid = divided.layout();
    EXPECT_GT(laid.pages.size(), 1u);
    EXPECT_TRUE(findText(laid, QStringLiteral("row 200")));
}

TEST(DocumentTest, SpacerIsDroppedAtAPageBreak) {
    const PageFormat format = PageFormat::a4(Orientation::Portrait, EdgeInsets::all(50));
    Document doc(CharacterSet::WinAnsi);
    Section& s = doc.addSection(format);
    // Leaves 10 points on the page. The spacer of 5 fits, the one of 50 does not and ends the
    // page.
    s.add(Box(Spacer(format.contentHeight() - 10)).fill(0xFFEEEEEE));
    s.add(Spacer(5));   // fits
    s.add(Spacer(50));  // does not: the page ends here
    s.add(Text(QStringLiteral("next")));
    const LaidOutDocument laid = doc.layout();
    ASSERT_EQ(laid.pages.size(), 2u);
    int page = -1;
    const auto next = findText(laid, QStringLiteral("next"), &page);
    ASSERT_TRUE(next);
    EXPECT_EQ(page, 1);
    // Exactly at the top margin: the spacer is not carried over, which would put the text at 100.
    EXPECT_DOUBLE_EQ(next->rect.top(), 50);
}

TEST(DocumentTest, CompressionIsSwitchableAndBackgroundWritingGivesTheSameBytes) {
    Document doc(CharacterSet::WinAnsi);
    doc.addSection(PageFormat::a4(Orientation::Portrait, EdgeInsets::all(20)))
        .add(rowsTable(120, "row "));
    const LaidOutDocument laid = doc.layout();
    const QByteArray plain = writePdf(laid, {.compress = false});
    const QByteArray packed = writePdf(laid, {.compress = true});
    EXPECT_TRUE(plain.startsWith("%PDF-"));
    // BT opens a text object in a PDF content stream, so it can be read in the bytes only when the
    // stream is not compressed.
    EXPECT_TRUE(plain.contains("BT\n"));
    EXPECT_FALSE(packed.contains("BT\n"));
    EXPECT_LT(packed.size() * 2, plain.size());
    EXPECT_EQ(pdf_readback::pageTexts(packed), pdf_readback::pageTexts(plain));
    // Needs a writer whose output is the same from one call to the next, so nothing that varies,
    // such as the current time, may enter the file.
    EXPECT_EQ(await(writePdfInBackground(laid, {.compress = true})), packed);
}

// The library is loaded when a document is first made; a file that is not there, or is not
// the PDF library, is refused with what is wrong, never a crash.
TEST(DocumentTest, APdfLibraryThatCannotBeLoadedIsRefusedWithItsCause) {
    struct Case {
        QString file;
        QString expected;
    };
    // The first file does not exist, and only the start of the message is compared because the
    // loader's own reason follows it. The second is a real library that loads but lacks the
    // function looked up, so the test needs zlib on the machine.
    const Case cases[] = {
        {QStringLiteral("libhalcyn-no-such-pdf-library.so"),
         QStringLiteral("The PDF library could not be loaded: ")},
        {QStringLiteral("libz.so.1"), QStringLiteral("The PDF library libz.so.1 has no HPDF_New")},
    };
    for (const Case& c : cases) {
        try {
            (void)pdf::loadPdfLibrary(c.file);
            ADD_FAILURE() << c.file.toStdString() << " was loaded";
        } catch (const AppException& e) {
            EXPECT_TRUE(e.message().startsWith(c.expected)) << e.message().toStdString();
        }
    }
    // The failed attempts must not spoil the regular library, which still has its functions
    // afterwards.
    EXPECT_NE(pdf::pdfLibrary().New, nullptr);
}
