/*
 * Creates a page titled "Exams" and keeps a reference to the context.
 */
#include "screens/exam_screen.h"

ExamScreen::ExamScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Exams"), false, parent), m_context(context) {}
