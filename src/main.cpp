#include <QApplication>

#include "app/app_context.h"
#include "app/halcyn_app.h"
#include "platform/process_setup.h"

int main(int argc, char** argv) {
    prepareProcess();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halcyn"));
    QApplication::setApplicationName(QStringLiteral("Halcyn"));
    AppContext context(AppContext::desktopServices());
    HalcynApp root(context);
    root.start();
    return QApplication::exec();
}
