/*
 * Gives the timetable's dialogs their common parts: captions, a pair of time pickers with an
 * optional duration box, the buttons and the handling of Enter. TimeRangeFields holds the two
 * times itself; a pick or setRange() stores them, refresh() copies them to the pickers and the
 * box, and then changed() is emitted. A dialog adds its time range before it relies on
 * endsAfterStart(), which reads those fields and sends a refusal through the notifier.
 */
#include "screens/timetable/timetable_dialog.h"

#include "components/timetable_colors.h"
#include "fluent/button.h"
#include "fluent/pickers.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "rules/timetable_rules.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QWidget* captioned(const QString& caption, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = fluent::plainLabel(caption, box);
    fluent::setTextStyle(label, fluent::TextStyle::Caption);
    column->addWidget(label);
    // The fields are created without a parent; from here the box owns them.
    field->setParent(box);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(field);
    return box;
}

}  // namespace

TimeRangeFields::TimeRangeFields(const QTime& start, const QTime& end, const QColor& durationColor,
                                 QWidget* parent)
    : QWidget(parent), m_start(start), m_end(end) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    m_startPicker = new fluent::TimePicker();
    m_startPicker->setObjectName(QStringLiteral("startTime"));
    m_endPicker = new fluent::TimePicker();
    m_endPicker->setObjectName(QStringLiteral("endTime"));
    row->addWidget(captioned(QStringLiteral("Start Time"), m_startPicker, this), 1);
    row->addWidget(captioned(QStringLiteral("End Time"), m_endPicker, this), 1);
    column->addLayout(row);
    if (durationColor.isValid()) {
        // Stays null without a valid colour, which is why refresh() tests it.
        m_duration = fluent::plainLabel({}, this);
        m_duration->setObjectName(QStringLiteral("durationText"));
        const QColor text = timetable_colors::text(durationColor);
        const QColor ground = timetable_colors::tint(durationColor, 0.1);
        // HexArgb keeps the alpha of the tints; the default colour name would drop it and paint
        // them opaque.
        m_duration->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3;"
                           " border-radius: 4px; padding: 8px; }")
                .arg(text.name(QColor::HexArgb), ground.name(QColor::HexArgb),
                     timetable_colors::tint(durationColor, 0.4).name(QColor::HexArgb)));
        fluent::setTextStyle(m_duration, fluent::TextStyle::BodyStrong);
        column->addWidget(m_duration);
    }
    // The time is stored before changed() goes out, so a listener that asks for start() or
    // durationMinutes() gets the new value.
    connect(m_startPicker, &fluent::TimePicker::timeChosen, this, [this](const QTime& t) {
        m_start = t;
        refresh();
        Q_EMIT changed();
    });
    connect(m_endPicker, &fluent::TimePicker::timeChosen, this, [this](const QTime& t) {
        m_end = t;
        refresh();
        Q_EMIT changed();
    });
    // Fills the pickers for the first time without emitting changed().
    refresh();
}

// 09:00 to 09:45 gives 45, and 10:00 to 09:30 gives -30: a range does not run past midnight.
int TimeRangeFields::durationMinutes() const {
    return timetable_rules::minutesOf(m_end) - timetable_rules::minutesOf(m_start);
}

// Emits changed() once for both times, even when they are the same as before.
void TimeRangeFields::setRange(const QTime& start, const QTime& end) {
    m_start = start;
    m_end = end;
    refresh();
    Q_EMIT changed();
}

void TimeRangeFields::refresh() {
    m_startPicker->setTime(m_start);
    m_endPicker->setTime(m_end);
    if (m_duration)
        m_duration->setText(QStringLiteral("Duration: ") + QString::number(durationMinutes()) +
                            QStringLiteral(" minutes"));
}

TimetableDialog::TimetableDialog(const QString& title, TimetableNotifier notify, QWidget* parent)
    : ContentDialog(parent, title), m_notify(std::move(notify)) {
    // Code that resumes after an await must therefore check that the dialog still exists, or use
    // nothing of it.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TimetableDialog::addButtons(const QString& actionText, std::function<void()> onAction) {
    addCancelButton();
    m_action = new fluent::FilledButton(actionText);
    m_action->setObjectName(actionText);
    m_action->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttonLayout()->addWidget(m_action, 1);
    // As the kit's filled buttons: Enter right after opening presses it.
    m_action->setFocus();
    connect(m_action, &QAbstractButton::clicked, this, std::move(onAction));
}

void TimetableDialog::notify(const QString& message, fluent::InfoBarSeverity severity) const {
    // Calling an empty std::function would throw, so a dialog without a notifier stays silent.
    if (m_notify)
        m_notify(message, severity);
}

void TimetableDialog::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // This dialog's own focus: the application's may lie in another window.
    QWidget* focus = focusWidget();
    // Enter in a multi-line editor has to reach the base class. With no focus widget both casts
    // give null, and Enter goes to the action button.
    const bool multiLine = qobject_cast<QPlainTextEdit*>(focus) != nullptr ||
                           qobject_cast<QTextEdit*>(focus) != nullptr;
    if (enter && e->modifiers() == Qt::NoModifier && !multiLine && m_action &&
        m_action->isEnabled()) {
        // A focused plain button ("Cancel", "Clear Slot") keeps its own meaning.
        auto* button = qobject_cast<fluent::Button*>(focus);
        if (button && button != m_action)
            button->click();
        else
            m_action->click();
        // Handled here, so the base class does not act on the same press a second time.
        return;
    }
    ContentDialog::keyPressEvent(e);
}

QLabel* TimetableDialog::addCaption(const QString& text) {
    auto* label = fluent::plainLabel(text, this);
    fluent::setTextStyle(label, fluent::TextStyle::BodyStrong);
    contentLayout()->addWidget(label);
    return label;
}

TimeRangeFields* TimetableDialog::addTimeRange(const QTime& start, const QTime& end,
                                               const QColor& durationColor) {
    // Kept in m_times, which endsAfterStart() and the save code of the dialogs read.
    m_times = new TimeRangeFields(start, end, durationColor, this);
    contentLayout()->addWidget(m_times);
    return m_times;
}

bool TimetableDialog::endsAfterStart(const QString& refusal) const {
    // Equal times give 0 minutes and are refused as well, as is a dialog to which no time range
    // was added.
    if (m_times && m_times->durationMinutes() > 0)
        return true;
    notify(refusal, fluent::InfoBarSeverity::Error);
    return false;
}
