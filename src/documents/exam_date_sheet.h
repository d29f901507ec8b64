#pragma once

#include "pdf/document.h"
#include "rules/exam_rules.h"

class QDate;

namespace exam_rules {

// The printed date sheet of a schedule: the title and the day it was made,
// a summary box, and one table row per exam by date group (the date in the
// first row of its group, and again in the first row of a page the group runs on to),
// the heading row on the first page only.
// Laying it out throws when a text holds a character outside WinAnsi.
pdf::Document dateSheet(const QString& title, const ExamList& exams, const QDate& today);

}  // namespace exam_rules
