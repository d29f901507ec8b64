// halcyn_dbgen_tool: writes a realistic Halcyn database for benchmarks,
// screenshots and manual checks.
//
//   halcyn_dbgen_tool --out big.db --students 100000
//   halcyn_dbgen_tool --app-database --students 800
//
// --out is required unless --app-database is given; --app-database writes to
// the place the application itself opens (halcyn.db under LOCALAPPDATA\Halcyn,
// with the application's fallbacks), and is refused while a database is there.
// Either way an existing file is never overwritten.

#include "dbgen.h"

#include "database/database_helper.h"
#include "platform/async.h"
#include "platform/errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

// Ties a command-line option to the int it fills. The pointer refers to main's own variables, so a
// list of these must not outlive them.
struct IntOption {
    QCommandLineOption option;
    int* target;
};

// Flushes at once because generation can take long: without it, the "Writing" line could sit in a
// buffer when stdout is a pipe or a file.
void print(FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

// Both parameters are taken by value because the coroutine can outlive the timer callback that
// starts it, and references would then dangle. No exception leaves the try block: a failure
// becomes a message and exit code 1.
QCoro::Task<> runTool(QString path, dbgen::GenerateOptions options) {
    int code = 0;
    // Must be read before generateFile runs. The handler below deletes the file only if it was
    // absent here, so a path refused because it already exists keeps its content.
    const bool existed = QFileInfo::exists(path);
    try {
        // mkpath also returns true when the folder is already there, so this fails only if it
        // cannot be made.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw AppException(QStringLiteral("Cannot create the folder of ") + path);
        print(stdout, QStringLiteral("Writing ") + QDir::toNativeSeparators(path) + u'\n');
        const dbgen::GenerateReport report = co_await dbgen::generateFile(path, options);
        print(stdout, report.summary());
    } catch (...) {
        print(stderr,
              QStringLiteral("halcyn_dbgen_tool: ") + errorText(std::current_exception()) + u'\n');
        code = 1;
        // Half a database is worse than none.
        if (!existed)
            QFile::remove(path);
    }
    // Success and failure both arrive here; the code becomes the return value of app.exec() in
    // main.
    QCoreApplication::exit(code);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // With TZ unset, glibc looks at /etc/localtime again on every local-time
    // conversion, and a large school needs millions of them; naming the same
    // file halves the run. Set before any thread starts.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("halcyn_dbgen_tool"));

    dbgen::GenerateOptions options;
    // A negative value means "not given" and leaves options.parents empty, so the share of the
    // students applies. An explicit 0 is passed on as 0.
    int parents = -1;
    int seed = 1;
    int timetable = 1;
    // Here 0 means "not given", so --periods 0 gives the same day as leaving the option out.
    int periods = 0;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a realistic Halcyn database."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("The database file to create."),
                                 QStringLiteral("file"));
    const QCommandLineOption appDatabase(
        QStringLiteral("app-database"),
        QStringLiteral("Create the database at the application's own place instead of --out."));
    const QCommandLineOption now(
        QStringLiteral("now"),
        QStringLiteral(
            "The present moment the data is built around, such as 2025-03-14T11:30 "
            "(default: the clock). With the same --now and --seed the output is the same."),
        QStringLiteral("time"));
    const QCommandLineOption grades(
        QStringLiteral("grades"),
        QStringLiteral("Name the classes \"Grade 1\".. instead of \"1\".."));
    auto number = [](const char* name, const char* help) {
        return QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help),
                                  QStringLiteral("n"));
    };
    // Each target keeps its default unless its option is given. Options that need a conversion or
    // a "not given" value point to a local int, which is moved into the options after the loop.
    const QList<IntOption> numbers = {
        {number("students", "Students (default 500)."), &options.students},
        {number("parents", "Parents (default 70% of the students)."), &parents},
        {number("classes", "Class names (default 12)."), &options.classes},
        {number("sections", "Sections per class, A.. (default 4)."), &options.sections},
        {number("teachers", "Teachers (default 60)."), &options.teachers},
        {number("subjects", "Subjects (default 12)."), &options.subjects},
        {number("months", "Months of fee challans and salaries up to now (default 12)."),
         &options.months},
        {number("expenses", "Expenses (default 150)."), &options.expenses},
        {number("events", "Events (default 20)."), &options.events},
        {number("exam-schedules", "Exam schedules (default 2)."), &options.examSchedules},
        {number("exam-days", "Days of each exam schedule, at most one a subject (default 6)."),
         &options.examDays},
        {number("timetable",
                "1 for the school day and an active timetable, 0 for none (default 1)."),
         &timetable},
        {number("periods",
                "Teaching periods of a day without breaks, 1 to 20 (default: 8 periods with a "
                "break and lunch)."),
         &periods},
        {number("seed", "Random seed (default 1)."), &seed},
    };
    parser.addOption(out);
    parser.addOption(appDatabase);
    parser.addOption(now);
    parser.addOption(grades);
    for (const IntOption& o : numbers) parser.addOption(o.option);
    // Prints the help or reports an unknown option and ends the program itself, so the code below
    // sees only command lines that parsed.
    parser.process(app);

    for (const IntOption& o : numbers) {
        if (!parser.isSet(o.option))
            continue;
        // toInt accepts the whole text or nothing: "12abc" clears ok and stores 0, but the return
        // below keeps that 0 from being used. Ranges are not checked here; generate throws on bad
        // options.
        bool ok = false;
        *o.target = parser.value(o.option).toInt(&ok);
        if (!ok) {
            print(stderr, QStringLiteral("--") + o.option.names().first() +
                              QStringLiteral(" needs a whole number\n"));
            // Exit code 2 marks a bad command line, while 1 marks a failed generation.
            return 2;
        }
    }
    if (parents >= 0)
        options.parents = parents;
    // A negative seed wraps to a large unsigned number, -1 to 18446744073709551615, and so is
    // still a repeatable seed.
    options.seed = quint64(seed);
    options.timetable = timetable != 0;
    if (periods != 0)
        options.periods = periods;
    if (parser.isSet(now)) {
        options.now = Timestamp::parse(parser.value(now));
        if (!options.now) {
            print(stderr, QStringLiteral("--now needs an ISO-8601 date or date-time\n"));
            return 2;
        }
    }
    if (parser.isSet(grades))
        options.classNaming = dbgen::ClassNaming::Grades;

    QString path;
    // Equal answers mean that both options were given or neither was; exactly one gets past this
    // test.
    if (parser.isSet(out) == parser.isSet(appDatabase)) {
        print(stderr, QStringLiteral("Give either --out <file.db> or --app-database.\n"));
        return 2;
    }
    path = parser.isSet(out)
               ? parser.value(out)
               : QDir::fromNativeSeparators(DatabaseHelper::chooseDatabasePath(false));

    // Started from the event loop, so that an early failure's exit() is not lost.
    QTimer::singleShot(0, &app, [path, options] { detach(runTool(path, options)); });
    return app.exec();
}
