#include <QApplication>
#include <QDir>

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

namespace {
struct Place {
    QString databasePath;
    std::unique_ptr<InstanceLock> lock;
    bool acquired = false;
};

// The database place is chosen once and held for the whole run, before any window shows.
// Neither needs the application object: done on a thread while it is made.
Place takePlace() {
    Place place;
    place.databasePath = QDir::fromNativeSeparators(DatabaseHelper::chooseDatabasePath());
    place.lock = std::make_unique<InstanceLock>(place.databasePath);
    place.acquired = place.lock->acquire();
    return place;
}
}  // namespace

int main(int argc, char** argv) {
    prepareProcess();
    FontConfigWarmUp fonts;
    QApplication::setOrganizationName(QStringLiteral("Halcyn"));
    QApplication::setApplicationName(QStringLiteral("Halcyn"));
    std::future<Place> placing = std::async(std::launch::async, takePlace);
    QApplication app(argc, argv);
    const Place place = placing.get();
    if (!place.acquired)
        return refuseSecondStart();
    // The icons of the first pages, read on another thread.
    fluent::FluentIcon::parseIconsAhead();
    AppContext context(AppContext::desktopServices(&UpdateDialogs::create));
    context.database().usePlace(place.databasePath);
    // The font the settings name, loaded on a thread once the configuration is read, while
    // the root is built; its widgets wait for it before they are first measured or drawn.
    fluent::loadEmbeddedFontsAhead(context.settingsProvider().fontFamily(), fonts.configured());
    // Made meanwhile: the update check that follows the main window's first frame finds its
    // network manager ready.
    context.updateChecker();
    HalcynApp root(context);
    root.start();
    return QApplication::exec();
}
