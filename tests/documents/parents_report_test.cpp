// The parents exports: the CSV read back with a CSV parser, the report's
// order, counts, cells and pages read back from the PDF.
#include <gtest/gtest.h>

#include "documents/parents_report.h"
#include "pdf/text_encoding.h"
#include "support/csv_reader.h"
#include "support/pdf_readback.h"

#include <QRegularExpression>

namespace {

// Optional fields left out stay absent rather than empty, which is what the tests of "-" cells and
// empty CSV fields rely on.
ParentPtr make(qint64 id, QString name, std::optional<QString> relationship = {},
               std::optional<QString> phone = {}, std::optional<QString> email = {}) {
    ParentModel p;
    p.id = id;
    p.name = std::move(name);
    p.relationship = std::move(relationship);
    p.phone = std::move(phone);
    p.email = std::move(email);
    return std::make_shared<const ParentModel>(std::move(p));
}

QStringList names(const RecordList<ParentModel>& list) {
    QStringList out;
    for (const ParentPtr& p : list) out << p->name;
    return out;
}

// Reading the bytes back with a parser checks that quotes, commas and a line break inside a field
// survive the round trip, without tying the test to the exact quoting.
TEST(ParentsReport, CsvFieldsReadBackWithAbsentFieldsEmpty) {
    ParentModel full;
    full.id = 7;
    full.name = QStringLiteral("Khan, \"Babar\" Sr.");
    full.relationship = QStringLiteral("Father");
    full.phone = QStringLiteral("0300-1234567");
    full.email = QStringLiteral("bk@example.pk");
    full.occupation = QStringLiteral("Engineer");
    full.address = QStringLiteral("House 4,\r\nStreet 9");
    const RecordList<ParentModel> parents{std::make_shared<const ParentModel>(full),
                                          make(12345, QStringLiteral("Zoë Lone"))};
    // The map goes from parent id to number of children. Parent 12345 is not in it and must come
    // out with a count of 0.
    const QByteArray bytes = parents_report::csv(parents, {{7, 3}});
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.endsWith("\r\n"));
    QString error;
    const std::optional<csv_reader::Table> table = csv_reader::parseTable(bytes, &error);
    ASSERT_TRUE(table) << error.toStdString();
    EXPECT_EQ(table->header, (QStringList{"Parent ID", "Name", "Relationship", "Phone", "Email",
                                          "Children Count", "Occupation", "Address"}));
    ASSERT_EQ(table->rows.size(), 2);
    // The id is padded to at least four digits, so 7 gives P-0007, while the longer 12345 below is
    // written whole and not cut.
    EXPECT_EQ(table->rows.at(0),
              (QStringList{"P-0007", "Khan, \"Babar\" Sr.", "Father", "0300-1234567",
                           "bk@example.pk", "3", "Engineer", "House 4,\r\nStreet 9"}));
    EXPECT_EQ(table->rows.at(1),
              (QStringList{"P-12345", QStringLiteral(u"Zoë Lone"), "", "", "", "0", "", ""}));
}

// By code unit the capitals A (0x41) and Z (0x5A) come before a (0x61), and É (0xC9) comes after
// them all. A locale-aware comparison would put "adam" next to "Adam" and fail here.
TEST(ParentsReport, SortsNamesByCodeUnitsKeepingEqualNamesInOrder) {
    const RecordList<ParentModel> parents{make(1, "adam"), make(2, "Zoe"), make(3, "Adam"),
                                          make(4, "Éva"), make(5, "Zoe")};
    const RecordList<ParentModel> sorted = parents_report::sortedForReport(parents);
    EXPECT_EQ(names(sorted), (QStringList{"Adam", "Zoe", "Zoe", "adam", QStringLiteral(u"Éva")}));
    // The two parents named Zoe went in as id 2 and then id 5. Only a stable sort guarantees that
    // they come out in that order.
    EXPECT_EQ(sorted.at(1)->id, 2);
    EXPECT_EQ(sorted.at(2)->id, 5);
}

TEST(ParentsReport, SummaryCellsAndOrderReadBack) {
    // The relationships mix upper and lower case because the summary counts them without regard to
    // case: "mother" and "Mother" make 2 and "GUARDIAN" makes 1. "Other" and the absent one count
    // only towards the total, so the three groups add up to 4 of 6.
    const RecordList<ParentModel> parents{
        make(1, "adam", QStringLiteral("Father"), QStringLiteral("0300-1")),
        make(2, "Zoe", QStringLiteral("mother"), {}, QStringLiteral("zoe@example.pk")),
        make(3, "Maryam", QStringLiteral("Mother")),
        make(4, "Omar", QStringLiteral("Other")),
        make(5, "Nobody"),
        make(6, "Gul", QStringLiteral("GUARDIAN")),
    };
    const QByteArray pdf = pdf_readback::render(parents_report::buildReport(
        parents, {{2, 2}}, QStringLiteral("Halcyn Public School"), QDate(2025, 3, 5)));
    const QStringList pages = pdf_readback::pageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages.at(0);
    EXPECT_TRUE(page.contains("Halcyn Public School"));
    EXPECT_TRUE(page.contains("Parents Report"));
    EXPECT_TRUE(page.contains("Generated: 2025-03-05"));
    EXPECT_TRUE(page.contains("Total Parents: 6"));
    EXPECT_TRUE(page.contains("Fathers: 1 | Mothers: 2 | Guardians: 1")) << page.toStdString();
    EXPECT_TRUE(page.contains("Page 1 of 1"));
    // "Zoe" before "adam"; numbering follows the sorted rows.
    const qsizetype zoe = page.indexOf("Zoe");
    const qsizetype adam = page.indexOf("adam");
    ASSERT_GE(zoe, 0);
    ASSERT_GE(adam, 0);
    EXPECT_LT(zoe, adam);
    // Whitespace is matched loosely since the extracted text need not keep the spacing of the
    // columns. The relationship appears as stored, in lower case, the absent phone as "-", and the
    // count of 2 comes from the map.
    EXPECT_TRUE(page.contains(QRegularExpression(
        QStringLiteral("5\\s+P-0002\\s+Zoe\\s+mother\\s+-\\s+zoe@example.pk\\s+2"))))
        << page.toStdString();
    EXPECT_TRUE(
        page.contains(QRegularExpression(QStringLiteral("3\\s+P-0005\\s+Nobody\\s+-\\s+-"
                                                        "\\s+-\\s+0"))))
        << page.toStdString();
    EXPECT_TRUE(page.contains(
        QRegularExpression(QStringLiteral("6\\s+P-0001\\s+adam\\s+Father\\s+0300-1\\s+-\\s+0"))))
        << page.toStdString();
}

TEST(ParentsReport, FiftyRowsRunOntoASecondPageWithTheHeadingRowOnce) {
    // The numbers are padded to two digits so that sorting by name keeps them in numeric order:
    // unpadded, "Parent 9" would sort after "Parent 50" and be the last row instead.
    RecordList<ParentModel> parents;
    for (int i = 1; i <= 50; ++i)
        parents << make(i, QStringLiteral("Parent %1").arg(i, 2, 10, QChar(u'0')));
    const QByteArray pdf = pdf_readback::render(
        parents_report::buildReport(parents, {}, QStringLiteral("School"), QDate(2025, 1, 2)));
    const QStringList pages = pdf_readback::pageTexts(pdf);
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(pages.at(i).contains("Parents Report")) << i;
        EXPECT_TRUE(pages.at(i).contains("Halcyn School Management System")) << i;
        EXPECT_TRUE(pages.at(i).contains(QStringLiteral("Page %1 of 2").arg(i + 1))) << i;
    }
    EXPECT_TRUE(pages.at(0).contains("S.No"));
    // The title, footer and page number repeat on both pages, but the column headings belong to
    // the first page only.
    EXPECT_FALSE(pages.at(1).contains("S.No"));
    EXPECT_TRUE(pages.at(1).contains("Parent 50"));
    for (const auto& size : pdf_readback::pageSizes(pdf)) {
        EXPECT_NEAR(size.width(), 595.28, 0.5);
        EXPECT_NEAR(size.height(), 841.89, 0.5);
    }
}

// A text longer than its column wraps within its row, at a word where it has one and else
// at a character, and nothing of it is cut; a heading never breaks inside a word.
TEST(ParentsReport, LongTextsWrapWithinTheirRowsAndHeadingsKeepTheirWords) {
    // The name can break at its spaces, so each of its words must be found whole on the page. The
    // email has no space to break at, so its pieces may be split between two characters.
    const QString name = QStringLiteral("Muhammad Abdullah Siddiqui Qureshi Rahmani Khan Durrani");
    const QString email = QStringLiteral("muhammad.abdullah.siddiqui.guardian@mail.example.com");
    // Each row with one long text, so the lines of only one cell run under its first.
    const RecordList<ParentModel> parents{
        make(1, name, QStringLiteral("Father"), QStringLiteral("0300-1234567"),
             QStringLiteral("mk@example.pk")),
        make(2, QStringLiteral("Ali"), QStringLiteral("Guardian"), QStringLiteral("0300-7654321"),
             email)};
    const QByteArray pdf = pdf_readback::render(parents_report::buildReport(
        parents, {{2, 7}}, QStringLiteral("School"), QDate(2025, 1, 2)));
    pdf_readback::savePictures(pdf, "parents_report_long_texts");
    const QStringList pages = pdf_readback::pageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages.at(0);
    for (const char* heading : {"S.No", "Relationship", "Children"})
        EXPECT_TRUE(page.contains(QLatin1String(heading))) << heading << "\n" << page.toStdString();
    // Every word of the name, whole.
    for (const QString& word : name.split(u' '))
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word))))
            << word.toStdString() << "\n"
            << page.toStdString();
    // The email's lines under one another, the children count beside its first.
    QString across;
    // Allows whitespace after each character, and at most one 7 there, because the children count
    // stands beside the email's first line and may be extracted between two of its pieces.
    // Escaping keeps the dots literal; unescaped they would match other characters too.
    for (const QChar c : email)
        across += QRegularExpression::escape(QString(c)) + QStringLiteral("\\s*(?:7\\s*)?");
    EXPECT_TRUE(page.contains(QRegularExpression(across))) << page.toStdString();
}

// The report of a whole school fails naming the first text, in the report's order ("Zoe"
// sorts before "Ł"), that the fonts cannot set, and how many more there are.
TEST(ParentsReport, TheFailureNamesTheFirstParentItCannotSetAndCountsTheRest) {
    // The 1400 parents that can be set sort before the three that cannot, so the failure has to be
    // found behind many good rows. The input order differs from the report order: Zoe is added
    // second of the three but must be the one named.
    RecordList<ParentModel> parents;
    for (int i = 1; i <= 1400; ++i)
        parents.append(make(i, QStringLiteral("Parent %1").arg(i, 4, 10, QChar(u'0'))));
    parents.append(make(1401, QStringLiteral(u"Łukasz Wiśniewski")));
    parents.append(make(1402, QStringLiteral("Zoe"), {}, {}, QStringLiteral(u"zoe@łódź.pl")));
    parents.append(make(1403, QStringLiteral(u"Łucja Nowak")));
    try {
        parents_report::pdfBytes(parents, {}, QStringLiteral("School"), QDate(2025, 1, 2));
        // Without this line the test would pass when nothing is thrown, as the checks sit in the
        // catch block.
        FAIL() << "no failure";
    } catch (const pdf::InvalidCharactersError& e) {
        // The characters are listed once each in the order met: ł and ź from Zoe's email, Ł from
        // Łucja, then ś from Łukasz Wiśniewski. The ó of the email is Latin-1 and is not listed.
        // "2 more" counts the remaining texts, not characters.
        EXPECT_EQ(e.message(),
                  QStringLiteral(u"Invalid characters for the PDF fonts: \"ł\" (U+0142), \"ź\" "
                                 u"(U+017A), \"Ł\" (U+0141), \"ś\" (U+015B) in \"zoe@łódź.pl\" "
                                 u"and 2 more"));
    }
}

TEST(ParentsReport, ACharacterBeyondLatin1FailsTheReportNamingIt) {
    // The ë of Zoë is U+00EB and lies within Latin-1, while Ł is U+0141. The second parent is
    // therefore reused alone below to show that an accent by itself does not fail the report.
    const RecordList<ParentModel> parents{make(1, QStringLiteral(u"Łukasz Nowak")),
                                          make(2, QStringLiteral(u"Zoë"))};
    try {
        parents_report::pdfBytes(parents, {}, QStringLiteral("School"), QDate(2025, 1, 2));
        FAIL() << "no failure";
    } catch (const pdf::InvalidCharactersError& e) {
        EXPECT_TRUE(e.message().contains("U+0141")) << e.message().toStdString();
    }
    // Latin-1 alone is set.
    EXPECT_FALSE(
        parents_report::pdfBytes({parents.at(1)}, {}, QStringLiteral("School"), QDate(2025, 1, 2))
            .isEmpty());
}

}  // namespace
