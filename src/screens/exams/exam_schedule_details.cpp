#include "screens/exams/exam_schedule_details.h"

#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "screens/exams/exam_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rules = exam_rules;

namespace {

// The content widths of the table columns; the cells add their padding.
constexpr int kDate = 120;
constexpr int kClass = 150;
constexpr int kSubject = 150;
constexpr int kTime = 100;
constexpr int kStatus = 80;
constexpr int kPadding = 8;

QString tinted(const QColor& c, double opacity) {
    return fluent::css(fluent::withOpacity(c, opacity));
}

// The badge of a status word, in the word's colour.
QLabel* badge(const QString& status, QWidget* parent) {
    auto* l = fluent::plainLabel(status.toUpper(), parent);
    l->setObjectName(QStringLiteral("statusBadge"));
    const QColor c = exam_colors::status(status);
    fluent::setTextStyle(l, 11, 600);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; "
                                    "border-radius: 4px; padding: 1px 4px; }")
                         .arg(fluent::css(exam_colors::text(c)), tinted(c, 0.1), tinted(c, 0.3)));
    return l;
}

enum class Column { Date, Class, Subject, Time, Status };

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
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    *cells = l;
    return w;
}

void addCell(QHBoxLayout* cells, Column c, QWidget* content) {
    auto* holder = new QWidget(cells->parentWidget());
    holder->setFixedWidth(widthOf(c) + 2 * kPadding);
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(kPadding, 6, kPadding, 6);
    h->addWidget(content, c == Column::Status ? 0 : 1, Qt::AlignLeft | Qt::AlignVCenter);
    cells->addWidget(holder);
}

// One table of exams: a heading band, then a line per exam.
class ExamTable {
public:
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
        cells->addStretch(1);
        m_rows->addWidget(head);
    }

    void add(const rules::ExamPtr& exam, const QString& dateText, bool firstOfDate) {
        QHBoxLayout* cells = nullptr;
        QWidget* row = line(QStringLiteral("examRow"), m_widget, &cells);
        if (firstOfDate)
            row->setStyleSheet(QStringLiteral("#examRow { background: %1; }")
                                   .arg(tinted(exam_colors::blue(), 0.02)));
        const QString grey = fluent::css(fluent::Theme::instance().colors().secondaryText);
        for (Column c : m_columns) {
            QWidget* content = nullptr;
            switch (c) {
                case Column::Date: {
                    auto* l = fluent::plainLabel(dateText, row);
                    if (firstOfDate) {
                        fluent::setTextStyle(l, 14, 600);
                        l->setStyleSheet(
                            QStringLiteral("color: %1;")
                                .arg(fluent::css(exam_colors::text(exam_colors::blue()))));
                    }
                    content = l;
                    break;
                }
                case Column::Class:
                    content = fluent::plainLabel(exam->className, row);
                    break;
                case Column::Subject:
                    content = fluent::plainLabel(exam->subjectName, row);
                    break;
                case Column::Time: {
                    auto* l = fluent::plainLabel(
                        exam->startTime + QStringLiteral(" - ") + exam->endTime, row);
                    fluent::setTextStyle(l, fluent::TextStyle::Caption);
                    l->setStyleSheet(QStringLiteral("color: %1;").arg(grey));
                    content = l;
                    break;
                }
                case Column::Status:
                    content = badge(exam->status, row);
                    break;
            }
            if (auto* l = qobject_cast<QLabel*>(content); l && c != Column::Status)
                l->setWordWrap(true);
            addCell(cells, c, content);
        }
        cells->addStretch(1);
        m_rows->addWidget(row);
    }

    QWidget* widget() const { return m_widget; }

private:
    QList<Column> m_columns;
    QWidget* m_widget;
    QVBoxLayout* m_rows;
};

// The band above the table of one date or one class.
QWidget* titleBand(Icon icon, const QColor& colour, const QString& title, int count,
                   QWidget* parent) {
    auto* band = new QWidget(parent);
    band->setObjectName(QStringLiteral("titleBand"));
    band->setAttribute(Qt::WA_StyledBackground);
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
    QStringList keys;
    for (const auto& [text, value] : items) keys.append(value.toString() + u'\n' + text);
    if (keys == shown)
        return;
    shown = keys;
    box->blockSignals(true);
    box->clearOptions();
    for (const auto& [text, value] : items) box->addOption(text, value);
    box->blockSignals(false);
}

}  // namespace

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
    m_bodyLayout->addStretch(1);

    connect(back, &QAbstractButton::clicked, this, &ExamScheduleDetails::backRequested);
    connect(print, &QAbstractButton::clicked, this, &ExamScheduleDetails::printRequested);
    connect(m_classes, &fluent::ComboBox::valueChosen, this, [this](const QVariant& v) {
        Q_EMIT classFilterChosen(v.isValid() ? std::optional(v.toString()) : std::nullopt);
    });
    connect(m_dates, &fluent::ComboBox::valueChosen, this, [this](const QVariant& v) {
        Q_EMIT dateFilterChosen(v.isValid() ? std::optional(v.toString()) : std::nullopt);
    });
}

void ExamScheduleDetails::display(const QString& name, const rules::ExamList& exams,
                                  const std::optional<QString>& classFilter,
                                  const std::optional<QString>& dateFilter) {
    m_title->setText(name + QStringLiteral(" - Details"));
    const QList<rules::DateGroup> groups = rules::groupByDate(exams);
    const QList<rules::ClassOption> options = rules::classOptions(exams);

    QList<std::pair<QString, QVariant>> classItems{{QStringLiteral("All Classes"), QVariant()}};
    QString className;
    for (const rules::ClassOption& o : options) {
        classItems.append({o.className, o.classId});
        if (classFilter && o.classId == *classFilter)
            className = o.className;
    }
    fill(m_classes, m_classItems, classItems);
    m_classes->setValue(classFilter ? QVariant(*classFilter) : QVariant());
    QList<std::pair<QString, QVariant>> dateItems{{QStringLiteral("All Dates"), QVariant()}};
    for (const rules::DateGroup& g : groups) dateItems.append({g.dateText, g.dateText});
    fill(m_dates, m_dateItems, dateItems);
    m_dates->setValue(dateFilter ? QVariant(*dateFilter) : QVariant());

    m_filtered = rules::filterExams(exams, classFilter, dateFilter);

    // The summary box.
    while (QLayoutItem* item = m_summaryLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_summary->setStyleSheet(QStringLiteral("#scheduleSummary { background: %1; border-radius: "
                                            "4px; }")
                                 .arg(tinted(exam_colors::blue(), 0.1)));
    const bool filteredView = classFilter || dateFilter;
    auto* heading = fluent::plainLabel(filteredView ? QStringLiteral("Filtered Schedule Summary")
                                                    : QStringLiteral("Schedule Summary"),
                                       m_summary);
    heading->setObjectName(QStringLiteral("summaryHeading"));
    fluent::setTextStyle(heading, fluent::TextStyle::BodyStrong);
    m_summaryLines->addWidget(heading);
    QStringList lines{
        QStringLiteral("Total Exams: ") + QString::number(m_filtered.size()),
        QStringLiteral("Date Range: ") + rules::dateRange(m_filtered),
        QStringLiteral("Status: ") + rules::overallStatus(m_filtered).toUpper(),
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
    m_table = new QWidget(m_body);
    m_table->setObjectName(QStringLiteral("detailsTable"));
    auto* t = new QVBoxLayout(m_table);
    t->setContentsMargins(0, 0, 0, 0);
    t->setSpacing(8);
    if (!filteredView) {
        ExamTable table(
            m_table, {Column::Date, Column::Class, Column::Subject, Column::Time, Column::Status});
        for (const rules::DetailRow& r : rules::allExamRows(groups))
            table.add(r.exam, r.dateText, !r.dateText.isEmpty());
        t->addWidget(table.widget());
    } else if (!classFilter) {
        const rules::ExamList kept = rules::oneDateRows(m_filtered);
        t->addWidget(titleBand(Icon::CalendarLtr, exam_colors::orange(),
                               *dateFilter + QStringLiteral(" - Exam Schedule"), int(kept.size()),
                               m_table));
        ExamTable table(m_table, {Column::Class, Column::Subject, Column::Time, Column::Status});
        for (const rules::ExamPtr& e : kept) table.add(e, QString(), false);
        t->addWidget(table.widget());
    } else {
        const rules::ExamList kept = rules::oneClassRows(m_filtered);
        t->addWidget(titleBand(Icon::PeopleTeam, exam_colors::blue(),
                               className + QStringLiteral(" - Exam Schedule"), int(kept.size()),
                               m_table));
        // The headings stay above the empty line.
        ExamTable table(m_table, {Column::Date, Column::Subject, Column::Time, Column::Status});
        t->addWidget(table.widget());
        if (kept.isEmpty()) {
            auto* empty = new QWidget(m_table);
            empty->setObjectName(QStringLiteral("noClassExams"));
            auto* e = new QVBoxLayout(empty);
            e->setContentsMargins(0, 24, 0, 24);
            e->addWidget(
                new fluent::IconView(Icon::CalendarLtr, 48, fluent::AccentColors::grey(), empty), 0,
                Qt::AlignHCenter);
            e->addWidget(
                fluent::plainLabel(QStringLiteral("No exams scheduled for this class"), empty), 0,
                Qt::AlignHCenter);
            t->addWidget(empty);
        } else {
            for (const rules::ExamPtr& e : kept)
                table.add(e, date_text::shortMonthDate(e->examDate.date()), false);
        }
    }
    m_bodyLayout->insertWidget(1, m_table);
}
