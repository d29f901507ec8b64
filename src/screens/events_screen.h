#pragma once

#include "fluent/page.h"

class AppContext;

// The school events page. Shows its title until the page is built.
class EventsScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit EventsScreen(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
