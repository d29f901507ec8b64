// The CSV text of the exports: quoting, row ends, absent values, encoding.
#include <gtest/gtest.h>

#include "documents/csv_writer.h"
#include "support/qt_printers.h"

namespace {

struct FieldCase {
    const char* name;
    CsvWriter::Field value;
    QByteArray written;
};

class CsvFieldTest : public ::testing::TestWithParam<FieldCase> {};

// The value sits between two plain fields, so a lost separator or a quote spilling into a
// neighbour changes the compared bytes.
TEST_P(CsvFieldTest, QuotesOnlyWhenNeeded) {
    CsvWriter csv;
    csv.addRow({QStringLiteral("a"), GetParam().value, QStringLiteral("z")});
    EXPECT_EQ(csv.toUtf8(), "a," + GetParam().written + ",z");
}

// The expected bytes of the NonAscii case are split before "elik" because a hex escape takes in as
// many hex digits as follow, and the e would become part of \x87.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvFieldTest,
    ::testing::Values(
        FieldCase{"Plain", QStringLiteral("Ali Khan"), "Ali Khan"},
        FieldCase{"Comma", QStringLiteral("Street 5, Lahore"), "\"Street 5, Lahore\""},
        FieldCase{"Quote", QStringLiteral("The \"Big\" One"), "\"The \"\"Big\"\" One\""},
        FieldCase{"LoneQuote", QStringLiteral("\""), "\"\"\"\""},
        FieldCase{"LoneCR", QStringLiteral("a\rb"), "\"a\rb\""},
        FieldCase{"LoneLF", QStringLiteral("a\nb"), "\"a\nb\""},
        FieldCase{"CRLF", QStringLiteral("a\r\nb"), "\"a\r\nb\""},
        FieldCase{"Semicolon and tab stay bare", QStringLiteral("a;b\tc"), "a;b\tc"},
        FieldCase{"Blanks kept", QStringLiteral("  x  "), "  x  "},
        FieldCase{"Empty", QString(), ""}, FieldCase{"Absent", std::nullopt, ""},
        FieldCase{"NonAscii", QStringLiteral(u"Zoë Çelik – 日本"),
                  "Zo\xc3\xab \xc3\x87"
                  "elik \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac"},
        FieldCase{"Emoji", QStringLiteral(u"\U0001F600,"), "\"\xf0\x9f\x98\x80,\""}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "Blanks
        // kept" becomes "Blanks_kept". Names must still differ after this replacement.
        std::string n = info.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(CsvWriter, RowsJoinedByCrLfWithNothingAfterTheLastAndNoBom) {
    CsvWriter csv;
    csv.addRow({QStringLiteral("Name"), QStringLiteral("Roll")});
    csv.addRow({QStringLiteral("A"), QStringLiteral("1")});
    // An absent last field still gets its separator, so the text ends in a comma rather than "B".
    csv.addRow({QStringLiteral("B"), std::nullopt});
    const QByteArray bytes = csv.toUtf8();
    EXPECT_EQ(bytes, "Name,Roll\r\nA,1\r\nB,");
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
}

TEST(CsvWriter, EmptyRowsAndFieldByFieldRows) {
    CsvWriter csv;
    // Three rows need two row ends: nothing, CRLF, "x,", CRLF, nothing. An empty row therefore
    // shows only through the separators around it.
    csv.endRow();  // an empty first row
    csv.field(QStringLiteral("x")).field(CsvWriter::Field()).endRow();
    csv.endRow();  // an empty last row
    EXPECT_EQ(csv.toUtf8(), "\r\nx,\r\n");
    EXPECT_EQ(CsvWriter().toUtf8(), "");
}

}  // namespace
