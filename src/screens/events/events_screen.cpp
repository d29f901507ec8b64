/*
 * Sets up a list page over the event store and joins the event dialog and the details panel to it.
 * eventsSetup() describes the columns, filters, texts and store calls, and the overrides supply
 * the title, cells and panel. A save goes from the dialog's saved() signal, connected in
 * openDialog(), into the coroutine saveEvent(), which writes the event and then reports success or
 * opens the dialog again. prepare() refreshes m_today, the day that the status cells and the panel
 * are given.
 */
#include "screens/events/events_screen.h"

#include "components/first_frame.h"
#include "context/app_context.h"
#include "fluent/accent_colors.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "platform/clock.h"
#include "rules/event_rules.h"
#include "screens/events/event_details.h"
#include "screens/events/event_dialog.h"
#include "screens/events/event_look.h"

namespace {

// These values are positions in the column list of eventsSetup(), so both must keep the same
// order: StartDate is 2, the third entry there.
enum Column { SerialNumber, Title, StartDate, EndDate, Priority, Status, Actions };

// The lambdas hold the store by reference or pointer, not as a copy, so the store must outlive
// whatever keeps this setup.
ListPageSetup eventsSetup(EventProvider& store) {
    ListPageSetup s = ListPageSetup::named(QStringLiteral("Event"), QStringLiteral("Events"));
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    s.columns = {
        {QStringLiteral("S/N"), 40},
        {QStringLiteral("Title"), 0, 1},
        {QStringLiteral("Start Date"), 88},
        {QStringLiteral("End Date"), 88},
        {QStringLiteral("Priority"), 80, 1, centre},
        {QStringLiteral("Status"), 96, 1, centre},
        {QStringLiteral("Actions"), 100, 1, centre, true},
    };
    s.header.searchPlaceholder = QStringLiteral("Search events...");
    s.header.withExport = false;
    s.empty = {event_look::genericGlyph(), QStringLiteral("No events found"),
               QStringLiteral("Add your first event to get started")};
    s.emptySearch = {Icon::Search, QStringLiteral("No events match your filters"),
                     QStringLiteral("Try adjusting your filters")};
    s.store = &store;
    s.storePaging = &store;
    // Retry and the pager load the store's page without filters.
    s.load = [&store] {
        detach(store.loadPage());
    };
    s.remove = [store = &store](qint64 id) {
        return store->deleteEvent(id);
    };
    s.serialAcrossPages = false;
    s.searchOnPage = false;
    s.selection = false;
    s.ringHidesHeader = false;
    s.rowActions = {QStringLiteral("edit"), QStringLiteral("view"), QStringLiteral("delete")};
    s.closeColor = fluent::AccentColors::purple();
    // Opens a quotation mark at the end of the question; deleteQuestionEnd closes it, so a name
    // set between the two reads as quoted.
    s.deleteQuestion += u'"';
    s.deleteQuestionEnd = QStringLiteral("\"?");
    s.deleteFailedFallback = QStringLiteral("Failed to delete event.");
    s.filterRow.filters = {
        {QStringLiteral("Status"),
         QStringLiteral("status"),
         {QStringLiteral("Upcoming"), QStringLiteral("Ongoing"), QStringLiteral("Completed"),
          QStringLiteral("Cancelled")}},
        {QStringLiteral("Priority"),
         QStringLiteral("priority"),
         {QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")}},
    };
    s.filterRow.load = [&store](FilterMap filters) {
        return store.loadPage(std::move(filters));
    };
    s.filterRow.clearGlyph = false;
    return s;
}

}  // namespace

EventsScreen::EventsScreen(AppContext& context, QWidget* parent)
    : RecordListPage(eventsSetup(context.eventProvider()), context.fileDialogs(), context.timings(),
                     parent),
      m_events(context.eventProvider()),
      m_today(Clock::now().date()) {
    setObjectName(QStringLiteral("eventsScreen"));
    // With the filters as they stand then, so a pick made before it is not undone.
    runAfterFirstFrame(this, [this] { applyFilters(); });
}

const RecordList<EventModel>& EventsScreen::records() const {
    return m_events.events();
}

QString EventsScreen::listTitle() const {
    return countedListTitle(QStringLiteral("Events"), hasActiveFilters(), m_events.events().size(),
                            m_events.totalItems());
}

// The S/N and Actions columns have no case of their own and get an empty cell from the default
// branch.
TableCell EventsScreen::cell(const EventModel& e, int column) const {
    switch (column) {
        case Title:
            return TableCell::plain(e.title, 500);
        case StartDate:
            return TableCell::plain(date_text::paddedDayMonthYear(e.startDate.date()));
        case EndDate:
            return TableCell::plain(date_text::paddedDayMonthYear(e.endDate.date()));
        case Priority:
            return TableCell::pill(e.priority.toUpper(), event_look::priorityColor(e.priority));
        case Status: {
            // Worked out from the two dates and m_today, so it can change with the day without a
            // write to the store. The colour is looked up by the word as returned, since
            // statusColor() would not know the upper-case text of the pill.
            const QString shown = event_rules::shownStatus(m_today, e.startDate, e.endDate);
            return TableCell::pill(shown.toUpper(), event_look::statusColor(shown));
        }
        default:
            return {};
    }
}

// Takes the date again, so that a page left open past midnight counts from the new day after the
// next call. The selection then moves to the record with the same id in the store's present list;
// a selected record without an id cannot be matched and stays as it is.
void EventsScreen::prepare() {
    m_today = Clock::now().date();
    const EventPtr& shown = state().selectedRecord();
    if (shown && shown->id)
        mutableState().follow(firstWithId(m_events.events(), *shown->id));
}

// The selected record is looked up when a request arrives, not when the panel is made, so one
// panel can serve one record after another. A request with nothing selected does nothing.
QWidget* EventsScreen::createPanel(QWidget* parent) {
    auto* details = new EventDetails(parent);
    connect(details, &EventDetails::closeRequested, this, [this] { closePanel(); });
    connect(details, &EventDetails::editRequested, this, [this] {
        if (const EventPtr e = state().selectedRecord())
            showEditEventDialog(*e);
    });
    connect(details, &EventDetails::deleteRequested, this, [this] {
        if (const EventPtr e = state().selectedRecord())
            confirmAndDelete(e);
    });
    return details;
}

void EventsScreen::showInPanel(QWidget* panel) {
    // The cast is unchecked: it relies on the panel being the EventDetails that createPanel()
    // returned.
    static_cast<EventDetails*>(panel)->setEvent(state().selectedRecord(), m_today);
}

EventDialog* EventsScreen::showAddEventDialog() {
    return openDialog(std::nullopt, EventDraft::of(std::nullopt));
}

EventDialog* EventsScreen::showEditEventDialog(const EventModel& event) {
    return openDialog(event, EventDraft::of(event));
}

// Event and draft are separate because they differ after a failed save: the event is still the one
// being edited, the draft what was typed over it. The returned dialog deletes itself on closing,
// so the pointer must not be kept beyond that.
EventDialog* EventsScreen::openDialog(const std::optional<EventModel>& event,
                                      const EventDraft& draft) {
    auto* dialog = new EventDialog(event, draft, barDuration(), this);
    // Runs inside the dialog's save(), before it closes, which is why the draft can still be read
    // here. The event is captured by value because the caller's reference may be gone by then.
    connect(dialog, &EventDialog::saved, this, [this, dialog, event](const EventModel& record) {
        detach(saveEvent(event, record, dialog->draft()));
    });
    dialog->open();
    return dialog;
}

// The parameters are taken by value so that they live in the coroutine's own frame; a reference
// could dangle once the first co_await has suspended it.
QCoro::Task<> EventsScreen::saveEvent(std::optional<EventModel> editing, EventModel record,
                                      EventDraft draft) {
    // Becomes null if the page is destroyed during the write. The check after the co_await then
    // leaves before any member of the page is used.
    QPointer self(this);
    EventProvider& store = m_events;
    const bool adding = !editing;
    // Judged by the write's own result, not by the reload after it.
    bool stored = false;
    if (adding) {
        QCoro::Task<bool> write = store.addEvent(record);
        stored = co_await std::move(write);
    } else {
        QCoro::Task<bool> write = store.updateEvent(record);
        stored = co_await std::move(write);
    }
    if (!self)
        co_return;
    if (stored) {
        if (adding)
            showBar(QStringLiteral("Event Added"),
                    QStringLiteral("New event has been added successfully."),
                    fluent::InfoBarSeverity::Success);
        else
            showBar(QStringLiteral("Event Updated"),
                    QStringLiteral("Event has been updated successfully."),
                    fluent::InfoBarSeverity::Success);
        co_return;
    }
    // Nothing typed is lost: the dialog again, under the bar.
    openDialog(editing, draft);
    const QString fallback =
        adding ? QStringLiteral("Failed to add event.") : QStringLiteral("Failed to update event.");
    // The store's own error text is preferred; the fallback fills in when it has none.
    showBar(adding ? QStringLiteral("Add Failed") : QStringLiteral("Update Failed"),
            store.error().value_or(fallback), fluent::InfoBarSeverity::Error);
}
