#include "screens/exams/exam_schedule_editor.h"

#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/combo_box.h"
#include "fluent/pickers.h"
#include "fluent/plain_label.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "fluent/two_group_row.h"
#include "models/date_text.h"
#include "platform/clock.h"
#include "screens/exams/exam_colors.h"
#include "screens/exams/exam_editor_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizePolicy>
#include <QVBoxLayout>

namespace rules = exam_rules;

namespace {

constexpr int kColumnWidth = 120;
constexpr int kGridHeight = 400;
constexpr int kHeaderHeight = 44;

QString idText(const std::optional<qint64>& id) {
    return id ? QString::number(*id) : QString();
}

QLabel* errorLine(const QString& name, QWidget* parent) {
    auto* l = fluent::plainLabel(QString(), parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    fluent::setTextStyle(l, fluent::TextStyle::Caption);
    // Without an error its line keeps its place, so the grid below does not move as the
    // clerk types.
    l->setMinimumHeight(l->fontMetrics().height());
    QSizePolicy keep = l->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    l->setSizePolicy(keep);
    return l;
}

void colourError(QLabel* label) {
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(fluent::css(exam_colors::text(exam_colors::red()))));
}

// A label above a field.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* l = fluent::plainLabel(label, box);
    fluent::setTextStyle(l, fluent::TextStyle::BodyStrong);
    column->addWidget(l);
    column->addWidget(field);
    return box;
}

QScrollArea* gridScrollArea(QWidget* parent) {
    auto* s = new QScrollArea(parent);
    s->setFrameShape(QFrame::NoFrame);
    s->setWidgetResizable(false);
    s->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return s;
}

}  // namespace

ExamScheduleEditor::ExamScheduleEditor(ExamEditorState& state, QWidget* parent)
    : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("examScheduleEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("editorScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 12);
    column->setSpacing(16);

    auto* top = new QHBoxLayout();
    top->setSpacing(8);
    auto* back = new fluent::IconButton(Icon::ArrowLeft, content);
    back->setObjectName(QStringLiteral("editorBack"));
    back->setToolTip(QStringLiteral("Back"));
    top->addWidget(back);
    m_title = fluent::plainLabel(QStringLiteral("Create Exam Schedule"), content);
    m_title->setObjectName(QStringLiteral("editorTitle"));
    fluent::setTextStyle(m_title, fluent::TextStyle::Subtitle);
    top->addWidget(m_title, 1);
    column->addLayout(top);

    auto* settings = new fluent::Card(content);
    settings->setObjectName(QStringLiteral("scheduleSettings"));
    auto* s = settings->layout();
    s->setSpacing(8);
    auto* heading = fluent::plainLabel(QStringLiteral("Schedule Settings"), settings);
    fluent::setTextStyle(heading, fluent::TextStyle::BodyStrong);
    s->addWidget(heading);
    m_name = new fluent::TextBox(settings);
    m_name->setObjectName(QStringLiteral("scheduleName"));
    m_name->setPlaceholderText(QStringLiteral("e.g., Mid-Term Exams, Final Exams"));
    s->addWidget(labelled(QStringLiteral("Exam Schedule Name *"), m_name, settings));
    m_nameError = errorLine(QStringLiteral("nameError"), settings);
    s->addWidget(m_nameError);

    // The dates and times, then at the end of the same row Cancel and the filled
    // button, which go under the fields when the row is too narrow for both.
    auto* settingsRow = new fluent::TwoGroupRow(settings);
    settingsRow->setObjectName(QStringLiteral("settingsRow"));
    QHBoxLayout* fields = settingsRow->lead();
    fields->setSpacing(12);
    m_start = new fluent::DatePicker(settings);
    m_start->setObjectName(QStringLiteral("startDate"));
    m_start->setDisplayFormat(QStringLiteral("MMM d, yyyy"));
    m_end = new fluent::DatePicker(settings);
    m_end->setObjectName(QStringLiteral("endDate"));
    m_end->setDisplayFormat(QStringLiteral("MMM d, yyyy"));
    m_startTime = new fluent::TimePicker(settings);
    m_startTime->setObjectName(QStringLiteral("startTime"));
    m_endTime = new fluent::TimePicker(settings);
    m_endTime->setObjectName(QStringLiteral("endTime"));
    fields->addWidget(labelled(QStringLiteral("Start Date *"), m_start, settings));
    fields->addWidget(labelled(QStringLiteral("End Date *"), m_end, settings));
    fields->addWidget(labelled(QStringLiteral("Default Start Time"), m_startTime, settings));
    fields->addWidget(labelled(QStringLiteral("Default End Time"), m_endTime, settings));
    QHBoxLayout* actions = settingsRow->tools();
    actions->setSpacing(8);
    auto* cancel = new fluent::Button(Icon::Dismiss, QStringLiteral("Cancel"), settings);
    cancel->setObjectName(QStringLiteral("Cancel"));
    actions->addWidget(cancel);
    m_save = new fluent::FilledButton(Icon::Save, QStringLiteral("Create Schedule"), settings);
    m_save->setObjectName(QStringLiteral("saveSchedule"));
    actions->addWidget(m_save);
    s->addWidget(settingsRow);
    m_timeError = errorLine(QStringLiteral("timeError"), settings);
    s->addWidget(m_timeError);
    column->addWidget(settings);

    auto* gridCard = new fluent::Card(content);
    gridCard->setObjectName(QStringLiteral("scheduleGrid"));
    auto* g = gridCard->layout();
    g->setSpacing(8);
    auto* gridHeading = fluent::plainLabel(QStringLiteral("Exam Schedule Grid"), gridCard);
    fluent::setTextStyle(gridHeading, fluent::TextStyle::BodyStrong);
    g->addWidget(gridHeading);
    auto* box = new QWidget(gridCard);
    box->setFixedHeight(kGridHeight);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    boxColumn->setSpacing(0);
    m_headerScroll = gridScrollArea(box);
    m_headerScroll->setObjectName(QStringLiteral("gridHeader"));
    m_headerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerScroll->setFixedHeight(kHeaderHeight);
    boxColumn->addWidget(m_headerScroll);
    m_rowsScroll = gridScrollArea(box);
    m_rowsScroll->setObjectName(QStringLiteral("gridRows"));
    m_rowsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    boxColumn->addWidget(m_rowsScroll, 1);
    m_noClasses =
        fluent::plainLabel(QStringLiteral("No classes found. Please add classes first."), box);
    m_noClasses->setObjectName(QStringLiteral("noClasses"));
    m_noClasses->setAlignment(Qt::AlignCenter);
    boxColumn->addWidget(m_noClasses, 1);
    g->addWidget(box);
    column->addWidget(gridCard);
    column->addStretch(1);

    // The header and the rows scroll sideways together.
    const auto follow = [this](QScrollArea* to) {
        return [this, to](int value) {
            if (m_syncingScroll)
                return;
            m_syncingScroll = true;
            to->horizontalScrollBar()->setValue(value);
            m_syncingScroll = false;
        };
    };
    connect(m_rowsScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            follow(m_headerScroll));
    connect(m_headerScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            follow(m_rowsScroll));

    connect(back, &QAbstractButton::clicked, this, &ExamScheduleEditor::closeRequested);
    connect(cancel, &QAbstractButton::clicked, this, &ExamScheduleEditor::closeRequested);
    connect(m_save, &QAbstractButton::clicked, this, &ExamScheduleEditor::saveRequested);
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.scheduleName = text;
        refreshChecks();
    });
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (m_save->isEnabled())
            m_save->click();
    });
    connect(m_start, &fluent::DatePicker::dateChosen, this, &ExamScheduleEditor::startChosen);
    connect(m_end, &fluent::DatePicker::dateChosen, this, &ExamScheduleEditor::endChosen);
    connect(m_startTime, &fluent::TimePicker::timeChosen, this, [this](const QTime& t) {
        m_state.startTime = t;
        refreshChecks();
    });
    connect(m_endTime, &fluent::TimePicker::timeChosen, this, [this](const QTime& t) {
        m_state.endTime = t;
        refreshChecks();
    });
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, [this] {
        colourError(m_nameError);
        colourError(m_timeError);
    });
    colourError(m_nameError);
    colourError(m_timeError);
}

void ExamScheduleEditor::setSources(const RecordList<ClassModel>& classes,
                                    const RecordList<SubjectModel>& subjects) {
    if (classes == m_classes && subjects == m_subjects && m_rows)
        return;
    m_classes = classes;
    m_subjects = subjects;
    rebuildGrid();
}

void ExamScheduleEditor::reload() {
    if (m_name->text() != m_state.scheduleName)
        m_name->setText(m_state.scheduleName);
    m_start->setDate(m_state.startDate);
    m_end->setDate(m_state.endDate);
    m_startTime->setTime(m_state.startTime);
    m_endTime->setTime(m_state.endTime);
    m_save->setText(m_state.editing ? QStringLiteral("Update Schedule")
                                    : QStringLiteral("Create Schedule"));
    updateRanges();
    refreshChecks();
    rebuildGrid();
}

fluent::ComboBox* ExamScheduleEditor::cell(qint64 classId, const QDate& day) const {
    return m_cells.value({QString::number(classId), day.toJulianDay()});
}

void ExamScheduleEditor::updateRanges() {
    const QDate today = Clock::now().date();
    const QDate last = today.addDays(365);
    // A stored schedule may lie before today or beyond a year: the range
    // reaches it, so opening a picker never moves the shown day.
    m_start->setRange(std::min(today, m_state.startDate), std::max(last, m_state.startDate));
    m_end->setRange(std::min(m_state.startDate, m_state.endDate), std::max(last, m_state.endDate));
}

void ExamScheduleEditor::startChosen(const QDate& day) {
    m_state.startDate = day;
    if (m_state.endDate < day)
        m_state.endDate = day.addDays(7);
    m_end->setDate(m_state.endDate);
    updateRanges();
    refreshChecks();
    rebuildGrid();
}

void ExamScheduleEditor::endChosen(const QDate& day) {
    m_state.endDate = day;
    updateRanges();
    refreshChecks();
    rebuildGrid();
}

void ExamScheduleEditor::refreshChecks() {
    const auto name = rules::nameProblem(m_state.scheduleName);
    m_nameError->setText(name.value_or(QString()));
    m_nameError->setVisible(name.has_value());
    const auto time = rules::timeProblem(m_state.startTime, m_state.endTime);
    m_timeError->setText(time.value_or(QString()));
    m_timeError->setVisible(time.has_value());
    m_save->setEnabled(!name && !time && m_state.startDate.isValid() &&
                       m_state.startDate <= m_state.endDate);
}

void ExamScheduleEditor::rebuildGrid() {
    const int scroll = m_rowsScroll->horizontalScrollBar()->value();
    m_cells.clear();
    delete m_header;
    delete m_rows;
    m_shownDays = rules::daysOf(m_state.startDate, m_state.endDate);
    const int width = kColumnWidth * int(m_shownDays.size() + 1);

    m_header = new QWidget();
    m_header->setObjectName(QStringLiteral("gridHeaderLine"));
    m_header->setFixedSize(width, kHeaderHeight);
    auto* head = new QHBoxLayout(m_header);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    auto* classHeading = fluent::plainLabel(QStringLiteral("CLASS"), m_header);
    classHeading->setFixedWidth(kColumnWidth);
    classHeading->setAlignment(Qt::AlignCenter);
    fluent::setTextStyle(classHeading, fluent::TextStyle::BodyStrong);
    head->addWidget(classHeading);
    const QString grey = fluent::css(fluent::Theme::instance().colors().secondaryText);
    for (const QDate& day : m_shownDays) {
        auto* cellHead = new QWidget(m_header);
        cellHead->setFixedWidth(kColumnWidth);
        auto* c = new QVBoxLayout(cellHead);
        c->setContentsMargins(0, 2, 0, 2);
        c->setSpacing(0);
        auto* month =
            fluent::plainLabel(date_text::shortMonthDate(day).section(u' ', 0, 0), cellHead);
        month->setAlignment(Qt::AlignCenter);
        fluent::setTextStyle(month, fluent::TextStyle::BodyStrong);
        auto* number = fluent::plainLabel(QString::number(day.day()), cellHead);
        number->setAlignment(Qt::AlignCenter);
        fluent::setTextStyle(number, fluent::TextStyle::Caption);
        number->setStyleSheet(QStringLiteral("color: %1;").arg(grey));
        c->addWidget(month);
        c->addWidget(number);
        head->addWidget(cellHead);
    }
    m_headerScroll->setWidget(m_header);

    m_rows = new QWidget();
    m_rows->setObjectName(QStringLiteral("gridRowsLine"));
    auto* rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const auto& klass : m_classes) {
        if (!klass->id)
            continue;
        const QString classId = idText(klass->id);
        auto* line = new QWidget(m_rows);
        line->setFixedWidth(width);
        auto* l = new QHBoxLayout(line);
        l->setContentsMargins(0, 4, 0, 4);
        l->setSpacing(0);
        auto* who = new QWidget(line);
        who->setFixedWidth(kColumnWidth);
        auto* w = new QVBoxLayout(who);
        w->setContentsMargins(8, 0, 4, 0);
        w->setSpacing(0);
        auto* name = fluent::plainLabel(klass->className, who);
        fluent::setTextStyle(name, fluent::TextStyle::BodyStrong);
        name->setWordWrap(true);
        auto* section = fluent::plainLabel(klass->section, who);
        fluent::setTextStyle(section, fluent::TextStyle::Caption);
        section->setStyleSheet(QStringLiteral("color: %1;").arg(grey));
        w->addWidget(name);
        w->addWidget(section);
        l->addWidget(who);
        for (const QDate& day : m_shownDays) {
            auto* holder = new QWidget(line);
            holder->setFixedWidth(kColumnWidth);
            auto* h = new QHBoxLayout(holder);
            h->setContentsMargins(4, 0, 4, 0);
            auto* box = new fluent::ComboBox(holder);
            box->setObjectName(
                QStringLiteral("cell_%1_%2").arg(classId, day.toString(Qt::ISODate)));
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setMinimumContentsLength(4);
            box->setFixedWidth(kColumnWidth - 8);
            box->setPlaceholder(QStringLiteral("Select Subject"));
            fillCell(box, classId, day);
            const RecordPtr<ClassModel> shared = klass;
            connect(box, &fluent::ComboBox::valueChosen, this,
                    [this, shared, day](const QVariant& v) { choose(*shared, day, v); });
            h->addWidget(box);
            l->addWidget(holder);
            m_cells.insert({classId, day.toJulianDay()}, box);
        }
        rows->addWidget(line);
    }
    rows->addStretch(1);
    m_rows->setFixedWidth(width);
    m_rows->adjustSize();
    m_rowsScroll->setWidget(m_rows);
    m_rowsScroll->setVisible(!m_classes.isEmpty());
    m_headerScroll->setVisible(!m_classes.isEmpty());
    m_noClasses->setVisible(m_classes.isEmpty());
    m_rowsScroll->horizontalScrollBar()->setValue(scroll);
}

void ExamScheduleEditor::fillCell(fluent::ComboBox* box, const QString& classId, const QDate& day) {
    const rules::GridCell* stored = m_state.grid.find(classId, day);
    const QList<QString> taken = m_state.grid.subjectsTakenElsewhere(classId, day);
    box->blockSignals(true);
    box->clearOptions();
    box->addOption(QStringLiteral("No Exam"), QVariant());
    bool listed = !stored || !stored->subjectId || stored->subjectId->isEmpty();
    for (const auto& subject : m_subjects) {
        const QString id = idText(subject->id);
        if (id.isEmpty() || taken.contains(id))
            continue;
        box->addOption(subject->name, id);
        listed = listed || id == *stored->subjectId;
    }
    // A stored subject that is no longer offered stays shown under its stored name.
    if (!listed)
        box->addOption(stored->subjectName.value_or(*stored->subjectId), *stored->subjectId);
    box->setValue(stored && stored->subjectId && !stored->subjectId->isEmpty()
                      ? QVariant(*stored->subjectId)
                      : QVariant());
    box->blockSignals(false);
}

void ExamScheduleEditor::choose(const ClassModel& klass, const QDate& day, const QVariant& value) {
    const QString classId = idText(klass.id);
    rules::GridCell cell{classId, day, std::nullopt, std::nullopt,
                         klass.className + u' ' + klass.section};
    if (value.isValid()) {
        const QString id = value.toString();
        cell.subjectId = id;
        for (const auto& subject : m_subjects)
            if (idText(subject->id) == id)
                cell.subjectName = subject->name;
        if (const rules::GridCell* before = m_state.grid.find(classId, day)) {
            if (!cell.subjectName && before->subjectId == id)
                cell.subjectName = before->subjectName;
        }
    }
    // A cell loaded from a stored exam keeps the class name the exam stored.
    if (const rules::GridCell* before = m_state.grid.find(classId, day))
        cell.className = before->className;
    m_state.grid.set(std::move(cell));
    // The other days of the row offer the subject no more (or again).
    for (const QDate& other : m_shownDays) {
        if (other == day)
            continue;
        if (fluent::ComboBox* box = m_cells.value({classId, other.toJulianDay()}))
            fillCell(box, classId, other);
    }
}
