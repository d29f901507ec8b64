#pragma once

#include "models/record_ptr.h"
#include "models/teacher_model.h"
#include "pdf/document.h"

#include <QByteArray>
#include <QDateTime>

// The two exports of the teachers page: the CSV of nine columns and the PDF
// report of one table. Plain functions over a snapshot of the records, safe to
// run off the UI thread.
namespace teachers_report {

// "Employee ID", "Name", "Subject", "Email", "Phone", "Qualification",
// "Experience", "Salary", "Address", then one row per teacher in the given
// order; absent values are empty fields; UTF-8 without a byte-order mark.
QByteArray csv(const RecordList<TeacherModel>& teachers);

// The report: "Teachers Report", the time it was made and the count, then one
// table of every teacher on as many A4 pages as it needs. Laying it out throws
// InvalidCharactersError on a character above U+00FF.
pdf::Document buildReport(const RecordList<TeacherModel>& teachers, const QDateTime& generatedAt);
// The report's bytes.
QByteArray pdfBytes(RecordList<TeacherModel> teachers, QDateTime generatedAt);

}  // namespace teachers_report
