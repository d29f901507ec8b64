/*
 * Builds the form for adding or editing an event and turns its fields back into a record.
 * EventDraft::of() makes the starting values, the constructor fills the controls from them, and
 * save() runs the checks before it emits saved() and closes. Texts, priority and icon live in
 * their controls, while the two dates live in m_start and m_end and reach the pickers through
 * showDates(). draft() hands back the fields as typed, record() the trimmed event to store.
 */
#include "screens/events/event_dialog.h"

#include "components/form_fields.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/pickers.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "models/record_status.h"
#include "platform/clock.h"
#include "rules/event_rules.h"
#include "screens/events/event_look.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Days offered before and after today while the event's own dates need no wider range.
constexpr int kDaysBack = 365;
constexpr int kDaysAhead = 730;

// A field of the dialog under its caption, as wide as its column.
QWidget* field(const QString& caption, QWidget* control) {
    control->setSizePolicy(QSizePolicy::Expanding, control->sizePolicy().verticalPolicy());
    return labelAbove(caption, control);
}

QHBoxLayout* sideBySide(QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

}  // namespace

EventDraft EventDraft::of(const std::optional<EventModel>& event) {
    if (event)
        return {event->title, event->description, event->priority,
                event->icon,  event->startDate,   event->endDate};
    // One reading of the clock serves both dates, so a new event ends exactly when it starts.
    const Timestamp now = Clock::now();
    return {QString(), QString(), QStringLiteral("medium"), QStringLiteral("calendar"), now, now};
}

EventDialog::EventDialog(const std::optional<EventModel>& event, const EventDraft& draft,
                         int barDuration, QWidget* parent)
    : ContentDialog(parent, event ? QStringLiteral("Edit Event") : QStringLiteral("Add New Event")),
      m_event(event),
      m_barDuration(barDuration),
      m_start(draft.start),
      m_end(draft.end) {
    setObjectName(QStringLiteral("eventDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setContentWidth(520);
    QVBoxLayout* column = contentLayout();
    column->setSpacing(14);

    m_title = new fluent::TextBox();
    m_title->setObjectName(QStringLiteral("eventTitle"));
    m_title->setPlaceholderText(QStringLiteral("Enter event title"));
    m_title->setText(draft.title);
    column->addWidget(field(QStringLiteral("Title *"), m_title));

    m_description = new fluent::TextArea(4);
    m_description->setObjectName(QStringLiteral("eventDescription"));
    m_description->setPlaceholderText(QStringLiteral("Enter event description (optional)"));
    m_description->setMaxLength(kDescriptionLength);
    m_description->setText(draft.description);
    column->addWidget(field(QStringLiteral("Description"), m_description));

    m_startPicker = new fluent::DatePicker();
    m_startPicker->setObjectName(QStringLiteral("startDate"));
    m_endPicker = new fluent::DatePicker();
    m_endPicker->setObjectName(QStringLiteral("endDate"));
    column->addLayout(sideBySide(field(QStringLiteral("Start Date *"), m_startPicker),
                                 field(QStringLiteral("End Date *"), m_endPicker)));
    connect(m_startPicker, &fluent::DatePicker::dateChosen, this, &EventDialog::startChosen);
    connect(m_endPicker, &fluent::DatePicker::dateChosen, this, &EventDialog::endChosen);
    showDates();

    // A stored word the lists do not offer shows as the placeholder and is kept.
    m_priority = new fluent::ComboBox();
    m_priority->setObjectName(QStringLiteral("eventPriority"));
    for (const QString& p : event_look::priorities()) m_priority->addOption(p.toUpper(), p);
    m_priority->setValue(draft.priority);
    m_icon = new fluent::ComboBox();
    m_icon->setObjectName(QStringLiteral("eventIcon"));
    for (const QString& name : event_look::iconNames())
        m_icon->addOption(name.toUpper(), name, event_look::icon(name).glyph);
    m_icon->setValue(draft.icon);
    column->addLayout(sideBySide(field(QStringLiteral("Priority *"), m_priority),
                                 field(QStringLiteral("Icon"), m_icon)));

    addCancelButton();
    // Not a closing button: a refused save keeps the dialog open.
    m_save = new fluent::FilledButton(event ? QStringLiteral("Update") : QStringLiteral("Add"));
    m_save->setObjectName(QStringLiteral("eventSave"));
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttonLayout()->addWidget(m_save, 1);
    connect(m_save, &QAbstractButton::clicked, this, &EventDialog::save);
    fluent::setDefaultButton(this, m_save);
    m_title->setFocus();
}

// The picker yields a day alone, so the start becomes 00:00 of that day and any time it carried is
// dropped. An end left behind is pulled along: from 3 to 5 March, choosing the 8th gives 8 to 8
// March, while choosing the 4th leaves the end on the 5th.
void EventDialog::startChosen(const QDate& day) {
    m_start = Timestamp(day, QTime(0, 0));
    if (m_end < m_start)
        m_end = m_start;
    showDates();
}

void EventDialog::endChosen(const QDate& day) {
    m_end = Timestamp(day, QTime(0, 0));
    showDates();
}

// Both ranges stretch to take in the event's own days: a start 400 days ago opens the start picker
// 400 days back instead of 365, and one 800 days ahead extends it to 800 instead of 730. m_start
// and m_end are read but not written, so an edit that touches no picker stores both with their
// times unchanged.
void EventDialog::showDates() {
    const QDate today = Clock::now().date();
    const QDate last = today.addDays(kDaysAhead);
    const QDate startDay = m_start.date();
    const QDate endDay = m_end.date();
    // A start older than the offered range (or beyond it) stays selectable, so
    // that opening its picker and pressing OK never moves it.
    m_startPicker->setRange(std::min(today.addDays(-kDaysBack), startDay),
                            std::max(last, startDay));
    m_startPicker->setDate(startDay);
    // Never a day before the start; shown on the start while the end lies before it.
    m_endPicker->setRange(startDay, std::max({last, startDay, endDay}));
    m_endPicker->setDate(endDay);
}

// The texts are not trimmed, so a dialog opened from this draft shows them just as they were
// typed.
EventDraft EventDialog::draft() const {
    return {m_title->text(),
            m_description->text(),
            m_priority->value().toString(),
            m_icon->value().toString(),
            m_start,
            m_end};
}

// Starts from an empty EventModel and takes the id, status and creation time from m_event, the
// rest from the fields. A member added to EventModel has to be set here too, or an edit would hand
// it out with its default. A new event has no id.
EventModel EventDialog::record() const {
    const Timestamp now = Clock::now();
    EventModel e;
    e.id = m_event ? m_event->id : std::nullopt;
    e.title = m_title->text().trimmed();
    e.description = m_description->text().trimmed();
    e.startDate = m_start;
    e.endDate = m_end;
    e.icon = m_icon->value().toString();
    // An edit keeps the stored status (a cancelled event stays cancelled); the
    // store's next load works out the others from the dates.
    e.status = m_event ? m_event->status : record_status::kUpcoming;
    e.priority = m_priority->value().toString();
    // A stored event without a valid creation time gets the present one.
    e.createdAt = m_event && m_event->createdAt.isValid() ? m_event->createdAt : now;
    e.updatedAt = now;
    return e;
}

// The first problem found is the one shown: the title and dates are checked first, the
// description's length after them.
void EventDialog::save() {
    std::optional<QString> problem = event_rules::saveProblem(m_title->text(), m_start, m_end);
    if (!problem)
        problem = m_description->lengthRefusal(QStringLiteral("the description"));
    if (problem) {
        // Over this dialog, the topmost window; a check's bar has no close button.
        if (fluent::InfoBar* bar =
                fluent::showInfoBar(this, QStringLiteral("Validation Error"), *problem,
                                    fluent::InfoBarSeverity::Error, m_barDuration))
            bar->setClosable(false);
        return;
    }
    // The signal goes out before accept(), so a directly connected slot can still call draft() on
    // the dialog; once closed, the dialog is deleted through WA_DeleteOnClose.
    Q_EMIT saved(record());
    accept();
}
