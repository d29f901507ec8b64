// The parents page over generated schools of 10,000 and 100,000 parents: one
// keystroke in the search box, through the store's search, the page filter,
// the table refresh and the repaint, against the store's search alone (the
// same loads the page starts, with no page following the store). Each prints "<what>: <ours> vs
// <baseline> ratio <r>". With "--tiny": one school of a few hundred parents, a few runs, and
// only the check that the page shows what the store's search found.

#include "bench_support.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "list_pages/list_bench.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"
#include "screens/parents/parents_screen.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

using namespace list_bench;

std::vector<int> parentCounts() {
    return bench::tiny() ? std::vector<int>{300} : std::vector<int>{10000, 100000};
}

// Terms that each find about one parent in a hundred; two of them in turn, so
// that every keystroke changes the result.
QStringList onePercentTerms(ParentProvider& store, qsizetype parents) {
    static const char* const candidates[] = {"Mu", "ez", "an S", "Ah", "ina", "ol", "ar", "is"};
    std::vector<std::pair<double, QString>> gaps;
    for (const char* c : candidates) {
        const QString term = QString::fromLatin1(c);
        bench::wait(store.loadParents(term));
        const double share = double(store.parents().size()) / double(parents);
        gaps.emplace_back(std::abs(share - 0.01), term);
    }
    std::sort(gaps.begin(), gaps.end());
    return {gaps.at(0).second, gaps.at(1).second};
}

void waitForStore(ParentProvider& store) {
    while (store.isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The page's redraw of the result, queued for this turn.
    QCoreApplication::processEvents();
}

QString schoolFile(const QString& folder, int parents) {
    return QDir(folder).filePath(QStringLiteral("school_%1.db").arg(parents));
}

// In a child process, before this one makes its application object.
bool generate(int argc, char** argv, const QString& folder, int parents) {
    dbgen::GenerateOptions options;
    options.students = bench::sized(2000, 200);
    options.parents = parents;
    options.months = 1;
    options.expenses = 10;
    options.timetable = false;
    options.examSchedules = 0;
    return generateSchool(argc, argv, schoolFile(folder, parents), options);
}

void measure(const QString& folder, int parents) {
    const QString file = schoolFile(folder, parents);
    const std::unique_ptr<AppContext> owned =
        benchContext(folder, file, QStringLiteral("preferences_%1.ini").arg(parents));
    AppContext& context = *owned;
    ParentProvider& store = context.parentProvider();
    bench::wait(context.studentProvider().loadStudents());
    bench::wait(store.loadParents());
    const qsizetype total = store.totalItems();
    const QStringList terms = onePercentTerms(store, total);
    int turn = 0;
    // The store's search alone, before the page exists: while it lives, the page would
    // redraw at every notification of these loads too.
    auto storeSearch = [&] {
        bench::wait(store.loadParents(terms.at(turn++ % 2)));
    };
    storeSearch();
    const double baseline = medianMs(storeSearch, runs(21));
    // What each search found, read once more outside the timing.
    std::vector<Found> read;
    for (const QString& term : terms) {
        bench::wait(store.loadParents(term));
        read.push_back(foundOf(store.parents().size(), store));
    }
    bench::wait(store.loadParents());

    ParentsScreen screen(context);
    screen.resize(1280, 800);
    screen.show();
    QCoreApplication::processEvents();
    waitForStore(store);
    auto* box = screen.findChild<SearchBox*>(QStringLiteral("searchBox"));
    auto keystroke = [&] {
        RowPaintWatch rows(screen.table()->view());
        typeInto(box, terms.at(turn++ % 2));
        waitForStore(store);
        rows.paintIfStale();
    };
    keystroke();
    bench::expect(!screen.visibleParents().isEmpty(), "the parents search finds somebody");
    const double ours = medianMs(keystroke, runs(21));
    for (qsizetype t = 0; t < terms.size(); ++t) {
        typeInto(box, terms.at(t));
        waitForStore(store);
        const QByteArray searched = "parents search \"" + terms.at(t).toUtf8() + "\"";
        expectSameList(searched, foundOf(screen.visibleParents().size(), store), read.at(t));
    }
    const QByteArray what = "keystroke over " + QByteArray::number(total) +
                            " parents (store search, page filter, table refresh, repaint)";
    line(what.constData(), ours, baseline, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    bench::takeTinyArgument(argc, argv);
    QTemporaryDir folder;
    prepareBenchProcess(folder.path());
    for (int parents : parentCounts()) {
        if (!generate(argc, argv, folder.path(), parents)) {
            std::fprintf(stderr, "generating the school failed\n");
            return 1;
        }
    }
    QApplication app(argc, argv);
    applyKitTheme();
    for (int parents : parentCounts()) measure(folder.path(), parents);
    return bench::finish();
}
