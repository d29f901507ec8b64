#pragma once

#include "fluent/page.h"

class AppContext;

// The daily timetable page. Shows its title until the page is built.
class TimetableScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit TimetableScreen(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
