#pragma once

#include "fluent/page.h"

class AppContext;

// The exam schedules page. Shows its title until the page is built.
class ExamScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit ExamScreen(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
