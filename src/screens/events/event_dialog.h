#pragma once

#include "fluent/content_dialog.h"
#include "models/event_model.h"

#include <optional>

class QDate;
namespace fluent {
class ComboBox;
class DatePicker;
class FilledButton;
class TextArea;
class TextBox;
}  // namespace fluent

// What the event dialog's fields hold; a dialog opened again after a failed
// save starts from what was typed.
struct EventDraft {
    QString title;
    QString description;
    QString priority;
    QString icon;
    Timestamp start;
    Timestamp end;

    // The fields of a new event (now for both dates) or of a stored one.
    static EventDraft of(const std::optional<EventModel>& event);
};

// "Add New Event" or, given an event, "Edit Event": title, description, the
// two dates, priority and icon. "Add"/"Update" checks the title and the order
// of the dates (a refusal shows its bar over the dialog, which stays), then
// hands the record out through saved() and closes. Deletes itself when closed.
class EventDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    EventDialog(const std::optional<EventModel>& event, const EventDraft& draft, int barDuration,
                QWidget* parent);

    bool isEditing() const { return m_event.has_value(); }
    EventDraft draft() const;
    // The record a save would write now.
    EventModel record() const;

    fluent::TextBox* titleBox() const { return m_title; }
    fluent::TextArea* descriptionBox() const { return m_description; }
    fluent::DatePicker* startPicker() const { return m_startPicker; }
    fluent::DatePicker* endPicker() const { return m_endPicker; }
    fluent::ComboBox* priorityBox() const { return m_priority; }
    fluent::ComboBox* iconBox() const { return m_icon; }
    fluent::FilledButton* saveButton() const { return m_save; }

Q_SIGNALS:
    void saved(const EventModel& record);

private:
    void startChosen(const QDate& day);
    void endChosen(const QDate& day);
    void showDates();
    void save();

    std::optional<EventModel> m_event;
    int m_barDuration;
    Timestamp m_start;
    Timestamp m_end;
    fluent::TextBox* m_title;
    fluent::TextArea* m_description;
    fluent::DatePicker* m_startPicker;
    fluent::DatePicker* m_endPicker;
    fluent::ComboBox* m_priority;
    fluent::ComboBox* m_icon;
    fluent::FilledButton* m_save;
};
