// Each page's first visit over the school of a large office (100,000 students, 600 teachers,
// 312 class-sections, 70,000 parents, 1,200,000 fee challans): from the page's first load
// request to its table (or figures) filled, through the program's own stores and page, against
// the SQL that reads the same rows stepped raw on the same file; and the students PDF report of
// every student, against bare libharu calls drawing the same laid-out lines. Each prints
// "<page> first load at 100,000 students: <ours> vs <raw SQL of the same rows> ratio <r>".
//
// A page's first load is what the program starts for its first screen: the page's own loads,
// and for the students page the loads of the main window that fill its guardian cells. Every
// run is a first visit: a new context over the file (opened, as it is before any page shows),
// so no store holds anything yet, and on the raw side a new connection likewise.
//
// HALCYN_BENCH_TRACE_SQL=1 prints every statement that the program runs, with its time, and
// each store notification, each line at its time since the first load request.

#include "bench_size.h"
#include "components/record_table.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "documents/students_report.h"
#include "list_pages/list_bench.h"
#include "pdf/document.h"
#include "pdf/laid_out.h"
#include "platform/clock.h"
#include "platform/natural_order.h"
#include "providers/class_provider.h"
#include "providers/event_provider.h"
#include "providers/exam_provider.h"
#include "providers/expense_provider.h"
#include "providers/fee_challan_provider.h"
#include "providers/parent_provider.h"
#include "providers/salary_provider.h"
#include "providers/school_provider.h"
#include "providers/student_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "raw_pdf.h"
#include "screens/classes/classes_screen.h"
#include "screens/events/events_screen.h"
#include "screens/exams/exam_screen.h"
#include "screens/expenses/expenses_screen.h"
#include "screens/fee_challans/fee_challans_screen.h"
#include "screens/parents/parents_screen.h"
#include "screens/salaries/salary_management_screen.h"
#include "screens/shell/dashboard_screen.h"
#include "screens/shell/update_dialogs.h"
#include "screens/students/students_screen.h"
#include "shared_school.h"

#include <sqlite3.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace list_bench;

// ---------------------------------------------------------------- the raw side

// One bound value of a raw statement.
struct Bound {
    enum class Kind { Text, Integer } kind;
    QByteArray text;
    qint64 integer = 0;
    Bound(const QString& t) : kind(Kind::Text), text(t.toUtf8()) {}  // NOLINT
    Bound(qint64 i) : kind(Kind::Integer), integer(i) {}             // NOLINT
};

// Steps a statement over every row and touches each column as the sqlite3 shell does when it
// prints (text, numbers and blobs read out); returns the rows. Throws on any failure.
qint64 rawRows(sqlite3* db, const char* sql, const std::vector<Bound>& args = {},
               qint64* firstColumnSum = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (size_t i = 0; i < args.size(); ++i) {
        const Bound& a = args[i];
        if (a.kind == Bound::Kind::Text)
            sqlite3_bind_text(stmt, int(i + 1), a.text.constData(), int(a.text.size()),
                              SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(stmt, int(i + 1), a.integer);
    }
    qint64 rows = 0;
    size_t bytes = 0;
    const int columns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    bytes += size_t(sqlite3_column_int64(stmt, c) & 1);
                    break;
                case SQLITE_FLOAT:
                    bytes += sqlite3_column_double(stmt, c) > 0 ? 1 : 0;
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    bytes += size_t(sqlite3_column_bytes(stmt, c));
                    if (const unsigned char* t = sqlite3_column_text(stmt, c))
                        bytes += t[0];
            }
        }
        if (firstColumnSum)
            *firstColumnSum += sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    benchmark::DoNotOptimize(bytes);
    return rows;
}

sqlite3* openRaw(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error("cannot open the school");
    // The program's order of class names, which its reads name in ORDER BY.
    sqlite3_create_collation_v2(
        db, natural_order::kCollation, SQLITE_UTF16_ALIGNED, nullptr,
        [](void*, int lengthA, const void* a, int lengthB, const void* b) {
            return natural_order::compare(
                QStringView(static_cast<const char16_t*>(a), lengthA / 2),
                QStringView(static_cast<const char16_t*>(b), lengthB / 2));
        },
        nullptr);
    return db;
}

QString thisMonth() {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .standaloneMonthName(QDate::currentDate().month());
}

QString monthPrefix(const QDate& d) {
    return QStringLiteral("%1-%2")
        .arg(d.year(), 4, 10, QChar(u'0'))
        .arg(d.month(), 2, 10, QChar(u'0'));
}

QString isoNow() {
    return Clock::now().toIsoString();
}

// ---------------------------------------------------------------- the program's side

int g_traceDepth = 0;
// The trace's clock: from the page's first load request, so each line says when it came.
QElapsedTimer g_traceClock;

double traceAt() {
    return g_traceClock.isValid() ? double(g_traceClock.nsecsElapsed()) / 1e6 : -1;
}

// Follows a set of stores through their first loads: done once each was seen loading, none
// is loading now, and what the page queued on their last notification (its table or figures
// filled from them) has run. The page's repaint, queued behind that at a lower priority, is
// not part of it: the raw side draws nothing either.
class LoadWatch : public QObject {
public:
    explicit LoadWatch(QList<Provider*> stores) : m_stores(std::move(stores)) {
        m_seen.resize(m_stores.size());
        for (qsizetype i = 0; i < m_stores.size(); ++i)
            connect(m_stores[i], &Provider::changed, this, [this, i] { note(i); });
    }
    // Waits in the event loop, never spinning (a spinning wait takes a core from the
    // program's own database worker); false when the deadline passed first.
    bool waitDone(int deadlineMs) {
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        deadline.start(deadlineMs);
        if (!m_filled)
            m_loop.exec();
        return m_filled;
    }
    // From the first load request (the first store seen loading) to the page filled.
    double elapsedMs() const { return m_filledMs; }

private:
    bool idle() const {
        for (qsizetype i = 0; i < m_stores.size(); ++i)
            if (!m_seen[i] || m_stores[i]->isLoading())
                return false;
        return true;
    }
    void note(qsizetype i) {
        if (g_traceDepth > 0)
            std::printf("    at %8.3f store %lld %s\n", traceAt(), qint64(i),
                        m_stores[i]->isLoading() ? "loading" : "idle");
        if (!m_stores[i]->isLoading()) {
            // This slot runs before the page's, which queues its refresh after this call:
            // the check goes to the back of the queue once more, behind that refresh.
            if (m_started && idle())
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        QMetaObject::invokeMethod(
                            this, [this] { settle(); }, Qt::QueuedConnection);
                    },
                    Qt::QueuedConnection);
            return;
        }
        m_seen[i] = true;
        if (!m_started) {
            m_started = true;
            m_timer.start();
            g_traceClock.start();
        }
    }
    void settle() {
        if (m_filled || !idle())
            return;
        m_filledMs = double(m_timer.nsecsElapsed()) / 1e6;
        if (g_traceDepth > 0)
            std::printf("    at %8.3f filled\n", traceAt());
        m_filled = true;
        m_loop.quit();
    }

    QList<Provider*> m_stores;
    QList<bool> m_seen;
    bool m_started = false;
    bool m_filled = false;
    double m_filledMs = 0;
    QElapsedTimer m_timer;
    QEventLoop m_loop;
};

struct PageCase {
    const char* name;
    // Makes and shows the page, and starts what the program starts for its first screen.
    std::function<std::unique_ptr<QWidget>(AppContext&)> open;
    std::function<QList<Provider*>(AppContext&)> stores;
    // What the filled page shows, compared with the baseline's count.
    std::function<qint64(AppContext&, QWidget&)> shown;
    std::function<qint64(sqlite3*)> baseline;
};

template <typename Screen>
std::unique_ptr<QWidget> openPage(AppContext& context) {
    auto page = std::make_unique<Screen>(context);
    page->resize(1280, 800);
    page->show();
    return page;
}

int tableRows(QWidget& page) {
    auto* list = qobject_cast<ListPageBase*>(&page);
    return list ? list->table()->rowCount() : -1;
}

// `where` names the connection: the worker's or one beside it.
int traceStatement(unsigned, void* where, void* stmt, void* nanos) {
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
    std::printf("    at %8.3f sql %-6s %8.2f ms  %.160s\n", traceAt(),
                static_cast<const char*>(where), double(*static_cast<sqlite3_int64*>(nanos)) / 1e6,
                sql ? sql : "?");
    sqlite3_free(sql);
    return 0;
}

// A new context over the school, its database open, as the program has it before a page.
std::unique_ptr<AppContext> openContext(const QString& folder, const QString& school) {
    AppContext::Services services;
    services.fileDialogs = std::make_unique<NoDialogs>();
    services.preferencesFile = QDir(folder).filePath(QStringLiteral("preferences.ini"));
    // The dashboard's update check asks through the program's own dialogs.
    services.updateUi = &UpdateDialogs::create;
    auto context = std::make_unique<AppContext>(std::move(services));
    context->database().usePlace(school);
    auto db = bench::wait(context->database().database());
    if (g_traceDepth > 0) {
        static const char kWorker[] = "worker";
        static const char kBeside[] = "beside";
        const auto trace = [](SqlSession& s, const char* where) {
            sqlite3_trace_v2(s.handle(), SQLITE_TRACE_PROFILE, &traceStatement,
                             const_cast<char*>(where));
        };
        db->run([trace](SqlSession& s) { trace(s, kWorker); }).waitForFinished();
        // The connections of the reads beside the worker too: two reads at once take both.
        auto started = std::make_shared<std::atomic<int>>(0);
        const auto traceBeside = [trace, started](SqlSession& s) {
            trace(s, kBeside);
            ++*started;
            for (int i = 0; i < 1000 && *started < 2; ++i) QThread::msleep(1);
        };
        QFuture<void> first = db->read(traceBeside);
        QFuture<void> second = db->read(traceBeside);
        first.waitForFinished();
        second.waitForFinished();
    }
    bench::wait(context->schoolProvider().loadSchool());
    return context;
}

// Every store of the program that a page loads.
QList<Provider*> everyStore(AppContext& c) {
    return {&c.studentProvider(),    &c.teacherProvider(), &c.parentProvider(),
            &c.classProvider(),      &c.subjectProvider(), &c.examProvider(),
            &c.feeChallanProvider(), &c.salaryProvider(),  &c.eventProvider(),
            &c.expenseProvider()};
}

// Turns the event loop until none of `stores` is loading, or two minutes have passed.
void waitIdle(const QList<Provider*>& stores) {
    const auto busy = [&stores] {
        return std::any_of(stores.begin(), stores.end(),
                           [](const Provider* p) { return p->isLoading(); });
    };
    QElapsedTimer waited;
    waited.start();
    while (busy()) {
        if (waited.elapsed() > 120000) {
            std::fprintf(stderr, "the reads after the first screen did not end\n");
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// One first visit: milliseconds from the page's first load request (the first of its stores
// to start loading) to its stores idle and the page filled from them; `shown` gets what it
// then shows.
double firstVisit(const PageCase& page, const QString& folder, const QString& school,
                  qint64* shown) {
    std::unique_ptr<AppContext> context = openContext(folder, school);
    LoadWatch watch(page.stores(*context));
    std::unique_ptr<QWidget> widget = page.open(*context);
    if (!watch.waitDone(120000))
        std::fprintf(stderr, "%s: the first load did not end\n", page.name);
    const double ms = watch.elapsedMs();
    *shown = page.shown(*context, *widget);
    // What the page reads after its first screen (untimed) ends before the next visit starts.
    waitIdle(everyStore(*context));
    widget.reset();
    context.reset();
    return ms;
}

// ---------------------------------------------------------------- the pages

// The first page of classes, each with its students counted and its teacher's name; the
// count comes first, for the sum compared with the page.
const char* const kClassPage =
    "SELECT (SELECT COUNT(*) FROM students s WHERE s.class_name = c.class_name AND s.section = "
    "c.section) AS student_count, c.*, t.name AS teacher_name FROM classes c LEFT JOIN teachers "
    "t ON c.teacher_id = t.id "
    "ORDER BY c.class_name COLLATE NATURAL_ORDER ASC, c.section ASC, c.id ASC LIMIT 10";

std::vector<PageCase> pages() {
    std::vector<PageCase> out;
    out.push_back(
        {"dashboard", &openPage<DashboardScreen>, &everyStore,
         [](AppContext& c, QWidget&) { return qint64(c.studentProvider().students().size()); },
         [](sqlite3* db) {
             // What the figures are drawn from: every student and teacher (their counts and
             // the newest of them), the exams, and the aggregates of the other stores.
             const qint64 students = rawRows(db, "SELECT * FROM students ORDER BY name ASC");
             rawRows(db, "SELECT * FROM teachers ORDER BY name ASC");
             rawRows(db, "SELECT * FROM exams ORDER BY exam_date ASC, start_time ASC");
             rawRows(db,
                     "SELECT COUNT(*), COALESCE(SUM(CAST(COALESCE(capacity, 30) AS INTEGER)), 0) "
                     "FROM classes");
             rawRows(db,
                     "SELECT COUNT(*), COUNT(CASE WHEN is_active = 1 THEN 1 END) FROM subjects");
             const QDate today = QDate::currentDate();
             rawRows(db,
                     "SELECT COALESCE(SUM(CASE WHEN status = 'pending' THEN total_amount END), 0), "
                     "COUNT(CASE WHEN status = 'pending' THEN 1 END), "
                     "COALESCE(SUM(CASE WHEN status = 'paid' THEN total_amount END), 0), "
                     "COALESCE(SUM(CASE WHEN status = 'paid' AND substr(created_at, 1, 7) = ? "
                     "THEN total_amount END), 0), "
                     "COALESCE(SUM(CASE WHEN status = 'paid' AND substr(created_at, 1, 7) = ? "
                     "THEN total_amount END), 0) FROM fee_challans",
                     {monthPrefix(today), monthPrefix(today.addMonths(-1))});
             rawRows(db,
                     "SELECT * FROM fee_challans WHERE created_at > ? ORDER BY created_at DESC "
                     "LIMIT 5",
                     {Clock::now().addMSecs(-7LL * 24 * 3600 * 1000).toIsoString()});
             rawRows(db,
                     "SELECT COALESCE(SUM(total_salary), 0) FROM salaries WHERE status = 'paid'");
             rawRows(db, "SELECT * FROM salaries WHERE month = ? AND year = ?",
                     {thisMonth(), qint64(today.year())});
             rawRows(db,
                     "SELECT COALESCE(SUM(amount), 0), COUNT(*) FROM expenses WHERE "
                     "substr(expense_date, 1, 7) = ?",
                     {monthPrefix(today)});
             rawRows(db, "SELECT * FROM events WHERE start_date > ? ORDER BY start_date LIMIT 10",
                     {isoNow()});
             return students;
         }});
    out.push_back(
        {"students",
         [](AppContext& c) {
             std::unique_ptr<QWidget> page = openPage<StudentsScreen>(c);
             // The main window's loads that fill the page and its guardian cells.
             detach(c.studentProvider().loadStudents());
             detach(c.parentProvider().loadParents());
             return page;
         },
         [](AppContext& c) -> QList<Provider*> {
             return {&c.studentProvider(), &c.parentProvider()};
         },
         [](AppContext& c, QWidget& page) {
             // Listed students whose guardian the page can name.
             QSet<qint64> parents;
             for (const ParentPtr& p : c.parentProvider().allParents())
                 if (p->id)
                     parents.insert(*p->id);
             qint64 n = 0;
             for (const StudentPtr& s : static_cast<StudentsScreen&>(page).visibleStudents())
                 n += s->parentId && parents.contains(*s->parentId) ? 1 : 0;
             return n;
         },
         [](sqlite3* db) {
             qint64 withGuardian = 0;
             rawRows(db,
                     "SELECT p.name IS NOT NULL, s.*, p.name AS guardian_name FROM students s "
                     "LEFT JOIN parents p ON p.id = s.parent_id ORDER BY s.name ASC",
                     {}, &withGuardian);
             return withGuardian;
         }});
    // The teacher column comes with the page's classes; the teachers, read after them, are
    // the form's and the search's.
    out.push_back({"classes", &openPage<ClassesScreen>,
                   [](AppContext& c) -> QList<Provider*> { return {&c.classProvider()}; },
                   [](AppContext& c, QWidget& page) {
                       // The students counted on the first page.
                       const auto& screen = static_cast<ClassesScreen&>(page);
                       qint64 n = 0;
                       for (const ClassPtr& k : c.classProvider().classes())
                           n += screen.studentCount(*k);
                       return n;
                   },
                   [](sqlite3* db) {
                       rawRows(db, "SELECT COUNT(*) FROM classes");
                       qint64 counted = 0;
                       rawRows(db, kClassPage, {}, &counted);
                       return counted;
                   }});
    out.push_back({"fee challans", &openPage<FeeChallansScreen>,
                   [](AppContext& c) -> QList<Provider*> {
                       // The table names each challan's student from the challans' own read;
                       // the students, for the panel and the slip, are read after it.
                       return {&c.feeChallanProvider()};
                   },
                   [](AppContext& c, QWidget& page) { return qint64(tableRows(page)); },
                   [](sqlite3* db) {
                       // The preset month's challans, each with its student's name.
                       return rawRows(
                           db,
                           "SELECT f.*, s.name FROM fee_challans f LEFT JOIN students s ON "
                           "s.id = f.student_id WHERE f.month = ? ORDER BY f.created_at DESC",
                           {thisMonth()});
                   }});
    out.push_back(
        {"salaries", &openPage<SalaryManagementScreen>,
         // The rows bring their teachers' names: the teachers, read beside them, are the
         // dialogs' and the panel's, and change nothing in the table.
         [](AppContext& c) -> QList<Provider*> { return {&c.salaryProvider()}; },
         [](AppContext&, QWidget& page) { return qint64(tableRows(page)); },
         [](sqlite3* db) {
             return rawRows(
                 db,
                 "SELECT sa.*, t.name FROM salaries sa LEFT JOIN teachers t ON t.id = "
                 "sa.teacher_id WHERE sa.month = ? ORDER BY sa.year DESC, sa.created_at DESC",
                 {thisMonth()});
         }});
    out.push_back({"expenses", &openPage<ExpensesScreen>,
                   [](AppContext& c) -> QList<Provider*> { return {&c.expenseProvider()}; },
                   [](AppContext&, QWidget& page) { return qint64(tableRows(page)); },
                   [](sqlite3* db) {
                       rawRows(db, "SELECT COUNT(*) FROM expenses");
                       return rawRows(db,
                                      "SELECT * FROM expenses ORDER BY expense_date DESC LIMIT 10");
                   }});
    out.push_back({"events", &openPage<EventsScreen>,
                   [](AppContext& c) -> QList<Provider*> { return {&c.eventProvider()}; },
                   [](AppContext&, QWidget& page) { return qint64(tableRows(page)); },
                   [](sqlite3* db) {
                       rawRows(db, "SELECT COUNT(*) FROM events");
                       return rawRows(db, "SELECT * FROM events ORDER BY start_date ASC LIMIT 10");
                   }});
    // The schedule cards and the figures come from the exams alone; the page reads the
    // editor's classes and subjects, and the teachers, after them.
    out.push_back({"exams", &openPage<ExamScreen>,
                   [](AppContext& c) -> QList<Provider*> { return {&c.examProvider()}; },
                   [](AppContext& c, QWidget&) { return qint64(c.examProvider().exams().size()); },
                   [](sqlite3* db) {
                       return rawRows(db,
                                      "SELECT * FROM exams ORDER BY exam_date ASC, start_time ASC");
                   }});
    out.push_back({"parents", &openPage<ParentsScreen>,
                   [](AppContext& c) -> QList<Provider*> {
                       return {&c.parentProvider(), &c.studentProvider()};
                   },
                   [](AppContext& c, QWidget& page) {
                       // The children counted on the first page.
                       qint64 n = 0;
                       for (const ParentPtr& p : static_cast<ParentsScreen&>(page).visibleParents())
                           n += c.studentProvider().getStudentCountByParentId(p->id.value_or(0));
                       return n;
                   },
                   [](sqlite3* db) {
                       rawRows(db, "SELECT COUNT(*) FROM parents");
                       qint64 children = 0;
                       rawRows(
                           db,
                           "SELECT (SELECT COUNT(*) FROM students s WHERE s.parent_id = p.id), p.* "
                           "FROM (SELECT * FROM parents ORDER BY name ASC LIMIT 12) p",
                           {}, &children);
                       return children;
                   }});
    return out;
}

double medianOf(std::vector<double> v) {
    return bench::median(std::move(v));
}

void measurePages(const QString& folder, const QString& school, const QString& only) {
    const QByteArray size =
        bench::tiny() ? QByteArray::number(shared_school::kTinyStudents) : QByteArray("100,000");
    for (const PageCase& page : pages()) {
        if (!only.isEmpty() && only != QString::fromLatin1(page.name))
            continue;
        std::vector<double> ours, baseline;
        qint64 shown = -1, rows = -1;
        // A page of a few milliseconds is judged near the floor, where one run held up by
        // another process moves a median of five: it takes more runs, as many as a second of
        // its first visits.
        int runs = bench::sized(5, 1);
        for (int i = 0; i < runs; ++i) {
            ours.push_back(firstVisit(page, folder, school, &shown));
            // A first visit on the raw side too: a new connection, its schema read by the
            // statement the program runs before any page (the school's row), untimed.
            sqlite3* raw = openRaw(school);
            rawRows(raw, "SELECT * FROM schools LIMIT 1");
            QElapsedTimer timer;
            timer.start();
            rows = page.baseline(raw);
            baseline.push_back(double(timer.nsecsElapsed()) / 1e6);
            sqlite3_close(raw);
            if (i == 0 && !bench::tiny() && ours.front() < 20)
                runs = 31;
        }
        const QByteArray what = QByteArray(page.name) + " first load at " + size + " students";
        bench::expectSame(what.constData(), shown, rows);
        line(what.constData(), medianOf(ours), medianOf(baseline), "ms");
        std::fflush(stdout);
        bench::expectWithinFloor(what.toStdString(), medianOf(ours), medianOf(baseline));
    }
}

// ---------------------------------------------------------------- the students PDF

void measureStudentsPdf(const QString& folder, const QString& school) {
    std::unique_ptr<AppContext> context = openContext(folder, school);
    bench::wait(context->studentProvider().loadStudents());
    const RecordList<StudentModel> students = context->studentProvider().students();
    const QString name = context->schoolProvider().school()
                             ? context->schoolProvider().school()->name
                             : QStringLiteral("School");
    const QDate today = QDate::currentDate();
    const int runs = bench::sized(5, 1);

    // The page's export: sorted into its groups, laid out and written.
    QByteArray ours;
    std::vector<double> oursMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        ours = students_report::pdfBytes(students, name, today);
        oursMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    // The same steps made ahead; only their drawing is timed.
    const pdf::LaidOutDocument laid =
        students_report::buildReport(students_report::sortedForReport(students), name, today)
            .layout();
    const std::vector<bench::RawPage> pages = bench::rawPages(laid);
    QByteArray raw;
    std::vector<double> rawMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        raw = bench::writeRaw(pages);
        rawMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const QByteArray size =
        bench::tiny() ? QByteArray::number(shared_school::kTinyStudents) : QByteArray("100,000");
    const QByteArray what = "students PDF at " + size + " students";
    bench::expectSame(QByteArray(what + " pages").constData(), bench::pageObjects(ours),
                      bench::pageObjects(raw));
    bench::expect(!ours.isEmpty() && bench::pageObjects(ours) > 0,
                  QByteArray(what + " was written").constData());
    line(what.constData(), medianOf(oursMs), medianOf(rawMs), "ms");
    if (!bench::tiny())
        bench::expect(medianOf(oursMs) < 2000,
                      QByteArray(what + " built in under 2 s").constData());
}

}  // namespace

int main(int argc, char** argv) {
    bench::takeTinyArgument(argc, argv);
    // "--page <name>" measures one page only (or "pdf"), for profiling.
    QString only;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--page") == 0)
            only = QString::fromLocal8Bit(argv[i + 1]);
    g_traceDepth = qEnvironmentVariableIntValue("HALCYN_BENCH_TRACE_SQL");
    QTemporaryDir folder;
    prepareBenchProcess(folder.path());
    const std::optional<QString> school = shared_school::prepare(argc, argv, folder.path());
    if (!school) {
        std::fprintf(stderr, "preparing the school failed\n");
        return 1;
    }
    QApplication app(argc, argv);
    applyKitTheme();
    try {
        if (only != u"pdf")
            measurePages(folder.path(), *school, only);
        if (only.isEmpty() || only == u"pdf")
            measureStudentsPdf(folder.path(), *school);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return bench::finish();
}
