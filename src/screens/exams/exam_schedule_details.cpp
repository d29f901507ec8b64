/*
 * Builds and refreshes the details page of one exam schedule: a header with two filters, a summary
 * box, and one table picked by the filters. The constructor lays out the fixed parts;
 * buildExamScheduleDetailsView then takes the exams and filters, skips the work if they match what
 * is shown, refills the filter boxes and summary, and replaces the table. Choosing a filter just
 * emits a signal, so the page changes when the owner calls the build method again with the new
 * filter. Each table is put together by a short-lived ExamTable, whose painted ExamRow lines share
 * one RowType for fonts and cached wrapping.
 */
#include "screens/exams/exam_schedule_details.h"

#include "components/text_views.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "screens/exams/exam_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace rules = exam_rules;

namespace {

// The content widths of the table columns; the cells add their padding.
constexpr int kDate = 120;
constexpr int kClass = 150;
constexpr int kSubject = 150;
constexpr int kTime = 100;
constexpr int kStatus = 80;
// Added on both sides of a column by addCell for the headings and by ExamRow for the painted
// cells. Both must use the same value, or the text drifts away from its heading.
constexpr int kPadding = 8;

// Gives the colour as style sheet text, for the backgrounds that are set through setStyleSheet
// rather than painted.
QString tinted(const QColor& c, double opacity) {
    return fluent::css(fluent::withOpacity(c, opacity));
}

enum class Column { Date, Class, Subject, Time, Status };

// The content width alone; callers add kPadding twice to get the distance from one column to the
// next.
int widthOf(Column c) {
    switch (c) {
        case Column::Date:
            return kDate;
        case Column::Class:
            return kClass;
        case Column::Subject:
            return kSubject;
        case Column::Time:
            return kTime;
        case Column::Status:
            return kStatus;
    }
    // Reached only by a value outside the enumeration, since the switch returns for each named
    // column.
    return kClass;
}

QString headingOf(Column c) {
    switch (c) {
        case Column::Date:
            return QStringLiteral("Date");
        case Column::Class:
            return QStringLiteral("Class");
        case Column::Subject:
            return QStringLiteral("Subject");
        case Column::Time:
            return QStringLiteral("Time");
        case Column::Status:
            return QStringLiteral("Status");
    }
    return {};
}

// A line of cells of the columns' widths.
QWidget* line(const QString& name, QWidget* parent, QHBoxLayout** cells) {
    auto* w = new QWidget(parent);
    // The object name is what a caller's style sheet rule selects by, so it must match the name in
    // that rule. The layout comes back through cells for addCell to fill.
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    *cells = l;
    return w;
}

// Puts the content in a holder of fixed width, so a long heading cannot push later columns aside.
// A Date cell is 120 + 2 * 8 = 136 pixels wide. The holder's parent is the widget the layout is
// installed on, so the layout must already belong to one.
void addCell(QHBoxLayout* cells, Column c, QWidget* content) {
    auto* holder = new QWidget(cells->parentWidget());
    holder->setFixedWidth(widthOf(c) + 2 * kPadding);
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(kPadding, 6, kPadding, 6);
    h->addWidget(content, c == Column::Status ? 0 : 1, Qt::AlignLeft | Qt::AlignVCenter);
    cells->addWidget(holder);
}

// The type of a table's lines, and the lines each text takes in its column: a schedule
// repeats a few classes, subjects, dates and times over thousands of lines, and each is
// measured once.
class RowType {
public:
    // The values index m_fonts and m_metrics, so their order must match the font list in the
    // constructor.
    enum Face { Body, FirstDate, Time, Badge };

    // Body and Badge both start from the given font; the other two are derived from it by text
    // style.
    explicit RowType(const QFont& body)
        : m_fonts{body, fluent::textFont(fluent::TextStyle::BodyStrong, body),
                  fluent::textFont(fluent::TextStyle::Caption, body), body} {
        // The badge font must be finished before the loop below, because QFontMetrics keeps the
        // font as it was when the metrics were made.
        m_fonts[Badge].setPixelSize(11);
        m_fonts[Badge].setWeight(QFont::DemiBold);
        for (const QFont& f : m_fonts) m_metrics.emplace_back(f);
    }

    const QFont& font(Face f) const { return m_fonts[f]; }
    const QFontMetrics& metrics(Face f) const { return m_metrics[size_t(f)]; }
    // Returns the text wrapped to the width, measuring it on the first request and answering from
    // the hash afterwards. The reference points into that hash, so copy the list before asking for
    // another text, as ExamRow does.
    const QStringList& lines(Face f, const QString& text, int width) {
        // Face and width are packed into one number: Time at width 100 gives 2 * 4096 + 100 =
        // 8292. Faces cannot collide as long as widths stay below 4096.
        const std::pair<int, QString> key{int(f) * 4096 + width, text};
        auto it = m_lines.find(key);
        if (it == m_lines.end())
            it = m_lines.insert(key, wrapToLines(text, m_fonts[f], width));
        return *it;
    }

private:
    QFont m_fonts[4];
    std::vector<QFontMetrics> m_metrics;
    // Entries are not dropped one by one; the cache goes when the last row holding the shared
    // RowType is destroyed.
    QHash<std::pair<int, QString>, QStringList> m_lines;
};

// One exam's line of a table, drawn by itself: its cells in the columns' widths, the status
// as a badge in its colour. A schedule's table holds thousands of lines, which as labels in
// boxes were tens of thousands of widgets to make and lay out.
class ExamRow : public QWidget {
public:
    // Does the text and size work once, so that painting only has to draw. The texts and status
    // are copied and the exam itself is not kept, so a changed exam needs a new row.
    ExamRow(const QList<Column>& columns, const rules::ExamPtr& exam, const QString& dateText,
            bool firstOfDate, std::shared_ptr<RowType> type, QWidget* parent)
        : QWidget(parent), m_type(std::move(type)), m_firstOfDate(firstOfDate) {
        setObjectName(QStringLiteral("examRow"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_status = exam->status;
        int x = 0;
        // Starting from the badge's height keeps a row of one-line texts tall enough for the
        // badge. The extra 1 on each side is room for its border.
        int height = m_type->metrics(RowType::Badge).height() + 2 * (kBadgePadding.height() + 1);
        for (Column c : columns) {
            Cell cell{c, x, RowType::Body, {}, {}};
            switch (c) {
                case Column::Date:
                    cell.text = dateText;
                    if (firstOfDate)
                        cell.face = RowType::FirstDate;
                    break;
                case Column::Class:
                    cell.text = exam->className;
                    break;
                case Column::Subject:
                    cell.text = exam->subjectName;
                    break;
                case Column::Time:
                    cell.text = exam->startTime + QStringLiteral(" - ") + exam->endTime;
                    cell.face = RowType::Time;
                    break;
                case Column::Status:
                    cell.text = exam->status.toUpper();
                    cell.face = RowType::Badge;
                    break;
            }
            // The badge is one unwrapped line, so its lines list stays empty and the paint code
            // draws its text directly. Other cells raise the row to their tallest text: two lines
            // at a spacing of 19 need 38 pixels.
            if (c != Column::Status) {
                cell.lines = m_type->lines(cell.face, cell.text, widthOf(c));
                height = std::max(
                    height, int(cell.lines.size()) * m_type->metrics(cell.face).lineSpacing());
            }
            m_cells.append(std::move(cell));
            // Steps just as far as addCell's holders do, which keeps cells under their headings.
            // In the complete table Class starts at 136, Subject at 302, Time at 468 and Status at
            // 584, and the row ends at 680.
            x += widthOf(c) + 2 * kPadding;
        }
        // The size includes the space above and below the cells, so text 38 pixels high makes a
        // row of 38 + 2 * 6 = 50.
        m_size = QSize(x, height + 2 * kCellPadding);
    }

    QSize sizeHint() const override { return m_size; }
    // Equal to the size hint, so a layout does not squeeze the row below the width its columns
    // need.
    QSize minimumSizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The colours are read at each paint, whereas the style sheet backgrounds elsewhere on the
        // page hold the colours of the moment they were built.
        const fluent::ThemeColors& colors = fluent::Theme::instance().colors();
        if (m_firstOfDate)
            p.fillRect(rect(), fluent::withOpacity(exam_colors::blue(), 0.02));
        for (const Cell& cell : m_cells) {
            // The cell's content area, without the padding around it. Text and badge are both
            // centred vertically within it.
            const QRect box(cell.x + kPadding, kCellPadding, widthOf(cell.column),
                            height() - 2 * kCellPadding);
            const QFontMetrics& fm = m_type->metrics(cell.face);
            p.setFont(m_type->font(cell.face));
            if (cell.column == Column::Status) {
                const QColor c = exam_colors::getStatusColor(m_status);
                // The badge is sized by its text, not by the column: the text's width plus 4
                // pixels of padding and 1 of border on either side.
                const QSize size(fm.horizontalAdvance(cell.text) + 2 * (kBadgePadding.width() + 1),
                                 fm.height() + 2 * (kBadgePadding.height() + 1));
                const QRectF badge(
                    QPointF(box.left(), box.top() + (box.height() - size.height()) / 2),
                    QSizeF(size));
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(fluent::withOpacity(c, 0.3), 1));
                p.setBrush(fluent::withOpacity(c, 0.1));
                // Half a pixel inwards on each side puts the middle of the 1-pixel border on pixel
                // centres, so it looks sharp and stays inside the badge.
                p.drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
                // Smoothing is needed just for the rounded shape, and is switched off again before
                // the text and later cells are drawn.
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setPen(exam_colors::text(c));
                p.drawText(badge, Qt::AlignCenter, cell.text);
                continue;
            }
            QColor ink = colors.text;
            if (cell.face == RowType::Time)
                ink = colors.secondaryText;
            else if (cell.face == RowType::FirstDate)
                ink = exam_colors::text(exam_colors::blue());
            p.setPen(ink);
            const int lineHeight = fm.lineSpacing();
            // Centres the block of lines as a whole. One line of 19 pixels in a box 38 high begins
            // (38 - 19) / 2 = 9 pixels down, while two lines fill the box from its top.
            int y = box.top() + (box.height() - int(cell.lines.size()) * lineHeight) / 2;
            for (const QString& line : cell.lines) {
                p.drawText(QRect(box.left(), y, box.width(), lineHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, line);
                y += lineHeight;
            }
        }
    }

private:
    struct Cell {
        Column column;
        // The cell's left edge within the row, before its padding.
        int x = 0;
        RowType::Face face = RowType::Body;
        QString text;
        QStringList lines;
    };
    static constexpr int kCellPadding = 6;
    static constexpr QSize kBadgePadding{4, 1};

    std::shared_ptr<RowType> m_type;
    QList<Cell> m_cells;
    // Kept as the exam gives it, because the colour is looked up by this text and not by the
    // upper-case form on the badge.
    QString m_status;
    QSize m_size;
    bool m_firstOfDate;
};

// One table of exams: a heading band, then a line per exam.
class ExamTable {
public:
    // The widgets belong to their Qt parents and not to this object, so an ExamTable can be a
    // local variable that ends while its table stays on the page. The heading is made here, so a
    // table without exams still shows its columns.
    ExamTable(QWidget* parent, QList<Column> columns) : m_columns(std::move(columns)) {
        m_widget = new QWidget(parent);
        m_widget->setObjectName(QStringLiteral("examTable"));
        m_rows = new QVBoxLayout(m_widget);
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(0);
        QHBoxLayout* cells = nullptr;
        QWidget* head = line(QStringLiteral("tableHeading"), m_widget, &cells);
        head->setStyleSheet(
            QStringLiteral("#tableHeading { background: %1; }")
                .arg(tinted(fluent::Theme::instance().colors().secondaryText, 0.12)));
        for (Column c : m_columns) {
            auto* l = fluent::plainLabel(headingOf(c), head);
            fluent::setTextStyle(l, fluent::TextStyle::BodyStrong);
            addCell(cells, c, l);
        }
        // Takes up spare width at the right end, so the headings stay at the left, where the rows
        // paint their cells.
        cells->addStretch(1);
        m_rows->addWidget(head);
    }

    // Appends one exam below those already added. The shared RowType is made with the first row,
    // and each row holds a reference to it, so it outlives this object. The date text matters only
    // to tables with a Date column.
    void add(const rules::ExamPtr& exam, const QString& dateText, bool firstOfDate) {
        if (!m_type)
            m_type = std::make_shared<RowType>(m_widget->font());
        // The lines go in blocks: each paint and show of a widget passes over all its
        // siblings, and a schedule has thousands of lines.
        if (!m_block || m_blockRows == kBlockRows) {
            // Starts a new block for the first row and whenever the current one is full: 120 exams
            // give blocks of 50, 50 and 20.
            m_block = new QWidget(m_widget);
            m_block->setObjectName(QStringLiteral("examRows"));
            m_blockLines = new QVBoxLayout(m_block);
            m_blockLines->setContentsMargins(0, 0, 0, 0);
            m_blockLines->setSpacing(0);
            m_rows->addWidget(m_block);
            m_blockRows = 0;
        }
        m_blockLines->addWidget(
            new ExamRow(m_columns, exam, dateText, firstOfDate, m_type, m_block));
        ++m_blockRows;
    }

    QWidget* widget() const { return m_widget; }

private:
    QList<Column> m_columns;
    QWidget* m_widget;
    QVBoxLayout* m_rows;
    std::shared_ptr<RowType> m_type;
    static constexpr int kBlockRows = 50;
    QWidget* m_block = nullptr;
    QVBoxLayout* m_blockLines = nullptr;
    int m_blockRows = 0;
};

// The band above the table of one date or one class.
QWidget* titleBand(Icon icon, const QColor& colour, const QString& title, int count,
                   QWidget* parent) {
    auto* band = new QWidget(parent);
    band->setObjectName(QStringLiteral("titleBand"));
    band->setAttribute(Qt::WA_StyledBackground);
    // Selecting by object name keeps the background and rounded corners on the band itself, away
    // from the icon and labels inside it.
    band->setStyleSheet(QStringLiteral("#titleBand { background: %1; border-radius: 4px; }")
                            .arg(tinted(colour, 0.1)));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(new fluent::IconView(icon, 20, exam_colors::text(colour), band));
    auto* t = fluent::plainLabel(title, band);
    t->setObjectName(QStringLiteral("bandTitle"));
    fluent::setTextStyle(t, fluent::TextStyle::BodyStrong);
    row->addWidget(t, 1);
    auto* n = fluent::plainLabel(QString::number(count) + QStringLiteral(" exams scheduled"), band);
    n->setObjectName(QStringLiteral("bandCount"));
    row->addWidget(n);
    return band;
}

// Fills a drop-down list unless it already holds these items.
void fill(fluent::ComboBox* box, QStringList& shown,
          const QList<std::pair<QString, QVariant>>& items) {
    // Each key joins value and text, so a class renamed under the same id still refills the box.
    // The invalid value of an "All" item becomes an empty string here.
    QStringList keys;
    for (const auto& [text, value] : items) keys.append(value.toString() + u'\n' + text);
    if (keys == shown)
        return;
    shown = keys;
    // Keeps signals sent while the box is emptied and refilled from reaching the filter handlers
    // as if the user had made a choice. The caller sets the current value afterwards.
    box->blockSignals(true);
    box->clearOptions();
    for (const auto& [text, value] : items) box->addOption(text, value);
    box->blockSignals(false);
}

// The table of every exam, by date: the date in the first row of its day.
void buildCompleteExamScheduleGrid(const QList<rules::DateGroup>& groups, QWidget* into) {
    ExamTable table(into,
                    {Column::Date, Column::Class, Column::Subject, Column::Time, Column::Status});
    // A non-empty date text marks the first row of a day, which gets the strong date and the faint
    // tint; the other rows leave their date cell blank.
    for (const rules::DetailRow& r : rules::allExamRows(groups))
        table.add(r.exam, r.dateText, !r.dateText.isEmpty());
    into->layout()->addWidget(table.widget());
}

// The exams of one day, a class and subject once each.
void buildDateSpecificExamView(const rules::ExamList& exams, const QString& dateText,
                               QWidget* into) {
    // The band's count is taken after repeats are dropped, so it agrees with the number of rows
    // below it.
    const rules::ExamList kept = rules::oneDateRows(exams);
    into->layout()->addWidget(titleBand(Icon::CalendarLtr, exam_colors::orange(),
                                        dateText + QStringLiteral(" - Exam Schedule"),
                                        int(kept.size()), into));
    ExamTable table(into, {Column::Class, Column::Subject, Column::Time, Column::Status});
    // This table has no Date column, since the band names the day, so the rows get no date text
    // and no first-row tint.
    for (const rules::ExamPtr& e : kept) table.add(e, QString(), false);
    into->layout()->addWidget(table.widget());
}

// The exams of one class, a day and subject once each.
void buildClassSpecificExamView(const rules::ExamList& exams, const QString& className,
                                QWidget* into) {
    const rules::ExamList kept = rules::oneClassRows(exams);
    into->layout()->addWidget(titleBand(Icon::PeopleTeam, exam_colors::blue(),
                                        className + QStringLiteral(" - Exam Schedule"),
                                        int(kept.size()), into));
    // The headings stay above the empty line.
    ExamTable table(into, {Column::Date, Column::Subject, Column::Time, Column::Status});
    // The table goes into the layout before its rows are known, so that the empty notice added
    // next lands below the headings.
    into->layout()->addWidget(table.widget());
    if (kept.isEmpty()) {
        auto* empty = new QWidget(into);
        empty->setObjectName(QStringLiteral("noClassExams"));
        auto* e = new QVBoxLayout(empty);
        e->setContentsMargins(0, 24, 0, 24);
        e->addWidget(
            new fluent::IconView(Icon::CalendarLtr, 48, fluent::AccentColors::grey(), empty), 0,
            Qt::AlignHCenter);
        e->addWidget(fluent::plainLabel(QStringLiteral("No exams scheduled for this class"), empty),
                     0, Qt::AlignHCenter);
        into->layout()->addWidget(empty);
        return;
    }
    // Each row carries its own date here, and none is marked as the first of a day.
    for (const rules::ExamPtr& e : kept)
        table.add(e, date_text::shortMonthDate(e->examDate.date()), false);
}

}  // namespace

// Makes the parts that stay for the life of the page. The filter boxes, the summary and the title
// get their content from buildExamScheduleDetailsView, which also adds the table.
ExamScheduleDetails::ExamScheduleDetails(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("examScheduleDetails"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    auto* back = new fluent::IconButton(Icon::ArrowLeft, this);
    back->setObjectName(QStringLiteral("detailsBack"));
    back->setToolTip(QStringLiteral("Back"));
    header->addWidget(back);
    m_title = fluent::plainLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("detailsTitle"));
    m_title->setWordWrap(true);
    fluent::setTextStyle(m_title, fluent::TextStyle::Subtitle);
    header->addWidget(m_title, 1);
    m_classes = new fluent::ComboBox(this);
    m_classes->setObjectName(QStringLiteral("classFilter"));
    m_classes->setPlaceholder(QStringLiteral("All Classes"));
    // Keeps the item texts from deciding the box's size; the width is fixed below, so long class
    // names cannot push the header apart.
    m_classes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_classes->setFixedWidth(150 + 2 * kPadding);
    header->addWidget(m_classes);
    m_dates = new fluent::ComboBox(this);
    m_dates->setObjectName(QStringLiteral("dateFilter"));
    m_dates->setPlaceholder(QStringLiteral("All Dates"));
    m_dates->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_dates->setFixedWidth(150 + 2 * kPadding);
    header->addWidget(m_dates);
    auto* print = new fluent::Button(Icon::Print, QStringLiteral("Print Schedule"), this);
    print->setObjectName(QStringLiteral("Print Schedule"));
    header->addWidget(print);
    column->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("detailsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body grow to the width and height of the view; the stretch at its end then takes
    // any height left over.
    scroll->setWidgetResizable(true);
    column->addWidget(scroll, 1);
    m_body = new QWidget(scroll);
    scroll->setWidget(m_body);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 8, 12);
    m_bodyLayout->setSpacing(16);

    m_summary = new QWidget(m_body);
    m_summary->setObjectName(QStringLiteral("scheduleSummary"));
    m_summary->setAttribute(Qt::WA_StyledBackground);
    m_summaryLines = new QVBoxLayout(m_summary);
    m_summaryLines->setContentsMargins(16, 12, 16, 12);
    m_summaryLines->setSpacing(4);
    m_bodyLayout->addWidget(m_summary);
    // Holds the content at the top when it is short. The table is later inserted between the
    // summary and this stretch, so the order of the two matters.
    m_bodyLayout->addStretch(1);

    connect(back, &QAbstractButton::clicked, this, &ExamScheduleDetails::backRequested);
    connect(print, &QAbstractButton::clicked, this, &ExamScheduleDetails::printRequested);
    // The "All Classes" item carries an invalid value, which is passed on as no filter. Nothing is
    // redrawn here; the owner answers the signal by building the view again.
    connect(m_classes, &fluent::ComboBox::valueChosen, this, [this](const QVariant& v) {
        Q_EMIT classFilterChosen(v.isValid() ? std::optional(v.toString()) : std::nullopt);
    });
    connect(m_dates, &fluent::ComboBox::valueChosen, this, [this](const QVariant& v) {
        Q_EMIT dateFilterChosen(v.isValid() ? std::optional(v.toString()) : std::nullopt);
    });
    // The tables take the theme's colours as they are drawn again.
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, [this] { m_shown.reset(); });
}

void ExamScheduleDetails::buildExamScheduleDetailsView(const QString& name,
                                                       const rules::ExamList& exams,
                                                       const std::optional<QString>& classFilter,
                                                       const std::optional<QString>& dateFilter) {
    // The page redraws at every store's change; the view shows the list it was given.
    Shown shown{name, exams, classFilter, dateFilter};
    // m_shown is empty before the first build and after a theme change, so the same arguments then
    // build everything anew. A theme change does not redraw by itself: the new colours of the
    // built parts arrive with the next call.
    if (m_shown && *m_shown == shown)
        return;
    m_shown = std::move(shown);
    m_title->setText(name + QStringLiteral(" - Details"));
    // Groups and class options come from the whole list, not the filtered one, so choosing a class
    // or a date does not shrink what the boxes offer.
    const QList<rules::DateGroup> groups = rules::groupByDate(exams);
    const QList<rules::ClassOption> options = rules::classOptions(exams);

    QList<std::pair<QString, QVariant>> classItems{{QStringLiteral("All Classes"), QVariant()}};
    // The name behind the class filter's id, for the summary and the band. It stays empty when no
    // option has that id.
    QString className;
    for (const rules::ClassOption& o : options) {
        classItems.append({o.className, o.classId});
        if (classFilter && o.classId == *classFilter)
            className = o.className;
    }
    fill(m_classes, m_classItems, classItems);
    // Set on every build, even when fill kept the items, so the box follows the filter passed in.
    // It must come after fill, which may have cleared the options; an invalid value stands for
    // "All Classes".
    m_classes->setValue(classFilter ? QVariant(*classFilter) : QVariant());
    QList<std::pair<QString, QVariant>> dateItems{{QStringLiteral("All Dates"), QVariant()}};
    // The date text serves as both label and value, so the date filter passed around is this text
    // and not a QDate.
    for (const rules::DateGroup& g : groups) dateItems.append({g.dateText, g.dateText});
    fill(m_dates, m_dateItems, dateItems);
    m_dates->setValue(dateFilter ? QVariant(*dateFilter) : QVariant());

    // Used by the summary and by the two filtered tables; the complete table is built from the
    // groups instead.
    m_filtered = rules::filterExams(exams, classFilter, dateFilter);

    // The summary box.
    while (QLayoutItem* item = m_summaryLines->takeAt(0)) {
        // takeAt hands over the layout item, which does not own its widget, so both have to be
        // deleted.
        delete item->widget();
        delete item;
    }
    m_summary->setStyleSheet(QStringLiteral("#scheduleSummary { background: %1; border-radius: "
                                            "4px; }")
                                 .arg(tinted(exam_colors::blue(), 0.1)));
    // Either filter counts once it is set, even if it holds an empty string.
    const bool filteredView = classFilter || dateFilter;
    auto* heading = fluent::plainLabel(filteredView ? QStringLiteral("Filtered Schedule Summary")
                                                    : QStringLiteral("Schedule Summary"),
                                       m_summary);
    heading->setObjectName(QStringLiteral("summaryHeading"));
    fluent::setTextStyle(heading, fluent::TextStyle::BodyStrong);
    m_summaryLines->addWidget(heading);
    // These figures are worked out before the filtered tables drop repeated rows, so the total
    // counts every exam that passed the filters.
    QStringList lines{
        QStringLiteral("Total Exams: ") + QString::number(m_filtered.size()),
        QStringLiteral("Date Range: ") + rules::getDateRange(m_filtered),
        QStringLiteral("Status: ") + rules::getOverallStatus(m_filtered).toUpper(),
    };
    if (classFilter)
        lines.append(QStringLiteral("Class: ") + className);
    if (dateFilter)
        lines.append(QStringLiteral("Date: ") + *dateFilter);
    for (const QString& text : lines) {
        auto* l = fluent::plainLabel(text, m_summary);
        l->setObjectName(QStringLiteral("summaryLine"));
        m_summaryLines->addWidget(l);
    }

    // The table the filters choose.
    delete m_table;
    // Made apart and shown whole once filled: each line added to a shown widget would be
    // shown by an event of its own, and laid out and repainted on its own.
    m_table = new QWidget();
    m_table->setObjectName(QStringLiteral("detailsTable"));
    // The table builders add to into->layout(), so this layout must exist before any of them is
    // called.
    auto* t = new QVBoxLayout(m_table);
    t->setContentsMargins(0, 0, 0, 0);
    t->setSpacing(8);
    // With both filters set the class table is used, over exams already narrowed to the date. The
    // date branch may read dateFilter unchecked: the view is filtered and there is no class
    // filter, so the date must be set.
    if (!filteredView)
        buildCompleteExamScheduleGrid(groups, m_table);
    else if (!classFilter)
        buildDateSpecificExamView(m_filtered, *dateFilter, m_table);
    else
        buildClassSpecificExamView(m_filtered, className, m_table);
    // Index 1 lies between the summary and the stretch. Deleting the old table also removed it
    // from the layout, so the position is the same on each build. Inserting gives the new table to
    // the body, which owns it from then on.
    m_bodyLayout->insertWidget(1, m_table);
}
