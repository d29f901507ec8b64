#pragma once

#include "fluent/page.h"

class AppContext;

// The salary records page. Shows its title until the page is built.
class SalaryManagementScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit SalaryManagementScreen(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
