#include "app/halcyn_app.h"

#include "app/app_initializer.h"
#include "components/first_frame.h"
#include "context/app_context.h"
#include "desktop/native_file_dialogs.h"
#include "fluent/info_bar.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "platform/background.h"
#include "providers/settings_provider.h"
#include "utilities/custom_theme.h"

#include <QCoroFuture>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtConcurrent>

fluent::ThemeData getThemeData(const SettingsProvider& settings) {
    setPrimaryColor(QColor::fromRgba(settings.primaryColor()));
    return getCurrentTheme(settings.fontFamily(), settings.isDarkMode());
}

HalcynApp::HalcynApp(AppContext& context, QObject* parent) : QObject(parent), m_context(context) {
    fluent::InfoBar::setDefaultDurationMs(int(context.timings().infoBarDuration.count()));
    SettingsProvider& settings = context.settingsProvider();
    // The accent is read when widgets draw: it changes before the theme is applied.
    connect(&settings, &SettingsProvider::primaryColorChanged, this,
            [](quint32 argb) { setPrimaryColor(QColor::fromRgba(argb)); });
    connect(&settings, &Provider::changed, this, &HalcynApp::applyTheme);
    applyTheme();

    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("halcynWindow"));
    m_window->setWindowTitle(QStringLiteral("Halcyn - School Management"));
    // Set here, it holds over what the pages' layouts ask for: no page widens the window.
    m_window->setMinimumSize(kMinimumWindowSize);
    m_window->resize(1280, 800);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_initializer = new AppInitializer(context, m_window.get());
    layout->addWidget(m_initializer);
    if (auto* native = dynamic_cast<NativeFileDialogs*>(&context.fileDialogs()))
        native->setAnchor(m_window.get());
}

HalcynApp::~HalcynApp() = default;

namespace {
// The emblem is large: decoded off the UI thread once the first page has been drawn, it
// holds up neither the first frames nor the school's load.
QCoro::Task<> loadWindowIcon(QPointer<QWidget> window) {
    // Not probed: probing loads every image format plugin, which would contend with the
    // window's first loads for the process's memory map.
    QFuture<QImage> decoding = QtConcurrent::run(backgroundPool(), [] {
        return fluent::readEmbeddedPng(QStringLiteral(":/images/halcyn.png"));
    });
    const QImage image = co_await decoding;
    if (window && !image.isNull())
        window->setWindowIcon(QIcon(QPixmap::fromImage(image)));
}
}  // namespace

WindowPlacement initialWindowPlacement(const QRect& available) {
    const QSize room = available.size();
    if (room.width() < kMinimumWindowSize.width() || room.height() < kMinimumWindowSize.height())
        return {QRect(available.topLeft(), kMinimumWindowSize), false};
    if (room.width() < 1280 || room.height() < 800)
        return {available, true};
    const QSize size(qRound(room.width() * 0.9), qRound(room.height() * 0.9));
    QRect geometry(QPoint(), size);
    geometry.moveCenter(available.center());
    return {geometry, false};
}

void HalcynApp::start() {
    bool maximised = false;
    if (const QScreen* screen = m_window->screen()) {
        const WindowPlacement place = initialWindowPlacement(screen->availableGeometry());
        m_window->setGeometry(place.geometry);
        maximised = place.maximised;
    }
    if (maximised)
        m_window->showMaximized();
    else
        m_window->show();
    // After the loading view: the first page shown, whichever it is.
    auto* initializer = m_initializer;
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(initializer, &AppInitializer::viewChanged, this,
                    [this, initializer, once](AppInitializer::View view) {
                        if (view == AppInitializer::View::Loading)
                            return;
                        disconnect(*once);
                        runAfterFirstFrame(initializer->currentWidget(), [this] {
                            // Behind what the page's own first frame started (the main
                            // window's update check and first loads): queued after them.
                            QTimer::singleShot(0, this, [window = QPointer(m_window.get())] {
                                detach(loadWindowIcon(window));
                            });
                        });
                    });
}

void HalcynApp::applyTheme() {
    const SettingsProvider& s = m_context.settingsProvider();
    const Applied next{s.primaryColor(), s.fontFamily(), s.isDarkMode(), true};
    const fluent::ThemeData theme = getThemeData(s);
    if (m_applied.valid && next.color == m_applied.color && next.font == m_applied.font &&
        next.dark == m_applied.dark)
        return;
    m_applied = next;
    fluent::Theme::instance().apply(theme);
}
