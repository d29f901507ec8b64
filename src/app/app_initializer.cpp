#include "app/app_initializer.h"

#include "components/first_frame.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/fluent_icon.h"
#include "fluent/page.h"
#include "fluent/plain_label.h"
#include "fluent/progress.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "providers/school_provider.h"
#include "screens/shell/dashboard_screen.h"
#include "screens/shell/school_setup_screen.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QColor kErrorRed = fluent::AccentColors::red();

// A page whose content is one centred column.
fluent::Page* centredPage(const char* name, QVBoxLayout*& column) {
    auto* page = new fluent::Page();
    page->setObjectName(QLatin1String(name));
    page->bodyLayout()->addStretch(1);
    column = new QVBoxLayout();
    column->setSpacing(16);
    page->bodyLayout()->addLayout(column);
    page->bodyLayout()->addStretch(1);
    return page;
}

QLabel* centredText(const QString& text, QWidget* parent) {
    QLabel* label = fluent::wrappedLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
}  // namespace

namespace {
// The emblem's small copies, 72 px and twice that, kept as bare pixels: decoding even a
// small PNG first reads what every image format plugin is, longer than the view lives. At a
// ratio of 1 or 2 one is shown as it is; between them the larger is scaled.
constexpr int kEmblemSide = 72;

QImage loadingEmblem(double ratio) {
    if (ratio == 1.0) {
        return fluent::readEmbeddedPixels(QStringLiteral(":/images/halcyn_small_72.rgba"),
                                          QSize(kEmblemSide, kEmblemSide));
    }
    // Scaled as an image: only the small picture becomes a pixmap.
    return fluent::readEmbeddedPixels(QStringLiteral(":/images/halcyn_small.rgba"),
                                      QSize(2 * kEmblemSide, 2 * kEmblemSide))
        .scaled(QSize(kEmblemSide, kEmblemSide) * ratio, Qt::KeepAspectRatio,
                Qt::SmoothTransformation);
}

// Opening the database (and its repair pass) takes a while on its worker; started before
// the loading view is drawn, it runs while the view is built and painted. The school's load
// after the first frame takes the open handle, or meets the failure again.
QCoro::Task<> openDatabaseEarly(DatabaseHelper& database) {
    try {
        co_await database.database();
    } catch (...) {
        // The school's load reports it.
    }
}
}  // namespace

AppInitializer::AppInitializer(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_school(context.schoolProvider()) {
    detach(openDatabaseEarly(context.database()));
    setObjectName(QStringLiteral("appInitializer"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_school, &Provider::changed, this, &AppInitializer::scheduleRefresh);
    refresh();
    runAfterFirstFrame(this, [this] { detach(initializeApp()); });
}

QCoro::Task<> AppInitializer::initializeApp() {
    QPointer self(this);
    m_ownLoadRunning = true;
    m_ownLoadError.reset();
    scheduleRefresh();
    // The GUI thread waits for the database meanwhile: the main window's fonts are made then.
    QPointer warmUp = new fluent::FontWarmUp(DashboardScreen::firstFrameTextStyles(), this);
    co_await m_school.loadSchool();
    if (!self)
        co_return;
    delete warmUp.data();
    m_ownLoadRunning = false;
    m_ownLoadError = m_school.error();
    scheduleRefresh();
}

void AppInitializer::retry() {
    // Marked as ours before clearError notifies, so no set-up page shows in between.
    m_ownLoadRunning = true;
    m_ownLoadError.reset();
    m_school.clearError();
    detach(initializeApp());
}

AppInitializer::View AppInitializer::chooseView() const {
    if (m_ownLoadRunning)
        return View::Loading;
    if (m_ownLoadError)
        return View::Error;
    return m_school.school() ? View::Main : View::Setup;
}

void AppInitializer::scheduleRefresh() {
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        refresh();
    });
}

void AppInitializer::refresh() {
    const View view = chooseView();
    if (m_current && view == m_view)
        return;
    if (m_current) {
        // Later, not now: the old view may be running the code that got us here.
        m_current->hide();
        m_layout->removeWidget(m_current);
        m_current->deleteLater();
    }
    switch (view) {
        case View::Loading:
            m_current = buildLoadingView();
            break;
        case View::Error:
            m_current = buildErrorView();
            break;
        case View::Setup:
            m_current = new SchoolSetupScreen(m_context, this);
            break;
        case View::Main:
            m_current = new DashboardScreen(m_context, this);
            break;
    }
    m_view = view;
    m_current->setParent(this);
    m_layout->addWidget(m_current);
    m_current->show();
    Q_EMIT viewChanged(view);
}

QWidget* AppInitializer::buildLoadingView() {
    QVBoxLayout* column = nullptr;
    fluent::Page* page = centredPage("loadingView", column);
    auto* ringBox = new QWidget(page);
    ringBox->setFixedSize(120, 120);
    auto* stack = new QGridLayout(ringBox);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* ring = new fluent::ProgressRing(120, ringBox);
    auto* logo = new QLabel(ringBox);
    logo->setObjectName(QStringLiteral("loadingLogo"));
    const double ratio = devicePixelRatioF();
    QPixmap scaled = QPixmap::fromImage(loadingEmblem(ratio));
    scaled.setDevicePixelRatio(ratio);
    logo->setPixmap(scaled);
    stack->addWidget(ring, 0, 0, Qt::AlignCenter);
    stack->addWidget(logo, 0, 0, Qt::AlignCenter);
    column->addWidget(ringBox, 0, Qt::AlignHCenter);
    column->addWidget(centredText(QStringLiteral("Loading Halcyn..."), page));
    return page;
}

QWidget* AppInitializer::buildErrorView() {
    QVBoxLayout* column = nullptr;
    fluent::Page* page = centredPage("errorView", column);
    column->addWidget(new fluent::IconView(Icon::ErrorCircle, 48, kErrorRed, page), 0,
                      Qt::AlignHCenter);
    QLabel* text =
        centredText(QStringLiteral("Error: ") + m_ownLoadError.value_or(QString()), page);
    text->setObjectName(QStringLiteral("errorText"));
    column->addWidget(text);
    auto* retry = new fluent::FilledButton(QStringLiteral("Retry"), page);
    retry->setObjectName(QStringLiteral("retryButton"));
    connect(retry, &QAbstractButton::clicked, this, &AppInitializer::retry);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    return page;
}
