/*
 * Feeds raw bodies to errorExcerpt and compares the exact text: ends trimmed, line breaks and tabs
 * folded into one blank, other control characters dropped.
 */
#include "platform/http.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {
TEST(ErrorExcerptTest, KeepsTheFirst300CharactersWithoutControlCharacters) {
    // One character but two QChars, so 299 letters and this make 300 characters in a QString of
    // size 301.
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        QByteArray body;
        QString text;
    } cases[] = {
        {"oops", "oops"},
        {"  <h1>Not Found</h1>\r\n", "<h1>Not Found</h1>"},
        {"line one\nline two\r\n\tthree", "line one line two three"},
        {QByteArray("a\0b\x1b[31mc\x7f"
                    "d",
                    11),
         "ab[31mcd"},
        {QByteArray(1000, 'x'), QString(300, u'x')},
        // Counted in characters, not bytes, and a pair of surrogates is never split.
        {QString(400, QChar(0xE9)).toUtf8(), QString(300, QChar(0xE9))},
        {QByteArray(299, 'a') + smiley.toUtf8() + "b", QString(299, u'a') + smiley},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Names the failing case by its first 40 bytes, as some bodies run to 1000.
        SCOPED_TRACE(c.body.left(40).toStdString());
        EXPECT_EQ(errorExcerpt(c.body), c.text);
    }
}
}  // namespace
