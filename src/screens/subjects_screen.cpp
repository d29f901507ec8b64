/*
 * Constructs the subjects page with its title and shared context.
 */
#include "screens/subjects_screen.h"

SubjectsScreen::SubjectsScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Subjects"), false, parent), m_context(context) {}
