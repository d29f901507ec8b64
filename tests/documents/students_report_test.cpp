// The students report: roll number order, groups, pages and their texts read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "documents/students_report.h"
#include "support/pdf_readback.h"
#include "support/qt_printers.h"

#include <QRegularExpression>

namespace {

// Gender and student id have defaults so that a test names them only when they matter; passing
// std::nullopt leaves the field empty, which is how the fallback cells are reached.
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

// Reduces a sorted list to its names, so that a wrong order shows up readably in the failure
// message.
QStringList names(const RecordList<StudentModel>& list) {
    QStringList out;
    for (const StudentPtr& s : list) out << s->name;
    return out;
}

// Classes by their numbers ("9" before "10"), sections by code units, then numeric rolls first.
TEST(StudentsReport, SortsClassesByTheirNumbersThenNumericRollsFirstWithoutFailing) {
    // Each name says what its row tries out. Within class 10, section "A", the rolls read as 2, 3
    // (spaces ignored), 4 (from "0x4"), 5, 5 and 10. "5" and "05" tie and come out in the order
    // given. The rolls that are not numbers follow by code units: "", "A5", "B", "b". Section "B"
    // comes before section "a" for the same reason, capitals having the lower codes.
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
              (QStringList{"nine", "two", "spaced", "hex", "five", "oh-five", "ten", "blank", "A5",
                           "upper-B", "lower-b", "ten-B-1", "ten-a-b"}));
}

TEST(StudentsReport, GroupsPagesFootersAndSummariesReadBack) {
    RecordList<StudentModel> students;
    // The lower-case "female" must count as a girl. The student without a gender counts in the
    // total but in neither group, hence a total of 3 beside one boy and one girl.
    students << make("Gul Male", "10", "A", "1", QStringLiteral("Male"))
             << make("Hina Female", "10", "A", "2", QStringLiteral("female"))
             << make("Iffat Unknown", "10", "A", "3", std::nullopt, std::nullopt);
    // Odd numbers are girls and even ones boys, 20 of each. The forty rows are more than one page
    // holds, so this group alone exercises the continuation page.
    for (int i = 1; i <= 40; ++i)
        students << make(QStringLiteral("Pupil %1").arg(i, 2, 10, QChar(u'0')), "10", "B",
                         QString::number(i),
                         i % 2 ? QStringLiteral("Female") : QStringLiteral("Male"));
    // Added last on purpose: class 9 can reach the first page only if buildReport sorts the
    // students itself.
    students << make("Nadia Nine", "9", "A", "1", QStringLiteral("Female"));
    const QByteArray pdf = pdf_readback::render(students_report::buildReport(
        students, QStringLiteral("Halcyn Public School"), QDate(2025, 3, 5)));
    const QStringList pages = pdf_readback::pageTexts(pdf);
    // Three groups, each starting on a new page, plus one page for the overflow of 10-B. The
    // checks below index these pages, so a wrong count ends the test.
    ASSERT_EQ(pages.size(), 4);

    // Class 9 before class 10.
    const char* const groups[] = {"9-A", "10-A", "10-B", "10-B"};
    for (int i = 0; i < 4; ++i) {
        const QString& page = pages.at(i);
        EXPECT_TRUE(page.contains("Halcyn Public School")) << i;
        EXPECT_TRUE(page.contains(QStringLiteral("Students Report - Class ") + groups[i])) << i;
        EXPECT_TRUE(page.contains("Generated: 2025-03-05")) << i;
        EXPECT_TRUE(page.contains("Halcyn School Management System")) << i;
        // Pages are numbered through the whole report and do not start again with each group.
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1 of 4").arg(i + 1))) << i;
    }
    EXPECT_TRUE(pages.at(1).contains("Total Students: 3"));
    EXPECT_TRUE(pages.at(1).contains("Boys: 1 | Girls: 1"));
    EXPECT_TRUE(pages.at(2).contains("Total Students: 40"));
    EXPECT_TRUE(pages.at(2).contains("Boys: 20 | Girls: 20"));
    // The heading row stands once, at the top of the group.
    EXPECT_TRUE(pages.at(2).contains("S.No"));
    EXPECT_FALSE(pages.at(3).contains("S.No"));
    // The totals line, like the heading row, belongs to the first page of a group; the
    // continuation page carries only the remaining rows.
    EXPECT_FALSE(pages.at(3).contains("Total Students"));
    EXPECT_TRUE(pages.at(3).contains("Pupil 40"));
    // Fallbacks of the cells, and numbering from 1 in every group.
    const QRegularExpression iffat(QStringLiteral("3\\s+N/A\\s+Iffat Unknown\\s+3\\s+-"));
    // The cells in order are the row number 3, N/A for the missing student id, the name, the roll
    // number 3 and "-" for the missing gender. The pattern allows any run of blanks, as the gap
    // between columns in the text read back is not fixed.
    EXPECT_TRUE(iffat.match(pages.at(1)).hasMatch()) << pages.at(1).toStdString();
    const QRegularExpression nadia(QStringLiteral("\\b1\\s+123456\\s+Nadia Nine\\s+1\\s+Female"));
    EXPECT_TRUE(nadia.match(pages.at(0)).hasMatch()) << pages.at(0).toStdString();
}

// A long name wraps within its row, every word of it printed; wide characters are refused.
TEST(StudentsReport, LongNamesWrapWithinTheirRowAndWideCharactersRefused) {
    // Four repeats make 183 characters once the last space is trimmed, far too long for one line
    // of a table cell.
    const QString longName =
        QStringLiteral("Muhammad Abdullah Bin Abdul Rahman Al-Hashimi ").repeated(4);
    const pdf::LaidOutDocument laidOut =
        students_report::buildReport({make(longName, "1", "A", "1")}, QStringLiteral("S"),
                                     QDate(2025, 1, 1))
            .layout();
    ASSERT_EQ(laidOut.pages.size(), 1u);
    // A cell's lines are drawn one after another.
    QStringList drawn;
    for (const pdf::DrawOp& op : pdf_readback::textOps(laidOut.pages.at(0))) drawn << op.text;
    // Lines break at spaces, and joining with a space puts back the one lost at each break. If a
    // word were dropped or split, the whole name would no longer be found.
    EXPECT_TRUE(drawn.join(u' ').contains(longName.trimmed())) << drawn.join(u'|').toStdString();
    // The word occurs four times in the name, so finding it in at least two drawn lines shows that
    // the text really wrapped.
    const auto lines = std::count_if(drawn.cbegin(), drawn.cend(), [](const QString& t) {
        return t.contains(QLatin1String("Abdullah"));
    });
    EXPECT_GE(lines, 2) << "the name takes more than one line";

    const pdf::Document wide =
        students_report::buildReport({make(QStringLiteral(u"Ahmad Ḍār"), "1", "A", "1")},
                                     QStringLiteral("S"), QDate(2025, 1, 1));
    // Building the document succeeds; the characters are checked only during layout, which is why
    // the build stands outside the macro.
    EXPECT_THROW(wide.layout(), pdf::InvalidCharactersError);
    const pdf::Document wideSchool = students_report::buildReport(
        {make("Ali", "1", "A", "1")}, QStringLiteral(u"Škola €"), QDate(2025, 1, 1));
    // Both Š and € exist in the WinAnsi encoding, yet this report refuses them, so it accepts
    // fewer characters than WinAnsi has.
    EXPECT_THROW(wideSchool.layout(), pdf::InvalidCharactersError);
}

}  // namespace

namespace {

// A name of any length stays within two header lines, cut with "...", so the
// report is still written.
TEST(StudentsReport, ALongSchoolNameTakesTwoLinesEndingInFullStops) {
    const QString school =
        QStringLiteral("Government Boys High School Number Twelve ").repeated(120);
    // Guards the premise: 42 characters times 120 is 5040, so the name stays extreme even if the
    // text above is edited.
    ASSERT_GE(school.size(), 5000);
    // Two classes give two pages, so the shortened header is checked on a page after the first as
    // well.
    const QByteArray pdf = pdf_readback::render(students_report::buildReport(
        {make("Ali", "1", "A", "1"), make("Bano", "2", "A", "1")}, school, QDate(2025, 3, 5)));
    const QStringList pages = pdf_readback::pageTexts(pdf);
    ASSERT_EQ(pages.size(), 2);
    for (const QString& page : pages) {
        // Gathers the non-blank lines above the class heading. Only the school name stands there,
        // so their number is the number of lines the name takes.
        QStringList above;
        for (const QString& line : page.split(u'\n')) {
            if (line.contains(QStringLiteral("Students Report - Class")))
                break;
            if (!line.trimmed().isEmpty())
                above << line.trimmed();
        }
        ASSERT_EQ(above.size(), 2) << page.toStdString();
        EXPECT_TRUE(above.at(0).startsWith(QStringLiteral("Government Boys High School")));
        EXPECT_TRUE(above.at(1).endsWith(QStringLiteral("..."))) << above.at(1).toStdString();
        // Shows that the second line was really cut to about a line's length, and not merely given
        // dots after the rest of the name.
        EXPECT_LT(above.at(1).size(), 80);
    }
    // A name that fits is set whole, without the full stops.
    const QStringList plain =
        pdf_readback::pageTexts(pdf_readback::render(students_report::buildReport(
            {make("Ali", "1", "A", "1")}, "Halcyn Public School", QDate(2025, 3, 5))));
    ASSERT_EQ(plain.size(), 1);
    // Searching the list of lines needs one line equal to the name, so a name followed by dots or
    // joined to other text would not pass.
    EXPECT_TRUE(plain.at(0).split(u'\n').contains(QStringLiteral("Halcyn Public School")))
        << plain.at(0).toStdString();
}

// One unprintable character in one place, with the whole message expected for it. The texts are
// narrow strings and are decoded as UTF-8 before use.
struct PlaceCase {
    const char* what;
    const char* school;
    const char* className;
    const char* name;
    const char* message;
};

TEST(StudentsReport, ACharacterTheFontsCannotSetIsNamedWithItsPlace) {
    // The message depends on where the character stands. A school name is only named as such, a
    // class is quoted joined to its section ("10—-A"), and a student's cell is quoted in full
    // after its bad characters, listed in the order they occur with their code points.
    const PlaceCase cases[] = {
        {"school name", "Al-Huda \u2014 Campus", "10", "Ali",
         "Invalid characters for the PDF fonts in the school name: \"\u2014\" (U+2014)"},
        {"class", "Halcyn", "10\u2014", "Ali",
         "Invalid characters for the PDF fonts in the class \"10\u2014-A\": \"\u2014\" (U+2014)"},
        {"student name", "Halcyn", "10", "Ahmad \u1e0c\u0101r",
         "Invalid characters for the PDF fonts: \"\u1e0c\" (U+1E0C), \"\u0101\" (U+0101) in "
         "\"Ahmad \u1e0c\u0101r\""},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const pdf::Document doc = students_report::buildReport(
            {make(QString::fromUtf8(c.name), QString::fromUtf8(c.className), "A", "1")},
            QString::fromUtf8(c.school), QDate(2025, 3, 5));
        // A plain try block instead of EXPECT_THROW, because the message has to be compared too.
        // Reaching the line after layout() means that nothing was thrown.
        try {
            doc.layout();
            ADD_FAILURE() << "laid out";
        } catch (const pdf::InvalidCharactersError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

}  // namespace
