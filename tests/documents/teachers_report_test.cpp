// The teachers report and CSV, read back with independent readers.
#include <gtest/gtest.h>

#include "documents/teachers_report.h"
#include "support/csv_reader.h"
#include "support/pdf_readback.h"

#include <QRegularExpression>

namespace {

// Everything after the subject is optional and empty by default, so a call with two arguments
// gives a teacher whose other cells need a fallback. Qualification, experience and address cannot
// be passed here and are set on a copy where needed.
TeacherPtr make(QString name, QString subject, std::optional<QString> employeeId = {},
                std::optional<QString> email = {}, std::optional<QString> phone = {},
                std::optional<double> salary = {}) {
    TeacherModel t;
    t.name = std::move(name);
    t.subject = std::move(subject);
    t.employeeId = std::move(employeeId);
    t.email = std::move(email);
    t.phone = std::move(phone);
    t.salary = salary;
    return std::make_shared<const TeacherModel>(std::move(t));
}

// The minute and second are below ten, so the printed "14:07:09" also shows that they are padded
// with zeros.
const QDateTime kAt(QDate(2026, 3, 5), QTime(14, 7, 9));

TEST(TeachersReport, CsvColumnsFallbacksAndQuoting) {
    // make() returns a pointer to a const record, so it is copied here to fill in the remaining
    // three fields.
    TeacherModel full =
        *make("Sana \"S\" Malik", "Maths, Stats", "100200", "sana@school.pk", "0300-1", 25000.0);
    full.qualification = QStringLiteral("M.Sc.");
    full.experience = QStringLiteral("5 years");
    full.address = QStringLiteral("House 4\r\nLahore");
    const RecordList<TeacherModel> teachers{
        std::make_shared<const TeacherModel>(full),
        make("Omar", "Urdu"),
        make("Rafi", "Art", {}, {}, {}, 1500.25),
        make("Neg", "Art", {}, {}, {}, -5.0),
    };
    const QByteArray bytes = teachers_report::csv(teachers);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte-order mark";
    // Line ends separate the rows and do not close the last one.
    EXPECT_FALSE(bytes.endsWith("\r\n"));
    QString error;
    // The reader undoes the quoting, so the cells are compared with the original values. The
    // doubled quotes, the comma and the line end inside the address must all come back unchanged,
    // which also keeps the four teachers at four rows.
    const auto table = csv_reader::parseTable(bytes, &error);
    ASSERT_TRUE(table) << error.toStdString();
    EXPECT_EQ(table->header, (QStringList{"Employee ID", "Name", "Subject", "Email", "Phone",
                                          "Qualification", "Experience", "Salary", "Address"}));
    ASSERT_EQ(table->rows.size(), 4);
    EXPECT_EQ(table->rows.at(0),
              (QStringList{"100200", "Sana \"S\" Malik", "Maths, Stats", "sana@school.pk", "0300-1",
                           "M.Sc.", "5 years", "25000.0", "House 4\r\nLahore"}));
    EXPECT_EQ(table->rows.at(1), (QStringList{"", "Omar", "Urdu", "", "", "", "", "", ""}));
    // A whole number keeps one decimal ("25000.0"), a fraction is written as it is, a negative
    // value keeps its sign, and a missing salary is an empty field, not zero.
    EXPECT_EQ(table->column("Salary"), (QStringList{"25000.0", "", "1500.25", "-5.0"}));
    // A field without a comma, quote or line end is written bare.
    EXPECT_TRUE(bytes.contains("\r\n,Omar,Urdu,,,,,,\r\n")) << bytes.toStdString();
}

TEST(TeachersReport, PdfHeadingCountFallbacksAndOrder) {
    // Deliberately not alphabetical: a report that sorted by name would put Adil first and fail
    // the order check below.
    const RecordList<TeacherModel> teachers{
        make("Zeb", "Maths", "100001", "zeb@school.pk", "0300-1"),
        make("Adil", "Urdu"),
    };
    const QStringList pages =
        pdf_readback::pageTexts(pdf_readback::render(teachers_report::buildReport(teachers, kAt)));
    ASSERT_EQ(pages.size(), 1);
    const QString& page = pages.at(0);
    EXPECT_TRUE(page.contains("Teachers Report"));
    EXPECT_TRUE(page.contains("Generated on: 2026-03-05 14:07:09"));
    EXPECT_TRUE(page.contains("Total Teachers: 2"));
    EXPECT_TRUE(page.contains(QRegularExpression("Emp ID\\s+Name\\s+Subject\\s+Email\\s+Phone")));
    EXPECT_TRUE(page.contains(QRegularExpression("Adil\\s+Urdu\\s+N/A\\s+N/A")))
        << page.toStdString();
    EXPECT_LT(page.indexOf("Zeb"), page.indexOf("Adil")) << "the order given";
    EXPECT_FALSE(page.contains("25000")) << "no salary column";
    // The employee id column falls back too.
    EXPECT_TRUE(page.contains(QRegularExpression("N/A\\s+Adil")));
}

TEST(TeachersReport, LongCellsWrapAndARowTallerThanAPageGoesOn) {
    const QString longEmail = QStringLiteral("ahmed.munoz21@crescentvalley.example.org");
    // Wider than any column the page could give it.
    const QString longestEmail = QStringLiteral(
        "a.very.long.mailbox.name.for.the.school.office.of.the.principal.and."
        "the.vice.principal@teachers.crescentvalley.example.edu.pk");
    // Every word carries its own number, so the loss of a single one at a line or page break can
    // be detected and named.
    QString essay;
    for (int i = 1; i <= 400; ++i) essay += QStringLiteral("Word%1 ").arg(i);
    const RecordList<TeacherModel> teachers{
        make("Wrapped", "Maths", "100001", longEmail),
        make("Wider", "Maths", "100004", longestEmail),
        make(essay.trimmed(), "History", "100002"),
        make("After", "Urdu", "100003"),
    };
    // The same document is rendered to bytes for the page texts and laid out again below for the
    // separate drawn lines, which the text read back does not keep apart.
    const pdf::Document doc = teachers_report::buildReport(teachers, kAt);
    const QByteArray pdf = pdf_readback::render(doc);
    pdf_readback::savePictures(pdf, "teachers_report_long_texts");
    const QStringList pages = pdf_readback::pageTexts(pdf);
    ASSERT_GE(pages.size(), 2) << "the tall row goes on over the next page";
    const QString all = pages.join(QLatin1Char('\n'));
    // An address the page has room for stands whole on one line, the name beside it giving
    // up the room; one wider than that breaks after its "@" and "." only.
    const pdf::LaidOutDocument laid = doc.layout();
    EXPECT_TRUE(pdf_readback::findText(laid, longEmail));
    QStringList pieces;
    // Picks out the drawn lines that are parts of the longest address. Texts of three characters
    // or fewer are skipped, as they could match it by chance.
    for (const pdf::DrawOp& op : pdf_readback::textOps(laid.pages.at(0)))
        if (op.text.size() > 3 && longestEmail.contains(op.text))
            pieces << op.text;
    ASSERT_GE(pieces.size(), 2);
    // Joined without a separator the pieces must equal the address, so no character is lost, none
    // is added at a break, and the order holds.
    EXPECT_EQ(pieces.join(QString()), longestEmail);
    // Stops before the last piece, which ends with the address and not at a break.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
        EXPECT_TRUE(pieces.at(i).endsWith(u'.') || pieces.at(i).endsWith(u'@'))
            << pieces.at(i).toStdString();
    // Nothing of the tall row is lost, and the row after it follows.
    const auto pageOf = [&](const QRegularExpression& re) {
        // Gives the first page that matches, or -1 when none does. The word boundaries in the
        // patterns keep "Word1" from matching "Word10" or "Word100".
        for (qsizetype i = 0; i < pages.size(); ++i)
            if (pages.at(i).contains(re))
                return i;
        return qsizetype(-1);
    };
    const qsizetype firstWord = pageOf(QRegularExpression(QStringLiteral("\\bWord1\\b")));
    const qsizetype lastWord = pageOf(QRegularExpression(QStringLiteral("\\bWord400\\b")));
    ASSERT_GE(firstWord, 0) << all.toStdString();
    // Covers a missing last word too: its page would be -1, which is not greater than the first
    // word's page of at least 0.
    EXPECT_GT(lastWord, firstWord) << "the row's end lies on a later page:\n"
                                   << pages.join("\n=== page ===\n").toStdString();
    for (int i = 1; i <= 400; ++i)
        EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("\\bWord%1\\b").arg(i))))
            << "Word" << i;
    EXPECT_TRUE(pages.last().contains("After"));
    // Pages added for the overflow must keep the A4 portrait size of the first.
    for (const QSizeF& size : pdf_readback::pageSizes(pdf)) {
        EXPECT_NEAR(size.width(), 595.28, 0.5);
        EXPECT_NEAR(size.height(), 841.89, 0.5);
    }
}

TEST(TeachersReport, ACharacterBeyondLatin1FailsTheLayout) {
    // Both special letters lie above U+00FF, the end of Latin-1. The error must come out of
    // pdfBytes(); its type is left open here.
    const RecordList<TeacherModel> teachers{make(QStringLiteral(u"Ahmad \u1E0C\u0101r"), "Maths")};
    EXPECT_ANY_THROW(teachers_report::pdfBytes(teachers, kAt));
}

}  // namespace
