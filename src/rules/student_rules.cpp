/*
 * Two rules for adding a student: the next roll number, found by scanning the students of one
 * class and section, and the message for a full class. Both work only from their arguments and
 * keep no state.
 */
#include "rules/student_rules.h"

#include "models/roll_number.h"

#include <algorithm>

namespace student_rules {

QString nextRollNumber(const RecordList<StudentModel>& students, const QString& className,
                       const QString& section) {
    const QString wantedClass = className.trimmed();
    const QString wantedSection = section.trimmed();
    if (wantedClass.isEmpty() || wantedSection.isEmpty())
        return QStringLiteral("Enter class & section");
    qint64 largest = 0;
    for (const RecordPtr<StudentModel>& s : students) {
        // Only the wanted texts were trimmed; the stored ones must match exactly, letter case
        // included.
        if (s->className != wantedClass || s->section != wantedSection)
            continue;
        // A roll that yields no number is passed over. Rolls 3, 7 and 5 lead to 8, so gaps are not
        // refilled.
        if (const std::optional<qint64> n = roll_number::digitsOnly(s->rollNumber))
            largest = std::max(largest, *n);
    }
    return QString::number(largest + 1);
}

std::optional<QString> classFullText(const ClassModel& schoolClass, int enrolled) {
    // Reaching the capacity already counts as full: 30 enrolled of 30 gives the message.
    if (enrolled < schoolClass.capacity)
        return std::nullopt;
    return QStringLiteral("Cannot add student. Class ") + schoolClass.className + u'-' +
           schoolClass.section + QStringLiteral(" is at full capacity (") +
           QString::number(schoolClass.capacity) + QStringLiteral(" students).");
}

}  // namespace student_rules
