#pragma once

#include "platform/system_theme.h"

// A system setting the test switches by hand.
class FakeSystemTheme : public SystemTheme {
    Q_OBJECT
public:
    explicit FakeSystemTheme(bool dark = false, QObject* parent = nullptr)
        : SystemTheme(parent), m_dark(dark) {}
    bool isDark() const override { return m_dark; }
    // Switches the setting and notifies, as the system would.
    void setDark(bool dark) {
        if (dark == m_dark)
            return;
        m_dark = dark;
        Q_EMIT changed();
    }

private:
    bool m_dark;
};
