/*
 * Sets up a page with its title and keeps the context.
 */
#include "screens/salary_management_screen.h"

SalaryManagementScreen::SalaryManagementScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Salary Management"), false, parent), m_context(context) {}
