// Store reads against the same SQL run straight through the SQLite C API, over
// generated databases of 10,000 and 100,000 students (at --tiny, 300 students, with the check
// that both sides read the same number of rows).
#include "bench_support.h"

#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "models/fee_challan_model.h"
#include "models/parent_model.h"
#include "models/student_model.h"
#include "platform/process_setup.h"
#include "providers/fee_challan_provider.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// One generated school, its stores and a raw connection to the same file.
struct School {
    int students = 0;
    QString folder;
    // Declared before the stores, which are built on a reference to it: members are destroyed in
    // reverse order, so the stores go first.
    std::unique_ptr<DatabaseHelper> helper;
    std::unique_ptr<StudentProvider> studentStore;
    std::unique_ptr<ParentProvider> parentStore;
    std::unique_ptr<FeeChallanProvider> challanStore;
    // Opened read-only and closed by `main` before the school is deleted.
    sqlite3* raw = nullptr;
    // The count the generator reported; the middle page and the share of a search term are worked
    // out from it.
    qint64 parents = 0;
};

// Keyed by number of students and filled on first use, so the benchmarks of one size share one
// school. `main` frees the entries after the last run.
std::map<int, School*> g_schools;
// The rows each side read, by "<what>/<side>/<students>".
std::map<std::string, long long> g_rows;

// The library may call a benchmark's body several times while it settles the number of iterations;
// a later call overwrites the same key, for example "loadStudents/ours/300".
void noteRows(const char* what, const char* side, const benchmark::State& state, long long rows) {
    g_rows[std::string(what) + "/" + side + "/" + std::to_string(state.range(0))] = rows;
}

// Walks the "ours" entries and looks up the raw partner of each. For "parentPage/ours/300" the
// marker is found at 10 and is 6 characters long, so the partner is "parentPage" + "/raw/" +
// "300". A missing partner counts as -1, which no number of rows equals.
void checkRows() {
    for (const auto& [key, ours] : g_rows) {
        const auto at = key.find("/ours/");
        if (at == std::string::npos)
            continue;
        const std::string raw = key.substr(0, at) + "/raw/" + key.substr(at + 6);
        const auto found = g_rows.find(raw);
        bench::expectSame(key.c_str(), ours, found == g_rows.end() ? -1 : found->second);
    }
}
// Points at a local of `main`, set before the benchmarks run, since `school` puts its folders
// inside it.
QTemporaryDir* g_root = nullptr;

// Generating a school is slow, so the benchmarks call this before their timed loop; later calls
// for the same size return the one already built.
School& school(int students) {
    // A reference to the map's own slot: a new key starts as null, and the assignment below stores
    // the school in the map.
    School*& s = g_schools[students];
    if (s)
        return *s;
    s = new School;
    s->students = students;
    s->folder = g_root->filePath(QString::number(students));
    QDir().mkpath(s->folder + QStringLiteral("/Halcyn"));
    // The helper is made without a path, so the variable has to name this school's folder before
    // the helper opens its database.
    qputenv("LOCALAPPDATA", s->folder.toUtf8());
    dbgen::GenerateOptions o;
    o.students = students;
    o.parents = students;
    o.classes = 12;
    o.sections = 4;
    o.months = 12;
    // A fixed clock keeps the March 2025 that the challan reads ask for at the same distance from
    // the school's present, whatever day the benchmark runs.
    o.now = Timestamp(QDate(2025, 6, 15), QTime(10, 0));
    const auto report =
        bench::wait(dbgen::generateFile(s->folder + QStringLiteral("/Halcyn/halcyn.db"), o));
    s->parents = report.rows(QStringLiteral("parents"));
    s->helper = std::make_unique<DatabaseHelper>();
    // Waiting here keeps the opening of the database out of the first timed read.
    bench::wait(s->helper->database());
    s->studentStore = std::make_unique<StudentProvider>(*s->helper);
    s->parentStore = std::make_unique<ParentProvider>(*s->helper);
    s->challanStore = std::make_unique<FeeChallanProvider>(*s->helper);
    sqlite3_open_v2((s->folder + QStringLiteral("/Halcyn/halcyn.db")).toUtf8().constData(), &s->raw,
                    SQLITE_OPEN_READONLY, nullptr);
    return *s;
}

// The text is fetched before its length, because the length must be that of the UTF-8 form the
// first call produces. NULL becomes a null string.
QString columnText(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, i)) : QString();
}

// Keeps NULL apart from an empty string, which `columnText` alone would leave to the caller. The
// type is asked first, as SQLite no longer defines it once a value has been converted.
std::optional<QString> optionalText(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL)
        return std::nullopt;
    return columnText(st, i);
}

std::optional<Timestamp> optionalDate(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL)
        return std::nullopt;
    return Timestamp::parse(columnText(st, i));
}

// SQLite hands back 0.0 for a NULL read as a real, so without the type test a missing fee would
// look like a fee of zero.
std::optional<double> optionalReal(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(st, i);
}

// The same test for integers: a NULL would otherwise read as 0, and a student without a parent
// would seem to have parent 0.
std::optional<qint64> optionalInt(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(st, i);
}

// The students read as the C API gives them, decoded straight into records.
QList<StudentModel> rawStudents(sqlite3* db) {
    // Columns are decoded by position from `SELECT *`, so the indexes 0 to 18 below must follow
    // the table's column order. A column added in the middle would shift the fields after it.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM students ORDER BY name ASC", -1, &st, nullptr);
    QList<StudentModel> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        StudentModel m;
        m.id = sqlite3_column_int64(st, 0);
        m.studentId = optionalText(st, 1);
        m.name = columnText(st, 2);
        m.email = optionalText(st, 3);
        m.phone = optionalText(st, 4);
        m.address = optionalText(st, 5);
        m.parentId = optionalInt(st, 6);
        m.className = columnText(st, 7);
        m.section = columnText(st, 8);
        m.rollNumber = columnText(st, 9);
        m.dateOfBirth = optionalDate(st, 10);
        m.gender = optionalText(st, 11);
        m.photoPath = optionalText(st, 12);
        m.registrationFee = optionalReal(st, 13);
        m.monthlyFee = optionalReal(st, 14);
        m.registrationRemarks = optionalText(st, 15);
        m.feeRemarks = optionalText(st, 16);
        m.createdAt = *Timestamp::parse(columnText(st, 17));
        m.updatedAt = *Timestamp::parse(columnText(st, 18));
        out.append(std::move(m));
    }
    sqlite3_finalize(st);
    return out;
}

// Decodes the row the statement stands on; the caller steps and finalizes it. The page and the
// search both select whole parent rows, so the indexes 0 to 9 serve both.
ParentModel rawParent(sqlite3_stmt* st) {
    ParentModel p;
    p.id = sqlite3_column_int64(st, 0);
    p.name = columnText(st, 1);
    p.email = optionalText(st, 2);
    p.phone = optionalText(st, 3);
    p.address = optionalText(st, 4);
    p.occupation = optionalText(st, 5);
    p.relationship = optionalText(st, 6);
    p.photoPath = optionalText(st, 7);
    p.createdAt = *Timestamp::parse(columnText(st, 8));
    p.updatedAt = *Timestamp::parse(columnText(st, 9));
    return p;
}

// Count, then one page by name: what the parent store's page read runs.
QList<ParentModel> rawParentPage(sqlite3* db, int limit, int page) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) as count FROM parents", -1, &st, nullptr);
    sqlite3_step(st);
    // The count is not needed here, but reading it is part of the work compared, and this keeps
    // the compiler from dropping the value.
    benchmark::DoNotOptimize(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT * FROM parents ORDER BY name ASC LIMIT ? OFFSET ?", -1, &st,
                       nullptr);
    sqlite3_bind_int(st, 1, limit);
    // Pages are numbered from 1: page 3 of 12 rows skips 24. The limit is widened before the
    // multiplication, so a far page does not overflow an int.
    sqlite3_bind_int64(st, 2, qint64(limit) * (page - 1));
    QList<ParentModel> out;
    while (sqlite3_step(st) == SQLITE_ROW) out.append(rawParent(st));
    sqlite3_finalize(st);
    return out;
}

QList<ParentModel> rawParentSearch(sqlite3* db, const QByteArray& term) {
    sqlite3_stmt* st = nullptr;
    // The inner query finds the ids and the outer one fetches and sorts those rows. The unary plus
    // on `name` keeps SQLite from using an index on it for the order, so it sorts the matches
    // instead of walking all parents by name.
    sqlite3_prepare_v2(
        db,
        "SELECT * FROM parents WHERE id IN (SELECT id FROM parents WHERE name LIKE ? "
        "OR phone LIKE ?) ORDER BY +name ASC",
        -1, &st, nullptr);
    // Matches the term anywhere in the name or phone. LIKE ignores case for ASCII letters, so "Mu"
    // also finds "mu".
    const QByteArray wrapped = '%' + term + '%';
    sqlite3_bind_text(st, 1, wrapped.constData(), int(wrapped.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, wrapped.constData(), int(wrapped.size()), SQLITE_TRANSIENT);
    QList<ParentModel> out;
    while (sqlite3_step(st) == SQLITE_ROW) out.append(rawParent(st));
    sqlite3_finalize(st);
    return out;
}

QList<FeeChallanModel> rawChallans(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT * FROM fee_challans WHERE status = ? AND month = ? AND year = ? "
                       "ORDER BY created_at DESC",
                       -1, &st, nullptr);
    // The stored status is "pending", while `challanFilterOurs` gives the store "Unpaid". Both
    // must select the same rows, since `checkRows` compares the two counts.
    sqlite3_bind_text(st, 1, "pending", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "March", -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, 2025);
    QList<FeeChallanModel> out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        FeeChallanModel c;
        c.id = sqlite3_column_int64(st, 0);
        c.studentId = sqlite3_column_int64(st, 1);
        c.month = columnText(st, 2);
        c.year = sqlite3_column_int64(st, 3);
        c.monthlyFee = sqlite3_column_double(st, 4);
        c.lateFee = optionalReal(st, 5);
        c.totalAmount = sqlite3_column_double(st, 6);
        c.status = columnText(st, 7);
        c.dueDate = *Timestamp::parse(columnText(st, 8));
        c.paidDate = optionalDate(st, 9);
        c.remarks = optionalText(st, 10);
        c.createdAt = *Timestamp::parse(columnText(st, 11));
        out.append(std::move(c));
    }
    sqlite3_finalize(st);
    return out;
}

// A term found in about 1% of the generated parents' names or phones.
QByteArray onePercentTerm(School& s) {
    // The candidates are tried in full searches on the raw connection. Both sides of the search
    // benchmark call this on the same data and so get the same term.
    static const char* const candidates[] = {"Mu", "Sø", "ez", "an S", "Ah", "ina", "ol", "ar"};
    QByteArray best;
    // Larger than a real gap can be, so the first candidate is taken and later ones must beat it.
    double bestGap = 1e9;
    for (const char* c : candidates) {
        const double share = double(rawParentSearch(s.raw, c).size()) / double(s.parents);
        // Distance from 1 %: shares of 0.4 % and 1.5 % give gaps of 0.006 and 0.005, so the second
        // term wins. On a tie the earlier one stays.
        const double gap = std::abs(share - 0.01);
        if (gap < bestGap) {
            bestGap = gap;
            best = c;
        }
    }
    return best;
}

void loadStudentsOurs(benchmark::State& state) {
    School& s = school(int(state.range(0)));
    // Each iteration blocks until the store's load has finished, so the time covers the whole load
    // and not just the request.
    for (auto _ : state) bench::wait(s.studentStore->loadStudents());
    noteRows("loadStudents", "ours", state, s.studentStore->students().size());
    // Compared with the number of students asked of the generator; a mismatch marks the run as
    // failed instead of reporting a time for the wrong work.
    if (s.studentStore->students().size() != s.students)
        state.SkipWithError("wrong count");
}
void loadStudentsRaw(benchmark::State& state) {
    School& s = school(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(rawStudents(s.raw));
    // One more read outside the timed loop, made only to count its rows.
    noteRows("loadStudents", "raw", state, rawStudents(s.raw).size());
}

void parentPageOurs(benchmark::State& state) {
    School& s = school(int(state.range(0)));
    // Integer division in pages of 12: 10,000 parents give 833 full pages and a middle of 416; 300
    // parents give 25 and 12.
    const int middle = int(s.parents / 12 / 2);
    bench::wait(s.parentStore->loadParents());
    for (auto _ : state) {
        // Paging forward to the middle is setup, so the clock is stopped for it and only the
        // reload of that page is measured.
        state.PauseTiming();
        while (s.parentStore->currentPage() < middle) s.parentStore->nextPage();
        state.ResumeTiming();
        bench::wait(s.parentStore->loadParents());
    }
    noteRows("parentPage", "ours", state, s.parentStore->parents().size());
    // A page in the middle must be full; fewer rows would mean the store stood somewhere else.
    if (s.parentStore->parents().size() != 12)
        state.SkipWithError("wrong page");
}
void parentPageRaw(benchmark::State& state) {
    School& s = school(int(state.range(0)));
    const int middle = int(s.parents / 12 / 2);
    // Uses the same page size and middle page as the store's side; page 416 starts after 4,980
    // rows.
    for (auto _ : state) benchmark::DoNotOptimize(rawParentPage(s.raw, 12, middle));
    noteRows("parentPage", "raw", state, rawParentPage(s.raw, 12, middle).size());
}

void parentSearchOurs(benchmark::State& state) {
    School& s = school(int(state.range(0)));
    // Chosen before the loop, as finding the term runs a search for each candidate.
    const QString term = QString::fromUtf8(onePercentTerm(s));
    for (auto _ : state) bench::wait(s.parentStore->loadParents(term));
    state.counters["matches"] = double(s.parentStore->parents().size());
    noteRows("parentSearch", "ours", state, s.parentStore->parents().size());
}
void parentSearchRaw(benchmark::State& state) {
    School& s = school(int(state.range(0)));
    const QByteArray term = onePercentTerm(s);
    for (auto _ : state) benchmark::DoNotOptimize(rawParentSearch(s.raw, term));
    noteRows("parentSearch", "raw", state, rawParentSearch(s.raw, term).size());
}

void challanFilterOurs(benchmark::State& state) {
    School& s = school(int(state.range(0)));
    // The same month and year as `rawChallans` binds, given through the store's own filter keys.
    const FilterMap filters{{QStringLiteral("status"), SqlValue("Unpaid")},
                            {QStringLiteral("month"), SqlValue("March")},
                            {QStringLiteral("year"), SqlValue(2025)}};
    for (auto _ : state) bench::wait(s.challanStore->loadChallans(filters));
    state.counters["matches"] = double(s.challanStore->challans().size());
    noteRows("challanFilter", "ours", state, s.challanStore->challans().size());
}
void challanFilterRaw(benchmark::State& state) {
    School& s = school(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(rawChallans(s.raw));
    noteRows("challanFilter", "raw", state, rawChallans(s.raw).size());
}

void registerReads() {
    using Body = void (*)(benchmark::State&);
    const std::pair<const char*, Body> reads[] = {
        {"loadStudents/ours", &loadStudentsOurs},   {"loadStudents/raw", &loadStudentsRaw},
        {"parentPage/ours", &parentPageOurs},       {"parentPage/raw", &parentPageRaw},
        {"parentSearch/ours", &parentSearchOurs},   {"parentSearch/raw", &parentSearchRaw},
        {"challanFilter/ours", &challanFilterOurs}, {"challanFilter/raw", &challanFilterRaw}};
    // Each size becomes an argument of the benchmark and reaches the body as `state.range(0)`,
    // which selects the school and ends the row key.
    const std::vector<int> sizes = bench::sized(std::vector<int>{10000, 100000}, {300});
    for (const auto& [name, body] : reads) {
        auto* b = benchmark::RegisterBenchmark(name, body)->Unit(benchmark::kMillisecond);
        for (int students : sizes) b->Arg(students);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::takeTinyArgument(argc, argv);
    prepareProcess();
    // A value already set in the environment is kept; otherwise the remote host is pointed at this
    // machine.
    if (qEnvironmentVariableIsEmpty("HALCYN_REMOTE_HOST"))
        qputenv("HALCYN_REMOTE_HOST", "http://127.0.0.1:9");
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    g_root = &root;
    bench::initialize(argc, argv);
    registerReads();
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Has to wait until the benchmarks are done, because the two sides of a read are noted by
    // separate runs.
    checkRows();
    // Each raw connection is closed and each school deleted while the application object and the
    // temporary folder still exist; both go only when `main` returns.
    for (auto& [n, s] : g_schools) {
        sqlite3_close(s->raw);
        delete s;
    }
    return bench::finish();
}
