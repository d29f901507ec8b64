#include <QApplication>

#include "app/app_context.h"
#include "app/halcyn_app.h"
#include "platform/process_setup.h"
#include "screens/update_dialogs.h"

int main(int argc, char** argv) {
    prepareProcess();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halcyn"));
    QApplication::setApplicationName(QStringLiteral("Halcyn"));
    AppContext context(AppContext::desktopServices(&UpdateDialogs::create));
    HalcynApp root(context);
    root.start();
    return QApplication::exec();
}
