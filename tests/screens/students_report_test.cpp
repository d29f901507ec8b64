// The students report: roll number order, groups, pages and their texts read back.
#include <gtest/gtest.h>

#include "screens/students_report.h"
#include "support/pdf_readback.h"
#include "support/qt_printers.h"

#include <QRegularExpression>

namespace {

// A null value means the text is no roll number. The text is held as UTF-8 bytes, so a case can
// carry characters outside ASCII.
struct RollCase {
    const char* text;
    std::optional<qint64> value;
};

TEST(StudentsReport, RollNumbersReadAsIntegers) {
    // Outer blanks are dropped but an inner one, as in "1 2", refuses the text. The range ends
    // exactly at qint64: 9223372036854775807 is read, and one more gives no value instead of
    // wrapping round.
    const RollCase cases[] = {
        {"7", 7},
        {" 12 ", 12},
        {"010", 10},  // decimal, never octal
        {"+5", 5},
        {"-3", -3},
        {"0x1A", 26},
        {"0X1a", 26},
        {"-0x10", -16},
        {"0", 0},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"A5", std::nullopt},
        {"5A", std::nullopt},
        {"1 2", std::nullopt},
        {"0x", std::nullopt},
        {"0x1G", std::nullopt},
        {"+", std::nullopt},
        {"1.5", std::nullopt},
        {"\xd9\xa3", std::nullopt},  // an Arabic-Indic three
    };
    // EXPECT rather than ASSERT, so one wrong text does not hide the cases after it.
    for (const RollCase& c : cases)
        EXPECT_EQ(students_report::rollNumberValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The roll stays text, as sorting has to cope with values like "A5". Passing std::nullopt for the
// gender or the id leaves that field absent, which differs from leaving the argument out.
StudentPtr make(QString name, QString className, QString section, QString roll,
                std::optional<QString> gender = QStringLiteral("Male"),
                std::optional<QString> studentId = QStringLiteral("123456")) {
    StudentModel s;
    s.name = std::move(name);
    s.className = std::move(className);
    s.section = std::move(section);
    s.rollNumber = std::move(roll);
    s.gender = std::move(gender);
    s.studentId = std::move(studentId);
    return std::make_shared<const StudentModel>(std::move(s));
}

QStringList names(const RecordList<StudentModel>& list) {
    QStringList out;
    for (const StudentPtr& s : list) out << s->name;
    return out;
}

TEST(StudentsReport, SortsByCodeUnitsThenNumericRollsFirstWithoutFailing) {
    // Class "10" comes before "9" because '1' is less than '9' as text, and section "B" before "a"
    // because capitals have lower code units. Within 10-A the numeric rolls run 2, 3, 4 (0x4), 5,
    // 05, 10, then the others as text. "5" and "05" are equal in value and keep their input order;
    // as text "05" would go first.
    const RecordList<StudentModel> students{
        make("nine", "9", "A", "1"),     make("ten-a-b", "10", "a", "1"),
        make("ten-B-1", "10", "B", "1"), make("blank", "10", "A", ""),
        make("ten", "10", "A", "10"),    make("two", "10", "A", "2"),
        make("A5", "10", "A", "A5"),     make("spaced", "10", "A", " 3 "),
        make("lower-b", "10", "A", "b"), make("upper-B", "10", "A", "B"),
        make("five", "10", "A", "5"),    make("oh-five", "10", "A", "05"),
        make("hex", "10", "A", "0x4"),
    };
    EXPECT_EQ(names(students_report::sortedForReport(students)),
              (QStringList{"two", "spaced", "hex", "five", "oh-five", "ten", "blank", "A5",
                           "upper-B", "lower-b", "ten-B-1", "ten-a-b", "nine"}));
}

TEST(StudentsReport, GroupsPagesFootersAndSummariesReadBack) {
    RecordList<StudentModel> students;
    // The lower-case "female" must still count as a girl. The pupil without a gender counts in the
    // total of 3 but in neither of the two other figures, hence 1 and 1.
    students << make("Gul Male", "10", "A", "1", QStringLiteral("Male"))
             << make("Hina Female", "10", "A", "2", QStringLiteral("female"))
             << make("Iffat Unknown", "10", "A", "3", std::nullopt, std::nullopt);
    // Forty pupils are too many for one page, so this group runs over two. Odd numbers are girls
    // and even ones boys, 20 of each.
    for (int i = 1; i <= 40; ++i)
        students << make(QStringLiteral("Pupil %1").arg(i, 2, 10, QChar(u'0')), "10", "B",
                         QString::number(i),
                         i % 2 ? QStringLiteral("Female") : QStringLiteral("Male"));
    students << make("Nadia Nine", "9", "A", "1", QStringLiteral("Female"));
    const QByteArray pdf = pdf_readback::render(students_report::buildReport(
        students, QStringLiteral("Halcyn Public School"), QDate(2025, 3, 5)));
    const QStringList pages = pdf_readback::pageTexts(pdf);
    // The checks below index the pages, so a wrong count has to stop the test here.
    ASSERT_EQ(pages.size(), 4);

    // One entry for each page, in order: 10-B stands twice for its second page, which repeats the
    // title.
    const char* const groups[] = {"10-A", "10-B", "10-B", "9-A"};
    for (int i = 0; i < 4; ++i) {
        const QString& page = pages.at(i);
        EXPECT_TRUE(page.contains("Halcyn Public School")) << i;
        EXPECT_TRUE(page.contains(QStringLiteral("Students Report - Class ") + groups[i])) << i;
        EXPECT_TRUE(page.contains("Generated: 2025-03-05")) << i;
        EXPECT_TRUE(page.contains("Halcyn School Management System")) << i;
        // Pages are counted through the whole report, not afresh for each group.
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1 of 4").arg(i + 1))) << i;
    }
    EXPECT_TRUE(pages.at(0).contains("Total Students: 3"));
    EXPECT_TRUE(pages.at(0).contains("Boys: 1 | Girls: 1"));
    EXPECT_TRUE(pages.at(1).contains("Total Students: 40"));
    EXPECT_TRUE(pages.at(1).contains("Boys: 20 | Girls: 20"));
    // The heading row stands once, at the top of the group.
    EXPECT_TRUE(pages.at(1).contains("S.No"));
    EXPECT_FALSE(pages.at(2).contains("S.No"));
    EXPECT_FALSE(pages.at(2).contains("Total Students"));
    EXPECT_TRUE(pages.at(2).contains("Pupil 40"));
    // Fallbacks of the cells, and numbering from 1 in every group.
    const QRegularExpression iffat(QStringLiteral("3\\s+N/A\\s+Iffat Unknown\\s+3\\s+-"));
    // Read from left to right: serial 3, N/A for the missing id, the name, roll 3, and a dash for
    // the missing gender.
    EXPECT_TRUE(iffat.match(pages.at(0)).hasMatch()) << pages.at(0).toStdString();
    // The word boundary keeps the 1 from matching the end of a longer number such as 11.
    const QRegularExpression nadia(QStringLiteral("\\b1\\s+123456\\s+Nadia Nine\\s+1\\s+Female"));
    EXPECT_TRUE(nadia.match(pages.at(3)).hasMatch()) << pages.at(3).toStdString();
}

TEST(StudentsReport, LongNamesAreCutToOneLineAndWideCharactersRefused) {
    // 184 characters, far wider than the name column. Each repeat begins with "Muhammad", the word
    // counted below.
    const QString longName =
        QStringLiteral("Muhammad Abdullah Bin Abdul Rahman Al-Hashimi ").repeated(4);
    const pdf::LaidOutDocument laidOut =
        students_report::buildReport({make(longName, "1", "A", "1")}, QStringLiteral("S"),
                                     QDate(2025, 1, 1))
            .layout();
    ASSERT_EQ(laidOut.pages.size(), 1u);
    int nameLines = 0;
    for (const pdf::DrawOp& op : pdf_readback::textOps(laidOut.pages.at(0)))
        if (op.text.startsWith("Muhammad"))
            ++nameLines;
    EXPECT_EQ(nameLines, 1);

    // Building the report takes the text as it is; the refusal comes only from layout().
    const pdf::Document wide =
        students_report::buildReport({make(QStringLiteral(u"Ahmad Ḍār"), "1", "A", "1")},
                                     QStringLiteral("S"), QDate(2025, 1, 1));
    EXPECT_THROW(wide.layout(), pdf::InvalidCharactersError);
    // The school name is held to the same rule as the cells. Both Š and € exist in Windows-1252
    // but not in Latin-1, so the wider of those two sets is not accepted either.
    const pdf::Document wideSchool = students_report::buildReport(
        {make("Ali", "1", "A", "1")}, QStringLiteral(u"Škola €"), QDate(2025, 1, 1));
    EXPECT_THROW(wideSchool.layout(), pdf::InvalidCharactersError);
}

}  // namespace
