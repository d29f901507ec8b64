// Bulk deletes on the shared large school, as a clerk makes them in selection mode: 2,000
// students on the students page and 1,400 parents on the parents page (the first rows by
// name, selected page after page at 50 rows a page), from the press of "Delete" in the
// confirmation to the end of the run (selection mode ended, the page and its bar drawn),
// against one DELETE of the same ids with bare SQLite calls on a copy of the same file.
// Prints "bulk delete of 2,000 students: <ours> vs <one DELETE of the same ids> ratio <r>"
// and the same for parents.

#include "bench_size.h"
#include "components/list_page.h"
#include "components/pager.h"
#include "components/record_table.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "fluent/content_dialog.h"
#include "list_pages/list_bench.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"
#include "screens/parents/parents_screen.h"
#include "screens/students/students_screen.h"
#include "shared_school.h"

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

using namespace list_bench;
using shared_school::waitUntil;

constexpr int kRowsPerPage = 50;

sqlite3* openRaw(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open the school");
    return db;
}

qint64 countRows(const QString& path, const char* table) {
    sqlite3* db = openRaw(path);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + table;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    const qint64 n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

// One DELETE of the ids, in its own transaction.
double deleteAtOnce(const QString& path, const char* table, const QList<qint64>& ids) {
    QStringList numbers;
    for (qint64 id : ids) numbers.append(QString::number(id));
    const QByteArray list = '[' + numbers.join(u',').toUtf8() + ']';
    const QByteArray sql =
        QByteArray("DELETE FROM ") + table + " WHERE id IN (SELECT value FROM json_each(?))";
    sqlite3* db = openRaw(path);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, list.constData(), int(list.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    if (rc != SQLITE_DONE)
        throw std::runtime_error("the baseline delete failed");
    return ms;
}

fluent::ContentDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<fluent::ContentDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

struct Run {
    QList<qint64> ids;  // the deleted ones
    double ms = 0;
};

// Selects the first `count` rows, 50 a page, deletes them through the page's confirmation and
// waits for the run's end.
template <typename Screen, typename Record>
Run deleteThroughPage(Screen& screen, Provider& store, int count) {
    RecordTable* table = screen.table();
    Q_EMIT screen.pager()->rowsPerPageChosen(kRowsPerPage);
    waitUntil([&] { return !store.isLoading(); });
    QCoreApplication::processEvents();
    Run run;
    while (run.ids.size() < count) {
        const int rows = table->rowCount();
        if (rows == 0)
            throw std::runtime_error("ran out of rows to select");
        for (int row = 0; row < rows && run.ids.size() < count; ++row) {
            if (run.ids.isEmpty())
                table->longPressRow(row);
            else
                table->tapRow(row);
            run.ids.append(screen.recordAt(row)->id.value_or(0));
        }
        if (run.ids.size() < count) {
            Q_EMIT screen.pager()->nextRequested();
            waitUntil([&] { return !store.isLoading(); });
            QCoreApplication::processEvents();
        }
    }
    if (screen.state().selectedIds().ids().size() != count)
        throw std::runtime_error("the selection does not hold every row chosen");
    screen.template findChild<QAbstractButton*>(QStringLiteral("deleteSelectedButton"))->click();
    waitUntil([] { return openDialog() != nullptr; });
    auto* confirm = openDialog()->findChild<QAbstractButton*>(QStringLiteral("Delete"));
    QElapsedTimer timer;
    timer.start();
    confirm->click();
    waitUntil([&] { return !screen.state().isSelectionMode() && !store.isLoading(); });
    // The page's redraw and its bar, queued for this turn.
    QCoreApplication::processEvents();
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    return run;
}

void measure(const QString& folder, const QString& school, const QString& copy) {
    const QByteArray students = bench::tiny() ? QByteArray("60") : QByteArray("2,000");
    const QByteArray parents = bench::tiny() ? QByteArray("40") : QByteArray("1,400");
    Run studentsRun, parentsRun;
    {
        const std::unique_ptr<AppContext> context = benchContext(folder, school);
        StudentProvider& store = context->studentProvider();
        StudentsScreen screen(*context);
        screen.resize(1280, 800);
        screen.show();
        // The main window's loads.
        bench::wait(store.loadStudents());
        bench::wait(context->parentProvider().loadParents());
        QCoreApplication::processEvents();
        studentsRun =
            deleteThroughPage<StudentsScreen, StudentModel>(screen, store, bench::sized(2000, 60));
    }
    {
        const std::unique_ptr<AppContext> context = benchContext(folder, school);
        ParentProvider& store = context->parentProvider();
        bench::wait(context->studentProvider().loadStudents());
        ParentsScreen screen(*context);
        screen.resize(1280, 800);
        screen.show();
        waitUntil([&] { return store.totalItems() > 0 && !store.isLoading(); });
        QCoreApplication::processEvents();
        parentsRun =
            deleteThroughPage<ParentsScreen, ParentModel>(screen, store, bench::sized(1400, 40));
    }
    const qint64 studentsLeft = countRows(school, "students");
    const qint64 parentsLeft = countRows(school, "parents");
    const double studentsRaw = deleteAtOnce(copy, "students", studentsRun.ids);
    const double parentsRaw = deleteAtOnce(copy, "parents", parentsRun.ids);
    const QByteArray s = "bulk delete of " + students + " students";
    const QByteArray p = "bulk delete of " + parents + " parents";
    bench::expectSame(QByteArray(s + ": students left").constData(), studentsLeft,
                      countRows(copy, "students"));
    bench::expectSame(QByteArray(p + ": parents left").constData(), parentsLeft,
                      countRows(copy, "parents"));
    line(s.constData(), studentsRun.ms, studentsRaw, "ms");
    line(p.constData(), parentsRun.ms, parentsRaw, "ms");
    if (!bench::tiny()) {
        bench::expect(studentsRun.ms < 2000, QByteArray(s + " under 2 s").constData());
        bench::expect(parentsRun.ms < 2000, QByteArray(p + " under 2 s").constData());
    }
}

}  // namespace

int main(int argc, char** argv) {
    return shared_school::runOverTwoCopies(argc, argv, &measure);
}
