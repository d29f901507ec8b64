#include "app/start_up.h"

#include "app/halcyn_app.h"
#include "app/single_instance.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "desktop/font_config_warm_up.h"
#include "fluent/fluent_icon.h"
#include "fluent/theme.h"
#include "platform/process_setup.h"
#include "providers/settings_provider.h"
#include "screens/shell/update_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QString>

#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace {
struct Place {
    QString databasePath;
    std::unique_ptr<InstanceLock> lock;
    bool acquired = false;
};

// The database place is chosen once and held for the whole run, before any window shows.
Place takePlace() {
    Place place;
    place.databasePath = QDir::fromNativeSeparators(DatabaseHelper::chooseDatabasePath());
    place.lock = std::make_unique<InstanceLock>(place.databasePath);
    place.acquired = place.lock->acquire();
    return place;
}

// The lock stays taken until the process itself ends, past whatever still runs at its exit;
// the system lets it go with the process.
void holdUntilTheProcessEnds(std::unique_ptr<InstanceLock> lock) {
    static InstanceLock* const held = lock.release();
    (void)held;
}

// What start-up hands to a thread, one step after another: a thread started costs the GUI
// thread a good part of a millisecond where memory is virtualised. The thread is started
// before the application object, so that it is running by then, but it waits for that object
// before anything else: the first thread of the process to make a Qt object (a QFile of the
// database place's write test, say) is taken for the main one, and a window made on the real
// main thread then ignores input and its close does not end the program. Once the object
// exists: first the place, which the GUI thread waits for once it has made the context; then
// the embedded fonts read through, so the memory they live in is mapped before the font thread
// loads them; then the icons parsed and drawn for the first frames.
class StartUpHelper {
public:
    StartUpHelper() {
        m_thread = std::thread([this, appMade = m_appMade.get_future()]() mutable {
            const std::optional<qreal> devicePixelRatio = appMade.get();
            if (!devicePixelRatio)
                return;
            bool acquired = false;
            try {
                Place place = takePlace();
                acquired = place.acquired;
                m_placed.set_value(std::move(place));
            } catch (...) {
                m_placed.set_exception(std::current_exception());
            }
            // A refused start shows no window: nothing to get ready for.
            if (!acquired)
                return;
            fluent::touchEmbeddedFonts();
            fluent::FluentIcon::prepareIcons(*devicePixelRatio);
        });
    }
    ~StartUpHelper() {
        // A start that ends before the application object is made lets the thread go.
        if (!m_appMadeGiven)
            m_appMade.set_value(std::nullopt);
        join();
    }
    StartUpHelper(const StartUpHelper&) = delete;
    StartUpHelper& operator=(const StartUpHelper&) = delete;

    // The application object exists, its screen at `devicePixelRatio`: the thread takes the
    // place.
    void appMade(qreal devicePixelRatio) {
        m_appMadeGiven = true;
        m_appMade.set_value(devicePixelRatio);
    }
    // The place, once it is taken; after appMade().
    Place place() { return m_placed.get_future().get(); }
    // Returns once the thread has ended; before the application object goes.
    void join() {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::promise<Place> m_placed;
    std::promise<std::optional<qreal>> m_appMade;
    bool m_appMadeGiven = false;
    std::thread m_thread;
};
}  // namespace

int runHalcyn(int argc, char** argv, const StartUpSteps& steps) {
    prepareProcess();
    FontConfigWarmUp fonts;
    QApplication::setOrganizationName(QStringLiteral("Halcyn"));
    QApplication::setApplicationName(QStringLiteral("Halcyn"));
    StartUpHelper helper;
    if (steps.beforeApplication)
        steps.beforeApplication();
    QApplication app(argc, argv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    helper.appMade(screen ? screen->devicePixelRatio() : 1.0);
    // Made while the helper takes the place; nothing in it opens the database.
    AppContext context(AppContext::desktopServices(&UpdateDialogs::create));
    Place place = helper.place();
    if (!place.acquired) {
        helper.join();
        return refuseSecondStart();
    }
    holdUntilTheProcessEnds(std::move(place.lock));
    context.database().usePlace(place.databasePath);
    // The font the settings name, loaded by the font thread once the configuration is read,
    // while the root is built; its widgets wait for it before they are first measured or
    // drawn.
    fluent::loadEmbeddedFontsAhead(
        context.settingsProvider().fontFamily(),
        [&fonts](std::function<void()> job) { fonts.thenRun(std::move(job)); });
    // Made meanwhile: the update check that follows the main window's first frame finds its
    // network manager ready.
    context.updateChecker();
    HalcynApp root(context);
    root.start();
    if (steps.started)
        steps.started();
    const int code = QApplication::exec();
    helper.join();
    return code;
}
