#include "screens/students_screen.h"

StudentsScreen::StudentsScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Students"), false, parent), m_context(context) {}
