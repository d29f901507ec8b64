// The salary management page over a real database, driven through its
// widgets: the filters from the first load and after the store's reloads, row
// and panel payment, a record off the loaded page paid by id, deletes, and the
// salary slip.
#include <gtest/gtest.h>

#include <QFile>
#include "components/info_card.h"
#include "components/pager.h"
#include "components/record_table.h"
#include "components/search_box.h"
#include "components/state_frame.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/theme.h"
#include "platform/clock.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"
#include "screens/list_screen_test.h"
#include "screens/salaries/salary_details.h"
#include "screens/salaries/salary_management_screen.h"
#include "support/card_pairs.h"
#include "support/fake_file_dialogs.h"
#include "support/fit_check.h"
#include "support/pdf_readback.h"
#include "support/recording_launcher.h"
#include "support/seed.h"
#include "support/test_app_context.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"
#include "utilities/custom_theme.h"

#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <algorithm>

namespace {

// Positions of the table's columns counted from 0, so MonthYearCol reads cell 2 of a row. The
// order has to match the table's own, since cell() and column() take the bare number.
enum Col { SerialNumber, TeacherCol, MonthYearCol, BasicCol, TotalCol, StatusCol, PayDateCol };

// The held time decides three results below: the month and year boxes open on March and 2025, a
// payment stores exactly this moment, and the panel prints it as 03/03/2025.
const Timestamp kNow(QDate(2025, 3, 3), QTime(10, 0));
const QString kPay = QStringLiteral("pay");

// Tests seed the database and then call open(), whose first load reads those records. After an
// action settle() waits for the stores before the table or the panel is read. Row indexes go stale
// with a reload, so rows are found by record id through rowOf().
class SalaryManagementScreenTest : public ListScreenTest<SalaryManagementScreen> {
protected:
    SalaryProvider& salaries() { return m_app->context->salaryProvider(); }

    // Two teachers and five records; `minute` orders records of one month.
    struct School {
        qint64 asma, bilal;
        qint64 asmaMarch, bilalMarch, asmaFebruary, asmaMarch2024, bilalJanuary;
    };
    // Seeds the records and returns their ids. The lists show the newest createdAt first, so March
    // reads Asma (minute 2), then Bilal (minute 1), then Asma's record of March 2024 (minute 0).
    School addSchool() {
        School s{};
        s.asma = seed::teacher(db(), {.name = QStringLiteral("Asma Khan"),
                                      .employeeId = QStringLiteral("T-001"),
                                      .salary = 25000});
        s.bilal = seed::teacher(db(), {.name = QStringLiteral("Bilal Shah"), .salary = 30000});
        // Statuses go in as lower case while the table shows them in capitals. The minute is
        // padded to two digits, so 2 becomes 2025-01-01T00:02:00.000 and the timestamps sort
        // correctly as text.
        const auto add = [this](qint64 teacher, const char* month, qint64 year, const char* status,
                                int minute) {
            return seed::salary(
                db(),
                {.teacherId = teacher,
                 .month = QString::fromLatin1(month),
                 .year = year,
                 .basic = 25000,
                 .status = QString::fromLatin1(status),
                 .createdAt =
                     QStringLiteral("2025-01-01T00:%1:00.000").arg(minute, 2, 10, QChar(u'0'))});
        };
        s.asmaMarch = add(s.asma, "March", 2025, "pending", 2);
        s.bilalMarch = add(s.bilal, "March", 2025, "cancelled", 1);
        // This record and the two after it share minute 0, so createdAt does not order them among
        // themselves. The test that lists all five compares only their number.
        s.asmaFebruary = add(s.asma, "February", 2025, "paid", 0);
        s.asmaMarch2024 = add(s.asma, "March", 2024, "pending", 0);
        s.bilalJanuary = add(s.bilal, "January", 2025, "pending", 0);
        return s;
    }
    // Reads the row by SQL instead of through the store, so a test sees what was written and not
    // what the page holds.
    SalaryModel stored(qint64 id) {
        const QList<Row> rows = await(
            db()->rawQuery(QStringLiteral("SELECT * FROM salaries WHERE id = ?"), {SqlValue(id)}));
        // A missing row is recorded as a failure and a default model returned, because first() on
        // an empty list is invalid and ASSERT macros cannot be used in a function that returns a
        // value.
        if (rows.isEmpty()) {
            ADD_FAILURE() << "no salary " << id;
            return {};
        }
        return SalaryModel::fromMap(rows.first());
    }

    // Builds a new page on the shared context, so its filters start from their presets. Records
    // written later are not listed until something makes the store read again.
    void open(QSize size = {1280, 800}) {
        screen = std::make_unique<SalaryManagementScreen>(*m_app->context);
        showAlone(size);
        settle();
    }
    void settle() override {
        // Gives a load that was just asked for time to begin. Polling at once could find both
        // stores still idle and end the wait before the reload.
        QTest::qWait(20);
        // Both stores count, because the rows take names from the loaded teachers. The result of
        // the wait is dropped: a load that does not end shows up in the expectations that follow.
        waitUntil([&] {
            return !salaries().isLoading() && !m_app->context->teacherProvider().isLoading();
        });
        QCoreApplication::processEvents();
        screen->refresh();
    }

    // "Asma Khan March 2025 PENDING", one per row.
    QStringList rows() const {
        QStringList out;
        // An empty state counts as no rows whatever the table's row count is, so a case without
        // matches can compare with an empty list.
        if (table()->isShowingEmptyState())
            return out;
        for (int r = 0; r < table()->rowCount(); ++r)
            out << cell(r, TeacherCol) + u' ' + cell(r, MonthYearCol) + u' ' + cell(r, StatusCol);
        return out;
    }
    // Looks the record up by id in the rows now shown and gives -1 when it is not among them. The
    // index holds only until the next reload or filter change.
    int rowOf(qint64 id) const {
        for (int r = 0; r < table()->rowCount(); ++r)
            if (screen->recordAt(r)->id == id)
                return r;
        return -1;
    }
    SalaryDetails* details() const { return child<SalaryDetails>("salaryDetails"); }
    // Flattens the panel into texts such as "Paid Date=03/03/2025", keeping the card rows that are
    // CompactRow and skipping other widgets. Without a panel the list is empty, so check details()
    // too when the absence of a row is what matters.
    QStringList panelRows() const {
        QStringList out;
        if (SalaryDetails* d = details())
            for (InfoCard* c : d->cards())
                for (QWidget* w : c->rows())
                    if (auto* r = qobject_cast<CompactRow*>(w))
                        out << r->label() + u'=' + r->value();
        return out;
    }
    // Answers the payment dialog with "Mark as Paid" and waits for the reloads.
    void confirmPayment() {
        // The dialog has to be up before it can be answered, and the bar has to appear before the
        // reloads are waited for. A failed ASSERT leaves only this helper; the calling test runs
        // on.
        ASSERT_TRUE(ui::waitForDialog());
        ASSERT_TRUE(ui::answerDialog(QStringLiteral("Mark as Paid")));
        ASSERT_TRUE(ui::waitForBar(QStringLiteral("Payment Recorded")));
        settle();
    }

    // Built with the fixture, hence before a test body opens a page, so the presets and the paid
    // date come from kNow and not from the day the test runs.
    ScopedClock clock{kNow};
};

// The teacher and breakdown cards stand side by side where the panel gives each its words
// whole, and are then as tall as each other though the breakdown has fewer rows.
TEST_F(SalaryManagementScreenTest, TheDetailsCardsStandSideBySideWhereTheirWordsFitAsTall) {
    const TeacherModel t{.id = 1,
                         .name = QStringLiteral("Asma Khan"),
                         .email = QStringLiteral("asma@school.pk"),
                         .subject = QStringLiteral("Mathematics"),
                         .employeeId = QStringLiteral("100245")};
    const SalaryModel s{.id = 1,
                        .teacherId = 1,
                        .month = QStringLiteral("March"),
                        .year = 2025,
                        .basicSalary = 45000,
                        .totalSalary = 45000,
                        .status = QStringLiteral("pending"),
                        .payDate = Timestamp(QDate(2025, 3, 25))};
    SalaryDetails details;
    details.setSalary(std::make_shared<const SalaryModel>(s),
                      std::make_shared<const TeacherModel>(t));
    card_pairs::expectSideBySideWhereTheyFit(&details, QStringLiteral("Teacher Information"),
                                             QStringLiteral("Salary Breakdown"), true, 240, 640,
                                             QStringLiteral("salary_details_cards"));
}

// Covers both moments at which the filter must hold: the first load, and the reload that a payment
// causes. The same three records are listed both times, with only Asma's status changed.
TEST_F(SalaryManagementScreenTest, ThePresetMonthFiltersFromTheFirstLoadAndAfterAPayment) {
    const School s = addSchool();
    open();
    EXPECT_EQ(screen->filterBox(QStringLiteral("month"))->currentText(), "March");
    EXPECT_EQ(screen->filterBox(QStringLiteral("year"))->currentText(), "2025");
    // March of every year: the current year is not sent.
    EXPECT_EQ(rows(),
              (QStringList{"Asma Khan March 2025 PENDING", "Bilal Shah March 2025 CANCELLED",
                           "Asma Khan March 2024 PENDING"}));
    EXPECT_EQ(text("listTitle"), "Salaries (3 found)");
    EXPECT_FALSE(child("pager")->isVisible());
    // The serials number the rows shown, not the records: the March 2024 one is third here
    // although it was seeded fourth.
    EXPECT_EQ(column(SerialNumber), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(BasicCol).first(), "25000");
    EXPECT_EQ(column(PayDateCol).first(), "25/03/2025");

    table()->activateAction(rowOf(s.asmaMarch), kPay);
    // The dialog is only read here and stays open; confirmPayment() waits for the same dialog and
    // answers it.
    const QStringList asked = visibleLabelTexts(ui::waitForDialog());
    EXPECT_TRUE(asked.contains("Teacher: Asma Khan")) << asked.join(u'|').toStdString();
    EXPECT_TRUE(asked.contains("Amount: 25000.00"));
    confirmPayment();
    // The store reloaded its plain page; the list follows the month again.
    EXPECT_EQ(rows(), (QStringList{"Asma Khan March 2025 PAID", "Bilal Shah March 2025 CANCELLED",
                                   "Asma Khan March 2024 PENDING"}));
    // The stored status is lower case although the cell reads PAID. The paid date can be compared
    // exactly because the clock is held.
    EXPECT_EQ(stored(s.asmaMarch).status, "paid");
    EXPECT_EQ(stored(s.asmaMarch).paidDate, kNow);
}

// A row's teacher name comes from the loaded teacher if there is one, else from the name read
// along with the salary, else it is "Unknown Teacher". Asma, Nida and teacher 999 stand for one
// each.
TEST_F(SalaryManagementScreenTest, ARowTheLoadedTeachersDoNotCoverShowsTheNameItWasReadWith) {
    const School s = addSchool();
    // Opened before the writes below, so that the teachers' store has already loaded and knows
    // only Asma and Bilal.
    open();
    // Written behind the stores: the teachers' store never read Nida, and teacher 999 is gone.
    const qint64 nida = seed::teacher(db(), {.name = QStringLiteral("Nida Rauf")});
    seed::salary(db(), {.teacherId = nida, .createdAt = QStringLiteral("2025-01-01T00:03:00.000")});
    seed::salary(db(), {.teacherId = 999, .createdAt = QStringLiteral("2025-01-01T00:04:00.000")});
    // Asma renamed behind the stores: the loaded teacher's name stays the one shown.
    await(db()->rawQuery(QStringLiteral("UPDATE teachers SET name = 'Asma Rauf' WHERE id = ?"),
                         {SqlValue(s.asma)}));
    // Reads the salaries again but not the teachers, so Asma keeps her loaded name while Nida's
    // arrives with her salary row.
    screen->applyFilters();
    settle();
    EXPECT_EQ(rows(),
              (QStringList{"Unknown Teacher March 2025 PENDING", "Nida Rauf March 2025 PENDING",
                           "Asma Khan March 2025 PENDING", "Bilal Shah March 2025 CANCELLED",
                           "Asma Khan March 2024 PENDING"}));
}

TEST_F(SalaryManagementScreenTest, EachFilterNarrowsTheStoresReadAndClearListsThePage) {
    addSchool();
    struct Case {
        const char* what;
        const char* status;
        const char* month;
        const char* year;
        const char* typed;
        QStringList expected;
    };
    // 2025 is the current year and narrows nothing, so the search case finds the 2024 record with
    // the year box on 2025. The last case is empty because the only January record is pending, not
    // paid.
    const Case cases[] = {
        {"paid of any month", "Paid", "All", "2025", "", {"Asma Khan February 2025 PAID"}},
        {"March of 2024 only", "All", "March", "2024", "", {"Asma Khan March 2024 PENDING"}},
        {"Cancelled finds the stored lower case",
         "Cancelled",
         "March",
         "2025",
         "",
         {"Bilal Shah March 2025 CANCELLED"}},
        {"search within the month",
         "All",
         "March",
         "2025",
         "2024",
         {"Asma Khan March 2024 PENDING"}},
        {"nothing", "Paid", "January", "2025", "", {}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop sets the three boxes for each case but types only when there is a text, so the
        // search of an earlier case has to be cleared first.
        screen->clearFilters();
        settle();
        ui::choose(screen->filterBox(QStringLiteral("status")), QString::fromLatin1(c.status));
        ui::choose(screen->filterBox(QStringLiteral("month")), QString::fromLatin1(c.month));
        ui::choose(screen->filterBox(QStringLiteral("year")), QString::fromLatin1(c.year));
        if (*c.typed)
            QTest::keyClicks(child<SearchBox>("searchBox"), QString::fromLatin1(c.typed));
        settle();
        EXPECT_EQ(rows(), c.expected);
        EXPECT_EQ(text("listTitle"), "Salaries (" + QString::number(c.expected.size()) + " found)");
        if (c.expected.isEmpty()) {
            EXPECT_EQ(text("emptyTitle"), "No salaries match your filters");
        }
    }
    // "Clear" sets the month to "All": the store's page with its pager.
    child<QAbstractButton>("clearFilters")->click();
    settle();
    EXPECT_EQ(screen->filterBox(QStringLiteral("month"))->currentText(), "All");
    EXPECT_EQ(text("listTitle"), "Salaries (5)");
    EXPECT_EQ(rows().size(), 5);
    EXPECT_TRUE(child("pager")->isVisible());
}

TEST_F(SalaryManagementScreenTest, TheRowPaysPendingOnlyAndThePanelAllButPaid) {
    const School s = addSchool();
    // Written with a capital P to show that payment is offered whatever the case of the stored
    // status.
    seed::exec(db(), "UPDATE salaries SET status = 'Pending' WHERE id = ?", {s.bilalJanuary});
    open();
    // The preset March would hide the February and January records, and rowOf() would give -1 for
    // them.
    child<QAbstractButton>("clearFilters")->click();
    settle();
    // row says whether the table row offers payment, panel whether the panel's button does. They
    // differ only for the cancelled record, which can be paid from the panel but not from its row.
    struct Case {
        qint64 id;
        bool row, panel;
    };
    for (const Case& c : {Case{s.asmaMarch, true, true}, Case{s.bilalMarch, false, true},
                          Case{s.asmaFebruary, false, false}, Case{s.bilalJanuary, true, true}}) {
        SCOPED_TRACE(c.id);
        const int r = rowOf(c.id);
        ASSERT_GE(r, 0);
        EXPECT_EQ(table()->actionNames(r).contains(kPay), c.row);
        table()->tapRow(r);
        settle();
        ASSERT_TRUE(details());
        // isVisibleTo() asks whether the button itself is hidden within the panel, so the answer
        // does not depend on the panel being on screen.
        EXPECT_EQ(details()->payButton()->isVisibleTo(details()), c.panel);
    }

    // The cancelled record paid from the panel: its pill, the button and the paid date follow.
    table()->tapRow(rowOf(s.bilalMarch));
    settle();
    // The loop left the panel on another record, so this makes sure the switch happened before
    // anything is paid.
    ASSERT_EQ(details()->salary()->id, s.bilalMarch);
    EXPECT_EQ(details()->statusPill()->text(), "CANCELLED");
    EXPECT_FALSE(panelRows().join(u'|').contains("Paid Date"));
    details()->payButton()->click();
    confirmPayment();
    EXPECT_EQ(stored(s.bilalMarch).status, "paid");
    // With the filters cleared the reloaded list still holds the record, so the panel stays open
    // and shows the new state.
    ASSERT_TRUE(details());
    EXPECT_EQ(details()->statusPill()->text(), "PAID");
    EXPECT_FALSE(details()->payButton()->isVisibleTo(details()));
    EXPECT_TRUE(panelRows().contains("Paid Date=03/03/2025"));
}

TEST_F(SalaryManagementScreenTest, ThePanelPaysItsRecordByIdWhenTheListNoLongerHoldsIt) {
    const School s = addSchool();
    open();
    table()->tapRow(rowOf(s.asmaMarch2024));
    settle();
    ASSERT_TRUE(details());
    EXPECT_TRUE(panelRows().contains("Employee ID=T-001"));
    // February lists only the paid record; the panel stays on the 2024 one.
    ui::choose(screen->filterBox(QStringLiteral("month")), QStringLiteral("February"));
    settle();
    // The test rests on this: with the record off the list, the payment has to find it by its id.
    ASSERT_EQ(rowOf(s.asmaMarch2024), -1);
    ASSERT_TRUE(details());
    details()->payButton()->click();
    confirmPayment();
    EXPECT_EQ(stored(s.asmaMarch2024).status, "paid");
    EXPECT_EQ(rows(), (QStringList{"Asma Khan February 2025 PAID"}));
    // Not in the reloaded list: the panel closes.
    EXPECT_FALSE(details());
}

TEST_F(SalaryManagementScreenTest, ADeleteClosesThePanelAndOneOfAVanishedRecordShowsTheError) {
    const School s = addSchool();
    open();
    table()->tapRow(rowOf(s.asmaMarch));
    settle();
    ASSERT_TRUE(details());
    details()->findChild<QAbstractButton*>(QStringLiteral("deleteSalary"))->click();
    const QStringList asked = visibleLabelTexts(ui::waitForDialog());
    EXPECT_TRUE(asked.contains("Are you sure you want to delete this salary record?"));
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    const auto bar = ui::waitForBar(QStringLiteral("Salary Deleted"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "Salary record has been deleted successfully.");
    settle();
    EXPECT_FALSE(details());
    EXPECT_EQ(seed::count(db(), QStringLiteral("salaries")), 4);
    // The filters hold after the store's reload.
    EXPECT_EQ(rows(),
              (QStringList{"Bilal Shah March 2025 CANCELLED", "Asma Khan March 2024 PENDING"}));

    // Deleted elsewhere meanwhile.
    seed::exec(db(), QStringLiteral("DELETE FROM salaries WHERE id = ?"), {s.bilalMarch});
    // The SQL above went around the store, so the row is still in the table and its delete action
    // can be used on a record that no longer exists.
    table()->activateAction(rowOf(s.bilalMarch), QStringLiteral("delete"));
    ASSERT_TRUE(ui::waitForDialog());
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    waitUntil([&] { return screen->frame()->face() == StateFrame::Face::Error; });
    settle();
    EXPECT_EQ(screen->frame()->face(), StateFrame::Face::Error);
    EXPECT_EQ(text("errorText"), "Error: Record no longer exists");
}

TEST_F(SalaryManagementScreenTest, TheSlipIsSavedAndOpenedAndAFailedOpenIsAnErrorBar) {
    const School s = addSchool();
    seed::exec(db(), QStringLiteral("UPDATE salaries SET deductions = 250 WHERE id = ?"),
               {s.asmaMarch});
    open();
    const QString file = path(QStringLiteral("slip.pdf"));
    m_app->launcher->openSucceeds = false;
    m_app->fileDialogs->queueSave(file);
    table()->activateAction(rowOf(s.asmaMarch), QStringLiteral("print"));
    auto* preview = waitForWindow<fluent::ContentDialog>(QStringLiteral("slipPreviewDialog"));
    ASSERT_TRUE(preview);
    const QStringList shown = visibleLabelTexts(preview);
    for (const char* t : {"Asma Khan", "T-001", "PENDING", "-250.00", "25000.00"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(t))) << t;
    // A QPointer turns null if the dialog is deleted, so it can still be asked after the answer,
    // when the plain pointer might dangle.
    QPointer<fluent::ContentDialog> guard(preview);
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Print & Save")));
    const auto failed = ui::waitForBar(QStringLiteral("Error"));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->message.startsWith("Failed to save or open PDF: "))
        << failed->message.toStdString();
    // The failed open leaves the preview up, unlike the successful one below.
    EXPECT_TRUE(guard && guard->isVisible());
    ASSERT_FALSE(m_app->fileDialogs->calls().isEmpty());
    EXPECT_EQ(m_app->fileDialogs->calls().last().title, "Save Salary Slip PDF");
    EXPECT_EQ(m_app->fileDialogs->calls().last().suggestedName, "Salary_Asma Khan_March_2025.pdf");
    // The first preview has to be gone before the second is asked for, since waitForWindow() looks
    // the dialog up by the same name.
    ui::closeDialogs();
    QCoreApplication::processEvents();

    // From the panel, with a viewer that opens: the preview closes over the success bar.
    m_app->launcher->openSucceeds = true;
    m_app->fileDialogs->queueSave(file);
    table()->tapRow(rowOf(s.asmaMarch));
    settle();
    details()->findChild<QAbstractButton*>(QStringLiteral("printSlip"))->click();
    preview = waitForWindow<fluent::ContentDialog>(QStringLiteral("slipPreviewDialog"));
    ASSERT_TRUE(preview);
    guard = preview;
    ui::saveScreenshot(preview, QStringLiteral("salary_slip_preview"));
    // The one copy wraps to the width it is given: never a sideways bar, not even
    // in the first frame.
    auto* area = preview->findChild<QScrollArea*>(QStringLiteral("previewScroll"));
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Print & Save")));
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("PDF Saved & Opened")));
    // Closing may hide the dialog or delete it; either one ends the wait.
    EXPECT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }));
    EXPECT_EQ(m_app->launcher->openedFiles.last(), file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Reads the text back out of the written file, so the check covers the PDF itself and not just
    // the preview.
    const QStringList pages = pdf_readback::pageTexts(written.readAll());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Deductions")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("Asma Khan"));
}

// The preview draws the printed sizes (no text under 11 px, the label column
// kept at its printed 80), its rules and the amounts' border in the paper's grey
// in either theme, and the one copy fits the width of its area.
TEST_F(SalaryManagementScreenTest, ThePreviewKeepsThePrintedSizesGreyRulesAndItsWidth) {
    const School s = addSchool();
    // The tallest slip: every amount row, the paid date and the stamp.
    seed::exec(db(),
               QStringLiteral("UPDATE salaries SET allowances = 1500, deductions = 250, "
                              "status = 'paid', paid_date = '2025-03-25T10:00:00' WHERE id = ?"),
               {s.asmaMarch});
    // Opaque ARGB: alpha FF, then red C8, green C6 and blue C4. pixel() returns the same form, so
    // the values compare directly.
    const QRgb paperGrey = 0xFFC8C6C4;
    for (const QSize size : {QSize(1280, 800), QSize(1024, 640)}) {
        open(size);
        const QString at = QStringLiteral("_%1x%2_").arg(size.width()).arg(size.height());
        for (bool dark : {false, true}) {
            fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), dark));
            const QString where = at + (dark ? QStringLiteral("dark") : QStringLiteral("light"));
            table()->activateAction(rowOf(s.asmaMarch), QStringLiteral("print"));
            auto* preview =
                waitForWindow<fluent::ContentDialog>(QStringLiteral("slipPreviewDialog"));
            ASSERT_TRUE(preview);
            auto* area = preview->findChild<QScrollArea*>(QStringLiteral("previewScroll"));
            ASSERT_TRUE(area);
            // From its first frame on.
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << where.toStdString();
            // The scroll bar is checked before and after this wait, because it could show for a
            // moment before the layouts settle, or only once they have.
            ASSERT_TRUE(ui::waitForLayouts(preview));
            ui::saveScreenshot(preview, QStringLiteral("salary_slip_preview") + where);
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << where.toStdString();
            EXPECT_LE(area->widget()->width(), area->viewport()->width()) << where.toStdString();

            // Width 0: a text that takes the width its column gives it.
            const struct {
                const char* text;
                int pixels;
                int weight;
                bool italic;
                int width;
            } sizes[] = {
                {"School Name", 16, 600, false, 0},
                {"SALARY SLIP", 12, 600, false, 0},
                {"Teacher:", 11, 500, false, 80},
                {"Pay Date:", 11, 500, false, 80},
                {"Asma Khan", 11, 400, false, 0},
                {"Salary Details", 12, 700, false, 0},
                {"Basic Salary", 11, 400, false, 0},
                {"This is a computer generated salary slip.", 11, 400, true, 0},
            };
            const QList<QLabel*> labels = preview->findChildren<QLabel*>();
            for (const auto& want : sizes) {
                const auto found = std::find_if(labels.begin(), labels.end(), [&](QLabel* l) {
                    return l->text() == QLatin1String(want.text);
                });
                ASSERT_NE(found, labels.end()) << want.text;
                const QFont f = (*found)->font();
                EXPECT_EQ(f.pixelSize(), want.pixels) << want.text;
                EXPECT_EQ(f.weight(), want.weight) << want.text;
                EXPECT_EQ(f.italic(), want.italic) << want.text;
                if (want.width > 0) {
                    EXPECT_EQ((*found)->width(), want.width) << want.text;
                }
            }

            // One grab serves all the colour checks. It is in device pixels while the mapped
            // points are logical, so the two agree at a device pixel ratio of 1.
            const QImage shot = preview->grab().toImage();
            // Four amount rows have three rules between them; with the two across the slip that
            // makes five.
            const QList<QWidget*> rules =
                preview->findChildren<QWidget*>(QStringLiteral("slipRule"));
            // Two across the slip and one above each amount row after the first.
            EXPECT_EQ(rules.size(), 5);
            for (QWidget* rule : rules) {
                const QPoint middle = rule->mapTo(preview, rule->rect().center());
                EXPECT_EQ(shot.pixel(middle), paperGrey) << where.toStdString();
            }
            auto* amounts = preview->findChild<QWidget*>(QStringLiteral("slipAmounts"));
            ASSERT_TRUE(amounts);
            const QPoint top = amounts->mapTo(preview, QPoint(amounts->width() / 2, 0));
            EXPECT_EQ(shot.pixel(top), paperGrey) << where.toStdString();
            // The next round asks for the preview by the same name, so this one has to be closed
            // first.
            ui::closeDialogs();
        }
        // Puts the light theme back, as the theme instance outlives this test.
        fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
        // Drops the page before open() builds the next; assigning alone would construct the new
        // page while the old one still exists.
        screen.reset();
    }
}

TEST_F(SalaryManagementScreenTest, Screenshots) {
    const School s = addSchool();
    seed::exec(db(),
               QStringLiteral("UPDATE salaries SET allowances = 1500, deductions = 250, "
                              "remarks = 'Arrears of February included' WHERE id = ?"),
               {s.asmaMarch});
    open();
    // The look is a suffix for the names, which keeps the pictures of different looks apart.
    inEachLook([&](const QString& look) {
        snapshot(QStringLiteral("salaries_list") + look);
        expectFits(QStringLiteral("list") + look);
        table()->tapRow(rowOf(s.asmaMarch));
        snapshot(QStringLiteral("salaries_details") + look);
        expectFits(QStringLiteral("details") + look);
        table()->tapRow(rowOf(s.asmaMarch));
        QTest::qWait(30);
    });
    // Still the three March records: going through the looks must not reset the preset filter.
    EXPECT_EQ(table()->rowCount(), 3);
}

}  // namespace
