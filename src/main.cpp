#include <QApplication>

#include "app/halcyn_app.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halcyn"));
    QApplication::setApplicationName(QStringLiteral("Halcyn"));
    HalcynApp root;
    root.start();
    return QApplication::exec();
}
