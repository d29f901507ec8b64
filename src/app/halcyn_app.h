#pragma once

#include "fluent/theme.h"

#include <QObject>

#include <memory>

class AppContext;
class AppInitializer;
class SettingsProvider;
class QWidget;

// The window theme the settings ask for; also makes the global accent the settings' one.
fluent::ThemeData getThemeData(const SettingsProvider& settings);

// The application root: the window titled "Halcyn - School Management" with the home view,
// themed by the settings store. Every notification of the settings applies the theme to the
// widgets in place; no page is built again for it. The context must outlive the root.
class HalcynApp : public QObject {
    Q_OBJECT
public:
    explicit HalcynApp(AppContext& context, QObject* parent = nullptr);
    ~HalcynApp() override;

    // Shows the window.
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
