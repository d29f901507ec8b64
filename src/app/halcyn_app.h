#pragma once

#include "fluent/theme.h"

#include <QObject>
#include <QRect>
#include <QSize>

#include <memory>

class AppContext;
class AppInitializer;
class SettingsProvider;
class QWidget;

// The window theme the settings ask for; also makes the global accent the settings' one.
fluent::ThemeData getThemeData(const SettingsProvider& settings);

// The window's one minimum size, whatever page it shows.
inline constexpr QSize kMinimumWindowSize{1024, 640};

// Where the window opens on a screen's available area: 90 % of it, centred; maximised on a
// screen smaller than 1280 × 800 that still holds the minimum size; at the minimum size in
// its top-left corner on a screen smaller than that.
struct WindowPlacement {
    QRect geometry;
    bool maximised = false;
};
WindowPlacement initialWindowPlacement(const QRect& available);

// The application root: the window titled "Halcyn - School Management" with the home view,
// themed by the settings store. Every notification of the settings applies the theme to the
// widgets in place; no page is built again for it. The context must outlive the root.
class HalcynApp : public QObject {
    Q_OBJECT
public:
    explicit HalcynApp(AppContext& context, QObject* parent = nullptr);
    ~HalcynApp() override;

    // Shows the window, placed on its screen.
    void start();
    QWidget* window() const { return m_window.get(); }
    AppInitializer* initializer() const { return m_initializer; }

private:
    void applyTheme();

    AppContext& m_context;
    std::unique_ptr<QWidget> m_window;
    AppInitializer* m_initializer = nullptr;
    // What the applied theme was built from; an unchanged theme is not applied again.
    struct Applied {
        quint32 color = 0;
        QString font;
        bool dark = false;
        bool valid = false;
    } m_applied;
};
