// The salary management page over a generated school of 120,000 salary
// records (1,000 teachers over 120 months): a change of the month filter that
// matches about 1,000 records, through the store's filtered read, the table
// refresh and the repaint, against the store's loadSalaries(filters) alone;
// and the salary slip's PDF built and written against 50 ms. Each prints
// "<what>: <ours> vs <baseline> ratio <r>". With "--tiny": a few teachers over three years, a
// few runs, and only the checks that the page shows what the store's read found and that the
// slip is written.

#include "bench_support.h"
#include "components/export_runner.h"
#include "components/record_table.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "documents/salary_slip.h"
#include "documents/slip_pdf.h"
#include "fluent/combo_box.h"
#include "fluent/theme.h"
#include "list_pages/list_bench.h"
#include "platform/clock.h"
#include "platform/process_setup.h"
#include "providers/salary_provider.h"
#include "providers/school_provider.h"
#include "providers/teacher_provider.h"
#include "screens/salaries/salary_management_screen.h"
#include "utilities/custom_theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using namespace list_bench;

int teacherCount() {
    return bench::sized(1000, 20);
}

// The tiny size still holds February and March of two years back.
int monthCount() {
    return bench::sized(120, 36);
}

constexpr int kRuns = 21;
constexpr double kSlipLimitMs = 50.0;

void waitForStore(SalaryProvider& store) {
    while (store.isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

QString schoolFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("school_salaries.db"));
}

bool generate(int argc, char** argv, const QString& folder) {
    dbgen::GenerateOptions options;
    options.students = 50;
    options.teachers = teacherCount();
    options.months = monthCount();
    options.expenses = 10;
    options.timetable = false;
    options.examSchedules = 0;
    return generateSchool(argc, argv, schoolFile(folder), options);
}

void choose(fluent::ComboBox* box, const QString& text) {
    box->choose(box->findText(text));
}

void measure(const QString& folder) {
    const std::unique_ptr<AppContext> owned = benchContext(folder, schoolFile(folder));
    AppContext& context = *owned;
    SalaryProvider& store = context.salaryProvider();
    bench::wait(context.teacherProvider().loadTeachers());
    bench::wait(context.schoolProvider().loadSchool());

    SalaryManagementScreen screen(context);
    screen.resize(1280, 800);
    screen.show();
    // The page's first load starts after its first frame; an overtaken load
    // ends the store's loading flag, so it is let finish before anything is timed.
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < 300) QCoreApplication::processEvents();
    waitForStore(store);
    // Two years back: a year the filter sends, so one month of it is one record per teacher.
    const QString year = QString::number(Clock::now().date().year() - 2);
    choose(screen.filterBox(QStringLiteral("year")), year);
    waitForStore(store);
    auto pick = [&](const char* month) {
        choose(screen.filterBox(QStringLiteral("month")), QString::fromLatin1(month));
        waitForStore(store);
        screen.table()->view()->viewport()->repaint();
    };
    auto storeRead = [&](const char* month) {
        FilterMap filters;
        filters.insert(QStringLiteral("month"), SqlValue(QString::fromLatin1(month)));
        filters.insert(QStringLiteral("year"), SqlValue(qint64(year.toInt())));
        bench::wait(store.loadSalaries(filters));
    };
    pick("March");
    const qsizetype found = store.salaries().size();
    if (found == 0)
        std::fprintf(stderr, "the filter found no record (year %s, month %s, error %s)\n",
                     qPrintable(screen.filterBox(QStringLiteral("year"))->currentText()),
                     qPrintable(screen.filterBox(QStringLiteral("month"))->currentText()),
                     qPrintable(store.error().value_or(QString())));
    bench::expect(found > 0, "the salaries month filter finds records");
    const double ours = medianAfter([&] { pick("February"); }, [&] { pick("March"); }, runs(kRuns));
    const Found onPage = foundOf(screen.visibleRecords().size(), store);
    const double baseline =
        medianAfter([&] { storeRead("February"); }, [&] { storeRead("March"); }, runs(kRuns));
    expectSameList("salaries month filter", onPage, foundOf(store.salaries().size(), store));
    const QByteArray what = "salaries month filter (" + QByteArray::number(found) + " of " +
                            QByteArray::number(teacherCount() * monthCount()) +
                            " records; filtered read, table refresh, repaint)";
    line(what.constData(), ours, baseline, "ms");

    if (store.salaries().isEmpty())
        return;
    const SalaryPtr record = store.salaries().first();
    const TeacherPtr teacher = context.teacherProvider().getTeacherById(record->teacherId);
    const QString file = QDir(folder).filePath(QStringLiteral("slip.pdf"));
    const double slip = medianMs(
        [&] {
            const QByteArray bytes = slip_pdf::bytes(
                salary_slip::slip(context.schoolProvider().school().get(), *record, teacher.get()));
            writeFileInBackground(file, bytes).waitForFinished();
        },
        runs(kRuns));
    bench::expect(QFileInfo(file).size() > 0, "the salary slip PDF is written");
    line("salary slip PDF built and written (limit)", slip, kSlipLimitMs, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    return list_bench::runOverOneSchool(argc, argv, &generate, &measure);
}
