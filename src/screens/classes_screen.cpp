/*
 * Sets up a titled, otherwise empty page and keeps the context.
 */
#include "screens/classes_screen.h"

ClassesScreen::ClassesScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Classes"), false, parent), m_context(context) {}
