// The classes page over a generated school of 100,000 students in 48
// class-sections: one keystroke in the search box, through the store's search,
// the student counts, the page filter, the table refresh and the repaint,
// against the store's search alone (the same load the page starts), for the
// terms "1" and "a". Each prints "<what>: <ours> vs <baseline> ratio <r>".
// With "--tiny": a few hundred students, a few runs, and only the check that the page shows
// what the store's search found.

#include "bench_support.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "list_pages/list_bench.h"
#include "providers/class_provider.h"
#include "providers/student_provider.h"
#include "providers/teacher_provider.h"
#include "screens/classes/classes_screen.h"

#include <QDir>
#include <QTableView>

namespace {

using namespace list_bench;

void waitForStore(ClassProvider& store) {
    while (store.isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The page's redraw of the result, queued for this turn.
    QCoreApplication::processEvents();
}

QString schoolFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("school_classes.db"));
}

// In a child process, before this one makes its application object.
bool generate(int argc, char** argv, const QString& folder) {
    dbgen::GenerateOptions options;
    options.students = bench::sized(100000, 300);
    options.classes = 12;
    options.sections = 4;
    options.months = 1;
    options.expenses = 10;
    options.timetable = false;
    options.examSchedules = 0;
    return generateSchool(argc, argv, schoolFile(folder), options);
}

void measure(const QString& folder) {
    const std::unique_ptr<AppContext> owned = benchContext(folder, schoolFile(folder));
    AppContext& context = *owned;
    ClassProvider& store = context.classProvider();
    bench::wait(context.studentProvider().loadStudents());
    bench::wait(context.teacherProvider().loadTeachers());
    bench::wait(store.loadClasses());
    const qint64 classes = store.totalItems();
    const qsizetype students = context.studentProvider().students().size();

    ClassesScreen screen(context);
    screen.resize(1280, 800);
    screen.show();
    QCoreApplication::processEvents();
    waitForStore(store);
    while (context.studentProvider().isLoading() || context.teacherProvider().isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    auto* box = screen.findChild<SearchBox*>(QStringLiteral("searchBox"));
    auto keystroke = [&](const QString& q) {
        typeInto(box, q);
        waitForStore(store);
        screen.table()->view()->viewport()->repaint();
    };
    auto storeSearch = [&](const QString& q) {
        bench::wait(store.loadClasses(q));
    };
    const QString terms[] = {QStringLiteral("1"), QStringLiteral("a")};
    for (int t = 0; t < 2; ++t) {
        const QString& term = terms[t];
        const QString& other = terms[1 - t];
        keystroke(term);
        const QByteArray searched = "classes search \"" + term.toUtf8() + "\"";
        bench::expect(!screen.visibleRecords().isEmpty(),
                      QByteArray(searched + " shows a class").constData());
        const qsizetype found = store.classes().size();
        const double ours =
            medianAfter([&] { keystroke(other); }, [&] { keystroke(term); }, runs(31));
        const Found shown = foundOf(screen.visibleRecords().size(), store);
        const double baseline =
            medianAfter([&] { storeSearch(other); }, [&] { storeSearch(term); }, runs(31));
        expectSameList(searched, shown, foundOf(store.classes().size(), store));
        const QByteArray what = "classes keystroke \"" + term.toUtf8() + "\" (" +
                                QByteArray::number(found) + " of " + QByteArray::number(classes) +
                                " classes, " + QByteArray::number(students) +
                                " students; store search, counts, page filter, table "
                                "refresh, repaint)";
        line(what.constData(), ours, baseline, "ms");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return list_bench::runOverOneSchool(argc, argv, &generate, &measure);
}
