/*
 * Reads the release record from a remote document, passing false as the default for the
 * "isRequired" flag.
 */
#include "models/update_info.h"

UpdateInfo UpdateInfo::fromFirestore(const DocumentMap& map) {
    UpdateInfo info;
    info.version = textField(map, QStringLiteral("version"));
    info.link = textField(map, QStringLiteral("link"));
    info.whatNew = textField(map, QStringLiteral("whatNew"));
    info.isRequired = flagField(map, QStringLiteral("isRequired"), false);
    return info;
}
