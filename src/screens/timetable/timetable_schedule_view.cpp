/*
 * Builds and refills a day's schedule as ordinary Qt widgets: a head box, a row of column heads
 * and a scrolling stack of lines. The constructor makes the fixed parts once and leaves their
 * texts and colours blank. setSchedule() then stores the kind and rows, has paintHead() style the
 * head for that kind, and has rebuildLines() replace the line widgets when the rows or the kind
 * differ. Both helpers read the stored kind and rows, so these must be set before either runs. A
 * theme change runs the same two helpers on the stored data.
 */
#include "screens/timetable/timetable_schedule_view.h"

#include "components/timetable_colors.h"
#include "fluent/button.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "utilities/custom_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using timetable_rules::ScheduleRow;

namespace {

// Widths of Period, Subject, Teacher or Class, Timing.
QList<int> stretches(TimetableScheduleView::Kind kind) {
    // Shares, not pixels: for a class, Period gets 2/11 of the width left after margins and
    // spacing and the others 3/11 each; for a teacher the third column drops to 2, giving tenths.
    return kind == TimetableScheduleView::Kind::Class ? QList<int>{2, 3, 3, 3}
                                                      : QList<int>{2, 3, 2, 3};
}

QColor accentOf(TimetableScheduleView::Kind kind) {
    return kind == TimetableScheduleView::Kind::Class ? timetable_colors::green()
                                                      : timetable_colors::blue();
}

// HexArgb writes the alpha first, as #AARRGGBB, which style sheets accept. The default name()
// would drop the alpha and turn every tint into a solid colour.
QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// A table cell: its width comes from its column's share alone, so the heads
// and the lines line up.
QLabel* cellLabel(const QString& text, QWidget* parent) {
    QLabel* l = fluent::wrappedLabel(text, parent);
    // Ignored makes the layout disregard the text's own width, so a long name can't widen its
    // column in one line and not in the others.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(0);
    return l;
}

}  // namespace

TimetableScheduleView::TimetableScheduleView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scheduleView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_head = new QWidget(this);
    m_head->setObjectName(QStringLiteral("scheduleHead"));
    auto* head = new QHBoxLayout(m_head);
    head->setContentsMargins(16, 12, 16, 12);
    head->setSpacing(8);
    m_icon = new fluent::IconView(Icon::CalendarLtr, 20, QColor(), m_head);
    head->addWidget(m_icon);
    m_title = fluent::wrappedLabel(QString(), m_head);
    m_title->setObjectName(QStringLiteral("scheduleTitle"));
    fluent::setTextStyle(m_title, 16, QFont::DemiBold);
    head->addWidget(m_title, 1);
    m_count = fluent::wrappedLabel(QString(), m_head);
    m_count->setObjectName(QStringLiteral("scheduleCount"));
    // The title takes the spare width and may wrap, while the count stays on one line.
    m_count->setWordWrap(false);
    head->addWidget(m_count);
    m_print = new fluent::Button(Icon::Print, QStringLiteral("Print"), m_head);
    m_print->setObjectName(QStringLiteral("printSchedule"));
    head->addWidget(m_print);
    column->addWidget(m_head);
    connect(m_print, &QAbstractButton::clicked, this, &TimetableScheduleView::printRequested);

    m_columnHeads = new QWidget(this);
    m_columnHeads->setObjectName(QStringLiteral("scheduleColumns"));
    auto* heads = new QHBoxLayout(m_columnHeads);
    heads->setContentsMargins(12, 8, 12, 8);
    heads->setSpacing(8);
    for (int i = 0; i < 4; ++i) {
        auto* l = cellLabel(QString(), m_columnHeads);
        fluent::setTextStyle(l, fluent::TextStyle::BodyStrong);
        heads->addWidget(l);
        m_headLabels.append(l);
    }
    column->addWidget(m_columnHeads);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scheduleScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    m_lines = new QWidget();
    m_lines->setObjectName(QStringLiteral("scheduleLines"));
    m_lineLayout = new QVBoxLayout(m_lines);
    m_lineLayout->setContentsMargins(0, 0, 0, 0);
    m_lineLayout->setSpacing(2);
    // The stretch stays the last item: it keeps a short schedule at the top, and rebuildLines()
    // counts on it when it inserts lines.
    m_lineLayout->addStretch(1);
    m_scroll->setWidget(m_lines);
    column->addWidget(m_scroll, 1);
    // The heads stay clear of the lines' scroll bar, so the columns line up.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this, heads](int, int max) {
                // A maximum above 0 means the lines overflow and the bar takes room. With a bar
                // hint of 14, say, the right margin goes from 12 to 26, and back to 12 once
                // everything fits.
                const int bar = max > 0 ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
                heads->setContentsMargins(12, 8, 12 + bar, 8);
            });

    // Colours are written into the style sheets as text, so they don't follow the theme by
    // themselves. The lines are rebuilt directly, since setSchedule() would skip them for
    // unchanged rows.
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, [this] {
        paintHead();
        rebuildLines();
    });
}

QString TimetableScheduleView::title() const {
    return m_title->text();
}

QString TimetableScheduleView::count() const {
    return m_count->text();
}

QStringList TimetableScheduleView::lineTexts(int row) const {
    QStringList out;
    // Direct children come in the order they were created, which is the column order in
    // rebuildLines(). The row must be a valid index, from 0 to one less than the number of lines.
    for (QLabel* l : m_lineWidgets.at(row)->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        out.append(l->text());
    return out;
}

void TimetableScheduleView::setSchedule(Kind kind, const QString& title, const QString& count,
                                        QList<ScheduleRow> rows) {
    // Compared before the members are overwritten below. The kind counts too, because it changes
    // the column widths and the ground of teaching lines even when the rows are equal.
    const bool sameLines = kind == m_kind && rows.size() == m_rows.size() &&
                           std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                                      [](const ScheduleRow& a, const ScheduleRow& b) {
                                          return a.type == b.type && a.period == b.period &&
                                                 a.subject == b.subject && a.other == b.other &&
                                                 a.timing == b.timing;
                                      });
    m_kind = kind;
    m_rows = std::move(rows);
    m_title->setText(title);
    m_count->setText(count);
    paintHead();
    // Equal rows keep their widgets, and with them the scroll position; title, count and head are
    // refreshed either way.
    if (!sameLines || m_lineWidgets.size() != m_rows.size())
        rebuildLines();
}

void TimetableScheduleView::paintHead() {
    const QColor accent = accentOf(m_kind);
    // The id selector keeps the border and ground on the box itself, so the labels and button
    // inside don't get their own.
    m_head->setStyleSheet(QStringLiteral("#scheduleHead { background: %1; border: 1px solid %2;"
                                         " border-radius: 6px; }")
                              .arg(css(timetable_colors::tint(accent, 0.1)),
                                   css(timetable_colors::tint(accent, 0.35))));
    const QColor text = timetable_colors::text(accent);
    m_icon->setColor(text);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(css(text)));
    m_columnHeads->setStyleSheet(QStringLiteral("#scheduleColumns { background: %1;"
                                                " border-radius: 4px; }")
                                     .arg(css(AppColors::getHeaderColor(this))));
    const QStringList names{
        QStringLiteral("Period"), QStringLiteral("Subject"),
        m_kind == Kind::Class ? QStringLiteral("Teacher") : QStringLiteral("Class"),
        QStringLiteral("Timing")};
    // The cast holds because the constructor gives this widget a QHBoxLayout. Its only items are
    // the four labels, so item i is column i.
    auto* heads = static_cast<QHBoxLayout*>(m_columnHeads->layout());
    const QList<int> widths = stretches(m_kind);
    for (int i = 0; i < 4; ++i) {
        m_headLabels.at(i)->setText(names.at(i));
        heads->setStretch(i, widths.at(i));
    }
}

void TimetableScheduleView::rebuildLines() {
    // deleteLater() leaves the old lines in the layout until the event loop runs, so the list is
    // cleared at once and lineTexts() sees only new lines.
    for (QWidget* w : m_lineWidgets) w->deleteLater();
    m_lineWidgets.clear();
    const QList<int> widths = stretches(m_kind);
    for (int r = 0; r < m_rows.size(); ++r) {
        const ScheduleRow& row = m_rows.at(r);
        auto* line = new QWidget(m_lines);
        line->setObjectName(QStringLiteral("scheduleLine"));
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(8);
        // These defaults stand for teaching lines in a class's schedule; the other cases override
        // them.
        QColor text = fluent::Theme::instance().colors().text;
        QColor ground = Qt::transparent;
        switch (row.type) {
            case ScheduleRow::Type::Break:
                text = timetable_colors::text(timetable_colors::orange());
                ground = timetable_colors::tint(timetable_colors::orange(), 0.1);
                break;
            case ScheduleRow::Type::Free:
                text = timetable_colors::text(timetable_colors::grey());
                ground = AppColors::getSecondaryCardColor(this);
                break;
            case ScheduleRow::Type::Teaching:
                if (m_kind == Kind::Teacher) {
                    text = timetable_colors::text(timetable_colors::blue());
                    ground = timetable_colors::tint(timetable_colors::blue(), 0.08);
                }
                break;
        }
        // The ground and border apply to the line alone, while the QLabel rule reaches all its
        // cells and gives them the text colour.
        line->setStyleSheet(QStringLiteral("#scheduleLine { background: %1; border-bottom: 1px "
                                           "solid %2; } QLabel { color: %3; }")
                                .arg(css(ground), css(AppColors::getBorderColor(this)), css(text)));
        // Same order as the names in paintHead(); the two must change together.
        const QStringList texts{row.period, row.subject, row.other, row.timing};
        for (int i = 0; i < 4; ++i) {
            QLabel* l = cellLabel(texts.at(i), line);
            if (i == 0)
                fluent::setTextStyle(l, fluent::TextStyle::BodyStrong);
            if (i == 1 && row.type == ScheduleRow::Type::Free) {
                // Starts from the label's own font, so only the slant changes.
                QFont italic = l->font();
                italic.setItalic(true);
                l->setFont(italic);
            }
            layout->addWidget(l, widths.at(i));
        }
        // Inserts just before the stretch: with only the stretch present the count is 1 and the
        // line goes to index 0, the next to index 1. Old lines awaiting deletion merely shift the
        // index, so the order of the new ones holds.
        m_lineLayout->insertWidget(m_lineLayout->count() - 1, line);
        m_lineWidgets.append(line);
    }
}
