// Every form and dialog that takes input: Tab visits its controls in the order the clerk
// reads them, line by line from the top, each line from the left.
#include "support/screen_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

#include "components/active_subject_list.h"
#include "components/fee_challan_dialog.h"
#include "context/app_context.h"
#include "fluent/button.h"
#include "providers/class_provider.h"
#include "providers/parent_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "providers/timetable_provider.h"
#include "screens/classes/class_form.h"
#include "screens/events/event_dialog.h"
#include "screens/exams/exam_schedule_editor.h"
#include "screens/exams/exam_screen.h"
#include "screens/expenses/expense_dialog.h"
#include "screens/parents/parent_form.h"
#include "screens/salaries/generate_salary_dialog.h"
#include "screens/shell/school_setup_screen.h"
#include "screens/shell/settings.h"
#include "screens/students/quick_class_dialog.h"
#include "screens/students/quick_parent_form.h"
#include "screens/students/student_form.h"
#include "screens/subjects/subject_dialog.h"
#include "screens/teachers/teacher_form.h"
#include "screens/timetable/add_period_dialog.h"
#include "screens/timetable/break_edit_dialog.h"
#include "screens/timetable/cell_edit_dialog.h"
#include "screens/timetable/period_edit_dialog.h"
#include "screens/timetable/school_timings_dialog.h"
#include "support/seed.h"

namespace {

// A control's name, with its box's for the editor inside a form box.
QString nameOf(const QWidget* w) {
    // Ends the recursion when no parent is left, and lets a missing widget be named in a failure
    // message.
    if (!w)
        return QStringLiteral("(none)");
    // Editors share one object name, so theirs alone would not tell which box failed. A QLineEdit
    // called "editor" inside "nameBox" reads "QLineEdit in nameBox".
    if (w->objectName().isEmpty() || w->objectName() == QLatin1String("editor"))
        return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" in ") +
               nameOf(w->parentWidget());
    return w->objectName();
}

// Whether `a` is seen before `b`, two controls of `root`. Of the two parts of their nearest
// common container that hold them (a control inside a scrolled list or grid is judged by
// where its list is): the part above comes first, or, on one line (each one's middle beside
// the other), the part further left. A container comes before what it holds.
bool seenBefore(const QWidget* a, const QWidget* b, const QWidget* root) {
    // The path from just below `root` down to the widget, outermost first, so that two paths can
    // be compared from the front.
    const auto chain = [root](const QWidget* w) {
        QList<const QWidget*> up;
        for (; w && w != root; w = w->parentWidget()) up.prepend(w);
        return up;
    };
    const QList<const QWidget*> upA = chain(a), upB = chain(b);
    // Counts the containers both paths share. For card, row, a and card, row, b it is 2, and the
    // entries at index 2 are the parts to compare.
    qsizetype shared = 0;
    while (shared < upA.size() && shared < upB.size() && upA[shared] == upB[shared]) ++shared;
    // `a` holds `b`, or they are the same widget. The same widget gives false, as an ordering used
    // by min_element must.
    if (shared == upA.size())
        return shared < upB.size();
    if (shared == upB.size())
        return false;
    // The two parts may be placed relative to different parents, so both are mapped to `root`
    // before their positions are compared.
    const auto rect = [root](const QWidget* w) {
        return QRect(w->mapTo(root, QPoint()), w->size());
    };
    const QRect ra = rect(upA[shared]), rb = rect(upB[shared]);
    // Asks whether the middle height of one falls within the other; it is not symmetric when the
    // heights differ.
    const auto beside = [](const QRect& one, const QRect& other) {
        return one.center().y() >= other.top() && one.center().y() <= other.bottom();
    };
    // Both directions must hold. A field from y 10 to 39 has its middle inside a list from 0 to
    // 99, but the list's middle, 49, is outside the field, so they are not on one line and the
    // list's higher top puts it first.
    if (beside(ra, rb) && beside(rb, ra))
        return ra.left() < rb.left();
    return ra.top() < rb.top();
}

// The controls of `root` that Tab stops on; of a group of radio buttons, the checked one.
QList<QWidget*> tabStops(QWidget* root) {
    QList<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // A widget with a focus proxy hands its focus on, so the proxy is counted in its place.
        // Visibility is asked relative to `root`, and separate windows among the children have a
        // Tab chain of their own.
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isVisibleTo(root) ||
            !w->isEnabled() || w->isWindow()) {
            continue;
        }
        auto* button = qobject_cast<QAbstractButton*>(w);
        // Radio buttons are auto-exclusive by default, so the property finds them without naming
        // their class. A group with nothing checked adds no stop.
        if (button && button->autoExclusive() && !button->isChecked())
            continue;
        out << w;
    }
    return out;
}

// Where Tab goes from `first` on, `steps` times.
QList<QWidget*> tabOrder(QWidget* first, qsizetype steps) {
    QList<QWidget*> out;
    first->setFocus(Qt::TabFocusReason);
    for (qsizetype i = 0; i < steps; ++i) {
        // The focus is read afresh before each key press, so the list records where Tab really
        // went, even outside the form. The starting control is the first entry: three steps record
        // three controls, and the last press is not followed up. The list is shorter when nothing
        // has focus.
        QWidget* at = QApplication::focusWidget();
        if (!at)
            break;
        out << at;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return out;
}

QStringList names(const QList<QWidget*>& widgets) {
    QStringList out;
    for (const QWidget* w : widgets) out << nameOf(w);
    return out;
}

// Each control of `root` is reached once by Tab from the first seen, and never after one
// that is seen after it.
void expectTabInVisualOrder(QWidget* root) {
    // The stops come in object tree order, which says nothing about the screen; with fewer than
    // two there would be no order to check.
    const QList<QWidget*> stops = tabStops(root);
    ASSERT_GE(stops.size(), 2);
    QWidget* first = *std::min_element(
        stops.begin(), stops.end(), [&](QWidget* a, QWidget* b) { return seenBefore(a, b, root); });
    // As many steps as there are stops make exactly one round when the chain is right.
    const QList<QWidget*> order = tabOrder(first, stops.size());
    const QString visited = names(order).join(QStringLiteral(", "));
    // A count of 0 means Tab missed the control, 2 or more that it came back before finishing the
    // round.
    for (QWidget* stop : stops)
        EXPECT_EQ(order.count(stop), 1)
            << nameOf(stop).toStdString() << " in " << visited.toStdString();
    // Every pair is compared, not just neighbours. Controls seen as a, b, c but visited as a, c, b
    // fail at the pair c, b. One report is enough, as it carries the whole visited order.
    for (qsizetype i = 0; i < order.size(); ++i) {
        for (qsizetype j = i + 1; j < order.size(); ++j) {
            if (stops.contains(order[j]) && seenBefore(order[j], order[i], root)) {
                ADD_FAILURE() << nameOf(order[j]).toStdString() << " comes after "
                              << nameOf(order[i]).toStdString() << ": " << visited.toStdString();
                return;
            }
        }
    }
}

class FormTabOrderTest : public ScreenTest {
protected:
    AppContext& ctx() { return *m_app->context; }
    // A panel form in the window, as wide as a side panel.
    template <typename Form>
    Form* panel(int width = 420) {
        // The window is the parent, and the form stays in its layout until the test takes it out
        // before the next case.
        auto* form = new Form(ctx(), m_window.get());
        m_window->layout()->addWidget(form);
        m_window->resize(width, 1000);
        m_window->show();
        m_window->activateWindow();
        return form;
    }
    // A panel form opened to add a record.
    template <typename Form>
    QWidget* adding() {
        auto* form = panel<Form>();
        form->setInputs(nullptr, false, true);
        return form;
    }
    // The student form with its quick parent card shown.
    StudentForm* studentForm(int width) {
        auto* form = panel<StudentForm>(width);
        form->setInputs(nullptr, false, true);
        // The student id arrives after the form is opened, so the parent card is only toggled once
        // the id is there.
        waitUntil([&] { return form->formStudentId().has_value(); });
        form->findChild<QAbstractButton*>(QStringLiteral("parentToggle"))->click();
        return form;
    }
    // open() returns at once, where exec() would block the test in its own event loop. With
    // WA_DeleteOnClose, closing the dialog in the test loop also disposes of it.
    QWidget* shown(QDialog* dialog) {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_window->resize(1024, 640);
        m_window->show();
        dialog->open();
        return dialog;
    }
    void settle() {
        QTest::qWait(50);
        QCoreApplication::processEvents();
    }
};

TEST_F(FormTabOrderTest, TabFollowsTheOrderTheControlsAreSeenIn) {
    // The rows are seeded before the providers load, so that the forms open with a class, a
    // teacher and a subject to offer.
    auto h = db();
    seed::schoolClass(h, {.className = QStringLiteral("5")});
    seed::teacher(h, {.name = QStringLiteral("Sana Malik"), .salary = 50000});
    seed::subject(h, {.name = QStringLiteral("Mathematics")});
    const StudentModel student{.id = 1, .name = QStringLiteral("Ayesha Tariq")};
    await(ctx().classProvider().refreshAllClasses());
    await(ctx().parentProvider().refreshAllParents());
    await(ctx().teacherProvider().loadTeachers());
    await(ctx().timetableProvider().loadTimetables());
    ActiveSubjectList subjects(ctx().subjectProvider());
    await(subjects.reload());
    // The timetable dialogs take a callback for their messages; this test has no use for them.
    const auto notify = [](const QString&, fluent::InfoBarSeverity) {
    };

    // Each form is built only when its turn comes, so that one at a time occupies the window. The
    // lambdas capture the locals above by reference and must not outlive this test.
    struct Case {
        const char* form;
        std::function<QWidget*()> open;
    };
    const Case cases[] = {
        {"student form with the quick parent card",
         [&] {
             return studentForm(420);
         }},
        {"student form, narrow",
         [&] {
             // The same form at 300 pixels instead of 420: the expected order is worked out from
             // where the controls lie, so it is checked against the layout at each width.
             return studentForm(300);
         }},
        {"quick parent card",
         [&] {
             // Only the card is the root here, so the rest of the student form is left out of the
             // expected stops though it is still in the window.
             return studentForm(420)->quickParentForm();
         }},
        {"parent form",
         [&] {
             return adding<ParentForm>();
         }},
        {"teacher form",
         [&] {
             return adding<TeacherForm>();
         }},
        {"class form",
         [&] {
             return adding<ClassForm>();
         }},
        {"quick class dialog",
         [&] {
             return shown(new QuickClassDialog(ctx(), m_window.get()));
         }},
        {"subject dialog",
         [&] {
             return shown(new SubjectDialog(std::nullopt, m_window.get()));
         }},
        {"event dialog",
         [&] {
             return shown(new EventDialog(std::nullopt, {}, 3000, m_window.get()));
         }},
        {"expense dialog",
         [&] {
             return shown(new ExpenseDialog(std::nullopt, m_window.get()));
         }},
        {"fee challan dialog",
         [&] {
             return shown(new FeeChallanDialog({ctx().feeChallanProvider(), ctx().schoolProvider(),
                                                ctx().fileDialogs(), ctx().launcher()},
                                               ctx().timings(), student, m_window.get()));
         }},
        {"generate salary dialog",
         [&] {
             return shown(new GenerateSalaryDialog(ctx().teacherProvider(), ctx().salaryProvider(),
                                                   3000, m_window.get()));
         }},
        {"add period dialog",
         [&] {
             return shown(new AddPeriodDialog(ctx().timetableProvider(), ctx().classProvider(),
                                              notify, m_window.get()));
         }},
        {"cell dialog",
         [&] {
             return shown(new CellEditDialog(ctx().timetableProvider(), ctx().classProvider(),
                                             ctx().teacherProvider(), subjects, QStringLiteral("1"),
                                             QStringLiteral("5 - A"), QStringLiteral("1"),
                                             TimetableSlot{}, notify, m_window.get()));
         }},
        {"break dialog",
         [&] {
             return shown(new BreakEditDialog(ctx().timetableProvider(), ctx().classProvider(),
                                              QStringLiteral("1"), notify, m_window.get()));
         }},
        {"period dialog",
         [&] {
             return shown(new PeriodEditDialog(ctx().timetableProvider(), ctx().classProvider(),
                                               QStringLiteral("1"), 1, notify, m_window.get()));
         }},
        {"exam schedule editor",
         [&]() -> QWidget* {
             // The editor is opened after the screen's first load has reported back, with up to
             // ten seconds allowed. The editor is then the root, not the screen around it.
             auto* screen = panel<ExamScreen>(1024);
             QSignalSpy loaded(screen, &ExamScreen::firstLoadFinished);
             loaded.wait(10000);
             screen->openEditor();
             QCoreApplication::processEvents();
             screen->flushRefresh();
             return screen->editor();
         }},
        {"school timings dialog",
         [&] {
             return shown(
                 new SchoolTimingsDialog(ctx().timetableProvider(), notify, m_window.get()));
         }},
        {"settings page",
         [&]() -> QWidget* {
             auto* page = panel<Settings>(1024);
             return page;
         }},
        {"school set-up page",
         [&]() -> QWidget* {
             auto* page = panel<SchoolSetupScreen>(1024);
             return page;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        QWidget* form = c.open();
        ASSERT_TRUE(form);
        // Key focus exists only in the active window: the dialog itself, or the test window for a
        // panel form.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
        settle();
        expectTabInVisualOrder(form);
        // Dialogs are windows and go by closing; panel forms are removed through the layout below.
        if (form->isWindow())
            form->close();
        // A layout item does not own its widget, so both are deleted. This also removes the whole
        // student form when only its card was the root.
        while (QLayoutItem* item = m_window->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // Lets the deferred deletion of a closed dialog run before the next form opens.
        settle();
    }
}

}  // namespace
