#include "app/halcyn_app.h"

#include "app/app_context.h"
#include "app/app_initializer.h"
#include "desktop/native_file_dialogs.h"
#include "fluent/info_bar.h"
#include "platform/async.h"
#include "providers/settings_provider.h"
#include "utilities/custom_theme.h"

#include <QCoroFuture>
#include <QIcon>
#include <QImage>
#include <QPointer>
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
// The emblem is large: decoded off the UI thread, it holds up neither the first frame nor
// the school's load.
QCoro::Task<> loadWindowIcon(QPointer<QWidget> window) {
    QFuture<QImage> decoding =
        QtConcurrent::run([] { return QImage(QStringLiteral(":/images/halcyn.png")); });
    const QImage image = co_await decoding;
    if (window && !image.isNull())
        window->setWindowIcon(QIcon(QPixmap::fromImage(image)));
}
}  // namespace

void HalcynApp::start() {
    m_window->show();
    detach(loadWindowIcon(m_window.get()));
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
