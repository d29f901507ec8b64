/*
 * Builds the form that edits one exam schedule in place: its handlers write the clerk's input
 * straight into the ExamEditorState passed by reference, and the save button is enabled only while
 * that state passes the checks. Control runs two ways. When the clerk changes a field, its handler
 * stores the value first, then calls refreshChecks and, for a date, tells the grid that the range
 * changed. When the page changes the state itself it has to call reload, which copies the state
 * back into the widgets. Closing and saving are only signalled, so the state must outlive this
 * widget.
 */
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
#include "screens/exams/exam_grid_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSizePolicy>
#include <QVBoxLayout>

namespace rules = exam_rules;

namespace {

QLabel* errorLine(const QString& name, QWidget* parent) {
    auto* l = fluent::plainLabel(QString(), parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    // The style comes first because the minimum height below is measured with the label's font.
    fluent::setTextStyle(l, fluent::TextStyle::Caption);
    // Without an error its line keeps its place, so the grid below does not move as the
    // clerk types.
    l->setMinimumHeight(l->fontMetrics().height());
    // A layout gives a hidden widget no room by default, and refreshChecks hides this label
    // whenever there is no error. sizePolicy returns a copy, so the changed policy has to be set
    // back.
    QSizePolicy keep = l->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    l->setSizePolicy(keep);
    return l;
}

// The colour goes into the style sheet as fixed text and does not follow the theme by itself, so
// the constructor calls this once and again on each Theme::changed.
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
    // Adding the field to this layout makes box its parent, whatever parent it was created with.
    column->addWidget(field);
    return box;
}

}  // namespace

// Builds and connects the widgets but copies nothing from the state into the fields; they show its
// values, and the save button its right text, only after reload.
ExamScheduleEditor::ExamScheduleEditor(ExamEditorState& state, QWidget* parent)
    : QWidget(parent), m_state(state) {
    setObjectName(QStringLiteral("examScheduleEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("editorScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport down to its own minimum. With the horizontal
    // bar off, anything wider than that could not be scrolled to.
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
    // The grid works on the same state object as the form, so it is told of changes made here by
    // rangeChanged and reload instead of being handed values.
    m_grid = new ExamGridView(m_state, gridCard);
    g->addWidget(m_grid);
    column->addWidget(gridCard);
    column->addStretch(1);

    connect(back, &QAbstractButton::clicked, this, &ExamScheduleEditor::closeRequested);
    connect(cancel, &QAbstractButton::clicked, this, &ExamScheduleEditor::closeRequested);
    connect(m_save, &QAbstractButton::clicked, this, &ExamScheduleEditor::saveRequested);
    // textEdited comes only from typing, not from setText, so reload can fill the box without
    // writing back into the state.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.scheduleName = text;
        refreshChecks();
    });
    // Enter takes the same path as a click on the save button, and does nothing while
    // refreshChecks keeps that button disabled.
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (m_save->isEnabled())
            m_save->click();
    });
    connect(m_start, &fluent::DatePicker::dateChosen, this, &ExamScheduleEditor::startChosen);
    connect(m_end, &fluent::DatePicker::dateChosen, this, &ExamScheduleEditor::endChosen);
    connect(m_startTime, &fluent::TimePicker::timeChosen, this, [this](const QTime& t) {
        m_state.defaultStartTime = t;
        refreshChecks();
    });
    connect(m_endTime, &fluent::TimePicker::timeChosen, this, [this](const QTime& t) {
        m_state.defaultEndTime = t;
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
    m_grid->setSources(classes, subjects);
}

void ExamScheduleEditor::reload() {
    // QLineEdit::setText moves the cursor to the end and clears the undo history even when the
    // text is the same, so an equal text is left alone.
    if (m_name->text() != m_state.scheduleName)
        m_name->setText(m_state.scheduleName);
    m_start->setDate(m_state.startDate);
    m_end->setDate(m_state.endDate);
    m_startTime->setTime(m_state.defaultStartTime);
    m_endTime->setTime(m_state.defaultEndTime);
    // editing is optional: holding a value, even an empty list, means that a stored schedule is
    // being changed.
    m_save->setText(m_state.editing ? QStringLiteral("Update Schedule")
                                    : QStringLiteral("Create Schedule"));
    updateRanges();
    refreshChecks();
    m_grid->reload();
}

fluent::ComboBox* ExamScheduleEditor::cell(qint64 classId, const QDate& day) {
    return m_grid->cell(classId, day);
}

void ExamScheduleEditor::updateRanges() {
    const QDate today = Clock::now().date();
    const QDate last = today.addDays(365);
    // A stored schedule may lie before today or beyond a year: the range
    // reaches it, so opening a picker never moves the shown day.
    m_start->setRange(std::min(today, m_state.startDate), std::max(last, m_state.startDate));
    // The end may not lie before the start, so its range begins there. With today 10 March and a
    // schedule from 1 to 5 February, both ranges begin on 1 February and run to 365 days after 10
    // March.
    m_end->setRange(std::min(m_state.startDate, m_state.endDate), std::max(last, m_state.endDate));
}

// Moves the end along when the new start passes it: with an end of 10 May, a start of 20 May gives
// an end of 27 May, while a start of 10 May keeps it and makes a schedule of one day. The end has
// to be settled before updateRanges and refreshChecks, as both read it from the state.
void ExamScheduleEditor::startChosen(const QDate& day) {
    m_state.startDate = day;
    if (m_state.endDate < day)
        m_state.endDate = day.addDays(7);
    m_end->setDate(m_state.endDate);
    updateRanges();
    refreshChecks();
    m_grid->rangeChanged();
}

// The start stays as it is; an end before it would leave the save button disabled. The ranges are
// set again because the end picker's own limits depend on the end date.
void ExamScheduleEditor::endChosen(const QDate& day) {
    m_state.endDate = day;
    updateRanges();
    refreshChecks();
    m_grid->rangeChanged();
}

// Works from the state and not from the widgets, so a handler must store its value before calling
// this. Grid cells are not checked here; the page asks rules::canSave again, with the grid
// included, before it saves.
void ExamScheduleEditor::refreshChecks() {
    const auto name = rules::nameProblem(m_state.scheduleName);
    m_nameError->setText(name.value_or(QString()));
    m_nameError->setVisible(name.has_value());
    const auto time = rules::timeProblem(m_state.defaultStartTime, m_state.defaultEndTime);
    m_timeError->setText(time.value_or(QString()));
    m_timeError->setVisible(time.has_value());
    // An equal start and end pass, as a schedule may last one day. The end needs no isValid of its
    // own: an invalid QDate sorts before a valid one, so the comparison fails.
    m_save->setEnabled(!name && !time && m_state.startDate.isValid() &&
                       m_state.startDate <= m_state.endDate);
}
