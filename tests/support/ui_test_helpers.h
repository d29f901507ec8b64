#pragma once

#include "context/app_context.h"
#include "support/fake_installer_platform.h"
#include "support/recording_launcher.h"
#include "support/test_app_context.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <memory>

// The visible window (a dialog, usually) with this objectName, or null.
template <typename T = QWidget>
T* visibleWindow(const QString& objectName) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == objectName && w->isVisible()) {
            if (auto* t = qobject_cast<T*>(w))
                return t;
        }
    }
    return nullptr;
}

// Waits until such a window is shown; null when none came.
template <typename T = QWidget>
T* waitForWindow(const QString& objectName, int timeoutMs = 5000);

// The texts of the labels under `root` that would be seen while it is shown.
QStringList visibleLabelTexts(const QWidget* root);
// The objectNames of the widgets in a layout, in order.
QStringList widgetNames(const class QLayout* layout);

void pressEscape(QWidget* widget);
// Applies the application theme in the kit's default font.
void applyTestTheme(bool dark);
using ui::saveScreenshot;
bool screenshotsWanted();

// Template definition after the declarations it uses.
#include "support/test_env.h"

template <typename T>
T* waitForWindow(const QString& objectName, int timeoutMs) {
    T* found = nullptr;
    waitUntil([&] { return (found = visibleWindow<T>(objectName)) != nullptr; }, timeoutMs);
    return found;
}
