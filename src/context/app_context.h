#pragma once

#include "platform/timings.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class CodeSignatureVerifier;
class ClassProvider;
class EventProvider;
class ExamProvider;
class ExpenseProvider;
class FeeChallanProvider;
class ParentProvider;
class PrintShareService;
class ImageCache;
class SalaryProvider;
class SchoolProvider;
class StudentProvider;
class SubjectProvider;
class TeacherProvider;
class TimetableProvider;
class DatabaseHelper;
class FileDialogs;
class FirebaseRestService;
class KnownFolders;
class Launcher;
class LegalDocumentsProvider;
class Preferences;
class QNetworkAccessManager;
class QWidget;
class SettingsProvider;
class SystemTheme;
class TutorialProvider;
class UpdateChecker;
class UpdateUi;
class WriteHold;

// Everything one run of the program shares: the platform services, the
// database owner and the application-wide stores. Stores are created on first
// use; all live as long as the context (the window). Screens take a reference.
class AppContext {
public:
    using UpdateUiFactory = std::function<std::shared_ptr<UpdateUi>(QWidget* window)>;

    struct Services {
        // Out of line, so code that fills one needs no service's full declaration.
        Services();
        ~Services();
        Services(Services&&) noexcept;
        Services& operator=(Services&&) noexcept;

        std::unique_ptr<FileDialogs> fileDialogs;
        std::unique_ptr<Launcher> launcher;
        std::unique_ptr<CodeSignatureVerifier> signatures;
        std::unique_ptr<KnownFolders> knownFolders;
        std::unique_ptr<SystemTheme> systemTheme;
        // Hands finished PDF documents to the user; by default the save dialog.
        std::unique_ptr<PrintShareService> printShare;
        // None: the preferences through QSettings at preferencesFile.
        std::unique_ptr<Preferences> preferences;
        // The dialogs of the update check over `window`. Required: the pages' own dialogs
        // sit above the context, so the program's start hands them in.
        UpdateUiFactory updateUi;
        // Scheme, host and port of the remote document store.
        QString remoteHost;
        // Where the preferences are kept; empty: the per-user default.
        QString preferencesFile;
        // The publisher an installer's signature must name.
        QString installerPublisher;
    };

    // The real services of this desktop, with the update dialogs the program hands in.
    static Services desktopServices(UpdateUiFactory updateUi);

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
    PrintShareService& printShare();
    // Decoded photos of people, shared by every page.
    ImageCache& images();
    const QString& preferencesFile() const { return m_services.preferencesFile; }
    Preferences& preferences() { return *m_services.preferences; }
    // The update check's dialogs over `window`.
    std::shared_ptr<UpdateUi> updateUi(QWidget* window);

    QNetworkAccessManager& network();
    FirebaseRestService& remote();
    UpdateChecker& updateChecker();
    DatabaseHelper& database() { return *m_database; }

    // The application-wide stores, in the order the root declares them.
    SettingsProvider& settingsProvider();
    TutorialProvider& tutorialProvider();
    LegalDocumentsProvider& legalDocumentsProvider();
    SchoolProvider& schoolProvider();
    StudentProvider& studentProvider();
    TeacherProvider& teacherProvider();
    ParentProvider& parentProvider();
    ClassProvider& classProvider();
    FeeChallanProvider& feeChallanProvider();
    SalaryProvider& salaryProvider();
    TimetableProvider& timetableProvider();
    SubjectProvider& subjectProvider();
    ExamProvider& examProvider();
    EventProvider& eventProvider();
    ExpenseProvider& expenseProvider();

    // Holds the record stores' writes while an import replaces the database, until they
    // have all read the new file.
    WriteHold& writeHold() { return *m_writeHold; }
    // Starts the load of the school and every record store, then waits for all of them;
    // each store keeps its own failure.
    QCoro::Task<> reloadRecordStores();

private:
    // A record store, made on first use with the writes' hold.
    template <typename T>
    T& recordStore(std::unique_ptr<T>& slot);

    Services m_services;
    Timings m_timings;
    std::unique_ptr<DatabaseHelper> m_database;
    std::unique_ptr<ImageCache> m_images;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<FirebaseRestService> m_remote;
    std::unique_ptr<UpdateChecker> m_updateChecker;
    std::unique_ptr<WriteHold> m_writeHold;

    // Declared in creation order, so they go in reverse.
    std::unique_ptr<SettingsProvider> m_settingsProvider;
    std::unique_ptr<TutorialProvider> m_tutorialProvider;
    std::unique_ptr<LegalDocumentsProvider> m_legalDocumentsProvider;
    std::unique_ptr<SchoolProvider> m_schoolProvider;
    std::unique_ptr<StudentProvider> m_studentProvider;
    std::unique_ptr<TeacherProvider> m_teacherProvider;
    std::unique_ptr<ParentProvider> m_parentProvider;
    std::unique_ptr<ClassProvider> m_classProvider;
    std::unique_ptr<FeeChallanProvider> m_feeChallanProvider;
    std::unique_ptr<SalaryProvider> m_salaryProvider;
    std::unique_ptr<TimetableProvider> m_timetableProvider;
    std::unique_ptr<SubjectProvider> m_subjectProvider;
    std::unique_ptr<ExamProvider> m_examProvider;
    std::unique_ptr<EventProvider> m_eventProvider;
    std::unique_ptr<ExpenseProvider> m_expenseProvider;
};
