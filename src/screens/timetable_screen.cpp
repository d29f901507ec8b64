/*
 * Titles the page and keeps the context by reference; it must outlive the page.
 */
#include "screens/timetable_screen.h"

TimetableScreen::TimetableScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Timetable"), false, parent), m_context(context) {}
