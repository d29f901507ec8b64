// The expenses page over a real database, driven through its widgets: the
// category, status and search filters, paging and amounts, the expense dialog
// with its amount filter and checks, mark as paid, deletes, and a failed save.
#include <gtest/gtest.h>

#include "components/info_card.h"
#include "components/pager.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "fluent/pickers.h"
#include "fluent/text_box.h"
#include "platform/clock.h"
#include "providers/expense_provider.h"
#include "screens/expenses/expense_details.h"
#include "screens/expenses/expense_dialog.h"
#include "screens/expenses/expenses_screen.h"
#include "screens/list_screen_test.h"
#include "support/seed.h"
#include "support/test_app_context.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

// Positions of the page's columns, left to right. The enum is unscoped so a value passes straight
// to column() and cell() as a number, and TitleCol also goes to ListScreenTest as its template
// argument. A column moved on the page has to move here too.
enum Col { SerialNumber, TitleCol, CategoryCol, AmountCol, DateCol, StatusCol };

// Action names as the table knows them: activateAction() takes them, and actionNames() is searched
// for kPay to see that a paid row no longer offers it.
const QString kEdit = QStringLiteral("edit");
const QString kPay = QStringLiteral("pay");

// Tests seed rows first and call open() after that, because add() writes to the database behind
// the provider's back and the page has to load what is already there. Checks then read either the
// widgets or, through stored(), the database itself.
class ExpensesScreenTest : public ListScreenTest<ExpensesScreen, TitleCol> {
protected:
    ExpenseProvider& expenses() { return m_app->context->expenseProvider(); }

    // Stored directly; `daysAgo` orders them, newest first on the page.
    qint64 add(const QString& title, const QString& category, const QString& status, double amount,
               int daysAgo, const QString& description = {}) {
        ExpenseModel e;
        e.title = title;
        e.description = description;
        e.amount = amount;
        e.category = category;
        e.status = status;
        e.paymentMethod = QStringLiteral("Cash");
        e.priority = QStringLiteral("medium");
        // Counts back from a fixed day, so dates don't depend on when the tests run: daysAgo 0 is
        // 30/06/2025 at 10:00 and daysAgo 7 is 23/06/2025.
        e.expenseDate = Timestamp(QDate(2025, 6, 30).addDays(-daysAgo), QTime(10, 0));
        // Waits for the insert to finish and hands back the new id, which tests keep to look the
        // expense up again with stored().
        return await(db()->insert("expenses", e.toMap()));
    }
    // The seven expenses of the filter cases.
    void addSchool() {
        // "Roof" stands in this title and, in lower case, in the description of the electricity
        // bill, so one search has to look in both fields.
        add(QStringLiteral("Roof repair"), QStringLiteral("Infrastructure"),
            QStringLiteral("pending"), 50000, 1, QStringLiteral("Leaking over the labs"));
        add(QStringLiteral("Bus fuel"), QStringLiteral("Transport"), QStringLiteral("paid"), 8000,
            2, QStringLiteral("Diesel"));
        // The lower-case category is deliberate test data: the category filter "Transport" must
        // pass it over, while a search for "transport" must find it.
        add(QStringLiteral("Van tyres"), QStringLiteral("transport"), QStringLiteral("approved"),
            3000, 3);
        // Stored as "Paid" with a capital, unlike the bus fuel's "paid". The status filter looks
        // for the lower-case form, so this row must not turn up under it.
        add(QStringLiteral("Electricity bill"), QStringLiteral("Utilities"), QStringLiteral("Paid"),
            12000, 4, QStringLiteral("Lights on the roof"));
        add(QStringLiteral("Markers"), QStringLiteral("Supplies"), QStringLiteral("rejected"), 500,
            5, QStringLiteral("Whiteboard"));
        add(QStringLiteral("Prize day"), QStringLiteral("Other"), QStringLiteral("pending"), 900, 6,
            QStringLiteral("Medals"));
        add(QStringLiteral("Bus hire"), QStringLiteral("Transport"), QStringLiteral("pending"),
            6000, 7, QStringLiteral("Museum trip"));
    }
    // Reads the row afresh by id with plain SQL, so a check sees what was really written and not
    // what the provider or the page holds in memory.
    ExpenseModel stored(qint64 id) {
        const QList<Row> rows = await(
            db()->rawQuery(QStringLiteral("SELECT * FROM expenses WHERE id = ?"), {SqlValue(id)}));
        if (rows.isEmpty()) {
            // ASSERT macros can't be used in a function that returns a value. This records the
            // failure and goes on with an empty model, so the checks that follow fail too but the
            // test doesn't crash on first().
            ADD_FAILURE() << "no expense " << id;
            return {};
        }
        return ExpenseModel::fromMap(rows.first());
    }
    // Makes the database refuse one kind of write. `when` is an SQL verb such as "INSERT" and
    // fills both markers, giving a trigger fail_INSERT that runs BEFORE INSERT. RAISE(ABORT)
    // undoes the statement and reports "disk is full", the text the failure bars are checked for.
    // Reads go on working.
    void failWrites(const char* when) {
        seed::exec(db(), QStringLiteral("CREATE TRIGGER fail_%1 BEFORE %1 ON expenses BEGIN "
                                        "SELECT RAISE(ABORT, 'disk is full'); END")
                             .arg(QLatin1String(when)));
    }
    // Takes the same word as failWrites(), since the trigger's name is built from it; dropping a
    // trigger that was never made is an SQL error.
    void allowWrites(const char* when) {
        seed::exec(db(), QStringLiteral("DROP TRIGGER fail_%1").arg(QLatin1String(when)));
    }

    // Builds the page over whatever is stored by now, shows it at the given size and returns only
    // when its first load is done.
    void open(QSize size = {1280, 800}) {
        screen = std::make_unique<ExpensesScreen>(*m_app->context);
        showAlone(size);
        settle();
    }
    void settle() override {
        // The short wait comes before the question: a load that is only queued has not set
        // isLoading() yet, and the next wait would end at once. After loading, pending events run
        // first and the page is refreshed last.
        QTest::qWait(20);
        waitUntil([&] { return !expenses().isLoading(); });
        QCoreApplication::processEvents();
        screen->refresh();
    }

    // Input sent through the base fixture gets the same full wait, so a test can check the table
    // right after search().
    void afterInput() override { settle(); }
    // Null when no panel is open, which tests use as a check. They ask again after each change
    // instead of keeping the pointer, as the panel may be gone by then.
    ExpenseDetails* details() const { return child<ExpenseDetails>("expenseDetails"); }
    // Null also when the dialog that came up is of another kind, so callers assert on it before
    // use.
    ExpenseDialog* dialog() const { return qobject_cast<ExpenseDialog*>(ui::waitForDialog()); }
};

// One combination of the three filters. Category and status are the texts picked in the boxes,
// with "All" for no filter; an empty `typed` leaves the search box alone; `expected` lists titles
// in page order, newest first.
struct FilterCase {
    const char* name;
    const char* category;
    const char* status;
    const char* typed;
    QStringList expected;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ExpensesFilterTest : public ExpensesScreenTest,
                           public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ExpensesFilterTest, ListsEveryMatchUnpagedAndClearResetsAllThree) {
    addSchool();
    open();
    ASSERT_EQ(text("listTitle"), "Expenses (7)");
    const FilterCase& c = GetParam();
    ui::choose(screen->filterBox(QStringLiteral("category")), QString::fromLatin1(c.category));
    ui::choose(screen->filterBox(QStringLiteral("status")), QString::fromLatin1(c.status));
    // Looks at the first character only: an empty text starts with the terminating zero, and the
    // search is skipped.
    if (*c.typed)
        search(QString::fromLatin1(c.typed));
    settle();
    EXPECT_EQ(column(TitleCol), c.expected);
    // The title tells the two modes apart: "Expenses (7)" is the plain list, "Expenses (2 found)"
    // a filtered one. The count comes from the expected titles.
    const QString n = QString::number(c.expected.size());
    EXPECT_EQ(text("listTitle"), "Expenses (" + n + " found)");
    // With no match the table shows its empty state and the pager is hidden, so there is no result
    // text or serial number to check.
    if (c.expected.isEmpty()) {
        EXPECT_TRUE(table()->isShowingEmptyState());
        EXPECT_EQ(text("emptyTitle"), "No expenses match your filters");
        EXPECT_FALSE(child("pager")->isVisible());
    } else {
        EXPECT_EQ(text("resultsText"), "Filtered Results: " + n + " found");
        QStringList serials;
        // Serial numbers count the matches, not the places in the full list: three matches give 1,
        // 2, 3.
        for (qsizetype i = 1; i <= c.expected.size(); ++i) serials << QString::number(i);
        EXPECT_EQ(column(SerialNumber), serials);
    }

    // One click has to empty the search box, put both combo boxes back to "All" and return the
    // pager from results to paging. The seven rows prove that the list itself was loaded again.
    child<QAbstractButton>("clearFilters")->click();
    settle();
    EXPECT_EQ(text("listTitle"), "Expenses (7)");
    EXPECT_EQ(child<SearchBox>("searchBox")->text(), "");
    EXPECT_EQ(screen->filterBox(QStringLiteral("category"))->currentText(), "All");
    EXPECT_EQ(screen->filterBox(QStringLiteral("status"))->currentText(), "All");
    EXPECT_FALSE(screen->pager()->isShowingResults());
    EXPECT_EQ(table()->rowCount(), 7);
}

// "ROOF" finds one expense by title and one by description. In AllThreeTogether, Transport leaves
// Bus fuel and Bus hire, Pending leaves Bus hire, and "trip" is in its description. In
// NothingMatches, Rejected alone would leave Markers, and "zz" removes it. The lambda gives each
// case its test name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpensesFilterTest,
    ::testing::Values(
        FilterCase{"CategoryKeepsLetterCase", "Transport", "All", "", {"Bus fuel", "Bus hire"}},
        FilterCase{"StatusIsLowerCased", "All", "Paid", "", {"Bus fuel"}},
        FilterCase{
            "SearchIgnoresLetterCase", "All", "All", "ROOF", {"Roof repair", "Electricity bill"}},
        FilterCase{"SearchFindsTheCategory",
                   "All",
                   "All",
                   "transport",
                   {"Bus fuel", "Van tyres", "Bus hire"}},
        FilterCase{"AllThreeTogether", "Transport", "Pending", "trip", {"Bus hire"}},
        FilterCase{"NothingMatches", "All", "Rejected", "zz", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExpensesScreenTest, TheSearchBoxClearKeepsTheCategoryAndStatus) {
    addSchool();
    open();
    ui::choose(screen->filterBox(QStringLiteral("category")), QStringLiteral("Transport"));
    settle();
    search(QStringLiteral("fuel"));
    EXPECT_EQ(column(TitleCol), QStringList{"Bus fuel"});
    // Clears the text only. Bus hire comes back because the category still applies, and the pager
    // stays in results mode for the same reason.
    child<SearchBox>("searchBox")->clearSearch();
    settle();
    // The extra parentheses are needed: the preprocessor doesn't respect braces and would split
    // the macro's arguments at the comma.
    EXPECT_EQ(column(TitleCol), (QStringList{"Bus fuel", "Bus hire"}));
    EXPECT_EQ(text("listTitle"), "Expenses (2 found)");
    EXPECT_EQ(screen->filterBox(QStringLiteral("category"))->currentText(), "Transport");
    EXPECT_TRUE(screen->pager()->isShowingResults());
}

TEST_F(ExpensesScreenTest, PagesNumberFromOneAndAmountsRoundAndGroup) {
    add(QStringLiteral("Small"), QStringLiteral("Other"), QStringLiteral("pending"), 999.4, 0);
    add(QStringLiteral("Large"), QStringLiteral("Other"), QStringLiteral("pending"), 1234567.5, 1);
    add(QStringLiteral("Half"), QStringLiteral("Other"), QStringLiteral("pending"), 100.5, 2);
    // Adds twenty more, numbered 3 to 22, for 23 in all: pages of 10, 10 and 3. The three above
    // keep the top rows because they are the newest.
    for (int i = 3; i < 23; ++i)
        add(QStringLiteral("Expense %1").arg(i), QStringLiteral("Other"), QStringLiteral("pending"),
            950, i);
    open();
    // Amounts show without decimals, halves rounded up: 999.4 gives 999 and 100.5 gives 101.
    // Grouping is three digits, then twos, so 1234567.5 becomes 12,34,568.
    EXPECT_EQ(column(AmountCol).mid(0, 4), (QStringList{"999", "12,34,568", "101", "950"}));
    EXPECT_EQ(cell(0, DateCol), "30/06/2025");
    EXPECT_EQ(cell(0, StatusCol), "PENDING");
    auto* next = screen->pager()->findChild<QAbstractButton*>(QStringLiteral("nextPage"));
    auto* previous = screen->pager()->findChild<QAbstractButton*>(QStringLiteral("previousPage"));
    next->click();
    settle();
    next->click();
    settle();
    // Serial numbers start again on each page: the third page shows 1 to 3, while the range text
    // says 21-23.
    EXPECT_EQ(column(SerialNumber), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(text("pageRange"), "21-23 of 23");
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    auto* sizes = screen->pager()->findChild<fluent::ComboBox*>(QStringLiteral("rowsPerPage"));
    // Picked while on the last page, so the page number must not be carried over: 23 expenses fit
    // on one page of 25, and the range has to start at 1 again.
    ui::choose(sizes, QStringLiteral("25"));
    settle();
    EXPECT_EQ(text("pageRange"), "1-23 of 23");
    EXPECT_EQ(table()->rowCount(), 23);
}

// A case sets `before`, puts the cursor in place, types or pastes `input`, then compares text and
// cursor with `after` and `cursorAfter`. Only then does it save.
struct AmountCase {
    const char* name;
    // Both ways in are tried because typed keys reach the box one at a time, while a paste arrives
    // as a whole.
    bool pasted;
    const char* before;
    int cursor;  // where the input goes; -1: the end
    const char* input;
    const char* after;
    int cursorAfter;
    std::optional<double> stored;  // none: the save is refused with the amount's message
};

class ExpenseAmountTest : public ExpensesScreenTest,
                          public ::testing::WithParamInterface<AmountCase> {};

// The box never changes the number behind the clerk's back: every character typed or pasted
// stays, and a text that is no amount the form takes is refused when saved, with the
// dialog's own message and the text kept.
TEST_P(ExpenseAmountTest, KeepsWhatWasTypedAndRefusesOnSaveWhatIsNoAmount) {
    open();
    child<QAbstractButton>("addButton")->click();
    ExpenseDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    const AmountCase& c = GetParam();
    QLineEdit* box = d->amountBox();
    box->setText(QString::fromLatin1(c.before));
    box->setCursorPosition(c.cursor < 0 ? int(box->text().size()) : c.cursor);
    if (c.pasted) {
        QApplication::clipboard()->setText(QString::fromLatin1(c.input));
        box->paste();
    } else {
        QTest::keyClicks(box, QString::fromLatin1(c.input));
    }
    // Checked before anything else is touched. With "12.34" and the cursor at 3, just behind the
    // point, typing 5 gives "12.534" and leaves the cursor at 4.
    EXPECT_EQ(box->text(), QString::fromLatin1(c.after));
    EXPECT_EQ(box->cursorPosition(), c.cursorAfter);

    // A title is needed to get as far as the amount check; without one the save would be refused
    // for an empty required field.
    d->titleBox()->setText(QStringLiteral("Chairs"));
    d->saveButton()->click();
    // A refused save ends the test here: the message is shown, the text is untouched and the
    // dialog is still open.
    if (!c.stored) {
        const auto bar = ui::waitForBar(QStringLiteral("Validation Error"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, QStringLiteral("Please enter a valid amount."));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.after));
        EXPECT_TRUE(d->isVisible());
        return;
    }
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("Expense Added")));
    settle();
    const QList<Row> rows = await(db()->rawQuery(QStringLiteral("SELECT amount FROM expenses")));
    ASSERT_EQ(rows.size(), 1);
    // Exact comparison holds here: the text and the literal in the case are the same decimal
    // number, nothing is calculated with it, and so both give the same double.
    EXPECT_EQ(rows.first().value(QStringLiteral("amount")).toDouble(), *c.stored);
}

// The upper limit is tried from both sides: 1e12 is stored and 1e13 refused. Exponents and a
// leading point count as numbers, so ".5" is stored as 0.5, while "70x9", left by pasting "0x9"
// after 7, does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpenseAmountTest,
    ::testing::Values(
        AmountCase{"TypedThirdDecimal", false, "", -1, "12.345", "12.345", 6, 12.345},
        AmountCase{"PastedSecondPoint", true, "", -1, "1.5.2", "1.5.2", 5, std::nullopt},
        AmountCase{"TypedLetters", false, "", -1, "abc", "abc", 3, std::nullopt},
        AmountCase{"PastedLeadingPoint", true, "", -1, ".5", ".5", 2, 0.5},
        AmountCase{"TypedMinus", false, "", -1, "-5", "-5", 2, std::nullopt},
        AmountCase{"TypedExponent", false, "", -1, "1e12", "1e12", 4, 1e12},
        AmountCase{"TypedBeyondTheLargestAmount", false, "", -1, "1e13", "1e13", 4, std::nullopt},
        AmountCase{"PastedTail", true, "7", -1, "0x9", "70x9", 4, std::nullopt},
        AmountCase{"CursorKeptInside", false, "12.34", 3, "5", "12.534", 4, 12.534}),
    [](const auto& info) { return std::string(info.param.name); });

// The two checks in their order; the dialog stays open with what was typed.
TEST_F(ExpensesScreenTest, TheChecksRefuseInTheirOrderAndKeepTheDialog) {
    open();
    struct Case {
        const char* title;
        const char* amount;
        const char* refusal;
    };
    const char* const fill = "Please fill in all required fields.";
    const char* const invalid = "Please enter a valid amount.";
    // Blanks count as empty, for the title and for the amount. The third case breaks both rules, a
    // blank title and a zero amount, and must get the first message. The last is half a unit above
    // 1e12 and so just over the limit.
    const Case cases[] = {
        {"   ", "5", fill},
        {"Chairs", "  ", fill},
        {" ", "0", fill},
        {"Chairs", "0", invalid},
        {"Chairs", "0.00", invalid},
        {"Chairs", "abc", invalid},
        {"Chairs", "-3", invalid},
        {"Chairs", "1000000000000.5", invalid},
    };
    for (const Case& c : cases) {
        // Adds the case to each failure message, for example "Chairs|0.00", since all cases run
        // through the same lines.
        SCOPED_TRACE(std::string(c.title) + "|" + c.amount);
        child<QAbstractButton>("addButton")->click();
        ExpenseDialog* d = dialog();
        ASSERT_NE(d, nullptr);
        d->titleBox()->setText(QString::fromLatin1(c.title));
        d->amountBox()->setText(QString::fromLatin1(c.amount));
        d->saveButton()->click();
        const auto bar = ui::waitForBar(QStringLiteral("Validation Error"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, QString::fromLatin1(c.refusal));
        // Over the dialog, without a close button.
        auto* shown = d->findChild<fluent::InfoBar*>();
        // Found as a child of the dialog, which shows that the bar is on it and not on the page
        // behind.
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->findChild<QWidget*>(QStringLiteral("infoBarClose"))->isVisible());
        ui::saveScreenshot(d, QStringLiteral("expense_dialog_check"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->titleBox()->text(), QString::fromLatin1(c.title));
        EXPECT_EQ(d->amountBox()->text(), QString::fromLatin1(c.amount));
        // Each round needs a dialog of its own. The old one is closed and its events run before
        // the next click, so that dialog() can't pick it up again.
        ui::closeDialogs();
        QCoreApplication::processEvents();
    }
    // None of the refused saves left a row. The check below for exactly one expense relies on this
    // as well.
    EXPECT_EQ(await(db()->rawQuery(QStringLiteral("SELECT id FROM expenses"))).size(), 0);

    // Half a unit is an amount; the new expense takes the defaults.
    ScopedClock clock(Timestamp(QDate(2025, 7, 1), QTime(9, 30)));
    // The clock is fixed before the dialog opens, because the new expense takes its date from it;
    // 01/07/2025 at 09:30 is expected back.
    child<QAbstractButton>("addButton")->click();
    ExpenseDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    // Typed with blanks around it; the stored title is expected without them.
    QTest::keyClicks(d->titleBox(), QStringLiteral("  Chairs "));
    QTest::keyClicks(d->amountBox(), QStringLiteral("0.5"));
    // Return in the amount box saves, so the button isn't clicked here.
    QTest::keyClick(d->amountBox(), Qt::Key_Return);
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("Expense Added")));
    settle();
    const QList<Row> rows = await(db()->rawQuery(QStringLiteral("SELECT id FROM expenses")));
    ASSERT_EQ(rows.size(), 1);
    const ExpenseModel e = stored(rows.first().value(QStringLiteral("id")).toInteger());
    EXPECT_EQ(e.title, "Chairs");
    EXPECT_EQ(e.amount, 0.5);
    EXPECT_EQ(e.category, "Infrastructure");
    EXPECT_EQ(e.paymentMethod, "Cash");
    EXPECT_EQ(e.status, "pending");
    EXPECT_EQ(e.priority, "medium");
    EXPECT_EQ(e.expenseDate, Timestamp(QDate(2025, 7, 1), QTime(9, 30)));
    // Not set rather than empty: an expense entered in the dialog has neither a receipt number nor
    // a vendor.
    EXPECT_FALSE(e.receiptNumber);
    EXPECT_FALSE(e.vendorName);
    EXPECT_EQ(text("listTitle"), "Expenses (1)");
}

// The expense is given values the dialog can't show, is changed through the dialog, and is read
// back. A save that built a new expense from the boxes alone would lose the receipt number,
// vendor, priority and creation time.
TEST_F(ExpensesScreenTest, AnEditKeepsWhatTheDialogDoesNotShow) {
    ExpenseModel e;
    e.title = QStringLiteral("Generator servicing");
    e.description = QStringLiteral("Quarterly");
    e.amount = 1500;
    e.category = QStringLiteral("Maintenance");
    e.status = QStringLiteral("approved");
    e.paymentMethod = QStringLiteral("Legacy cheque");  // not among the choices
    e.receiptNumber = QStringLiteral("RCP-2024-0007");
    e.vendorName = QStringLiteral("Müller Supplies");
    e.priority = QStringLiteral("high");
    e.expenseDate = Timestamp(QDate(2025, 3, 5), QTime(14, 15));
    e.createdAt = Timestamp(QDate(2025, 3, 5), QTime(14, 20));
    // Both times start out equal, so a later updatedAt with an unchanged createdAt proves that the
    // save moved only the one.
    e.updatedAt = e.createdAt;
    const qint64 id = await(db()->insert("expenses", e.toMap()));
    open();
    // Opens the panel before the edit, so that its content can be checked again after the save.
    table()->tapRow(0);
    ASSERT_NE(details(), nullptr);
    table()->activateAction(0, kEdit);
    ExpenseDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Edit Expense");
    EXPECT_EQ(d->saveButton()->text(), "Update");
    EXPECT_EQ(d->amountBox()->text(), "1500.0");
    // -1 means nothing is selected, as the stored method is not in the list. Saving must then keep
    // the old text and not write an empty one, which is checked below.
    EXPECT_EQ(d->paymentMethodBox()->currentIndex(), -1);
    EXPECT_EQ(d->statusBox()->currentText(), "APPROVED");
    EXPECT_EQ(d->datePicker()->text(), "05/03/2025");
    d->titleBox()->setText(QStringLiteral("Generator overhaul"));
    // Only blanks, so the description is stored as an empty text and the old one is not kept.
    d->descriptionBox()->setText(QStringLiteral("   "));
    ui::choose(d->categoryBox(), QStringLiteral("Utilities"));
    d->saveButton()->click();
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("Expense Updated")));
    settle();

    const ExpenseModel after = stored(id);
    EXPECT_EQ(after.title, "Generator overhaul");
    EXPECT_EQ(after.description, "");
    EXPECT_EQ(after.amount, 1500);
    EXPECT_EQ(after.category, "Utilities");
    EXPECT_EQ(after.paymentMethod, "Legacy cheque");
    EXPECT_EQ(after.receiptNumber, e.receiptNumber);
    EXPECT_EQ(after.vendorName, e.vendorName);
    EXPECT_EQ(after.priority, "high");
    EXPECT_EQ(after.createdAt, e.createdAt);
    EXPECT_EQ(after.expenseDate, e.expenseDate);
    EXPECT_GT(after.updatedAt, e.updatedAt);
    // The panel shows what was stored.
    ASSERT_NE(details(), nullptr);
    EXPECT_EQ(details()->titleLabel()->text(), "Generator overhaul");
    QStringList labels;
    // The cast is unchecked, so every row of this card has to be a CompactRow.
    for (QWidget* row : details()->card()->rows()) labels << static_cast<CompactRow*>(row)->label();
    // Receipt number and vendor are stored but have no row of their own in the card.
    EXPECT_EQ(labels, (QStringList{"Amount", "Date", "Payment Method"}));
}

// Two expenses keep the two ways of paying apart: the panel's button acts on the expense shown,
// the row's action on its own row, whichever expense the panel shows.
TEST_F(ExpensesScreenTest, MarkAsPaidFollowsThePanelsExpenseOnly) {
    const qint64 shown = add(QStringLiteral("Water bill"), QStringLiteral("Utilities"),
                             QStringLiteral("pending"), 4000, 1);
    const qint64 other = add(QStringLiteral("Chalk"), QStringLiteral("Supplies"),
                             QStringLiteral("approved"), 300, 2);
    open();
    table()->tapRow(rowOf(QStringLiteral("Water bill")));
    ASSERT_NE(details(), nullptr);
    EXPECT_EQ(details()->statusPill()->text(), "PENDING");
    ASSERT_TRUE(details()->payButton()->isVisible());

    // Cancel writes nothing.
    details()->payButton()->click();
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Cancel")));
    // A fixed wait, because a write that must not happen gives no signal to wait for. It leaves a
    // wrong one time to show up in the database.
    QTest::qWait(20);
    EXPECT_EQ(stored(shown).status, "pending");

    details()->payButton()->click();
    // Read while the question is still open; the answer below closes it.
    EXPECT_TRUE(ui::dialogTexts().contains(
        QStringLiteral("Are you sure you want to mark \"Water bill\" as paid?")));
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Mark as Paid")));
    const auto bar = ui::waitForBar(QStringLiteral("Payment Recorded"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "Expense has been marked as paid successfully.");
    settle();
    // The payment has to arrive in each place: the database, the panel's pill and button, and the
    // row's list of actions.
    EXPECT_EQ(stored(shown).status, "paid");
    EXPECT_EQ(details()->statusPill()->text(), "PAID");
    EXPECT_FALSE(details()->payButton()->isVisible());
    EXPECT_FALSE(table()->actionNames(rowOf(QStringLiteral("Water bill"))).contains(kPay));

    // The row's action on another expense leaves the panel as it was.
    table()->activateAction(rowOf(QStringLiteral("Chalk")), kPay);
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Mark as Paid")));
    // Waits for the stored status and not for the bar, since the first payment raised a bar with
    // the same title.
    waitUntil([&] { return stored(other).status == u"paid"; });
    settle();
    EXPECT_EQ(details()->titleLabel()->text(), "Water bill");
    EXPECT_EQ(cell(rowOf(QStringLiteral("Chalk")), StatusCol), "PAID");
}

// After a write the store reloads its plain page; the page asks its filters again.
TEST_F(ExpensesScreenTest, FiltersHoldAfterADeleteAndAPayment) {
    addSchool();
    open();
    ui::choose(screen->filterBox(QStringLiteral("category")), QStringLiteral("Transport"));
    settle();
    // The panel is opened on one expense and the row action deletes the other, so the panel must
    // stay.
    table()->tapRow(rowOf(QStringLiteral("Bus hire")));
    table()->activateAction(rowOf(QStringLiteral("Bus fuel")), QStringLiteral("delete"));
    EXPECT_TRUE(ui::dialogTexts().contains(
        QStringLiteral("Are you sure you want to delete \"Bus fuel\"?")));
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    const auto deleted = ui::waitForBar(QStringLiteral("Expense Deleted"));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->message, "Bus fuel has been deleted successfully.");
    settle();
    // Six expenses are left, but only Bus hire matches. Any other title here would mean that the
    // plain page replaced the filtered one.
    EXPECT_EQ(column(TitleCol), QStringList{"Bus hire"});
    EXPECT_EQ(text("listTitle"), "Expenses (1 found)");
    ASSERT_NE(details(), nullptr) << "deleting another expense keeps the panel";

    // Bus hire is the only row left, so it is row 0.
    table()->activateAction(0, kPay);
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Mark as Paid")));
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("Payment Recorded")));
    settle();
    EXPECT_EQ(column(TitleCol), QStringList{"Bus hire"});
    EXPECT_EQ(column(StatusCol), QStringList{"PAID"});
    EXPECT_TRUE(screen->pager()->isShowingResults());

    // Deleting the expense the panel shows closes it.
    details()->findChild<QAbstractButton*>(QStringLiteral("deleteExpense"))->click();
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    // The panel going away is itself the sign that the delete went through; settle() then lets the
    // list catch up.
    waitUntil([&] { return details() == nullptr; });
    settle();
    EXPECT_EQ(details(), nullptr);
    // Five expenses remain outside the filter, so the text must speak of the filters and not of an
    // empty list.
    EXPECT_EQ(text("emptyTitle"), "No expenses match your filters");
}

// A store that refuses the write: the bar, and the dialog again with what was typed.
TEST_F(ExpensesScreenTest, AFailedSaveOpensTheDialogAgainAsTyped) {
    // Stored before the trigger is set, which would refuse this insert too.
    const qint64 id = add(QStringLiteral("Gas bill"), QStringLiteral("Utilities"),
                          QStringLiteral("pending"), 2000, 1);
    open();
    failWrites("INSERT");
    child<QAbstractButton>("addButton")->click();
    ExpenseDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->titleBox(), QStringLiteral("Field trip"));
    d->descriptionBox()->setPlainText(QStringLiteral("Museum\nand zoo"));
    QTest::keyClicks(d->amountBox(), QStringLiteral("250.5"));
    ui::choose(d->categoryBox(), QStringLiteral("Transport"));
    ui::choose(d->statusBox(), QStringLiteral("APPROVED"));
    ui::choose(d->paymentMethodBox(), QStringLiteral("Bank Transfer"));
    // Becomes null if the first dialog is destroyed. A raw pointer could match a new dialog that
    // happens to get the same address, and the wait below would never end.
    const QPointer<ExpenseDialog> first = d;
    d->saveButton()->click();
    const auto bar = ui::waitForBar(QStringLiteral("Add Failed"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "Failed to add expense: disk is full");
    // The bar may be up before the dialog is back, so this waits for a modal expense dialog other
    // than the first one.
    waitUntil([&] {
        auto* again = qobject_cast<ExpenseDialog*>(QApplication::activeModalWidget());
        return again && again != first.data();
    });
    auto* again = qobject_cast<ExpenseDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(again, nullptr);
    // It has to come back as a new expense: nothing was stored that it could be editing.
    EXPECT_FALSE(again->isEditing());
    EXPECT_EQ(again->titleBox()->text(), "Field trip");
    EXPECT_EQ(again->descriptionBox()->text(), "Museum\nand zoo");
    EXPECT_EQ(again->amountBox()->text(), "250.5");
    EXPECT_EQ(again->categoryBox()->currentText(), "Transport");
    EXPECT_EQ(again->statusBox()->currentText(), "APPROVED");
    EXPECT_EQ(again->paymentMethodBox()->currentText(), "Bank Transfer");
    // The bar lies over the dialog that came back.
    bool barOnDialog = false;
    // The dialog may hold several bars; one with the failure's title is enough.
    for (const fluent::InfoBar* b : again->findChildren<fluent::InfoBar*>())
        barOnDialog = barOnDialog || b->title() == u"Add Failed";
    EXPECT_TRUE(barOnDialog);

    // With the trigger gone, the dialog that came back is saved untouched, which shows that its
    // values are complete and not just displayed.
    allowWrites("INSERT");
    again->saveButton()->click();
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("Expense Added")));
    settle();
    // The new expense carries the current date and so sorts before the gas bill of 29/06/2025.
    EXPECT_EQ(rowOf(QStringLiteral("Field trip")), 0);

    // An update keeps its expense when it comes back.
    failWrites("UPDATE");
    table()->activateAction(rowOf(QStringLiteral("Gas bill")), kEdit);
    d = dialog();
    ASSERT_NE(d, nullptr);
    const QPointer<ExpenseDialog> editing = d;
    d->amountBox()->setText(QStringLiteral("2100"));
    d->saveButton()->click();
    const auto failed = ui::waitForBar(QStringLiteral("Update Failed"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message, "Failed to update expense: disk is full");
    waitUntil([&] {
        auto* w = qobject_cast<ExpenseDialog*>(QApplication::activeModalWidget());
        return w && w != editing.data();
    });
    again = qobject_cast<ExpenseDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->isEditing());
    // Without the id, saving again could not reach the same row.
    EXPECT_EQ(again->expense()->id, id);
    EXPECT_EQ(again->amountBox()->text(), "2100");
    // The box keeps the typed 2100 while the database still holds 2000, as the refused update
    // changed nothing.
    EXPECT_EQ(stored(id).amount, 2000);
}

// At either window size and in either theme the list, the panel and its
// buttons stay on screen; pictures of them are saved when asked for.
TEST_F(ExpensesScreenTest, ThePageDialogAndPanelFitTheWindowInBothThemes) {
    addSchool();
    open();
    // Row 0 is Roof repair. It is pending, so the panel has its pay button, and the names checked
    // below include that button.
    table()->tapRow(0);
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        const QString tone = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize size : {QSize(1024, 640), QSize(1280, 800)}) {
            screen->resize(size);
            // Lets the layout follow the new size before positions are measured.
            QCoreApplication::processEvents();
            expectShownWhole(
                {"addButton", "searchBox", "categoryFilter", "statusFilter", "clearFilters",
                 "closeDetails", "markPaid", "editExpense", "deleteExpense"},
                QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
            ui::saveScreenshot(screen.get(),
                               QStringLiteral("expenses_%1_%2").arg(tone).arg(size.width()));
        }
        // Once for each theme, after the size loop, so the page is at 1280x800 when the dialog
        // opens.
        table()->activateAction(0, kEdit);
        ExpenseDialog* d = dialog();
        ASSERT_NE(d, nullptr);
        // The boxes are of different classes, and the braced list needs one common pointer type,
        // hence the casts.
        for (QWidget* w :
             {static_cast<QWidget*>(d->titleBox()), static_cast<QWidget*>(d->amountBox()),
              static_cast<QWidget*>(d->statusBox()), static_cast<QWidget*>(d->saveButton())}) {
            // Moves the widget's rectangle into the dialog's coordinates, whatever it is nested
            // in. It has to lie wholly inside; a partial overlap fails.
            const QRect r(w->mapTo(d, QPoint(0, 0)), w->size());
            EXPECT_TRUE(d->rect().contains(r)) << w->objectName().toStdString();
        }
        ui::saveScreenshot(d, QStringLiteral("expense_dialog_") + tone);
        ui::closeDialogs();
    }
    // The loop ends in dark, so the light theme is put back for whatever runs next.
    applyTestTheme(false);
}

}  // namespace
