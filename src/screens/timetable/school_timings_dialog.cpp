/*
 * Edits the start and end of the school day and saves them as part of one complete record. The
 * constructor keeps the stored durations and breaks in members and shows just the two times.
 * save() joins both with the id and bell times of the stored record, and closes the dialog only
 * once the store reports success.
 */
#include "screens/timetable/school_timings_dialog.h"

#include "fluent/button.h"
#include "platform/async.h"
#include "providers/timetable_provider.h"
#include "rules/timetable_rules.h"

#include <QLabel>
#include <QPointer>

namespace rules = timetable_rules;

SchoolTimingsDialog::SchoolTimingsDialog(TimetableProvider& timetable, TimetableNotifier notify,
                                         QWidget* parent)
    : TimetableDialog(QStringLiteral("School Timings"), std::move(notify), parent),
      m_timetable(timetable) {
    setObjectName(QStringLiteral("schoolTimingsDialog"));
    setContentWidth(400);

    const auto& record = m_timetable.schoolTimings();
    // Without a stored record the fields take the defaults of SchoolTimings, and the breaks start
    // as 10:15 and 12:45.
    const SchoolTimings shown = record ? *record : SchoolTimings{};
    QStringList breaks =
        record ? record->breakTimes : QStringList{QStringLiteral("10:15"), QStringLiteral("12:45")};
    m_periodDuration = shown.periodDuration;
    m_breakDuration = shown.breakDuration;
    // Entries that are empty or lack a colon are passed over; the rest reach save().
    for (const QString& b : breaks)
        if (!b.isEmpty() && b.contains(u':'))
            m_breakTimes.append(rules::parseTimeOfDay(b));

    addCaption(QStringLiteral("School Hours"));
    // The invalid colour leaves out the duration box.
    addTimeRange(rules::parseTimeOfDay(shown.startTime), rules::parseTimeOfDay(shown.endTime),
                 QColor());
    addButtons(QStringLiteral("Save"), [this] { detach(save()); });
}

QCoro::Task<> SchoolTimingsDialog::save() {
    if (m_busy)
        co_return;
    // The dialog may be closed and deleted while the save is awaited, so this is tested before any
    // member is used again.
    QPointer self(this);
    const QTime start = m_times->start();
    const QTime end = m_times->end();
    if (!endsAfterStart(QStringLiteral("School end time must be after start time")))
        co_return;
    // The dialog has no field for the durations, so this tests the loaded values: 180 passes, 181
    // does not.
    if (m_periodDuration < 1 || m_periodDuration > 180) {
        notify(QStringLiteral("Period duration must be between 1 and 180 minutes"),
               fluent::InfoBarSeverity::Error);
        co_return;
    }
    if (m_breakDuration < 1 || m_breakDuration > 60) {
        notify(QStringLiteral("Break duration must be between 1 and 60 minutes"),
               fluent::InfoBarSeverity::Error);
        co_return;
    }
    const auto& current = m_timetable.schoolTimings();
    SchoolTimings timings;
    timings.id = current ? current->id : std::nullopt;
    timings.startTime = rules::formatTimeOfDay(start);
    timings.endTime = rules::formatTimeOfDay(end);
    for (const QTime& b : m_breakTimes) timings.breakTimes.append(rules::formatTimeOfDay(b));
    // The dialog does not edit the bell times; they stay as stored.
    if (current)
        timings.bellTimes = current->bellTimes;
    timings.periodDuration = m_periodDuration;
    timings.breakDuration = m_breakDuration;

    m_busy = true;
    const bool saved = co_await m_timetable.saveSchoolTimings(std::move(timings));
    if (!self)
        co_return;
    // Allows another try after a failed save.
    m_busy = false;
    if (!saved) {
        notify(QStringLiteral("Error saving school timings: ") +
                   m_timetable.error().value_or(QStringLiteral("the timings were not saved")),
               fluent::InfoBarSeverity::Error);
        co_return;
    }
    // Copied first, so the report does not depend on the closed dialog.
    const TimetableNotifier report = m_notify;
    accept();
    if (report)
        report(QStringLiteral("School timings saved successfully"),
               fluent::InfoBarSeverity::Success);
}
