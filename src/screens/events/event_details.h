#pragma once

#include "models/event_model.h"

#include <QDate>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;

// The read-only panel beside the events list: the event's symbol, title,
// shown status and priority; the "Date & Time" and "Event Info" cards, the
// description, and the edit and delete buttons. The whole panel scrolls.
class EventDetails : public QWidget {
    Q_OBJECT
public:
    explicit EventDetails(QWidget* parent = nullptr);
    // Draws the event as of `today`; the same record on the same day keeps
    // what is drawn (and where it is scrolled).
    void setEvent(const std::shared_ptr<const EventModel>& event, const QDate& today);

    // "Card title / label: value" of every card row, in order.
    QStringList cardLines() const;
    QLabel* titleLabel() const { return m_title; }

Q_SIGNALS:
    void closeRequested();
    void editRequested();
    void deleteRequested();

private:
    QWidget* buildBody(const EventModel& event, const QDate& today);

    QScrollArea* m_scroll;
    QLabel* m_title = nullptr;
    std::shared_ptr<const EventModel> m_shown;
    QDate m_day;
};
