/*
 * Collects the kind and times of a new period and writes it as one slot for each class with an id.
 * The constructor suggests times from the slots in force, and the controls keep m_isBreak and
 * m_breakTypeValue current until the add button starts addPeriod(). That coroutine makes its
 * checks before the first write, then saves class after class and reports the outcome through the
 * notifier. It works on local copies while saving, because the dialog may be gone by then. Slots
 * saved before a failure stay saved.
 */
#include "screens/timetable/add_period_dialog.h"

#include "components/timetable_colors.h"
#include "fluent/check_box.h"
#include "fluent/combo_box.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "providers/class_provider.h"
#include "providers/timetable_provider.h"
#include "rules/timetable_rules.h"
#include "screens/timetable/timetable_slots.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace rules = timetable_rules;

// The class list is a copy taken at opening, so a class added while the dialog is open gets no
// slot. The store itself is kept as well, since slotsInForce() needs it at opening and again when
// adding.
AddPeriodDialog::AddPeriodDialog(TimetableProvider& timetable, const ClassProvider& classes,
                                 TimetableNotifier notify, QWidget* parent)
    : TimetableDialog(QStringLiteral("Add New Period"), std::move(notify), parent),
      m_timetable(timetable),
      m_classStore(classes),
      m_classes(classes.allClasses()) {
    setObjectName(QStringLiteral("addPeriodDialog"));
    setContentWidth(420);

    auto* kinds = new QHBoxLayout();
    kinds->setSpacing(24);
    m_teaching = new fluent::RadioButton(QStringLiteral("Teaching Period"), this);
    m_teaching->setObjectName(QStringLiteral("teachingPeriod"));
    m_break = new fluent::RadioButton(QStringLiteral("Break/Lunch"), this);
    m_break->setObjectName(QStringLiteral("breakPeriod"));
    // The group lets only one of the two buttons be checked, so the toggled signal of m_teaching
    // alone is enough to tell the kind.
    auto* group = new QButtonGroup(this);
    group->addButton(m_teaching);
    group->addButton(m_break);
    // Set before the signal is connected, so the handler does not run; m_isBreak starts as false
    // and already agrees.
    m_teaching->setChecked(true);
    kinds->addWidget(m_teaching);
    kinds->addWidget(m_break);
    kinds->addStretch(1);
    contentLayout()->addLayout(kinds);

    m_breakTypeRow = new QWidget(this);
    auto* typeColumn = new QVBoxLayout(m_breakTypeRow);
    typeColumn->setContentsMargins(0, 0, 0, 0);
    typeColumn->setSpacing(4);
    auto* typeLabel = fluent::plainLabel(QStringLiteral("Break Type"), m_breakTypeRow);
    fluent::setTextStyle(typeLabel, fluent::TextStyle::BodyStrong);
    typeColumn->addWidget(typeLabel);
    m_breakType = new fluent::ComboBox(m_breakTypeRow);
    m_breakType->setObjectName(QStringLiteral("breakType"));
    // Each word is both the text shown and the value that ends up in the slot's breakType.
    for (const char* type : {"Break", "Lunch", "Assembly"})
        m_breakType->addOption(QString::fromLatin1(type), QString::fromLatin1(type));
    m_breakType->setValue(m_breakTypeValue);
    m_breakType->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    typeColumn->addWidget(m_breakType);
    contentLayout()->addWidget(m_breakTypeRow);

    auto* rangeHead = new QHBoxLayout();
    rangeHead->setSpacing(8);
    auto* rangeLabel = fluent::plainLabel(QStringLiteral("Time Range"), this);
    fluent::setTextStyle(rangeLabel, fluent::TextStyle::BodyStrong);
    rangeHead->addWidget(rangeLabel);
    auto* badge = fluent::plainLabel(QStringLiteral("Auto-calculated"), this);
    badge->setObjectName(QStringLiteral("autoBadge"));
    // HexArgb writes the alpha as well, which a plain name() would drop from the tint.
    badge->setStyleSheet(
        QStringLiteral(
            "QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 6px; }")
            .arg(timetable_colors::text(timetable_colors::blue()).name(QColor::HexArgb),
                 timetable_colors::tint(timetable_colors::blue(), 0.12).name(QColor::HexArgb)));
    fluent::setTextStyle(badge, 11, QFont::DemiBold);
    rangeHead->addWidget(badge);
    rangeHead->addStretch(1);
    contentLayout()->addLayout(rangeHead);
    auto* hint = fluent::wrappedLabel(
        QStringLiteral("Start time automatically set to continue from the last period"), this);
    fluent::setTextStyle(hint, fluent::TextStyle::Caption);
    QFont italic = hint->font();
    italic.setItalic(true);
    hint->setFont(italic);
    QPalette grey = hint->palette();
    grey.setColor(QPalette::WindowText, fluent::Theme::instance().colors().secondaryText);
    hint->setPalette(grey);
    contentLayout()->addWidget(hint);

    // This is only a suggestion made at opening; addPeriod() reads both fields again and checks
    // them against the slots of that moment.
    const rules::TimeRange next = rules::nextTimeSlot(slotsInForce(m_timetable, m_classStore));
    addTimeRange(next.start, next.end, timetable_colors::blue());

    addButtons(QStringLiteral("Add Period"), [this] { detach(addPeriod()); });

    connect(m_teaching, &QAbstractButton::toggled, this, [this](bool on) {
        m_isBreak = !on;
        showKind();
    });
    // An empty choice falls back to "Break", so the slot text cannot end in empty brackets.
    connect(m_breakType, &fluent::ComboBox::valueChosen, this, [this](const QVariant& v) {
        m_breakTypeValue = v.toString().isEmpty() ? QStringLiteral("Break") : v.toString();
    });
    showKind();
}

// The size is adjusted after the row is shown or hidden, because the height the content needs
// changes with it.
void AddPeriodDialog::showKind() {
    m_breakTypeRow->setVisible(m_isBreak);
    adjustSize();
}

// All refusals come before m_busy is set, so after one of them the user can correct the input and
// press again.
QCoro::Task<> AddPeriodDialog::addPeriod() {
    if (m_busy)
        co_return;
    QPointer self(this);
    const QTime start = m_times->start();
    const QTime end = m_times->end();
    if (!endsAfterStart())
        co_return;
    const auto timetable = m_timetable.activeTimetable();
    if (!timetable || !timetable->id) {
        notify(QStringLiteral("No active timetable found. Please create a timetable first."),
               fluent::InfoBarSeverity::Error);
        co_return;
    }
    const QString startText = rules::formatTimeOfDay(start);
    const QString endText = rules::formatTimeOfDay(end);
    QString timeSlot = startText + QStringLiteral(" - ") + endText;
    // The break type is part of the text, so a lunch ends in " (Lunch)" and differs from a
    // teaching period at the same times. The comparison of texts below does not catch such a pair;
    // the conflict check after it works on the times themselves.
    if (m_isBreak)
        timeSlot += QStringLiteral(" (") + m_breakTypeValue + u')';
    const rules::SlotList slots = slotsInForce(m_timetable, m_classStore);
    for (const rules::SlotPtr& s : slots) {
        if (s->timeSlot == timeSlot) {
            notify(QStringLiteral("A period already exists at this time slot"),
                   fluent::InfoBarSeverity::Error);
            co_return;
        }
    }
    // A row overlapping another period of a class could never have that
    // class's cell saved.
    for (const ClassPtr& c : m_classes) {
        // The new period has no id yet, so nullopt exempts no slot from the comparison. A class
        // without an id is passed over here as it is in the save loop.
        if (c->id && rules::hasTimeConflictWithOtherSlots(slots, QString::number(*c->id), start,
                                                          end, std::nullopt)) {
            notify(QStringLiteral("Time conflict with another period in this class"),
                   fluent::InfoBarSeverity::Error);
            co_return;
        }
    }

    // Set before the first wait, so a second press while the saves run returns at the top.
    m_busy = true;
    const qint64 timetableId = *timetable->id;
    // The result is positive because endsAfterStart() has passed: 08:45 to 09:30 gives 45.
    const int duration = rules::minutesOf(end) - rules::minutesOf(start);
    // From here on the coroutine uses locals in place of members, since the dialog can be deleted
    // during any of the waits below. A member read inside the loop would then be a read of freed
    // memory.
    const RecordList<ClassModel> classes = m_classes;
    const bool isBreak = m_isBreak;
    const QString breakType = m_breakTypeValue;
    QPointer<TimetableProvider> store(&m_timetable);
    const TimetableNotifier report = m_notify;
    int saved = 0;
    int tried = 0;
    for (const ClassPtr& c : classes) {
        if (!c->id)
            continue;
        TimetableSlot slot;
        slot.timetableId = timetableId;
        slot.classId = QString::number(*c->id);
        slot.className = c->className;
        slot.startTime = startText;
        slot.endTime = endText;
        slot.timeSlot = timeSlot;
        slot.isBreak = isBreak;
        if (isBreak)
            slot.breakType = breakType;
        slot.duration = duration;
        // The provider can go away between two saves as well, so it is checked before each one. In
        // that case the coroutine ends without a report.
        if (!store)
            co_return;
        // Only classes with an id count as tried, so a skipped class does not look like a failed
        // save: five classes, one of them without an id, give 4.
        ++tried;
        // A failed save does not stop the loop; the remaining classes still get their slot.
        if (co_await store->saveSlot(std::move(slot)))
            ++saved;
    }
    if (!store)
        co_return;
    // The saves run to the end even when the dialog is gone meanwhile.
    if (self)
        self->accept();
    // If three of four saves went through, the message ends in "(saved for 3 of 4 classes)". The
    // error text is read after the loop, so it is the one the store holds at that point and not a
    // list of all failures.
    if (saved < tried) {
        if (report)
            report(QStringLiteral("Error adding period: ") +
                       store->error().value_or(QStringLiteral("the period was not saved")) +
                       QStringLiteral(" (saved for %1 of %2 classes)").arg(saved).arg(tried),
                   fluent::InfoBarSeverity::Error);
        co_return;
    }
    if (report)
        report(isBreak ? QString(breakType +
                                 QStringLiteral(" period added successfully for all classes"))
                       : QString(QStringLiteral("New teaching period added successfully for ") +
                                 QString::number(saved) + QStringLiteral(" classes")),
               fluent::InfoBarSeverity::Success);
}
