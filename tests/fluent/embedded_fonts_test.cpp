#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

#include <chrono>
#include <functional>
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
    // The job runs on a thread of its own once it is released.
    std::promise<void> configured;
    std::thread worker;
    fluent::loadEmbeddedFontsAhead(family, [&](std::function<void()> job) {
        worker = std::thread([job = std::move(job), ready = configured.get_future()] {
            ready.wait();
            job();
        });
    });
    fluent::Theme::instance().apply(getCurrentTheme(family, false));
    std::thread release([&configured] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        configured.set_value();
    });
    QLabel label(QStringLiteral("Fee Challans"));
    label.ensurePolished();
    const bool loaded = QFontDatabase::families().contains(family);
    release.join();
    worker.join();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(QFontInfo(label.font()).family(), family);
    // Its files loaded once, whatever earlier tests of this process loaded: asking again adds
    // none.
    const auto registered = [] {
        int ids = 0;
        for (int id = 0; id < 64; ++id)
            ids += !QFontDatabase::applicationFontFamilies(id).isEmpty();
        return ids;
    };
    const int before = registered();
    fluent::loadEmbeddedFonts(family);
    fluent::waitForEmbeddedFonts();
    EXPECT_EQ(registered(), before);
}

}  // namespace
