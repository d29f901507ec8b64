#pragma once

#include <QPointer>
#include <QWidget>

#include "services/update_ui.h"

namespace fluent {
class ContentDialog;
}

// The update check's modal dialogs, over the window of the widget given: hand one to
// UpdateChecker::checkForUpdate (the main window after its first frame) or
// checkForUpdateFromButton (the settings page). The dialogs belong to that window, not to
// the page, so a download that ends after the user moved on still offers the installer.
// A dialog asked for while another is open stands over that one. Once the window is gone,
// nothing is shown and every question counts as dismissed.
class UpdateDialogs : public UpdateUi {
public:
    explicit UpdateDialogs(QWidget* anchor);
    // The program's update dialogs as its context asks for them.
    static std::shared_ptr<UpdateUi> create(QWidget* anchor);

    std::unique_ptr<ClosableView> showChecking() override;
    QCoro::Task<> showUpToDate() override;
    QCoro::Task<UpdateAnswer> showUpdateAvailable(UpdateInfo info,
                                                  std::function<void()> visit) override;
    QCoro::Task<> showError(QString message) override;
    std::unique_ptr<DownloadView> showDownload() override;
    QCoro::Task<InstallAnswer> showInstall(QString fileName) override;

private:
    // The open modal dialog when there is one, else the window; null once it is gone.
    QWidget* dialogParent() const;
    // A dialog that deletes itself when it closes, or null without a window.
    fluent::ContentDialog* newDialog(const QString& objectName) const;

    QPointer<QWidget> m_window;
};
