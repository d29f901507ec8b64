/*
 * Checks which characters a document accepts for its character set, what the error says about the
 * others, and that accepted ones survive into the PDF. The texts come from a table of cases that
 * lists, for both sets, the characters to be refused. They go through layout or PDF output, either
 * of which raises the error. The last test takes the opposite way and reads the accepted
 * characters back out of a rendered PDF.
 */
#include "support/pdf_readback.h"

#include "pdf/document.h"

#include <gtest/gtest.h>

using namespace pdf;

namespace {

// The 95 printable ASCII characters and the 96 from U+00A0 to U+00FF. The controls in between,
// U+007F to U+009F, are left out because they have no glyph. The no-break space and the soft
// hyphen are included, which the read-back test has to allow for.
QString latin1Glyphs() {
    QString s;
    for (char16_t c = 0x20; c <= 0x7E; ++c) s += QChar(c);
    for (char16_t c = 0xA0; c <= 0xFF; ++c) s += QChar(c);
    return s;
}

// The 27 characters that CP1252 places between 0x80 and 0x9F, where Latin-1 has controls.
const QString kWinAnsiExtras = QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");

// One text with the characters each set must refuse, listed once each in order of first
// appearance; an empty list means the text is accepted. They are whole code points, so an emoji
// that takes two UTF-16 units in a QString is one entry.
struct CharCase {
    const char* name;
    QString text;
    QList<char32_t> outsideLatin1;   // what a Latin-1 document refuses
    QList<char32_t> outsideWinAnsi;  // what a WinAnsi document refuses
};

// Line breaks are accepted in their three forms although they are control characters, while a tab
// is refused by both sets.
std::vector<CharCase> charCases() {
    return {
        {"accents", QString::fromUtf8("é ñ ü"), {}, {}},
        {"whole Latin-1 range", latin1Glyphs(), {}, {}},
        {"line breaks", QStringLiteral("a\nb\r\nc\rd"), {}, {}},
        {"euro", QString::fromUtf8("Fee €5"), {0x20AC}, {}},
        {"curly quote", QString::fromUtf8("O’Brien"), {0x2019}, {}},
        {"every WinAnsi extra",
         kWinAnsiExtras,
         [] {
             // All the extras lie outside Latin-1, so the expected list is the text itself, code
             // point by code point.
             QList<char32_t> all;
             for (char32_t c : kWinAnsiExtras.toUcs4()) all << c;
             return all;
         }(),
         {}},
        {"urdu", QString::fromUtf8("علی"), {0x0639, 0x0644, 0x06CC}, {0x0639, 0x0644, 0x06CC}},
        {"chinese, repeated", QString::fromUtf8("王 王小"), {0x738B, 0x5C0F}, {0x738B, 0x5C0F}},
        {"emoji beyond the BMP", QString::fromUtf8("ok 😀"), {0x1F600}, {0x1F600}},
        {"tab", QStringLiteral("a\tb"), {0x09}, {0x09}},
        // U+0085 is a control; CP1252's 0x85 is the ellipsis U+2026.
        {"C1 control", QString(QChar(0x85)), {0x85}, {0x85}},
    };
}

Document oneTextDocument(CharacterSet set, const QString& text) {
    Document doc(set);
    doc.addSection(PageFormat::a4()).add(Text(text));
    return doc;
}

}  // namespace

TEST(TextEncodingTest, DocumentRefusesExactlyTheCharactersOutsideItsSet) {
    for (const CharCase& c : charCases()) {
        for (CharacterSet set : {CharacterSet::Latin1, CharacterSet::WinAnsi}) {
            SCOPED_TRACE(std::string(c.name) +
                         (set == CharacterSet::Latin1 ? " / Latin-1" : " / WinAnsi"));
            const auto& expected = set == CharacterSet::Latin1 ? c.outsideLatin1 : c.outsideWinAnsi;
            const Document doc = oneTextDocument(set, c.text);
            if (expected.isEmpty()) {
                // Accepted text only has to get through the layout; the refusals below go through
                // toPdf.
                EXPECT_NO_THROW(doc.layout());
                continue;
            }
            try {
                doc.toPdf();
                // Reached only when toPdf returns without throwing.
                ADD_FAILURE() << "no error";
            } catch (const InvalidCharactersError& e) {
                EXPECT_EQ(e.characters(), expected);
            }
        }
    }
}

TEST(TextEncodingTest, ErrorNamesEachCharacterAndItsCode) {
    try {
        // The repeated character is named once, and the tab by its code alone, since it has
        // nothing to show between quotes. The text itself is quoted with its tab.
        oneTextDocument(CharacterSet::WinAnsi, QString::fromUtf8("王\t王小")).layout();
        FAIL() << "no error";
    } catch (const InvalidCharactersError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Invalid characters for the PDF fonts: \"王\" "
                                                 "(U+738B), U+0009, \"小\" (U+5C0F) in "
                                                 "\"王\t王小\""));
        EXPECT_EQ(e.toString(), QStringLiteral("Exception: ") + e.message());
    }
}

// Every text is laid out before the refusal, which names the first text that holds such a
// character, every character of them all, and how many more texts hold one; a text laid out
// on every page (a header) counts once, a long one is quoted in part.
TEST(TextEncodingTest, TheErrorNamesTheFirstTextThatHoldsOneAndCountsTheOthers) {
    struct Case {
        const char* name;
        QStringList rows;
        bool inHeader;
        const char* message;
    };
    // In the first case the third bad character comes from the last row, though only the second
    // row is quoted; the two further rows make up the count. The equal names count as two because
    // they are two cells. In the long text the bad characters lie behind the cut after 60
    // characters and are still named.
    const Case cases[] = {
        {"three of five",
         {"Ahmed Khan", "Łukasz Wiśniewski", "Sara", "Łucja Nowak", "Zoë Ćwik"},
         false,
         "Invalid characters for the PDF fonts: \"Ł\" (U+0141), \"ś\" (U+015B), \"Ć\" "
         "(U+0106) in \"Łukasz Wiśniewski\" and 2 more"},
        {"one",
         {"Ahmed Khan", "Łukasz Wiśniewski"},
         false,
         "Invalid characters for the PDF fonts: \"Ł\" (U+0141), \"ś\" (U+015B) in "
         "\"Łukasz Wiśniewski\""},
        {"the same name twice is two",
         {"Łucja", "Łucja"},
         false,
         "Invalid characters for the PDF fonts: \"Ł\" (U+0141) in \"Łucja\" and 1 more"},
        {"a header on every page",
         {},
         true,
         "Invalid characters for the PDF fonts: \"Ł\" (U+0141), \"ź\" (U+017A) in \"Łódź "
         "Grammar\""},
        {"a long text",
         {"House 12, Street 4, Block B, Phase 2, Defence Housing Authority, Łódź"},
         false,
         "Invalid characters for the PDF fonts: \"Ł\" (U+0141), \"ź\" (U+017A) in \"House 12, "
         "Street 4, Block B, Phase 2, Defence Housing Author...\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc(CharacterSet::Latin1);
        Section& s = doc.addSection(PageFormat::a4());
        if (c.inHeader) {
            const QString school = QString::fromUtf8("Łódź Grammar");
            s.header([school](const PageContext&) { return Block(Text(school)); });
            // Two hundred lines fill several pages, so the header callback builds the same text
            // again on each. The expected message has no count of further texts.
            for (int i = 0; i < 200; ++i) s.add(Text(QStringLiteral("line %1").arg(i)));
        }
        Table t({TableColumn::fixed(40), TableColumn::flex()});
        t.header(TableRow{"No", "Name"});
        int n = 0;
        for (const QString& name : c.rows) t.addRow(TableRow{QString::number(++n), name});
        s.add(std::move(t));
        try {
            doc.layout();
            ADD_FAILURE() << "laid out";
        } catch (const InvalidCharactersError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// Headers, footers and table cells are laid out in their own passes; a bad
// character there must still fail before any byte exists.
TEST(TextEncodingTest, RefusedInHeaderFooterAndTableCells) {
    const QString bad = QString::fromUtf8("€");
    // The inner callbacks copy the text, since the section calls them later, during layout, and
    // not where they are set.
    std::vector<std::function<void(Section&)>> places = {
        [&](Section& s) { s.header([=](const PageContext&) { return Block(Text(bad)); }); },
        [&](Section& s) { s.footer([=](const PageContext&) { return Block(Text(bad)); }); },
        [&](Section& s) { s.add(Table({TableColumn::flex()}).addRow(TableRow{bad})); },
        [&](Section& s) { s.add(Table({TableColumn::flex()}).header(TableRow{bad})); },
    };
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        Document doc(CharacterSet::Latin1);
        Section& s = doc.addSection(PageFormat::a4());
        // An accepted text in the body, so that the refusal can come only from the place under
        // test.
        s.add(Text(QStringLiteral("fine")));
        places[i](s);
        QByteArray bytes;
        EXPECT_THROW(bytes = doc.toPdf(), InvalidCharactersError);
        EXPECT_TRUE(bytes.isEmpty());
    }
}

TEST(TextEncodingTest, AcceptedCharactersReadBackFromThePdf) {
    for (CharacterSet set : {CharacterSet::Latin1, CharacterSet::WinAnsi}) {
        const QString text = set == CharacterSet::Latin1 ? latin1Glyphs() : kWinAnsiExtras;
        Document doc(set);
        Section& s = doc.addSection(PageFormat::a4(Orientation::Portrait, EdgeInsets::all(20)));
        s.add(Text(QString::fromUtf8("é ñ ü")));
        s.add(Text(text));
        const QStringList pages = pdf_readback::pageTexts(pdf_readback::render(doc));
        // ASSERT, because only the first page is read below.
        ASSERT_EQ(pages.size(), 1);
        // pdftotext reads the no-break space as a blank and the soft hyphen as "-".
        QString expected = QString::fromUtf8("éñü") + text;
        expected.replace(QChar(0xAD), QLatin1Char('-'));
        // Blanks and line ends in extracted text depend on spacing and wrapping, so both sides
        // drop them and only the characters and their order are compared.
        expected.remove(QChar(0xA0)).remove(QLatin1Char(' '));
        QString got = pages[0];
        got.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
        EXPECT_EQ(got, expected);
    }
}
