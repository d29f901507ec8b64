/*
 * Draws one event as a scrolling panel, building the whole body anew when a different record or a
 * different day arrives. The constructor makes the frame and its scroll area once; setEvent
 * decides whether a redraw is due, and buildBody lays out the widgets that the scroll area then
 * takes over. Clicks leave as signals without the event, so the receiver must know which one is
 * shown. cardLines reads its text back from the widgets on screen, not from the record.
 */
#include "screens/events/event_details.h"

#include "components/form_fields.h"
#include "components/info_card.h"
#include "components/text_views.h"
#include "components/two_column_layout.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "rules/event_rules.h"
#include "screens/events/event_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// White text on the colour, its border the colour at 30 %.
QLabel* pill(const QString& text, const QColor& color) {
    // HexArgb writes the alpha into the style sheet colour, which a plain name() would drop: pure
    // red at 30 % becomes #4cff0000.
    QLabel* label = fluent::plainLabel(text, 11, 600);
    label->setObjectName(QStringLiteral("priorityPill"));
    QColor edge = color;
    edge.setAlphaF(0.3);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid "
                                        "%3; border-radius: 10px; padding: 2px 10px; }")
                             .arg(fluent::AccentColors::onAccent().name(QColor::HexArgb),
                                  color.name(QColor::HexArgb), edge.name(QColor::HexArgb)));
    return label;
}

// The card comes back without a parent, so the caller must put it into a layout. Rows keep the
// order of the list, and cardLines reports them in that order.
InfoCard* card(const QString& title, const fluent::Glyph& glyph,
               const QList<std::pair<QString, QString>>& rows) {
    auto* c = new InfoCard(title, glyph);
    for (const auto& [label, value] : rows)
        c->addRow(new CompactRow(label, value, CompactRow::kNarrowLabelWidth));
    return c;
}

}  // namespace

EventDetails::EventDetails(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("eventDetails"));
    // The heading scrolls with the rest: each body holds its own.
    m_scroll = buildPanelFrame(this, PanelHeading::InBody).scroll;
}

void EventDetails::setEvent(const std::shared_ptr<const EventModel>& event, const QDate& today) {
    // A null event leaves the last body on screen. Records are compared by pointer, not by
    // content, so an edited event must arrive as a new object to be drawn. The day counts too,
    // because the status depends on it: the same record drawn on 3 May is built again on 4 May.
    if (!event || (event == m_shown && today == m_day))
        return;
    // Holding the record keeps its address from being reused, so the pointer comparison above
    // can't mistake a new event for the old one.
    m_shown = event;
    m_day = today;
    // The old body goes with setWidget.
    m_scroll->setWidget(buildBody(*event, today));
}

// Returns a body without a parent and points m_title into it. The caller must install it in the
// scroll area at once, which gives it an owner and removes the body that held the previous title.
QWidget* EventDetails::buildBody(const EventModel& e, const QDate& today) {
    // Worked out from the dates and the given day; the summary and the "Event Info" card share
    // this one value.
    const QString status = event_rules::shownStatus(today, e.startDate, e.endDate);
    // Upper case is for display only; the pill's colour is looked up with the priority as stored.
    const QString priority = e.priority.toUpper();
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    const PanelTitleRow heading = panelTitleRow(body);
    heading.title->setText(QStringLiteral("Event Details"));
    // The close button belongs to this body, so it is connected on each build, and the connection
    // ends when the button is deleted.
    connect(heading.close, &QAbstractButton::clicked, this, &EventDetails::closeRequested);
    column->addLayout(heading.row);
    // The panel frame's gap under its heading.
    column->addSpacing(8);

    auto* summary = new fluent::Card();
    summary->setObjectName(QStringLiteral("eventSummary"));
    summary->setPadding(12);
    auto* line = new QHBoxLayout();
    line->setSpacing(12);
    const event_look::IconLook look = event_look::icon(e.icon);
    auto* square = new QWidget();
    square->setObjectName(QStringLiteral("eventSymbol"));
    square->setFixedSize(44, 44);
    QColor tint = look.color;
    tint.setAlphaF(0.1);
    square->setAttribute(Qt::WA_StyledBackground);
    // The #eventSymbol selector keeps the tint on the square; a bare rule would also reach the
    // icon inside it.
    square->setStyleSheet(QStringLiteral("#eventSymbol { background: %1; border-radius: 8px; }")
                              .arg(tint.name(QColor::HexArgb)));
    auto* squareLayout = new QVBoxLayout(square);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    squareLayout->addWidget(new fluent::IconView(look.glyph, 24, look.color), 0, Qt::AlignCenter);
    line->addWidget(square, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    // A long word in the title breaks rather than widening the panel.
    m_title = new BreakingLabel(e.title);
    fluent::setTextStyle(m_title, 18, 600);
    m_title->setObjectName(QStringLiteral("detailsTitle"));
    names->addWidget(m_title);
    QLabel* shown = fluent::plainLabel(status, 13, 400);
    shown->setObjectName(QStringLiteral("detailsStatus"));
    QPalette grey = shown->palette();
    grey.setColor(QPalette::WindowText, fluent::AccentColors::grey());
    shown->setPalette(grey);
    names->addWidget(shown);
    line->addLayout(names, 1);
    // Top alignment keeps the pill at its own height when the title wraps over several lines.
    line->addWidget(pill(priority, event_look::priorityColor(e.priority)), 0, Qt::AlignTop);
    summary->layout()->addLayout(line);
    // In line with the cards below, which keep 12 around them.
    auto* summaryBox = new QVBoxLayout();
    summaryBox->setContentsMargins(12, 0, 12, 0);
    summaryBox->addWidget(summary);
    column->addLayout(summaryBox);

    // Side by side where the panel gives each card its words whole, else one above the other.
    const QString days = QString::number(event_rules::durationDays(e.startDate, e.endDate)) +
                         QStringLiteral(" day(s)");
    auto* pair = new QWidget();
    auto* columns = new TwoColumnLayout(0, pair);
    columns->setSpacing(0);
    columns->setEqualHeights(true);
    columns->addWidget(
        card(QStringLiteral("Date & Time"), Icon::CalendarLtr,
             {{QStringLiteral("Start Date"), date_text::paddedDayMonthYear(e.startDate.date())},
              {QStringLiteral("End Date"), date_text::paddedDayMonthYear(e.endDate.date())},
              {QStringLiteral("Duration"), days}}));
    columns->addWidget(card(QStringLiteral("Event Info"), Icon::Info,
                            {{QStringLiteral("Status"), status},
                             {QStringLiteral("Priority"), priority},
                             {QStringLiteral("Icon"), e.icon}}));
    column->addWidget(pair);
    // An empty description gets no card, so cardLines then gives six lines instead of seven.
    if (!e.description.isEmpty()) {
        auto* description = new InfoCard(QStringLiteral("Description"), Icon::Edit);
        // The label holds what shownText returns, and cardLines reports that text rather than the
        // record's full description.
        QLabel* text = new BreakingLabel(shownText(e.description, kDescriptionLength));
        fluent::setTextStyle(text, 12, 400);
        text->setObjectName(QStringLiteral("detailsDescription"));
        description->addRow(text);
        column->addWidget(description);
    }

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 8, 12, 0);
    buttons->setSpacing(8);
    auto* edit = new fluent::FilledButton(Icon::Edit, QStringLiteral("Edit Event"));
    edit->setObjectName(QStringLiteral("editEvent"));
    connect(edit, &QAbstractButton::clicked, this, &EventDetails::editRequested);
    auto* remove = new fluent::Button(Icon::Delete, QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteEvent"));
    remove->setIconColor(fluent::AccentColors::red());
    connect(remove, &QAbstractButton::clicked, this, &EventDetails::deleteRequested);
    buttons->addWidget(edit, 1);
    buttons->addWidget(remove, 1);
    column->addLayout(buttons);
    // Takes up spare height, so the cards stay together at the top.
    column->addStretch(1);
    return body;
}

QStringList EventDetails::cardLines() const {
    QStringList out;
    // Without a body there is nothing to read, and the list stays empty.
    if (!m_scroll->widget())
        return out;
    // The search goes through nested widgets, which it must: the first two cards sit inside the
    // pair widget, not directly in the body. The summary is a plain fluent::Card and is left out.
    for (const InfoCard* c : m_scroll->widget()->findChildren<InfoCard*>()) {
        for (const QWidget* row : c->rows()) {
            // A labelled row with priority "high" gives "Event Info / Priority: HIGH"; the
            // description, a bare label, gives "Description: " and its text. Rows of other kinds
            // are skipped.
            if (const auto* r = qobject_cast<const CompactRow*>(row))
                out << c->title() + QStringLiteral(" / ") + r->label() + QStringLiteral(": ") +
                           r->value();
            else if (const auto* l = qobject_cast<const QLabel*>(row))
                out << c->title() + QStringLiteral(": ") + l->text();
        }
    }
    return out;
}
