#pragma once

#include "fluent/page.h"

class AppContext;

// The fee challans page. Shows its title until the page is built.
class FeeChallansScreen : public fluent::Page {
    Q_OBJECT
public:
    explicit FeeChallansScreen(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& m_context;
};
