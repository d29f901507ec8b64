#include <QApplication>

#include "app/app_context.h"
#include "app/halcyn_app.h"

int main(int argc, char** argv) {
#ifdef Q_OS_LINUX
    // Without TZ, Qt 6.4 reads the zone file again on every local-time conversion; naming
    // the system zone once keeps those cheap. Set before any thread starts.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
#endif
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halcyn"));
    QApplication::setApplicationName(QStringLiteral("Halcyn"));
    AppContext context(AppContext::desktopServices());
    HalcynApp root(context);
    root.start();
    return QApplication::exec();
}
