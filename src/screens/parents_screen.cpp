/*
 * Sets up a page titled Parents and keeps the context.
 */
#include "screens/parents_screen.h"

ParentsScreen::ParentsScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Parents"), false, parent), m_context(context) {}
