#pragma once

#include "models/record_ptr.h"
#include "models/student_model.h"
#include "pdf/document.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The two exports of the students page: the CSV of seven columns and the PDF
// report grouped by class and section, in the people reports' frame. Plain
// functions over a snapshot of the records, safe to run off the UI thread.
namespace students_report {

// "Student ID", "Name", "Class", "Section", "Roll Number", "Gender", "Address",
// then one row per student in the given order; UTF-8 without a byte-order mark.
QByteArray csv(const RecordList<StudentModel>& students);

// The report order: class name, then section (both by UTF-16 code units), then
// roll number read by roll_number::signedDecimalOrHex, the numeric ones first
// by value and the others after them by text. Students equal in all of these
// keep their order.
RecordList<StudentModel> sortedForReport(RecordList<StudentModel> students);

// The group key of a student: class name, "-", section.
QString groupKey(const StudentModel& s);

// The report: one flowing A4 section per class-section group, in report order.
// Laying it out throws InvalidCharactersError on a character above U+00FF,
// naming the place when it is the school name or a class.
pdf::Document buildReport(const RecordList<StudentModel>& students, const QString& schoolName,
                          const QDate& today);
// The report's bytes.
QByteArray pdfBytes(RecordList<StudentModel> students, QString schoolName, QDate today);

// The body of one group: its summary box and table.
pdf::Block buildStudentsTable(const RecordList<StudentModel>& group);

}  // namespace students_report
