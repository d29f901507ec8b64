/*
 * Lays out the shell around the pages: a title bar with the school's logo and name, and a
 * navigation view that gets a page factory for each item. The school store drives refreshTitleBar,
 * while the write hold's signals close open dialogs or show an error bar. The update check and the
 * stores' first loads start only after the first frame, and what the loads bring reaches the pages
 * through the stores. Each logo request is numbered, so that an image arriving late cannot replace
 * the result of a newer one.
 */
#include "screens/shell/dashboard_screen.h"

#include "components/first_frame.h"
#include "components/image_cache.h"
#include "components/rounded_image.h"
#include "components/text_views.h"
#include "context/app_context.h"
#include "fluent/content_dialog.h"
#include "fluent/fluent_icon.h"
#include "fluent/info_bar.h"
#include "fluent/navigation_view.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "providers/class_provider.h"
#include "providers/event_provider.h"
#include "providers/exam_provider.h"
#include "providers/expense_provider.h"
#include "providers/fee_challan_provider.h"
#include "providers/parent_provider.h"
#include "providers/salary_provider.h"
#include "providers/school_provider.h"
#include "providers/student_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "providers/write_hold.h"
#include "screens/classes/classes_screen.h"
#include "screens/events/events_screen.h"
#include "screens/exams/exam_screen.h"
#include "screens/expenses/expenses_screen.h"
#include "screens/fee_challans/fee_challans_screen.h"
#include "screens/parents/parents_screen.h"
#include "screens/salaries/salary_management_screen.h"
#include "screens/shell/about_us_screen.h"
#include "screens/shell/dashboard_home.h"
#include "screens/shell/settings.h"
#include "screens/students/students_screen.h"
#include "screens/subjects/subjects_screen.h"
#include "screens/teachers/teachers_screen.h"
#include "screens/timetable/timetable_screen.h"
#include "services/update_checker.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kLogoSize = 32;

template <typename P>
fluent::NavigationView::PageFactory pageOf(AppContext& context) {
    // Creates the page only when called. The context is held by reference, so it has to outlive
    // the navigation view that keeps the factory.
    return [&context]() -> QWidget* {
        return new P(context);
    };
}

struct PaneItem {
    Icon glyph;
    const char* title;
    // A pointer to an instance of pageOf rather than a finished factory: the table is static, and
    // the context is known only in the constructor, which calls this with it.
    fluent::NavigationView::PageFactory (*factory)(AppContext&);
};

// The order is that of the pane, and the first entry is the one the constructor selects by index
// 0. Titles are read as Latin-1, so other characters would come out wrong.
const PaneItem kMainItems[] = {
    {Icon::Home, "Dashboard", &pageOf<DashboardHome>},
    {Icon::People, "Students", &pageOf<StudentsScreen>},
    {Icon::HatGraduation, "Teachers", &pageOf<TeachersScreen>},
    {Icon::PeopleCommunity, "Parents", &pageOf<ParentsScreen>},
    {Icon::Library, "Classes", &pageOf<ClassesScreen>},
    {Icon::BookOpen, "Subjects", &pageOf<SubjectsScreen>},
    {Icon::CalendarLtr, "Timetable", &pageOf<TimetableScreen>},
    {Icon::ClipboardTask, "Exams", &pageOf<ExamScreen>},
    {Icon::ReceiptMoney, "Fee Challans", &pageOf<FeeChallansScreen>},
    {Icon::Money, "Salary Management", &pageOf<SalaryManagementScreen>},
    {Icon::CalendarStar, "Events", &pageOf<EventsScreen>},
    {Icon::Money, "Expenses", &pageOf<ExpensesScreen>},
};

}  // namespace

DashboardScreen::DashboardScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("dashboardScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigation = new fluent::NavigationView(this);
    layout->addWidget(m_navigation);

    auto* titleBar = new QWidget();
    titleBar->setObjectName(QStringLiteral("dashboardTitleBar"));
    auto* row = new QHBoxLayout(titleBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Logo and the space after it go together: an empty logo path leaves neither.
    m_logoBox = new QWidget(titleBar);
    auto* logoRow = new QHBoxLayout(m_logoBox);
    logoRow->setContentsMargins(0, 0, 12, 0);
    m_logo = new QLabel(m_logoBox);
    m_logo->setObjectName(QStringLiteral("schoolLogo"));
    m_logo->setFixedSize(kLogoSize, kLogoSize);
    m_fallbackLogo = new fluent::IconView(Icon::HatGraduation, kLogoSize, {}, m_logoBox);
    m_fallbackLogo->setObjectName(QStringLiteral("schoolLogoFallback"));
    logoRow->addWidget(m_logo);
    logoRow->addWidget(m_fallbackLogo);
    // Neither shows until the logo file was read.
    m_logo->hide();
    m_fallbackLogo->hide();
    // However long the name, the window keeps its width: the name is cut to the bar.
    m_name = new ElidingLabel({}, titleBar);
    m_name->setObjectName(QStringLiteral("schoolName"));
    fluent::setTextStyle(m_name, 18, 500);
    row->addWidget(m_logoBox);
    row->addWidget(m_name, 1);
    m_navigation->setTitleBar(titleBar);
    m_navigation->setPaneWidth(220);

    for (const PaneItem& item : kMainItems)
        m_navigation->addItem(item.glyph, QString::fromLatin1(item.title), item.factory(context));
    m_navigation->addFooterItem(Icon::Settings, QStringLiteral("Settings"),
                                pageOf<Settings>(context));
    m_navigation->addFooterItem(Icon::Info, QStringLiteral("About Us"),
                                pageOf<AboutUsScreen>(context));
    m_navigation->setSelectedIndex(0);

    // The connection covers later changes of the school; the direct call after it shows what the
    // store holds already.
    connect(&context.schoolProvider(), &Provider::changed, this, &DashboardScreen::refreshTitleBar);
    refreshTitleBar();
    connect(&context.writeHold(), &WriteHold::held, this, &DashboardScreen::closeDialogs);
    connect(&context.writeHold(), &WriteHold::refused, this, &DashboardScreen::sayWritesHeld);

    // Waiting for the first frame lets the shell appear before the loads begin to compete for
    // time.
    runAfterFirstFrame(this, [this] {
        startUpdateCheck();
        startFirstLoads();
    });
}

// Pairs of size and weight, kept in step by hand with the styles set in this constructor and in
// DashboardHome. {24, 700} with {16, 700} belongs to the metric values, {14, 700} with {11, 700}
// to the net profit.
QList<fluent::TextSpec> DashboardScreen::firstFrameTextStyles() {
    // The school's name; the page title; the dashboard's headings, figures, their smallest
    // sizes, labels and the chart's title.
    return {{18, 500}, {28, 600}, {20, 600}, {24, 700}, {16, 700}, {14, 500},
            {12, 400}, {16, 600}, {14, 600}, {14, 700}, {11, 700}, {12, 600}};
}

void DashboardScreen::closeDialogs() {
    // A kit dialog stands over the window it was opened from (or over another such dialog).
    const auto overThisWindow = [window = window()](const QWidget* dialog) {
        // Climbs from the dialog's parent upwards, so a dialog opened from another dialog counts
        // too: from B over A over this window the walk goes to A, then to the window, and ends
        // with true.
        for (const QWidget* at = dialog->parentWidget(); at; at = at->parentWidget())
            if (at == window)
                return true;
        return false;
    };
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Other kinds of top-level widget give null here and are left alone, as are hidden dialogs
        // and those standing over another window.
        auto* dialog = qobject_cast<fluent::ContentDialog*>(top);
        if (dialog && dialog->isVisible() && overThisWindow(dialog))
            dialog->reject();
    }
}

void DashboardScreen::sayWritesHeld() {
    // While a bar is still held, further refusals add none, so a run of refused writes shows one
    // bar instead of a stack.
    if (m_heldBar)
        return;
    m_heldBar = fluent::showInfoBar(this, WriteHold::refusalTitle, WriteHold::refusalText,
                                    fluent::InfoBarSeverity::Error);
}

int DashboardScreen::selectedIndex() const {
    return m_navigation->selectedIndex();
}

void DashboardScreen::refreshTitleBar() {
    const auto& school = m_context.schoolProvider().school();
    // No school and a school without a logo both end in an empty path, which hides the logo box
    // with its spacing.
    const QString logoPath = school && school->logoPath ? *school->logoPath : QString();
    m_logoBox->setVisible(!logoPath.isEmpty());
    m_name->setText(school ? school->name : QStringLiteral("Halcyn"));
    // Counted up before the early return, so an emptied path also outdates a request still
    // running: if request 4 is under way and the logo is removed, the count becomes 5 and the
    // callback of 4 stops at its check.
    const int request = ++m_logoRequest;
    if (logoPath.isEmpty())
        return;
    // Read off the UI thread (a logo may be a large photo); the cache answers at once when
    // it has the image, so a refresh of the same school shows no flicker.
    const double ratio = devicePixelRatioF();
    // Asks for device pixels: 32 px at a ratio of 1.5 makes an image of 48 by 48, which stays
    // sharp on a scaled screen. Until the answer comes, the logo or fallback shown before stays.
    requestImage(m_context.images(), this, logoPath, QSize(kLogoSize, kLogoSize) * ratio,
                 ImageCache::Fit::Cover, [this, request, ratio](const QImage& image) {
                     if (request != m_logoRequest)
                         return;
                     // A null pixmap means there is no usable image. Exactly one of logo and
                     // fallback icon is visible from here on.
                     const QPixmap logo = roundedCover(image, kLogoSize, 4, ratio);
                     m_logo->setPixmap(logo);
                     m_logo->setVisible(!logo.isNull());
                     m_fallbackLogo->setVisible(logo.isNull());
                 });
}

void DashboardScreen::startUpdateCheck() {
    // Once per run: the checker itself refuses a second automatic check.
    detach(m_context.updateChecker().checkForUpdate(m_context.updateUi(window())));
}

void DashboardScreen::startFirstLoads() {
    // detach lets each load run on by itself. Nothing is returned here; the pages learn of the
    // data when their stores notify.
    AppContext& c = m_context;
    // Started together; none waits for another.
    detach(c.studentProvider().loadStudents());
    detach(c.teacherProvider().loadTeachers());
    detach(c.parentProvider().loadParents());
    detach(c.classProvider().loadClasses());
    detach(c.subjectProvider().loadSubjects());
    detach(c.examProvider().loadExams());
    detach(c.feeChallanProvider().loadChallans());
    detach(c.salaryProvider().loadSalaries());
    detach(c.eventProvider().loadEvents());
    detach(c.expenseProvider().loadExpenses());
}
