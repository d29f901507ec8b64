#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

#include <chrono>
#include <future>
#include <thread>

#include "fluent/theme.h"
#include "utilities/custom_theme.h"

namespace {

// The theme applied meanwhile leaves the family to the thread (were it to wait, nothing
// would release the thread and the test would hang), and the first widget polished waits
// for it: it measures in the embedded face, not in a stand-in.
TEST(EmbeddedFontsTest, AFamilyLoadingAheadIsThereWhenAWidgetIsFirstPolished) {
    const QString family = QStringLiteral("Poppins");
    if (QFontDatabase::families().contains(family))
        GTEST_SKIP() << "loaded by an earlier test of this process";
    std::promise<void> configured;
    fluent::loadEmbeddedFontsAhead(family, configured.get_future().share());
    fluent::Theme::instance().apply(getCurrentTheme(family, false));
    std::thread release([&configured] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        configured.set_value();
    });
    QLabel label(QStringLiteral("Fee Challans"));
    label.ensurePolished();
    const bool loaded = QFontDatabase::families().contains(family);
    release.join();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(QFontInfo(label.font()).family(), family);
    // Its four files loaded once: asking again adds none.
    fluent::loadEmbeddedFonts(family);
    fluent::waitForEmbeddedFonts();
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(3), QStringList{family});
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(4).isEmpty());
}

}  // namespace
