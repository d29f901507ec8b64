// What a picked image costs the process: the peak memory while the school logo's boxes (the
// 60-unit box of the set-up and settings pages, the settings summary's 40 and the title bar's
// 32) and a person form's 80-unit photo frame show a PNG of 100,000 × 1 pixels, a file of a few
// hundred bytes, against the same boxes showing a plain 512 × 512 logo. The peaks are the
// process's resident size at its highest while the boxes read and draw their picture, from a
// cache of their own each time. Prints "<what>: <peak MB> vs <baseline MB> ratio <r>"; the
// target is a ratio under 1.5. At --tiny, a 20,000 × 1 PNG, with the check that every box
// showed both pictures.
#include "bench_support.h"

#include "components/avatar.h"
#include "components/image_cache.h"
#include "components/logo_picker.h"
#include "fluent/theme.h"
#include "platform/process_setup.h"
#include "utilities/custom_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <malloc.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr double kTargetRatio = 1.5;

int wideWidth() {
    return bench::sized(100'000, 20'000);
}

struct Shown {
    double peakMegabytes = 0;
    int boxes = 0;  // that showed the picture
};
std::map<std::string, Shown> g_shown;
std::map<std::string, QString> g_files;

// Every box reads the file anew through a cache of its own, as a page opened for the first
// time does, and the peak is taken once all have drawn it.
Shown showEverywhere(const QString& file) {
    malloc_trim(0);
    bench::resetPeakRss();
    Shown out;
    {
        ImageCache images;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QList<LogoBox*> logos;
        for (const auto& [side, radius] : {std::pair{60, 8}, std::pair{40, 6}, std::pair{32, 4}}) {
            auto* box = new LogoBox(images, side, radius, true);
            column->addWidget(box);
            logos << box;
        }
        auto* photo = new Avatar(images, 80);
        column->addWidget(photo);
        window.show();
        for (LogoBox* box : logos) box->setPath(file);
        photo->setPhotoPath(file);
        const auto done = [&] {
            for (const LogoBox* box : logos)
                if (!box->showsImage())
                    return false;
            return !photo->isLoading();
        };
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 60'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        (void)window.grab();
        for (const LogoBox* box : logos) out.boxes += box->showsImage() ? 1 : 0;
        out.boxes += photo->hasPhoto() ? 1 : 0;
        out.peakMegabytes = bench::peakRssMegabytes();
    }
    QCoreApplication::processEvents();
    return out;
}

void shown(benchmark::State& state, const std::string& key) {
    for (auto _ : state) {
        const Shown s = showEverywhere(g_files[key]);
        g_shown[key] = s;
        state.counters["peak_MB"] = s.peakMegabytes;
    }
}

// Ours first: what the plain logo leaves in the allocator must not count for the wide one.
void registerShowings() {
    for (const char* key : {"wide", "plain"})
        benchmark::RegisterBenchmark(key, [key](benchmark::State& state) { shown(state, key); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    bench::takeTinyArgument(argc, argv);
    prepareProcess();
    // The two pictures, written before the application starts.
    QTemporaryDir folder;
    QImage wide(wideWidth(), 1, QImage::Format_RGB32);
    wide.fill(Qt::darkBlue);
    g_files["wide"] = folder.filePath(QStringLiteral("wide.png"));
    QImage plain(512, 512, QImage::Format_RGB32);
    plain.fill(Qt::darkGreen);
    g_files["plain"] = folder.filePath(QStringLiteral("plain.png"));
    bench::expect(wide.save(g_files["wide"]) && plain.save(g_files["plain"]),
                  "the two pictures were written");
    wide = plain = QImage();

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fluent::initAssets();
    fluent::loadEmbeddedFonts();
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    std::printf("wide picture: %d x 1 pixels, %lld bytes\n", wideWidth(),
                QFileInfo(g_files["wide"]).size());
    // Fonts, icons and the style warm up once.
    showEverywhere(g_files["plain"]);

    bench::initialize(argc, argv);
    registerShowings();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Shown& ours = g_shown["wide"];
    const Shown& baseline = g_shown["plain"];
    const double ratio =
        baseline.peakMegabytes > 0 ? ours.peakMegabytes / baseline.peakMegabytes : 0.0;
    std::printf("peak memory showing a %d x 1 logo and photo: %.1f MB vs %.1f MB ratio %.2f\n",
                wideWidth(), ours.peakMegabytes, baseline.peakMegabytes, ratio);
    bench::expectSame("boxes that showed the wide picture", ours.boxes, 4);
    bench::expectSame("boxes that showed the plain picture", baseline.boxes, 4);
    if (!bench::tiny())
        bench::expect(ratio < kTargetRatio, "the wide picture costs at most 1.5 times the plain");
    return bench::finish();
}
