// The students page over a real database, driven through its widgets: search,
// paging, the side panel, selection, deletes and exports.
#include <gtest/gtest.h>

#include "components/fee_challan_dialog.h"
#include "components/info_card.h"
#include "components/list_layout.h"
#include "components/pager.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "components/state_frame.h"
#include "database/database_helper.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "providers/parent_provider.h"
#include "providers/school_provider.h"
#include "providers/student_provider.h"
#include "screens/list_screen_test.h"
#include "screens/students/student_form.h"
#include "screens/students/students_screen.h"
#include "support/fake_file_dialogs.h"
#include "support/pdf_readback.h"
#include "support/test_app_context.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"
#include "utilities/custom_theme.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QThread>

#include <atomic>

namespace {

// These are column positions in the table, counted from 0, so FullName is 2 and GuardianCol is 6.
// They go straight into column(), cell() and contentWidth(), so a column moved in the table must
// move here as well.
enum Col { SerialNumber, StudentIdCol, FullName, ClassCol, RollCol, GenderCol, GuardianCol };

// Builds a model that is not stored yet. Student id, guardian and address stay at their defaults
// and gender is always filled in, so a test that needs a missing gender has to reset it
// afterwards.
StudentModel student(QString name, QString className = QStringLiteral("10"),
                     QString section = QStringLiteral("A"), QString roll = QStringLiteral("1")) {
    StudentModel s;
    s.name = std::move(name);
    s.className = std::move(className);
    s.section = std::move(section);
    s.rollNumber = std::move(roll);
    s.gender = QStringLiteral("Male");
    return s;
}

// Rows are normally seeded with add() and addParent() before open(), which loads both stores and
// then builds the page on them. FullName tells the base class which column holds the name.
class StudentsScreenTest : public ListScreenTest<StudentsScreen, FullName> {
protected:
    StudentProvider& students() { return m_app->context->studentProvider(); }
    ParentProvider& parents() { return m_app->context->parentProvider(); }

    // Writes to the database and not through the StudentProvider, so a store that is already
    // loaded does not learn of the row. Call it before open(), or load the students again
    // afterwards.
    qint64 add(StudentModel s) { return await(database().insertStudent(std::move(s))); }
    qint64 addParent(QString name, std::optional<QString> phone = {}) {
        ParentModel p;
        p.name = std::move(name);
        p.phone = std::move(phone);
        return await(database().insertParent(p));
    }
    // `count` students "Student 01".. in class 1-A with rolls 1..
    void addMany(int count) {
        // The number is padded to two digits, so name order equals number order: "Student 02"
        // sorts before "Student 10". This holds up to 99. The roll stays unpadded, as "2".
        for (int i = 1; i <= count; ++i)
            add(student(QStringLiteral("Student %1").arg(i, 2, 10, QChar(u'0')),
                        QStringLiteral("1"), QStringLiteral("A"), QString::number(i)));
    }

    // Both loads are awaited before the page is built, so its first drawing already has students
    // and guardians. On a second call the new page is constructed before the assignment destroys
    // the old one, unless the caller resets screen first.
    void open() {
        await(students().loadStudents());
        await(parents().loadParents());
        screen = std::make_unique<StudentsScreen>(*m_app->context);
        showAlone();
        QCoreApplication::processEvents();
    }

    // Waits until the store is idle and the page has drawn it.
    void settle() override {
        // The order matters: the page redraws from the event loop after the store reports a
        // change, so the events are processed only once loading has ended.
        waitUntil([&] { return !students().isLoading(); });
        QCoreApplication::processEvents();
    }
};

// Each query against the same students; the expected names in store order (by name).
struct SearchCase {
    // Becomes the last part of the test's name through the lambda at the end of the suite, so it
    // must be unique among the cases and hold only characters that GoogleTest accepts in a name.
    const char* name;
    const char* typed;
    // An empty list means that no student matches, and the test then checks the empty state
    // instead of the row range.
    QStringList expected;
};

class StudentsSearchTest : public StudentsScreenTest,
                           public ::testing::WithParamInterface<SearchCase> {};

TEST_P(StudentsSearchTest, FindsByEachField) {
    const qint64 imran = addParent(QStringLiteral("Imran Qureshi"), QStringLiteral("0300-1234567"));
    const qint64 sana = addParent(QStringLiteral("Sana Malik"), QStringLiteral("0321-7654321"));
    // Beyond the parent store's first page, which holds twelve by name.
    for (int i = 0; i < 14; ++i) addParent(QStringLiteral("Parent %1").arg(i, 2, 10, QChar(u'0')));
    // By name, Imran and Parent 00 to Parent 10 take the first twelve places, so Sana and Zubair
    // both fall outside the page. The cases "7654" and "zubair" can only pass if the search also
    // reaches guardians who are not loaded there.
    const qint64 zubair = addParent(QStringLiteral("Zubair Ahmed"));

    struct Row {
        const char *name, *className, *section, *roll, *studentId;
        std::optional<qint64> parent;
    };
    // The rows are not in name order, so the expected lists also check the sorting: "AB" finds
    // Abc, Rabia and Hamza in this order but must show Abc, Hamza, Rabia. Usman's guardian id
    // matches no parent row, which must not disturb the search.
    const Row rows[] = {
        {"Abc Khan", "10", "A", "7", "100200", imran},
        {"Rabia Noor", "9", "B", "12", "100201", std::nullopt},
        {"Hamza Ab Ali", "10", "B", "3A", "500600", zubair},
        {"Sara Zaidi", "8", "C", "21", "200300", sana},
        {"Usman Tariq", "11", "A", "5", "300400", 9999},  // no such parent
    };
    for (const Row& r : rows) {
        StudentModel s = student(QString::fromLatin1(r.name), QString::fromLatin1(r.className),
                                 QString::fromLatin1(r.section), QString::fromLatin1(r.roll));
        // A load gives an id to a student who has none. Fixed ids keep such a generated number
        // from matching the digits of a query like "1002" or "11" by chance.
        s.studentId = QString::fromLatin1(r.studentId);
        s.parentId = r.parent;
        add(s);
    }
    open();
    ASSERT_EQ(parents().getParentById(zubair), nullptr)
        << "the guardian lies beyond the loaded page";

    search(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(column(FullName), GetParam().expected);
    // The title counts the whole store and ignores the search, while the range below counts only
    // the matches.
    EXPECT_EQ(title(), "Students (5)");
    if (!GetParam().expected.isEmpty()) {
        const auto n = GetParam().expected.size();
        // One arg() call fills both places of %1, so three matches give "1-3 of 3". The longest
        // expected list has three names and fits on one page.
        EXPECT_EQ(range(), QStringLiteral("1-%1 of %1").arg(n));
    } else {
        EXPECT_TRUE(table()->isShowingEmptyState());
        EXPECT_EQ(child<QLabel>("emptyTitle")->text(), "No students match your search");
        EXPECT_EQ(child<QLabel>("emptySubtitle")->text(), "Try a different search term");
    }
}

// Matching ignores case but keeps blanks: "ab " is found in "Hamza Ab Ali", but not in "Abc Khan"
// or "Rabia Noor", where another letter follows. "10-a" finds nobody although the class cell reads
// "10-A", because class and section are compared one at a time. "not assigned" finds nobody
// because that text exists only in the cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, StudentsSearchTest,
    ::testing::Values(
        SearchCase{"NameInCapitals", "AB", {"Abc Khan", "Hamza Ab Ali", "Rabia Noor"}},
        SearchCase{"BlankIsNotTrimmed", "ab ", {"Hamza Ab Ali"}},
        SearchCase{"StudentId", "1002", {"Abc Khan", "Rabia Noor"}},
        SearchCase{"RollLowerCased", "3a", {"Hamza Ab Ali"}},
        SearchCase{"ClassName", "11", {"Usman Tariq"}},
        SearchCase{"Section", "c", {"Abc Khan", "Sara Zaidi"}},
        SearchCase{"ClassAndSectionApart", "10-a", {}},
        SearchCase{"GuardianName", "qURESHI", {"Abc Khan"}},
        SearchCase{"GuardianPhone", "7654", {"Sara Zaidi"}},
        SearchCase{"GuardianAmongAllParents", "zubair", {"Hamza Ab Ali"}},
        SearchCase{"ShownFallbacksAreNotSearched", "not assigned", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// If the fields were joined into one text with a null character between them, the first query
// could match the end of the name plus the start of the id, and the second could match any
// student. Both must find nothing.
TEST_F(StudentsScreenTest, QueryNeverMatchesAcrossTwoFields) {
    StudentModel s = student(QStringLiteral("Abc Khan"));
    s.studentId = QStringLiteral("100200");
    add(s);
    open();
    const QChar nul(u'\0');
    for (const QString& q :
         QStringList{QStringLiteral("khan") + nul + QStringLiteral("1002"), QString(nul)}) {
        // The text is set directly and textEdited is emitted by hand in place of key presses. The
        // empty state is expected at once, with no event processing in between.
        searchBox()->setText(q);
        Q_EMIT searchBox()->textEdited(q);
        EXPECT_TRUE(table()->isShowingEmptyState());
    }
    // An ordinary query finds the student afterwards, so the empty results above come from the
    // query and not from a list without rows.
    search(QStringLiteral("khan"));
    EXPECT_EQ(column(FullName), (QStringList{"Abc Khan"}));
}

TEST_F(StudentsScreenTest, CellsShowFallbacksAndGuardiansFollowTheParentStore) {
    const qint64 imran = addParent(QStringLiteral("Imran Qureshi"));
    StudentModel withParent = student(QStringLiteral("Abc Khan"));
    withParent.parentId = imran;
    add(withParent);
    // Empty class and section must give a single "-" in the class cell. The guardian id points to
    // no parent, and that must read "Not assigned", just as for a student with no guardian id at
    // all.
    StudentModel lost = student(QStringLiteral("Bilal"), QString(), QString(), QStringLiteral("9"));
    lost.parentId = 424242;
    lost.gender.reset();
    add(lost);
    open();
    // A student the store holds without a student id (the form's add keeps none).
    StudentModel fresh = student(QStringLiteral("Zara"), QStringLiteral("7"), QStringLiteral("B"));
    fresh.gender.reset();
    // This student goes in through the provider, so the store holds the row without a new load. No
    // load has given it an id, which is why its id cell shows "N/A" while the row of Abc Khan has
    // six characters.
    ASSERT_TRUE(await(students().addStudent(fresh)));
    settle();

    ASSERT_EQ(column(FullName), (QStringList{"Abc Khan", "Bilal", "Zara"}));
    EXPECT_EQ(column(SerialNumber), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(ClassCol), (QStringList{"10-A", "-", "7-B"}));
    EXPECT_EQ(column(GenderCol), (QStringList{"Male", "N/A", "N/A"}));
    EXPECT_EQ(cell(2, StudentIdCol), "N/A");
    EXPECT_EQ(cell(0, StudentIdCol).size(), 6) << "loaded students get an id";
    EXPECT_EQ(column(GuardianCol), (QStringList{"Imran Qureshi", "Not assigned", "Not assigned"}));
    EXPECT_EQ(title(), "Students (3)");

    ParentModel renamed = *parents().findParentById(imran);
    renamed.name = QStringLiteral("Imran Q. Qureshi");
    // Only the parent is saved and the students are not loaded again. The new name in the cell
    // therefore shows that the page looks the guardian up in the parent store when it draws.
    ASSERT_TRUE(await(parents().updateParent(renamed)));
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(0, GuardianCol), "Imran Q. Qureshi");
}

// With ten rows a page, 23 students make three pages, the last holding 21 to 23. Serial numbers go
// on across pages instead of starting again at 1.
TEST_F(StudentsScreenTest, PagesThroughRowsAndResetsOnSearch) {
    addMany(23);
    open();
    EXPECT_EQ(range(), "1-10 of 23");
    EXPECT_FALSE(child<QAbstractButton>("previousPage")->isEnabled());
    click("nextPage");
    click("nextPage");
    EXPECT_EQ(range(), "21-23 of 23");
    EXPECT_EQ(child<QLabel>("pageNumber")->text(), "3");
    EXPECT_EQ(column(SerialNumber), (QStringList{"21", "22", "23"}));
    EXPECT_FALSE(child<QAbstractButton>("nextPage")->isEnabled());

    // choose() takes the position in the list, not the number of rows. The page was on its third
    // page, which does not exist at 50 rows, and it must come back to 1-23.
    child<fluent::ComboBox>("rowsPerPage")->choose(4);  // 50
    EXPECT_EQ(range(), "1-23 of 23");
    EXPECT_EQ(table()->rowCount(), 23);
    child<fluent::ComboBox>("rowsPerPage")->choose(0);  // 5
    click("nextPage");
    EXPECT_EQ(range(), "6-10 of 23");

    // Typing shows the first page of the matches; so does clearing.
    search(QStringLiteral("student 1"));
    // Because the numbers are padded, "student 1" matches Student 10 to Student 19 and not Student
    // 01. That makes ten rows, or two pages of five. The page stood on its second page before the
    // search and must return to the first.
    EXPECT_EQ(range(), "1-5 of 10");
    click("nextPage");
    EXPECT_EQ(range(), "6-10 of 10");
    // Clearing starts from the second page of the matches, so the range also proves that the page
    // number was reset and not just the text.
    searchBox()->findChild<QAction*>(QStringLiteral("clearButton"))->trigger();
    EXPECT_EQ(searchBox()->text(), "");
    EXPECT_EQ(range(), "1-5 of 23");
}

TEST_F(StudentsScreenTest, DeletingTheLastPageShowsThePageBefore) {
    addMany(23);
    open();
    click("nextPage");
    click("nextPage");
    // Row numbers count within the page shown, so 0, 1 and 2 are students 21, 22 and 23. The long
    // press starts selection mode with its own row, and each tap after it adds another.
    table()->longPressRow(0);
    table()->tapRow(1);
    table()->tapRow(2);
    EXPECT_EQ(child<QLabel>("selectionCount")->text(), "3 selected");
    click("deleteSelectedButton");
    ASSERT_NE(ui::waitForDialog(), nullptr);
    EXPECT_EQ(ui::waitForDialog()->windowTitle(), "Delete Students");
    confirm(QStringLiteral("Delete"));
    // The deletes run asynchronously, so the bar is awaited before the range and the title are
    // read.
    const auto bar = ui::waitForBar(QStringLiteral("Students Deleted"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "3 student(s) deleted successfully.");
    // Twenty students make two pages, so page 3 no longer exists. The page must fall back to page
    // 2, showing 11-20, and not stay on an empty one.
    EXPECT_EQ(range(), "11-20 of 20");
    EXPECT_EQ(child<QLabel>("pageNumber")->text(), "2");
    EXPECT_FALSE(screen->state().isSelectionMode());
    EXPECT_EQ(title(), "Students (20)");
}

TEST_F(StudentsScreenTest, SingleDeleteOutcomes) {
    add(student(QStringLiteral("Ali")));
    add(student(QStringLiteral("Bano")));
    const qint64 chand = add(student(QStringLiteral("Chand")));
    open();

    // Escape answers no.
    table()->activateAction(0, QStringLiteral("delete"));
    ASSERT_NE(ui::waitForDialog(), nullptr);
    EXPECT_EQ(ui::waitForDialog()->windowTitle(), "Delete Student");
    ASSERT_TRUE(ui::dismissDialog());
    // Nothing should happen here, so there is no event to wait for. The short wait gives a delete
    // started by mistake time to show up in the list.
    QTest::qWait(20);
    EXPECT_EQ(column(FullName), (QStringList{"Ali", "Bano", "Chand"}));

    // The student shown in the panel goes, and the panel with it.
    table()->tapRow(1);
    ASSERT_NE(child<StudentForm>("studentForm"), nullptr);
    table()->activateAction(1, QStringLiteral("delete"));
    ASSERT_NE(ui::waitForDialog(), nullptr);
    EXPECT_EQ(ui::dialogTexts(),
              (QStringList{"Delete Student", "Are you sure you want to delete Bano?"}));
    confirm(QStringLiteral("Delete"));
    auto bar = ui::waitForBar(QStringLiteral("Student Deleted"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "Bano has been deleted successfully.");
    EXPECT_EQ(bar->severity, int(fluent::InfoBarSeverity::Success));
    EXPECT_EQ(column(FullName), (QStringList{"Ali", "Chand"}));
    EXPECT_EQ(screen->state().panel(), PanelMode::Closed);
    // The panel's state is closed at once, but the form widget goes away later, so its absence has
    // to be waited for.
    waitUntil([&] { return child<StudentForm>("studentForm") == nullptr; });

    // A row deleted behind the page's back: the store refuses and keeps its error.
    await(database().deleteStudent(chand));
    // Row 1 is Chand now that Bano is gone. The store still lists this row, so the dialog opens as
    // usual and the failure comes only when the delete reaches the database.
    table()->activateAction(1, QStringLiteral("delete"));
    confirm(QStringLiteral("Delete"));
    bar = ui::waitForBar(QStringLiteral("Delete Failed"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "Record no longer exists");
    auto* frame = screen->findChild<StateFrame*>();
    // The failed delete puts the error in place of the list, in addition to the bar. Retry loads
    // the students again, which clears the error and drops the row that had already gone.
    EXPECT_EQ(frame->face(), StateFrame::Face::Error);
    EXPECT_EQ(child<QLabel>("errorText")->text(), "Error: Record no longer exists");
    click("retryButton");
    settle();
    EXPECT_EQ(frame->face(), StateFrame::Face::Content);
    EXPECT_EQ(column(FullName), (QStringList{"Ali"}));
}

TEST_F(StudentsScreenTest, BulkDeleteCountsEachOutcome) {
    QList<qint64> ids;
    for (const char* n : {"A1", "A2", "A3", "A4", "A5", "A6"})
        ids << add(student(QString::fromLatin1(n)));
    open();
    // A long press on row 0 starts the selection and the taps extend it to A1 to A5. A6 stays out,
    // so one student is left for the cancel check below.
    for (int row = 0; row < 5; ++row) row == 0 ? table()->longPressRow(0) : table()->tapRow(row);
    // Index 2 is A3. It is removed from the database alone, so the page still counts it among the
    // five selected.
    await(database().deleteStudent(ids.at(2)));  // gone before the loop reaches it
    click("deleteSelectedButton");
    ASSERT_NE(ui::waitForDialog(), nullptr);
    EXPECT_EQ(ui::dialogTexts(), (QStringList{"Delete Students",
                                              "Are you sure you want to delete 5 selected "
                                              "student(s)? This action cannot be undone."}));
    confirm(QStringLiteral("Delete"));
    const auto bar = ui::waitForBar(QStringLiteral("Partial Success"));
    ASSERT_TRUE(bar);
    // A3 fails in the middle of the loop, and A4 and A5 must still be deleted after it: five
    // selected, four deleted, one failed. Selection mode ends even though one delete failed.
    EXPECT_EQ(bar->message, "4 student(s) deleted successfully, 1 failed.");
    EXPECT_EQ(bar->severity, int(fluent::InfoBarSeverity::Warning));
    EXPECT_FALSE(screen->state().isSelectionMode());
    EXPECT_FALSE(screen->findChild<ListHeader*>()->isShowingSelection());

    // Cancel keeps everything.
    await(students().loadStudents());
    settle();
    ASSERT_EQ(column(FullName), (QStringList{"A6"}));
    table()->longPressRow(0);
    click("deleteSelectedButton");
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Cancel")));
    QTest::qWait(20);
    EXPECT_EQ(column(FullName), (QStringList{"A6"}));
    // Cancelling keeps the selection, unlike a delete that ran, so the user can go on with the
    // same rows.
    EXPECT_TRUE(screen->state().isSelectionMode());
}

TEST_F(StudentsScreenTest, PanelFollowsTapsEditsAndLongPresses) {
    addMany(4);
    open();
    EXPECT_EQ(screen->findChild<StudentForm*>(), nullptr);

    table()->tapRow(1);
    auto* form = child<StudentForm>("studentForm");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(child<QLabel>("formTitle")->text(), "Student Details");
    EXPECT_EQ(table()->source().mark(1), RowMark::Shown);
    const auto actions = table()->source().actions(1);
    // The action at index 1 is the view action. It shows a dismiss sign on the row whose details
    // are open and an eye on other rows, because using it on the open row closes the panel.
    EXPECT_EQ(actions.at(1).glyph.name(), fluent::Glyph(Icon::Dismiss).name());
    EXPECT_EQ(table()->source().actions(0).at(1).glyph.name(), fluent::Glyph(Icon::Eye).name());

    table()->activateAction(2, QStringLiteral("edit"));
    EXPECT_EQ(child<StudentForm>("studentForm"), form) << "one form while the panel stays open";
    EXPECT_EQ(child<QLabel>("formTitle")->text(), "Edit Student");
    EXPECT_EQ(table()->source().mark(2), RowMark::Plain) << "an edited row is not the details row";
    // Tapping the row that is being edited turns the panel back to its details. Using the view
    // action on that same row next closes it.
    table()->tapRow(2);
    EXPECT_EQ(screen->state().panel(), PanelMode::Details);
    table()->activateAction(2, QStringLiteral("view"));
    EXPECT_EQ(screen->state().panel(), PanelMode::Closed);

    click("addButton");
    EXPECT_EQ(child<QAbstractButton>("addButton")->text(), "Cancel");
    EXPECT_EQ(child<QLabel>("formTitle")->text(), "Add New Student");
    // The same button opens and closes the add form, and its text changes with the panel's state.
    click("addButton");
    EXPECT_EQ(screen->state().panel(), PanelMode::Closed);
    EXPECT_EQ(child<QAbstractButton>("addButton")->text(), "Add Student");

    // Selection mode: the tools replace the search box; S/N narrows.
    search(QStringLiteral("student"));
    table()->tapRow(0);
    // A long press with the details of row 0 open must close the panel as well as start the
    // selection.
    table()->longPressRow(3);
    EXPECT_EQ(screen->state().panel(), PanelMode::Closed);
    EXPECT_FALSE(searchBox()->isVisible());
    EXPECT_EQ(table()->contentWidth(SerialNumber), 30);
    EXPECT_EQ(table()->source().mark(3), RowMark::Selected);
    EXPECT_EQ(child<QLabel>("selectionCount")->text(), "1 selected");
    click("selectAllButton");
    EXPECT_EQ(child<QLabel>("selectionCount")->text(), "4 selected");
    EXPECT_EQ(child<QAbstractButton>("selectAllButton")->text(), "Deselect All");
    click("selectAllButton");
    // Deselecting everything ends selection mode, which brings back the search box and the wider
    // serial number column.
    EXPECT_FALSE(screen->state().isSelectionMode());
    EXPECT_TRUE(searchBox()->isVisible());
    EXPECT_EQ(table()->contentWidth(SerialNumber), 40);

    // The fee challan dialog opens over the selection and changes nothing.
    table()->longPressRow(1);
    // The action is used on row 3 while row 1 is selected. The dialog must be for Student 04, the
    // row acted on, and the selection must still hold only the id of row 1.
    table()->activateAction(3, QStringLiteral("feeChallan"));
    auto* challan = qobject_cast<FeeChallanDialog*>(ui::waitForDialog());
    ASSERT_NE(challan, nullptr);
    EXPECT_EQ(challan->windowTitle(), "Generate Fee Challan");
    EXPECT_EQ(challan->findChild<QLabel*>(QStringLiteral("feeChallanStudent"))->text(),
              "Student 04");
    EXPECT_EQ(screen->state().selectedIds().ids(),
              (QList<qint64>{*screen->visibleStudents().at(1)->id}));
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Cancel")));
    click("cancelSelectionButton");
    EXPECT_FALSE(screen->state().isSelectionMode());
}

TEST_F(StudentsScreenTest, SearchBoxKeepsTextFocusAndCursorAcrossTheLoadingRing) {
    addMany(3);
    open();
    screen->activateWindow();
    // A widget has keyboard focus only in an active window, so without this wait the hasFocus()
    // check further down could fail for reasons outside the page.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    SearchBox* box = searchBox();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("stu"));
    auto* frame = screen->findChild<StateFrame*>();
    // The database worker is held, so the load cannot end before it is looked at.
    auto released = std::make_shared<std::atomic<bool>>(false);
    // The loop occupies the database worker until the flag is set, so the load started below has
    // to queue behind it. The lambda holds its own copy of the shared pointer, which keeps the
    // flag alive for as long as the worker reads it.
    QFuture<void> hold = await(database().database())->run([released](SqlSession&) {
        while (!released->load()) QThread::msleep(1);
    });
    // The load is started without awaiting it. Awaiting here would never return, since the worker
    // is free only after the flag is set further down.
    detach(students().loadStudents());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->face(), StateFrame::Face::Loading);
    EXPECT_FALSE(box->isVisible());
    // The flag must be set before hold is awaited, as the held job ends only when it sees the
    // flag.
    released->store(true);
    await(hold);
    settle();
    ASSERT_EQ(frame->face(), StateFrame::Face::Content);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->cursorPosition(), 3);
    // The keys are typed without focusing the box again. They reach it, and complete "stu" to
    // "student 02", only if focus, text and cursor all came back after the loading ring.
    QTest::keyClicks(box, QStringLiteral("dent 02"));
    EXPECT_EQ(column(FullName), (QStringList{"Student 02"}));
}

// A file that refuses the ids the load gives: every student stays listed, and the error bar
// says the ids were not saved, for a load before the page opened and for each one after it.
TEST_F(StudentsScreenTest, IdsThatCannotBeSavedShowAnErrorBarOverTheList) {
    const QString title = QStringLiteral("Student IDs Not Saved");
    // Deletes the open bars at once instead of waiting for them to fade, so that a bar seen later
    // must be a new one.
    const auto closeBars = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            qDeleteAll(w->findChildren<fluent::InfoBar*>());
    };
    // Looks once and does not wait, so it suits checks that no bar is there. Process pending
    // events first, or a bar still to come would be missed.
    const auto barShown = [&title] {
        for (const ui::Bar& b : ui::bars())
            if (b.title == title)
                return true;
        return false;
    };
    add(student(QStringLiteral("Ali")));
    add(student(QStringLiteral("Bano")));
    // The trigger aborts every update of a student while reads go on working, so the load succeeds
    // and only saving the new ids fails. The text given to RAISE is the cause that the bar must
    // repeat.
    await(
        db()->execute("CREATE TRIGGER refuse BEFORE UPDATE ON students BEGIN "
                      "SELECT RAISE(ABORT, 'attempt to write a readonly database'); END"));
    open();
    const auto bar = ui::waitForBar(title);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message,
              "The new student IDs could not be saved: attempt to write a readonly database");
    EXPECT_EQ(bar->severity, int(fluent::InfoBarSeverity::Error));
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Content);
    EXPECT_EQ(column(FullName), (QStringList{"Ali", "Bano"}));
    // Ids that could not be saved are not shown either: the cells keep the fallback, so no one can
    // note down an id that the file does not hold.
    EXPECT_EQ(column(StudentIdCol), (QStringList{"N/A", "N/A"}));
    // One bar for one pass, however often the page draws.
    closeBars();
    // A tap and a refresh both make the page draw again with the failure still in the store.
    // Neither may bring the bar back.
    table()->tapRow(0);
    screen->refresh();
    QCoreApplication::processEvents();
    EXPECT_FALSE(barShown());

    inEachLook([&](const QString& look) {
        closeBars();
        await(students().loadStudents());
        ASSERT_TRUE(ui::waitForBar(title));
        snapshot(QStringLiteral("students_ids_not_saved") + look);
    });

    // Once the file takes them, the ids show and no further bar comes.
    closeBars();
    // The students still have no ids in the file, so the next load tries again and can now save
    // them.
    await(db()->execute("DROP TRIGGER refuse"));
    await(students().loadStudents());
    settle();
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(students().idFailure());
    for (const QString& id : column(StudentIdCol)) EXPECT_NE(id, "N/A");
}

TEST_F(StudentsScreenTest, StoreNotificationsOfOneTurnRedrawOnce) {
    addMany(3);
    open();
    // The spy is created after open(), so the page's first drawing is not counted.
    QSignalSpy redraws(table()->view()->model(), &QAbstractItemModel::dataChanged);
    for (int i = 0; i < 5; ++i) {
        Q_EMIT students().changed();
        Q_EMIT parents().changed();
    }
    // The ten signals above come from two stores within one turn of the event loop. The page must
    // gather them into a single redraw, which runs here.
    QCoreApplication::processEvents();
    EXPECT_EQ(redraws.size(), 1);
}

// The three students hold what is hard to export: quotes, a comma and a line break in the address,
// an accented letter, a missing gender and ids with leading zeros. By name the rows are Ayesha 0,
// Bilal 1 and Zoë 2, not the order in which they are added.
class StudentsExportTest : public StudentsScreenTest {
protected:
    void SetUp() override {
        StudentsScreenTest::SetUp();
        StudentModel a = student(QStringLiteral("Ayesha \"Ash\" Khan"));
        a.studentId = QStringLiteral("000123");
        a.address = QStringLiteral("House 4, Street 9\r\nLahore");
        a.gender = QStringLiteral("Female");
        add(a);
        StudentModel b = student(QStringLiteral(u"Zoë Ali"), QStringLiteral("9"),
                                 QStringLiteral("B"), QStringLiteral("A5"));
        b.studentId = QStringLiteral("000456");
        b.gender.reset();
        add(b);
        StudentModel c = student(QStringLiteral("Bilal"), QStringLiteral("10"), QStringLiteral("B"),
                                 QStringLiteral("2"));
        c.studentId = QStringLiteral("000789");
        c.address = QStringLiteral("Plain Road");
        add(c);
        open();
    }

    // Runs "Export" or "Export Selected" with a format and the save answer;
    // the dialog's title and first line are checked when given.
    void exportAs(const char* button, const char* choice, std::optional<QString> savePath,
                  QStringList expectedTexts = {}) {
        // The answer must be queued before the click, as the export takes it when it asks for a
        // path; std::nullopt stands for a cancelled save dialog. The helper returns once the
        // format is chosen, not when the export is done, so callers wait for a bar. A failed
        // ASSERT here leaves only this helper, not the calling test.
        m_app->fileDialogs->queueSave(savePath);
        click(button);
        ASSERT_NE(ui::waitForDialog(), nullptr);
        if (!expectedTexts.isEmpty()) {
            const QStringList texts = ui::dialogTexts();
            for (const QString& t : expectedTexts)
                EXPECT_TRUE(texts.contains(t)) << t.toStdString();
        }
        ASSERT_TRUE(ui::answerDialog(QString::fromLatin1(choice)));
    }
    QByteArray read(const QString& file) {
        QFile f(file);
        // A file that cannot be opened gives the same empty result as an empty file, so compare
        // the content with something that is not empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(StudentsExportTest, CsvOfAllStudentsWhateverTheSearch) {
    const Timestamp now(QDate(2025, 3, 5), QTime(10, 30));
    // The suggested file name holds the current time in milliseconds, so the clock is fixed to
    // make that name predictable.
    ScopedClock clock(now);
    search(QStringLiteral("bilal"));
    const QString file = path(QStringLiteral("all.csv"));
    exportAs("exportButton", "csvChoice", file, {"Export All Students", "Export all 3 students"});
    const auto bar = ui::waitForBar(QStringLiteral("Export Successful"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "CSV exported successfully to " + file);
    // Only fields with a quote, comma or line break are quoted, and inner quotes are doubled. The
    // missing gender and address of Zoë leave two empty fields, the accented letter is written as
    // UTF-8, and no line break follows the last record. All three students appear although the
    // search shows one.
    EXPECT_EQ(read(file),
              "Student ID,Name,Class,Section,Roll Number,Gender,Address\r\n"
              "000123,\"Ayesha \"\"Ash\"\" Khan\",10,A,1,Female,\"House 4, Street 9\r\nLahore\"\r\n"
              "000789,Bilal,10,B,2,Male,Plain Road\r\n"
              "000456,Zo\xC3\xAB Ali,9,B,A5,,");
    ASSERT_EQ(m_app->fileDialogs->calls().size(), 1);
    const FakeFileDialogs::Call call = m_app->fileDialogs->calls().at(0);
    EXPECT_EQ(call.title, "Save Students CSV");
    EXPECT_EQ(call.extension, "csv");
    EXPECT_EQ(call.suggestedName, QStringLiteral("students_%1.csv").arg(now.toMSecsSinceEpoch()));
}

TEST_F(StudentsExportTest, SelectedExportKeepsStoreOrderAndCancelWritesNothing) {
    // Zoë is selected before Ayesha, yet the file must list Ayesha first: the order comes from the
    // store and not from the order of selection.
    table()->longPressRow(2);  // Zoë
    table()->tapRow(0);        // Ayesha
    const QString file = path(QStringLiteral("selected.csv"));
    exportAs("exportSelectedButton", "csvChoice", file,
             {"Export Selected Students", "Export 2 selected student(s)"});
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("Export Successful")));
    EXPECT_EQ(read(file),
              "Student ID,Name,Class,Section,Roll Number,Gender,Address\r\n"
              "000123,\"Ayesha \"\"Ash\"\" Khan\",10,A,1,Female,\"House 4, Street 9\r\nLahore\"\r\n"
              "000456,Zo\xC3\xAB Ali,9,B,A5,,");
    // The success bar has to be gone before the cancelled export, or the check for no bars would
    // find the old one.
    waitUntil([] { return ui::bars().isEmpty(); });

    // Hidden files are listed too, so a temporary file left by the cancelled export would show up
    // as a difference.
    const QStringList before = QDir(path()).entryList(QDir::Files | QDir::Hidden);
    exportAs("exportSelectedButton", "pdfChoice", std::nullopt);
    waitUntil([&] { return m_app->fileDialogs->calls().size() == 2; });
    // A cancelled export gives no sign that it has ended. This wait leaves time for a stray bar or
    // file to appear before the checks.
    QTest::qWait(100);
    EXPECT_EQ(m_app->fileDialogs->calls().at(1).title, "Save Students Report");
    EXPECT_TRUE(ui::bars().isEmpty());
    EXPECT_EQ(QDir(path()).entryList(QDir::Files | QDir::Hidden), before);
}

// A file that cannot be written gives the failure bar with its cause and leaves nothing behind.
TEST_F(StudentsExportTest, AFailedWriteShowsItsCauseAndLeavesNoFile) {
    // Only the path is made, never the folder, so a file cannot be created inside it. The export
    // must not create the folder to make the write succeed.
    const QString folder = path(QStringLiteral("gone"));
    for (const auto& [choice, prefix] : {std::pair{"csvChoice", "Failed to export CSV: "},
                                         std::pair{"pdfChoice", "Failed to export PDF: "}}) {
        SCOPED_TRACE(choice);
        exportAs("exportButton", choice, folder + QStringLiteral("/students.out"));
        const auto bar = ui::waitForBar(QStringLiteral("Export Failed"));
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->message.startsWith(QString::fromLatin1(prefix)))
            << bar->message.toStdString();
        // The message must go on after the prefix, so the cause is really there.
        EXPECT_GT(bar->message.size(), qsizetype(qstrlen(prefix)));
        EXPECT_FALSE(bar->message.contains("Exception: ")) << bar->message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder));
        // Both formats use the same bar title. Without this wait the second pass could pick up the
        // bar of the first and check the wrong message.
        waitUntil([] { return ui::bars().isEmpty(); });
    }
}

TEST_F(StudentsExportTest, PdfReportWrittenWithSchoolFallbackAndRefusedForWideCharacters) {
    const QString file = path(QStringLiteral("report.pdf"));
    exportAs("exportButton", "pdfChoice", file);
    const auto bar = ui::waitForBar(QStringLiteral("Export Successful"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "PDF report exported successfully to " + file);
    const QStringList pages = pdf_readback::pageTexts(read(file));
    // Class 9 before class 10: the groups 9-B, 10-A and 10-B, each on a page.
    ASSERT_EQ(pages.size(), 3);
    // With no school stored, the header's name line reads "School" by itself.
    EXPECT_TRUE(pages.at(0).split(QLatin1Char('\n')).contains(QStringLiteral("School")))
        << pages.at(0).toStdString();
    EXPECT_TRUE(pages.at(0).contains("Students Report - Class 9-B"));
    EXPECT_TRUE(pages.at(1).contains("Students Report - Class 10-A"));
    EXPECT_TRUE(pages.at(2).contains("Students Report - Class 10-B"));
    // The prefix "students_report_" is 16 characters long. The rest of the name is left unchecked,
    // as this test does not fix the clock.
    EXPECT_EQ(m_app->fileDialogs->calls().at(0).suggestedName.left(16), "students_report_");
    waitUntil([] { return ui::bars().isEmpty(); });

    // A name beyond Latin-1 stops the export before the save dialog.
    StudentModel wide = student(QStringLiteral(u"Ahmad Ḍār"));
    // Adding through the provider puts the student in the store at once, so the next export
    // includes the name without a new load.
    ASSERT_TRUE(await(students().addStudent(wide)));
    settle();
    const QString refused = path(QStringLiteral("refused.pdf"));
    exportAs("exportButton", "pdfChoice", refused);
    const auto failed = ui::waitForBar(QStringLiteral("Export Failed"));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->message.startsWith("Failed to export PDF: "))
        << failed->message.toStdString();
    EXPECT_TRUE(failed->message.contains("U+1E0C")) << failed->message.toStdString();
    // The save answer queued for this export stays unused: the one recorded call belongs to the
    // first report.
    EXPECT_EQ(m_app->fileDialogs->calls().size(), 1) << "no second save dialog";
    EXPECT_FALSE(QFile::exists(refused));
}

// The bar says where the character the report cannot set is, so the clerk knows what to change.
TEST_F(StudentsExportTest, AnUnsettableSchoolNameIsNamedInTheBar) {
    SchoolModel school;
    school.name = QStringLiteral(u"Al-Huda \u2014 Campus");
    school.address = QStringLiteral("Canal Road");
    school.phone = QStringLiteral("042-1234567");
    school.email = QStringLiteral("office@alhuda.pk");
    ASSERT_TRUE(await(m_app->context->schoolProvider().saveSchool(school)));
    const QString file = path(QStringLiteral("refused.pdf"));
    exportAs("exportButton", "pdfChoice", file);
    const auto bar = ui::waitForBar(QStringLiteral("Export Failed"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, QStringLiteral(u"Failed to export PDF: Invalid characters for the PDF "
                                           u"fonts in the school name: \"\u2014\" (U+2014)"));
    // The em dash lies in the school's name and not in a student's, and it too must be found
    // before a path is asked for.
    EXPECT_TRUE(m_app->fileDialogs->calls().isEmpty()) << "refused before the save dialog";
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(StudentsScreenTest, Screenshots) {
    const qint64 parent =
        addParent(QStringLiteral("Imran Qureshi"), QStringLiteral("0300-1234567"));
    const char* const names[] = {"Ayesha Khan", "Bilal Ahmed",  "Chand Bibi",    "Danish Raza",
                                 "Esha Noor",   "Faisal Iqbal", "Ghazala Javed", "Hamza Ali",
                                 "Iqra Shah",   "Junaid Akhtar"};
    for (int i = 0; i < 30; ++i) {
        // The values cycle at different lengths to vary the rows: i = 7 gives "Hamza Ali 8" in
        // class 8-B with roll 8. Classes run from 6 to 10, sections from A to C, and every third
        // student has no guardian.
        StudentModel s = student(
            QStringLiteral("%1 %2").arg(QString::fromLatin1(names[i % 10])).arg(i + 1),
            QString::number(6 + i % 5), QString(QChar(u'A' + i % 3)), QString::number(i + 1));
        s.gender = i % 2 ? QStringLiteral("Female") : QStringLiteral("Male");
        if (i % 3 != 2)
            s.parentId = parent;
        add(s);
    }
    open();
    child<fluent::ComboBox>("rowsPerPage")->choose(3);  // 25
    // Each round must leave the page as it found it. The long press closes the details, and the
    // selection is cancelled and the add form closed again, so the next look starts from the plain
    // list.
    inEachLook([&](const QString& look) {
        snapshot(QStringLiteral("students_list") + look);
        table()->tapRow(1);
        snapshot(QStringLiteral("students_details") + look);
        table()->longPressRow(3);
        table()->tapRow(4);
        table()->tapRow(6);
        snapshot(QStringLiteral("students_selection") + look);
        click("cancelSelectionButton");
        click("addButton");
        snapshot(QStringLiteral("students_add") + look);
        click("addButton");
    });
    EXPECT_EQ(table()->rowCount(), 25);
}

}  // namespace

// An older file may hold an address of a megabyte, far past the 1,000 characters the form
// takes. Viewing that student lays out no more than the longest text a form takes, cut with
// "…", and the page keeps to its window; the form's box holds the whole address, and a save is
// refused with a message, nothing written, until the clerk shortens it.
TEST_F(StudentsScreenTest, AStoredAddressPastTheFormsLimitShowsCutAndSavesOnlyOnceShortened) {
    StudentModel s = student(QStringLiteral("Ali Raza"));
    QString address;
    // The piece is ten characters long, so 100,000 of them make the 1,000,000 that the form's
    // message reports later.
    for (int i = 0; i < 100'000; ++i) address += QStringLiteral("Street 12 ");
    s.address = address;
    const qint64 id = add(s);
    open();
    // The window gets its size before the row is tapped, so a panel that asked for the width of
    // the whole address would show as a wider window or minimum size.
    showInWindow({1024, 640});
    table()->tapRow(0);
    QCoreApplication::processEvents();
    auto* contact = screen->findChild<InfoCard*>(QStringLiteral("contactCard"));
    ASSERT_NE(contact, nullptr);
    auto* row = qobject_cast<CompactRow*>(contact->rows().value(0));
    ASSERT_NE(row, nullptr);
    // The details show the first 2000 characters, 200 repeats of the piece, and then the ellipsis
    // as a single extra character.
    EXPECT_EQ(row->value(), address.left(2000) + QChar(0x2026));
    EXPECT_LE(screen->minimumSizeHint().width(), 1024);
    EXPECT_EQ(m_window->width(), 1024);
    EXPECT_TRUE(child<QWidget>("searchBox")->isVisible()) << "the page's header stays in view";
    if (screenshotsWanted()) {
        // Each theme's page made in that theme; the panel at its top and scrolled to the cut.
        for (bool dark : {false, true}) {
            applyTestTheme(dark);
            // The old page is destroyed first, so that the new one is built wholly under the theme
            // just applied. The pointers contact and row are dangling from here on.
            screen.reset();
            open();
            showInWindow({1024, 640});
            table()->tapRow(0);
            for (const QSize size : {QSize(1024, 640), QSize(1280, 800)}) {
                m_window->resize(size);
                QCoreApplication::processEvents();
                const QString name = QStringLiteral("student_long_address_%1x%2_%3")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(dark ? "dark" : "light");
                auto* details = child<QScrollArea>("studentDetails");
                details->verticalScrollBar()->setValue(0);
                ui::saveScreenshot(m_window.get(), name);
                // The end position is read after the resize has been processed, since the scroll
                // range changes with the size of the window.
                details->verticalScrollBar()->setValue(details->verticalScrollBar()->maximum());
                ui::saveScreenshot(m_window.get(), name + QStringLiteral("_end"));
            }
        }
        // Brings back the light page with the first student's details open, so the steps below
        // start from the same state whether or not screenshots were taken.
        applyTestTheme(false);
        screen.reset();
        open();
        showInWindow({1024, 640});
        table()->tapRow(0);
    }

    table()->activateAction(0, QStringLiteral("edit"));
    auto* box = child<fluent::TextFormBox>("addressBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), address) << "loaded whole";
    // The save must stop at the form: the message gives the limit and the actual length, and the
    // panel stays in editing so that the text can be shortened.
    child<QAbstractButton>("saveButton")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(box->message(), "Shorten this text to 1000 characters (it has 1000000).");
    EXPECT_EQ(screen->state().panel(), PanelMode::Editing);
    // Reads the column with SQL and not from the store, so the checks see what the file really
    // holds.
    const auto storedAddress = [&] {
        return await(db()->rawQuery(QStringLiteral("SELECT address FROM students WHERE id = ?"),
                                    {id}))
            .value(0)
            .value(QStringLiteral("address"))
            .toDisplayString();
    };
    EXPECT_EQ(storedAddress(), address);

    // Typing more is refused; deleting is not, and once the text fits the save goes through.
    auto* area = box->textArea();
    area->setFocus();
    // The cursor goes to the end, so an accepted key would make the text longer by one "x". The
    // unchanged text shows that the key was refused.
    area->moveCursor(QTextCursor::End);
    QTest::keyClicks(area, QStringLiteral("x"));
    EXPECT_EQ(box->text(), address);
    box->setText(address.left(1000));
    child<QAbstractButton>("saveButton")->click();
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("Student Updated")));
    // The first 1000 characters end in the blank of the last piece. The save trims it, so 999
    // characters are stored.
    EXPECT_EQ(storedAddress(), address.left(1000).trimmed());
}
