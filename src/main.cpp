#include <QApplication>
#include <QDir>
#include <QScreen>

#include "app/app_context.h"
#include "app/app_initializer.h"
#include "app/halcyn_app.h"
#include "app/single_instance.h"
#include "database/database_helper.h"
#include "desktop/font_config_warm_up.h"
#include "fluent/fluent_icon.h"
#include "fluent/theme.h"
#include "platform/process_setup.h"
#include "providers/settings_provider.h"
#include "screens/update_dialogs.h"

#include <future>
#include <memory>
#include <thread>

namespace {
struct Place {
    QString databasePath;
    std::unique_ptr<InstanceLock> lock;
    bool acquired = false;
};

// The database place is chosen once and held for the whole run, before any window shows.
// Neither needs the application object.
Place takePlace() {
    Place place;
    place.databasePath = QDir::fromNativeSeparators(DatabaseHelper::chooseDatabasePath());
    place.lock = std::make_unique<InstanceLock>(place.databasePath);
    place.acquired = place.lock->acquire();
    return place;
}

// What start-up hands to a thread while the application object and the root are made, one
// step after another on one thread: a thread started costs the GUI thread a good part of a
// millisecond where memory is virtualised. First the place, which the GUI thread waits for
// once the application object is made; then the embedded fonts read through, so the memory
// they live in is mapped before the font thread loads them; then, once the application
// object exists, the icons parsed and drawn for the first frames.
class StartUpHelper {
public:
    StartUpHelper() {
        m_thread = std::thread([this, appMade = m_appMade.get_future()]() mutable {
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
            const qreal devicePixelRatio = appMade.get();
            fluent::FluentIcon::prepareIcons(devicePixelRatio);
        });
    }
    ~StartUpHelper() { join(); }
    StartUpHelper(const StartUpHelper&) = delete;
    StartUpHelper& operator=(const StartUpHelper&) = delete;

    // The application object exists, its screen at `devicePixelRatio`; returns the place,
    // once it is taken.
    Place appMade(qreal devicePixelRatio) {
        m_appMade.set_value(devicePixelRatio);
        return m_placed.get_future().get();
    }
    // Returns once the thread has ended; before the application object goes.
    void join() {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::promise<Place> m_placed;
    std::promise<qreal> m_appMade;
    std::thread m_thread;
};
}  // namespace

int main(int argc, char** argv) {
    prepareProcess();
    FontConfigWarmUp fonts;
    QApplication::setOrganizationName(QStringLiteral("Halcyn"));
    QApplication::setApplicationName(QStringLiteral("Halcyn"));
    StartUpHelper helper;
    QApplication app(argc, argv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const Place place = helper.appMade(screen ? screen->devicePixelRatio() : 1.0);
    if (!place.acquired) {
        helper.join();
        return refuseSecondStart();
    }
    AppContext context(AppContext::desktopServices(&UpdateDialogs::create));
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
    const int code = QApplication::exec();
    helper.join();
    return code;
}
