#include "context/app_context.h"

#include "components/image_cache.h"
#include "database/database_helper.h"
#include "desktop/desktop_launcher.h"
#include "desktop/desktop_system_theme.h"
#include "desktop/native_file_dialogs.h"
#include "platform/code_signature.h"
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
#include "services/firebase_rest_service.h"
#include "services/update_checker.h"

#include <QNetworkAccessManager>

namespace {
// Creates a store on first use.
template <typename T, typename... Args>
T& lazy(std::unique_ptr<T>& slot, Args&&... args) {
    if (!slot)
        slot = std::make_unique<T>(std::forward<Args>(args)...);
    return *slot;
}
}  // namespace

AppContext::Services::Services() = default;
AppContext::Services::~Services() = default;
AppContext::Services::Services(Services&&) noexcept = default;
AppContext::Services& AppContext::Services::operator=(Services&&) noexcept = default;

AppContext::Services AppContext::desktopServices(UpdateUiFactory updateUi) {
    Services s;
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
      m_database(std::make_unique<DatabaseHelper>()) {
    if (m_services.remoteHost.isEmpty())
        m_services.remoteHost = FirebaseRestService::hostFromEnvironment();
    if (m_services.installerPublisher.isEmpty())
        m_services.installerPublisher = UpdateChecker::defaultInstallerPublisher;
    if (!m_services.preferences)
        m_services.preferences = createPreferences(m_services.preferencesFile);
}

AppContext::~AppContext() = default;

std::shared_ptr<UpdateUi> AppContext::updateUi(QWidget* window) {
    return m_services.updateUi(window);
}

QNetworkAccessManager& AppContext::network() {
    return lazy(m_network);
}

FirebaseRestService& AppContext::remote() {
    return lazy(m_remote, network(), m_services.remoteHost, m_timings);
}

UpdateChecker& AppContext::updateChecker() {
    if (!m_updateChecker) {
        m_updateChecker = std::make_unique<UpdateChecker>(
            UpdateChecker::Services{remote(), network(), launcher(), signatures(), knownFolders()},
            m_timings, m_services.installerPublisher);
    }
    return *m_updateChecker;
}

SettingsProvider& AppContext::settingsProvider() {
    return lazy(m_settingsProvider, preferences(), systemTheme(), fileDialogs(), *m_database);
}

TutorialProvider& AppContext::tutorialProvider() {
    return lazy(m_tutorialProvider, remote());
}

LegalDocumentsProvider& AppContext::legalDocumentsProvider() {
    return lazy(m_legalDocumentsProvider, remote());
}

SchoolProvider& AppContext::schoolProvider() {
    return lazy(m_schoolProvider, *m_database);
}

StudentProvider& AppContext::studentProvider() {
    return lazy(m_studentProvider, *m_database);
}

TeacherProvider& AppContext::teacherProvider() {
    return lazy(m_teacherProvider, *m_database);
}

ParentProvider& AppContext::parentProvider() {
    return lazy(m_parentProvider, *m_database);
}

ClassProvider& AppContext::classProvider() {
    return lazy(m_classProvider, *m_database);
}

FeeChallanProvider& AppContext::feeChallanProvider() {
    return lazy(m_feeChallanProvider, *m_database);
}

SalaryProvider& AppContext::salaryProvider() {
    return lazy(m_salaryProvider, *m_database);
}

TimetableProvider& AppContext::timetableProvider() {
    return lazy(m_timetableProvider, *m_database);
}

SubjectProvider& AppContext::subjectProvider() {
    return lazy(m_subjectProvider, *m_database);
}

ExamProvider& AppContext::examProvider() {
    return lazy(m_examProvider, *m_database);
}

EventProvider& AppContext::eventProvider() {
    return lazy(m_eventProvider, *m_database);
}

ExpenseProvider& AppContext::expenseProvider() {
    return lazy(m_expenseProvider, *m_database);
}

ImageCache& AppContext::images() {
    if (!m_images)
        m_images = std::make_unique<ImageCache>();
    return *m_images;
}

PrintShareService& AppContext::printShare() {
    if (!m_services.printShare)
        m_services.printShare = std::make_unique<SavingPrintShareService>(fileDialogs());
    return *m_services.printShare;
}
