#pragma once

#include "models/document_value.h"

#include <QString>

// The latest released version as the remote store records it.
struct UpdateInfo {
    QString version;
    QString link;
    QString whatNew;
    bool isRequired = false;

    // Throws AppException when a field has the wrong kind (a number in "version").
    static UpdateInfo fromFirestore(const DocumentMap& map);
};
