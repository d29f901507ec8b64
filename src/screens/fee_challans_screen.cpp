/*
 * Passes the title to the page and keeps the context reference.
 */
#include "screens/fee_challans_screen.h"

FeeChallansScreen::FeeChallansScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Fee Challans"), false, parent), m_context(context) {}
