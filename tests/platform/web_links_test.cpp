/*
 * Runs parseWebLink over a table of texts and checks which ones yield a link: https with a host,
 * or plain http when the host is the machine itself.
 */
#include "platform/web_links.h"

#include <gtest/gtest.h>

TEST(WebLinksTest, OnlyAbsoluteSecureAddressesWithAHostPass) {
    const struct {
        const char* text;
        bool allowed;
    } cases[] = {
        {"https://www.youtube.com/watch?v=abc", true},
        {"HTTPS://Example.COM/x", true},
        {"  https://example.com/padded  ", true},
        {"https://[2001:db8::1]/x", true},
        {"http://127.0.0.1:8080/setup.exe", true},
        {"http://127.5.0.1/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:9/x", true},
        {"http://example.com/x", false},
        {"http://0.0.0.0/x", false},
        {"http://127.0.0.1.example.com/x", false},
        {"http://[::ffff:8.8.8.8]/x", false},
        {"not a url", false},
        {"/relative/path", false},
        {"//example.com/no-scheme", false},
        {"https://", false},
        {"https:///path-only", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/x", false},
        {"mailto:someone@example.com", false},
        {"https://exa mple.com/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Streaming the text names the failing row.
        EXPECT_EQ(parseWebLink(QString::fromUtf8(c.text)).has_value(), c.allowed) << c.text;
    }
}
