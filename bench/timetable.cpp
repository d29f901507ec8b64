// The timetable page over a generated school of 60 class-sections and a day
// of 12 teaching periods (720 assigned slots):
//  - one slot saved through the store, the page's coalesced refresh and the
//    grid's repaint, against one frame at 60 Hz;
//  - the rule pass that groups the slots into rows and cells, against the same
//    grouping written as a plain loop (the same time parsing, the same hash
//    inserts);
//  - the page's whole refresh (rule pass, toolbar, grid content) with the
//    repaint, against one frame, then the refresh alone and the repaint alone.
// Then, over a second school of 312 class-sections (26 classes of 12 sections), each with the
// generated day of eight teaching periods, a break and a lunch (3,120 slots, a teacher on
// every period one is free for), the page opened in a 1280 x 800 window until its grid is
// drawn, against the 100 ms a clerk's action has.
// Each prints "<what>: <ours> vs <baseline> ratio <r>". At --tiny, 4 class-sections of 3
// periods (the second school 4 sections of its day), each measure taken three times, and the
// check that the rule pass and the plain loop group the slots alike.

#include "context/app_context.h"
#include "fluent/theme.h"
#include "list_pages/list_bench.h"
#include "platform/process_setup.h"
#include "providers/class_provider.h"
#include "providers/teacher_provider.h"
#include "providers/timetable_provider.h"
#include "rules/timetable_rules.h"
#include "screens/timetable/timetable_grid.h"
#include "screens/timetable/timetable_screen.h"
#include "utilities/custom_theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace list_bench;
namespace rules = timetable_rules;

AppContext* g_context = nullptr;
TimetableScreen* g_screen = nullptr;

// The grouping of the rule pass, written out as one plain loop.
struct PlainGroup {
    bool isBreak = false;
    rules::SlotPtr firstBreak;
    QHash<QString, rules::SlotPtr> firstByClass;
};
struct PlainRows {
    QStringList keys;
    std::vector<int> period;
    std::vector<const PlainGroup*> groups;
    std::vector<PlainGroup> storage;
};

PlainRows plainGrouping(const rules::SlotList& slots) {
    PlainRows out;
    out.storage.reserve(16);
    QHash<QString, int> index;
    std::vector<int> rowGroups;
    std::vector<char> isRow;
    const auto groupOf = [&](const QString& key) {
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.insert(key, int(out.storage.size()));
            out.storage.emplace_back();
        }
        return it.value();
    };
    const auto note = [&](int group, const rules::SlotPtr& s) {
        PlainGroup& g = out.storage[size_t(group)];
        if (s->isBreak) {
            g.isBreak = true;
            if (!g.firstBreak)
                g.firstBreak = s;
        }
        if (g.firstByClass.find(s->classId) == g.firstByClass.end())
            g.firstByClass.insert(s->classId, s);
    };
    for (const rules::SlotPtr& s : slots) {
        int byTimes = -1;
        if (s->startTime && s->endTime) {
            byTimes = groupOf(*s->startTime + QStringLiteral(" - ") + *s->endTime);
            note(byTimes, s);
        }
        int byText = -1;
        if (!s->timeSlot.isEmpty()) {
            byText = groupOf(s->timeSlot);
            if (byText != byTimes)
                note(byText, s);
        }
        const int own = byTimes >= 0 ? byTimes : byText;
        if (own < 0)
            continue;
        if (isRow.size() < out.storage.size())
            isRow.resize(out.storage.size(), 0);
        if (!isRow[size_t(own)]) {
            isRow[size_t(own)] = 1;
            rowGroups.push_back(own);
        }
    }
    std::vector<QString> keyOf(out.storage.size());
    for (auto it = index.cbegin(); it != index.cend(); ++it) keyOf[size_t(it.value())] = it.key();
    std::vector<int> start(rowGroups.size());
    for (size_t i = 0; i < rowGroups.size(); ++i) {
        const QString& key = keyOf[size_t(rowGroups[i])];
        const qsizetype cut = key.indexOf(QStringLiteral(" - "));
        start[i] = rules::minutesOf(rules::parseTimeOfDay(cut < 0 ? key : key.left(cut)));
    }
    std::vector<size_t> order(rowGroups.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&start](size_t a, size_t b) { return start[a] < start[b]; });
    int period = 1;
    for (size_t i : order) {
        const PlainGroup& g = out.storage[size_t(rowGroups[i])];
        out.keys.append(keyOf[size_t(rowGroups[i])]);
        out.period.push_back(period);
        out.groups.push_back(&g);
        if (!g.isBreak)
            ++period;
    }
    return out;
}

bool sameGrouping(const rules::TimetableLayout& ours, const PlainRows& plain,
                  const RecordList<ClassModel>& classes) {
    if (ours.keys() != plain.keys)
        return false;
    for (int r = 0; r < ours.rowCount(); ++r) {
        if (ours.periodNumber(r) != plain.period[size_t(r)])
            return false;
        for (const ClassPtr& c : classes) {
            const QString id = QString::number(*c->id);
            if (ours.cellSlot(r, id) != plain.groups[size_t(r)]->firstByClass.value(id))
                return false;
        }
    }
    return true;
}

void BM_RulePass(benchmark::State& state) {
    const rules::SlotList slots = g_context->timetableProvider().slots();
    for (auto _ : state) benchmark::DoNotOptimize(rules::TimetableLayout::build(slots));
}
BENCHMARK(BM_RulePass)->Unit(benchmark::kMicrosecond);

void BM_PlainGrouping(benchmark::State& state) {
    const rules::SlotList slots = g_context->timetableProvider().slots();
    for (auto _ : state) benchmark::DoNotOptimize(plainGrouping(slots));
}
BENCHMARK(BM_PlainGrouping)->Unit(benchmark::kMicrosecond);

// Saves one assigned slot with another room, then lets the page refresh and
// repaints the grid.
void saveOneSlot() {
    static int turn = 0;
    TimetableProvider& store = g_context->timetableProvider();
    const rules::SlotList& slots = store.slots();
    TimetableSlot changed = *slots.at((turn * 37) % slots.size());
    changed.room = QStringLiteral("Room %1").arg(turn++ % 50);
    if (!QCoro::waitFor(store.saveSlot(std::move(changed))))
        std::fprintf(stderr, "a save failed\n");
    g_screen->flushRefresh();
    g_screen->grid()->viewport()->repaint();
}

void refreshOnly() {
    Q_EMIT g_context->timetableProvider().changed();
    g_screen->flushRefresh();
}

void wholeRefresh() {
    Q_EMIT g_context->timetableProvider().changed();
    g_screen->flushRefresh();
    g_screen->grid()->viewport()->repaint();
}

dbgen::GenerateOptions schoolOptions() {
    dbgen::GenerateOptions options;
    options.students = bench::sized(100, 20);
    options.classes = bench::sized(15, 2);
    options.sections = bench::sized(4, 2);
    options.teachers = bench::sized(60, 4);
    options.subjects = bench::sized(12, 3);
    options.months = 0;
    options.expenses = 0;
    options.events = 0;
    options.examSchedules = 0;
    options.periods = bench::sized(12, 3);
    return options;
}

dbgen::GenerateOptions largeSchoolOptions() {
    dbgen::GenerateOptions options = schoolOptions();
    options.students = bench::sized(12480, 20);
    options.classes = bench::sized(26, 2);
    options.sections = bench::sized(12, 2);
    options.teachers = bench::sized(420, 6);
    // The generated day: eight periods, a break and a lunch.
    options.periods.reset();
    return options;
}

// Opens the timetable page over `context` in a window's content area, and gives the time from
// its construction until its grid has been drawn with what its loads read; the page is then
// closed. `columns` and `rows` are what the grid showed.
double openUntilDrawn(AppContext& context, int& columns, int& rows) {
    const auto start = std::chrono::steady_clock::now();
    auto* screen = new TimetableScreen(context);
    bench::PaintWatch drawn(screen->grid()->viewport());
    bool loaded = false;
    // The grid's content is set as the loads end; it is drawn after that.
    QObject::connect(screen, &TimetableScreen::firstLoadFinished, [&] {
        loaded = true;
        drawn.painted = false;
    });
    screen->resize(1060, 752);
    screen->show();
    while (!loaded || !drawn.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    columns = screen->grid()->columnCount();
    rows = screen->grid()->rowCount();
    delete screen;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

}  // namespace

int main(int argc, char** argv) {
    bench::takeTinyArgument(argc, argv);
    prepareProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("HALCYN_REMOTE_HOST"))
        qputenv("HALCYN_REMOTE_HOST", "http://127.0.0.1:9");
    QTemporaryDir folder;
    qputenv("LOCALAPPDATA", folder.path().toUtf8());
    const QString largeSchool = QDir(folder.path()).filePath(QStringLiteral("large.db"));
    if (!generateSchool(argc, argv, QString(), schoolOptions()) ||
        !generateSchool(argc, argv, largeSchool, largeSchoolOptions())) {
        std::fprintf(stderr, "generating the school failed\n");
        return 1;
    }

    QApplication app(argc, argv);
    fluent::initAssets();
    fluent::loadEmbeddedFonts();
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));

    AppContext::Services services;
    services.fileDialogs = std::make_unique<NoDialogs>();
    services.preferencesFile = QDir(folder.path()).filePath(QStringLiteral("preferences.ini"));
    AppContext context(std::move(services));
    g_context = &context;

    TimetableScreen screen(context);
    screen.resize(1280, 800);
    screen.show();
    g_screen = &screen;
    // The page loads its stores after its first frame, and shows the grid once all are in.
    bool loaded = false;
    QObject::connect(&screen, &TimetableScreen::firstLoadFinished, [&loaded] { loaded = true; });
    QElapsedTimer waited;
    waited.start();
    const dbgen::GenerateOptions options = schoolOptions();
    const int classSections = options.classes * options.sections;
    while ((!loaded ||
            context.timetableProvider().slots().size() < classSections * *options.periods ||
            context.classProvider().allClasses().size() < classSections ||
            context.teacherProvider().teachers().isEmpty()) &&
           waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    screen.flushRefresh();
    int assigned = 0;
    for (const auto& s : context.timetableProvider().slots())
        assigned += s->subjectName && s->teacherName;
    std::printf("load average: %s\n", qPrintable(loadAverage()));
    std::printf("grid: %d class columns x %d rows, %d assigned slots\n",
                screen.grid()->columnCount(), screen.grid()->rowCount(), assigned);
    if (screen.grid()->rowCount() == 0) {
        std::fprintf(stderr, "the page did not load the timetable\n");
        return 1;
    }

    const rules::SlotList slots = context.timetableProvider().slots();
    if (!sameGrouping(rules::TimetableLayout::build(slots), plainGrouping(slots),
                      context.classProvider().allClasses())) {
        std::fprintf(stderr, "the rule pass and the plain loop disagree\n");
        return 1;
    }
    bench::expectSame("grid class columns", screen.grid()->columnCount(), classSections);

    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double frame = 1000.0 / 60;
    line("one saveSlot through coalesced refresh and repaint", medianMs(saveOneSlot, runs(41)),
         frame, "ms (one frame)");
    const double ours = medianMs(
        [&] { benchmark::DoNotOptimize(rules::TimetableLayout::build(slots)); }, runs(201));
    const double plain =
        medianMs([&] { benchmark::DoNotOptimize(plainGrouping(slots)); }, runs(201));
    const QByteArray rulePass = "rule pass over " + QByteArray::number(slots.size()) + " slots";
    line(rulePass.constData(), ours, plain, "ms");
    line("whole refresh with repaint", medianMs(wholeRefresh, runs(41)), frame, "ms (one frame)");
    line("refresh alone", medianMs(refreshOnly, runs(41)), frame, "ms (one frame)");
    line("grid repaint alone", medianMs([] { g_screen->grid()->viewport()->repaint(); }, runs(41)),
         frame, "ms (one frame)");

    {
        const std::unique_ptr<AppContext> large =
            benchContext(folder.path(), largeSchool, QStringLiteral("preferences-large.ini"));
        const dbgen::GenerateOptions big = largeSchoolOptions();
        const int sections = big.classes * big.sections;
        int columns = 0;
        int rows = 0;
        // The first visit also opens the file.
        openUntilDrawn(*large, columns, rows);
        bench::expectSame("large school grid class columns", columns, sections);
        bench::expectSame("large school grid rows", rows, 10);
        const double opened = medianMs([&] { openUntilDrawn(*large, columns, rows); }, runs(21));
        const QByteArray what = "timetable at " + QByteArray::number(sections) +
                                " class-sections, opened until its grid is drawn";
        line(what.constData(), opened, bench::kActionMs, "ms");
        bench::expectWithin(what.toStdString(), opened);
    }
    std::printf("load average: %s\n", qPrintable(loadAverage()));
    return bench::finish();
}
