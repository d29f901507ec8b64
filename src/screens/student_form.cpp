#include "screens/student_form.h"

#include "fluent/button.h"
#include "fluent/theme.h"

#include <QLabel>
#include <QVBoxLayout>

// Stands in for the form until it is built: shows what the panel holds.
StudentForm::StudentForm(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("studentForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("studentFormHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    fluent::setTextStyle(m_heading, fluent::TextStyle::Subtitle);
    layout->addWidget(m_heading);
    layout->addStretch(1);
    auto* close = new fluent::Button(QStringLiteral("close"), QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("studentFormClose"));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QAbstractButton::clicked, this, &StudentForm::closeRequested);
}

void StudentForm::setInputs(StudentPtr student, bool isEditing, bool) {
    m_student = std::move(student);
    if (!m_student)
        m_heading->setText(QStringLiteral("Add Student"));
    else
        m_heading->setText(
            (isEditing ? QStringLiteral("Edit Student: ") : QStringLiteral("Student: ")) +
            m_student->name);
}
