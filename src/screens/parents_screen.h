#pragma once

#include "fluent/page.h"

class AppContext;

// The parents page. Shows its title until the page is built.
class ParentsScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit ParentsScreen(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
