#pragma once

#include "models/class_model.h"
#include "models/record_ptr.h"
#include "models/subject_model.h"

#include <QDate>
#include <QWidget>

struct ExamEditorState;
class ExamGridView;
class QLabel;
namespace fluent {
class ComboBox;
class DatePicker;
class FilledButton;
class TextBox;
class TimePicker;
}  // namespace fluent

// The editor of an exam schedule: its name, date range and default times,
// and a grid of every class by every day of the range, each cell choosing at
// most one subject. It edits the page's editor state in place; saving and
// leaving are the page's.
class ExamScheduleEditor : public QWidget {
    Q_OBJECT
public:
    ExamScheduleEditor(ExamEditorState& state, QWidget* parent = nullptr);

    // The classes of the rows and the subjects offered; the grid is drawn again when either
    // differs from the last.
    void setSources(const RecordList<ClassModel>& classes,
                    const RecordList<SubjectModel>& subjects);
    // Shows what the state holds now (after the page changed it).
    void reload();

    fluent::TextBox* nameBox() const { return m_name; }
    fluent::DatePicker* startPicker() const { return m_start; }
    fluent::DatePicker* endPicker() const { return m_end; }
    fluent::TimePicker* startTimePicker() const { return m_startTime; }
    fluent::TimePicker* endTimePicker() const { return m_endTime; }
    fluent::FilledButton* saveButton() const { return m_save; }
    // The drop-down list of a class (by id) on a day, brought into view; null when the grid
    // has no such line or day.
    fluent::ComboBox* cell(qint64 classId, const QDate& day);

Q_SIGNALS:
    void closeRequested();
    void saveRequested();

private:
    void refreshChecks();
    void startChosen(const QDate& day);
    void endChosen(const QDate& day);
    void updateRanges();

    ExamEditorState& m_state;

    QLabel* m_title;
    fluent::TextBox* m_name;
    QLabel* m_nameError;
    fluent::DatePicker* m_start;
    fluent::DatePicker* m_end;
    fluent::TimePicker* m_startTime;
    fluent::TimePicker* m_endTime;
    QLabel* m_timeError;
    fluent::FilledButton* m_save;
    ExamGridView* m_grid;
};
