#pragma once

#include "providers/student_provider.h"

#include <QWidget>

class AppContext;
class QLabel;

// The side panel's student form.
class StudentForm : public QWidget {
    Q_OBJECT
public:
    explicit StudentForm(AppContext& context, QWidget* parent = nullptr);
    // The page's inputs; the form refills only when `student` is another object.
    void setInputs(StudentPtr student, bool isEditing, bool isVisible);

Q_SIGNALS:
    void closeRequested();  // the panel's onClose

private:
    AppContext& m_context;
    StudentPtr m_student;
    QLabel* m_heading;
};
