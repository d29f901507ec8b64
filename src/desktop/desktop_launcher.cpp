#include "desktop/desktop_launcher.h"

#include <QDesktopServices>
#include <QFileInfo>

// QDesktopServices has no "can open" query; a link with a scheme and a file that
// exists are what its handlers accept.
bool DesktopLauncher::canOpenUrl(const QUrl& url) const {
    return url.isValid() && !url.scheme().isEmpty();
}

bool DesktopLauncher::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool DesktopLauncher::canOpenLocalFile(const QString& path) const {
    return QFileInfo(path).isFile();
}

bool DesktopLauncher::openLocalFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
