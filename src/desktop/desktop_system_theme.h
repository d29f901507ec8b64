#pragma once

#include "platform/system_theme.h"

// The desktop's setting: the registry value AppsUseLightTheme on Windows, the lightness of
// the platform palette's window colour elsewhere. Follows the platform's theme-change events.
class DesktopSystemTheme : public SystemTheme {
    Q_OBJECT
public:
    explicit DesktopSystemTheme(QObject* parent = nullptr);
    bool isDark() const override { return m_dark; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool read();
    void recheck();

    bool m_dark = false;
    bool m_pending = false;
};
