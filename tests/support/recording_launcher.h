#pragma once

#include "platform/launcher.h"

#include <QList>
#include <QStringList>

// Records what would be opened; answers as scripted.
class RecordingLauncher : public Launcher {
public:
    bool canOpen = true;       // the answer of both "can open" queries
    bool openSucceeds = true;  // the result of both opens

    QList<QUrl> openedUrls;
    QStringList openedFiles;

    bool canOpenUrl(const QUrl&) const override { return canOpen; }
    bool openUrl(const QUrl& url) override {
        openedUrls.append(url);
        return openSucceeds;
    }
    bool canOpenLocalFile(const QString&) const override { return canOpen; }
    bool openLocalFile(const QString& path) override {
        openedFiles.append(path);
        return openSucceeds;
    }
};
