#pragma once

#include "models/update_info.h"
#include "services/installer_download.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

// The dialogs of the update check. The checker decides what to show; the UI
// layer shows it as modal dialogs in the window. Each awaitable returns once its
// dialog has closed, through a button or Escape.
class UpdateUi {
public:
    virtual ~UpdateUi() = default;

    // A dialog that the checker closes itself. close() closes this dialog only,
    // and only while it is still open (Escape may have closed it already).
    // Destroying the handle leaves the dialog as it is.
    class ClosableView {
    public:
        virtual ~ClosableView() = default;
        virtual void close() = 0;
    };

    // The download dialog. Escape closes it without stopping the download; its
    // updates then go nowhere.
    class DownloadView : public ClosableView {
    public:
        // A report with a positive total: the bar, the percentage and the sizes.
        virtual void setProgress(const DownloadProgress& progress) = 0;
        // The failure view: "Download Failed", the message and "Close".
        virtual void setFailed(const QString& message) = 0;
    };

    enum class UpdateAnswer { Dismissed, Download };  // "Later" or Escape, "Download"
    enum class InstallAnswer { Later, OpenFile };     // "Later" or Escape, "Open File"

    // No title, no buttons: a progress ring and "Checking for updates...".
    virtual std::unique_ptr<ClosableView> showChecking() = 0;
    // "Up to Date" with the current version and "OK".
    virtual QCoro::Task<> showUpToDate() = 0;
    // "Update Available" for the record: "What's New:" only with a text, the
    // required notice and no "Later" when it is required. "Visit" calls visit
    // and leaves the dialog open.
    virtual QCoro::Task<UpdateAnswer> showUpdateAvailable(UpdateInfo info,
                                                          std::function<void()> visit) = 0;
    // "Update Check Failed" with "Unable to check for updates:" and the message.
    virtual QCoro::Task<> showError(QString message) = 0;
    // Opens the download dialog at 0.0%.
    virtual std::unique_ptr<DownloadView> showDownload() = 0;
    // "Install Update" naming the file after "File saved to: ".
    virtual QCoro::Task<InstallAnswer> showInstall(QString fileName) = 0;
};
