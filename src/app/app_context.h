#pragma once

#include "platform/timings.h"

#include <QString>

#include <memory>

class CodeSignatureVerifier;
class DatabaseHelper;
class FileDialogs;
class FirebaseRestService;
class KnownFolders;
class Launcher;
class LegalDocumentsProvider;
class Preferences;
class QNetworkAccessManager;
class SettingsProvider;
class SystemTheme;
class TutorialProvider;
class UpdateChecker;

// Everything one run of the program shares: the platform services, the
// database owner and the application-wide stores. Stores are created on first
// use; all live as long as the context (the window). Screens take a reference.
class AppContext {
public:
    struct Services {
        std::unique_ptr<FileDialogs> fileDialogs;
        std::unique_ptr<Launcher> launcher;
        std::unique_ptr<CodeSignatureVerifier> signatures;
        std::unique_ptr<KnownFolders> knownFolders;
        std::unique_ptr<SystemTheme> systemTheme;
        // None: the preferences through QSettings at preferencesFile.
        std::unique_ptr<Preferences> preferences;
        // Scheme, host and port of the remote document store.
        QString remoteHost;
        // Where the preferences are kept; empty: the per-user default.
        QString preferencesFile;
        // The publisher an installer's signature must name.
        QString installerPublisher;
    };

    // The real services of this desktop.
    static Services desktopServices();

    explicit AppContext(Services services, Timings timings = {});
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    const Timings& timings() const { return m_timings; }
    FileDialogs& fileDialogs() { return *m_services.fileDialogs; }
    Launcher& launcher() { return *m_services.launcher; }
    CodeSignatureVerifier& signatures() { return *m_services.signatures; }
    KnownFolders& knownFolders() { return *m_services.knownFolders; }
    SystemTheme& systemTheme() { return *m_services.systemTheme; }
    const QString& preferencesFile() const { return m_services.preferencesFile; }
    Preferences& preferences() { return *m_services.preferences; }

    QNetworkAccessManager& network();
    FirebaseRestService& remote();
    UpdateChecker& updateChecker();
    DatabaseHelper& database() { return *m_database; }

    // The application-wide stores, in the order the root declares them.
    SettingsProvider& settingsProvider();
    TutorialProvider& tutorialProvider();
    LegalDocumentsProvider& legalDocumentsProvider();

private:
    Services m_services;
    Timings m_timings;
    std::unique_ptr<DatabaseHelper> m_database;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<FirebaseRestService> m_remote;
    std::unique_ptr<UpdateChecker> m_updateChecker;

    // Declared in creation order, so they go in reverse.
    std::unique_ptr<SettingsProvider> m_settingsProvider;
    std::unique_ptr<TutorialProvider> m_tutorialProvider;
    std::unique_ptr<LegalDocumentsProvider> m_legalDocumentsProvider;
};
