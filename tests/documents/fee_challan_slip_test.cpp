/*
 * Builds challan slips from fixed records and checks them at three depths: the texts of the slip
 * itself, the positions in the laid-out document, and the text read back from the rendered PDF.
 * The same challan, student and school feed the tests, which change single fields to reach the
 * fallbacks. The current day is passed in as an argument, so the expected dates do not depend on
 * when the tests run.
 */
#include "documents/fee_challan_slip.h"
#include "documents/slip_pdf.h"

#include "support/pdf_readback.h"

#include <gtest/gtest.h>

#include <QFile>

// The challan slip's texts for each member, and its two-copy PDF read back.

namespace {

using fee_challan_slip::Member;

// Differs from both the creation and the due date of the challan, so an issue date taken from the
// wrong source shows up.
const QDate kToday(2025, 6, 20);

// The total is stored as 2512.5 whether or not a late fee is given. With a late fee of 12.5 it
// equals 2500 + 12.5; without one the rows no longer add up to it, so tests that leave the fee out
// do not compare the two.
FeeChallanModel challan(const QString& status = QStringLiteral("pending"),
                        std::optional<double> lateFee = std::nullopt) {
    FeeChallanModel c;
    c.id = 4;
    c.studentId = 7;
    c.month = QStringLiteral("March");
    c.year = 2025;
    c.monthlyFee = 2500;
    c.lateFee = lateFee;
    c.totalAmount = 2512.5;
    c.status = status;
    c.dueDate = Timestamp(QDate(2025, 3, 10));
    c.createdAt = Timestamp(QDate(2025, 3, 1), QTime(9, 30));
    return c;
}

StudentModel student() {
    StudentModel s;
    s.id = 7;
    s.studentId = QStringLiteral("123456");
    s.name = QStringLiteral("Ali Raza");
    s.className = QStringLiteral("10");
    s.section = QStringLiteral("A");
    s.rollNumber = QStringLiteral("12");
    return s;
}

SchoolModel school() {
    SchoolModel s;
    s.name = QStringLiteral("Green Valley School");
    s.address = QStringLiteral("1 Main Road");
    s.phone = QStringLiteral("0300-1234567");
    return s;
}

// Returns the first line with this label. The marker for a missing label keeps a lost line
// distinct from one whose value is empty.
QString value(const QList<SlipLine>& lines, const QString& label) {
    for (const SlipLine& l : lines)
        if (l.label == label)
            return l.value;
    return QStringLiteral("<missing>");
}

// Folds each amount row into one "description=amount" string, so a single list comparison covers
// the number of rows, their order and their figures.
QStringList descriptions(const Slip& s) {
    QStringList out;
    for (const SlipAmount& a : s.amounts) out << a.description + u'=' + a.amount;
    return out;
}

TEST(FeeChallanSlipTest, MembersDifferInIssueDateLateFeeAndStamp) {
    const StudentModel st = student();
    const SchoolModel sc = school();
    struct Case {
        Member member;
        const char* issue;
        QStringList amounts;
        bool paid;
    };
    const QStringList withLate{QStringLiteral("Monthly Fee=2500.00"),
                               QStringLiteral("Late Fee=12.50")};
    // All three members get the same paid challan with a late fee. The two dialog members take the
    // issue date from kToday and carry no stamp; Page takes it from createdAt and is stamped. Only
    // DialogPdf leaves out the late fee row.
    const Case cases[] = {
        {Member::DialogScreen, "20/06/2025", withLate, false},
        {Member::DialogPdf, "20/06/2025", {QStringLiteral("Monthly Fee=2500.00")}, false},
        {Member::Page, "01/03/2025", withLate, true},
    };
    for (const Case& c : cases) {
        // The status is capitalised here and lower case in the PDF test, and Page must show the
        // stamp for both spellings.
        const Slip s = fee_challan_slip::slip(&sc, challan(QStringLiteral("Paid"), 12.5), &st,
                                              c.member, kToday);
        SCOPED_TRACE(int(c.member));
        EXPECT_EQ(value(s.right, QStringLiteral("Issue:")), QString::fromUtf8(c.issue));
        EXPECT_EQ(descriptions(s), c.amounts);
        EXPECT_EQ(s.paid, c.paid);
        // The number is made up of CH, the student's record id 7, the year 2025 and the month
        // March as 3. Neither the challan's id 4 nor the student's own number 123456 goes into it.
        EXPECT_EQ(value(s.right, QStringLiteral("Challan:")), QStringLiteral("CH720253"));
        EXPECT_EQ(value(s.right, QStringLiteral("Due:")), QStringLiteral("10/03/2025"));
        EXPECT_EQ(value(s.right, QStringLiteral("Period:")), QStringLiteral("March 2025"));
        EXPECT_EQ(value(s.left, QStringLiteral("Class:")), QStringLiteral("10-A"));
        EXPECT_EQ(s.total.amount, QStringLiteral("2512.50"));
    }
    // No late fee, or one of 0, gives no row; a pending challan has no stamp.
    for (const std::optional<double> late : {std::optional<double>(), std::optional<double>(0.0)}) {
        const Slip s = fee_challan_slip::slip(&sc, challan(QStringLiteral("pending"), late), &st,
                                              Member::Page, kToday);
        EXPECT_EQ(descriptions(s), QStringList{QStringLiteral("Monthly Fee=2500.00")});
        EXPECT_FALSE(s.paid);
    }
}

TEST(FeeChallanSlipTest, MissingStudentSchoolAndStudentIdFallBack) {
    // Null school and student pointers are accepted: the texts fall back to placeholders, and the
    // school gets no address or phone line at all.
    const Slip none = fee_challan_slip::slip(nullptr, challan(), nullptr, Member::Page, kToday);
    EXPECT_EQ(none.school.name, QStringLiteral("School Name"));
    EXPECT_TRUE(none.school.lines.isEmpty());
    EXPECT_EQ(value(none.left, QStringLiteral("Student:")), QStringLiteral("Unknown Student"));
    for (const char* label : {"ID:", "Class:", "Roll:"})
        EXPECT_EQ(value(none.left, QString::fromUtf8(label)), QStringLiteral("N/A")) << label;
    EXPECT_EQ(fee_challan_slip::fileName(challan(), nullptr),
              QStringLiteral("Fee_Challan_Unknown_March_2025.pdf"));

    StudentModel noId = student();
    noId.studentId.reset();
    SchoolModel blank = school();
    blank.address.clear();
    blank.phone.clear();
    const Slip s = fee_challan_slip::slip(&blank, challan(), &noId, Member::DialogScreen, kToday);
    EXPECT_EQ(value(s.left, QStringLiteral("ID:")), QStringLiteral("N/A"));
    // A school that is present but blank keeps both of its lines, unlike a null school: an empty
    // address line and a bare "Phone: " label.
    EXPECT_EQ(s.school.lines, (QStringList{QString(), QStringLiteral("Phone: ")}));
    // The file name uses the student's name with its space kept, and does not need the student
    // number that was reset above.
    EXPECT_EQ(fee_challan_slip::fileName(challan(), &noId),
              QStringLiteral("Fee_Challan_Ali Raza_March_2025.pdf"));
}

TEST(FeeChallanSlipTest, PdfIsOneA4PageWithBothCopiesAlike) {
    const StudentModel st = student();
    const SchoolModel sc = school();
    for (const bool paid : {false, true}) {
        const Slip s = fee_challan_slip::slip(
            &sc, challan(paid ? QStringLiteral("paid") : QStringLiteral("pending")), &st,
            Member::Page, kToday);
        const QByteArray pdf = pdf_readback::render(slip_pdf::document(s));
        const auto sizes = pdf_readback::pageSizes(pdf);
        ASSERT_EQ(sizes.size(), 1u);
        // A4 is 210 by 297 mm, which at 72 points to the inch gives 595.28 by 841.89 points.
        EXPECT_NEAR(sizes[0].width(), 595.28, 0.5);
        EXPECT_NEAR(sizes[0].height(), 841.89, 0.5);
        const QString text = pdf_readback::pageTexts(pdf).join(u'\n');
        for (const char* once : {"OFFICE COPY", "STUDENT COPY"})
            EXPECT_EQ(text.count(QString::fromUtf8(once)), 1) << once;
        // Exactly two matches mean one in each copy. One would mean that a copy lost the text,
        // three that it is printed somewhere else as well.
        for (const char* twice : {"Green Valley School", "FEE CHALLAN", "CH720253", "10/03/2025",
                                  "March 2025", "Ali Raza", "2500.00", "Total Amount",
                                  "Note: Please pay before due date to avoid late charges."})
            EXPECT_EQ(text.count(QString::fromUtf8(twice)), 2) << twice;
        // The match is case-sensitive, so it counts the stamp and not a lower-case "paid"
        // elsewhere.
        EXPECT_EQ(text.count(QStringLiteral("PAID")), paid ? 2 : 0);
        // To be looked at (pdftoppm) when pictures are asked for.
        if (const QString dir = qEnvironmentVariable("HALCYN_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QFile out(dir + (paid ? QStringLiteral("/fee_challan_paid.pdf")
                                  : QStringLiteral("/fee_challan_pending.pdf")));
            // Opening the file does not create its directory, so the one named by the variable has
            // to exist already.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(slip_pdf::bytes(s));
        }
    }
}

TEST(FeeChallanSlipTest, CopiesStandTwentyApartInsideTheMargins) {
    const SchoolModel sc = school();
    const StudentModel st = student();
    const Slip s = fee_challan_slip::slip(&sc, challan(), &st, Member::Page, kToday);
    // Works on the layout instead of the rendered bytes, because the colour and rectangle of each
    // label are needed here.
    const pdf::LaidOutDocument laid = slip_pdf::document(s).layout();
    ASSERT_EQ(laid.pages.size(), 1u);
    const auto office = pdf_readback::findText(laid, QStringLiteral("OFFICE COPY"));
    const auto student = pdf_readback::findText(laid, QStringLiteral("STUDENT COPY"));
    // Both labels must be found before they are dereferenced below, hence an assertion that ends
    // the test.
    ASSERT_TRUE(office && student);
    EXPECT_EQ(office->color, 0xFFF44336u);
    EXPECT_EQ(student->color, 0xFF2196F3u);
    // Each label is centred on its half: the halves' centres lie a half plus 10 apart.
    const double content = 595.28 - 2 * slip_pdf::kPageMargin;
    // The two halves and the gap between them fill the width inside the margins. The office centre
    // lies half / 2 past the left margin, and the student centre a further half plus kCopyGap to
    // the right.
    const double half = (content - slip_pdf::kCopyGap) / 2;
    EXPECT_NEAR(office->rect.center().x(), slip_pdf::kPageMargin + half / 2, 1.0);
    EXPECT_NEAR(student->rect.center().x(),
                slip_pdf::kPageMargin + half + slip_pdf::kCopyGap + half / 2, 1.0);
}

TEST(FeeChallanSlipTest, TextsOutsideWinAnsiAreRefusedBeforeAnyByte) {
    const SchoolModel sc = school();
    StudentModel st = student();
    st.name = QStringLiteral("Price 5€");  // CP1252 holds the euro sign
    EXPECT_NO_THROW(
        slip_pdf::bytes(fee_challan_slip::slip(&sc, challan(), &st, Member::Page, kToday)));
    // Arabic-script letters have no place in CP1252, so producing the bytes has to throw instead
    // of returning a PDF with characters missing.
    st.name = QString::fromUtf8("علی");
    EXPECT_THROW(slip_pdf::bytes(fee_challan_slip::slip(&sc, challan(), &st, Member::Page, kToday)),
                 pdf::InvalidCharactersError);
}

}  // namespace
