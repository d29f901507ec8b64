// The exam schedules list over about 50,000 generated exams in many schedules:
// the list view's refresh after the exam store notifies (the grouping, the
// four figures, the schedule cards and the repaint), against the same grouping
// and figures written as a plain loop (the same name extraction and the same
// hash inserts). Prints "<what>: <ours> vs <baseline> ratio <r>" and the whole
// refresh against one frame. With "--tiny": a few schedules, a few runs, and only the check
// that the page and the plain loop group alike.

#include "bench_support.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "dbgen/dbgen.h"
#include "fluent/theme.h"
#include "list_pages/list_bench.h"
#include "platform/process_setup.h"
#include "providers/exam_provider.h"
#include "rules/exam_rules.h"
#include "screens/exams/exam_screen.h"
#include "utilities/custom_theme.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

namespace {

using namespace list_bench;

constexpr double kFrameMs = 1000.0 / 60.0;

QString schoolFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("school_exams.db"));
}

bool generate(int argc, char** argv, const QString& folder) {
    dbgen::GenerateOptions options;
    options.students = bench::sized(500, 100);
    options.classes = 12;
    options.sections = 4;
    options.months = 1;
    options.timetable = false;
    // 48 class-sections, six days a schedule: 174 schedules make 50,112 exams.
    options.examSchedules = bench::sized(174, 3);
    return generateSchool(argc, argv, schoolFile(folder), options);
}

struct HandOverview {
    QList<exam_rules::ExamList> schedules;
    qsizetype classes = 0;
    qsizetype subjects = 0;
    qsizetype classPairs = 0;
};

// The grouping and the figures with nothing else: one name extraction and
// the hash inserts per exam.
HandOverview handLoop(const exam_rules::ExamList& exams) {
    HandOverview out;
    QHash<QString, qsizetype> scheduleAt;
    QSet<QString> classes, subjects;
    QSet<QPair<qsizetype, QString>> pairs;
    for (const ExamPtr& e : exams) {
        const QString name = exam_rules::extractExamScheduleName(e->name);
        auto at = scheduleAt.find(name);
        if (at == scheduleAt.end()) {
            at = scheduleAt.insert(name, out.schedules.size());
            out.schedules.append(exam_rules::ExamList());
        }
        out.schedules[*at].append(e);
        classes.insert(e->classId);
        subjects.insert(e->subjectId);
        pairs.insert({*at, e->classId});
    }
    out.classes = classes.size();
    out.subjects = subjects.size();
    out.classPairs = pairs.size();
    return out;
}

void measure(const QString& folder) {
    const std::unique_ptr<AppContext> owned = benchContext(folder, schoolFile(folder));
    AppContext& context = *owned;
    ExamProvider& store = context.examProvider();

    ExamScreen screen(context);
    screen.resize(1280, 800);
    bool loaded = false;
    QObject::connect(&screen, &ExamScreen::firstLoadFinished, [&] { loaded = true; });
    screen.show();
    while (!loaded) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    screen.flushRefresh();
    QCoreApplication::processEvents();
    const exam_rules::ExamList& exams = store.exams();

    // One notification of the store, as after a write, and the page's redraw.
    auto refresh = [&] {
        Q_EMIT store.changed();
        screen.flushRefresh();
        screen.repaint();
    };
    HandOverview hand;
    const double ours = medianMs(refresh, runs(21));
    const double baseline = medianMs([&] { hand = handLoop(exams); }, runs(21));
    const exam_rules::ExamOverview& shown = screen.overview();
    bench::expect(!exams.isEmpty(), "the exam store read exams");
    bench::expectSame("exam schedules", shown.schedules.size(), hand.schedules.size());
    bench::expectSame("exam classes involved", shown.classesInvolved, hand.classes);
    bench::expectSame("exam subjects", shown.subjects, hand.subjects);
    const QByteArray what = "exam list refresh (" + QByteArray::number(exams.size()) +
                            " exams in " + QByteArray::number(shown.schedules.size()) +
                            " schedules; grouping, figures, cards, repaint)";
    line(what.constData(), ours, baseline, "ms");
    line("exam list refresh against one frame", ours, kFrameMs, "ms");
    const double rules = medianMs([&] { (void)exam_rules::overview(exams); }, runs(21));
    line("exam list grouping and figures of the page's rules", rules, baseline, "ms");
}

}  // namespace

int main(int argc, char** argv) {
    return list_bench::runOverOneSchool(argc, argv, &generate, &measure);
}
