// The tutorials dialog opening over a store of 10,000 tutorials, from construction to
// the first paint of its first card, against the same dialog over the seven built-in
// samples. The store is loaded once, untimed, from a server in another process.
// Prints "<what>: <ours> vs <baseline> ratio <r>"; the target is under 200 ms. At --tiny,
// 50 tutorials and two openings each, with the check that both dialogs built their cards from
// their whole stores.
#include "bench_server.h"
#include "bench_support.h"

#include "components/lazy_list.h"
#include "components/tutorials_dialog.h"
#include "fluent/theme.h"
#include "platform/launcher.h"
#include "platform/process_setup.h"
#include "providers/tutorial_provider.h"
#include "services/firebase_rest_service.h"
#include "utilities/custom_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <memory>
#include <string>
#include <utility>

namespace {
// Both benchmark bodies time a dialog through openMs, each passing one of the two stores held in
// the Bench object that g_bench points to. Before the benchmark library runs, main starts the
// server, creates the application, loads both stores, shows a host window and opens the dialog
// once over each store. Every opening leaves its card count in that shared object, and main reads
// it after the call.
int tutorialCount() {
    return bench::sized(10'000, 50);
}

// Refuses every request, so an opening under measurement cannot start another program through its
// launcher.
class NoLauncher : public Launcher {
public:
    bool canOpenUrl(const QUrl&) const override { return false; }
    bool openUrl(const QUrl&) override { return false; }
    bool canOpenLocalFile(const QString&) const override { return false; }
    bool openLocalFile(const QString&) override { return false; }
};

// Members are destroyed in reverse order: the window first, then the stores, then the services
// they were built on, and the network manager last. Keep a new member below whatever it refers to.
struct Bench {
    QNetworkAccessManager network;
    NoLauncher launcher;
    std::unique_ptr<FirebaseRestService> remote, unreachable;
    std::unique_ptr<TutorialProvider> many, samples;
    std::unique_ptr<QWidget> window;
    // Overwritten by each opening, not summed.
    int cardsBuilt = 0;
};
Bench* g_bench = nullptr;

double openMs(TutorialProvider& store) {
    Bench& b = *g_bench;
    QElapsedTimer clock;
    clock.start();
    auto* dialog = new TutorialsDialog({store, b.network, b.launcher}, Timings{}, b.window.get());
    dialog->open();
    auto* list = dialog->findChild<LazyList*>(QStringLiteral("tutorialList"));
    // Needs row 0 to exist once open() returns, so the store must hold at least one tutorial. The
    // watch is attached before the loop below handles events, and only a paint ends that loop.
    bench::PaintWatch watch(list->rowWidget(0));
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Read before the cards are counted and the dialog is torn down, so neither is timed;
    // 12,500,000 ns gives 12.5 ms.
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    b.cardsBuilt =
        int(list->viewport()
                ->findChildren<QWidget*>(QStringLiteral("tutorialCard"), Qt::FindDirectChildrenOnly)
                .size());
    dialog->reject();
    delete dialog;
    QCoreApplication::processEvents();
    return ms;
}

void manyOpen(benchmark::State& state) {
    // The library takes seconds, so an opening of 40 ms is reported as 0.04.
    for (auto _ : state) state.SetIterationTime(openMs(*g_bench->many) / 1e3);
}

void samplesOpen(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(openMs(*g_bench->samples) / 1e3);
}

void registerOpenings() {
    const std::string what = "tutorials dialog opening, " + std::to_string(tutorialCount()) +
                             " tutorials vs the 7 samples";
    // The two names differ only in their suffix. The iteration count is fixed, so the library does
    // not choose how many dialogs to open.
    for (auto [side, body] : {std::pair{"/ours", &manyOpen}, std::pair{"/raw", &samplesOpen}})
        benchmark::RegisterBenchmark((what + side).c_str(), body)
            ->UseManualTime()
            ->Iterations(bench::sized(20, 2))
            ->Unit(benchmark::kMillisecond);
}

// The comma goes before each document except the first, and a count of 0 gives an empty array.
// Nothing is escaped, so the literal text must stay valid inside JSON strings.
std::string collection(int count) {
    std::string body = "{\"documents\": [";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        body += (i ? "," : "") + std::string("{\"name\": \"tutorials/") + n +
                "\", \"fields\": {\"title\": {\"stringValue\": \"Tutorial " + n +
                ": managing the school day\"}, \"description\": {\"stringValue\": \"How to add, "
                "edit and find records, step by step\"}, \"videoUrl\": {\"stringValue\": "
                "\"https://videos.example/" +
                n + "\"}}}";
    }
    return body + "]}";
}
}  // namespace

int main(int argc, char** argv) {
    // Must come before tutorialCount() is used, because that size depends on the tiny setting.
    bench::takeTinyArgument(argc, argv);
    bench::ForkedServer server({{"/tutorials", collection(tutorialCount())}});
    prepareProcess();
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set
    // earlier.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fluent::initAssets();
    fluent::loadEmbeddedFonts();
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));

    // Declared after the application, so its widgets and network manager are destroyed while the
    // application still exists.
    Bench b;
    g_bench = &b;
    b.remote =
        std::make_unique<FirebaseRestService>(b.network, QString::fromStdString(server.baseUrl()));
    // Nothing listens there: the store falls back to its samples.
    b.unreachable =
        std::make_unique<FirebaseRestService>(b.network, QStringLiteral("http://127.0.0.1:9"));
    b.many = std::make_unique<TutorialProvider>(*b.remote);
    b.samples = std::make_unique<TutorialProvider>(*b.unreachable);
    bench::wait(b.many->loadTutorials());
    bench::wait(b.samples->loadTutorials());
    std::printf("stores: %lld and %lld tutorials\n", qint64(b.many->tutorials().size()),
                qint64(b.samples->tutorials().size()));
    // Catches a first store that fell back to the samples: it would hold 7 instead of 10,000, and
    // both sides would measure the same thing.
    bench::expectSame("tutorials read", b.many->tutorials().size(), tutorialCount());
    bench::expectSame("samples read", b.samples->tutorials().size(), 7);
    b.window = std::make_unique<QWidget>();
    b.window->resize(1280, 800);
    b.window->show();
    openMs(*b.many);  // fonts, icons and style sheets warm up once
    bench::expect(b.cardsBuilt > 0, "the dialog over the store built its first cards");
    openMs(*b.samples);
    bench::expect(b.cardsBuilt > 0, "the dialog over the samples built its first cards");
    // Taken after both warm-up openings, so first-use caches are already in the starting figure.
    const double rssBefore = bench::rssMegabytes();

    bench::initialize(argc, argv);
    registerOpenings();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The samples are registered last, so their run leaves its own card count; this opening makes
    // the printed count belong to the large store.
    openMs(*b.many);
    std::printf("cards built on opening with %d tutorials: %d\n", tutorialCount(), b.cardsBuilt);
    std::printf("resident memory after the openings: %.1f MB (%.1f MB before)\n",
                bench::rssMegabytes(), rssBefore);
    return bench::finish();
}
