// The subjects page over a real database, driven through its widgets: the
// status and search queries, paging, the switch, the dialog and the panel.
#include <gtest/gtest.h>

#include "components/pager.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "components/state_frame.h"
#include "database/database_helper.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/check_box.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "providers/subject_provider.h"
#include "screens/list_screen_test.h"
#include "screens/subjects/subject_details.h"
#include "screens/subjects/subject_dialog.h"
#include "screens/subjects/subjects_screen.h"
#include "support/test_app_context.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"
#include "support/worker_hold.h"
#include "utilities/custom_theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// The values are column positions passed to column(), cell() and the table's source, so their
// order has to follow the columns of the table.
enum Col { SerialNumber, ColorCol, NameCol, CodeCol, DescriptionCol, StatusCol };

// Tests add their rows first, then call open(), act on the widgets and call settle() before
// reading the table. The screen and the helpers share one app context, so a write made through
// subjects() reaches the store that the page shows.
class SubjectsScreenTest : public ListScreenTest<SubjectsScreen, NameCol> {
protected:
    SubjectProvider& subjects() { return m_app->context->subjectProvider(); }

    // Waits for the write to finish, so rows exist in the order of the calls. The ASSERT leaves
    // only this helper; the calling test goes on with its failure recorded.
    void add(const QString& name, bool active = true, std::optional<QString> code = {},
             std::optional<QString> description = {}) {
        SubjectModel s;
        s.name = name;
        s.code = std::move(code);
        s.description = std::move(description);
        s.color = QStringLiteral("#2196F3");
        s.isActive = active;
        await(subjects().addSubject(s));
        ASSERT_FALSE(subjects().error()) << subjects().error()->toStdString();
    }

    // Called after the rows are added, so the first load already finds them.
    void open() {
        screen = std::make_unique<SubjectsScreen>(*m_app->context);
        showAlone();
        settle();
    }
    // Waits until the store and the page's own query are idle and drawn.
    void settle() override {
        // The short wait lets work that is queued but not yet started begin. Without it the idle
        // check could pass before a load had set its flag, and the test would read old rows.
        QTest::qWait(20);
        waitUntil([&] { return !subjects().isLoading() && !screen->isFiltering(); });
        QCoreApplication::processEvents();
    }

    // Picks the entry by its shown text, as a user would, so the page's own handler starts the
    // query.
    void status(const char* s) {
        ui::choose(screen->filterBox(QStringLiteral("status")), QString::fromLatin1(s));
    }
    // Null also when the open dialog is of another type, such as a delete confirmation.
    SubjectDialog* dialog() const { return qobject_cast<SubjectDialog*>(ui::waitForDialog()); }
    // Asks for all subjects instead of reading the loaded page, so it also finds rows on other
    // pages. A missing name records a failure and returns an empty model, so the caller runs on.
    SubjectModel stored(const QString& name) {
        for (const SubjectPtr& s : await(subjects().filterSubjects(QStringLiteral("All"))))
            if (s->name == name)
                return *s;
        ADD_FAILURE() << "no subject " << name.toStdString();
        return {};
    }
};

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits or underscores. The expected names are in the order shown, not the order added.
struct FilterCase {
    const char* name;
    const char* status;
    const char* typed;
    QStringList expected;
};

class SubjectsFilterTest : public SubjectsScreenTest,
                           public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SubjectsFilterTest, QueriesTheWholeTableAndKeepsTheStatusOfASearch) {
    // The letters "ma" are spread over the fields on purpose: Mathematics has them in name and
    // code, Urdu only inside "Grammar" in its description. Biology and Art have them nowhere.
    add(QStringLiteral("Mathematics"), true, QStringLiteral("MATH"));
    add(QStringLiteral("Drama"), false, {}, QStringLiteral("Stage and MAking"));
    add(QStringLiteral("Biology"), true, QStringLiteral("BIO"), QStringLiteral("Life"));
    add(QStringLiteral("Art"), false);
    add(QStringLiteral("Urdu"), true, {}, QStringLiteral("Grammar"));
    open();
    ASSERT_EQ(title(), "Subjects (5)");
    const FilterCase& c = GetParam();
    status(c.status);
    // Typed while the status is still set, so the result must satisfy both.
    search(QString::fromUtf8(c.typed));
    settle();
    EXPECT_EQ(column(NameCol), c.expected);
    const QString n = QString::number(c.expected.size());
    EXPECT_EQ(title(), "Subjects (" + n + " found)");
    EXPECT_EQ(child<QLabel>("resultsText")->text(), "Filtered Results: " + n + " found");
    // Serials count the results from 1, whatever place the rows hold in the full list.
    QStringList serials;
    for (qsizetype i = 1; i <= c.expected.size(); ++i) serials << QString::number(i);
    EXPECT_EQ(column(SerialNumber), serials);

    // "Clear" goes back to the store's page at once, with no load.
    const QSignalSpy loads(&subjects(), &Provider::changed);
    ASSERT_NE(child<QAbstractButton>("clearFilters"), nullptr);
    child<QAbstractButton>("clearFilters")->click();
    // Read with no settle() in between: if clearing needed a new load, the title would still show
    // the found count here.
    EXPECT_EQ(title(), "Subjects (5)");
    EXPECT_EQ(table()->rowCount(), 5);
    EXPECT_EQ(child<SearchBox>("searchBox")->text(), "");
    EXPECT_EQ(screen->filterBox(QStringLiteral("status"))->currentText(), "All");
    // The spy was set just before the click, so zero means that the store announced nothing and
    // its kept page was reused.
    EXPECT_EQ(loads.count(), 0);
}

// With "ma", All gives three names; Active leaves Mathematics and Urdu, Inactive leaves Drama. The
// typed "Ma", "ma" and "bio" also show that letter case does not matter. "zz" covers the empty
// result, where the title must read 0 found.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubjectsFilterTest,
    ::testing::Values(
        FilterCase{"Inactive", "Inactive", "", {"Art", "Drama"}},
        FilterCase{"Active", "Active", "", {"Biology", "Mathematics", "Urdu"}},
        FilterCase{"SearchByNameCodeOrDescription", "All", "ma", {"Drama", "Mathematics", "Urdu"}},
        FilterCase{"SearchKeepsTheActive", "Active", "Ma", {"Mathematics", "Urdu"}},
        FilterCase{"SearchKeepsTheInactive", "Inactive", "ma", {"Drama"}},
        FilterCase{"ByCode", "All", "bio", {"Biology"}},
        FilterCase{"NothingFound", "All", "zz", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The filter captions take the theme's secondary text colour, also after a change of the
// theme; the status pill is the colour's text on a tenth of it inside a border of the colour.
TEST_F(SubjectsScreenTest, CaptionsTakeTheThemesSecondaryTextAndPillsTheirWholeColourBorder) {
    add(QStringLiteral("Chemistry"), true);
    add(QStringLiteral("History"), false);
    applyTestTheme(false);
    open();
    // Takes a function, not a fixed colour, so the expected value can be read again under
    // whichever theme is current.
    expectCaptionsIn([] { return AppColors::getSecondaryTextColor(); }, 3);
    // Read from the table's source, since the pill style and colour are not part of the cell's
    // text.
    const TableCell active = table()->source().cell(rowOf("Chemistry"), StatusCol);
    const TableCell inactive = table()->source().cell(rowOf("History"), StatusCol);
    EXPECT_EQ(active.pillStyle, TableCell::PillStyle::Outlined);
    EXPECT_EQ(active.color, fluent::AccentColors::green());
    EXPECT_EQ(inactive.pillStyle, TableCell::PillStyle::Outlined);
    EXPECT_EQ(inactive.color, fluent::AccentColors::orange());
}

TEST_F(SubjectsScreenTest, NumbersAcrossStorePagesAndClampsAPageThatEmptied) {
    // Numbers are padded to two digits so that sorting by name equals counting order: "Subject 02"
    // comes before "Subject 10". At ten rows a page, 23 subjects make pages of 10, 10 and 3.
    for (int i = 1; i <= 23; ++i) add(QStringLiteral("Subject %1").arg(i, 2, 10, QChar(u'0')));
    open();
    Pager* pager = child<Pager>("pager");
    ASSERT_NE(pager, nullptr);
    auto* next = pager->findChild<QAbstractButton*>(QStringLiteral("nextPage"));
    ASSERT_NE(next, nullptr);
    // Each click starts a load, so the page has to settle before the next one.
    next->click();
    settle();
    next->click();
    settle();
    // Serials carry on from the earlier pages: two full pages of ten come first, so the third
    // begins at 21.
    EXPECT_EQ(column(SerialNumber), (QStringList{"21", "22", "23"}));
    EXPECT_EQ(child<QLabel>("pageRange")->text(), "21-23 of 23");
    EXPECT_FALSE(next->isEnabled());

    // The store keeps its page when it empties; the page goes to the last one.
    for (const char* name : {"Subject 21", "Subject 22", "Subject 23"}) {
        // The row is looked up by name on each round, because every delete moves the rows below it
        // up.
        table()->activateAction(rowOf(QString::fromLatin1(name)), QStringLiteral("delete"));
        ASSERT_NE(ui::waitForDialog(), nullptr);
        QStringList texts;
        // The question must name the subject, so that a delete aimed at the wrong row shows up
        // before it is confirmed.
        for (auto* l : ui::waitForDialog()->findChildren<QLabel*>()) texts << l->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("Are you sure you want to delete \"") +
                                   QString::fromLatin1(name) + QStringLiteral("\"?")))
            << texts.join(u'|').toStdString();
        ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
        // Waits for the row to go before settling, since the delete runs on after the dialog is
        // answered.
        waitUntil([&] { return rowOf(QString::fromLatin1(name)) < 0; });
        settle();
    }
    // Stepping back is a further load after the last delete, so it is waited for separately.
    // Twenty subjects are left, which makes page 2 the last, with rows 11 to 20.
    waitUntil([&] { return subjects().currentPage() == 2; });
    settle();
    EXPECT_EQ(subjects().currentPage(), 2);
    EXPECT_EQ(column(SerialNumber).value(0), "11");
    EXPECT_EQ(child<QLabel>("pageRange")->text(), "11-20 of 20");
}

TEST_F(SubjectsScreenTest, TheSwitchFlipsTheStoredRowAlsoOffTheLoadedPage) {
    // Twelve padded names sort before "Zoology", so it is the 13th row and falls on the second
    // page of ten.
    for (int i = 1; i <= 12; ++i) add(QStringLiteral("Subject %1").arg(i, 2, 10, QChar(u'0')));
    add(QStringLiteral("Zoology"), false);
    open();
    ASSERT_EQ(rowOf("Zoology"), -1) << "beyond the loaded page";
    status("Inactive");
    settle();
    ASSERT_EQ(column(NameCol), QStringList{"Zoology"});
    // Row 0 is a row of the filtered results here, not of the store's loaded page, so the action
    // has to find its subject through the results.
    table()->activateAction(0, QStringLiteral("toggle"));
    waitUntil([&] { return table()->rowCount() == 0; });
    settle();
    // Checks the database itself; the emptied table alone would not prove that the flag was
    // written.
    EXPECT_TRUE(stored("Zoology").isActive);
    // The results are asked again after the write: it is no longer inactive.
    EXPECT_EQ(column(NameCol), QStringList{});
    EXPECT_FALSE(subjects().error());
}

TEST_F(SubjectsScreenTest, OnlyTheLatestQueryIsShown) {
    add(QStringLiteral("Mathematics"));
    add(QStringLiteral("Art"), false);
    open();
    // Each hold keeps the database worker busy until it is reset. The work then queues as hold,
    // status query, hold, search query, which lets the test finish the first query while the
    // second still waits.
    auto first = std::make_unique<WorkerHold>(m_app->context->database().currentHandle());
    status("Inactive");
    // Gives the status query time to join the queue before the second hold; in the other order
    // both queries would wait behind it.
    QTest::qWait(20);
    auto second = std::make_unique<WorkerHold>(m_app->context->database().currentHandle());
    search(QStringLiteral("math"));
    QTest::qWait(20);
    first.reset();
    QTest::qWait(100);
    // The status query has come back, but a newer query runs.
    EXPECT_TRUE(screen->isFiltering());
    // Art is inactive, so a row here would mean that the outdated status result had been drawn.
    EXPECT_EQ(table()->rowCount(), 0);
    second.reset();
    settle();
    // "math" with "Inactive": none; the older result never showed.
    EXPECT_EQ(title(), "Subjects (0 found)");
    // With the text empty and the status at All there is no filter left, so the title drops
    // "found" and shows the full count.
    search(QString());
    status("All");
    settle();
    EXPECT_EQ(title(), "Subjects (2)");
}

TEST_F(SubjectsScreenTest, TheDialogAddsEditsAndRefusesOnlyAnEmptyName) {
    add(QStringLiteral("Physics"));
    open();
    child<QAbstractButton>("addButton")->click();
    SubjectDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Add Subject");
    // Collects every checked swatch, so the comparison also fails if two are chosen at once.
    QStringList chosen;
    for (ColorSwatch* s : d->swatches())
        if (s->isChecked())
            chosen << s->objectName();
    EXPECT_EQ(chosen, QStringList{"swatch9"});
    EXPECT_TRUE(d->activeBox()->isChecked());
    d->saveButton()->click();
    EXPECT_EQ(dialog(), d) << "no name: the dialog stays";

    // Blanks are a name, stored as typed; an empty code is none.
    QTest::keyClicks(d->nameBox(), QStringLiteral("  "));
    // The first swatch is the red read back below as #F44336, which shows that the click replaced
    // the preset colour.
    d->swatches().at(0)->click();
    // Return in the name box saves just as the button does.
    QTest::keyClick(d->nameBox(), Qt::Key_Return);
    waitUntil([&] { return table()->rowCount() == 2; });
    settle();
    EXPECT_EQ(title(), "Subjects (2)");
    const SubjectModel blank = stored(QStringLiteral("  "));
    EXPECT_EQ(blank.color, "#F44336");
    EXPECT_EQ(blank.code, std::nullopt);
    EXPECT_EQ(cell(rowOf(QStringLiteral("  ")), CodeCol), "-");

    // An edit of a colour outside the palette keeps it.
    SubjectModel odd = stored(QStringLiteral("Physics"));
    // Written through the provider because the dialog offers only its palette. No swatch may then
    // be checked, and saving must not put a palette colour in its place.
    odd.color = QStringLiteral("#123456");
    await(subjects().updateSubject(odd));
    settle();
    table()->activateAction(rowOf("Physics"), QStringLiteral("edit"));
    d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Edit Subject");
    for (ColorSwatch* s : d->swatches())
        EXPECT_FALSE(s->isChecked()) << s->colorText().toStdString();
    d->codeBox()->setText(QStringLiteral("PHY"));
    d->saveButton()->click();
    // Waits for the new code in the table, since the write is still running when the dialog
    // closes.
    waitUntil([&] { return cell(rowOf("Physics"), CodeCol) == "PHY"; });
    settle();
    const SubjectModel edited = stored(QStringLiteral("Physics"));
    EXPECT_EQ(edited.color, "#123456");
    EXPECT_EQ(edited.code, "PHY");
    // The edit has to carry the creation time over from the stored subject rather than set a new
    // one.
    EXPECT_EQ(edited.createdAt.dateTime(), odd.createdAt.dateTime());

    // A name taken already fails after the dialog has closed: the error view.
    child<QAbstractButton>("addButton")->click();
    d = dialog();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->nameBox(), QStringLiteral("Physics"));
    d->saveButton()->click();
    waitUntil([&] { return screen->frame()->face() == StateFrame::Face::Error; });
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Error);
    // The failed add must leave the count as it was.
    EXPECT_EQ(title(), "Subjects (2)");
}

TEST_F(SubjectsScreenTest, ThePanelFollowsTheStoredSubjectAndClosesWhenItIsDeleted) {
    // Has neither code nor description, so the panel's fallbacks show.
    add(QStringLiteral("Chemistry"), true, {}, {});
    add(QStringLiteral("History"), true, QStringLiteral("HIS"), QStringLiteral("World"));
    open();
    table()->tapRow(rowOf("Chemistry"));
    auto* details = child<SubjectDetails>("subjectDetails");
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->width(), 350);
    // isVisibleTo() tells whether the label would show if the panel did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(details->codeLabel()->isVisibleTo(details));
    EXPECT_EQ(details->detailLines().value(0),
              (std::pair<QString, QString>{"Description", "No description"}));
    EXPECT_EQ(details->detailLines().value(1), (std::pair<QString, QString>{"Status", "Active"}));
    EXPECT_EQ(details->toggleButton()->text(), "Mark as Inactive");

    // The button names the state it leads to, so its text has to change along with the status
    // line. The same details pointer is read afterwards: the open panel is expected to update in
    // place.
    details->toggleButton()->click();
    waitUntil([&] { return cell(rowOf("Chemistry"), StatusCol) == "Inactive"; });
    settle();
    EXPECT_EQ(details->detailLines().value(1), (std::pair<QString, QString>{"Status", "Inactive"}));
    EXPECT_EQ(details->toggleButton()->text(), "Mark as Active");
    EXPECT_EQ(cell(rowOf("Chemistry"), StatusCol), "Inactive");

    // Tapping another row switches; its own delete closes the panel.
    table()->tapRow(rowOf("History"));
    // Still read through the first pointer, so switching rows refills the panel.
    EXPECT_EQ(details->codeLabel()->text(), "HIS");
    child<QAbstractButton>("deleteSubject")->click();
    ASSERT_NE(ui::waitForDialog(), nullptr);
    EXPECT_EQ(ui::waitForDialog()->windowTitle(), "Delete Subject");
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    waitUntil([&] { return table()->rowCount() == 1; });
    settle();
    // The panel must be gone from the page, not merely left showing a deleted subject.
    EXPECT_EQ(child<SubjectDetails>("subjectDetails"), nullptr);
    EXPECT_EQ(column(NameCol), QStringList{"Chemistry"});
}

// At either window size and in either theme the list, the panel and its
// buttons stay on screen; pictures of them are saved when asked for.
TEST_F(SubjectsScreenTest, ThePageAndPanelFitTheWindowInBothThemes) {
    add(QStringLiteral("Mathematics"), true, QStringLiteral("MATH"), QStringLiteral("Numbers"));
    add(QStringLiteral("Drama"), false, {}, QStringLiteral("Stage"));
    open();
    // Opens the panel first, as its buttons are among the widgets checked below.
    table()->tapRow(0);
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        const QString tone = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize size : {QSize(1024, 640), QSize(1280, 800)}) {
            // Events are processed after the resize so that the layout has moved the widgets
            // before their places are checked.
            screen->resize(size);
            QCoreApplication::processEvents();
            expectShownWhole({"addButton", "searchBox", "statusFilter", "closeDetails",
                              "editSubject", "deleteSubject", "markActive"},
                             QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
            ui::saveScreenshot(screen.get(),
                               QStringLiteral("subjects_%1_%2").arg(tone).arg(size.width()));
        }
        // Opened once for each theme, after both sizes, and closed again so that the next round
        // starts on the bare page.
        child<QAbstractButton>("addButton")->click();
        SubjectDialog* d = dialog();
        ASSERT_NE(d, nullptr);
        ui::saveScreenshot(d, QStringLiteral("subject_dialog_") + tone);
        ui::closeDialogs();
    }
    // Goes back to light, so the dark theme of the last round is not left set.
    applyTestTheme(false);
}

}  // namespace
