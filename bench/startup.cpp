// Cold start as whole processes, as a person's desktop starts them: each process on a real X
// server (an Xvfb of its own, 1334 × 889 at 96 dpi), from exec to the first connection that
// reaches HALCYN_REMOTE_HOST (a loopback listener here). The program runs over a generated
// school of 2,000 students, and its update check starts right after the main window's first
// frame; the baseline is a bare Qt Widgets window, 1200 × 800, that sends one GET at its first
// paint. They run one after the other, nine times each, and the program's median is within
// twice the bare window's (at --tiny once each over 50 students: both must reach the listener).
#include "bench_support.h"

#include "dbgen/dbgen.h"
#include "platform/process_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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
QProcess* g_xServer = nullptr;
QString g_display;
std::vector<double> g_ours, g_bare;

QProcessEnvironment environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString root = g_root->path();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), g_display);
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

// An X server of the benchmark's own: a screen whose 90 % is the baseline's 1200 × 800, so
// both windows are the same size. Empty when it did not start.
QString startXServer(QProcess& server) {
    server.setStandardErrorFile(QProcess::nullDevice());
    // "-displayfd 1": the server picks a free display and writes its number once it listens.
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1334x889x24"), QStringLiteral("-dpi"),
                  QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server.waitForStarted(kTimeoutMs))
        return {};
    QByteArray number;
    while (!number.endsWith('\n') && server.waitForReadyRead(kTimeoutMs))
        number += server.readAllStandardOutput();
    number = number.trimmed();
    return number.isEmpty() ? QString() : u':' + QString::fromLatin1(number);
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
        g_xServer->kill();
        g_xServer->waitForFinished(kTimeoutMs);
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

    QProcess xServer;
    g_xServer = &xServer;
    g_display = startXServer(xServer);
    if (g_display.isEmpty()) {
        std::fprintf(stderr, "cannot start Xvfb (scripts/setup installs it)\n");
        return 1;
    }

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
    xServer.terminate();
    xServer.waitForFinished(kTimeoutMs);
    const double ours = bench::median(g_ours), bare = bench::median(g_bare);
    std::printf("startup (process): %.1f ms vs %.1f ms ratio %.2f\n", ours, bare,
                bare > 0 ? ours / bare : 0.0);
    bench::expectSame("program runs that reached the listener", qint64(g_ours.size()),
                      qint64(g_bare.size()));
    bench::expect(bench::tiny() || ours <= 2 * bare, "startup within twice the bare window");
    return bench::finish();
}
