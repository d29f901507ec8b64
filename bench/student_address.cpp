// Opening a student whose address is the longest the form takes, on the students page of a
// generated school of 100,000 students: the tap on the student's row, through the details
// panel and the form made ready for an edit, to the window painted with the panel shown. It
// prints "<what>: <ours> ms vs 100 ms ratio <r>" and passes within 100 ms, the time a clerk
// waits for an action. With "--tiny": a few hundred students, a few runs, and only the checks
// that the panel opens on that student and is painted.

#include "bench_support.h"
#include "components/form_fields.h"
#include "components/info_card.h"
#include "context/app_context.h"
#include "dbgen/dbgen.h"
#include "list_pages/list_bench.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"
#include "screens/students/students_screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace list_bench;

QString schoolFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("school_students.db"));
}

// In a child process, before this one makes its application object.
bool generate(int argc, char** argv, const QString& folder) {
    dbgen::GenerateOptions options;
    options.students = bench::sized(100000, 300);
    options.months = 1;
    options.expenses = 10;
    options.timetable = false;
    options.examSchedules = 0;
    return generateSchool(argc, argv, schoolFile(folder), options);
}

// An address as a clerk writes one, repeated to the form's limit.
QString longestAddress() {
    const QString part = QStringLiteral("House 14, Street 7, Gulberg III, Lahore, Punjab; ");
    QString address;
    while (address.size() < kAddressLength) address += part;
    return address.left(kAddressLength);
}

void measure(const QString& folder) {
    const std::unique_ptr<AppContext> owned = benchContext(folder, schoolFile(folder));
    AppContext& context = *owned;
    StudentProvider& students = context.studentProvider();
    bench::wait(students.loadStudents());
    bench::wait(context.parentProvider().loadParents());

    StudentsScreen screen(context);
    screen.resize(1280, 800);
    screen.show();
    QCoreApplication::processEvents();
    bench::expect(!screen.visibleStudents().isEmpty(), "the page shows the students");
    if (screen.visibleStudents().isEmpty())
        return;

    // The first student of the page takes the longest address, through the store.
    StudentModel student = *screen.recordAt(0);
    student.address = longestAddress();
    bench::expect(bench::wait(students.updateStudent(student)), "the store takes the address");
    QCoreApplication::processEvents();
    const qint64 id = student.id.value_or(-1);
    bench::expect(screen.recordAt(0)->id == id && screen.recordAt(0)->address == student.address,
                  "the first row is the student with the longest address");

    const auto panelShown = [&] {
        return screen.state().panel() == PanelMode::Details && screen.state().selectedRecord() &&
               screen.state().selectedRecord()->id == id;
    };
    const auto close = [&] {
        if (screen.state().isPanelShown())
            screen.table()->tapRow(0);
        QCoreApplication::processEvents();
        screen.repaint();
    };
    bool everPainted = true;
    const auto open = [&] {
        screen.table()->tapRow(0);
        // The panel holds the card with the address; the turn lays it out and paints its
        // labels, as the program's own turn after a tap does.
        auto* details = screen.findChild<QScrollArea*>(QStringLiteral("studentDetails"));
        std::vector<std::unique_ptr<bench::PaintWatch>> watches;
        if (details)
            for (QLabel* label : details->findChildren<QLabel*>())
                watches.push_back(std::make_unique<bench::PaintWatch>(label));
        QCoreApplication::processEvents();
        everPainted =
            everPainted && details &&
            details->findChild<InfoCard*>(QStringLiteral("contactCard")) &&
            std::any_of(watches.begin(), watches.end(), [](const auto& w) { return w->painted; });
    };

    close();
    open();
    bench::expect(panelShown(), "the tap opens the student's details");
    bench::expect(everPainted, "the details are painted");
    auto* contact = screen.findChild<InfoCard*>(QStringLiteral("contactCard"));
    auto* shown = contact ? qobject_cast<CompactRow*>(contact->rows().value(0)) : nullptr;
    bench::expect(shown && shown->value() == student.address, "the panel shows the address");
    const double ours = medianAfter(close, open, runs(21));
    bench::expect(everPainted, "the details are painted at every open");

    std::printf("%lld students; an address of %d characters\n", qint64(students.students().size()),
                kAddressLength);
    line("opening a student with the longest address the form takes", ours, 100, "ms");
    if (!bench::tiny())
        bench::expect(ours <= 100, "opening the student within 100 ms");
}

}  // namespace

int main(int argc, char** argv) {
    return list_bench::runOverOneSchool(argc, argv, &generate, &measure);
}
