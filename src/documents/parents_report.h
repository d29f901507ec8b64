#pragma once

#include "models/parent_model.h"
#include "models/record_ptr.h"
#include "pdf/document.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

// The two exports of the parents page: the CSV of eight columns and the PDF
// report in the people reports' frame. Plain functions over a snapshot of the
// records and their children counts (by parent id), safe off the UI thread.
namespace parents_report {

using ChildCounts = QHash<qint64, int>;

// "Parent ID", "Name", "Relationship", "Phone", "Email", "Children Count",
// "Occupation", "Address", then one row per parent in the given order; an
// absent field is empty. UTF-8 without a byte-order mark.
QByteArray csv(const RecordList<ParentModel>& parents, const ChildCounts& children);

// By name, comparing UTF-16 code units ("Zoe" before "adam"); equal names keep their order.
RecordList<ParentModel> sortedForReport(RecordList<ParentModel> parents);

// The body: the summary box (total, fathers, mothers, guardians) and the table.
pdf::Block buildParentsTable(const RecordList<ParentModel>& sorted, const ChildCounts& children);

// The report: one flowing A4 section. Laying it out throws InvalidCharactersError
// on a character above U+00FF.
pdf::Document buildReport(const RecordList<ParentModel>& parents, const ChildCounts& children,
                          const QString& schoolName, const QDate& today);
QByteArray pdfBytes(RecordList<ParentModel> parents, ChildCounts children, QString schoolName,
                    QDate today);

}  // namespace parents_report
