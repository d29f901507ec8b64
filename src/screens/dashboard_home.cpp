#include "screens/dashboard_home.h"

DashboardHome::DashboardHome(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Dashboard"), false, parent), m_context(context) {}
