/*
 * Builds and owns the shared objects of one run and hands them out by reference. The constructor
 * takes the platform services, fills in the defaults for what was left out, and makes the database
 * owner and the write hold; the rest is made by its accessor on first call. An accessor that needs
 * another object calls that object's accessor, so dependencies come into being first. The record
 * stores share one database owner and one write hold, which lets an import pause their writes and
 * reload them together.
 */
#include "context/app_context.h"

#include "components/image_cache.h"
#include "database/database_helper.h"
#include "desktop/desktop_launcher.h"
#include "desktop/desktop_system_theme.h"
#include "desktop/native_file_dialogs.h"
#include "platform/code_signature.h"
#include "platform/errors.h"
#include "platform/file_dialogs.h"
#include "platform/known_folders.h"
#include "platform/launcher.h"
#include "platform/preferences.h"
#include "platform/print_share_service.h"
#include "platform/system_theme.h"
#include "providers/class_provider.h"
#include "providers/event_provider.h"
#include "providers/exam_provider.h"
#include "providers/expense_provider.h"
#include "providers/fee_challan_provider.h"
#include "providers/legal_documents_provider.h"
#include "providers/parent_provider.h"
#include "providers/salary_provider.h"
#include "providers/school_provider.h"
#include "providers/settings_provider.h"
#include "providers/student_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "providers/timetable_provider.h"
#include "providers/tutorial_provider.h"
#include "providers/write_hold.h"
#include "services/firebase_rest_service.h"
#include "services/update_checker.h"

#include <QDebug>
#include <QNetworkAccessManager>

#include <vector>

namespace {
// Creates a store on first use.
template <typename T, typename... Args>
T& lazy(std::unique_ptr<T>& slot, Args&&... args) {
    // The arguments are evaluated on every call, even when the slot is full, so accessors passed
    // as arguments run each time; their values are used only for the first creation.
    if (!slot)
        slot = std::make_unique<T>(std::forward<Args>(args)...);
    return *slot;
}
}  // namespace

// Defaulted here, where the service types are complete: a unique_ptr to a type that is only
// declared could not be destroyed or replaced.
AppContext::Services::Services() = default;
AppContext::Services::~Services() = default;
AppContext::Services::Services(Services&&) noexcept = default;
AppContext::Services& AppContext::Services::operator=(Services&&) noexcept = default;

AppContext::Services AppContext::desktopServices(UpdateUiFactory updateUi) {
    Services s;
    // Preferences and print sharing stay unset here: the constructor makes the first, so a
    // preferencesFile set in between still counts, and printShare() makes the second on demand.
    s.updateUi = std::move(updateUi);
    s.fileDialogs = std::make_unique<NativeFileDialogs>();
    s.launcher = std::make_unique<DesktopLauncher>();
    s.signatures = createSystemCodeSignatureVerifier();
    s.knownFolders = createSystemKnownFolders();
    s.systemTheme = std::make_unique<DesktopSystemTheme>();
    s.remoteHost = FirebaseRestService::hostFromEnvironment();
    s.installerPublisher = UpdateChecker::defaultInstallerPublisher;
    return s;
}

AppContext::AppContext(Services services, Timings timings)
    : m_services(std::move(services)),
      m_timings(timings),
      m_database(std::make_unique<DatabaseHelper>()),
      m_writeHold(std::make_unique<WriteHold>()) {
    // The body reads m_services, since the parameter has been moved from.
    if (m_services.remoteHost.isEmpty())
        m_services.remoteHost = FirebaseRestService::hostFromEnvironment();
    if (m_services.installerPublisher.isEmpty())
        m_services.installerPublisher = UpdateChecker::defaultInstallerPublisher;
    // preferences() dereferences this pointer without a check, so it must be set before the
    // constructor ends.
    if (!m_services.preferences)
        m_services.preferences = createPreferences(m_services.preferencesFile);
}

// Members go in reverse order of declaration: the stores first, then the write hold, the remote
// service, the network manager and the database owner, and the platform services last.
AppContext::~AppContext() = default;

std::shared_ptr<UpdateUi> AppContext::updateUi(QWidget* window) {
    // The factory must be set; calling an empty std::function throws std::bad_function_call.
    return m_services.updateUi(window);
}

QNetworkAccessManager& AppContext::network() {
    return lazy(m_network);
}

FirebaseRestService& AppContext::remote() {
    return lazy(m_remote, network(), m_services.remoteHost, m_timings);
}

UpdateChecker& AppContext::updateChecker() {
    // Tested here rather than through lazy(), so the services it needs are gathered only for the
    // first creation.
    if (!m_updateChecker) {
        m_updateChecker = std::make_unique<UpdateChecker>(
            UpdateChecker::Services{remote(), network(), launcher(), signatures(), knownFolders()},
            m_timings, m_services.installerPublisher);
    }
    return *m_updateChecker;
}

template <typename T>
T& AppContext::recordStore(std::unique_ptr<T>& slot) {
    if (!slot) {
        slot = std::make_unique<T>(*m_database);
        // The hold is attached before the store is handed out, so no caller meets a store without
        // it.
        slot->setWriteHold(m_writeHold.get());
    }
    return *slot;
}

SettingsProvider& AppContext::settingsProvider() {
    // The outer test makes sure the follow-up below is attached once, together with the creation,
    // and not on each call.
    if (!m_settingsProvider) {
        lazy(m_settingsProvider, preferences(), systemTheme(), fileDialogs(), *m_database);
        // The import runs on when its page is left: the stores belong to the context.
        m_settingsProvider->setImportFollowUp(m_writeHold.get(),
                                              [this] { return reloadRecordStores(); });
    }
    return *m_settingsProvider;
}

TutorialProvider& AppContext::tutorialProvider() {
    return lazy(m_tutorialProvider, remote());
}

LegalDocumentsProvider& AppContext::legalDocumentsProvider() {
    return lazy(m_legalDocumentsProvider, remote());
}

SchoolProvider& AppContext::schoolProvider() {
    return recordStore(m_schoolProvider);
}

StudentProvider& AppContext::studentProvider() {
    return recordStore(m_studentProvider);
}

TeacherProvider& AppContext::teacherProvider() {
    return recordStore(m_teacherProvider);
}

ParentProvider& AppContext::parentProvider() {
    return recordStore(m_parentProvider);
}

ClassProvider& AppContext::classProvider() {
    return recordStore(m_classProvider);
}

FeeChallanProvider& AppContext::feeChallanProvider() {
    return recordStore(m_feeChallanProvider);
}

SalaryProvider& AppContext::salaryProvider() {
    return recordStore(m_salaryProvider);
}

TimetableProvider& AppContext::timetableProvider() {
    return recordStore(m_timetableProvider);
}

SubjectProvider& AppContext::subjectProvider() {
    return recordStore(m_subjectProvider);
}

ExamProvider& AppContext::examProvider() {
    return recordStore(m_examProvider);
}

EventProvider& AppContext::eventProvider() {
    return recordStore(m_eventProvider);
}

ExpenseProvider& AppContext::expenseProvider() {
    return recordStore(m_expenseProvider);
}

QCoro::Task<> AppContext::reloadRecordStores() {
    std::vector<QCoro::Task<>> loads;
    loads.reserve(12);
    // Tasks start when made: all twelve run before the first is awaited.
    loads.push_back(schoolProvider().loadSchool());
    loads.push_back(studentProvider().loadStudents());
    loads.push_back(teacherProvider().loadTeachers());
    loads.push_back(parentProvider().loadParents());
    loads.push_back(classProvider().loadClasses());
    loads.push_back(feeChallanProvider().loadChallans());
    loads.push_back(salaryProvider().loadSalaries());
    loads.push_back(timetableProvider().loadTimetables());
    loads.push_back(subjectProvider().loadSubjects());
    loads.push_back(examProvider().loadExams());
    loads.push_back(eventProvider().loadEvents());
    loads.push_back(expenseProvider().loadExpenses());
    for (QCoro::Task<>& load : loads) {
        // The try stands inside the loop so that one failed load is logged and the remaining ones
        // are still awaited. A failure of a load therefore doesn't reach the caller, who learns
        // only that all have ended.
        try {
            co_await std::move(load);
        } catch (...) {
            qDebug().noquote() << QStringLiteral(
                                      "Error reloading providers after database import: ") +
                                      errorText(std::current_exception());
        }
    }
}

ImageCache& AppContext::images() {
    if (!m_images)
        m_images = std::make_unique<ImageCache>();
    return *m_images;
}

PrintShareService& AppContext::printShare() {
    // A service handed in at the start wins over this default. The default is kept in m_services
    // after the file dialogs it was given, and so is destroyed before them.
    if (!m_services.printShare)
        m_services.printShare = std::make_unique<SavingPrintShareService>(fileDialogs());
    return *m_services.printShare;
}
