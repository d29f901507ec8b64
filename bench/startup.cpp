// Start-up to the first frame: the whole program (application context and root over a
// generated database of 2,000 students, through the loading view and the school's load, to
// the first paint of the main window) against a bare Qt Widgets window showing one label,
// alternately in one process with one QApplication.
#include "bench_support.h"

#include "app/app_context.h"
#include "app/app_initializer.h"
#include "app/halcyn_app.h"
#include "dbgen/dbgen.h"
#include "platform/process_setup.h"
#include "providers/class_provider.h"
#include "providers/event_provider.h"
#include "providers/exam_provider.h"
#include "providers/expense_provider.h"
#include "providers/fee_challan_provider.h"
#include "providers/parent_provider.h"
#include "providers/salary_provider.h"
#include "providers/school_provider.h"
#include "providers/student_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "screens/update_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

QTemporaryDir* g_root = nullptr;
std::vector<double> g_ours, g_bare;

void spinUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void spinFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double bareWindowMs() {
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    auto* label = new QLabel(QStringLiteral("Hello"), window.get());
    (new QVBoxLayout(window.get()))->addWidget(label);
    bench::PaintWatch watch(label);
    window->show();
    spinUntil([&] { return watch.painted; });
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    window.reset();
    QCoreApplication::processEvents();
    return ms;
}

AppContext::Services services() {
    AppContext::Services s = AppContext::desktopServices(&UpdateDialogs::create);
    s.remoteHost = QStringLiteral("http://127.0.0.1:9");
    s.preferencesFile = g_root->filePath(QStringLiteral("preferences.ini"));
    return s;
}

QCoro::Task<> finished(QFuture<void> job) {
    co_await job;
}

// Waits until the stores have gone quiet: a store may go on reading (its whole-table
// figures) after its loading flag is down, so quiet means no notification and an empty
// database queue for a while.
void settle(AppContext& c) {
    int changes = 0;
    std::vector<QMetaObject::Connection> watches;
    for (const Provider* p : std::initializer_list<const Provider*>{
             &c.schoolProvider(), &c.studentProvider(), &c.teacherProvider(), &c.parentProvider(),
             &c.classProvider(), &c.subjectProvider(), &c.examProvider(), &c.feeChallanProvider(),
             &c.salaryProvider(), &c.eventProvider(), &c.expenseProvider()}) {
        watches.push_back(QObject::connect(p, &Provider::changed, [&changes] { ++changes; }));
    }
    for (int seen = -1; seen != changes;) {
        seen = changes;
        if (auto db = c.database().currentHandle())
            bench::wait(finished(db->execute(QStringLiteral("SELECT 1"))));
        spinFor(30);
    }
    for (const auto& w : watches) QObject::disconnect(w);
}

double fullStartMs() {
    QElapsedTimer clock;
    clock.start();
    auto context = std::make_unique<AppContext>(services());
    auto root = std::make_unique<HalcynApp>(*context);
    std::unique_ptr<bench::PaintWatch> watch;
    QObject::connect(
        root->initializer(), &AppInitializer::viewChanged, [&](AppInitializer::View v) {
            if (v == AppInitializer::View::Main)
                watch = std::make_unique<bench::PaintWatch>(root->initializer()->currentWidget());
        });
    root->start();
    spinUntil([&] { return watch && watch->painted; });
    const double ms = double(clock.nsecsElapsed()) / 1e6;

    // Untimed: the first loads and the update check finish before the context goes.
    settle(*context);
    root.reset();
    QCoreApplication::processEvents();
    context.reset();
    return ms;
}

void BM_Startup(benchmark::State& state) {
    // Fonts, icons and the style sheet parser warm up once, for both sides.
    bareWindowMs();
    fullStartMs();
    for (auto _ : state) {
        const double bare = bareWindowMs();
        const double ours = fullStartMs();
        g_bare.push_back(bare);
        g_ours.push_back(ours);
        state.SetIterationTime(ours / 1e3);
    }
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    prepareProcess();
    QTemporaryDir root;
    g_root = &root;
    bench::prepareEnvironment(root);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("HalcynBench"));
    QApplication::setApplicationName(QStringLiteral("startup"));

    QDir().mkpath(root.filePath(QStringLiteral("Halcyn")));
    dbgen::GenerateOptions options;
    options.students = 2000;
    bench::wait(dbgen::generateFile(root.filePath(QStringLiteral("Halcyn/halcyn.db")), options));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ours = bench::median(g_ours), bare = bench::median(g_bare);
    std::printf("startup: %.2f ms vs %.2f ms ratio %.2f\n", ours, bare,
                bare > 0 ? ours / bare : 0.0);
    return 0;
}
