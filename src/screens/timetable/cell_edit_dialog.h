#pragma once

#include "models/timetable_slot.h"
#include "screens/timetable/timetable_dialog.h"

#include <QCoroTask>

#include <optional>

class ActiveSubjectList;
class ClassProvider;
class TeacherProvider;
class TimetableProvider;
namespace fluent {
class Button;
class ComboBox;
class TextBox;
}  // namespace fluent

// "Edit <class> - Period": the subject, teacher, room and times of one
// class's cell in a teaching row. Only teachers free at the chosen times are
// offered (and the one already chosen); Save refuses an overlap with another
// period of the class or of the teacher. The choices live in the dialog, so
// the lists can be rebuilt whenever the stores change.
class CellEditDialog : public TimetableDialog {
    Q_OBJECT
public:
    CellEditDialog(TimetableProvider& timetable, const ClassProvider& classes,
                   TeacherProvider& teachers, ActiveSubjectList& subjects, QString classId,
                   QString className, const QString& rowKey, TimetableSlot slot,
                   TimetableNotifier notify, QWidget* parent);

    fluent::ComboBox* subjectBox() const { return m_subjectBox; }
    fluent::ComboBox* teacherBox() const { return m_teacherBox; }
    fluent::TextBox* roomBox() const { return m_room; }
    // Null when the slot has no subject.
    fluent::Button* clearButton() const { return m_clear; }

private:
    void rebuild();
    QCoro::Task<> save();
    void clearSlot();

    TimetableProvider& m_timetable;
    const ClassProvider& m_classes;
    TeacherProvider& m_teachers;
    ActiveSubjectList& m_subjects;
    QString m_classId;
    QString m_className;
    TimetableSlot m_slot;
    std::optional<QString> m_subject;
    std::optional<QString> m_teacher;
    fluent::ComboBox* m_subjectBox;
    fluent::ComboBox* m_teacherBox;
    fluent::TextBox* m_room;
    fluent::Button* m_clear = nullptr;
    // What the lists hold now, to leave them alone when nothing changed.
    QStringList m_subjectItems;
    QStringList m_teacherItems;
};
