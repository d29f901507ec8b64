#pragma once

#include "models/class_model.h"
#include "models/record_ptr.h"
#include "screens/timetable/timetable_dialog.h"

#include <QCoroTask>

class ClassProvider;
class TimetableProvider;
namespace fluent {
class ComboBox;
class RadioButton;
}  // namespace fluent

// "Add New Period": one new row, a teaching period or a break, for every
// class given, starting where the latest stored period ends. A row that
// exists at these times, or that would overlap another period of one of the
// classes, is refused.
class AddPeriodDialog : public TimetableDialog {
    Q_OBJECT
public:
    // Every stored class, as `classes` holds them now.
    AddPeriodDialog(TimetableProvider& timetable, const ClassProvider& classes,
                    TimetableNotifier notify, QWidget* parent);

    fluent::RadioButton* teachingButton() const { return m_teaching; }
    fluent::RadioButton* breakButton() const { return m_break; }
    fluent::ComboBox* breakTypeBox() const { return m_breakType; }

private:
    QCoro::Task<> addPeriod();
    void showKind();

    TimetableProvider& m_timetable;
    const ClassProvider& m_classStore;
    RecordList<ClassModel> m_classes;
    fluent::RadioButton* m_teaching;
    fluent::RadioButton* m_break;
    QWidget* m_breakTypeRow;
    fluent::ComboBox* m_breakType;
    bool m_isBreak = false;
    QString m_breakTypeValue = QStringLiteral("Break");
};
