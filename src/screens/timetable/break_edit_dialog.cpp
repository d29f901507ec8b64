/*
 * Gives the break slots of one row a common type and common times. The constructor finds them by
 * the row key and fills the fields from the first, and Save starts a coroutine that looks them up
 * again and saves one after another. Once saving has begun, the coroutine relies on local copies
 * and guarded pointers, because the dialog may be destroyed during a wait. Deletion is left to the
 * receiver of deleteRequested.
 */
#include "screens/timetable/break_edit_dialog.h"

#include "components/timetable_colors.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "platform/async.h"
#include "providers/timetable_provider.h"
#include "rules/timetable_rules.h"
#include "screens/timetable/timetable_slots.h"

#include <QPointer>
#include <QVBoxLayout>

namespace rules = timetable_rules;

BreakEditDialog::BreakEditDialog(TimetableProvider& timetable, const ClassProvider& classes,
                                 QString rowKey, TimetableNotifier notify, QWidget* parent)
    : TimetableDialog(QStringLiteral("Edit Break Time"), std::move(notify), parent),
      m_timetable(timetable),
      m_classes(classes),
      m_rowKey(std::move(rowKey)) {
    setObjectName(QStringLiteral("breakEditDialog"));
    setContentWidth(400);

    const rules::SlotList breaks =
        rules::rowSlots(slotsInForce(m_timetable, m_classes), m_rowKey, true);
    // The first break stands for the whole row in the fields. If the others differ from it in type
    // or times, a save brings them into line.
    const rules::SlotPtr first = breaks.isEmpty() ? nullptr : breaks.first();
    // There may be no first slot, so openingTimes() also gets the row key and 12:45 to 13:30 to
    // fall back on.
    const rules::TimeRange times =
        rules::openingTimes(first.get(), m_rowKey, {QTime(12, 45), QTime(13, 30)});
    m_type = first && first->breakType ? *first->breakType : QStringLiteral("Break");

    addCaption(QStringLiteral("Break Type"));
    m_typeBox = new fluent::ComboBox(this);
    m_typeBox->setObjectName(QStringLiteral("breakType"));
    m_typeBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const char* type : {"Break", "Lunch", "Assembly", "Prayer"})
        m_typeBox->addOption(QString::fromLatin1(type), QString::fromLatin1(type));
    // m_type is not changed by this, so a stored type outside the four options is kept and saved
    // again unless another one is chosen.
    m_typeBox->setValue(m_type);
    contentLayout()->addWidget(m_typeBox);
    connect(m_typeBox, &fluent::ComboBox::valueChosen, this, [this](const QVariant& v) {
        m_type = v.toString().isEmpty() ? QStringLiteral("Break") : v.toString();
    });

    addCaption(QStringLiteral("Time Range"));
    addTimeRange(times.start, times.end, timetable_colors::orange());

    m_delete = new fluent::Button(Icon::Delete, QStringLiteral("Delete Break"), this);
    m_delete->setObjectName(QStringLiteral("Delete Break"));
    m_delete->setForegroundColor(timetable_colors::text(timetable_colors::red()));
    contentLayout()->addWidget(m_delete, 0, Qt::AlignLeft);
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        // The key is copied before the dialog closes, and the signal goes out after reject(), so
        // the receiver can open a question of its own without this dialog in the way.
        const QString key = m_rowKey;
        reject();
        Q_EMIT deleteRequested(key);
    });

    addButtons(QStringLiteral("Save"), [this] { detach(save()); });
}

// Each refusal returns before m_busy is set, which leaves the dialog open and usable.
QCoro::Task<> BreakEditDialog::save() {
    if (m_busy)
        co_return;
    QPointer self(this);
    const QTime start = m_times->start();
    const QTime end = m_times->end();
    if (!endsAfterStart())
        co_return;
    if (!m_timetable.activeTimetable()) {
        notify(QStringLiteral("No active timetable found"), fluent::InfoBarSeverity::Error);
        co_return;
    }
    if (m_type.isEmpty()) {
        notify(QStringLiteral("Please select a break type"), fluent::InfoBarSeverity::Error);
        co_return;
    }
    const rules::SlotList inForce = slotsInForce(m_timetable, m_classes);
    // The row is read again because the timetable may have changed since the dialog opened; the
    // breaks may even be gone by now.
    const rules::SlotList breaks = rules::rowSlots(inForce, m_rowKey, true);
    if (breaks.isEmpty()) {
        notify(QStringLiteral("No break periods found to update"),
               fluent::InfoBarSeverity::Warning);
        co_return;
    }

    // Blocks a second press during the saves. The type and the notifier are copied below because
    // the members may not outlive the first wait.
    m_busy = true;
    const QString type = m_type;
    QPointer<TimetableProvider> store(&m_timetable);
    const TimetableNotifier report = m_notify;
    int saved = 0;
    for (const rules::SlotPtr& s : breaks) {
        // Type and times are set on a copy, so the other fields of each slot carry over.
        TimetableSlot copy = rules::withTimes(*s, start, end);
        copy.breakType = type;
        if (!store)
            co_return;
        // A failed save is only left out of the count, and the loop goes on with the next class.
        if (co_await store->saveSlot(std::move(copy)))
            ++saved;
    }
    // The dialog closes even when some saves failed; the report below then tells how many went
    // through.
    if (self)
        self->accept();
    if (!store || !report)
        co_return;
    if (saved < breaks.size()) {
        report(QStringLiteral("Error updating break: ") +
                   store->error().value_or(QStringLiteral("the break was not saved")) +
                   QStringLiteral(" (updated for %1 of %2 classes)").arg(saved).arg(breaks.size()),
               fluent::InfoBarSeverity::Error);
        co_return;
    }
    report(type + QStringLiteral(" updated successfully for ") + QString::number(saved) +
               QStringLiteral(" classes"),
           fluent::InfoBarSeverity::Success);
}
