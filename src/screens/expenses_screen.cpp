#include "screens/expenses_screen.h"

ExpensesScreen::ExpensesScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Expenses"), false, parent), m_context(context) {}
