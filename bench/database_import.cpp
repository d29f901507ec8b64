// The database import of the settings page over a generated school of 100,000 students:
// the whole import (read through SQLite, backup into a temporary file, checks, upgrade and
// repair, every row read as its record, the swap and the reopen) against what an import
// cost when it copied the picked file's bytes over the database and opened it, which loses
// a WAL file's last transactions. Prints the time of each and the import's peak memory. At
// --tiny, 300 students and one import each, with the check that both leave the same rows.
#include "bench_support.h"

#include "context/app_context.h"
#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "platform/file_dialogs.h"
#include "platform/process_setup.h"
#include "providers/settings_provider.h"
#include "screens/shell/update_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QTemporaryDir* g_root = nullptr;
QString g_picked;
std::vector<double> g_ours, g_raw;
qint64 g_peakKb = 0, g_beforeKb = 0;
qint64 g_oursRows = -1, g_rawRows = -1;

int studentCount() {
    return bench::sized(100000, 300);
}

// Answers every open dialog with the generated file.
class PickedFile : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override {
        co_return QString(g_picked);  // a copy: QCoro moves from an lvalue given to co_return
    }
    QCoro::Task<std::optional<QString>> openImage(QString) override { co_return std::nullopt; }
};

// The process's resident set now and at its peak since the last reset, in kB.
qint64 statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

QCoro::Task<> finished(QFuture<void> job) {
    co_await job;
}

QCoro::Task<Rows> waitRows(QFuture<Rows> job) {
    co_return co_await job;
}

// The students of the open database after an import.
qint64 studentRows(DatabaseHelper& db) {
    auto handle = bench::wait(db.database());
    const Rows rows = bench::wait(
        waitRows(handle->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM students"))));
    return rows.isEmpty() ? -1 : rows.first().value(QStringLiteral("n")).toInteger();
}

double oursMs(AppContext& context) {
    resetPeak();
    g_beforeKb = std::max(g_beforeKb, statusKb("VmRSS:"));
    QElapsedTimer clock;
    clock.start();
    const bool imported = bench::wait(context.settingsProvider().importDatabase());
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    g_peakKb = std::max(g_peakKb, statusKb("VmHWM:"));
    if (!imported) {
        std::fprintf(stderr, "import failed: %s\n",
                     qPrintable(context.settingsProvider().error().value_or(QString())));
        std::exit(1);
    }
    return ms;
}

double rawMs(AppContext& context) {
    QElapsedTimer clock;
    clock.start();
    DatabaseHelper& db = context.database();
    const QString live = bench::wait(db.database())->path();
    bench::wait(db.closeDatabase());
    QFile::remove(live);
    QFile::copy(g_picked, live);
    auto h = bench::wait(db.database());
    bench::wait(finished(h->execute(QStringLiteral("SELECT 1"))));
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_Import(benchmark::State& state) {
    AppContext::Services services = AppContext::desktopServices(&UpdateDialogs::create);
    services.fileDialogs = std::make_unique<PickedFile>();
    services.remoteHost = QStringLiteral("http://127.0.0.1:9");
    services.preferencesFile = g_root->filePath(QStringLiteral("preferences.ini"));
    AppContext context(std::move(services));
    bench::wait(context.database().database());
    for (auto _ : state) {
        const double raw = rawMs(context);
        g_rawRows = studentRows(context.database());
        const double ours = oursMs(context);
        g_oursRows = studentRows(context.database());
        g_raw.push_back(raw);
        g_ours.push_back(ours);
        state.SetIterationTime(ours / 1e3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::takeTinyArgument(argc, argv);
    prepareProcess();
    QTemporaryDir root;
    g_root = &root;
    bench::prepareEnvironment(root);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("HalcynBench"));
    QApplication::setApplicationName(QStringLiteral("database_import"));

    g_picked = root.filePath(QStringLiteral("picked.db"));
    dbgen::GenerateOptions options;
    options.students = studentCount();
    const dbgen::GenerateReport report = bench::wait(dbgen::generateFile(g_picked, options));
    std::printf("picked file: %lld rows, %.1f MB\n", report.totalRows(),
                double(QFileInfo(g_picked).size()) / (1024.0 * 1024.0));

    bench::initialize(argc, argv);
    benchmark::RegisterBenchmark("BM_Import", &BM_Import)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(bench::sized(3, 1));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double ours = bench::median(g_ours), raw = bench::median(g_raw);
    const QByteArray what =
        "import of " + QLocale(QLocale::English).toString(studentCount()).toLatin1() + " students";
    std::printf("%s: %.1f ms vs %.1f ms ratio %.2f\n", what.constData(), ours, raw,
                raw > 0 ? ours / raw : 0.0);
    std::printf("%s peak memory: %.1f MB (resident before: %.1f MB)\n", what.constData(),
                double(g_peakKb) / 1024.0, double(g_beforeKb) / 1024.0);
    bench::expectSame("students after the import", g_oursRows, g_rawRows);
    bench::expectSame("students in the picked file", g_rawRows, studentCount());
    return bench::finish();
}
