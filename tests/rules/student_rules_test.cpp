// The student form's rules for a new student: the next roll number and the full class.
#include <gtest/gtest.h>

#include "providers/store_records.h"
#include "rules/student_rules.h"

#include <tuple>

namespace {

RecordList<StudentModel> students(
    std::initializer_list<std::tuple<const char*, const char*, const char*>> rows) {
    QList<StudentModel> out;
    for (const auto& [className, section, roll] : rows)
        out.append({.className = QString::fromLatin1(className),
                    .section = QString::fromLatin1(section),
                    .rollNumber = QString::fromLatin1(roll)});
    return share(std::move(out));
}

TEST(StudentRules, TheNextRollFollowsTheLargestDigitsOnlyRollOfTheClassAndSection) {
    const RecordList<StudentModel> school = students({
        {"5", "A", "7"},
        {"5", "A", " 012 "},  // twelve, blanks around
        {"5", "A", "abc"},    // no number
        {"5", "A", "-40"},    // a sign is no digit
        {"5", "A", "0x20"},   // nor is hexadecimal
        {"5", "B", "30"},     // another section
        {"6", "A", "25"},     // another class
        {"5 ", "A", "99"},    // a stored name is compared as stored
    });
    struct Case {
        const char* className;
        const char* section;
        const char* next;
    };
    const Case cases[] = {
        {"5", "A", "13"},
        {" 5 ", "A ", "13"},  // the typed class and section are trimmed
        {"5", "B", "31"},
        {"7", "A", "1"},  // nobody there yet
        {"", "A", "Enter class & section"},
        {"5", "  ", "Enter class & section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "|" + c.section);
        EXPECT_EQ(student_rules::nextRollNumber(school, QString::fromLatin1(c.className),
                                                QString::fromLatin1(c.section)),
                  QString::fromLatin1(c.next));
    }
    EXPECT_EQ(student_rules::nextRollNumber({}, QStringLiteral("5"), QStringLiteral("A")), "1");
}

TEST(StudentRules, AClassTakesNoNewStudentOnceItHoldsItsCapacity) {
    const ClassModel c{.className = "Grade 5", .section = "A", .capacity = 30};
    EXPECT_FALSE(student_rules::classFullText(c, 0));
    EXPECT_FALSE(student_rules::classFullText(c, 29));
    for (int enrolled : {30, 31}) {
        EXPECT_EQ(student_rules::classFullText(c, enrolled),
                  "Cannot add student. Class Grade 5-A is at full capacity (30 students).");
    }
}

}  // namespace
