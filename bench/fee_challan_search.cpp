// A keystroke in the fee challans search over the shared school's 1,200,000 challans, the
// page on its preset month: from the keystroke to the page showing what the store's search
// found (the read, the table refresh and the repaint), against 100 ms; with the longest the
// GUI thread was held at a time meanwhile. Each prints "<what>: <ours> vs 100.00 ms ratio
// <r>". At --tiny, the shared school's tiny size, with the check that the page shows what
// the store found.

#include "bench_support.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "context/app_context.h"
#include "list_pages/list_bench.h"
#include "providers/fee_challan_provider.h"
#include "providers/school_provider.h"
#include "providers/student_provider.h"
#include "screens/fee_challans/fee_challans_screen.h"
#include "shared_school.h"

#include <QElapsedTimer>
#include <QTableView>

#include <vector>

namespace {

using namespace list_bench;
using shared_school::waitUntil;

void settle(AppContext& context) {
    waitUntil([&] {
        return !context.feeChallanProvider().isLoading() && !context.studentProvider().isLoading();
    });
    QCoreApplication::processEvents();
}

void measure(const QString& folder, const QString& school) {
    const std::unique_ptr<AppContext> context = benchContext(folder, school);
    bench::wait(context->schoolProvider().loadSchool());
    FeeChallanProvider& store = context->feeChallanProvider();
    FeeChallansScreen screen(*context);
    screen.resize(1280, 800);
    screen.show();
    settle(*context);
    const qint64 all =
        bench::wait(context->database().database())
            ->run([](SqlSession& s) {
                return s.scalarInteger(QStringLiteral("SELECT COUNT(*) FROM fee_challans"));
            })
            .result();
    SearchBox* box = screen.searchBox();
    RowPaintWatch paints(screen.table()->view());
    for (const QString& typed : {QStringLiteral("a"), QStringLiteral("al"), QStringLiteral("ali"),
                                 QStringLiteral("zqx")}) {
        std::vector<double> ms, held;
        qsizetype found = 0;
        for (int i = 0; i < runs(11); ++i) {
            typeInto(box, typed.left(typed.size() - 1));
            settle(*context);
            bench::LoopWatch loop;
            QElapsedTimer timer;
            timer.start();
            typeInto(box, typed);
            waitUntil([&] { return !store.isLoading(); });
            QCoreApplication::processEvents();
            paints.paintIfStale();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            held.push_back(loop.longestMs());
            found = screen.visibleRecords().size();
        }
        expectSameList("fee challans search \"" + typed.toUtf8() + '"',
                       foundOf(screen.visibleRecords().size(), store),
                       foundOf(store.challans().size(), store));
        const QByteArray what = "fee challans keystroke \"" + typed.toUtf8() + "\" (" +
                                QByteArray::number(found) + " of " + QByteArray::number(all) +
                                " challans; store search, table refresh, repaint)";
        line(what.constData(), bench::median(ms), bench::kActionMs, "ms");
        bench::expectWithin(what.toStdString(), bench::median(ms));
        const QByteArray block = "longest GUI block during " + what;
        line(block.constData(), bench::median(held), bench::kActionMs, "ms");
        bench::expectWithin(block.toStdString(), bench::median(held));
    }
}

}  // namespace

int main(int argc, char** argv) {
    return shared_school::runOverOneCopy(argc, argv, &measure);
}
