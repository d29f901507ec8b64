// The students page with 100,000 students loaded (a generated school):
//  - one keystroke in the search box, through the page's search, table refresh
//    and repaint, against the same substring tests in a plain loop over the
//    same lower-cased strings;
//  - the CSV export of every student, built and written through QSaveFile,
//    against a plain loop writing the same bytes;
//  - scrolling a record table of 100,000 rows a screen at a time, against the
//    time of one frame at 60 Hz;
//  - the resident memory of the process with the page shown;
//  - the PDF export of every student through the page, from the format's click to the save
//    dialog: the longest time the GUI thread went without a turn of its event loop, against
//    100 ms.
// Each prints "<what>: <ours> vs <baseline> ratio <r>". With "--tiny": a few hundred
// students, short timings, and only the checks that the page shows the students the plain
// loop finds and that the export writes the plain loop's bytes.

#include "components/export_runner.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "documents/students_report.h"
#include "list_pages/list_bench.h"
#include "models/icon.h"
#include "platform/code_signature.h"
#include "platform/file_dialogs.h"
#include "platform/known_folders.h"
#include "platform/launcher.h"
#include "platform/print_share_service.h"
#include "platform/system_theme.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"
#include "screens/students/students_screen.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoroFuture>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

using namespace list_bench;

int studentCount() {
    return bench::sized(100000, 300);
}

StudentsScreen* g_screen = nullptr;
SearchBox* g_box = nullptr;
AppContext* g_context = nullptr;
QString g_csvPath;
bool g_saveAsked = false;

// Cancels every save dialog, noting that one was asked for.
class NotedDialogs : public NoDialogs {
public:
    QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override {
        g_saveAsked = true;
        co_return std::nullopt;
    }
};

// What a keystroke types, in turn: common prefixes, a phone fragment and a
// text that matches nobody (every field of every student is tested).
const QStringList kQueries = {QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("ali"),
                              QStringLiteral("0300"), QStringLiteral("zqx")};

void typeQuery(const QString& q) {
    typeInto(g_box, q);
    g_screen->table()->view()->viewport()->repaint();
}

// The same fields lower-cased once, tested in a plain loop.
struct PlainStrings {
    std::vector<std::array<QString, 7>> rows;
    std::vector<bool> hasGuardian;
};

PlainStrings plainStrings() {
    QHash<qint64, ParentPtr> parents;
    for (const ParentPtr& p : g_context->parentProvider().allParents())
        if (p->id && !parents.contains(*p->id))
            parents.insert(*p->id, p);
    PlainStrings out;
    for (const StudentPtr& s : g_context->studentProvider().students()) {
        const ParentPtr g = s->parentId ? parents.value(*s->parentId) : ParentPtr();
        out.rows.push_back({s->name.toLower(), s->studentId.value_or(QString()).toLower(),
                            s->rollNumber.toLower(), s->className.toLower(), s->section.toLower(),
                            g ? g->name.toLower() : QString(),
                            g ? g->phone.value_or(QString()) : QString()});
        out.hasGuardian.push_back(bool(g));
    }
    return out;
}

qsizetype plainSearch(const PlainStrings& strings, const QString& q) {
    qsizetype hits = 0;
    for (size_t i = 0; i < strings.rows.size(); ++i) {
        const auto& r = strings.rows[i];
        const int fields = strings.hasGuardian[i] ? 7 : 5;
        for (int f = 0; f < fields; ++f) {
            if (r[f].contains(q)) {
                ++hits;
                break;
            }
        }
    }
    return hits;
}

// The same bytes, field after field: one pass to see whether a field needs
// quotes, one to copy it.
QByteArray plainCsv(const RecordList<StudentModel>& students) {
    QString text;
    text.reserve(students.size() * 64);
    auto put = [&text](const QString& f, bool last) {
        bool quote = false;
        for (QChar c : f) quote |= c == u',' || c == u'"' || c == u'\r' || c == u'\n';
        if (quote) {
            text += u'"';
            for (QChar c : f) {
                if (c == u'"')
                    text += u'"';
                text += c;
            }
            text += u'"';
        } else {
            text += f;
        }
        if (!last)
            text += u',';
    };
    text += QStringLiteral("Student ID,Name,Class,Section,Roll Number,Gender,Address");
    for (const StudentPtr& s : students) {
        text += QStringLiteral("\r\n");
        put(s->studentId.value_or(QString()), false);
        put(s->name, false);
        put(s->className, false);
        put(s->section, false);
        put(s->rollNumber, false);
        put(s->gender.value_or(QString()), false);
        put(s->address.value_or(QString()), true);
    }
    return text.toUtf8();
}

void writePlain(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "plain write failed\n");
}

void oursCsv() {
    const QByteArray bytes = students_report::csv(g_context->studentProvider().students());
    writeFileInBackground(g_csvPath, bytes).waitForFinished();
}

void BM_Keystroke(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) typeQuery(kQueries.at(i++ % kQueries.size()));
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

void BM_PlainSearchLoop(benchmark::State& state) {
    static const PlainStrings strings = plainStrings();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(plainSearch(strings, kQueries.at(i++ % kQueries.size())));
}
BENCHMARK(BM_PlainSearchLoop)->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State& state) {
    for (auto _ : state) oursCsv();
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

// A table of every student, as a list page without paging would show it.
RecordTable* g_bigTable = nullptr;

void scrollOneScreen() {
    QScrollBar* bar = g_bigTable->view()->verticalScrollBar();
    const int next = bar->value() + bar->pageStep();
    bar->setValue(next > bar->maximum() ? 0 : next);
    g_bigTable->view()->viewport()->repaint();
}

void BM_ScrollBigTable(benchmark::State& state) {
    for (auto _ : state) scrollOneScreen();
}
BENCHMARK(BM_ScrollBigTable)->Unit(benchmark::kMillisecond);

dbgen::GenerateOptions schoolOptions() {
    dbgen::GenerateOptions options;
    options.students = studentCount();
    options.months = 1;
    options.expenses = 50;
    options.timetable = false;
    options.examSchedules = 0;
    return options;
}

// The page's PDF export of every student, started by its header's Export: the longest gap
// between two turns of the GUI thread's event loop from the click on the format to the save
// dialog, in ms; negative when the save dialog was never asked for.
double longestPdfExportStallMs() {
    typeQuery(QString());
    QCoreApplication::processEvents();
    auto* exportButton = g_screen->findChild<QAbstractButton*>(QStringLiteral("exportButton"));
    if (!exportButton)
        return -1;
    exportButton->click();
    QAbstractButton* pdf = nullptr;
    QElapsedTimer waited;
    waited.start();
    while (!pdf && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("pdfChoice") && w->isVisible())
                pdf = qobject_cast<QAbstractButton*>(w);
    }
    if (!pdf)
        return -1;
    g_saveAsked = false;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    pdf->click();
    while (!g_saveAsked && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    longest = std::max(longest, clock.nsecsElapsed() - last);
    tick.stop();
    // The export ends once the cancelled save dialog is seen.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("pdf export of %d students: save dialog after %.0f ms\n", studentCount(),
                double(clock.elapsed()));
    return g_saveAsked ? double(longest) / 1e6 : -1;
}

// Google Benchmark's arguments: at the tiny size each benchmark runs only a few iterations.
}  // namespace

int main(int argc, char** argv) {
    bench::takeTinyArgument(argc, argv);
    QTemporaryDir folder;
    prepareBenchProcess(folder.path());
    if (!generateSchool(argc, argv, QString(), schoolOptions())) {
        std::fprintf(stderr, "generating the school failed\n");
        return 1;
    }
    g_csvPath = QDir(folder.path()).filePath(QStringLiteral("students.csv"));
    const QString plainPath = QDir(folder.path()).filePath(QStringLiteral("plain.csv"));

    QApplication app(argc, argv);
    applyKitTheme();

    std::printf("rss with the application started: %.1f MB\n", rssMegabytes());
    AppContext::Services services;
    services.fileDialogs = std::make_unique<NotedDialogs>();
    services.preferencesFile = QDir(folder.path()).filePath(QStringLiteral("preferences.ini"));
    AppContext context(std::move(services));
    g_context = &context;
    QCoro::waitFor(context.studentProvider().loadStudents());
    QCoro::waitFor(context.parentProvider().loadParents());
    std::printf("loaded %lld students, %lld parents\n",
                qint64(context.studentProvider().students().size()),
                qint64(context.parentProvider().allParents().size()));

    std::printf("rss with the stores loaded: %.1f MB\n", rssMegabytes());
    StudentsScreen screen(context);
    screen.resize(1280, 800);
    screen.show();
    QCoreApplication::processEvents();
    g_screen = &screen;
    g_box = screen.findChild<SearchBox*>(QStringLiteral("searchBox"));
    typeQuery(QStringLiteral("ali"));
    QCoreApplication::processEvents();
    const double rss = rssMegabytes();

    const RecordList<StudentModel> all = context.studentProvider().students();
    RecordTable bigTable({{QStringLiteral("S/N"), 60},
                          {QStringLiteral("Student ID"), 100},
                          {QStringLiteral("Full Name"), 0},
                          {QStringLiteral("Class"), 80},
                          {QStringLiteral("Status"), 100},
                          {QStringLiteral("Actions"), 100, 1, Qt::AlignCenter, true}});
    bigTable.setSource(
        {[&all](int row, int column) {
             const StudentModel& s = *all.at(row);
             switch (column) {
                 case 0:
                     return TableCell::plain(QString::number(row + 1));
                 case 1:
                     return TableCell::plain(s.studentId.value_or(QStringLiteral("N/A")), 500);
                 case 2:
                     return TableCell::plain(s.name, 500);
                 case 3:
                     return TableCell::chip(s.className + u'-' + s.section);
                 default:
                     return TableCell::pill(
                         row % 3 ? QStringLiteral("PAID") : QStringLiteral("PENDING"),
                         row % 3 ? QColor(0xFF107C10) : QColor(0xFFF7630C));
             }
         },
         [](int row) { return row % 50 == 7 ? RowMark::Selected : RowMark::Plain; },
         [](int) {
             return QList<RowAction>{{QStringLiteral("view"), Icon::Eye, {}, {}},
                                     {QStringLiteral("edit"), Icon::Edit, {}, {}},
                                     {QStringLiteral("delete"), Icon::Delete, {}, {}}};
         }});
    bigTable.resize(1200, 760);
    bigTable.refresh(int(all.size()));
    bigTable.show();
    QCoreApplication::processEvents();
    g_bigTable = &bigTable;

    bench::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const PlainStrings strings = plainStrings();
    for (const QString& q : kQueries) {
        typeQuery(q);
        const QByteArray searched = "students search \"" + q.toUtf8() + "\"";
        bench::expectSame(searched.constData(), screen.visibleStudents().size(),
                          plainSearch(strings, q));
        const double ours = medianMs([&] { typeQuery(q); }, runs(15));
        const double plain =
            medianMs([&] { benchmark::DoNotOptimize(plainSearch(strings, q)); }, runs(15));
        const QByteArray what = "keystroke \"" + q.toUtf8() + "\" (search, table refresh, repaint)";
        line(what.constData(), ours, plain, "ms");
    }

    bench::expect(students_report::csv(all) == plainCsv(all),
                  "the csv export writes the plain loop's bytes");
    const double ours = medianMs(oursCsv, runs(7));
    const double plain = medianMs([&] { writePlain(plainPath, plainCsv(all)); }, runs(7));
    bench::expect(QFileInfo(g_csvPath).size() == QFileInfo(plainPath).size(),
                  "the csv export and the plain loop write files of one size");
    const QByteArray count = QByteArray::number(studentCount());
    const QByteArray csv = "csv export of " + count + " students (build and write)";
    const QByteArray scroll = "scroll one screen of a " + count + "-row table (repaint)";
    const QByteArray memory = "resident memory with " + count + " students and the page shown";
    line(csv.constData(), ours, plain, "ms");
    line(scroll.constData(), medianMs(scrollOneScreen, runs(31)), 1000.0 / 60, "ms (one frame)");
    line(memory.constData(), rss, 200, "MB (limit)");
    const double stall = longestPdfExportStallMs();
    bench::expect(stall >= 0, "the pdf export asks where to save the file");
    const QByteArray pdfStall =
        "pdf export of " + count + " students, longest GUI thread stall before the save dialog";
    line(pdfStall.constData(), stall, bench::kActionMs, "ms (limit)");
    bench::expectWithin(pdfStall.toStdString(), stall);
    return bench::finish();
}
