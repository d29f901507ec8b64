#pragma once

#include "fluent/page.h"

class AppContext;

// The expenses page. Shows its title until the page is built.
class ExpensesScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit ExpensesScreen(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
