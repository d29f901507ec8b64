/*
 * Passes the title to the base page and keeps the context.
 */
#include "screens/teachers_screen.h"

TeachersScreen::TeachersScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Teachers"), false, parent), m_context(context) {}
