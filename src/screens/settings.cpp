/*
 * Gives the settings page its title and keeps the context.
 */
#include "screens/settings.h"

Settings::Settings(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Settings"), false, parent), m_context(context) {}
