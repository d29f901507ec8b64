#pragma once

#include "fluent/page.h"

class AppContext;

// The teachers page. Shows its title until the page is built.
class TeachersScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit TeachersScreen(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
