/*
 * Lets a link through as https with a host, or as http only to the machine itself, each check
 * resting on the one above it.
 */
#include "platform/web_links.h"

#include <QHostAddress>

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses numeric addresses and looks up no names, so any other host name gives a
    // null address.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isAllowedWebUrl(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

std::optional<QUrl> parseWebLink(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!isAllowedWebUrl(url))
        return std::nullopt;
    return url;
}
