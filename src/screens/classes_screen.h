#pragma once

#include "fluent/page.h"

class AppContext;

// The class-sections page. Shows its title until the page is built.
class ClassesScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit ClassesScreen(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
