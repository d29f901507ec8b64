#pragma once

#include <QString>
#include <QUrl>

// Hands links and local files to the system's default handlers. The real one
// lives in desktop/ (it needs Qt Gui); tests record what would be opened.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Whether the system has a handler for the link.
    virtual bool canOpenUrl(const QUrl& url) const = 0;
    // Opens the link outside the program (a web address in the default browser).
    // False when the system reports a failure.
    virtual bool openUrl(const QUrl& url) = 0;
    // Whether the file exists and can be handed to a default handler.
    virtual bool canOpenLocalFile(const QString& path) const = 0;
    // Opens the local file with its default handler. False on failure.
    virtual bool openLocalFile(const QString& path) = 0;
};
