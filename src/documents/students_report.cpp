/*
 * Turns a list of students into two exports: CSV text, and a PDF with one section for each class
 * and section. The CSV keeps the order it is given. The PDF path sorts first, gathers the sorted
 * students into groups, gives each group a summary and a table, and then lays the document out and
 * writes its bytes. Groups appear in the order of their first student after the sort, and row
 * numbers start again at 1 in each. No state is shared between calls.
 */
#include "documents/students_report.h"

#include "documents/csv_writer.h"
#include "documents/report_frame.h"
#include "models/roll_number.h"
#include "platform/natural_order.h"

#include <QHash>

#include <algorithm>

namespace students_report {
namespace {

// The sort key of a roll number: numbers first, by value; then texts.
struct RollKey {
    std::optional<qint64> value;
    QString text;

    // Text counts only when neither side has a number, so two numeric rolls of equal value tie
    // even if they are written differently. Rolls read as 10 and 9 and one that has no number sort
    // as 9, 10, then the text.
    bool operator<(const RollKey& o) const {
        if (value && o.value)
            return *value < *o.value;
        // Exactly one side has a number here, and that side goes first.
        if (value || o.value)
            return value.has_value();
        return text < o.text;
    }
};

}  // namespace

QByteArray csv(const RecordList<StudentModel>& students) {
    CsvWriter out(students.size() * 64);
    // Titles and the field calls below are matched by position alone, so a new column must go in
    // at the same place in both.
    out.addRow({QStringLiteral("Student ID"), QStringLiteral("Name"), QStringLiteral("Class"),
                QStringLiteral("Section"), QStringLiteral("Roll Number"), QStringLiteral("Gender"),
                QStringLiteral("Address")});
    for (const StudentPtr& s : students) {
        out.field(s->studentId)
            .field(s->name)
            .field(s->className)
            .field(s->section)
            .field(s->rollNumber)
            .field(s->gender)
            .field(s->address)
            .endRow();
    }
    return out.toUtf8();
}

RecordList<StudentModel> sortedForReport(RecordList<StudentModel> students) {
    struct Keyed {
        StudentPtr student;
        RollKey roll;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(students.size());
    for (StudentPtr& s : students) {
        // The roll number must be read before the next statement moves the pointer away. Reading
        // it here also means it is parsed once per student, not again in each comparison.
        RollKey roll{roll_number::signedDecimalOrHex(s->rollNumber), s->rollNumber};
        keyed.push_back({std::move(s), std::move(roll)});
    }
    // Class names go through natural_order::less, while sections use QString's own order, in which
    // "10" comes before "2". Roll numbers decide only between students of the same class and
    // section.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.student->className != b.student->className)
            return natural_order::less(a.student->className, b.student->className);
        if (a.student->section != b.student->section)
            return a.student->section < b.student->section;
        return a.roll < b.roll;
    });
    RecordList<StudentModel> out;
    out.reserve(qsizetype(keyed.size()));
    for (Keyed& k : keyed) out.append(std::move(k.student));
    return out;
}

QString groupKey(const StudentModel& s) {
    return s.className + u'-' + s.section;
}

pdf::Block buildStudentsTable(const RecordList<StudentModel>& group) {
    int boys = 0;
    int girls = 0;
    for (const StudentPtr& s : group) {
        // An absent gender becomes an empty text and counts as neither, as does any other word.
        // "Male", "FEMALE" and an absent one give a total of 3 with 1 boy and 1 girl.
        const QString gender = s->gender.value_or(QString()).toLower();
        if (gender == u"male")
            ++boys;
        if (gender == u"female")
            ++girls;
    }
    const pdf::Block summary =
        report_frame::summaryBox(QStringLiteral("Total Students: ") + QString::number(group.size()),
                                 QStringLiteral("Boys: %1 | Girls: %2").arg(boys).arg(girls));

    pdf::Table table = report_frame::table(
        {pdf::TableColumn::fixed(30), pdf::TableColumn::fixed(70), pdf::TableColumn::flex(),
         pdf::TableColumn::fixed(30), pdf::TableColumn::fixed(50)});
    table.header(report_frame::headingRow({QStringLiteral("S.No"), QStringLiteral("Student ID"),
                                           QStringLiteral("Name"), QStringLiteral("Roll"),
                                           QStringLiteral("Gender")}));
    // Counts from 0 for stripedRow, while the S.No column prints it plus one.
    qsizetype position = 0;
    for (const StudentPtr& s : group) {
        table.addRow(report_frame::stripedRow(
            {report_frame::tableCell(QString::number(position + 1)),
             report_frame::tableCell(s->studentId.value_or(QStringLiteral("N/A"))),
             report_frame::tableCell(s->name), report_frame::tableCell(s->rollNumber),
             report_frame::tableCell(s->gender.value_or(QStringLiteral("-")))},
            position));
        ++position;
    }
    return pdf::Column{summary, pdf::Spacer(12), std::move(table)};
}

pdf::Document buildReport(const RecordList<StudentModel>& students, const QString& schoolName,
                          const QDate& today) {
    const RecordList<StudentModel> sorted = sortedForReport(students);
    // Groups in the order of their first student; equal keys join one group
    // even when the sort put them apart.
    QList<QString> order;
    // The hash has no dependable order of its own, which is why `order` keeps the keys beside it.
    QHash<QString, RecordList<StudentModel>> groups;
    for (const StudentPtr& s : sorted) {
        const QString key = groupKey(*s);
        auto it = groups.find(key);
        if (it == groups.end()) {
            order.append(key);
            // The iterator now points at the new, empty group, so the append below serves new and
            // existing groups alike.
            it = groups.insert(key, {});
        }
        it->append(s);
    }

    pdf::Document doc(pdf::CharacterSet::Latin1);
    for (const QString& key : order) {
        // The class is named, so the clerk knows which one to rename.
        auto& section = report_frame::addSection(
            doc, schoolName, QStringLiteral("Students Report - Class ") + key, today,
            {{key, QStringLiteral("in the class \"") + key + u'"'}});
        section.add(buildStudentsTable(groups.value(key)));
    }
    return doc;
}

QByteArray pdfBytes(RecordList<StudentModel> students, QString schoolName, QDate today) {
    // Layout is finished before writePdf starts, so a text refused by the layout throws before any
    // bytes are written.
    return pdf::writePdf(buildReport(students, schoolName, today).layout());
}

}  // namespace students_report
