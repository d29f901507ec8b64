#pragma once

#include "screens/timetable/timetable_dialog.h"

#include <QCoroTask>

class ClassProvider;
class TimetableProvider;
namespace fluent {
class Button;
class ComboBox;
}  // namespace fluent

// "Edit Break Time": a new type and new times for every break slot of one
// row; the row's teaching slots keep theirs. A move that would overlap
// another period of a class is refused. "Delete Break" closes it and asks for
// the row's deletion.
class BreakEditDialog : public TimetableDialog {
    Q_OBJECT
public:
    BreakEditDialog(TimetableProvider& timetable, const ClassProvider& classes, QString rowKey,
                    TimetableNotifier notify, QWidget* parent);

    fluent::ComboBox* breakTypeBox() const { return m_typeBox; }
    fluent::Button* deleteButton() const { return m_delete; }

Q_SIGNALS:
    // The row key whose deletion was asked for; the dialog is closed.
    void deleteRequested(const QString& rowKey);

private:
    QCoro::Task<> save();

    TimetableProvider& m_timetable;
    const ClassProvider& m_classes;
    QString m_rowKey;
    QString m_type;
    fluent::ComboBox* m_typeBox;
    fluent::Button* m_delete;
};
