#pragma once

#include "fluent/page.h"

class AppContext;

// The students page. Shows its title until the page is built.
class StudentsScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit StudentsScreen(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
