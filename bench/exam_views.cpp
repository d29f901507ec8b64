// What a clerk waits for on the exams page, each timed from the click (or the picked date) to
// the page painted again, against the 100 ms of an action:
//  - the editor's date range widened from a week to 365 days, at 48 class-sections;
//  - the editor opened on a schedule of 300 class-sections by 7 days (2,100 papers);
//  - the details of a schedule of 300 class-sections by 6 days (1,800 papers).
// Each school is generated beside the others. Each prints "<what>: <ours> ms vs 100 ms ratio
// <r>". At --tiny, 4 and 8 class-sections, a few runs, no target, and the checks that the grid
// spans the range, the editor holds the schedule and the details list every paper.

#include "context/app_context.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/pickers.h"
#include "list_pages/list_bench.h"
#include "platform/clock.h"
#include "providers/class_provider.h"
#include "providers/exam_provider.h"
#include "screens/exams/exam_schedule_details.h"
#include "screens/exams/exam_schedule_editor.h"
#include "screens/exams/exam_screen.h"

#include <QDir>
#include <QLabel>

namespace {

using namespace list_bench;

QString schoolFile(const QString& folder, const char* name) {
    return QDir(folder).filePath(QLatin1String(name));
}

dbgen::GenerateOptions schoolOf(int classes, int sections, int examSchedules, int examDays) {
    dbgen::GenerateOptions o;
    o.students = bench::sized(600, 60);
    o.teachers = 40;
    o.classes = classes;
    o.sections = sections;
    o.months = 1;
    o.expenses = 10;
    o.events = 4;
    o.timetable = false;
    o.examSchedules = examSchedules;
    o.examDays = examDays;
    return o;
}

// The range change's school has no schedule; the editor's has its upcoming one of 7 days and
// the details' two past ones of 6 days.
bool generate(int argc, char** argv, const QString& folder) {
    return generateSchool(argc, argv, schoolFile(folder, "range.db"),
                          schoolOf(bench::sized(12, 2), 4, 0, 6)) &&
           generateSchool(argc, argv, schoolFile(folder, "editor.db"),
                          schoolOf(bench::sized(75, 2), 4, 2, 7)) &&
           generateSchool(argc, argv, schoolFile(folder, "details.db"),
                          schoolOf(bench::sized(75, 2), 4, 2, 6));
}

// The page over one school, shown at the larger window's size, its first loads done.
struct Shown {
    std::unique_ptr<AppContext> context;
    std::unique_ptr<ExamScreen> screen;
};

Shown openPage(const QString& folder, const char* school) {
    Shown s;
    s.context = benchContext(folder, schoolFile(folder, school),
                             QLatin1String(school) + QStringLiteral(".ini"));
    s.screen = std::make_unique<ExamScreen>(*s.context);
    s.screen->resize(1280, 800);
    bool loaded = false;
    QObject::connect(s.screen.get(), &ExamScreen::firstLoadFinished, [&] { loaded = true; });
    s.screen->show();
    while (!loaded) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    s.screen->flushRefresh();
    QCoreApplication::processEvents();
    return s;
}

// The page drawn as the window would draw it next: its pending layouts, then the paint.
void drawn(ExamScreen& screen) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    screen.repaint();
}

// The page drawn, and the turn of the event loop after it run out, as between two clicks.
void settled(ExamScreen& screen) {
    drawn(screen);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QAbstractButton* cardButton(ExamScreen& screen, const QString& schedule, const char* button) {
    for (QWidget* card : screen.findChildren<QWidget*>(QStringLiteral("scheduleCard"))) {
        auto* title = card->findChild<QLabel*>(QStringLiteral("cardTitle"));
        if (card->isVisibleTo(&screen) && title && title->text() == schedule)
            return card->findChild<QAbstractButton*>(QLatin1String(button));
    }
    return nullptr;
}

void report(const QByteArray& what, double ms) {
    line(what.constData(), ms, bench::kActionMs, "ms");
    bench::expectWithin(what.toStdString(), ms);
}

void measureRangeChange(const QString& folder) {
    Shown s = openPage(folder, "range.db");
    ExamScreen& screen = *s.screen;
    const RecordList<ClassModel> classes = s.context->classProvider().allClasses();
    screen.openEditor();
    settled(screen);
    ExamScheduleEditor* editor = screen.editor();
    const QDate first = screen.editorState().startDate;
    const int days = bench::sized(365, 30);
    const QDate week = first.addDays(6);
    const QDate last = first.addDays(days - 1);
    const double ms = medianAfter(
        [&] {
            Q_EMIT editor->endPicker()->dateChosen(week);
            settled(screen);
        },
        [&] {
            Q_EMIT editor->endPicker()->dateChosen(last);
            drawn(screen);
        },
        runs(7));
    bench::expect(!classes.isEmpty(), "the range school has classes");
    if (!classes.isEmpty()) {
        const qint64 id = *classes.last()->id;
        bench::expect(editor->cell(id, last) && !editor->cell(id, last.addDays(1)),
                      "the grid spans the chosen range");
    }
    report("exam editor date range widened to " + QByteArray::number(days) + " days at " +
               QByteArray::number(classes.size()) + " class-sections",
           ms);
}

void measureEditorOpen(const QString& folder) {
    Shown s = openPage(folder, "editor.db");
    ExamScreen& screen = *s.screen;
    const qsizetype classes = s.context->classProvider().allClasses().size();
    const QString schedule = QStringLiteral("Final Exams");
    QAbstractButton* edit = cardButton(screen, schedule, "Edit");
    bench::expect(edit, "the upcoming schedule's card offers Edit");
    if (!edit)
        return;
    const double ms = medianAfter(
        [&] {
            if (auto* cancel = screen.editor()->findChild<QAbstractButton*>("Cancel");
                cancel && screen.view() == ExamScreen::View::Editor)
                cancel->click();
            settled(screen);
            edit = cardButton(screen, schedule, "Edit");
        },
        [&] {
            edit->click();
            drawn(screen);
        },
        runs(7));
    const ExamEditorState& state = screen.editorState();
    bench::expect(screen.view() == ExamScreen::View::Editor, "Edit opened the editor");
    bench::expectSame("editor cells of the schedule", state.examGrid.cells().size(), classes * 7);
    // Sundays are skipped: seven papers may span eight days.
    const qint64 span = state.startDate.daysTo(state.endDate) + 1;
    bench::expect(span == 7 || span == 8, "the editor spans the schedule's days");
    const RecordList<ClassModel> all = s.context->classProvider().allClasses();
    if (!all.isEmpty()) {
        fluent::ComboBox* box = screen.editor()->cell(*all.last()->id, state.endDate);
        bench::expect(box && box->currentIndex() > 0, "the last class's last paper is shown");
    }
    report("exam editor opened on a schedule of " + QByteArray::number(classes) +
               " class-sections x 7 days",
           ms);
}

void measureDetails(const QString& folder) {
    Shown s = openPage(folder, "details.db");
    ExamScreen& screen = *s.screen;
    const QString schedules[2] = {QStringLiteral("Mid-Term Exams"), QStringLiteral("Final Exams")};
    int turn = 0;
    QAbstractButton* view = nullptr;
    // Each run opens the schedule the view did not show last.
    const double ms = medianAfter(
        [&] {
            if (screen.view() == ExamScreen::View::Details)
                screen.details()->findChild<QAbstractButton*>("detailsBack")->click();
            settled(screen);
            view = cardButton(screen, schedules[turn++ % 2], "View Details");
        },
        [&] {
            if (view)
                view->click();
            drawn(screen);
        },
        runs(7));
    const qsizetype exams = s.context->examProvider().exams().size() / 2;
    bench::expect(view && screen.view() == ExamScreen::View::Details, "the details opened");
    bench::expectSame("details rows", screen.details()->findChildren<QWidget*>("examRow").size(),
                      exams);
    report("exam details of a schedule of " + QByteArray::number(exams) + " exams", ms);
}

void measure(const QString& folder) {
    measureRangeChange(folder);
    measureEditorOpen(folder);
    measureDetails(folder);
}

}  // namespace

int main(int argc, char** argv) {
    return list_bench::runOverOneSchool(argc, argv, &generate, &measure);
}
