#pragma once

#include <QWidget>

class AppContext;
class QLabel;

namespace fluent {
class IconView;
class NavigationView;
}  // namespace fluent

// The main window's body: a title bar with the school's logo and name, the always-open
// navigation pane of the fourteen pages, and the selected page. After its first frame it
// starts the automatic update check and the first loads of the ten record stores.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(AppContext& context, QWidget* parent = nullptr);

    fluent::NavigationView* navigationView() const { return m_navigation; }
    int selectedIndex() const;

private:
    void refreshTitleBar();
    void startUpdateCheck();
    void startFirstLoads();

    AppContext& m_context;
    fluent::NavigationView* m_navigation;
    QWidget* m_logoBox;
    QLabel* m_logo;
    fluent::IconView* m_fallbackLogo;
    int m_logoRequest = 0;
    QLabel* m_name;
};
