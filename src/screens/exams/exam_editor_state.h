#pragma once

#include "rules/exam_rules.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// What the schedule editor holds while it is open. The dates and default
// times outlive a closing of the editor; the rest is cleared by it.
struct ExamEditorState {
    QString scheduleName;
    QDate startDate;
    QDate endDate;
    QTime defaultStartTime{9, 0};
    QTime defaultEndTime{12, 0};
    // The default times when the editor opened.
    QTime openedStartTime{9, 0};
    QTime openedEndTime{12, 0};
    exam_rules::ExamGrid examGrid;
    // The edited schedule's exams as they were when editing began; none while
    // a new schedule is made.
    std::optional<exam_rules::ExamList> editing;
};
