// The teachers page over a real database, driven through its widgets: search,
// paging, the panel, selection, deletes, exports and the salary actions.
#include <gtest/gtest.h>

#include "components/list_layout.h"
#include "components/pager.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "components/teacher_salary_dialogs.h"
#include "database/database_helper.h"
#include "fluent/accent_colors.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"
#include "screens/list_screen_test.h"
#include "screens/teachers/teacher_form.h"
#include "screens/teachers/teachers_screen.h"
#include "support/csv_reader.h"
#include "support/fake_file_dialogs.h"
#include "support/pdf_readback.h"
#include "support/test_app_context.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"
#include "utilities/custom_theme.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

// The values are used as column indexes into the table, so their order has to follow the order of
// the columns on the page.
enum Col { SerialNumber, IdCol, FullName, EmailCol, PhoneCol, SubjectCol, StatusCol };

// 3 March 2025, the day of the salary tests.
const Timestamp kMarch3(QDate(2025, 3, 3), QTime(10, 0));

// The defaults allow a teacher to be given by name alone. A field left out stays nullopt and is
// stored as no value, which the export and salary tests depend on.
struct NewTeacher {
    QString name;
    QString subject = QStringLiteral("Maths");
    std::optional<QString> employeeId{};
    std::optional<QString> email{};
    std::optional<QString> phone{};
    std::optional<double> salary{};
};

class TeachersScreenTest : public ListScreenTest<TeachersScreen, FullName> {
protected:
    TeacherProvider& teachers() { return m_app->context->teacherProvider(); }
    SalaryProvider& salaries() { return m_app->context->salaryProvider(); }

    // Writes directly to the database and returns the new id. The provider does not know the row
    // until its next loadTeachers(), so tests add their teachers before open(), which performs
    // that load.
    qint64 add(const NewTeacher& n) {
        TeacherModel t;
        t.name = n.name;
        t.subject = n.subject;
        t.employeeId = n.employeeId;
        t.email = n.email;
        t.phone = n.phone;
        t.salary = n.salary;
        return await(database().insertTeacher(t));
    }
    // "Teacher 01", "Teacher 02", ...
    QList<qint64> addMany(int count) {
        // The ids come back in the order of insertion. The number is padded to two digits so that
        // sorting by name agrees with counting: "Teacher 02" comes before "Teacher 10".
        QList<qint64> ids;
        for (int i = 1; i <= count; ++i)
            ids << add({QStringLiteral("Teacher %1").arg(i, 2, 10, QChar(u'0'))});
        return ids;
    }
    // Both the basic and the total salary are set to total; allowances and deductions are stored
    // beside them and change neither. The pay date is 25 January of the given year whatever the
    // month, so a "December" record of 2024 has the pay date 25/01/2024. The insert bypasses the
    // salary provider, which sees the record only when it next loads.
    qint64 addSalary(qint64 teacher, const QString& month, qint64 year, const QString& status,
                     double total = 1000, std::optional<double> deductions = {},
                     std::optional<double> allowances = {}) {
        const SalaryModel s{.teacherId = teacher,
                            .month = month,
                            .year = year,
                            .basicSalary = total,
                            .allowances = allowances,
                            .deductions = deductions,
                            .totalSalary = total,
                            .status = status,
                            .payDate = Timestamp(QDate(int(year), 1, 25))};
        const Row values = s.toMap();
        return await(db()->run([values](SqlSession& q) { return q.insert("salaries", values); }));
    }
    // Runs a statement behind the providers' backs; their stores keep the old data until they are
    // loaded again.
    void sql(const QString& text, const SqlArgs& args = {}) {
        await(db()->run([text, args](SqlSession& q) { q.execute(text, args); }));
    }

    // The order counts here: the teachers are loaded before the page is built, while the salary
    // figures are loaded by the page itself once it is shown. A valid asOf is the sign that this
    // second load has finished, and without the wait the status column could be read too early.
    void open() {
        await(teachers().loadTeachers());
        screen = std::make_unique<TeachersScreen>(*m_app->context);
        showAlone();
        // The page loads the salary store after its first frame.
        ASSERT_TRUE(waitUntil([&] { return salaries().figures().asOf.isValid(); }));
        settle();
    }
    // Waits until both stores are idle and the page has drawn them.
    void settle() override {
        // The short pause lets a reload that is still queued get started. Without it both stores
        // could look idle before the work had begun, and the wait below would end at once.
        QTest::qWait(10);
        waitUntil([&] { return !teachers().isLoading() && !salaries().isLoading(); });
        QCoreApplication::processEvents();
    }

    // The visible kit dialog of that name, waiting for it; several may be open at once.
    static fluent::ContentDialog* dialogNamed(const QString& name) {
        // The scan is repeated until a match turns up, and null is returned if none does before
        // the wait gives up. Callers therefore check the result or hand it to press(), which
        // accepts null.
        fluent::ContentDialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<fluent::ContentDialog*>(w);
                    d && d->isVisible() && d->objectName() == name)
                    found = d;
            return found != nullptr;
        });
        return found;
    }
    // Returns false for a null dialog and for a button that is missing or hidden, so the result of
    // dialogNamed() can be passed in directly and a single ASSERT_TRUE covers every way it can go
    // wrong.
    static bool press(fluent::ContentDialog* dialog, const QString& button) {
        auto* b = dialog ? dialog->findChild<QAbstractButton*>(button) : nullptr;
        if (!b || !b->isVisible())
            return false;
        b->click();
        return true;
    }
};

// The name becomes the suffix of the generated test, so it has to be unique and made of characters
// that GoogleTest allows there. The expected names are listed in the table's order.
struct SearchCase {
    const char* name;
    const char* typed;
    QStringList expected;
};

class TeachersSearchTest : public TeachersScreenTest,
                           public ::testing::WithParamInterface<SearchCase> {};

// The three teachers differ in which fields they have: the second has no e-mail, the third neither
// employee id nor phone. A search must cope with those gaps, and the title must go on counting all
// three however few rows are left.
TEST_P(TeachersSearchTest, FindsByEachField) {
    add({QStringLiteral("Amina Rauf"), QStringLiteral("Physics"), QStringLiteral("100201"),
         QStringLiteral("Amina.R@School.PK"), QStringLiteral("0300-1234567")});
    add({QStringLiteral("Bilal Khan"),
         QStringLiteral("Urdu"),
         QStringLiteral("AB-77"),
         {},
         QStringLiteral("EXT-12")});
    add({QStringLiteral("Chand Bibi"),
         QStringLiteral("Chemistry"),
         {},
         QStringLiteral("chand@mail.com"),
         {}});
    open();
    search(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(column(FullName), GetParam().expected);
    EXPECT_EQ(title(), "Teachers (3)") << "the title counts the whole store";
    if (GetParam().expected.isEmpty()) {
        EXPECT_TRUE(table()->isShowingEmptyState());
        EXPECT_EQ(child<QLabel>("emptyTitle")->text(), "No teachers match your search");
    }
}

// Typed text is lower-cased and most fields are compared without regard to case, but the phone is
// compared as stored: "EXT" becomes "ext" and does not occur in "EXT-12". The blank at the end of
// "khan " is kept, so "Bilal Khan" does not match. "n/a" finds nothing although two of the
// teachers lack a field, because the search looks at the data and not at the text shown for a
// missing value.
INSTANTIATE_TEST_SUITE_P(
    Cases, TeachersSearchTest,
    ::testing::Values(SearchCase{"NameInCapitals", "AMINA", {"Amina Rauf"}},
                      SearchCase{"SubjectInCapitals", "CHEM", {"Chand Bibi"}},
                      SearchCase{"EmployeeIdInCapitals", "AB-", {"Bilal Khan"}},
                      SearchCase{"EmailInCapitals", "SCHOOL.PK", {"Amina Rauf"}},
                      SearchCase{"PhoneDigits", "4567", {"Amina Rauf"}},
                      SearchCase{"PhoneAsStoredNotLowerCased", "EXT", {}},
                      SearchCase{"BlankIsNotTrimmed", "khan ", {}},
                      SearchCase{"ShownFallbacksAreNotSearched", "n/a", {}},
                      SearchCase{"AcrossFields", "a", {"Amina Rauf", "Bilal Khan", "Chand Bibi"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Thirteen teachers at twelve to a page leave a single row on page two. Deleting it empties that
// page, so the pager has to step back to page one, and the open panel has to close because its
// record is gone.
TEST_F(TeachersScreenTest, NumbersAcrossPagesAndDeletingTheThirteenthShowsThePageBefore) {
    addMany(13);
    open();
    EXPECT_EQ(range(), "1-12 of 13");
    click("nextPage");
    EXPECT_EQ(range(), "13-13 of 13");
    EXPECT_EQ(column(SerialNumber), (QStringList{"13"}));
    EXPECT_EQ(child<QLabel>("pageNumber")->text(), "2");

    // Row numbers count within the page shown, so row 0 on page two is the thirteenth teacher.
    // Tapping it opens the panel that must close again after the delete.
    table()->tapRow(0);
    ASSERT_NE(child<TeacherForm>("teacherForm"), nullptr);
    table()->activateAction(0, QStringLiteral("delete"));
    EXPECT_EQ(ui::dialogTexts(),
              (QStringList{"Delete Teacher", "Are you sure you want to delete Teacher 13?"}));
    confirm(QStringLiteral("Delete"));
    EXPECT_EQ(range(), "1-12 of 12");
    EXPECT_EQ(child<QLabel>("pageNumber")->text(), "1");
    EXPECT_EQ(title(), "Teachers (12)");
    EXPECT_EQ(screen->state().panel(), PanelMode::Closed) << "the panel showed the deleted teacher";
    // Nothing signals that a bar will not appear, so the test allows it some time before checking
    // that there is none.
    QTest::qWait(50);
    EXPECT_TRUE(ui::bars().isEmpty()) << "a single delete shows no bar";

    // Typing goes back to the first page; so does a new size past the end.
    child<fluent::ComboBox>("rowsPerPage")->choose(0);  // 5
    // With five rows a page, twelve teachers make the pages 1-5, 6-10 and 11-12, so two clicks
    // reach the last one. The search typed next matches all twelve names; the total stays the same
    // and only the jump to the first page shows.
    click("nextPage");
    click("nextPage");
    EXPECT_EQ(range(), "11-12 of 12");
    search(QStringLiteral("teacher"));
    EXPECT_EQ(range(), "1-5 of 12");
}

// Takes a selection through a filtered list: "select all" must cover only the rows that match, and
// the bulk delete must carry on past a record that no longer exists and report both counts.
TEST_F(TeachersScreenTest, SelectAllUnderASearchAndABulkDeleteWithOneFailure) {
    QList<qint64> ids;
    for (const auto& [name, subject] :
         {std::pair{"Asad", "Maths"}, std::pair{"Bano", "English"}, std::pair{"Chand", "Maths"},
          std::pair{"Dua", "Maths"}, std::pair{"Eman", "Urdu"}})
        ids << add({QString::fromLatin1(name), QString::fromLatin1(subject)});
    open();
    search(QStringLiteral("math"));
    ASSERT_EQ(column(FullName), (QStringList{"Asad", "Chand", "Dua"}));
    // The first long press starts selection mode with Chand as its only member. The count below
    // stays at 1, which shows that the second press was not taken as another pick.
    table()->longPressRow(1);
    table()->longPressRow(2);  // ignored in selection mode
    EXPECT_EQ(child<QLabel>("selectionCount")->text(), "1 selected");
    // A picked row leaves 2 units of space below it.
    EXPECT_EQ(table()->source().mark(1), RowMark::Selected);
    EXPECT_EQ(table()->gapBelowSelected(), 2);
    EXPECT_TRUE(table()->actionNames(0).isEmpty()) << "no row buttons in selection mode";
    EXPECT_EQ(cell(0, StatusCol), "Unpaid") << "the status chips stay";
    click("selectAllButton");
    EXPECT_EQ(child<QLabel>("selectionCount")->text(), "3 selected");
    // Only the three Maths teachers are selected. Bano and Eman, at indexes 1 and 4, are in the
    // store but hidden by the search, and must not be deleted along with the others.
    EXPECT_EQ(screen->state().selectedIds().ids(), (QList<qint64>{ids[0], ids[2], ids[3]}));

    // The row is removed directly in the database, so the page still counts it as selected. Of the
    // three deletes two succeed and one finds no record, which gives the "2 deleted, 1 failed"
    // message.
    await(database().deleteTeacher(ids[2]));  // gone before the loop reaches it
    click("deleteSelectedButton");
    EXPECT_EQ(ui::dialogTexts(),
              (QStringList{"Delete Selected Teachers",
                           "Are you sure you want to delete 3 selected teacher(s)?"}));
    confirm(QStringLiteral("Delete"));
    const auto bar = ui::waitForBar(QStringLiteral("Partial Success"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "2 teacher(s) deleted successfully, 1 failed.");
    EXPECT_EQ(bar->severity, int(fluent::InfoBarSeverity::Warning));
    EXPECT_FALSE(screen->state().isSelectionMode());
    // The bar has to be gone before the second half, which checks that a delete without failures
    // shows none.
    waitUntil([] { return ui::bars().isEmpty(); });
    search(QString());

    // Without a failure, no bar.
    await(teachers().loadTeachers());
    settle();
    ASSERT_EQ(column(FullName), (QStringList{"Bano", "Eman"}));
    // Opens the panel for a new teacher, so that the long press which follows can be seen to close
    // it when selection mode begins.
    click("addButton");
    table()->longPressRow(0);
    EXPECT_EQ(screen->state().panel(), PanelMode::Closed);
    click("deleteSelectedButton");
    confirm(QStringLiteral("Delete"));
    // Gives both the delete and any unwanted bar time to show before the page is checked.
    QTest::qWait(100);
    EXPECT_TRUE(ui::bars().isEmpty());
    EXPECT_EQ(column(FullName), (QStringList{"Eman"}));
    EXPECT_EQ(screen->state().panel(), PanelMode::Closed);
}

TEST_F(TeachersScreenTest, ExportsReadBack) {
    const Timestamp now(QDate(2025, 3, 5), QTime(14, 7, 9));
    // Fixing the clock makes two outputs predictable: the milliseconds in the suggested file name
    // and the "Generated on" line of the report.
    ScopedClock clock(now);
    // The quotes in the name and the comma in the subject are characters CSV has to escape;
    // reading the file back must return them unchanged.
    add({QStringLiteral("Zafar \"Zed\" Ali"), QStringLiteral("Maths, Physics"),
         QStringLiteral("100001"), QStringLiteral("zafar@school.pk"), QStringLiteral("0300-1"),
         25000.0});
    add({QStringLiteral("Amna"), QStringLiteral("Urdu"), {}, {}, {}, {}});
    const qint64 bilal = add(
        {QStringLiteral("Bilal"), QStringLiteral("Art"), QStringLiteral("100003"), {}, {}, 1500.5});
    open();
    search(QStringLiteral("bilal"));

    // "Export" takes every teacher whatever the search.
    const QString csvFile = path(QStringLiteral("all.csv"));
    m_app->fileDialogs->queueSave(csvFile);
    click("exportButton");
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("csvChoice")));
    auto bar = ui::waitForBar(QStringLiteral("Export Successful"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "Teachers exported to " + csvFile);
    const auto call = m_app->fileDialogs->calls().at(0);
    EXPECT_EQ(call.title, "Save Teachers CSV");
    EXPECT_EQ(call.suggestedName, QStringLiteral("teachers_%1.csv").arg(now.toMSecsSinceEpoch()));
    QString error;
    const auto csv = csv_reader::readTable(csvFile, &error);
    ASSERT_TRUE(csv) << error.toStdString();
    EXPECT_EQ(csv->header, (QStringList{"Employee ID", "Name", "Subject", "Email", "Phone",
                                        "Qualification", "Experience", "Salary", "Address"}));
    // The teachers were added as Zafar, Amna, Bilal and come out sorted by name. All three are
    // there even though the search for "bilal" was still active.
    EXPECT_EQ(csv->column("Name"), (QStringList{"Amna", "Bilal", "Zafar \"Zed\" Ali"}));
    // A salary is written as a plain number without a currency or thousands separator, and a
    // missing one becomes an empty cell rather than 0.
    EXPECT_EQ(csv->column("Salary"), (QStringList{"", "1500.5", "25000.0"}));
    EXPECT_EQ(csv->rowWhere("Name", "Amna"),
              (QStringList{"", "Amna", "Urdu", "", "", "", "", "", ""}));
    EXPECT_EQ(csv->rowWhere("Name", "Zafar \"Zed\" Ali")->at(2), "Maths, Physics");
    // The next export shows a bar with the same title. Unless this one has gone first, the later
    // wait could pick it up and pass before the second file was written.
    waitUntil([] { return ui::bars().isEmpty(); });

    // "Export Selected" takes the selection, in the store's order.
    search(QString());
    // Zafar is picked first and Bilal second, the reverse of the store's order, so the check that
    // Bilal comes first in the PDF can tell the two orders apart.
    table()->longPressRow(rowOf(QStringLiteral("Zafar \"Zed\" Ali")));
    table()->tapRow(rowOf(QStringLiteral("Bilal")));
    const QString pdfFile = path(QStringLiteral("selected.pdf"));
    m_app->fileDialogs->queueSave(pdfFile);
    click("exportSelectedButton");
    EXPECT_TRUE(ui::dialogTexts().contains("Export 2 selected teacher(s)"));
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("pdfChoice")));
    bar = ui::waitForBar(QStringLiteral("Export Successful"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(m_app->fileDialogs->calls().at(1).title, "Save Teachers PDF");
    QFile f(pdfFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList pages = pdf_readback::pageTexts(f.readAll());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.at(0).contains("Total Teachers: 2"));
    EXPECT_TRUE(pages.at(0).contains("Generated on: 2025-03-05 14:07:09"));
    EXPECT_TRUE(pages.at(0).contains("Bilal"));
    // Amna was not selected, so her absence shows that the report was made from the selection and
    // not from the whole store.
    EXPECT_FALSE(pages.at(0).contains("Amna"));
    EXPECT_LT(pages.at(0).indexOf("Bilal"), pages.at(0).indexOf("Zafar")) << "store order";
    waitUntil([] { return ui::bars().isEmpty(); });

    // A character the report cannot set fails before the save dialog.
    TeacherModel wide = *teachers().getTeacherById(bilal);
    wide.name = QStringLiteral(u"Bilal \u2014 Art");
    // The change goes through the provider so that the page's own data holds the new name. The
    // selection is still in place, so the next export includes the renamed teacher.
    ASSERT_TRUE(await(teachers().updateTeacher(wide)));
    settle();
    click("exportSelectedButton");
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("pdfChoice")));
    bar = ui::waitForBar(QStringLiteral("Export Failed"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->message.startsWith("Error: ")) << bar->message.toStdString();
    // Still two save dialogs, one for the CSV and one for the first PDF: the failed report never
    // asked for a file name.
    EXPECT_EQ(m_app->fileDialogs->calls().size(), 2);
}

// The month's status of each teacher, on 3 March 2025.
TEST_F(TeachersScreenTest, SalaryStatusAndActionByTheMonthsRecord) {
    ScopedClock clock(kMarch3);
    struct Case {
        const char* teacher;
        const char* status;  // the stored record's; null: none
        const char* month;
        const char* text;
        QRgb color;
        const char* action;  // the first row button, or null
    };
    using C = fluent::AccentColors;
    // The status is matched without regard to case ("Paid" counts as paid), but the month must be
    // written exactly, so a record for "march" is treated as none. "on hold" is shown as Unpaid
    // yet offers no generate button, because a record for the month does exist. The 2024 record
    // must not count for March 2025.
    const Case cases[] = {
        {"A No Record", nullptr, "March", "Unpaid", C::kRed, "generateSalary"},
        {"B Pending", "pending", "March", "Pending", C::kOrange, "markAsPaid"},
        {"C Paid", "paid", "March", "Paid", C::kGreen, nullptr},
        {"D Cancelled", "cancelled", "March", "Cancelled", C::kGrey100, nullptr},
        {"E Paid Capital", "Paid", "March", "Paid", C::kGreen, nullptr},
        {"F Lower Month", "pending", "march", "Unpaid", C::kRed, "generateSalary"},
        {"G Other Status", "on hold", "March", "Unpaid", C::kRed, nullptr},
        {"H Last Year", "paid", "March", "Unpaid", C::kRed, "generateSalary"},
    };
    for (const Case& c : cases) {
        const qint64 id = add({QString::fromLatin1(c.teacher)});
        // A null status means that the teacher gets no salary record at all. The teacher whose
        // name starts with "H" has the record dated 2024 instead of 2025.
        if (c.status)
            addSalary(id, QString::fromLatin1(c.month),
                      QByteArray(c.teacher).startsWith("H") ? 2024 : 2025,
                      QString::fromLatin1(c.status));
    }
    // Ten newer records fill the store's page: the March ones lie beyond it.
    for (int i = 0; i < 10; ++i) addSalary(900 + i, QStringLiteral("May"), 2026, "paid");
    open();
    // Confirms that the store holds only the ten filler records. The statuses checked below
    // therefore cannot come from that list and have to be found in another way.
    ASSERT_EQ(salaries().salaries().size(), 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.teacher);
        const int row = rowOf(QString::fromLatin1(c.teacher));
        ASSERT_GE(row, 0);
        EXPECT_EQ(cell(row, StatusCol), c.text);
        const TableCell shown = table()->source().cell(row, StatusCol);
        EXPECT_EQ(shown.kind, TableCell::Kind::Pill);
        EXPECT_EQ(shown.pillStyle, TableCell::PillStyle::Tinted);
        EXPECT_EQ(shown.color.rgba(), c.color);
        const QStringList actions = table()->actionNames(row);
        // Where no salary action applies, the row begins directly with "view". The three standard
        // buttons stay at the end in either case, so a salary action only adds to the front.
        EXPECT_EQ(actions.value(0), c.action ? c.action : "view");
        EXPECT_EQ(actions.mid(actions.size() - 3), (QStringList{"view", "edit", "delete"}));
    }
}

// basicLine is the salary line expected in the first dialog. generates decides which half of the
// test runs: the check of the stored record, or the "Salary Not Set" route.
struct GenerateCase {
    const char* name;
    std::optional<double> salary;
    const char* basicLine;
    bool generates;
};

class TeachersGenerateTest : public TeachersScreenTest,
                             public ::testing::WithParamInterface<GenerateCase> {};

// The first dialog opens for every salary, and the amount is judged only after "Generate" is
// pressed. A usable salary yields one pending record; otherwise a second dialog offers to edit the
// teacher, and nothing may be stored.
TEST_P(TeachersGenerateTest, GeneratesOnlyForASalaryAboveNothing) {
    ScopedClock clock(kMarch3);
    const GenerateCase& c = GetParam();
    const qint64 id = add({QStringLiteral("Farah"),
                           QStringLiteral("Maths"),
                           QStringLiteral("123456"),
                           {},
                           {},
                           c.salary});
    open();
    table()->activateAction(0, QStringLiteral("generateSalary"));
    EXPECT_EQ(ui::dialogTexts(),
              (QStringList{"Generate Salary", "Teacher: Farah", "Employee ID: 123456",
                           "Month: March 2025", QString::fromLatin1(c.basicLine),
                           "This will generate a salary entry for the current "
                           "month."}));
    // The record is made at the moment "Generate" is pressed.
    clock.advanceMSecs(90'000);
    confirm(QStringLiteral("Generate"));
    if (c.generates) {
        const auto bar = ui::waitForBar(QStringLiteral("Salary Generated"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, "Salary for Farah has been generated successfully.");
        settle();
        EXPECT_EQ(cell(0, StatusCol), "Pending");
        EXPECT_EQ(table()->actionNames(0).value(0), "markAsPaid");
        // Read from the database rather than the store's page, so this proves that the record was
        // saved and that exactly one was made.
        const RecordList<SalaryModel> stored = await(salaries().readSalariesOfTeacher(id));
        ASSERT_EQ(stored.size(), 1);
        const SalaryModel& r = *stored.first();
        EXPECT_EQ(r.monthYear(), "March 2025");
        EXPECT_EQ(r.basicSalary, *c.salary);
        EXPECT_EQ(r.totalSalary, *c.salary);
        EXPECT_EQ(r.status, "pending");
        // The pay date is the 25th of the month being generated, which here is still ahead of the
        // clock's 3 March.
        EXPECT_EQ(r.payDate, Timestamp(QDate(2025, 3, 25)));
        EXPECT_FALSE(r.allowances || r.deductions || r.paidDate || r.remarks);
        // The clock stood at 10:00:00 when the dialog opened and was moved on by 90 seconds, so
        // the record must carry 10:01:30, the time of the press.
        EXPECT_EQ(r.createdAt, kMarch3.addMSecs(90'000));
        return;
    }
    EXPECT_EQ(ui::dialogTexts(), (QStringList{"Salary Not Set",
                                              "Please set a basic salary for Farah in their "
                                              "profile before generating salary."}));
    // The button in this second dialog takes the clerk to the form of the same teacher, where the
    // missing salary can be entered.
    confirm(QStringLiteral("Edit Teacher"));
    EXPECT_EQ(screen->state().panel(), PanelMode::Editing);
    EXPECT_EQ(screen->state().selectedRecord()->id, id);
    EXPECT_EQ(child<QLabel>("formTitle")->text(), "Edit Teacher");
    EXPECT_TRUE(await(salaries().readSalariesOfTeacher(id)).isEmpty());
}

// Zero and negative amounts are real stored values, so the dialog prints them as "0.00" and
// "-5.00"; only a missing salary reads "Not Set". All three are refused alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, TeachersGenerateTest,
    ::testing::Values(GenerateCase{"Salary25000", 25000.0, "Basic Salary: 25000.00", true},
                      GenerateCase{"NoSalary", std::nullopt, "Basic Salary: Not Set", false},
                      GenerateCase{"Negative", -5.0, "Basic Salary: -5.00", false},
                      GenerateCase{"Zero", 0.0, "Basic Salary: 0.00", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TeachersScreenTest, MarkAsPaidPassingAndFailing) {
    ScopedClock clock(kMarch3);
    const qint64 gul = add({QStringLiteral("Gul"), QStringLiteral("Maths"), {}, {}, {}, 25000.0});
    const qint64 huma = add({QStringLiteral("Huma"), QStringLiteral("Maths"), {}, {}, {}, 900.0});
    addSalary(gul, QStringLiteral("March"), 2025, "pending", 25000);
    // The id is kept so that exactly this record can be deleted later while the page still shows
    // it.
    const qint64 humas = addSalary(huma, QStringLiteral("March"), 2025, "pending", 900);
    open();
    // Rows are sorted by name, so Gul is row 0 and Huma is row 1.
    table()->activateAction(0, QStringLiteral("markAsPaid"));
    EXPECT_EQ(ui::dialogTexts(),
              (QStringList{"Mark as Paid", "Teacher: Gul", "Month: March 2025", "Amount: 25000.00",
                           "Are you sure you want to mark this salary as paid?"}));
    confirm(QStringLiteral("Mark as Paid"));
    auto bar = ui::waitForBar(QStringLiteral("Payment Recorded"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "Salary has been marked as paid successfully.");
    settle();
    EXPECT_EQ(cell(0, StatusCol), "Paid");
    EXPECT_EQ(table()->actionNames(0).value(0), "view");
    const auto paid = await(salaries().readSalariesOfTeacher(gul));
    EXPECT_EQ(paid.first()->status, "paid");
    // The payment time comes from the fixed clock, so it can be compared exactly.
    EXPECT_EQ(paid.first()->paidDate, kMarch3);

    // The record went behind the page's back: the clerk is told.
    sql(QStringLiteral("DELETE FROM salaries WHERE id = ?"), {humas});
    // The page has not reloaded since the SQL delete, so the row still offers the action. The
    // failure appears only when the update finds no record, and the message has to pass that
    // reason on.
    table()->activateAction(1, QStringLiteral("markAsPaid"));
    confirm(QStringLiteral("Mark as Paid"));
    bar = ui::waitForBar(QStringLiteral("Payment Failed"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "Failed to record payment: Record no longer exists");
    EXPECT_EQ(bar->severity, int(fluent::InfoBarSeverity::Error));
}

// The history shows its whole table, every text in its fixed columns whole and the actions
// beside them, and eight rows before it scrolls; a short history is as tall as its rows.
TEST_F(TeachersScreenTest, TheHistoryShowsItsWholeTableAndEightRows) {
    ScopedClock clock(kMarch3);
    const qint64 id = add({QStringLiteral("Iqra"),
                           QStringLiteral("Maths"),
                           QStringLiteral("654321"),
                           {},
                           {},
                           1234.5});
    const qint64 few = add({QStringLiteral("Zoya"), QStringLiteral("Urdu"), {}, {}, {}, 500.0});
    // Twelve records are more than the eight rows shown at once. Months 3, 6, 9 and 12 are pending
    // and the others paid, so both kinds of row are laid out. The ten-digit amount puts the fixed
    // columns under strain, and the C locale gives English month names on every machine.
    for (int month = 1; month <= 12; ++month)
        addSalary(id, QLocale::c().monthName(month), 2024, month % 3 ? "paid" : "pending",
                  1234567890.0);
    addSalary(few, QStringLiteral("March"), 2025, "cancelled", 500);
    open();
    for (const auto& [name, records] : {std::pair{"Iqra", 12}, std::pair{"Zoya", 1}}) {
        SCOPED_TRACE(name);
        table()->tapRow(rowOf(QString::fromLatin1(name)));
        auto* button = child<QAbstractButton>("salaryDetailsButton");
        ASSERT_NE(button, nullptr);
        // The count on the button arrives some time after the panel opens, so the test waits for
        // the full number before it opens the history.
        ASSERT_TRUE(waitUntil(
            [&] { return button->text() == QStringLiteral("Salary Details (%1)").arg(records); }));
        button->click();
        auto* dialog = qobject_cast<SalaryHistoryDialog*>(ui::waitForDialog());
        ASSERT_NE(dialog, nullptr);
        // Sizes are measured below, so the layouts have to be finished first; until then the
        // widths and heights are not the final ones.
        ASSERT_TRUE(ui::waitForLayouts(dialog));
        RecordTable* history = dialog->table();
        QTableView* view = history->view();
        EXPECT_LE(view->horizontalHeader()->length(), view->viewport()->width())
            << "no column scrolls under the actions";
        EXPECT_EQ(table_texts::cutFixedTexts(history), QStringList());
        // Twelve records give min(12, 8) = 8 rows and the single record gives 1, so the view must
        // be exactly that many row heights tall, without a blank area below a short history.
        const int rows = std::min(records, 8);
        EXPECT_EQ(view->viewport()->height(), rows * RecordTable::kRowHeight);
        for (const bool dark : {false, true}) {
            applyTestTheme(dark);
            QTest::qWait(30);
            ui::saveScreenshot(dialog, QStringLiteral("teachers_history_%1_%2")
                                           .arg(QLatin1String(name))
                                           .arg(QLatin1String(dark ? "dark" : "light")));
        }
        // Puts the light theme back, so that the next round and the tests that follow do not start
        // in the dark one.
        applyTestTheme(false);
        ASSERT_TRUE(ui::answerDialog(QStringLiteral("Close")));
        settle();
    }
}

TEST_F(TeachersScreenTest, HistoryFromTheDetailsCountsBeyondTheStoresPageAndRefreshesAfterPaying) {
    ScopedClock clock(kMarch3);
    const qint64 id = add({QStringLiteral("Iqra"),
                           QStringLiteral("Maths"),
                           QStringLiteral("654321"),
                           {},
                           {},
                           1234.5});
    addSalary(id, QStringLiteral("March"), 2025, "pending", 1000);
    addSalary(id, QStringLiteral("February"), 2025, "Paid", 2000.5);
    addSalary(id, QStringLiteral("January"), 2025, "paid", 500);
    // The last two arguments are deductions 500 and allowances 0, in that order. An allowance of
    // zero is different from a missing one, and the details dialog must leave out its line all the
    // same.
    addSalary(id, QStringLiteral("December"), 2024, "cancelled", 700, 500.0, 0.0);
    // These newer records fill the store's page of ten, so all four of this teacher's records lie
    // beyond it.
    for (int i = 0; i < 10; ++i) addSalary(900 + i, QStringLiteral("May"), 2026, "paid");
    open();
    table()->tapRow(0);
    auto* button = child<QAbstractButton>("salaryDetailsButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(waitUntil([&] { return button->text() == "Salary Details (4)"; }))
        << button->text().toStdString();
    button->click();
    auto* dialog = qobject_cast<SalaryHistoryDialog*>(ui::waitForDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Salary History - Iqra");
    // The title row: the title at the left, the close button at its right end.
    auto* title = dialog->findChild<QLabel*>(QStringLiteral("closingTitle"));
    auto* close = dialog->findChild<QAbstractButton*>(QStringLiteral("titleCloseButton"));
    ASSERT_TRUE(title && close);
    EXPECT_EQ(title->text(), "Salary History - Iqra");
    // Both rectangles are converted to the dialog's coordinates. Each widget's own position is
    // relative to its parent, so the raw values could not be compared.
    const QRect titleBox(title->mapTo(dialog, QPoint()), title->size());
    const QRect closeBox(close->mapTo(dialog, QPoint()), close->size());
    // The close button starts above the title's lower edge and lies wholly to its right, so the
    // two share a row. It must also end flush with the right edge of the band and stay above it.
    EXPECT_LT(closeBox.top(), titleBox.bottom());
    EXPECT_GT(closeBox.left(), titleBox.right());
    auto* band = dialog->findChild<QWidget*>(QStringLiteral("teacherBand"));
    EXPECT_EQ(closeBox.right(), QRect(band->mapTo(dialog, QPoint()), band->size()).right());
    EXPECT_LT(closeBox.bottom(), band->mapTo(dialog, QPoint()).y());
    EXPECT_EQ(dialog->findChild<QLabel*>("teacherBandLine")->text(),
              QStringLiteral(u"Employee ID: 654321 \u2022 Subject: Maths"));
    // The salary of 1234.5 is shown without decimals and its half is rounded up, to 1235. The
    // amounts in the table follow the same rule: 2000.5 appears as 2001.
    EXPECT_EQ(dialog->findChild<QLabel*>("baseSalaryTag")->text(), "Base Salary: 1235");
    RecordTable* history = dialog->table();
    // Reads a column from the model instead of the screen, so rows that are scrolled out of view
    // are included.
    const auto historyColumn = [&](int c) {
        QStringList out;
        for (int r = 0; r < history->rowCount(); ++r)
            out << history->view()->model()->index(r, c).data().toString();
        return out;
    };
    EXPECT_EQ(historyColumn(1),
              (QStringList{"March 2025", "February 2025", "January 2025", "December 2024"}));
    EXPECT_EQ(historyColumn(3), (QStringList{"1000", "2001", "500", "700"}));
    EXPECT_EQ(historyColumn(4), (QStringList{"PENDING", "PAID", "PAID", "CANCELLED"}));
    EXPECT_EQ(historyColumn(5),
              (QStringList{"25/01/2025", "25/01/2025", "25/01/2025", "25/01/2024"}));
    // Only the pending record can be paid from here; the paid ones, and the one stored as "Paid"
    // with a capital, offer viewing alone.
    EXPECT_EQ(history->actionNames(0), (QStringList{"viewSalary", "paySalary"}));
    EXPECT_EQ(history->actionNames(1), (QStringList{"viewSalary"}));
    // A row not paid from here keeps the pay button's place, so the view buttons line up.
    for (int r = 0; r < history->rowCount(); ++r)
        EXPECT_EQ(history->source().actions(r).size(), 2) << r;
    const auto total = [&](const char* name) {
        return dialog->findChild<QLabel*>(name)->text();
    };
    // The paid total is 2000.5 + 500 = 2500.5, shown as 2501, so the sum is rounded once at the
    // end. The record stored as "Paid" is part of it. The cancelled 700 is in neither total,
    // though it counts among the four records.
    EXPECT_EQ(total("totalRecords"), "4");
    EXPECT_EQ(total("totalPaid"), "2501");
    EXPECT_EQ(total("totalPending"), "1000");

    // The details of the cancelled record: no allowances line, the deductions negative.
    history->activateAction(3, QStringLiteral("viewSalary"));
    // The history dialog stays open underneath, so the details dialog is looked up by name and not
    // simply as the dialog that is open.
    fluent::ContentDialog* details = dialogNamed(QStringLiteral("salaryDetailsDialog"));
    ASSERT_NE(details, nullptr);
    const QStringList lines = ui::dialogTexts(details);
    EXPECT_FALSE(lines.contains("Allowances:"));
    // The texts come in reading order with each value directly after its label, so index + 1 gives
    // the value. The check that the label was found has to come first, because indexOf() returns
    // -1 otherwise.
    const qsizetype deductions = lines.indexOf("Deductions:");
    ASSERT_GE(deductions, 0) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines.at(deductions + 1), "-500.00");
    EXPECT_EQ(lines.at(lines.indexOf("Total Salary:") + 1), "700.00");
    EXPECT_EQ(lines.at(lines.indexOf("Status:") + 1), "CANCELLED");
    EXPECT_FALSE(lines.contains("Paid Date:"));
    ASSERT_TRUE(press(details, QStringLiteral("Close")));
    ASSERT_TRUE(waitUntil([&] { return !details || !details->isVisible(); }));

    // Paying from the history shows the payment there at once.
    history->activateAction(0, QStringLiteral("paySalary"));
    ASSERT_TRUE(
        press(dialogNamed(QStringLiteral("markAsPaidDialog")), QStringLiteral("Mark as Paid")));
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("Payment Recorded")));
    // The totals are redrawn some time after the payment, so the pending total is waited for. The
    // 1000 moves across: 2500.5 + 1000 = 3500.5, shown as 3501.
    ASSERT_TRUE(waitUntil([&] { return total("totalPending") == "0"; }));
    EXPECT_EQ(historyColumn(4).value(0), "PAID");
    EXPECT_EQ(total("totalPaid"), "3501");
    EXPECT_EQ(history->actionNames(0), (QStringList{"viewSalary"}));
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Close")));
    settle();
    // The list behind the dialog must have followed the payment too, not just the history.
    EXPECT_EQ(cell(0, StatusCol), "Paid");

    // The title row's close button closes it too.
    button->click();
    // The guarded pointer turns null if the dialog is deleted on closing, so the wait below can
    // accept either a hidden dialog or one that no longer exists.
    QPointer<SalaryHistoryDialog> again = qobject_cast<SalaryHistoryDialog*>(ui::waitForDialog());
    ASSERT_TRUE(again);
    again->findChild<QAbstractButton*>(QStringLiteral("titleCloseButton"))->click();
    EXPECT_TRUE(waitUntil([&] { return !again || !again->isVisible(); }));
}

TEST_F(TeachersScreenTest, Screenshots) {
    ScopedClock clock(kMarch3);
    const char* const names[] = {"Ayesha Siddiqui", "Bilal Ahmed",  "Chand Bibi",    "Danish Raza",
                                 "Esha Noor",       "Faisal Iqbal", "Ghazala Javed", "Hamza Ali",
                                 "Iqra Shah",       "Junaid Akhtar"};
    const char* const subjects[] = {"Mathematics", "English", "Physics", "Urdu", "Chemistry"};
    QList<qint64> ids;
    // Names and subjects repeat, and the running number keeps each teacher distinct. Sorted by
    // name, the first three rows are Ayesha Siddiqui 1, 11 and 21, so row 0 is ids[0], the teacher
    // with three salary records whose button must read "Salary Details (3)".
    for (int i = 0; i < 30; ++i)
        ids << add({QStringLiteral("%1 %2").arg(QString::fromLatin1(names[i % 10])).arg(i + 1),
                    QString::fromLatin1(subjects[i % 5]), QStringLiteral("%1").arg(100100 + i),
                    QStringLiteral("teacher%1@greenfield-school.edu.pk").arg(i + 1),
                    QStringLiteral("0300-%1").arg(1234500 + i), 45000.0 + 500 * i});
    addSalary(ids[0], QStringLiteral("March"), 2025, "pending", 45000);
    addSalary(ids[1], QStringLiteral("March"), 2025, "paid", 45500);
    addSalary(ids[2], QStringLiteral("March"), 2025, "cancelled", 46000);
    addSalary(ids[0], QStringLiteral("February"), 2025, "paid", 45000, 500.0, 1000.0);
    addSalary(ids[0], QStringLiteral("January"), 2025, "paid", 45000);
    open();
    // The steps run once for each look on the same page, so each round has to leave the page ready
    // for the next. The look is added to every file name, which keeps one round's pictures from
    // replacing another's.
    inEachLook([&](const QString& look) {
        snapshot(QStringLiteral("teachers_list") + look);
        table()->tapRow(0);
        waitUntil([&] {
            auto* b = child<QAbstractButton>("salaryDetailsButton");
            return b && b->text() == "Salary Details (3)";
        });
        snapshot(QStringLiteral("teachers_details") + look);
        click("salaryDetailsButton");
        // If no dialog appears, its picture is skipped and the round goes on, so the remaining
        // pictures are still taken.
        if (auto* d = ui::waitForDialog()) {
            QTest::qWait(30);
            ui::saveScreenshot(d, QStringLiteral("teachers_history") + look);
            ui::closeDialogs();
        }
        table()->activateAction(0, QStringLiteral("edit"));
        snapshot(QStringLiteral("teachers_edit") + look);
        // Row 3 belongs to a teacher without a record for March 2025, which is what makes the
        // generate action available there.
        table()->activateAction(3, QStringLiteral("generateSalary"));
        if (auto* d = ui::waitForDialog()) {
            QTest::qWait(30);
            ui::saveScreenshot(screen->window(), QStringLiteral("teachers_generate") + look);
            ui::saveScreenshot(d, QStringLiteral("teachers_generate_dialog") + look);
            ui::closeDialogs();
        }
        // The long press enters selection mode with row 3 and the tap adds row 4, so the picture
        // shows two selected rows.
        table()->longPressRow(3);
        table()->tapRow(4);
        snapshot(QStringLiteral("teachers_selection") + look);
        // Leaves selection mode; otherwise the next look would begin in it, and tapping row 0
        // would select the row instead of opening its details.
        click("cancelSelectionButton");
    });
    // Thirty teachers exist, but the page shows its default of twelve rows.
    EXPECT_EQ(table()->rowCount(), 12);
}

}  // namespace
