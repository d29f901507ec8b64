/*
 * Creates a page titled "Events" and keeps a reference to the context.
 */
#include "screens/events_screen.h"

EventsScreen::EventsScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Events"), false, parent), m_context(context) {}
