// The salary run of the shared large school: "Generate Salary" on the salary page for every
// one of its 600 teachers, for a month that has no records yet, from the press of the
// dialog's button to the end of the run (the dialog closed, the page's list and bar drawn),
// against one transaction of the same inserts with bare SQLite calls on a copy of the same
// file. Prints "salary generation for 600 teachers: <ours> vs <one transaction of the same
// inserts> ratio <r>".

#include "bench_size.h"
#include "components/list_layout.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "list_pages/list_bench.h"
#include "models/salary_model.h"
#include "platform/clock.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"
#include "rules/teacher_salary.h"
#include "screens/salaries/generate_salary_dialog.h"
#include "screens/salaries/salary_management_screen.h"
#include "shared_school.h"

#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>

#include <cstdio>
#include <stdexcept>

namespace {

using namespace list_bench;
using shared_school::waitUntil;

// A year the generator wrote no salaries for: the dialog offers two years ahead.
int runYear() {
    return QDate::currentDate().year() + 2;
}

// The dialog's month box is searched for this text and the stored rows are counted by it. The
// baseline passes month number 1 instead, so both must mean the same month or the counts differ.
const QString kMonth = QStringLiteral("January");

// What one side did and how long it took; `measure` compares the counts so that the two times
// stand for equal work.
struct Outcome {
    double ms = 0;
    qint64 stored = 0;  // the run's records in the file afterwards
    qint64 teachers = 0;
};

// Gives -1 when the query yields no row, which cannot be mistaken for a count of zero.
qint64 countRecords(sqlite3* db, int year) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM salaries WHERE month = ? AND year = ?", -1, &stmt,
                       nullptr);
    const QByteArray month = kMonth.toUtf8();
    sqlite3_bind_text(stmt, 1, month.constData(), int(month.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 2, year);
    const qint64 n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return n;
}

// The caller owns the handle and closes it. A failure is thrown, and ends the program through the
// handler in `runPrepared`.
sqlite3* openRaw(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open the school");
    return db;
}

// Drives the real page and dialog up to the ticked list untimed, then times the generate button
// alone.
Outcome ours(const QString& folder, const QString& school) {
    const std::unique_ptr<AppContext> context = benchContext(folder, school);
    SalaryManagementScreen screen(*context);
    screen.resize(1280, 800);
    screen.show();
    // The teacher list must also be non-empty, because both providers may report no loading before
    // a load has begun.
    waitUntil([&] {
        return !context->salaryProvider().isLoading() && !context->teacherProvider().isLoading() &&
               !context->teacherProvider().teachers().isEmpty();
    });
    QCoreApplication::processEvents();

    screen.findChild<QAbstractButton*>(QStringLiteral("addButton"))->click();
    // Becomes null if the dialog is deleted, so the wait after the press can tell a deleted dialog
    // from a visible one without touching freed memory.
    QPointer<GenerateSalaryDialog> dialog;
    waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<GenerateSalaryDialog*>(w); d && d->isVisible())
                dialog = d;
        return dialog && !dialog->isBusy();
    });
    fluent::ComboBox* month = dialog->monthBox();
    // The month's read is allowed to finish before the year is chosen, and the year's before
    // teachers are ticked, so the ticks fall on the list of the final month and year.
    month->choose(month->findText(kMonth));
    waitUntil([&] { return !dialog->isBusy(); });
    fluent::ComboBox* year = dialog->yearBox();
    year->choose(year->findText(QString::number(runYear())));
    waitUntil([&] { return !dialog->isBusy() && dialog->selectedYear() == runYear(); });
    dialog->toggleSelectAll();
    Outcome out;
    // Taken before the press, since the dialog may no longer exist after the run.
    out.teachers = dialog->selectedTeacherIds().size();

    QElapsedTimer timer;
    timer.start();
    dialog->generateButton()->click();
    // The order follows the run: the dialog goes first, then the provider finishes loading, then
    // the queued redraw is handled. Stopping at the first wait would leave the page's work out of
    // the time.
    waitUntil([&] { return !dialog || !dialog->isVisible(); });
    waitUntil([&] { return !context->salaryProvider().isLoading(); });
    // The page's redraw of the list and its bar, queued for this turn.
    QCoreApplication::processEvents();
    out.ms = double(timer.nsecsElapsed()) / 1e6;

    // Counted through a separate connection, which sees only committed rows, and after the time is
    // taken.
    sqlite3* raw = openRaw(school);
    out.stored = countRecords(raw, runYear());
    sqlite3_close(raw);
    return out;
}

// The same records inserted in one transaction with one prepared statement.
Outcome baseline(const QString& folder, const QString& school) {
    // The application context serves only to read the teachers of this copy; the rows are built
    // from them before the clock starts.
    const std::unique_ptr<AppContext> context = benchContext(folder, school);
    bench::wait(context->teacherProvider().loadTeachers());
    QList<Row> rows;
    for (const TeacherPtr& t : context->teacherProvider().teachers())
        if (t->salary > 0)
            rows.append(teacher_salary::monthRecord(*t, 1, runYear(), Clock::now()).toMap());
    Outcome out;
    out.teachers = rows.size();
    // The SQL below takes its columns from the first row, so an empty list returns here with zero
    // time and zero records.
    if (rows.isEmpty())
        return out;
    // One placeholder per column: three columns would give "VALUES (?,?,?)". The rows must share
    // the first row's column order, because values are bound by position.
    QStringList marks;
    for (int i = 0; i < rows.first().size(); ++i) marks.append(QStringLiteral("?"));
    const QStringList& names = rows.first().columns();
    const QByteArray sql = (QStringLiteral("INSERT INTO salaries (") + names.join(u',') +
                            QStringLiteral(") VALUES (") + marks.join(u',') + u')')
                               .toUtf8();
    sqlite3* db = openRaw(school);
    // The time covers the transaction's start, the preparing, the binding with its UTF-8
    // conversion, the inserts and the commit.
    QElapsedTimer timer;
    timer.start();
    // IMMEDIATE takes the write lock here rather than at the first insert.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    // SQLITE_STATIC tells SQLite not to copy the text, so these buffers must live until the row's
    // step is done. They are cleared only at the next row, where each parameter is bound again
    // before the next step.
    std::vector<QByteArray> texts;
    for (const Row& r : rows) {
        texts.clear();
        texts.reserve(r.size());
        // SQLite numbers parameters from 1 and the row's values start at 0, hence the `i - 1`.
        for (int i = 1; i <= r.size(); ++i) {
            const SqlValue& value = r.valueAt(i - 1);
            switch (value.type()) {
                case SqlValue::Type::Null:
                    sqlite3_bind_null(stmt, i);
                    break;
                case SqlValue::Type::Integer:
                    sqlite3_bind_int64(stmt, i, value.integer());
                    break;
                case SqlValue::Type::Real:
                    sqlite3_bind_double(stmt, i, value.real());
                    break;
                default:
                    texts.push_back(value.text().toUtf8());
                    sqlite3_bind_text(stmt, i, texts.back().constData(), int(texts.back().size()),
                                      SQLITE_STATIC);
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db));
        // Makes the statement ready to run again without preparing it anew.
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    out.ms = double(timer.nsecsElapsed()) / 1e6;
    out.stored = countRecords(db, runYear());
    sqlite3_close(db);
    return out;
}

// Each side writes to its own file, so neither finds the other's records for the month.
void measure(const QString& folder, const QString& school, const QString& copy) {
    const Outcome a = ours(folder, school);
    const Outcome b = baseline(folder, copy);
    const QByteArray what = "salary generation for " + QByteArray::number(b.teachers) + " teachers";
    bench::expectSame(QByteArray(what + ": teachers chosen").constData(), a.teachers, b.teachers);
    bench::expectSame(QByteArray(what + ": records stored").constData(), a.stored, b.stored);
    line(what.constData(), a.ms, b.ms, "ms");
    // The absolute limit applies at full size only; the count checks above run at both sizes.
    if (!bench::tiny())
        bench::expect(a.ms < 2000, QByteArray(what + " under 2 s").constData());
}

}  // namespace

int main(int argc, char** argv) {
    return shared_school::runOverTwoCopies(argc, argv, &measure);
}
