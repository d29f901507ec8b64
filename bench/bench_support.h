#pragma once

// Shared pieces of the benchmark programs: a synchronous wait for a task (a
// nested event loop is fine here, never in the program), and a reporter that
// prints "<what>: <ours> vs <baseline> ratio <r>" for each pair of benchmarks
// named "<what>/ours" and "<what>/raw".
#include "bench_size.h"

#include <benchmark/benchmark.h>

#include <QCoroFuture>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// A benchmark process runs offscreen, with the remote host on a closed loopback port unless
// one is named, and its per-user folders inside `root`. Called before the application.
inline void prepareEnvironment(const QTemporaryDir& root) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("HALCYN_REMOTE_HOST"))
        qputenv("HALCYN_REMOTE_HOST", "http://127.0.0.1:9");
    qputenv("LOCALAPPDATA", root.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
}

// ---------------------------------------------------------------- targets
//
// Speed is judged where a person can see it. A read that never blocks the window pays a floor,
// a thread round trip and the first paint, far under one frame: a load is within its target
// when it takes at most `ratio` times its baseline or at most kFloorMs more, and under its
// limit. An action a clerk waits for (a click, a keystroke, a dialog) answers within
// kActionMs. No target applies at the tiny size.
constexpr double kFloorMs = 1.0;
constexpr double kFirstLoadRatio = 2.0;
constexpr double kFirstLoadLimitMs = 1000;
constexpr double kActionMs = 100;
constexpr double kFrameMs = 1000.0 / 60;

inline bool withinFloor(double oursMs, double baselineMs, double ratio = kFirstLoadRatio) {
    return oursMs <= ratio * baselineMs || oursMs <= baselineMs + kFloorMs;
}

// Records a load over its target: more than `ratio` times its baseline and more than the floor
// above it, or not under `limitMs`.
inline void expectWithinFloor(const std::string& what, double oursMs, double baselineMs,
                              double ratio = kFirstLoadRatio, double limitMs = kFirstLoadLimitMs) {
    if (tiny())
        return;
    char text[160];
    std::snprintf(text, sizeof text,
                  " (%.3f ms) at most %.2fx or %.1f ms over %.3f ms, under %.0f ms", oursMs, ratio,
                  kFloorMs, baselineMs, limitMs);
    expect(withinFloor(oursMs, baselineMs, ratio) && oursMs < limitMs, (what + text).c_str());
}

// Records an action that did not answer within `limitMs`.
inline void expectWithin(const std::string& what, double oursMs, double limitMs = kActionMs) {
    if (tiny())
        return;
    char text[80];
    std::snprintf(text, sizeof text, " (%.3f ms) within %.1f ms", oursMs, limitMs);
    expect(oursMs <= limitMs, (what + text).c_str());
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

template <typename T>
QCoro::Task<> captureInto(QCoro::Task<T> task, std::optional<T>* out, std::exception_ptr* error) {
    try {
        out->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
}

inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr* error) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
}

template <typename T>
T wait(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    std::optional<T> out;
    QCoro::waitFor(captureInto<T>(std::move(task), &out, &error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*out);
}

inline void wait(QCoro::Task<>&& task) {
    std::exception_ptr error;
    QCoro::waitFor(captureVoid(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
}

// A "Vm...:" figure of /proc/self/status in KiB, -1 when there is none.
inline double processStatusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : status.readAll().split('\n')) {
        if (l.startsWith(field))
            return l.mid(qstrlen(field)).trimmed().split(' ').first().toDouble();
    }
    return -1;
}

inline double rssMegabytes() {
    return processStatusKiB("VmRSS:") / 1024;
}

// The peak resident size since the last resetPeakRss(), which sets it to the
// present size.
inline double peakRssMegabytes() {
    return processStatusKiB("VmHWM:") / 1024;
}

inline void resetPeakRss() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The longest the thread went without turning its event loop since the watch was made: a
// timer every millisecond notes the gaps between its turns.
class LoopWatch : public QObject {
public:
    LoopWatch() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { note(); });
        m_clock.start();
        m_timer.start();
    }
    double longestMs() {
        note();
        return double(m_longestNs) / 1e6;
    }

private:
    void note() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestNs = std::max(m_longestNs, now - m_lastNs);
        m_lastNs = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
};

// Notes the first paint of one widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Uncoloured: a reporter of our own is coloured even into a file or a pipe, which left an
// escape code at the start of the line printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            const std::string name = r.benchmark_name();
            const double ms =
                r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond   ? 1.0
                                           : r.time_unit == benchmark::kMicrosecond ? 1e-3
                                           : r.time_unit == benchmark::kNanosecond  ? 1e-6
                                                                                    : 1e3);
            m_ms[name] = ms;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n");
        for (const auto& [name, ms] : m_ms) {
            const auto slash = name.rfind("/ours");
            if (slash == std::string::npos)
                continue;
            const std::string what = name.substr(0, slash) + name.substr(slash + 5);
            const std::string rawName = name.substr(0, slash) + "/raw" + name.substr(slash + 5);
            auto raw = m_ms.find(rawName);
            if (raw == m_ms.end())
                continue;
            std::printf("%s: %.3f ms vs %.3f ms ratio %.2f\n", what.c_str(), ms, raw->second,
                        ms / raw->second);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_ms;
};

}  // namespace bench
