/*
 * Opens links and local files outside the program; the can-open checks judge only their argument
 * and launch nothing.
 */
#pragma once

#include "platform/launcher.h"

// The system's default handlers through QDesktopServices.
class DesktopLauncher final : public Launcher {
public:
    bool canOpenUrl(const QUrl& url) const override;
    bool openUrl(const QUrl& url) override;
    bool canOpenLocalFile(const QString& path) const override;
    bool openLocalFile(const QString& path) override;
};
