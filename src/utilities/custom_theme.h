#pragma once

#include <QColor>
#include <QString>

#include "fluent/theme.h"

class QWidget;

// The accent colour of the window, which the kit's theme holds. Readers take it when they
// draw; setting it asks the accent-painted widgets to repaint.
QColor primaryColor();
void setPrimaryColor(const QColor& color);

// The window theme for a font family and brightness, built from primaryColor() as it is now.
fluent::ThemeData getCurrentTheme(const QString& fontFamily, bool isDark);

// Colours the list screens share; "dark" is the brightness of the theme in effect.
struct AppColors {
    static QColor getTextColor(const QWidget* context = nullptr);
    static QColor getSecondaryTextColor(const QWidget* context = nullptr);
    static QColor getBorderColor(const QWidget* context = nullptr);
    static QColor getCardColor(const QWidget* context = nullptr);
    static QColor getSecondaryCardColor(const QWidget* context = nullptr);
    // The accent at opacity 0.2 (dark) or 0.1 (light), read from primaryColor() at each call.
    static QColor getHeaderColor(const QWidget* context = nullptr);
};
