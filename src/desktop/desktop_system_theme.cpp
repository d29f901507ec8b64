/*
 * Keeps a cached dark-or-light answer in step with the platform. The constructor reads it once and
 * starts filtering the application's events; a theme or palette event leads to recheck, which
 * reads again and emits changed only when the answer differs.
 */
#include "desktop/desktop_system_theme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QTimer>

DesktopSystemTheme::DesktopSystemTheme(QObject* parent) : SystemTheme(parent), m_dark(read()) {
    if (qApp)
        qApp->installEventFilter(this);
}

bool DesktopSystemTheme::read() {
#ifdef Q_OS_WIN
    const QSettings key(
        QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant v = key.value(QStringLiteral("AppsUseLightTheme"));
    bool ok = false;
    const int light = v.toInt(&ok);
    // A missing or non-numeric value leaves ok false and counts as light.
    return ok && light == 0;
#else
    // The application palette is the platform's: the kit themes windows, not the application.
    if (!qGuiApp)
        return false;
    const QColor window = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    // Lightness runs from 0 to 1: a window colour of #202020 gives about 0.13, so dark.
    return window.lightnessF() < 0.5;
#endif
}

bool DesktopSystemTheme::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (watched == qApp &&
        (type == QEvent::ApplicationPaletteChange || type == QEvent::ThemeChange)) {
        recheck();
    } else if (type == QEvent::ThemeChange && !m_pending) {
        // Windows get the event one by one; read once after the burst.
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            recheck();
        });
    }
    return false;
}

void DesktopSystemTheme::recheck() {
    const bool dark = read();
    if (dark == m_dark)
        return;
    // Stored before the signal, so a slot that calls isDark gets the new answer.
    m_dark = dark;
    Q_EMIT changed();
}
