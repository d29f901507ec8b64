// The expenses page over 100,000 generated expenses: a filter change (the
// store's filtered load, the table refresh and the repaint) to the category and
// status pair whose matches come nearest to 1,000 rows, against the store's own
// loadExpenses with the same filters in the same run. Prints
// "<what>: <ours> vs <baseline> ratio <r>". With "--tiny": a few hundred expenses, a few runs,
// and only the check that the page shows what the store's load found.

#include "bench_support.h"
#include "components/record_table.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "fluent/combo_box.h"
#include "fluent/theme.h"
#include "list_pages/list_bench.h"
#include "platform/process_setup.h"
#include "providers/expense_provider.h"
#include "screens/expenses/expenses_screen.h"
#include "utilities/custom_theme.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using namespace list_bench;

int expenseCount() {
    return bench::sized(100000, 300);
}

QString schoolFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("school_expenses.db"));
}

bool generate(int argc, char** argv, const QString& folder) {
    dbgen::GenerateOptions options;
    options.students = 200;
    options.teachers = 10;
    options.months = 1;
    options.expenses = expenseCount();
    options.timetable = false;
    options.examSchedules = 0;
    return generateSchool(argc, argv, schoolFile(folder), options);
}

void waitForStore(ExpenseProvider& store) {
    while (store.isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The page's redraw of the result, queued for this turn.
    QCoreApplication::processEvents();
}

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void measure(const QString& folder) {
    const std::unique_ptr<AppContext> owned = benchContext(folder, schoolFile(folder));
    AppContext& context = *owned;
    ExpenseProvider& store = context.expenseProvider();

    ExpensesScreen screen(context);
    screen.resize(1280, 800);
    // A filter's choices past "All", as its box offers them.
    const auto choices = [&](const char* key) {
        const fluent::ComboBox* box = screen.filterBox(QString::fromLatin1(key));
        QStringList out;
        for (int i = 1; i < box->count(); ++i) out << box->itemText(i);
        return out;
    };

    // The category and status pair whose matches come nearest to one in a hundred.
    const int target = expenseCount() / 100;
    QString category, status;
    qsizetype found = -1;
    for (const QString& c : choices("category")) {
        for (const QString& s : choices("status")) {
            bench::wait(store.loadExpenses({{QStringLiteral("category"), SqlValue(c)},
                                            {QStringLiteral("status"), SqlValue(s)}}));
            const qsizetype n = store.expenses().size();
            if (found < 0 || std::abs(n - target) < std::abs(found - target))
                category = c, status = s, found = n;
        }
    }
    const FilterMap chosen = {{QStringLiteral("category"), SqlValue(category)},
                              {QStringLiteral("status"), SqlValue(status)}};
    // Another filter to change from, so every measured change reads anew.
    const FilterMap other = {{QStringLiteral("category"), SqlValue(category)}};

    screen.show();
    QCoreApplication::processEvents();
    waitForStore(store);

    auto choose = [&](fluent::ComboBox* box, const QString& value) {
        box->choose(box->findText(value));
        waitForStore(store);
        screen.table()->view()->viewport()->repaint();
    };
    fluent::ComboBox* statusBox = screen.filterBox(QStringLiteral("status"));
    choose(screen.filterBox(QStringLiteral("category")), category);
    choose(statusBox, status);
    bench::expectSame("expenses the page shows", screen.visibleRecords().size(), found);
    Found shown, read;
    std::vector<double> ours, baseline;
    for (int i = 0; i < runs(21); ++i) {
        choose(statusBox, QStringLiteral("All"));
        ours.push_back(medianMs([&] { choose(statusBox, status); }, 1));
        shown = foundOf(screen.visibleRecords().size(), store);
        bench::wait(store.loadExpenses(other));
        baseline.push_back(medianMs([&] { bench::wait(store.loadExpenses(chosen)); }, 1));
        read = foundOf(store.expenses().size(), store);
    }
    expectSameList("expenses filter", shown, read);
    const QByteArray what = "expenses filter \"" + category.toUtf8() + "\" + \"" + status.toUtf8() +
                            "\" (" + QByteArray::number(found) + " of " +
                            QByteArray::number(expenseCount()) +
                            " expenses; load, table refresh, repaint)";
    line(what.constData(), median(ours), median(baseline), "ms");
}

}  // namespace

int main(int argc, char** argv) {
    return list_bench::runOverOneSchool(argc, argv, &generate, &measure);
}
