#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "fluent/theme.h"

class AppContext;
class QLabel;

namespace fluent {
class IconView;
class InfoBar;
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

    // The text styles its first frame sets (title bar, pane and the dashboard page), so that
    // their fonts can be made while the school is read; a style left out is made when set.
    static QList<fluent::TextSpec> firstFrameTextStyles();

private:
    void refreshTitleBar();
    void startUpdateCheck();
    void startFirstLoads();
    // Every dialog over the window closes, as Escape closes it: an import is replacing the
    // file whose records they show.
    void closeDialogs();
    // A write refused while an import's stores reload: one bar at a time says so.
    void sayWritesHeld();

    AppContext& m_context;
    fluent::NavigationView* m_navigation;
    QWidget* m_logoBox;
    QLabel* m_logo;
    fluent::IconView* m_fallbackLogo;
    int m_logoRequest = 0;
    QLabel* m_name;
    QPointer<fluent::InfoBar> m_heldBar;
};
