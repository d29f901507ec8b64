// The classes page over a real database, driven through its widgets: student
// counts, the two-stage search, store paging, deletes and the side panel.
#include <gtest/gtest.h>

#include "components/info_card.h"
#include "components/pager.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "components/state_frame.h"
#include "database/database_helper.h"
#include "fluent/accent_colors.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "providers/class_provider.h"
#include "providers/student_provider.h"
#include "providers/teacher_provider.h"
#include "screens/classes/class_form.h"
#include "screens/classes/classes_screen.h"
#include "screens/list_screen_test.h"
#include "support/fit_check.h"
#include "support/seed.h"
#include "support/test_app_context.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"
#include "utilities/custom_theme.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {

// The values are column indexes for cell() and column(), so their order has to follow the table's.
// ClassNameCol is also given to the base fixture.
enum Col { SerialNumber, ClassNameCol, SectionCol, StudentsCol, CapacityCol, TeacherCol };

// A test seeds rows first and then calls open(), which builds the page and waits for its reads.
// Input goes through the page's own widgets, and checks read the cells, the title, the pager and
// the side panel. SQL run after open() changes the database behind the stores, so the page shows
// it only after a store loads again or a search asks the database. Several tests rely on exactly
// that gap.
class ClassesScreenTest : public ListScreenTest<ClassesScreen, ClassNameCol> {
protected:
    ClassProvider& classes() { return m_app->context->classProvider(); }
    StudentProvider& students() { return m_app->context->studentProvider(); }
    TeacherProvider& teachers() { return m_app->context->teacherProvider(); }

    // Inserts a class past the form and the store. The description is optional and is written by a
    // second statement, so a class without one keeps what the seed gives it.
    qint64 addClass(const QString& name, const QString& section = QStringLiteral("A"),
                    std::optional<qint64> teacher = {}, qint64 capacity = 30,
                    std::optional<QString> description = {}) {
        const qint64 id = seed::schoolClass(
            db(),
            {.className = name, .section = section, .capacity = capacity, .teacherId = teacher});
        if (description)
            seed::exec(db(), QStringLiteral("UPDATE classes SET description = ? WHERE id = ?"),
                       {*description, id});
        return id;
    }
    // A student belongs to a class through the text of its name and section, not through an id. A
    // test can therefore seed students who almost match a class and check that they are not
    // counted.
    void addStudents(int count, const QString& name, const QString& section) {
        for (int i = 0; i < count; ++i)
            seed::student(db(), {.name = QStringLiteral("Pupil %1").arg(i),
                                 .className = name,
                                 .section = section,
                                 .rollNumber = QString::number(i + 1)});
    }
    // Classes "Class 01".."Class <count>", section A.
    void addMany(int count) {
        // The number is padded to two digits, so classes sort the same way by text and by number
        // up to 99.
        for (int i = 1; i <= count; ++i)
            addClass(QStringLiteral("Class %1").arg(i, 2, 10, QChar(u'0')));
    }

    // Call it after the seeding: the teachers, for instance, are read as the page opens, and one
    // added later stays unknown to it.
    void open() {
        screen = std::make_unique<ClassesScreen>(*m_app->context);
        showAlone();
        settle();
    }
    // The page combines three stores, so it is at rest only when none of them is loading. Waiting
    // for the classes alone could let a check run before the teacher names or the counts have
    // arrived.
    void settle() override {
        settleReads([&] {
            return !classes().isLoading() && !students().isLoading() && !teachers().isLoading();
        });
    }

    // Lets a test check the page right after a step such as search(), without waiting for the
    // reads itself.
    void afterInput() override { settle(); }
    ClassForm* form() const { return child<ClassForm>("classForm"); }
    // The panel's "Total Students" line.
    QString totalStudentsShown() const {
        if (auto* card = child<InfoCard>("studentStatisticsCard"))
            for (QWidget* r : card->rows())
                if (auto* row = static_cast<CompactRow*>(r); row->label() == u"Total Students")
                    return row->value();
        // An empty text when the panel or its card is not there, so a comparison with a count
        // fails instead of crashing.
        return {};
    }
    // The bar titled so, after which every bar is waited away.
    ui::Bar takeBar(const QString& title) {
        const std::optional<ui::Bar> bar = ui::waitForBar(title);
        EXPECT_TRUE(bar) << title.toStdString();
        // Waiting until all bars are gone keeps a later call with the same title from finding this
        // one. The delete test takes two "Delete Failed" bars in a row and needs their different
        // messages.
        waitUntil([] { return ui::bars().isEmpty(); });
        // EXPECT_TRUE does not stop the test, so a missing bar has to give an empty one here.
        // Calling value() would throw.
        return bar.value_or(ui::Bar{});
    }
    // Goes through the row's action and the dialog as a user would, and leaves the outcome to the
    // caller, since some deletes here are meant to fail. The ASSERT ends only this helper, not the
    // test that called it.
    void deleteRow(int row) {
        table()->activateAction(row, QStringLiteral("delete"));
        auto* dialog = ui::waitForDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Delete Class");
        confirm(QStringLiteral("Delete"));
    }
};

TEST_F(ClassesScreenTest, StudentCountsTeachersAndTheirColours) {
    const qint64 sana = seed::teacher(db(), {.name = QStringLiteral("Sana Mir")});
    const qint64 gone = seed::teacher(db(), {.name = QStringLiteral("Gone Teacher")});
    addClass(QStringLiteral("10"), QStringLiteral("A"), sana);
    addClass(QStringLiteral("9"), QStringLiteral("A"), gone);
    addClass(QStringLiteral("8"), QStringLiteral("B"));
    // Leaves class 9 with a teacher who no longer exists. It must read "Not assigned", just like
    // class 8, which never had one.
    seed::exec(db(), QStringLiteral("DELETE FROM teachers WHERE id = ?"), {gone});
    // With a capacity of 30, one class is one student over and the next is exactly full, which are
    // the two sides of the colour rule.
    addStudents(31, QStringLiteral("10"), QStringLiteral("A"));
    addStudents(30, QStringLiteral("9"), QStringLiteral("A"));
    // Neither letter case nor blanks are the same class.
    addStudents(2, QStringLiteral("8"), QStringLiteral("b"));
    addStudents(1, QStringLiteral("8 "), QStringLiteral("B"));
    addStudents(1, QStringLiteral("8"), QStringLiteral(" B"));
    open();

    // By their numbers: 8 before 9 before 10.
    EXPECT_EQ(column(ClassNameCol), (QStringList{"8", "9", "10"}));
    // Class 8 shows 0 although four students have nearly its name or section.
    EXPECT_EQ(column(StudentsCol), (QStringList{"0", "30", "31"}));
    EXPECT_TRUE(students().students().isEmpty())
        << "the counts are read alone, not by loading every student";
    EXPECT_FALSE(students().holdsCounts())
        << "the counts come with the page's classes, not from a count of every student";
    EXPECT_EQ(column(CapacityCol), (QStringList{"30", "30", "30"}));
    EXPECT_EQ(column(TeacherCol), (QStringList{"Not assigned", "Not assigned", "Sana Mir"}));
    const RecordTableSource& source = table()->source();
    // Row 2 is class 10 with 31 students for 30 seats: red starts above the capacity, not at it.
    EXPECT_EQ(source.cell(2, StudentsCol).color, fluent::AccentColors::red());
    EXPECT_EQ(source.cell(1, StudentsCol).color, fluent::AccentColors::green())
        << "a class exactly at capacity is green";
    EXPECT_EQ(source.cell(0, StudentsCol).weight, 600);
    // The panel counts as the table does.
    table()->tapRow(2);
    settle();
    ASSERT_NE(form(), nullptr);
    // The panel is checked against the table because the two could get their counts by different
    // ways: the table's come with the page's classes.
    EXPECT_EQ(totalStudentsShown(), "31");
    table()->tapRow(2);
    settle();

    // The counts follow the student store.
    StudentModel one;
    one.name = QStringLiteral("Late Pupil");
    one.className = QStringLiteral("8");
    one.section = QStringLiteral("B");
    one.rollNumber = QStringLiteral("9");
    // Added through the store, so the page hears of it. The section is the exact "B", which takes
    // class 8 from 0 to 1.
    ASSERT_TRUE(await(students().addStudent(one)));
    settle();
    EXPECT_EQ(column(StudentsCol), (QStringList{"1", "30", "31"}));
    // And the teacher column the teacher store.
    TeacherModel renamed = *teachers().getTeacherById(sana);
    renamed.name = QStringLiteral("Sana Tariq");
    ASSERT_TRUE(await(teachers().updateTeacher(renamed)));
    settle();
    EXPECT_EQ(cell(2, TeacherCol), "Sana Tariq");
    // The search has to use the new name, and a lower-case "tariq" has to find "Tariq".
    search(QStringLiteral("tariq"));
    EXPECT_EQ(column(ClassNameCol), (QStringList{"10"}));
}

// The first page names each class's teacher from its own read, so it needs no teacher read;
// once the teacher store has read, the column and the search follow it.
TEST_F(ClassesScreenTest, TheTeacherColumnComesWithTheClassesUntilTheTeachersAreRead) {
    const qint64 sana = seed::teacher(db(), {.name = QStringLiteral("Sana Mir")});
    addClass(QStringLiteral("10"), QStringLiteral("A"), sana);
    addClass(QStringLiteral("9"), QStringLiteral("A"));
    // A row the teacher store cannot read: its load fails and it holds no teachers.
    seed::exec(db(), QStringLiteral("UPDATE teachers SET created_at = 'soon' WHERE id = ?"),
               {sana});
    open();
    // Both conditions have to hold, or the checks below would not show that the names come from
    // the classes' own read.
    ASSERT_TRUE(teachers().error());
    ASSERT_FALSE(teachers().teachersRead());
    EXPECT_EQ(column(TeacherCol), (QStringList{"Not assigned", "Sana Mir"}));
    search(QStringLiteral("sana"));
    EXPECT_EQ(column(ClassNameCol), (QStringList{"10"}));
    search(QString());

    // Makes the row readable again by copying its valid updated_at, and renames the teacher in the
    // same statement. The name the page already holds is then out of date, so the two sources can
    // be told apart.
    seed::exec(db(),
               QStringLiteral("UPDATE teachers SET created_at = updated_at, name = 'Sana Tariq' "
                              "WHERE id = ?"),
               {sana});
    await(teachers().loadTeachers());
    settle();
    ASSERT_TRUE(teachers().teachersRead());
    EXPECT_EQ(column(TeacherCol), (QStringList{"Not assigned", "Sana Tariq"}))
        << "the teacher store's name, not the page read's";
    search(QStringLiteral("tariq"));
    EXPECT_EQ(column(ClassNameCol), (QStringList{"10"}));
}

// A search has two stages: the store picks the classes and the page then narrows them to the rows
// it shows. The two numbers may differ, so each case gives both.
struct SearchCase {
    const char* name;
    const char* typed;
    int storeMatches;      // the title's count
    QStringList expected;  // the rows the page filter keeps
};

class ClassesSearchTest : public ClassesScreenTest,
                          public ::testing::WithParamInterface<SearchCase> {};

// The five classes are built so that the two stages disagree in some cases. No rows in expected
// means that the page must show its empty state, even where the store found something.
TEST_P(ClassesSearchTest, StoreSearchThenPageFilter) {
    const qint64 amna = seed::teacher(db(), {.name = QStringLiteral("Amna Baig")});
    addClass(QStringLiteral("1"), QStringLiteral("A"), amna);
    // The two blanks inside the description are deliberate: the cases with a leading blank and
    // with blanks alone match this text and no other.
    addClass(QStringLiteral("1"), QStringLiteral("B"), {}, 30, QStringLiteral("Morning  shift"));
    addClass(QStringLiteral("10"), QStringLiteral("C"));
    const qint64 nursery = addClass(QStringLiteral("Nursery"), QStringLiteral("Red"));
    addClass(QStringLiteral("Prep"), QStringLiteral("Blue"), {}, 30, QStringLiteral("Art room"));
    open();
    ASSERT_EQ(title(), "Classes (5)");
    // A teacher the page has not loaded: the store's search finds the name, the page does not.
    const qint64 late = seed::teacher(db(), {.name = QStringLiteral("Zubair Khan")});
    // Done after open(), so the class on the page still has no teacher while the database already
    // links it to Zubair Khan.
    seed::exec(db(), QStringLiteral("UPDATE classes SET teacher_id = ? WHERE id = ?"),
               {late, nursery});

    const SearchCase& c = GetParam();
    search(QString::fromUtf8(c.typed));
    // The title counts the store's matches and the results line below counts the rows left. For
    // "a" that is 3 in the title and 2 in the results line.
    EXPECT_EQ(title(), QStringLiteral("Classes (%1 found)").arg(c.storeMatches));
    if (!c.expected.isEmpty()) {
        QStringList shown;
        for (int r = 0; r < table()->rowCount(); ++r)
            shown << cell(r, ClassNameCol) + u'-' + cell(r, SectionCol);
        EXPECT_EQ(shown, c.expected);
        // Rows are numbered from 1 within the results.
        EXPECT_EQ(column(SerialNumber).first(), "1");
        EXPECT_TRUE(pager()->isShowingResults()) << "no pager while searching";
        EXPECT_EQ(results(), QStringLiteral("Search Results: %1 found").arg(c.expected.size()));
        EXPECT_EQ(child<QAbstractButton>("clearResults")->text(), "Clear Search");
    } else {
        EXPECT_TRUE(table()->isShowingEmptyState());
        EXPECT_EQ(child<QLabel>("emptyTitle")->text(), "No classes match your search");
        EXPECT_EQ(child<QLabel>("emptySubtitle")->text(), "Try a different search term");
    }
    // The box keeps the text as typed, blanks included, even where the store searched without
    // them.
    EXPECT_EQ(searchBox()->text(), QString::fromUtf8(c.typed));

    // "Clear Search" (or the box's own clear) shows the plain first page again.
    searchBox()->findChild<QAction*>(QStringLiteral("clearButton"))->trigger();
    settle();
    EXPECT_EQ(title(), "Classes (5)");
    EXPECT_EQ(range(), "1-5 of 5");
}

// The last argument turns each case's name into the end of its test name, so the names have to be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ClassesSearchTest,
                         ::testing::Values(
                             // "1" finds 1-A, 1-B and 10-C in the store and on the page.
                             SearchCase{"ADigit", "1", 3, {"1-A", "1-B", "10-C"}},
                             // The store finds "a" in a section, a description and a teacher's
                             // name; the page finds no loaded teacher for the nursery.
                             SearchCase{"ALetter", "a", 3, {"1-A", "Prep-Blue"}},
                             SearchCase{"TeacherName", "AMNA", 1, {"1-A"}},
                             SearchCase{"TeacherNotLoaded", "zubair", 1, {}},
                             // The store searches "shift"; the page keeps the blank before it.
                             SearchCase{"LeadingBlank", " shift", 1, {"1-B"}},
                             // Blanks alone: the store's plain page, narrowed to the double blank.
                             SearchCase{"BlanksOnly", "  ", 5, {"1-B"}},
                             SearchCase{"NoMatch", "xyz", 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// 23 classes at 10 to a page make three pages, with 3 rows on the last.
TEST_F(ClassesScreenTest, StorePagingRowsPerPageAndTheLastPageClamp) {
    addMany(23);
    open();
    EXPECT_EQ(title(), "Classes (23)");
    EXPECT_EQ(range(), "1-10 of 23");
    EXPECT_FALSE(child<QAbstractButton>("previousPage")->isEnabled());
    click("nextPage");
    click("nextPage");
    EXPECT_EQ(range(), "21-23 of 23");
    EXPECT_EQ(child<QLabel>("pageNumber")->text(), "3");
    EXPECT_FALSE(child<QAbstractButton>("nextPage")->isEnabled());
    // The numbers start again at 1 on each page. They are not positions in the whole list, where
    // these rows would be 21 to 23.
    EXPECT_EQ(column(SerialNumber), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(ClassNameCol), (QStringList{"Class 21", "Class 22", "Class 23"}));

    // Classes go behind the page's back: a page beyond the last shows the last.
    seed::exec(db(), QStringLiteral("DELETE FROM classes WHERE id > 12"));
    // The store cannot see a change made by plain SQL, so it is told to load again.
    await(classes().loadClasses());
    settle();
    EXPECT_EQ(child<QLabel>("pageNumber")->text(), "2");
    EXPECT_EQ(range(), "11-12 of 12");

    // A new page size leads back to page 1: position 11 would otherwise lie on page 3 of the
    // smaller pages.
    child<fluent::ComboBox>("rowsPerPage")->choose(0);  // 5
    settle();
    EXPECT_EQ(child<QLabel>("pageNumber")->text(), "1");
    EXPECT_EQ(range(), "1-5 of 12");
    // Moves off the first page, so that the return to page 1 after the search can be seen.
    click("nextPage");
    // A search goes back to page 1, and clearing it loads page 1.
    search(QStringLiteral("class"));
    EXPECT_EQ(title(), "Classes (12 found)");
    // All 12 matches are listed although a page holds 5, because a search is shown without paging.
    EXPECT_EQ(table()->rowCount(), 12);
    search(QString());
    EXPECT_EQ(range(), "1-5 of 12");
}

// Takes one page through four outcomes of a delete: another class than the one shown, the class
// shown, a class already gone, and a database that fails. The steps build on each other, so the
// row numbers and totals depend on the deletes before them.
TEST_F(ClassesScreenTest, DeleteOutcomesAndThePanel) {
    addMany(12);
    open();
    // The panel shows Class 02; deleting another class leaves it.
    table()->tapRow(1);
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->mode(), ClassForm::Mode::Details);
    deleteRow(0);
    EXPECT_EQ(takeBar(QStringLiteral("Class Deleted")).message,
              "Class 01-A has been deleted successfully.");
    EXPECT_EQ(title(), "Classes (11)");
    ASSERT_NE(form(), nullptr);
    // The list moved up by one row, so the panel must hold on to its class and not to its row
    // number.
    EXPECT_EQ(form()->schoolClass()->className, "Class 02");

    // Deleting the class shown closes the panel.
    ASSERT_EQ(cell(0, ClassNameCol), "Class 02");
    deleteRow(0);
    EXPECT_EQ(form(), nullptr);
    EXPECT_EQ(screen->state().panel(), PanelMode::Closed);

    // Gone behind the page's back: the store says false without a text.
    const int row = rowOf(QStringLiteral("Class 05"));
    // The page is not told, so it still shows the row and the delete can be asked for.
    seed::exec(db(), QStringLiteral("DELETE FROM classes WHERE class_name = 'Class 05'"));
    deleteRow(row);
    EXPECT_EQ(takeBar(QStringLiteral("Delete Failed")).message, "Failed to delete class.");

    // A failing database: the store's text in the bar, and its error view.
    seed::exec(db(), QStringLiteral("ALTER TABLE classes RENAME TO classes_away"));
    // With the table renamed, the statement itself fails, unlike a delete that merely finds no
    // row.
    deleteRow(0);
    const QString failure = takeBar(QStringLiteral("Delete Failed")).message;
    // Only the start is compared, as what follows depends on the database.
    EXPECT_TRUE(failure.startsWith("Failed to delete class: ")) << failure.toStdString();
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Error);
    // Retry once the table is back.
    seed::exec(db(), QStringLiteral("ALTER TABLE classes_away RENAME TO classes"));
    click("retryButton");
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Content);
    // 12 less Class 01, Class 02 and Class 05. The delete that failed removed nothing.
    EXPECT_EQ(title(), "Classes (9)");
}

// Page 2 holds only the eleventh class. Once it is deleted there are 10 classes and one page, so
// the pager has to step back.
TEST_F(ClassesScreenTest, DeletingTheLastClassOfPageTwoShowsPageOne) {
    addMany(11);
    open();
    click("nextPage");
    ASSERT_EQ(range(), "11-11 of 11");
    deleteRow(0);
    EXPECT_EQ(child<QLabel>("pageNumber")->text(), "1");
    EXPECT_EQ(range(), "1-10 of 10");
}

TEST_F(ClassesScreenTest, PanelFacesFromTheRowsAndTheAddButton) {
    addMany(3);
    open();
    auto* add = child<QAbstractButton>("addButton");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), "Add Class");
    add->click();
    settle();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->mode(), ClassForm::Mode::Add);
    // The same button opens and closes the add form, and its text tells which it will do next.
    EXPECT_EQ(add->text(), "Cancel");
    add->click();
    settle();
    EXPECT_EQ(form(), nullptr);

    table()->activateAction(1, QStringLiteral("edit"));
    settle();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->mode(), ClassForm::Mode::Edit);
    table()->tapRow(1);
    settle();
    // Tapping the row of the class being edited turns the panel to its details and does not close
    // it.
    EXPECT_EQ(form()->mode(), ClassForm::Mode::Details);
    // The view button of the class shown closes the panel.
    table()->activateAction(1, QStringLiteral("view"));
    settle();
    EXPECT_EQ(form(), nullptr);
}

TEST_F(ClassesScreenTest, Screenshots) {
    const char* const names[] = {"Amna Baig", "Bilal Khan", "Chand Bibi", "Danish Raza"};
    QList<qint64> teacherIds;
    for (const char* n : names) teacherIds << seed::teacher(db(), {.name = QString::fromLatin1(n)});
    // Six grades with two sections make 12 classes, more than one page of 10. The teachers go
    // round by grade % 4, so grade 4 starts again with the first.
    for (int grade = 1; grade <= 6; ++grade)
        for (const char* section : {"A", "B"}) {
            const QString name = QString::number(grade);
            addClass(name, QString::fromLatin1(section), teacherIds.at(grade % 4), 30,
                     grade == 2 ? std::optional(QStringLiteral("Morning shift, room 12"))
                                : std::nullopt);
            // The counts are spread around the capacity of 30: 5-A has 28, 6-B exactly 30 and 6-A
            // 33, so the pictures show classes under, at and over it.
            addStudents(grade * 5 + (*section == 'A' ? 3 : 0), name, QString::fromLatin1(section));
        }
    open();
    // The steps run once for each look on the same page, so they have to end where they began: the
    // panel closed and the search cleared.
    inEachLook([&](const QString& look) {
        snapshot(QStringLiteral("classes_list") + look);
        expectFits(QStringLiteral("list") + look);
        table()->tapRow(2);
        snapshot(QStringLiteral("classes_details") + look);
        expectFits(QStringLiteral("details") + look);
        table()->activateAction(2, QStringLiteral("edit"));
        snapshot(QStringLiteral("classes_edit") + look);
        expectFits(QStringLiteral("edit") + look);
        click("cancelButton");
        click("addButton");
        click("saveButton");  // the messages of an empty form
        snapshot(QStringLiteral("classes_add") + look);
        expectFits(QStringLiteral("add") + look);
        // Numbers past their range and a description past its limit, refused at save.
        child<fluent::TextFormBox>("classNameBox")->setText(QStringLiteral("7"));
        child<fluent::TextFormBox>("sectionBox")->setText(QStringLiteral("A"));
        child<fluent::TextFormBox>("descriptionBox")->setText(QString(2100, u'd'));
        // This number fits 64 bits and 1e308 is still a finite double, so both parse and are
        // refused for their range. setText() puts in all 2100 characters of the description, past
        // the limit that holds for typing.
        child<fluent::TextFormBox>("capacityBox")->setText(QStringLiteral("9223372036854775807"));
        child<fluent::TextFormBox>("monthlyFeeBox")->setText(QStringLiteral("1e308"));
        click("saveButton");
        EXPECT_EQ(child<fluent::TextFormBox>("capacityBox")->message(), "Enter a valid capacity");
        EXPECT_EQ(child<fluent::TextFormBox>("monthlyFeeBox")->message(),
                  "Enter a valid fee amount");
        EXPECT_EQ(child<fluent::TextFormBox>("descriptionBox")->message(),
                  "Shorten this text to 2000 characters (it has 2100).");
        snapshot(QStringLiteral("classes_refused") + look);
        expectFits(QStringLiteral("refused") + look);
        // The add form is open, so this press is the "Cancel" that closes it.
        click("addButton");
        search(QStringLiteral("a"));
        snapshot(QStringLiteral("classes_search") + look);
        expectFits(QStringLiteral("search") + look);
        search(QString());
    });
    // The four teachers' names all contain an "a", so the search lists all 12 classes. Ten rows
    // mean that the plain first page is back.
    EXPECT_EQ(table()->rowCount(), 10);
}

}  // namespace
