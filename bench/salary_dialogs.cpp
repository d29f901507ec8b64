// The salary dialogs at the largest sizes the shared school holds, each against 100 ms: the
// salary history of a teacher with ten years of salaries (120 records), from the request to
// the dialog drawn; and "Generate Salary" over all 600 teachers (this month's salaries taken
// out first, so that every teacher is offered): its opening to the list drawn, "Select all"
// ticking the 600, and one teacher unticked and ticked again among the 600. Each prints "<what>:
// <ours> vs 100.00 ms ratio <r>". At --tiny, the shared school's tiny size, with the checks that
// the history shows every record and the dialog every teacher.

#include "bench_support.h"
#include "components/teacher_salary_dialogs.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "list_pages/list_bench.h"
#include "models/date_text.h"
#include "models/salary_model.h"
#include "platform/clock.h"
#include "providers/salary_provider.h"
#include "providers/school_provider.h"
#include "providers/teacher_provider.h"
#include "rules/teacher_salary.h"
#include "screens/salaries/generate_salary_dialog.h"
#include "screens/salaries/salary_management_screen.h"
#include "screens/teachers/teachers_screen.h"
#include "shared_school.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>

#include <vector>

namespace {

using namespace list_bench;
using shared_school::waitUntil;

constexpr int kYears = 10;

template <typename T>
T* shownDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Milliseconds from `start` to its result drawn: the events it queued handled, then the
// window painted.
double timed(const std::function<void()>& start, const std::function<QWidget*()>& window) {
    QElapsedTimer timer;
    timer.start();
    start();
    QWidget* shown = nullptr;
    waitUntil([&] {
        QCoreApplication::processEvents();
        shown = window();
        return shown != nullptr;
    });
    shown->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Gives the teacher salaries for every month of the last ten years it has none of.
void fillTenYears(AppContext& context, const TeacherModel& teacher) {
    auto db = bench::wait(context.database().database());
    const qint64 id = teacher.id.value_or(0);
    const int thisYear = QDate::currentDate().year();
    QFuture<void> filled = db->run([teacher, id, thisYear](SqlSession& s) {
        QSet<QString> held;
        s.rawQueryEach(
            QStringLiteral("SELECT month, year FROM salaries WHERE teacher_id = ?"), {id},
            [&held](const Row& r) {
                held.insert(r.valueAt(0).toDisplayString() + u' ' + r.valueAt(1).toDisplayString());
            });
        SqlTransaction tx(s);
        for (int year = thisYear - kYears + 1; year <= thisYear; ++year)
            for (int month = 1; month <= 12; ++month) {
                const SalaryModel record =
                    teacher_salary::monthRecord(teacher, month, year, Clock::now());
                if (!held.contains(record.month + u' ' + QString::number(year)))
                    s.insert(QStringLiteral("salaries"), record.toMap());
            }
        tx.commit();
    });
    filled.waitForFinished();
}

void measureHistory(AppContext& context) {
    bench::wait(context.teacherProvider().loadTeachers());
    TeacherPtr teacher;
    for (const TeacherPtr& t : context.teacherProvider().teachers())
        if (t->id && teacher_salary::hasSalary(*t)) {
            teacher = t;
            break;
        }
    bench::expect(bool(teacher), "a teacher with a salary");
    if (!teacher)
        return;
    fillTenYears(context, *teacher);
    TeachersScreen screen(context);
    screen.resize(1280, 800);
    screen.show();
    waitUntil([&] {
        return !context.teacherProvider().isLoading() && !context.salaryProvider().isLoading();
    });
    // What the teacher's details read when they show, and the button hands the dialog.
    const QList<SalaryPtr> records =
        bench::wait(context.salaryProvider().readSalariesOfTeacher(*teacher->id));
    bench::expectSame("salary history records", records.size(), kYears * 12);
    std::vector<double> ms;
    qsizetype shown = 0;
    for (int i = 0; i < runs(21); ++i) {
        ms.push_back(timed([&] { screen.showSalaryHistory(teacher, records); },
                           [] { return shownDialog<SalaryHistoryDialog>(); }));
        SalaryHistoryDialog* dialog = shownDialog<SalaryHistoryDialog>();
        shown = dialog->records().size();
        dialog->reject();
        waitUntil([] { return !shownDialog<SalaryHistoryDialog>(); });
        QCoreApplication::processEvents();
    }
    bench::expectSame("salary history rows shown", shown, records.size());
    const QByteArray what = "salary history dialog of a teacher with " +
                            QByteArray::number(records.size()) + " salaries (open, table, paint)";
    line(what.constData(), bench::median(ms), bench::kActionMs, "ms");
    bench::expectWithin(what.toStdString(), bench::median(ms));
}

void measureGenerate(AppContext& context) {
    // The month the dialog opens on, with no salary made yet: every teacher with a salary is
    // offered.
    const QDate today = QDate::currentDate();
    auto db = bench::wait(context.database().database());
    db->remove(QStringLiteral("salaries"), QStringLiteral("month = ? AND year = ?"),
               {date_text::monthName(today.month()), qint64(today.year())})
        .waitForFinished();
    SalaryManagementScreen screen(context);
    screen.resize(1280, 800);
    screen.show();
    waitUntil([&] {
        return !context.salaryProvider().isLoading() && !context.teacherProvider().isLoading() &&
               !context.teacherProvider().teachers().isEmpty();
    });
    QCoreApplication::processEvents();
    const auto idle = [](GenerateSalaryDialog* d) {
        return d && !d->isBusy() ? d : nullptr;
    };

    // Opening: the dialog reads the month's records and lists the teachers without one.
    std::vector<double> opening;
    qsizetype listed = 0;
    for (int i = 0; i < runs(11); ++i) {
        opening.push_back(
            timed([&] { screen.findChild<QAbstractButton*>(QStringLiteral("addButton"))->click(); },
                  [&] { return idle(shownDialog<GenerateSalaryDialog>()); }));
        GenerateSalaryDialog* d = shownDialog<GenerateSalaryDialog>();
        listed = d->availableTeachers().size();
        if (i + 1 < runs(11)) {
            d->reject();
            waitUntil([] { return !shownDialog<GenerateSalaryDialog>(); });
        }
    }
    GenerateSalaryDialog* dialog = shownDialog<GenerateSalaryDialog>();
    const qsizetype teachers = dialog->availableTeachers().size();
    bench::expect(teachers > 0, "the generate dialog offers teachers");

    std::vector<double> selectAll, tickOne;
    const qint64 first = dialog->availableTeachers().value(0)->id.value_or(0);
    for (int i = 0; i < runs(21); ++i) {
        if (dialog->selectedTeacherIds().size() == teachers)
            dialog->toggleSelectAll();  // every tick off, untimed
        QCoreApplication::processEvents();
        selectAll.push_back(timed([&] { dialog->toggleSelectAll(); }, [&] { return dialog; }));
        for (int twice = 0; twice < 2; ++twice)
            tickOne.push_back(
                timed([&] { dialog->toggleTeacherSelection(first); }, [&] { return dialog; }));
    }
    bench::expectSame("teachers ticked", dialog->selectedTeacherIds().size(), teachers);
    dialog->reject();
    waitUntil([] { return !shownDialog<GenerateSalaryDialog>(); });

    const QByteArray n = QByteArray::number(teachers);
    const QByteArray open = "generate salary dialog opening over " + QByteArray::number(listed) +
                            " teachers (read, list, paint)";
    const QByteArray all = "generate salary dialog \"Select all\" ticking " + n + " teachers";
    const QByteArray one = "generate salary dialog one teacher ticked among " + n + " ticked";
    for (const auto& [what, ms] :
         {std::pair{open, &opening}, std::pair{all, &selectAll}, std::pair{one, &tickOne}}) {
        line(what.constData(), bench::median(*ms), bench::kActionMs, "ms");
        bench::expectWithin(what.toStdString(), bench::median(*ms));
    }
}

void measure(const QString& folder, const QString& school) {
    const std::unique_ptr<AppContext> context = benchContext(folder, school);
    bench::wait(context->schoolProvider().loadSchool());
    measureHistory(*context);
    measureGenerate(*context);
}

}  // namespace

int main(int argc, char** argv) {
    return shared_school::runOverOneCopy(argc, argv, &measure);
}
