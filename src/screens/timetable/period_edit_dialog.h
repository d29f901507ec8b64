#pragma once

#include "screens/timetable/timetable_dialog.h"

#include <QCoroTask>

class ClassProvider;
class TimetableProvider;

// "Edit Period N": new times for every teaching slot of one row, across all
// classes; the row's breaks keep theirs. A move that would overlap another
// period of a class, or another period of a teacher of the row, is refused.
class PeriodEditDialog : public TimetableDialog {
    Q_OBJECT
public:
    PeriodEditDialog(TimetableProvider& timetable, const ClassProvider& classes, QString rowKey,
                     int periodNumber, TimetableNotifier notify, QWidget* parent);

private:
    QCoro::Task<> save();

    TimetableProvider& m_timetable;
    const ClassProvider& m_classes;
    QString m_rowKey;
};
