#pragma once

#include "services/update_ui.h"

#include <QList>
#include <QStringList>

#include <optional>

// Answers the update dialogs as scripted and records what was shown, in order:
// "checking", "checking closed", "up to date", "update <version>", "visit",
// "error: <message>", "download", "download closed", "download failed: <message>",
// "install <file name>".
class ScriptedUpdateUi : public UpdateUi {
public:
    UpdateAnswer updateAnswer = UpdateAnswer::Dismissed;
    InstallAnswer installAnswer = InstallAnswer::Later;
    // Presses "Visit" before answering the update dialog.
    bool pressVisit = false;
    // Closes the download dialog with Escape as soon as it opens.
    bool escapeDownload = false;

    QStringList events;
    std::optional<UpdateInfo> shownUpdate;
    // Reports that reached an open download dialog.
    QList<DownloadProgress> progress;

    std::unique_ptr<ClosableView> showChecking() override;
    QCoro::Task<> showUpToDate() override;
    QCoro::Task<UpdateAnswer> showUpdateAvailable(UpdateInfo info,
                                                  std::function<void()> visit) override;
    QCoro::Task<> showError(QString message) override;
    std::unique_ptr<DownloadView> showDownload() override;
    QCoro::Task<InstallAnswer> showInstall(QString fileName) override;
};
