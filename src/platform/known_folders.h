#pragma once

#include <QString>

#include <memory>
#include <optional>

// The user's Downloads and Documents folders; none when the platform reports
// no such folder.
class KnownFolders {
public:
    virtual ~KnownFolders() = default;
    virtual std::optional<QString> downloads() const = 0;
    virtual std::optional<QString> documents() const = 0;
};

// The folders as the system reports them (the shell's known folders on Windows,
// the XDG user directories elsewhere).
std::unique_ptr<KnownFolders> createSystemKnownFolders();
