#pragma once

#include "fluent/content_dialog.h"
#include "models/student_model.h"

class AppContext;

// The dialog that creates one fee challan for one student.
class FeeChallanDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    FeeChallanDialog(AppContext& context, StudentModel student, QWidget* parent = nullptr);

    const StudentModel& student() const { return m_student; }

private:
    AppContext& m_context;
    StudentModel m_student;
};
