// The fee challan dialog over a real database file, driven through its
// widgets: used months read from the database, the vetoed pick, storing with
// and without the PDF, a refused duplicate, "Print & Save" and its failures.
#include <gtest/gtest.h>

#include "components/fee_challan_dialog.h"
#include "components/slip_view.h"
#include "context/app_context.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "models/date_text.h"
#include "platform/clock.h"
#include "providers/fee_challan_provider.h"
#include "support/fake_file_dialogs.h"
#include "support/fit_check.h"
#include "support/pdf_readback.h"
#include "support/recording_launcher.h"
#include "support/screen_test.h"
#include "support/seed.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"

#include <QAbstractItemView>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// 20 June 2025, mid-morning.
const Timestamp kNow(QDate(2025, 6, 20), QTime(10, 15));

// Runs the dialog inside a real window, with a database, a fixed clock, scripted file dialogs and
// a recording launcher. Tests put rows straight into the database, open the dialog, act on its
// widgets, then look at the info bars, the stored rows and the written files.
class FeeChallanDialogTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Set before a dialog is opened, because the issue date, the creation time and the years
        // on offer are all expected to follow from 20 June 2025.
        m_clock = std::make_unique<ScopedClock>(kNow);
        m_window->resize(1100, 760);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override {
        // Dialogs hold references to the context's services, so they are closed and pending events
        // run before the base class takes its turn. The clock is released last.
        ui::closeDialogs();
        QCoreApplication::processEvents();
        ScreenTest::TearDown();
        m_clock.reset();
    }

    FeeChallanProvider& store() { return m_app->context->feeChallanProvider(); }

    // The fee is written by a separate update, where no value stands for a student without a fee.
    // The row is then read back, so the model holds what the database holds. The counter gives
    // each student a different number, starting at 100201.
    StudentModel addStudent(const QString& name, std::optional<double> fee = 2500) {
        const qint64 id = seed::student(db(), {.name = name,
                                               .className = QStringLiteral("10"),
                                               .studentId = QString::number(100200 + ++m_students),
                                               .rollNumber = QStringLiteral("7")});
        seed::exec(db(), QStringLiteral("UPDATE students SET monthly_fee = ? WHERE id = ?"),
                   {SqlValue::from(fee), SqlValue(id)});
        const auto rows = await(db()->rawQuery("SELECT * FROM students WHERE id = ?", {id}));
        return StudentModel::fromMap(rows.first());
    }
    // Inserts through the database and not through the provider, so a test can add a row that an
    // open dialog has not read. The due date is 10 January of the year whatever the month; no test
    // relies on it.
    void addChallan(qint64 student, const QString& month, qint64 year, const Timestamp& created) {
        FeeChallanModel c;
        c.studentId = student;
        c.month = month;
        c.year = year;
        c.monthlyFee = 100;
        c.totalAmount = 100;
        c.status = QStringLiteral("pending");
        c.dueDate = Timestamp(QDate(int(year), 1, 10));
        c.createdAt = created;
        await(db()->insert("fee_challans", c.toMap()));
    }
    QList<FeeChallanModel> stored() {
        QList<FeeChallanModel> out;
        for (const Row& r : await(db()->rawQuery("SELECT * FROM fee_challans ORDER BY id")))
            out << FeeChallanModel::fromMap(r);
        return out;
    }

    // Opens the dialog and waits for its first read of the used months.
    FeeChallanDialog* open(const StudentModel& student) {
        // The spy has to exist before the dialog does, or the change that marks the start of
        // loading could be missed and the count of two never reached.
        QSignalSpy changes(&store(), &Provider::changed);
        AppContext& context = *m_app->context;
        auto* d = new FeeChallanDialog({context.feeChallanProvider(), context.schoolProvider(),
                                        context.fileDialogs(), context.launcher()},
                                       context.timings(), student, m_window.get());
        // Closing therefore destroys the dialog. Tests that expect it to close keep a QPointer,
        // which turns null at that moment, and must not touch the raw pointer afterwards.
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->open();
        // The opening load of the store's page, begun and ended, and the reads it asked for.
        EXPECT_TRUE(waitUntil([&] {
            return changes.count() >= 2 && !store().isLoading() && !d->isReadingUsedMonths();
        }));
        // A short extra turn of the event loop gives a late change the chance to start another
        // read, which the next line would then catch.
        QTest::qWait(20);
        EXPECT_FALSE(d->isReadingUsedMonths());
        return d;
    }
    static fluent::ComboBox* monthBox(FeeChallanDialog* d) {
        return d->findChild<fluent::ComboBox*>(QStringLiteral("challanMonth"));
    }
    static QAbstractButton* button(FeeChallanDialog* d, const char* name) {
        return d->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    static void pickMonth(FeeChallanDialog* d, const QString& month) {
        // The position in the list of names is also the row in the box, counted from zero: March
        // is 2.
        monthBox(d)->choose(date_text::monthNames().indexOf(month));
    }
    // Picks the month and shows the preview.
    static void preview(FeeChallanDialog* d, const QString& month) {
        pickMonth(d, month);
        button(d, "Generate Preview")->click();
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(d->isShowingPreview());
    }
    QString pdfPath(const char* name) const { return path() + u'/' + QLatin1String(name); }

    std::unique_ptr<ScopedClock> m_clock;
    int m_students = 0;
};

TEST_F(FeeChallanDialogTest, UsedMonthsComeFromTheDatabaseAndTheirPickIsVetoed) {
    const StudentModel ali = addStudent(QStringLiteral("Ali Raza"));
    // Ali's March challan is older than a full store page of others.
    addChallan(*ali.id, QStringLiteral("March"), 2025, Timestamp(QDate(2025, 3, 1)));
    addChallan(*ali.id, QStringLiteral("January"), 2024, Timestamp(QDate(2024, 1, 1)));
    const qint64 other = *addStudent(QStringLiteral("Sara")).id;
    // Twelve rows created from 1 to 12 May 2025 are all newer than Ali's of 1 March 2025. The
    // store holds ten, so his fall outside it. Each row takes a different month, so none repeats
    // another.
    for (int i = 0; i < 12; ++i)
        addChallan(other, date_text::monthName(i + 1), 2026, Timestamp(QDate(2025, 5, 1 + i)));

    FeeChallanDialog* d = open(ali);
    ASSERT_EQ(store().challans().size(), 10);
    // The store knows of no used month for Ali, yet the dialog lists March, so the dialog's answer
    // must come from a read of the database. January is absent because it belongs to 2024.
    EXPECT_TRUE(store().getUsedMonthsForStudent(*ali.id, 2025).isEmpty());
    EXPECT_EQ(d->usedMonths(), QStringList{"March"});
    // The used month's name stays plain, in grey; "(Used)" is its note.
    EXPECT_EQ(monthBox(d)->itemText(2), "March");
    EXPECT_EQ(monthBox(d)->optionNote(2), "(Used)");
    EXPECT_EQ(monthBox(d)->itemData(2, Qt::ForegroundRole).value<QColor>(), QColor(0xFFB3B0AD));
    EXPECT_FALSE(monthBox(d)->itemData(2, Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(monthBox(d)->itemText(3), "April");
    EXPECT_TRUE(monthBox(d)->optionNote(3).isEmpty());
    EXPECT_FALSE(monthBox(d)->itemData(3, Qt::ForegroundRole).isValid());
    monthBox(d)->showPopup();
    QTest::qWait(20);
    ui::saveScreenshot(monthBox(d)->view()->window(), QStringLiteral("fee_challan_used_month"));
    monthBox(d)->hidePopup();
    auto* usedNote = d->findChild<QWidget*>(QStringLiteral("usedNote"));
    EXPECT_TRUE(usedNote->isVisible());
    EXPECT_TRUE(visibleLabelTexts(usedNote).contains("Used in 2025: March"));
    EXPECT_FALSE(button(d, "Generate Preview")->isEnabled());

    // The greyed month leaves no choice, then leaves the former one.
    pickMonth(d, QStringLiteral("March"));
    EXPECT_FALSE(d->selectedMonth());
    EXPECT_EQ(monthBox(d)->currentIndex(), -1);
    pickMonth(d, QStringLiteral("April"));
    pickMonth(d, QStringLiteral("March"));
    EXPECT_EQ(d->selectedMonth(), "April");
    EXPECT_EQ(monthBox(d)->currentText(), "April");
    EXPECT_TRUE(button(d, "Generate Preview")->isEnabled());
    EXPECT_TRUE(visibleLabelTexts(d).contains("Selected: April 2025\nFee: 2500.00"));

    // Another year reads its own months and clears the choice.
    auto* year = d->findChild<fluent::ComboBox*>(QStringLiteral("challanYear"));
    // Two years on either side of the clock's 2025 give 2023 to 2027.
    ASSERT_EQ(year->count(), 5);
    EXPECT_EQ(year->itemText(0), "2023");
    EXPECT_EQ(year->itemText(4), "2027");
    year->choose(year->findText("2024"));
    // Choosing a year starts a new read, so the used months may only be checked once it has ended.
    ASSERT_TRUE(waitUntil([&] { return !d->isReadingUsedMonths(); }));
    EXPECT_FALSE(d->selectedMonth());
    EXPECT_FALSE(button(d, "Generate Preview")->isEnabled());
    EXPECT_EQ(d->usedMonths(), QStringList{"January"});
    EXPECT_EQ(monthBox(d)->itemText(2), "March");
}

TEST_F(FeeChallanDialogTest, SaveAndGenerateStoresTheChallanThenWritesItsPdf) {
    const StudentModel ali = addStudent(QStringLiteral("Ali Raza"));
    FeeChallanDialog* d = open(ali);
    QPointer<FeeChallanDialog> alive(d);
    preview(d, QStringLiteral("March"));
    // The preview holds both copies of the dialog's slip, issued today.
    auto* slip = d->findChild<SlipView*>();
    ASSERT_NE(slip, nullptr);
    const QStringList shown = visibleLabelTexts(slip);
    EXPECT_EQ(shown.count("OFFICE COPY"), 1);
    EXPECT_EQ(shown.count("STUDENT COPY"), 1);
    // The number joins "CH", the student's id, the year and the month without a leading zero: id 7
    // in March 2025 would give CH720253. It appears once on each copy, hence two.
    EXPECT_EQ(shown.count(QStringLiteral("CH") + QString::number(*ali.id) + "20253"), 2);
    EXPECT_EQ(shown.count("20/06/2025"), 2);
    EXPECT_EQ(shown.count("PAID"), 0);

    m_app->fileDialogs->queueSave(pdfPath("march.pdf"));
    button(d, "Save & Generate")->click();
    const auto bar = ui::waitForBar(QStringLiteral("Challan Generated"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "Fee challan for March 2025 has been generated successfully.");
    // The bar can appear while the dialog still exists, so its destruction is waited for
    // separately and checked on the next line.
    waitUntil([&] { return !alive; });
    EXPECT_FALSE(alive);
    ASSERT_EQ(m_app->fileDialogs->calls().size(), 1);
    EXPECT_EQ(m_app->fileDialogs->calls()[0].title, "Save Fee Challan PDF");
    EXPECT_EQ(m_app->fileDialogs->calls()[0].suggestedName, "Fee_Challan_Ali Raza_March_2025.pdf");
    EXPECT_TRUE(m_app->launcher->openedFiles.isEmpty());

    const QList<FeeChallanModel> rows = stored();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].studentId, *ali.id);
    EXPECT_EQ(rows[0].month, "March");
    EXPECT_EQ(rows[0].year, 2025);
    EXPECT_EQ(rows[0].monthlyFee, 2500);
    EXPECT_EQ(rows[0].totalAmount, 2500);
    EXPECT_FALSE(rows[0].lateFee);
    EXPECT_EQ(rows[0].status, "pending");
    // The due date is the tenth of the chosen month, not of the current one. A March challan made
    // on 20 June is thus due on 10 March, and is still stored as pending.
    EXPECT_EQ(rows[0].dueDate, Timestamp(QDate(2025, 3, 10)));
    EXPECT_EQ(rows[0].createdAt, kNow);

    QFile file(pdfPath("march.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reads the text back out of the finished file: both copies share a single page, so the number
    // and the due date are each found twice on it.
    const QStringList pages = pdf_readback::pageTexts(file.readAll());
    ASSERT_EQ(pages.size(), 1);
    const QString number = QStringLiteral("CH") + QString::number(*ali.id) + "20253";
    EXPECT_EQ(pages[0].count(number), 2);
    EXPECT_EQ(pages[0].count("10/03/2025"), 2);
    EXPECT_EQ(pages[0].count("OFFICE COPY"), 1);
    EXPECT_EQ(pages[0].count("STUDENT COPY"), 1);
    EXPECT_FALSE(pages[0].contains("PAID"));
}

TEST_F(FeeChallanDialogTest, ACancelledSaveDialogStillStoresAndACopyIsRefusedWithABar) {
    const StudentModel ali = addStudent(QStringLiteral("Ali Raza"), std::nullopt);
    FeeChallanDialog* d = open(ali);
    QPointer<FeeChallanDialog> alive(d);
    preview(d, QStringLiteral("May"));
    // The save dialog answers none.
    button(d, "Save & Generate")->click();
    ASSERT_TRUE(ui::waitForBar(QStringLiteral("Challan Generated")));
    waitUntil([&] { return !alive; });
    ASSERT_EQ(stored().size(), 1);
    // The student has no monthly fee, and the challan stores that as zero.
    EXPECT_EQ(stored()[0].monthlyFee, 0);
    EXPECT_FALSE(QFile::exists(pdfPath("may.pdf")));

    // June is free when the dialog reads, then stored behind its back.
    d = open(ali);
    alive = d;
    preview(d, QStringLiteral("June"));
    // Added after the preview, so the dialog still takes June for free and only the table's
    // uniqueness rule can refuse the second row.
    addChallan(*ali.id, QStringLiteral("June"), 2025, kNow);
    button(d, "Save & Generate")->click();
    const auto bar = ui::waitForBar(QStringLiteral("Error"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->message.startsWith("Failed to generate challan: "))
        << bar->message.toStdString();
    EXPECT_TRUE(bar->message.contains("UNIQUE")) << bar->message.toStdString();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->isShowingPreview());
    // May from the first dialog and the June row added by the test; the refused one left nothing.
    EXPECT_EQ(stored().size(), 2);
    // Still the single call made for May: the row is stored before a path is asked for, so a
    // refused row never brings up the save dialog.
    EXPECT_EQ(m_app->fileDialogs->calls().size(), 1);
}

TEST_F(FeeChallanDialogTest, PrintAndSaveOpensThePdfAndStoresNothing) {
    const StudentModel ali = addStudent(QStringLiteral("Ali Raza"));
    FeeChallanDialog* d = open(ali);
    QPointer<FeeChallanDialog> alive(d);
    preview(d, QStringLiteral("July"));

    // Cancelled: nothing written, the preview stays.
    button(d, "Print & Save")->click();
    // No answer is queued, which counts as a cancel. The wait covers the request itself, and the
    // events run next let the dialog act on the answer.
    ASSERT_TRUE(waitUntil([&] { return m_app->fileDialogs->calls().size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(alive && d->isShowingPreview());

    // The viewer refuses: the file stays, the bar names the cause, the dialog stays.
    m_app->launcher->openSucceeds = false;
    // The path and the launcher's refusal are both set before the click, since the save and the
    // open follow from it without another step by the test.
    m_app->fileDialogs->queueSave(pdfPath("refused.pdf"));
    button(d, "Print & Save")->click();
    auto bar = ui::waitForBar(QStringLiteral("Error"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->message.startsWith("Failed to save or open PDF: The system could not open"))
        << bar->message.toStdString();
    EXPECT_TRUE(QFile::exists(pdfPath("refused.pdf")));
    ASSERT_TRUE(alive);
    EXPECT_TRUE(d->isShowingPreview());

    m_app->launcher->openSucceeds = true;
    m_app->fileDialogs->queueSave(pdfPath("july.pdf"));
    button(d, "Print & Save")->click();
    // This title differs from the earlier "Error", so the wait cannot be met by the bar left from
    // the refused attempt.
    bar = ui::waitForBar(QStringLiteral("PDF Saved & Opened"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "PDF has been saved and opened for printing.");
    waitUntil([&] { return !alive; });
    // Only the last entry is compared, which leaves open whether the refused attempt was recorded
    // as well.
    EXPECT_EQ(m_app->launcher->openedFiles.last(), pdfPath("july.pdf"));
    EXPECT_TRUE(QFile::exists(pdfPath("july.pdf")));
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(FeeChallanDialogTest, ANameTheFontCannotSetFailsOnlyThePdf) {
    // A name in Arabic script. The preview still shows, and the failure comes only when the PDF is
    // built.
    const StudentModel name = addStudent(QString::fromUtf8("علی رضا"));
    FeeChallanDialog* d = open(name);
    QPointer<FeeChallanDialog> alive(d);
    preview(d, QStringLiteral("August"));
    m_app->fileDialogs->queueSave(pdfPath("print.pdf"));
    button(d, "Print & Save")->click();
    const auto error = ui::waitForBar(QStringLiteral("Error"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message.startsWith("Failed to save or open PDF: "));
    EXPECT_FALSE(QFile::exists(pdfPath("print.pdf")));
    EXPECT_TRUE(m_app->launcher->openedFiles.isEmpty());
    ASSERT_TRUE(alive);

    // Stored all the same; the bar says so and warns about the PDF.
    m_app->fileDialogs->queueSave(pdfPath("stored.pdf"));
    button(d, "Save & Generate")->click();
    // The title is the same as for a full success, because the challan was stored; only the
    // severity and the message tell that the PDF failed.
    const auto warned = ui::waitForBar(QStringLiteral("Challan Generated"));
    ASSERT_TRUE(warned);
    EXPECT_EQ(warned->severity, int(fluent::InfoBarSeverity::Warning));
    EXPECT_TRUE(warned->message.contains("its PDF could not be saved"))
        << warned->message.toStdString();
    EXPECT_EQ(stored().size(), 1);
    EXPECT_FALSE(QFile::exists(pdfPath("stored.pdf")));
}

// Both views fit at the smallest window in either theme; pictures when asked.
TEST_F(FeeChallanDialogTest, BothViewsFitInBothThemes) {
    const StudentModel ali = addStudent(QStringLiteral("Muhammad Abdullah Khan Niazi"));
    // A used month makes the note about used months visible, so the fit check covers that line
    // too.
    addChallan(*ali.id, QStringLiteral("January"), 2025, Timestamp(QDate(2025, 1, 1)));
    m_window->resize(1024, 640);
    // A new dialog is opened for each theme. Nothing is stored during a pass, so March is still
    // free in the second one.
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        const QString tone = dark ? QStringLiteral("dark") : QStringLiteral("light");
        FeeChallanDialog* d = open(ali);
        // Each view's new content reaches the dialog's size over several turns of the event
        // loop: its layouts, then the dialog's fit.
        pickMonth(d, QStringLiteral("March"));
        ASSERT_TRUE(ui::waitForLayouts(d));
        // On failure the message lists the widgets that are cut off, one to a line.
        EXPECT_TRUE(cutOffWidgets(d).isEmpty()) << cutOffWidgets(d).join(u'\n').toStdString();
        EXPECT_LE(d->height(), 640);
        ui::saveScreenshot(d, QStringLiteral("fee_challan_dialog_pick_") + tone);
        button(d, "Generate Preview")->click();
        ASSERT_TRUE(d->isShowingPreview());
        ASSERT_TRUE(ui::waitForLayouts(d));
        EXPECT_TRUE(cutOffWidgets(d).isEmpty()) << cutOffWidgets(d).join(u'\n').toStdString();
        EXPECT_LE(d->width(), 1024);
        EXPECT_LE(d->height(), 640);
        ui::saveScreenshot(d, QStringLiteral("fee_challan_dialog_preview_") + tone);
        // The dialog must be gone before the next pass changes the theme and opens another on the
        // same window.
        ui::closeDialogs();
        QCoreApplication::processEvents();
    }
    // Puts the light theme back for whatever runs next.
    applyTestTheme(false);
}

}  // namespace
