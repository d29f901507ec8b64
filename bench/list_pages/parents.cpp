// The parents page over generated schools of 10,000 and 100,000 parents: one
// keystroke in the search box, through the store's search, the page filter,
// the table refresh and the repaint, against the store's search alone (the
// same loads the page starts, with no page following the store). Each prints "<what>: <ours> vs
// <baseline> ratio <r>".

#include "app/app_context.h"
#include "bench_support.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "list_pages/list_bench.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"
#include "screens/parents_screen.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace list_bench;

constexpr int kSizes[] = {10000, 100000};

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
    options.students = 2000;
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
    const double baseline = medianMs(storeSearch, 21);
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
    if (screen.visibleParents().isEmpty())
        std::fprintf(stderr, "the search found nobody\n");
    const double ours = medianMs(keystroke, 21);
    const QByteArray what = "keystroke over " + QByteArray::number(total) +
                            " parents (store search, page filter, table refresh, repaint)";
    line(what.constData(), ours, baseline, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir folder;
    prepareBenchProcess(folder.path());
    for (int parents : kSizes) {
        if (!generate(argc, argv, folder.path(), parents)) {
            std::fprintf(stderr, "generating the school failed\n");
            return 1;
        }
    }
    QApplication app(argc, argv);
    applyKitTheme();
    for (int parents : kSizes) measure(folder.path(), parents);
    return 0;
}
