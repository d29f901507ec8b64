#include <QApplication>
#include <QDir>

#include "app/app_context.h"
#include "app/halcyn_app.h"
#include "app/single_instance.h"
#include "database/database_helper.h"
#include "desktop/font_config_warm_up.h"
#include "platform/process_setup.h"
#include "screens/update_dialogs.h"

int main(int argc, char** argv) {
    prepareProcess();
    FontConfigWarmUp fonts;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halcyn"));
    QApplication::setApplicationName(QStringLiteral("Halcyn"));
    // The database place is chosen once and held for the whole run, before any window shows.
    const QString databasePath = QDir::fromNativeSeparators(DatabaseHelper::chooseDatabasePath());
    InstanceLock lock(databasePath);
    if (!lock.acquire())
        return refuseSecondStart();
    AppContext context(AppContext::desktopServices(&UpdateDialogs::create));
    context.database().usePlace(databasePath);
    fonts.wait();  // the root applies the theme, which asks for the first font
    HalcynApp root(context);
    root.start();
    return QApplication::exec();
}
