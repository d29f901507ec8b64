#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// 127.0.0.0/8, ::1 or "localhost".
bool isLoopbackHost(const QString& host);

// An absolute https address with a host; plain http only towards a loopback host,
// which is what tests and development machines talk to.
bool isAllowedWebUrl(const QUrl& url);

// Parses a link that came from outside the program (the remote store, an update
// record) strictly; none unless it is an allowed web address.
std::optional<QUrl> parseWebLink(const QString& text);
