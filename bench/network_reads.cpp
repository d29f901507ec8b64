// What the network costs the process: the peak memory and the longest event-loop
// block while a 200 MB installer downloads, and the peak memory while an endless
// tutorials body arrives. Ours (downloadToFile, the remote store's collection read)
// against plain QNetworkReply reading, which keeps whatever arrives. The server is
// another process, so only the client is measured. An endless read that does not
// end by itself is stopped by the benchmark after its cap or its seconds. At --tiny, a 2 MB
// installer and the endless reads stopped past the collection limit, with the check that both
// sides wrote the whole installer and that ours ended the endless read itself.
#include "bench_server.h"
#include "bench_support.h"

#include "platform/http.h"
#include "services/firebase_rest_service.h"
#include "services/installer_download.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>
#include <time.h>

#include <memory>
#include <utility>

namespace {
long long installerBytes() {
    return bench::sized(200LL << 20, 2LL << 20);
}
// Above the collection reads' 32 MB limit at either size.
double endlessCapMegabytes() {
    return bench::sized(1536.0, 48.0);
}
int endlessSeconds() {
    return bench::sized(20, 5);
}

bench::ForkedServer* g_server = nullptr;
QTemporaryDir* g_folder = nullptr;

struct Figures {
    double peakMegabytes = 0;      // above the resident size at the start
    double longestBlockMs = 0;     // between two turns of the event loop
    double longestBlockCpuMs = 0;  // of it, time this thread ran (the rest it was not scheduled)
    double seconds = 0;
    bool stopped = false;  // by the benchmark, not by the read itself
    qint64 bytes = 0;      // the installer file's size when written
    QString outcome;
};
std::map<std::string, Figures> g_figures;

// Notes the longest gap between two turns of the event loop, and stops reads that
// grow past the cap.
class Watch {
public:
    explicit Watch(QNetworkAccessManager* capped = nullptr) : m_capped(capped) {
        malloc_trim(0);
        m_base = bench::rssMegabytes();
        bench::resetPeakRss();
        m_clock.start();
        m_last = 0;
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        m_lastCpu = qint64(cpu.tv_sec) * 1'000'000'000 + cpu.tv_nsec;
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }

    Figures finish(QString outcome) {
        m_timer.stop();
        Figures f;
        f.peakMegabytes = bench::peakRssMegabytes() - m_base;
        f.longestBlockMs = double(m_longestNs) / 1e6;
        f.longestBlockCpuMs = double(m_longestCpuNs) / 1e6;
        f.seconds = double(m_clock.nsecsElapsed()) / 1e9;
        f.stopped = m_stopped;
        f.outcome = std::move(outcome);
        return f;
    }

private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        const qint64 cpuNow = qint64(cpu.tv_sec) * 1'000'000'000 + cpu.tv_nsec;
        if (now - m_last > m_longestNs) {
            m_longestNs = now - m_last;
            m_longestCpuNs = cpuNow - m_lastCpu;
        }
        m_last = now;
        m_lastCpu = cpuNow;
        if (!m_capped || m_stopped)
            return;
        if (bench::rssMegabytes() - m_base > endlessCapMegabytes() ||
            m_clock.elapsed() > endlessSeconds() * 1000) {
            m_stopped = true;
            for (QNetworkReply* r : m_capped->findChildren<QNetworkReply*>()) abortSoon(r);
        }
    }

    QNetworkAccessManager* m_capped;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longestNs = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestCpuNs = 0;
    double m_base = 0;
    bool m_stopped = false;
};

QUrl urlOf(const char* path) {
    return QUrl(QString::fromStdString(g_server->baseUrl()) + QLatin1String(path));
}

QString installerPath() {
    return QDir(g_folder->path()).filePath(QStringLiteral("Halcyn_v9.9.9_Setup.exe"));
}

QCoro::Task<> rawDownload(QNetworkAccessManager& network, QUrl url, QString path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    ReplyPtr reply(network.get(QNetworkRequest(url)));
    QObject::connect(reply.get(), &QNetworkReply::readyRead,
                     [&file, r = reply.get()] { file.write(r->readAll()); });
    co_await reply.get();
    file.write(reply->readAll());
}

QCoro::Task<qint64> rawEndless(QNetworkAccessManager& network, QUrl url) {
    QByteArray kept;
    ReplyPtr reply(network.get(QNetworkRequest(url)));
    QObject::connect(reply.get(), &QNetworkReply::readyRead,
                     [&kept, r = reply.get()] { kept += r->readAll(); });
    co_await reply.get();
    co_return kept.size();
}

void record(benchmark::State& state, const std::string& name, Figures f) {
    state.SetIterationTime(f.seconds);
    state.counters["peak_MB"] = f.peakMegabytes;
    state.counters["longest_block_ms"] = f.longestBlockMs;
    g_figures[name] = std::move(f);
}

void downloadOurs(benchmark::State& state) {
    for (auto _ : state) {
        QNetworkAccessManager network;
        Watch watch;
        QString outcome = QStringLiteral("written");
        try {
            bench::wait(downloadToFile(network, urlOf("/installer.exe"), installerPath(),
                                       [](DownloadProgress) {}));
        } catch (const std::exception&) {
            outcome = QStringLiteral("failed");
        }
        Figures f = watch.finish(outcome);
        f.bytes = QFileInfo(installerPath()).size();
        record(state, "download/ours", std::move(f));
        QFile::remove(installerPath());
    }
}

void downloadRaw(benchmark::State& state) {
    for (auto _ : state) {
        QNetworkAccessManager network;
        Watch watch;
        bench::wait(rawDownload(network, urlOf("/installer.exe"), installerPath()));
        Figures f = watch.finish(QStringLiteral("written"));
        f.bytes = QFileInfo(installerPath()).size();
        record(state, "download/raw", std::move(f));
        QFile::remove(installerPath());
    }
}

void endlessOurs(benchmark::State& state) {
    for (auto _ : state) {
        QNetworkAccessManager network;
        FirebaseRestService remote(network, QString::fromStdString(g_server->baseUrl()));
        Watch watch(&network);
        QString outcome;
        try {
            bench::wait(remote.getTutorials());
            outcome = QStringLiteral("read");
        } catch (const std::exception&) {
            outcome = QStringLiteral("failed");
        }
        record(state, "endless/ours", watch.finish(outcome));
    }
}

void endlessRaw(benchmark::State& state) {
    for (auto _ : state) {
        QNetworkAccessManager network;
        Watch watch(&network);
        const qint64 kept = bench::wait(rawEndless(network, urlOf("/endless")));
        record(state, "endless/raw",
               watch.finish(QStringLiteral("%1 MB kept").arg(double(kept) / (1 << 20), 0, 'f', 0)));
    }
}

// Ours first: what the plain replies leave in the allocator must not count for ours.
void registerReads() {
    for (auto [name, body] :
         {std::pair{"download/ours", &downloadOurs}, std::pair{"endless/ours", &endlessOurs},
          std::pair{"download/raw", &downloadRaw}, std::pair{"endless/raw", &endlessRaw}})
        benchmark::RegisterBenchmark(name, body)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

// Both wrote the whole installer; ours ended the endless read itself, at its limit.
void checkAgreement() {
    const Figures& ours = g_figures["download/ours"];
    const Figures& raw = g_figures["download/raw"];
    bench::expectSame("installer bytes written", ours.bytes, raw.bytes);
    bench::expectSame("installer bytes served", raw.bytes, installerBytes());
    bench::expect(
        !g_figures["endless/ours"].stopped && g_figures["endless/ours"].outcome == "failed",
        "the endless read ends by itself, refused");
}

std::string describe(const Figures& f) {
    const QString when =
        f.stopped ? QStringLiteral(", stopped after %1 s") : QStringLiteral(" after %1 s");
    const QString text =
        f.outcome + when.arg(f.seconds, 0, 'f', 1) +
        QStringLiteral(", longest block %1 ms on the CPU").arg(f.longestBlockCpuMs, 0, 'f', 1);
    return text.toStdString();
}

void compare(const char* what, const std::string& key, double Figures::*figure, const char* unit) {
    const auto ours = g_figures.find(key + "/ours");
    const auto raw = g_figures.find(key + "/raw");
    if (ours == g_figures.end() || raw == g_figures.end())
        return;
    const double a = ours->second.*figure;
    const double b = raw->second.*figure;
    std::printf("%s: %.1f %s vs %.1f %s ratio %.3f  (ours %s; plain reply %s)\n", what, a, unit, b,
                unit, b > 0 ? a / b : 0.0, describe(ours->second).c_str(),
                describe(raw->second).c_str());
}
}  // namespace

int main(int argc, char** argv) {
    bench::takeTinyArgument(argc, argv);
    // The server forks before any thread of this process exists.
    std::string pattern(64 * 1024, '\0');
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = char((i * 2654435761u) >> 13);
    bench::ForkedServer server({
        {"/installer.exe", pattern, installerBytes(), false},
        {"/endless", pattern, -1, true},
        {"/tutorials", "{\"documents\": [" + std::string(64 * 1024, ' '), -1, true},
    });
    g_server = &server;
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;

    bench::initialize(argc, argv);
    registerReads();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const QByteArray size = QByteArray::number(installerBytes() >> 20) + " MB";
    const QByteArray peak = "peak memory of a " + size + " installer download";
    const QByteArray block = "longest event-loop block during a " + size + " download";
    compare(peak.constData(), "download", &Figures::peakMegabytes, "MB");
    compare(block.constData(), "download", &Figures::longestBlockMs, "ms");
    compare("peak memory reading an endless tutorials body", "endless", &Figures::peakMegabytes,
            "MB");
    checkAgreement();
    return bench::finish();
}
