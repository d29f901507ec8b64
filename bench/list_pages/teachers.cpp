// The teachers page over a generated school of 10,000 teachers and a year of their salaries
// (120,000 records): one keystroke in the search box, through the page filter, the salary
// status lookups of the shown rows, the table refresh and the repaint, against the same
// substring tests over the same fields in a plain loop. Prints
// "<what>: <ours> vs <baseline> ratio <r>". With "--tiny": a few hundred teachers over two
// months, a few runs, and only the check that the page shows the rows the plain loop finds.

#include "bench_support.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "list_pages/list_bench.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"
#include "screens/teachers/teachers_screen.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace list_bench;

QString schoolFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("school_teachers.db"));
}

// In a child process, before this one makes its application object.
bool generate(int argc, char** argv, const QString& folder) {
    dbgen::GenerateOptions options;
    options.students = bench::sized(500, 50);
    options.teachers = bench::sized(10000, 300);
    options.months = bench::sized(12, 2);
    options.expenses = 10;
    options.timetable = false;
    options.examSchedules = 0;
    return generateSchool(argc, argv, schoolFile(folder), options);
}

// The fields the page searches, lower-cased once as the page keeps them.
QList<QStringList> searchedFields(const RecordList<TeacherModel>& teachers) {
    QList<QStringList> all;
    all.reserve(teachers.size());
    for (const TeacherPtr& t : teachers)
        all.append({t->name.toLower(), t->subject.toLower(),
                    t->employeeId.value_or(QString()).toLower(),
                    t->email.value_or(QString()).toLower(), t->phone.value_or(QString())});
    return all;
}

qsizetype plainMatches(const QList<QStringList>& fields, const QString& term) {
    qsizetype found = 0;
    for (const QStringList& f : fields)
        for (const QString& field : f)
            if (field.contains(term)) {
                ++found;
                break;
            }
    return found;
}

// Two terms that each find about one teacher in a hundred, used in turn so that every
// keystroke changes the result.
QStringList onePercentTerms(const QList<QStringList>& fields) {
    static const char* const candidates[] = {"mu", "ez", "an s", "ah", "ina", "ol", "ar", "is"};
    std::vector<std::pair<double, QString>> gaps;
    for (const char* c : candidates) {
        const QString term = QString::fromLatin1(c);
        const double share = double(plainMatches(fields, term)) / double(fields.size());
        gaps.emplace_back(std::abs(share - 0.01), term);
    }
    std::sort(gaps.begin(), gaps.end());
    return {gaps.at(0).second, gaps.at(1).second};
}

QCoro::Task<qint64> salaryRecords(DatabaseHelper& database) {
    auto db = co_await database.database();
    const Rows rows = co_await db->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM salaries"));
    co_return rows.value(0).value(QStringLiteral("n")).toInteger();
}

void measure(const QString& folder) {
    const std::unique_ptr<AppContext> owned = benchContext(folder, schoolFile(folder));
    AppContext& context = *owned;
    TeacherProvider& teachers = context.teacherProvider();
    SalaryProvider& salaries = context.salaryProvider();
    bench::wait(teachers.loadTeachers());
    bench::wait(salaries.loadSalaries());
    const qsizetype teacherCount = teachers.teachers().size();
    const qint64 salaryCount = bench::wait(salaryRecords(context.database()));

    TeachersScreen screen(context);
    screen.resize(1280, 800);
    screen.show();
    QCoreApplication::processEvents();
    while (teachers.isLoading() || salaries.isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();

    const QList<QStringList> fields = searchedFields(teachers.teachers());
    const QStringList terms = onePercentTerms(fields);
    auto* box = screen.findChild<SearchBox*>(QStringLiteral("searchBox"));
    int turn = 0;
    auto keystroke = [&] {
        RowPaintWatch rows(screen.table()->view());
        typeInto(box, terms.at(turn++ % 2));
        QCoreApplication::processEvents();
        rows.paintIfStale();
    };
    qsizetype sink = 0;
    auto plainLoop = [&] {
        sink += plainMatches(fields, terms.at(turn++ % 2));
    };
    keystroke();
    bench::expect(!screen.visibleRecords().isEmpty(), "the teachers search finds somebody");
    const double ours = medianMs(keystroke, runs(31));
    const double baseline = medianMs(plainLoop, runs(31));
    bench::expect(sink > 0, "the plain loop finds somebody");
    for (const QString& term : terms) {
        typeInto(box, term);
        QCoreApplication::processEvents();
        const QByteArray searched = "teachers search \"" + term.toUtf8() + "\"";
        bench::expectSame(searched.constData(), screen.visibleRecords().size(),
                          plainMatches(fields, term));
    }
    const QByteArray what = "teachers keystroke over " + QByteArray::number(teacherCount) +
                            " teachers and " + QByteArray::number(salaryCount) +
                            " salary records (page filter, status lookups, table refresh, "
                            "repaint)";
    line(what.constData(), ours, baseline, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    return list_bench::runOverOneSchool(argc, argv, &generate, &measure);
}
