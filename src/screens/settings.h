#pragma once

#include "fluent/page.h"

class AppContext;

// The settings page: school details, theme, and database backup. Shows its title until the page is built.
class Settings : public fluent::Page {
    Q_OBJECT
public:
    explicit Settings(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
