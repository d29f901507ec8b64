#pragma once

#include "screens/timetable/timetable_dialog.h"

#include <QCoroTask>
#include <QList>
#include <QTime>

class TimetableProvider;

// "School Timings": the start and end of the school day. The other stored
// fields are written back as they were read, the bell times included.
class SchoolTimingsDialog : public TimetableDialog {
    Q_OBJECT
public:
    SchoolTimingsDialog(TimetableProvider& timetable, TimetableNotifier notify, QWidget* parent);

private:
    QCoro::Task<> save();

    TimetableProvider& m_timetable;
    qint64 m_periodDuration = 45;
    qint64 m_breakDuration = 15;
    QList<QTime> m_breakTimes;
};
