// Cold start as whole processes: from exec to the first connection that reaches
// HALCYN_REMOTE_HOST (a loopback listener here). The program runs over a generated school of
// 2,000 students, and its update check starts right after the main window's first frame; the
// baseline is a bare Qt Widgets window, 1200 × 800, that sends one GET at its first paint.
// Both run on the same offscreen display, one after the other, nine times each (at --tiny once
// each over 50 students: both must reach the listener).
#include "bench_support.h"

#include "dbgen/dbgen.h"
#include "platform/process_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;

QTemporaryDir* g_root = nullptr;
QTcpServer* g_listener = nullptr;
std::vector<double> g_ours, g_bare;

QProcessEnvironment environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString root = g_root->path();
    // A screen whose 90 % is the baseline's 1200 × 800, so both windows are the same size.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=") + root + QStringLiteral("/screen.json"));
    env.insert(QStringLiteral("HALCYN_REMOTE_HOST"),
               QStringLiteral("http://127.0.0.1:%1").arg(g_listener->serverPort()));
    env.insert(QStringLiteral("LOCALAPPDATA"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    for (const char* proxy :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        env.remove(QLatin1String(proxy));
    env.insert(QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1,localhost"));
    return env;
}

void dropConnections() {
    while (g_listener->hasPendingConnections()) delete g_listener->nextPendingConnection();
}

// Milliseconds from starting the program to the first connection it makes.
double timeToFirstConnection(const QString& program) {
    dropConnections();
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    const bool connected = g_listener->waitForNewConnection(kTimeoutMs);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    process.kill();
    process.waitForFinished(kTimeoutMs);
    dropConnections();
    if (!connected) {
        std::fprintf(stderr, "%s made no connection within %d ms\n", qPrintable(program),
                     kTimeoutMs);
        std::exit(1);
    }
    return ms;
}

void BM_StartupProcess(benchmark::State& state) {
    // One untimed pair first: the files are in the page cache for both sides.
    timeToFirstConnection(QStringLiteral(HALCYN_BARE_WINDOW));
    timeToFirstConnection(QStringLiteral(HALCYN_PROGRAM));
    bool bareFirst = true;
    for (auto _ : state) {
        double bare = 0, ours = 0;
        if (bareFirst) {
            bare = timeToFirstConnection(QStringLiteral(HALCYN_BARE_WINDOW));
            ours = timeToFirstConnection(QStringLiteral(HALCYN_PROGRAM));
        } else {
            ours = timeToFirstConnection(QStringLiteral(HALCYN_PROGRAM));
            bare = timeToFirstConnection(QStringLiteral(HALCYN_BARE_WINDOW));
        }
        bareFirst = !bareFirst;
        g_bare.push_back(bare);
        g_ours.push_back(ours);
        state.SetIterationTime(ours / 1e3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::takeTinyArgument(argc, argv);
    prepareProcess();
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    g_root = &root;
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "cannot listen on the loopback address\n");
        return 1;
    }
    g_listener = &listener;

    QFile screen(root.filePath(QStringLiteral("screen.json")));
    if (!screen.open(QIODevice::WriteOnly) ||
        screen.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1334,
                         "height": 889, "logicalDpi": 96, "logicalBpp": 32, "dpr": 1}]})") < 0) {
        std::fprintf(stderr, "cannot write the screen file\n");
        return 1;
    }
    screen.close();

    QDir().mkpath(root.filePath(QStringLiteral("Halcyn")));
    dbgen::GenerateOptions options;
    options.students = bench::sized(2000, 50);
    bench::wait(dbgen::generateFile(root.filePath(QStringLiteral("Halcyn/halcyn.db")), options));

    bench::initialize(argc, argv);
    benchmark::RegisterBenchmark("BM_StartupProcess", &BM_StartupProcess)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(bench::sized(9, 1));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ours = bench::median(g_ours), bare = bench::median(g_bare);
    std::printf("startup (process): %.1f ms vs %.1f ms ratio %.2f\n", ours, bare,
                bare > 0 ? ours / bare : 0.0);
    bench::expectSame("program runs that reached the listener", qint64(g_ours.size()),
                      qint64(g_bare.size()));
    return bench::finish();
}
