#include "platform/known_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace {
std::optional<QString> writable(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

class SystemKnownFolders final : public KnownFolders {
public:
    std::optional<QString> downloads() const override {
        // A Downloads folder the system names but that was never made counts as none,
        // so the fallback to Documents takes over.
        std::optional<QString> path = writable(QStandardPaths::DownloadLocation);
        if (path && !QDir(*path).exists())
            return std::nullopt;
        return path;
    }
    std::optional<QString> documents() const override {
        return writable(QStandardPaths::DocumentsLocation);
    }
};
}  // namespace

std::unique_ptr<KnownFolders> createSystemKnownFolders() {
    return std::make_unique<SystemKnownFolders>();
}
