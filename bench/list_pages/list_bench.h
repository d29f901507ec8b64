#pragma once

// What the list-page benchmarks share: a school generated in a child process
// (so the measured process holds only what the program would), file dialogs
// that answer nothing, a median timer, the "<what>: <ours> vs <baseline>
// ratio <r>" line and the check that the page and its baseline found the same.

#include "bench_support.h"
#include "components/search_box.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "fluent/theme.h"
#include "platform/file_dialogs.h"
#include "platform/process_setup.h"
#include "providers/provider.h"
#include "utilities/custom_theme.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace list_bench {

class NoDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> openImage(QString) override { co_return std::nullopt; }
};

inline double medianMs(const std::function<void()>& run, int times) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The median of `runs` timings of `measured`, each after `before` (not
// timed), so that every measured run changes what the page shows.
inline double medianAfter(const std::function<void()>& before,
                          const std::function<void()>& measured, int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        before();
        ms.push_back(medianMs(measured, 1));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The repetitions of one timing: `full` at the full size, a few at the tiny one.
inline int runs(int full) {
    return bench::sized(full, 3);
}

// What a list showed or a store read found: the rows of its page and the total they are a
// page of.
struct Found {
    qsizetype rows = 0;
    qint64 total = 0;
};

inline Found foundOf(qsizetype rows, const PagedProvider& store) {
    return {rows, store.totalItems()};
}

// Records a disagreement between the rows and totals of the page and of its baseline.
inline void expectSameList(const QByteArray& what, const Found& ours, const Found& baseline) {
    const QByteArray rows = what + ": rows";
    const QByteArray total = what + ": total";
    bench::expectSame(rows.constData(), ours.rows, baseline.rows);
    bench::expectSame(total.constData(), ours.total, baseline.total);
}

inline void line(const char* what, double ours, double baseline, const char* unit) {
    std::printf("%s: %.2f %s vs %.2f %s ratio %.2f\n", what, ours, unit, baseline, unit,
                ours / baseline);
}

using bench::rssMegabytes;

// Generates a school in a child process at `path`, or at the database place
// (LOCALAPPDATA) when it is empty; true when it succeeded.
inline bool generateSchool(int argc, char** argv, const QString& path,
                           const dbgen::GenerateOptions& options) {
    const pid_t child = fork();
    if (child == 0) {
        QCoreApplication app(argc, argv);
        const QString target = path.isEmpty() ? DatabaseHelper::chooseDatabasePath(false) : path;
        const dbgen::GenerateReport report = QCoro::waitFor(dbgen::generateFile(target, options));
        std::printf("generated %lld rows in %.1f s\n", qint64(report.totalRows()), report.seconds);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program's context over the school file `database`: file dialogs that answer nothing and
// a preferences file of its own in `folder`.
inline std::unique_ptr<AppContext> benchContext(
    const QString& folder, const QString& database,
    const QString& preferences = QStringLiteral("preferences.ini")) {
    AppContext::Services services;
    services.fileDialogs = std::make_unique<NoDialogs>();
    services.preferencesFile = QDir(folder).filePath(preferences);
    auto context = std::make_unique<AppContext>(std::move(services));
    context->database().usePlace(database);
    return context;
}

// A keystroke as the clerk makes it: the box's text, then the edit signal the page follows.
inline void typeInto(SearchBox* box, const QString& text) {
    box->setText(text);
    Q_EMIT box->textEdited(text);
}

// Follows a table across one keystroke: whether its rows changed since they were last
// painted. The window's own queued repaint usually paints them within the turn; painting
// them again on top would count two repaints for one keystroke.
class RowPaintWatch : public QObject {
public:
    explicit RowPaintWatch(QAbstractItemView* view) : m_viewport(view->viewport()) {
        QAbstractItemModel* model = view->model();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, this, [this] { m_unpainted = true; });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { m_unpainted = true; });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_unpainted = true; });
        m_viewport->installEventFilter(this);
    }
    ~RowPaintWatch() override { m_viewport->removeEventFilter(this); }

    // Paints the rows now unless the turn already painted them as they stand.
    void paintIfStale() {
        if (m_unpainted)
            m_viewport->repaint();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_unpainted = false;
        return false;
    }

private:
    QWidget* m_viewport;
    bool m_unpainted = false;
};

// First thing in main: the process settings, the offscreen display and no network unless the
// environment names others, and the database place (LOCALAPPDATA) in `folder`.
inline void prepareBenchProcess(const QString& folder) {
    prepareProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("HALCYN_REMOTE_HOST"))
        qputenv("HALCYN_REMOTE_HOST", "http://127.0.0.1:9");
    qputenv("LOCALAPPDATA", folder.toUtf8());
}

// Once the application object exists: the kit's assets, fonts and light theme, as the
// program starts with.
inline void applyKitTheme() {
    fluent::initAssets();
    fluent::loadEmbeddedFonts();
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
}

// The main of a benchmark over one school: `generate` makes it in a temporary folder before
// the application object exists, then `measure` runs over it with the kit's theme applied.
// "--tiny" among the arguments makes both use their tiny sizes; 1 when a check failed.
inline int runOverOneSchool(int argc, char** argv,
                            bool (*generate)(int, char**, const QString& folder),
                            void (*measure)(const QString& folder)) {
    bench::takeTinyArgument(argc, argv);
    QTemporaryDir folder;
    prepareBenchProcess(folder.path());
    if (!generate(argc, argv, folder.path())) {
        std::fprintf(stderr, "generating the school failed\n");
        return 1;
    }
    QApplication app(argc, argv);
    applyKitTheme();
    measure(folder.path());
    return bench::finish();
}

}  // namespace list_bench
