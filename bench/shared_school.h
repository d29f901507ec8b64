#pragma once

// The school of a large office that the first-load, salary-run and bulk-delete benchmarks
// share: 100,000 students, 600 teachers, 12 classes of 26 sections and the generator's other
// defaults. It is generated once into the benchmark build folder and used again while its
// options and the generator's sources stay as they were (a stamp file beside it holds a hash
// of both); each program works on its own copy, since the measured runs write to it. At tiny
// size a school of a few hundred students is generated into the program's own folder and the
// large one is never made.

#include "bench_size.h"
#include "dbgen/dbgen.h"
#include "list_pages/list_bench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QString>
#include <QTemporaryDir>
#include <QTime>

#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

#ifndef HALCYN_BENCH_SCHOOLS
#error "HALCYN_BENCH_SCHOOLS names the folder of the shared school"
#endif
#ifndef HALCYN_DBGEN_SOURCES
#error "HALCYN_DBGEN_SOURCES names the generator's source folder"
#endif

namespace shared_school {

constexpr int kStudents = 100000;
constexpr int kTeachers = 600;
constexpr int kTinyStudents = 300;
constexpr int kTinyTeachers = 20;

// The school of today's date: its months, challans and events are those a clerk sees today,
// so a new day makes a new school.
inline dbgen::GenerateOptions options() {
    dbgen::GenerateOptions o;
    o.students = bench::sized(kStudents, kTinyStudents);
    o.teachers = bench::sized(kTeachers, kTinyTeachers);
    o.classes = 12;
    o.sections = bench::sized(26, 2);
    o.months = bench::sized(12, 2);
    o.now = Timestamp(QDateTime(QDate::currentDate(), QTime(9, 0)));
    return o;
}

// Every option as text, in a fixed order.
inline QByteArray describe(const dbgen::GenerateOptions& o) {
    QByteArray text;
    const auto put = [&text](const char* name, qint64 value) {
        text += name + QByteArray("=") + QByteArray::number(value) + '\n';
    };
    put("students", o.students);
    put("parents", o.parents.value_or(-1));
    put("classes", o.classes);
    put("sections", o.sections);
    put("naming", int(o.classNaming));
    put("teachers", o.teachers);
    put("subjects", o.subjects);
    put("months", o.months);
    put("expenses", o.expenses);
    put("events", o.events);
    put("timetable", o.timetable);
    put("periods", o.periods.value_or(-1));
    put("examSchedules", o.examSchedules);
    put("seed", qint64(o.seed));
    text += "now=" + (o.now ? o.now->toIsoString().toUtf8() : QByteArray()) + '\n';
    return text;
}

// A hash of the options and of every file of the generator's sources.
inline QByteArray stamp(const dbgen::GenerateOptions& o) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(describe(o));
    QStringList files;
    QDirIterator it(QStringLiteral(HALCYN_DBGEN_SOURCES), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(it.next());
    files.sort();
    for (const QString& name : files) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        hash.addData(name.toUtf8());
        hash.addData(f.readAll());
    }
    return hash.result().toHex();
}

inline QByteArray readStamp(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// The large school in the build folder, generated (in a child process, before this one makes
// its application object) when it is missing or its stamp differs. None when that failed.
inline std::optional<QString> largeSchool(int argc, char** argv) {
    const dbgen::GenerateOptions o = options();
    const QDir dir(QStringLiteral(HALCYN_BENCH_SCHOOLS));
    const QString path = dir.filePath(QStringLiteral("shared_school.db"));
    const QString stampPath = path + QStringLiteral(".stamp");
    // Programs started side by side wait for the one generating.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock())
        return std::nullopt;
    const QByteArray wanted = stamp(o);
    if (wanted.isEmpty())
        return std::nullopt;
    if (QFileInfo::exists(path) && readStamp(stampPath) == wanted)
        return path;
    QFile::remove(stampPath);
    QFile::remove(path);
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    std::printf("generating the shared school of %d students\n", o.students);
    std::fflush(stdout);
    if (!list_bench::generateSchool(argc, argv, part, o) || !QFile::rename(part, path)) {
        QFile::remove(part);
        return std::nullopt;
    }
    QFile out(stampPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(wanted + '\n') < 0)
        return std::nullopt;
    return path;
}

// The school this program measures, as a file of its own named `name` in `folder`: at tiny
// size generated there, otherwise a copy of the large school. None when that failed.
inline std::optional<QString> prepare(int argc, char** argv, const QString& folder,
                                      const QString& name = QStringLiteral("school.db")) {
    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    if (bench::tiny()) {
        if (!list_bench::generateSchool(argc, argv, target, options()))
            return std::nullopt;
        return target;
    }
    const std::optional<QString> large = largeSchool(argc, argv);
    if (!large || !QFile::copy(*large, target))
        return std::nullopt;
    return target;
}

// Runs the event loop until `done`, for at most `ms`; throws when it never came.
inline void waitUntil(const std::function<bool()>& done, int ms = 600000) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (!done())
        throw std::runtime_error("timed out");
}

// Runs `measure` with the application made and the kit's theme applied, after `prepared`
// (made before the application object exists) succeeded. What main returns.
inline int runPrepared(int argc, char** argv, bool prepared, const std::function<void()>& measure) {
    if (!prepared) {
        std::fprintf(stderr, "preparing the school failed\n");
        return 1;
    }
    QApplication app(argc, argv);
    list_bench::applyKitTheme();
    try {
        measure();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return bench::finish();
}

// The main of a program over one copy of the school: `measure(folder, school)`.
inline int runOverOneCopy(int argc, char** argv,
                          void (*measure)(const QString& folder, const QString& school)) {
    bench::takeTinyArgument(argc, argv);
    QTemporaryDir folder;
    list_bench::prepareBenchProcess(folder.path());
    const std::optional<QString> school = prepare(argc, argv, folder.path());
    return runPrepared(argc, argv, school.has_value(), [&] { measure(folder.path(), *school); });
}

// The main of a program whose runs write to the school: ours on one copy, the baseline on a
// second, made before the application object exists; `measure(folder, ours, baseline)`.
inline int runOverTwoCopies(int argc, char** argv,
                            void (*measure)(const QString& folder, const QString& ours,
                                            const QString& baseline)) {
    bench::takeTinyArgument(argc, argv);
    QTemporaryDir folder;
    list_bench::prepareBenchProcess(folder.path());
    const std::optional<QString> school =
        prepare(argc, argv, folder.path(), QStringLiteral("ours.db"));
    const QString copy = QDir(folder.path()).filePath(QStringLiteral("baseline.db"));
    return runPrepared(argc, argv, school && QFile::copy(*school, copy),
                       [&] { measure(folder.path(), *school, copy); });
}

}  // namespace shared_school
