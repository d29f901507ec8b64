#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace {

// What `make -n <target>` would run in the source tree: its commands, one a line.
QStringList plannedCommands(const QString& target) {
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The suite may itself run under make, whose flags and job server must not reach this one;
    // nor may a folder or flags set for the suite's own build.
    for (const char* name :
         {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "BUILD", "RUN_BUILD", "CMAKE_FLAGS", "JOBS"})
        env.remove(QString::fromLatin1(name));
    make.setProcessEnvironment(env);
    make.start(QStringLiteral("make"),
               {QStringLiteral("-n"), QStringLiteral("-C"), QStringLiteral(HALCYN_SOURCE_DIR),
                QStringLiteral("--no-print-directory"), target});
    if (!make.waitForFinished(30000) || make.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(make.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The folder and build type of a target's configure step ("cmake -S . -B <folder> ..."); the
// type is empty when none is given.
struct Configured {
    QString folder;
    QString buildType;
};

std::optional<Configured> configured(const QStringList& commands) {
    static const QRegularExpression configure(QStringLiteral(R"(^\s*cmake -S \S+ -B (\S+)(.*)$)"));
    static const QRegularExpression type(QStringLiteral(R"(-DCMAKE_BUILD_TYPE=(\S+))"));
    for (const QString& c : commands) {
        const QRegularExpressionMatch m = configure.match(c);
        if (!m.hasMatch())
            continue;
        return Configured{m.captured(1), type.match(m.captured(2)).captured(1)};
    }
    return std::nullopt;
}

// The program the README starts is the optimised build the benchmarks measure, kept apart
// from the faster-compiling build the tests use.
TEST(MakeRunTest, StartsTheOptimisedBuildTheBenchmarksMeasureFromAFolderOfItsOwn) {
    const QStringList run = plannedCommands(QStringLiteral("run"));
    const std::optional<Configured> runBuild = configured(run);
    const std::optional<Configured> benchBuild =
        configured(plannedCommands(QStringLiteral("bench")));
    const std::optional<Configured> testBuild = configured(plannedCommands(QStringLiteral("test")));
    ASSERT_TRUE(runBuild && benchBuild && testBuild) << run.join(u'\n').toStdString();

    EXPECT_TRUE(runBuild->buildType == u"Release" || runBuild->buildType == u"RelWithDebInfo")
        << runBuild->buildType.toStdString();
    EXPECT_EQ(runBuild->buildType.toStdString(), benchBuild->buildType.toStdString());
    EXPECT_NE(runBuild->folder.toStdString(), testBuild->folder.toStdString());
    EXPECT_NE(runBuild->folder.toStdString(), benchBuild->folder.toStdString());
    EXPECT_EQ(run.constLast().trimmed().toStdString(),
              QString(runBuild->folder + QStringLiteral("/halcyn")).toStdString());
}

}  // namespace
