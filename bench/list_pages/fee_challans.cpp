// The fee challans page over a generated school of 100,000 challans (10,000
// students, 10 months): a choice in the status filter, through the store's
// filtered read, the table refresh and the repaint, against the same filtered
// read of the store alone; and the two-copy challan PDF built and written,
// against a limit of 50 ms. Each prints "<what>: <ours> vs <baseline> ratio <r>".
// With "--tiny": a few hundred challans, a few runs, and only the checks that the page shows
// what the store's read found and that the PDF is written.

#include "bench_support.h"
#include "components/export_runner.h"
#include "components/record_table.h"
#include "context/app_context.h"
#include "dbgen/dbgen.h"
#include "documents/fee_challan_slip.h"
#include "documents/slip_pdf.h"
#include "fluent/combo_box.h"
#include "list_pages/list_bench.h"
#include "providers/fee_challan_provider.h"
#include "providers/school_provider.h"
#include "providers/student_provider.h"
#include "screens/fee_challans/fee_challans_screen.h"

#include <QDir>
#include <QFileInfo>
#include <QTableView>

namespace {

using namespace list_bench;

constexpr double kPdfLimitMs = 50;

QString schoolFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("school_challans.db"));
}

bool generate(int argc, char** argv, const QString& folder) {
    dbgen::GenerateOptions options;
    options.students = bench::sized(10000, 200);
    options.months = bench::sized(10, 2);
    options.expenses = 10;
    options.timetable = false;
    options.examSchedules = 0;
    return generateSchool(argc, argv, schoolFile(folder), options);
}

void waitForStore(FeeChallanProvider& store) {
    while (store.isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The page's redraw of the result, queued for this turn.
    QCoreApplication::processEvents();
}

void measure(const QString& folder) {
    const std::unique_ptr<AppContext> owned = benchContext(folder, schoolFile(folder));
    AppContext& context = *owned;
    FeeChallanProvider& store = context.feeChallanProvider();
    bench::wait(context.schoolProvider().loadSchool());

    FeeChallansScreen screen(context);
    screen.resize(1280, 800);
    screen.show();
    QCoreApplication::processEvents();
    waitForStore(store);
    while (context.studentProvider().isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const qint64 total = [&] {
        bench::wait(store.loadChallans());
        return store.totalItems();
    }();

    fluent::ComboBox* status = screen.filterBox(QStringLiteral("status"));
    auto choose = [&](const QString& s) {
        status->choose(status->findText(s));
        waitForStore(store);
        screen.table()->view()->viewport()->repaint();
    };
    auto read = [&](const QString& s) {
        FilterMap filters = screen.filterMap();
        filters.insert(QStringLiteral("status"), SqlValue(s));
        bench::wait(store.loadChallans(filters));
    };
    const QString paid = QStringLiteral("Paid");
    const QString unpaid = QStringLiteral("Unpaid");
    choose(paid);
    const qsizetype found = store.challans().size();
    const double ours = medianAfter([&] { choose(unpaid); }, [&] { choose(paid); }, runs(21));
    const Found shown = foundOf(screen.visibleRecords().size(), store);
    const double baseline = medianAfter([&] { read(unpaid); }, [&] { read(paid); }, runs(21));
    expectSameList("fee challans status filter \"Paid\"", shown,
                   foundOf(store.challans().size(), store));
    const QByteArray what = "fee challans status filter \"Paid\" (" + QByteArray::number(found) +
                            " of " + QByteArray::number(total) +
                            " challans; filtered read, table refresh, repaint)";
    line(what.constData(), ours, baseline, "ms");

    // The page's PDF of its first challan, built and written as the save does.
    const FeeChallanPtr challan = store.challans().value(0);
    bench::expect(bool(challan), "the status filter \"Paid\" found a challan");
    if (!challan)
        return;
    const StudentPtr student = screen.studentOf(*challan);
    const Slip slip =
        fee_challan_slip::slip(context.schoolProvider().school().get(), *challan, student.get(),
                               fee_challan_slip::Member::Page, QDate::currentDate());
    const QString file = QDir(folder).filePath(QStringLiteral("challan.pdf"));
    const double pdf = medianMs(
        [&] {
            QFuture<void> written = writeFileInBackground(file, slip_pdf::bytes(slip));
            written.waitForFinished();
        },
        runs(21));
    bench::expect(QFileInfo(file).size() > 0, "the challan PDF is written");
    line("fee challan two-copy PDF built and written", pdf, kPdfLimitMs, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    return list_bench::runOverOneSchool(argc, argv, &generate, &measure);
}
