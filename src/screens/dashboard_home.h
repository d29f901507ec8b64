#pragma once

#include "fluent/page.h"

class AppContext;

// The dashboard home: the school's figures, chart and alerts. Shows its title until the page is built.
class DashboardHome : public fluent::Page {
    Q_OBJECT
public:
    explicit DashboardHome(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
