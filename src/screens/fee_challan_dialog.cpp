/*
 * Builds a dialog that shows the student's name above a Close button, keeping its own copy of the
 * student and a reference to the context.
 */
#include "screens/fee_challan_dialog.h"

#include <QLabel>

FeeChallanDialog::FeeChallanDialog(AppContext& context, StudentModel student, QWidget* parent)
    : fluent::ContentDialog(parent, QStringLiteral("Generate Fee Challan")),
      m_context(context),
      m_student(std::move(student)) {
    setObjectName(QStringLiteral("feeChallanDialog"));
    addText(m_student.name)->setObjectName(QStringLiteral("feeChallanStudent"));
    addCancelButton(QStringLiteral("Close"));
}
