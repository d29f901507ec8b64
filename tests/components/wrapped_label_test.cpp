// The wrapped label keeps the heights it measured; each change of what they depend on
// measures again.
#include <gtest/gtest.h>

#include "components/text_views.h"

#include <functional>

namespace {

TEST(WrappedLabelTest, HeightsFollowTheTextFontAndMargins) {
    WrappedLabel label;
    const QString shortText = QStringLiteral("No parents found");
    const QString longText = QStringLiteral("No parents match your search, try a different term");
    label.setText(shortText);
    // Measures a new plain QLabel that copies the label's current text, font, margins and
    // alignment. It has no earlier measurement to fall back on, so its height is the reference.
    auto fresh = [&](int width) {
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setWordWrap(true);
        plain.setText(label.text());
        plain.setFont(label.font());
        plain.setContentsMargins(label.contentsMargins());
        plain.setAlignment(label.alignment());
        return plain.heightForWidth(width);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order on the one label and add up: the margins arrive while the long
    // text and the 24-pixel font are still set, and the last case changes only the text back.
    const Case cases[] = {
        {"a longer text",
         [&] {
             label.setText(longText);
         }},
        {"a larger font",
         [&] {
             QFont f = label.font();
             f.setPixelSize(24);
             label.setFont(f);
         }},
        {"margins",
         [&] {
             label.setContentsMargins(20, 10, 20, 10);
         }},
        {"a shorter text",
         [&] {
             label.setText(shortText);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Measured at two widths first, so that both are kept.
        const int before = label.heightForWidth(120);
        label.heightForWidth(400);
        // Asking for 120 again after 400 must give the first answer, so measuring a second width
        // may not disturb it.
        EXPECT_EQ(label.heightForWidth(120), before);
        c.change();
        // Both widths are checked, as a height from before the change could linger at either.
        for (const int width : {120, 400}) EXPECT_EQ(label.heightForWidth(width), fresh(width));
    }
}

}  // namespace
