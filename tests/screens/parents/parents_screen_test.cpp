// The parents page over a real database, driven through its widgets: the
// two-stage search, store paging, deletes, the children counts and the exports.
#include <gtest/gtest.h>

#include "components/list_layout.h"
#include "components/pager.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "database/database_helper.h"
#include "fluent/accent_colors.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"
#include "screens/list_screen_test.h"
#include "screens/parents/parent_form.h"
#include "screens/parents/parents_screen.h"
#include "support/csv_reader.h"
#include "support/fake_file_dialogs.h"
#include "support/pdf_readback.h"
#include "support/seed.h"
#include "support/test_app_context.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"
#include "support/worker_hold.h"
#include "utilities/custom_theme.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {

// Drives the parents page through its search box, pager, table and dialogs, and compares what the
// widgets show with the rows put in the database. A test seeds its rows first, then calls open(),
// which builds the page and waits until the parent store is idle; the input that follows is
// settled in the same way before anything is read. The column numbers here are the indexes by
// which cells are read, so they must keep the order of the table's columns. The export tests add
// helpers that answer the dialogs and read the written file back.
enum Col { SerialNumber, ParentIdCol, FullName, RelationshipCol, PhoneCol, EmailCol, ChildrenCol };

// Rows written through db() go round the providers, so they belong before open(). A later change
// must go through a provider, or be followed by a reload, for the page to show it.
class ParentsScreenTest : public ListScreenTest<ParentsScreen, FullName> {
protected:
    ParentProvider& parents() { return m_app->context->parentProvider(); }
    StudentProvider& students() { return m_app->context->studentProvider(); }

    // Returns the new row's id, which tests use to link children and to work out the shown "P-"
    // number. A parent without a phone is logged with an empty string, which matches no digit.
    qint64 addParent(const seed::Parent& p) {
        inserted.append({p.name, p.phone.value_or(QString())});
        return seed::parent(db(), p);
    }
    // `count` parents "Parent 00".. with phones "0300-000"..
    void addMany(int count) {
        seed::parents(db(), count);
        // The rows are written by seed::parents and this loop only logs them, so both must build
        // the same texts. The widths are minimums: 7 gives "Parent 07" and "0300-007", while 100
        // gives "Parent 100" and "0300-100".
        for (int i = 0; i < count; ++i)
            inserted.append({QStringLiteral("Parent %1").arg(i, 2, 10, QChar(u'0')),
                             QStringLiteral("0300-%1").arg(i, 3, 10, QChar(u'0'))});
    }

    // A child of `parent` in class 1-A.
    static StudentModel studentOf(qint64 parent, const QString& name) {
        // Built as a model and not seeded, because the callers add it through the student
        // provider, whose change the open page has to follow.
        StudentModel s;
        s.name = name;
        s.className = QStringLiteral("1");
        s.section = QStringLiteral("A");
        s.rollNumber = QStringLiteral("2");
        s.parentId = parent;
        return s;
    }
    // As the program has it: the main window loaded the students; or not yet.
    void open(bool studentsLoaded = true) {
        // Awaited before the page is built, so that the page finds the students already in the
        // store. With false the student store stays empty and the children counts have to come
        // from elsewhere.
        if (studentsLoaded)
            await(students().loadStudents());
        // An assignment builds the new page before it drops the old one. A test that opens several
        // times resets `screen` in between, so that two pages do not live side by side.
        screen = std::make_unique<ParentsScreen>(*m_app->context);
        showAlone();
        settle();
    }
    // Waits for the parent store alone. A change made through the student store is not covered, so
    // those tests run the event loop themselves before reading the counts.
    void settle() override {
        settleReads([&] { return !parents().isLoading(); });
    }

    // Tests that act on a widget directly, such as choosing in the rows-per-page box or triggering
    // the clear action, call settle() on their own.
    void afterInput() override { settle(); }
    // The name and phone of every parent put in, for counting matches apart from the page.
    QList<std::pair<QString, QString>> inserted;
};

// One typed text and both of its results. The title counts what the store found and the table
// lists what the page's filter kept, so the two may differ: "ali " finds 3 parents and shows 1.
struct SearchCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    const char* typed;
    QStringList expected;  // visible rows, by name; empty with `storeMatches` 0 or filtered out
    int storeMatches;      // the title's count; -1: every inserted name or phone holding the digit
};

class ParentsSearchTest : public ParentsScreenTest,
                          public ::testing::WithParamInterface<SearchCase> {};

TEST_P(ParentsSearchTest, StoreSearchThenPageFilter) {
    // 300 numbered parents and the five below make the 305 of the title, far more than one page,
    // so a match beyond the first page can come only from a search of the store.
    addMany(300);
    // Alina Khan, Ali Raza and Salim Ali all contain "ali", but only Ali Raza has a blank right
    // after it. The emails and relationships are there to show that a text found in them alone is
    // no match.
    addParent({.name = QStringLiteral("Alina Khan"),
               .phone = QStringLiteral("0321-5550001"),
               .email = QStringLiteral("alina@mail.pk"),
               .relationship = QStringLiteral("Mother")});
    addParent({.name = QStringLiteral("Ali Raza"),
               .phone = QStringLiteral("0333-1112222"),
               .email = QStringLiteral("ali.raza@mail.pk"),
               .relationship = QStringLiteral("Father")});
    addParent({.name = QStringLiteral("Salim Ali"), .phone = QStringLiteral("0345-9990000")});
    // The one name with two blanks in a row, which is what the BlanksOnly case filters for.
    addParent({.name = QStringLiteral("Double  Space"), .phone = QStringLiteral("0345-8880000")});
    addParent({.name = QStringLiteral("Kiran Bibi"),
               .email = QStringLiteral("kiran@mail.pk"),
               .relationship = QStringLiteral("Guardian")});
    open();
    ASSERT_EQ(title(), "Parents (305)");

    const SearchCase& c = GetParam();
    search(QString::fromUtf8(c.typed));
    int storeMatches = c.storeMatches;
    qsizetype visible = c.expected.size();
    // The expected count is worked out from the log and not from the page. For "1" the numbers 0
    // to 299 give 138 matches (19 + 100 + 19), and the phones of Alina Khan and Ali Raza make it
    // 140.
    if (storeMatches < 0) {
        const QString digit = QString::fromUtf8(c.typed);
        storeMatches = int(std::count_if(inserted.begin(), inserted.end(), [&](const auto& p) {
            return p.first.contains(digit) || p.second.contains(digit);
        }));
        // No name is filtered out for a bare digit, so the table must hold as many rows as the
        // store found.
        visible = storeMatches;
        // Guards the case itself: with this many matches the row count below also shows that
        // results are not cut to a page of 12.
        EXPECT_GT(storeMatches, 100);
    } else {
        EXPECT_EQ(column(FullName), c.expected);
    }
    // This is the store's count, even where the table shows fewer rows. For two blanks it is 12,
    // the size of the plain page that was filtered.
    EXPECT_EQ(title(), QStringLiteral("Parents (%1 found)").arg(storeMatches));
    if (visible > 0) {
        EXPECT_EQ(table()->rowCount(), visible);
        EXPECT_TRUE(pager()->isShowingResults());
        // Unlike the title, this line counts the visible rows: "ali " gives "Parents (3 found)"
        // above and "Search Results: 1 found" here.
        EXPECT_EQ(results(), QStringLiteral("Search Results: %1 found").arg(visible));
        EXPECT_EQ(child<QAbstractButton>("clearResults")->text(), "Clear Search");
    } else {
        EXPECT_TRUE(table()->isShowingEmptyState());
        EXPECT_EQ(child<QLabel>("emptyTitle")->text(), "No parents match your search");
    }

    // Clearing shows the plain first page again.
    searchBox()->findChild<QAction*>(QStringLiteral("clearButton"))->trigger();
    // The action was triggered directly, so the reload of the plain page has to be waited for
    // here.
    settle();
    EXPECT_EQ(title(), "Parents (305)");
    EXPECT_EQ(range(), "1-12 of 305");
}

// "mother" and "alina@mail" occur only in a relationship and an email, and "P-0001" is only the
// shown form of an id, so these cases expect no match at all. "KIRAN" finds "Kiran Bibi" because
// case is ignored for these letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParentsSearchTest,
    ::testing::Values(
        // The store searches "ali"; the filter keeps "ali" followed by a blank.
        SearchCase{"TrailingBlank", "ali ", {"Ali Raza"}, 3},
        // The plain page (12 rows), filtered by the two blanks.
        SearchCase{"BlanksOnly", "  ", {"Double  Space"}, 12},
        SearchCase{"EmailAlone", "alina@mail", {}, 0},
        SearchCase{"EmailOfAMatchingName", "KIRAN", {"Kiran Bibi"}, 1},
        SearchCase{"RelationshipAlone", "mother", {}, 0}, SearchCase{"NeverById", "P-0001", {}, 0},
        SearchCase{"ADigit", "1", {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParentsScreenTest, CellsAndChildrenCountsFollowTheStudentStore) {
    const qint64 babar = addParent({.name = QStringLiteral("Babar Khan"),
                                    .phone = QStringLiteral("0300-1"),
                                    .email = QStringLiteral("babar@mail.pk"),
                                    .relationship = QStringLiteral("Father")});
    // Has nothing but a name, so the relationship, phone and email cells must fall back to "N/A"
    // and the children count to 0.
    addParent({.name = QStringLiteral("Nadia")});
    seed::student(db(), {.name = QStringLiteral("Ahmed"), .parentId = babar});
    open();
    EXPECT_EQ(column(FullName), (QStringList{"Babar Khan", "Nadia"}));
    // The two parents are the first rows added one after the other, so Nadia's id is babar + 1.
    // Ids are padded with zeros to four digits, as 1 becomes "P-0001".
    EXPECT_EQ(column(ParentIdCol),
              (QStringList{QStringLiteral("P-%1").arg(babar, 4, 10, QChar(u'0')),
                           QStringLiteral("P-%1").arg(babar + 1, 4, 10, QChar(u'0'))}));
    EXPECT_EQ(column(RelationshipCol), (QStringList{"Father", "N/A"}));
    EXPECT_EQ(column(PhoneCol), (QStringList{"0300-1", "N/A"}));
    EXPECT_EQ(column(EmailCol), (QStringList{"babar@mail.pk", "N/A"}));
    EXPECT_EQ(column(ChildrenCol), (QStringList{"1", "0"}));
    // The colour follows the count: green for Babar Khan's one child, grey for Nadia's none.
    EXPECT_EQ(table()->source().cell(0, ChildrenCol).color, fluent::AccentColors::green());
    EXPECT_EQ(table()->source().cell(1, ChildrenCol).color, fluent::AccentColors::grey());
    // Small semibold, as the other small texts of the tables.
    for (const int row : {0, 1}) {
        EXPECT_EQ(table()->source().cell(row, ChildrenCol).pixelSize, 12);
        EXPECT_EQ(table()->source().cell(row, ChildrenCol).weight, 600);
    }

    // Added through the provider, so that the open page hears of it; a seeded row would change the
    // database alone.
    ASSERT_TRUE(await(students().addStudent(studentOf(babar, QStringLiteral("Sara")))));
    // Lets the page take in the change. The parents are not reloaded by the test, yet the count
    // must go from 1 to 2.
    QCoreApplication::processEvents();
    EXPECT_EQ(column(ChildrenCol), (QStringList{"2", "0"}));
}

// Phones, ids and the rest of the fixed columns show whole, in the small window too, the
// panel open beside them.
TEST_F(ParentsScreenTest, FixedColumnsShowTheirTextsWhole) {
    for (const char* phone : {"0304-6550012", "0321-8880000", "+92 300 1234567"})
        addParent({.name = QStringLiteral("Parent of ") + QLatin1String(phone),
                   .phone = QLatin1String(phone),
                   .email = QStringLiteral("ahmed.munoz21@crescentvalley.example.org"),
                   .relationship = QStringLiteral("Grandfather")});
    open();
    for (const QSize size : {QSize(1280, 800), QSize(804, 592)}) {
        screen->resize(size);
        QCoreApplication::processEvents();
        // The list names the texts that were cut, so comparing it with an empty list makes a
        // failure print the texts themselves.
        EXPECT_EQ(table_texts::cutFixedTexts(table()), QStringList()) << size.width();
        table()->tapRow(0);
        QCoreApplication::processEvents();
        EXPECT_EQ(table_texts::cutFixedTexts(table()), QStringList()) << size.width() << " panel";
        // A second tap on the same row closes the panel again, so that the next size starts with
        // the table alone.
        table()->tapRow(0);
    }
}

TEST_F(ParentsScreenTest, ChildrenCountsShowBeforeTheStudentsAreLoaded) {
    const qint64 babar = addParent({.name = QStringLiteral("Babar Khan")});
    addParent({.name = QStringLiteral("Nadia")});
    seed::student(db(), {.name = QStringLiteral("Ahmed"), .parentId = babar});
    seed::student(db(), {.name = QStringLiteral("Sara"), .parentId = babar});
    // The student store is left unloaded, so the counts on the page cannot be taken from its list.
    open(false);
    EXPECT_EQ(column(ChildrenCol), (QStringList{"2", "0"}));
    EXPECT_TRUE(students().students().isEmpty())
        << "the page reads the counts alone, not every student";

    // The store still has no student list when this one is added, and the count must rise from the
    // 2 seeded children to 3 rather than start again at 1.
    ASSERT_TRUE(await(students().addStudent(studentOf(babar, QStringLiteral("Zain")))));
    QCoreApplication::processEvents();
    EXPECT_EQ(column(ChildrenCol), (QStringList{"3", "0"}));
}

TEST_F(ParentsScreenTest, StorePagingAndPageSizes) {
    addMany(60);
    open();
    EXPECT_EQ(range(), "1-12 of 60");
    EXPECT_FALSE(child<QAbstractButton>("previousPage")->isEnabled());
    // Three steps from page 1 lead to page 4, whose rows are 37 to 48 at 12 a page.
    for (int i = 0; i < 3; ++i) click("nextPage");
    EXPECT_EQ(child<QLabel>("pageNumber")->text(), "4");
    EXPECT_EQ(range(), "37-48 of 60");
    // Row numbers start at 1 on every page.
    EXPECT_EQ(cell(0, SerialNumber), "1");
    // Row 37 is "Parent 36" because the seeded names start at 00.
    EXPECT_EQ(cell(0, FullName), "Parent 36");

    // The argument is the index of the entry, not the number of rows. The new size also takes the
    // pager back from page 4 to page 1.
    child<fluent::ComboBox>("rowsPerPage")->choose(3);  // 25
    settle();
    EXPECT_EQ(child<QLabel>("pageNumber")->text(), "1");
    EXPECT_EQ(range(), "1-25 of 60");
    EXPECT_EQ(table()->rowCount(), 25);
    click("nextPage");
    click("nextPage");
    // 60 rows at 25 a page make pages of 25, 25 and 10, so the third is the last and "next" is
    // disabled on it.
    EXPECT_EQ(range(), "51-60 of 60");
    EXPECT_FALSE(child<QAbstractButton>("nextPage")->isEnabled());
    click("previousPage");
    EXPECT_EQ(range(), "26-50 of 60");
}

TEST_F(ParentsScreenTest, APageBeyondTheLastShowsTheLast) {
    addMany(40);
    open();
    for (int i = 0; i < 3; ++i) click("nextPage");
    // 40 rows at 12 a page fill three pages and leave 4 rows for the fourth, the page that is
    // about to vanish.
    ASSERT_EQ(range(), "37-40 of 40");
    // Rows go behind the page's back, as an import with fewer parents does.
    seed::exec(db(), QStringLiteral("DELETE FROM parents WHERE id > 20"));
    // The SQL above did not pass through the provider, so the page learns of the missing rows only
    // by this reload.
    await(parents().loadParents());
    settle();
    // The 20 rows left fill two pages, so page 4 no longer exists and the page falls back to 2
    // with rows 13 to 20, not to 1 and not to an empty table.
    EXPECT_EQ(child<QLabel>("pageNumber")->text(), "2");
    EXPECT_EQ(range(), "13-20 of 20");
    EXPECT_EQ(title(), "Parents (20)");
    EXPECT_TRUE(pager()->isVisible());
}

TEST_F(ParentsScreenTest, DeletesCountFailuresAndShowNoBarForOne) {
    addMany(30);
    open();
    // Two on page 1, one on page 2: the selection survives the page change.
    table()->longPressRow(0);
    table()->tapRow(1);
    click("nextPage");
    table()->tapRow(0);
    EXPECT_EQ(child<QLabel>("selectionCount")->text(), "3 selected");
    // Taken before the delete starts, since the selection is gone once the run has ended.
    const QList<qint64> ids = screen->state().selectedIds().ids();
    ASSERT_EQ(ids.size(), 3);
    // Deleted through the database helper and not the provider, so the page keeps the id in its
    // selection and the run meets a row that no longer exists.
    ASSERT_TRUE(await(database().deleteParent(ids.at(1))));  // gone before the loop reaches it
    click("deleteSelectedButton");
    auto* dialog = ui::waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Delete Parents");
    confirm(QStringLiteral("Delete"));
    const auto bar = ui::waitForBar(QStringLiteral("Partial Success"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "2 parent(s) deleted successfully, 1 failed.");
    EXPECT_FALSE(screen->state().isSelectionMode());
    // 30 less the one deleted beforehand and the two the run could delete. The failure in the
    // middle did not stop the run.
    EXPECT_EQ(seed::count(db(), QStringLiteral("parents")), 27);
    // The old bar has to be gone first, or the check below that a single delete shows no bar would
    // find it.
    waitUntil([] { return ui::bars().isEmpty(); });

    // One delete: the row goes with the panel showing it, and no bar.
    table()->tapRow(0);
    ASSERT_NE(child<ParentForm>("parentForm"), nullptr);
    const QString name = cell(0, FullName);
    table()->activateAction(0, QStringLiteral("delete"));
    ASSERT_NE(ui::waitForDialog(), nullptr);
    // A single delete asks under the singular title, the bulk delete above under "Delete Parents".
    EXPECT_EQ(ui::waitForDialog()->windowTitle(), "Delete Parent");
    confirm(QStringLiteral("Delete"));
    EXPECT_FALSE(column(FullName).contains(name));
    EXPECT_EQ(screen->state().panel(), PanelMode::Closed);
    // Gives a late bar time to appear, so that the empty list below means none was shown and not
    // that it was read too soon.
    QTest::qWait(50);
    EXPECT_TRUE(ui::bars().isEmpty());
    EXPECT_EQ(title(), "Parents (26)");
}

// The ring of a bulk delete covers only the table, so the header stays in reach while the run
// goes on; its Delete and exports start nothing until the run has ended, and the one run's
// bar is the only one.
TEST_F(ParentsScreenTest, ABulkDeleteRunsOnceWhileTheHeaderWaitsForIt) {
    addMany(5);
    open();
    table()->longPressRow(0);
    table()->tapRow(1);
    click("deleteSelectedButton");
    {
        // Keeps the database worker from going on until the end of this block, so the run stays in
        // progress while the header is checked.
        WorkerHold hold(db());
        ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
        // Waits for loading to begin, not to end: settle() would wait for an idle provider, which
        // the hold prevents.
        ASSERT_TRUE(waitUntil([&] { return parents().isLoading(); }));
        ASSERT_TRUE(screen->header()->isShowingSelection());
        // Both buttons must stay visible but disabled. A header that left the selection mode would
        // hide them and look harmless without the first check.
        for (const char* name : {"deleteSelectedButton", "exportSelectedButton"}) {
            auto* button = child<QAbstractButton>(name);
            EXPECT_TRUE(button->isVisible()) << name;
            EXPECT_FALSE(button->isEnabled()) << name;
        }
        if (screenshotsWanted())
            inEachLook([&](const QString& look) {
                snapshot(QStringLiteral("parents_bulk_delete_running") + look);
            });
        // Goes straight to the button instead of through the click() helper, whose settling does
        // not fit a held worker. QAbstractButton::click() does nothing on a disabled button.
        child<QAbstractButton>("deleteSelectedButton")->click();
        // Had it opened, the second run would go over the same two ids.
        if (ui::waitForDialog(200)) {
            ADD_FAILURE() << "a second delete question opened while the first run ran";
            // Answered and not left open, so that the test can go on and the checks below show
            // what the second run did.
            ui::answerDialog(QStringLiteral("Delete"));
        }
    }
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("Parents Deleted")));
    // Leaves time for a bar of a second run, which the full list of bars below would then show.
    QTest::qWait(100);
    settle();
    QStringList shown;
    for (const ui::Bar& bar : ui::bars()) shown << bar.title + ": " + bar.message;
    EXPECT_EQ(shown, QStringList{"Parents Deleted: 2 parent(s) deleted successfully."});
    // Five parents less the two selected.
    EXPECT_EQ(seed::count(db(), QStringLiteral("parents")), 3);
    EXPECT_TRUE(child<QAbstractButton>("exportButton")->isEnabled());
}

// Each export goes through exportAs(), and the CSV ones through exportedCsv(), which also waits
// for the success bar and parses the file. A failed ASSERT in exportAs() ends that helper alone,
// not the test that called it.
class ParentsExportTest : public ParentsScreenTest {
protected:
    // Runs "Export" or "Export Selected" with a format and the save answer,
    // checking the dialog's title and first line.
    void exportAs(const char* button, const char* choice, const QString& savePath,
                  const QString& dialogTitle, const QString& dialogLine) {
        // Queued before the click, because the save dialog is answered from this queue when the
        // export asks for a path.
        m_app->fileDialogs->queueSave(savePath);
        click(button);
        auto* dialog = ui::waitForDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), dialogTitle);
        QStringList texts;
        for (auto* l : dialog->findChildren<QLabel*>()) texts << l->text();
        // Compares whole label texts, so the line must be the full text of some label and not a
        // part of it.
        EXPECT_TRUE(texts.contains(dialogLine)) << texts.join(u'|').toStdString();
        ASSERT_TRUE(ui::answerDialog(QString::fromLatin1(choice)));
    }
    std::optional<csv_reader::Table> exportedCsv(const char* button, const QString& dialogTitle,
                                                 const QString& dialogLine) {
        // The counter gives each export of a test its own file, export_1.csv and then
        // export_2.csv, so that a later read cannot find an earlier result.
        const QString file = path(QStringLiteral("export_%1.csv").arg(++m_files));
        exportAs(button, "csvChoice", file, dialogTitle, dialogLine);
        const auto bar = ui::waitForBar(QStringLiteral("Export Successful"));
        EXPECT_TRUE(bar);
        // EXPECT_TRUE does not stop the function, so the empty optional must not be dereferenced.
        if (bar) {
            EXPECT_EQ(bar->message, "CSV exported successfully to " + file);
        }
        // Without this wait a second export in the same test could take this bar for its own.
        waitUntil([] { return ui::bars().isEmpty(); });
        QString error;
        std::optional<csv_reader::Table> t = csv_reader::readTable(file, &error);
        EXPECT_TRUE(t) << error.toStdString();
        return t;
    }
    int m_files = 0;
};

TEST_F(ParentsExportTest, AllParentsFromPageTwoAreEveryParent) {
    addMany(30);
    // The comma and the quotes have to survive the CSV quoting. Though added last, the row comes
    // first in the file, because "Khan" sorts before "Parent".
    addParent({.name = QStringLiteral("Khan, \"Babar\""),
               .phone = QStringLiteral("0300-77"),
               .relationship = QStringLiteral("Father")});
    open();
    click("nextPage");
    // The page shows 12 of the 31 rows, so an export of what is on screen would be noticed below.
    ASSERT_EQ(range(), "13-24 of 31");
    const auto t = exportedCsv("exportButton", QStringLiteral("Export All Parents"),
                               QStringLiteral("Export all 31 parents"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rows.size(), 31);
    EXPECT_EQ(t->column(QStringLiteral("Name")).first(), "Khan, \"Babar\"");
    EXPECT_EQ(t->rows.first().at(2), "Father");
    EXPECT_EQ(t->column(QStringLiteral("Name")).last(), "Parent 29");
    const auto call = m_app->fileDialogs->calls().at(0);
    EXPECT_EQ(call.title, "Save Parents CSV");
    EXPECT_TRUE(call.suggestedName.startsWith("parents_")) << call.suggestedName.toStdString();
}

TEST_F(ParentsExportTest, AllWhileSearchingIsEveryMatchEvenThoseThePageHides) {
    addMany(20);
    addParent({.name = QStringLiteral("Alina Khan")});
    addParent({.name = QStringLiteral("Ali Raza")});
    addParent({.name = QStringLiteral("Salim Ali")});
    open();
    search(QStringLiteral("ali "));
    ASSERT_EQ(column(FullName), (QStringList{"Ali Raza"}));
    // The dialog offers the 3 parents the store found, although the page's filter for the trailing
    // blank leaves one row in the table.
    const auto t = exportedCsv("exportButton", QStringLiteral("Export All Parents"),
                               QStringLiteral("Export all 3 parents"));
    ASSERT_TRUE(t);
    // Sorted by name, where the blank in "Ali Raza" comes before the "n" of "Alina Khan".
    EXPECT_EQ(t->column(QStringLiteral("Name")),
              (QStringList{"Ali Raza", "Alina Khan", "Salim Ali"}));
}

// The dialog counts what the export then writes, by the store's own search:
// "_" is a wildcard there, and only ASCII letters match in either case.
TEST_F(ParentsExportTest, AllWhileSearchingCountsTheRowsTheExportWrites) {
    const struct {
        std::vector<const char*> names;
        const char* typed;
        const char* line;
        int written;  // 0: the empty-export bar
    } cases[] = {
        {{"Alpha", "Beta", "Gam_ma"}, "_", "Export all 3 parents", 3},
        {{"\u00c9mile", "Bob"}, "b", "Export all 1 parents", 1},
        {{"\u00c9mile", "Bob"}, "\u00e9", "Export all 0 parents", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Empties the table between the cases. The previous page is already gone, so open() starts
        // from this case's names alone.
        await(db()->execute(QStringLiteral("DELETE FROM parents")));
        for (const char* name : c.names) addParent({.name = QString::fromUtf8(name)});
        open();
        // Typed as a key with its text: the test's key table knows ASCII only.
        SearchBox* box = searchBox();
        box->selectAll();
        const QString typed = QString::fromUtf8(c.typed);
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, typed, Qt::NoModifier);
        // The key event was sent straight to the box, so the search it starts must be waited for
        // here.
        settle();
        ASSERT_EQ(box->text(), typed);
        if (c.written > 0) {
            const auto t = exportedCsv("exportButton", QStringLiteral("Export All Parents"),
                                       QString::fromLatin1(c.line));
            ASSERT_TRUE(t);
            EXPECT_EQ(t->rows.size(), c.written);
        } else {
            // A save path is queued here too, so a file written in spite of the empty result would
            // land where the check below looks.
            exportAs("exportButton", "csvChoice", path(QStringLiteral("none.csv")),
                     QStringLiteral("Export All Parents"), QString::fromLatin1(c.line));
            const auto bar = ui::waitForBar(QStringLiteral("Export Failed"));
            ASSERT_TRUE(bar);
            EXPECT_EQ(bar->message, "No parents to export");
            EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.csv"))));
        }
        waitUntil([] { return ui::bars().isEmpty(); });
        // Drops the page before the rows of the next case replace those it shows.
        screen.reset();
    }
}

TEST_F(ParentsExportTest, SelectedExportCoversEveryPageOfTheSelection) {
    addMany(30);
    // Ids start at 1 while the names start at 00, so id 14 is "Parent 13", one of the three
    // selected below.
    seed::student(db(), {.name = QStringLiteral("Child"), .parentId = 14});
    open();
    table()->longPressRow(0);  // Parent 00
    table()->tapRow(2);        // Parent 02
    click("nextPage");
    // Page 2 starts with "Parent 12", which makes row 1 "Parent 13".
    table()->tapRow(1);  // Parent 13, id 14
    const auto t = exportedCsv("exportSelectedButton", QStringLiteral("Export Selected Parents"),
                               QStringLiteral("Export 3 selected parent(s)"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->column(QStringLiteral("Name")),
              (QStringList{"Parent 00", "Parent 02", "Parent 13"}));
    // The child seeded for id 14 must show up in the last row, so the counts have to be matched by
    // id and not by position on a page.
    EXPECT_EQ(t->column(QStringLiteral("Children Count")), (QStringList{"0", "0", "1"}));
    EXPECT_EQ(t->column(QStringLiteral("Parent ID")), (QStringList{"P-0001", "P-0003", "P-0014"}));
    EXPECT_TRUE(screen->state().isSelectionMode()) << "an export keeps the selection";
}

TEST_F(ParentsExportTest, PdfReportAndARefusedName) {
    addParent({.name = QStringLiteral("adam"), .relationship = QStringLiteral("Father")});
    // The lower-case "mother" still has to be counted under "Mothers: 1" in the report.
    addParent({.name = QStringLiteral("Zoe"), .relationship = QStringLiteral("mother")});
    open();
    const QString file = path(QStringLiteral("report.pdf"));
    exportAs("exportButton", "pdfChoice", file, QStringLiteral("Export All Parents"),
             QStringLiteral("Export all 2 parents"));
    const auto bar = ui::waitForBar(QStringLiteral("Export Successful"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "PDF report exported successfully to " + file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList pages = pdf_readback::pageTexts(f.readAll());
    ASSERT_EQ(pages.size(), 1);
    // The report orders names by character code: "Z" comes before "a", so Zoe stands above adam
    // although an order without case would reverse them.
    EXPECT_LT(pages.at(0).indexOf("Zoe"), pages.at(0).indexOf("adam"));
    EXPECT_TRUE(pages.at(0).contains("Fathers: 1 | Mothers: 1 | Guardians: 0"));
    EXPECT_EQ(m_app->fileDialogs->calls().at(0).title, "Save Parents Report");
    waitUntil([] { return ui::bars().isEmpty(); });

    for (const char16_t* name : {u"Łukasz Wiśniewski", u"Łucja Nowak"}) {
        ParentModel wide;
        wide.name = QString::fromUtf16(name);
        // Added through the provider, so the open page takes them in and the dialog below counts 4
        // parents.
        ASSERT_TRUE(await(parents().addParent(wide)));
    }
    settle();
    const QString refused = path(QStringLiteral("refused.pdf"));
    exportAs("exportButton", "pdfChoice", refused, QStringLiteral("Export All Parents"),
             QStringLiteral("Export all 4 parents"));
    const auto failed = ui::waitForBar(QStringLiteral("Export Failed"));
    ASSERT_TRUE(failed);
    // The first in the report's order, and how many more.
    EXPECT_EQ(failed->message,
              QStringLiteral(u"Failed to export PDF: Invalid characters for the PDF fonts: \"Ł\" "
                             u"(U+0141), \"ś\" (U+015B) in \"Łucja Nowak\" and 1 more"));
    EXPECT_FALSE(QFile::exists(refused));
    // The one call belongs to the first export. The names are checked before a path is asked for,
    // so the user is not made to pick a file that cannot be written.
    EXPECT_EQ(m_app->fileDialogs->calls().size(), 1) << "no second save dialog";
}

TEST_F(ParentsScreenTest, Screenshots) {
    const char* const names[] = {"Ayesha Khan", "Bilal Ahmed",  "Chand Bibi",    "Danish Raza",
                                 "Esha Noor",   "Faisal Iqbal", "Ghazala Javed", "Hamza Ali",
                                 "Iqra Shah",   "Junaid Akhtar"};
    const char* const relations[] = {"Father", "Mother", "Guardian", "Other"};
    for (int i = 0; i < 30; ++i) {
        const QString name =
            QStringLiteral("%1 %2").arg(QString::fromLatin1(names[i % 10])).arg(i + 1);
        const qint64 id = addParent(
            {.name = name,
             .phone = QStringLiteral("0300-%1").arg(1234500 + i),
             .email = i % 4 == 3 ? std::optional<QString>()
                                 : std::optional(name.section(u' ', 0, 0).toLower() +
                                                 QStringLiteral("@example.pk")),
             .relationship = i % 5 == 4 ? std::optional<QString>()
                                        : std::optional(QString::fromLatin1(relations[i % 4]))});
        for (int k = 0; k < i % 3; ++k)
            seed::student(db(), {.name = QStringLiteral("Child %1-%2").arg(i).arg(k),
                                 .parentId = id,
                                 .rollNumber = QString::number(k + 1)});
    }
    open();
    // The steps run once for each look on the same page, so they must end where they began: the
    // selection is cancelled and the search emptied, or the next look would start from a leftover
    // state.
    inEachLook([&](const QString& look) {
        snapshot(QStringLiteral("parents_list") + look);
        table()->tapRow(1);
        snapshot(QStringLiteral("parents_details") + look);
        table()->activateAction(1, QStringLiteral("edit"));
        snapshot(QStringLiteral("parents_edit") + look);
        table()->activateAction(1, QStringLiteral("view"));
        table()->activateAction(1, QStringLiteral("view"));
        table()->longPressRow(3);
        table()->tapRow(4);
        snapshot(QStringLiteral("parents_selection") + look);
        click("cancelSelectionButton");
        // Finds the three parents called "Hamza Ali", numbered 8, 18 and 28.
        search(QStringLiteral("ali"));
        snapshot(QStringLiteral("parents_search") + look);
        search(QString());
    });
    // A full first page shows that the last look left neither a search nor a filter behind.
    EXPECT_EQ(table()->rowCount(), 12);
}

}  // namespace
