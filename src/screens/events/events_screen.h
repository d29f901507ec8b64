#pragma once

#include "components/list_page.h"
#include "providers/event_provider.h"

#include <QDate>

#include <optional>

class AppContext;
class EventDialog;
struct EventDraft;

// The school events page: the event store's page, or every event matching
// the status, priority and search filters; a details panel beside it; the
// event dialog to add or edit an event. A save that fails opens the dialog
// again with what was typed.
class EventsScreen : public RecordListPage<EventModel> {
    Q_OBJECT
public:
    explicit EventsScreen(AppContext& context, QWidget* parent = nullptr);

    // The event dialog, empty or on an event; it reports through bars.
    EventDialog* showAddEventDialog();
    EventDialog* showEditEventDialog(const EventModel& event);

private:
    const RecordList<EventModel>& records() const override;
    TableCell cell(const EventModel& e, int column) const override;
    QString displayName(const EventModel& e) const override { return e.title; }
    QString listTitle() const override;
    void onAddClicked() override { showAddEventDialog(); }
    void prepare() override;
    void onEdit(const EventPtr& e) override { showEditEventDialog(*e); }
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;

    EventDialog* openDialog(const std::optional<EventModel>& event, const EventDraft& draft);
    QCoro::Task<> saveEvent(std::optional<EventModel> editing, EventModel record, EventDraft draft);

    EventProvider& m_events;
    QDate m_today;
};
