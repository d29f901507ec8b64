#pragma once

#include "models/class_model.h"
#include "pdf/document.h"
#include "rules/timetable_rules.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

// The printed timetables: one class's day and one teacher's day, each on one
// A4 portrait page, and the whole school's timetable flowing over A4 landscape
// pages. Every text is checked against the WinAnsi set when laid out.
namespace timetable_documents {

using ClassList = QList<std::shared_ptr<const ClassModel>>;

// 2025-01-31.
QString documentDate(const QDate& date);

// `label` is the class name, a blank and the section.
pdf::Document classSchedule(const QList<timetable_rules::ScheduleRow>& rows, const QString& label,
                            const QDate& date);
QString classScheduleFileName(const QString& label, const QDate& date);

pdf::Document teacherSchedule(const QList<timetable_rules::ScheduleRow>& rows,
                              const QString& teacherName, const QDate& date);
QString teacherScheduleFileName(const QString& teacherName, const QDate& date);

// A column per class in the order given and a row per row of the layout. A page holds as
// many classes as fit at 60 points each, fewer where their longest words need the room, and
// the further classes follow on pages of their own; every page starts with the names of the
// classes it holds.
pdf::Document completeTimetable(const ClassList& classes,
                                const timetable_rules::TimetableLayout& layout, const QDate& date);
QString completeTimetableFileName(const QDate& date);

// Lays out a document that must fit on one page: throws AppException, naming
// how many pages it would need, rather than cut what does not fit. Throws
// pdf::InvalidCharactersError for a text outside the document's set.
pdf::LaidOutDocument layoutOnOnePage(const pdf::Document& document);

}  // namespace timetable_documents
