#pragma once

#include "fluent/page.h"

class AppContext;

// The subjects page. Shows its title until the page is built.
class SubjectsScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit SubjectsScreen(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
