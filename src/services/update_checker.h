#pragma once

#include "models/update_info.h"
#include "platform/http.h"
#include "platform/timings.h"
#include "services/update_ui.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class CodeSignatureVerifier;
class FirebaseRestService;
class KnownFolders;
class Launcher;
class QNetworkAccessManager;

// Compares the program's version with the latest release recorded in the remote
// store and leads the user through visiting, downloading and opening the new
// installer. One per application context, which also owns what it uses.
class UpdateChecker {
public:
    static inline const QString currentVersion = QStringLiteral("1.0.0");
    // The signer the installer must name before it is opened.
    static inline const QString defaultInstallerPublisher = QStringLiteral("Halcyn");

    struct Services {
        FirebaseRestService& store;
        QNetworkAccessManager& network;
        Launcher& launcher;
        CodeSignatureVerifier& signatures;
        KnownFolders& folders;
    };

    UpdateChecker(Services services, Timings timings,
                  QString installerPublisher = defaultInstallerPublisher);

    // The automatic check: once per checker, silent when the read fails.
    QCoro::Task<> checkForUpdate(std::shared_ptr<UpdateUi> ui);
    // The manual check: every outcome is shown.
    QCoro::Task<> checkForUpdateFromButton(std::shared_ptr<UpdateUi> ui);

    // Reads the update document within the deadline. Every failure reaches the
    // caller as "Unable to fetch update information from Firebase"; the cause is
    // only logged.
    QCoro::Task<UpdateInfo> fetchUpdateInfo();
    // The update document of a response; throws AppException with the cause.
    static UpdateInfo parseUpdateResponse(const HttpResponse& response);

    // Whether version is newer than currentVersion, comparing dot-separated
    // decimal parts with a missing part as 0. An unreadable part gives false.
    static bool isVersionNewer(const QString& version);
    static bool isVersionNewer(const QString& version, const QString& current);

    // The longest version that names an installer file.
    static constexpr qsizetype kMaxVersionLength = 64;

    // "Halcyn_v" + version + "_Setup.exe". Throws AppException when the version
    // holds anything outside [0-9A-Za-z._+-] or "..", so it cannot leave the folder,
    // or is longer than kMaxVersionLength; the message cuts it to that length.
    static QString installerFileName(const QString& version);

    // "Download": the installer already in the folder or a fresh download, then
    // the install dialog.
    QCoro::Task<> downloadAndInstall(std::shared_ptr<UpdateUi> ui, UpdateInfo info);
    // "Visit": opens the link in the browser, or shows why not.
    void visit(std::shared_ptr<UpdateUi> ui, QString link);
    // The install dialog for the file; "Open File" verifies the signature first.
    QCoro::Task<> offerInstall(std::shared_ptr<UpdateUi> ui, QString path);

private:
    QCoro::Task<> showUpdate(std::shared_ptr<UpdateUi> ui, UpdateInfo info);
    QCoro::Task<> openInstaller(std::shared_ptr<UpdateUi> ui, QString path);

    Services m_services;
    Timings m_timings;
    QString m_publisher;
    bool m_autoCheckDone = false;
};
