/*
 * Moves the teaching slots of one timetable row to a new time range in a single action. The
 * constructor prefills the range from the row's first teaching slot, or from a fallback worked out
 * from the period number. Save checks the range, the active timetable and clashes before it starts
 * any write, then closes the dialog and counts the results from locals.
 */
#include "screens/timetable/period_edit_dialog.h"

#include "components/timetable_colors.h"
#include "fluent/button.h"
#include "platform/async.h"
#include "providers/timetable_provider.h"
#include "rules/timetable_rules.h"
#include "screens/timetable/timetable_slots.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace rules = timetable_rules;

PeriodEditDialog::PeriodEditDialog(TimetableProvider& timetable, const ClassProvider& classes,
                                   QString rowKey, int periodNumber, TimetableNotifier notify,
                                   QWidget* parent)
    : TimetableDialog(QStringLiteral("Edit Period ") + QString::number(periodNumber),
                      std::move(notify), parent),
      m_timetable(timetable),
      m_classes(classes),
      m_rowKey(std::move(rowKey)) {
    setObjectName(QStringLiteral("periodEditDialog"));
    setContentWidth(400);

    // Selected with the same arguments as in save(), so the times shown come from the set that
    // will be moved.
    const rules::SlotList teaching =
        rules::rowSlots(slotsInForce(m_timetable, m_classes), m_rowKey, false);
    // A row without teaching slots passes null here, since first() must not be called on an empty
    // list.
    const rules::TimeRange times =
        rules::openingTimes(teaching.isEmpty() ? nullptr : teaching.first().get(), m_rowKey,
                            rules::periodFallback(periodNumber));

    addCaption(QStringLiteral("Time Range"));
    addTimeRange(times.start, times.end, timetable_colors::blue());
    addButtons(QStringLiteral("Save"), [this] { detach(save()); });
}

QCoro::Task<> PeriodEditDialog::save() {
    if (m_busy)
        co_return;
    const QTime start = m_times->start();
    const QTime end = m_times->end();
    if (!endsAfterStart())
        co_return;
    if (!m_timetable.activeTimetable()) {
        notify(QStringLiteral("No active timetable found"), fluent::InfoBarSeverity::Error);
        co_return;
    }
    // Read again at the press, so the clash check sees the slots as they are now.
    const rules::SlotList inForce = slotsInForce(m_timetable, m_classes);
    const rules::SlotList moved = rules::rowSlots(inForce, m_rowKey, false);
    switch (rules::clashAfterMove(inForce, moved, start, end)) {
        case rules::Clash::Class:
            notify(QStringLiteral("Time conflict with another period in this class"),
                   fluent::InfoBarSeverity::Error);
            co_return;
        case rules::Clash::Teacher:
            notify(QStringLiteral("A teacher of this period is busy at this time"),
                   fluent::InfoBarSeverity::Error);
            co_return;
        case rules::Clash::None:
            break;
    }

    // Set only after the checks, so a refusal leaves the button usable.
    m_busy = true;
    // The dialog deletes itself once closed, so nothing after the first co_await may touch a
    // member.
    QPointer<TimetableProvider> store(&m_timetable);
    const TimetableNotifier report = m_notify;
    // Every save starts at once; the results are gathered afterwards.
    std::vector<QCoro::Task<bool>> saves;
    saves.reserve(size_t(moved.size()));
    for (const rules::SlotPtr& s : moved)
        saves.push_back(m_timetable.saveSlot(rules::withTimes(*s, start, end)));
    accept();
    int saved = 0;
    for (QCoro::Task<bool>& t : saves)
        if (co_await std::move(t))
            ++saved;
    // With 3 of 5 saves done the message ends "(moved for 3 of 5 classes)"; full success reports
    // nothing.
    if (saved < int(moved.size()) && store && report)
        report(QStringLiteral("Error updating period: ") +
                   store->error().value_or(QStringLiteral("the period was not saved")) +
                   QStringLiteral(" (moved for %1 of %2 classes)").arg(saved).arg(moved.size()),
               fluent::InfoBarSeverity::Error);
}
