#pragma once

#include "pdf/document.h"
#include "providers/student_provider.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

// The two exports of the students page: the CSV of seven columns and the PDF
// report grouped by class and section. Plain functions over a snapshot of the
// records, safe to run off the UI thread.
namespace students_report {

// "Student ID", "Name", "Class", "Section", "Roll Number", "Gender", "Address",
// then one row per student in the given order; UTF-8 without a byte-order mark.
QByteArray csv(const RecordList<StudentModel>& students);

// A roll number read as an integer: blanks around, an optional sign, then
// decimal digits ("010" is ten) or "0x" and hexadecimal digits. None for any
// other text, or a value beyond 64 bits.
std::optional<qint64> rollNumberValue(const QString& roll);

// The report order: class name, then section (both by UTF-16 code units), then
// roll number with the numeric ones first by value and the others after them by
// text. Students equal in all of these keep their order.
RecordList<StudentModel> sortedForReport(RecordList<StudentModel> students);

// The group key of a student: class name, "-", section.
QString groupKey(const StudentModel& s);

// The report: one flowing A4 section per class-section group, in report order.
// Laying it out throws InvalidCharactersError on a character above U+00FF.
pdf::Document buildReport(const RecordList<StudentModel>& students, const QString& schoolName,
                          const QDate& today);

// The parts of the report, each on its own.
pdf::Block buildPdfHeader(const QString& schoolName, const QString& groupKey, const QDate& today);
pdf::Block buildPdfFooter(const pdf::PageContext& page);
pdf::Block buildStudentsTable(const RecordList<StudentModel>& group);
pdf::TableCell buildTableCell(const QString& text, bool isHeader = false);

}  // namespace students_report
