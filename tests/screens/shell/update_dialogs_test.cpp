// The update check's dialogs, driven through their widgets against the real checker and
// a loopback server in the place of the remote store.
#include "screens/shell/update_dialogs.h"

#include "fluent/button.h"
#include "fluent/content_dialog.h"
#include "fluent/progress.h"
#include "platform/async.h"
#include "platform/code_signature.h"
#include "screens/shell/download_dialog.h"
#include "services/installer_download.h"
#include "services/update_checker.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"
#include "support/ui_test_helpers.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>

namespace {
using fluent::ContentDialog;

// The loopback server matches on this path, so it has to equal the one the checker asks for once
// its base address points at the test server.
const QString kUpdatePath =
    QStringLiteral("/v1/projects/halcyn-902/databases/(default)/documents/appUpdates/halcyn");

// Wraps the inside of a "fields" object in a whole document reply. The literal leaves two braces
// open, for the document and for its fields, and the closing "}}" ends both. Callers therefore
// pass bare members separated by commas, such as "version": {"stringValue": "1.0.0"}, with no
// braces around them.
QByteArray updateDocument(const QByteArray& fields) {
    return R"({"name": "projects/halcyn-902/databases/(default)/documents/appUpdates/halcyn", "fields": {)" +
           fields + "}}";
}

// Gives an empty string both for a missing title label and for a hidden one, so a dialog without a
// title can be compared with "". Visibility is asked relative to the dialog, so the answer does
// not depend on the dialog itself being on screen.
QString dialogTitle(const ContentDialog* dialog) {
    const auto* title = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    return title && title->isVisibleTo(dialog) ? title->text() : QString();
}

QString labelText(const QWidget* root, const QString& name) {
    const auto* label = root->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

// Buttons are found by object name. The assertion leaves this helper only: the calling test
// carries on after a missing button, with the failure recorded.
void click(QWidget* root, const QString& buttonName) {
    auto* button = root->findChild<QAbstractButton*>(buttonName);
    ASSERT_NE(button, nullptr) << buttonName.toStdString();
    button->click();
}

// Common ground for the dialog tests: a test sets the server's answer, starts a check, works the
// dialogs by object name and awaits the check at the end. The check runs on the test's own event
// loop, so dialogs are waited for and not expected at once.
class UpdateDialogsTest : public TempDirTest {
protected:
    // A failed assertion here keeps the test body from running. The downloads folder is made up
    // front because one test plants a file in it before any check has started.
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(QDir().mkpath(downloads()));
        applyTestTheme(false);
        window.resize(1000, 700);
        window.show();
    }

    QString downloads() const { return path("Downloads"); }
    // The file name carries the version that serveNewer() announces, so the two must change
    // together.
    QString installerPath() const { return downloads() + "/Halcyn_v1.2.0_Setup.exe"; }

    // Announces 1.2.0 against the running 1.0.0, as an optional update without release notes. The
    // link goes into the JSON unescaped, so it must hold no quotes or backslashes.
    void serveNewer(const QString& link) {
        server.on(kUpdatePath,
                  LoopbackHttpServer::json(updateDocument(
                      R"("version": {"stringValue": "1.2.0"}, "link": {"stringValue": ")" +
                      link.toUtf8() + R"("}, "isRequired": {"booleanValue": false})")));
    }

    // A QCoro task starts at the call and not at the await, so the check is already under way when
    // this returns. The server's answer must be set before, and the caller keeps the task and
    // awaits it after working the dialogs.
    QCoro::Task<> manualCheck() { return ctx->updateChecker().checkForUpdateFromButton(ui); }

    // Presses "Download" in the update dialog and returns the download dialog.
    DownloadDialog* startDownload() {
        // Returns null if the update dialog does not come up in time, so callers check the result
        // before using it.
        auto* update = waitForWindow<ContentDialog>("updateDialog");
        if (!update)
            return nullptr;
        update->findChild<QAbstractButton*>("Download")->click();
        return waitForWindow<DownloadDialog>("downloadDialog");
    }

    // Declared before ctx because makeContext() reads its base address. Members are destroyed in
    // reverse order, so the server also outlives the context, the window and the dialogs.
    LoopbackHttpServer server;
    // Downloads go to the test's folder; "Open File" meets the portable verifier's refusal.
    TestAppContext makeContext() {
        TestAppContext c{path(), server.baseUrl()};
        // Must name the same folder as downloads(), which is where the tests look for the
        // installer.
        c.knownFolders->downloadsPath = path("Downloads");
        c.knownFolders->documentsPath.reset();
        // The verdict carries the same reason text that the "Open File" test later expects at the
        // end of its error message.
        c.signatures->verdict = SignatureVerdict{false, {}, signatureUnavailableReason()};
        return c;
    }
    // Runs while the fixture is being constructed, before SetUp(), so path() must already give the
    // test's folder by then.
    TestAppContext ctx = makeContext();
    QWidget window;
    // Held by shared pointer because the check and the coroutines in the screenshot test take the
    // dialogs as shared owners. It comes after the window, its parent, and so is released before
    // it.
    std::shared_ptr<UpdateDialogs> ui = std::make_shared<UpdateDialogs>(&window);
};

// One row of the outcome table: what the store answers, and what the user must then see and press.
struct OutcomeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    QByteArray fields;  // empty: the document answers with a server error
    // The object name of the dialog the outcome must bring up.
    const char* dialog;
    QString title;
    QStringList texts;    // shown, among others
    QStringList absent;   // objectNames that must not be shown
    QStringList buttons;  // the button bar, in order
    QString closeWith;    // a button, or "Escape"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OutcomeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class ManualCheckDialogTest : public UpdateDialogsTest,
                              public ::testing::WithParamInterface<OutcomeCase> {};

// One body serves every row: answer the read, wait for the resulting dialog, compare its parts,
// close it, and see the check finish.
TEST_P(ManualCheckDialogTest, ShowsTheOutcomeAndEndsWhenClosed) {
    const OutcomeCase& c = GetParam();
    // The answer is set before the check starts. A row without fields, such as ServerDown, gets a
    // 503 whose body is valid JSON, so the status marks the failure and not a parse error.
    server.on(kUpdatePath, c.fields.isEmpty()
                               ? LoopbackHttpServer::json(R"({"error": "down"})", 503)
                               : LoopbackHttpServer::json(updateDocument(c.fields)));
    QCoro::Task<> check = manualCheck();

    auto* dialog = waitForWindow<ContentDialog>(c.dialog);
    ASSERT_NE(dialog, nullptr);
    // The checking dialog must already be gone when the outcome shows, not lie underneath it.
    EXPECT_EQ(visibleWindow("checkingDialog"), nullptr);
    EXPECT_EQ(dialogTitle(dialog), c.title);
    // Whole label texts are compared, so a row has to list a label's complete text; a part of it
    // would not match.
    const QStringList shown = visibleLabelTexts(dialog);
    for (const QString& text : c.texts) EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    // A widget that was never built and one that is merely hidden both count as absent.
    for (const QString& name : c.absent) {
        auto* w = dialog->findChild<QWidget*>(name);
        EXPECT_TRUE(!w || !w->isVisibleTo(dialog)) << name.toStdString();
    }
    // Compares the complete button bar in order, so an extra button fails too. This is how a
    // required update is seen to lack "Later".
    EXPECT_EQ(widgetNames(dialog->buttonLayout()), c.buttons);
    // A store's text shows as typed, never as markup.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();

    // "Escape" stands for the key and not for a button of that name.
    if (c.closeWith == "Escape") {
        pressEscape(dialog);
    } else {
        click(dialog, c.closeWith);
    }
    // The second half of the test's name: closing the dialog is what lets the check run to its
    // end.
    await(std::move(check));
    // Showing an outcome and closing it must not open the link by itself, even where the document
    // holds one.
    EXPECT_TRUE((*ctx.launcher).openedUrls.isEmpty());
}

// The running version is 1.0.0, so an equal version is up to date, while 1.2.0 and the one-part 2
// are newer. An empty "whatNew" hides both the heading and the text. A version sent as a number is
// not read as one: it ends in the same message as a failing server.
INSTANTIATE_TEST_SUITE_P(
    Documents, ManualCheckDialogTest,
    ::testing::Values(
        OutcomeCase{"UpToDate",
                    R"("version": {"stringValue": "1.0.0"})",
                    "upToDateDialog",
                    "Up to Date",
                    {"You are already using the latest version.", "Current version: 1.0.0"},
                    {},
                    {"OK"},
                    "OK"},
        OutcomeCase{"Newer",
                    R"("version": {"stringValue": "1.2.0"}, "whatNew": {"stringValue": ""},
                       "link": {"stringValue": "https://dl.example/setup.exe"})",
                    "updateDialog",
                    "Update Available",
                    {"Current: 1.0.0 → Latest: 1.2.0"},
                    {"whatsNewHeading", "whatsNew", "requiredNotice"},
                    {"Later", "Visit", "Download"},
                    "Later"},
        // Escape still closes the dialog of a required update.
        OutcomeCase{
            "Required",
            R"("version": {"stringValue": "2"}, "whatNew": {"stringValue": "<b>Faster</b> reports"},
                       "isRequired": {"booleanValue": true})",
            "updateDialog",
            "Update Available",
            {"Current: 1.0.0 → Latest: 2", "What's New:", "<b>Faster</b> reports",
             "This is a required update"},
            {},
            {"Visit", "Download"},
            "Escape"},
        OutcomeCase{"VersionAsNumber",
                    R"("version": {"integerValue": "2"})",
                    "updateErrorDialog",
                    "Update Check Failed",
                    {"Unable to check for updates:",
                     "Failed to check for updates: Exception: Unable to fetch update information "
                     "from Firebase"},
                    {},
                    {"OK"},
                    "OK"},
        OutcomeCase{"ServerDown",
                    {},
                    "updateErrorDialog",
                    "Update Check Failed",
                    {"Failed to check for updates: Exception: Unable to fetch update information "
                     "from Firebase"},
                    {},
                    {"OK"},
                    "Escape"}),
    [](const auto& info) { return std::string(info.param.name); });

// The checking dialog is closed through its own handle: after Escape took it away, the
// end of the read must not close whatever dialog is open by then.
TEST_F(UpdateDialogsTest, EndOfTheReadClosesOnlyTheCheckingDialog) {
    LoopbackHttpServer::Response late =
        LoopbackHttpServer::json(updateDocument(R"("version": {"stringValue": "1.0.0"})"));
    // Leaves time to see the checking dialog, dismiss it and open another one before the answer
    // arrives.
    late.delayMs = 400;
    server.on(kUpdatePath, late);
    QCoro::Task<> check = manualCheck();

    auto* checking = waitForWindow<ContentDialog>("checkingDialog");
    ASSERT_NE(checking, nullptr);
    EXPECT_EQ(visibleLabelTexts(checking), QStringList{"Checking for updates..."});
    EXPECT_EQ(dialogTitle(checking), "");
    // With no buttons in the bar, the test dismisses the dialog by key.
    EXPECT_EQ(checking->buttonLayout()->count(), 0);
    EXPECT_NE(checking->findChild<fluent::ProgressRing*>(), nullptr);
    pressEscape(checking);
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("checkingDialog"); }));

    // Stands for whatever the user opened in the meantime. Closing the topmost dialog, instead of
    // the checking one by its handle, would take this one away.
    auto* other = new ContentDialog(&window, QStringLiteral("Another question"));
    other->setObjectName("otherDialog");
    other->addCancelButton();
    other->open();

    // Its arrival shows that the read has ended, which is the moment the other dialog could have
    // been closed by mistake.
    auto* upToDate = waitForWindow<ContentDialog>("upToDateDialog");
    ASSERT_NE(upToDate, nullptr);
    EXPECT_TRUE(other->isVisible());
    click(upToDate, "OK");
    await(std::move(check));
    // Asked again after the check has finished, in case the closing happens at its very end.
    EXPECT_TRUE(other->isVisible());
    // Still open at this point, so it is removed before the fixture comes down.
    delete other;
}

// Visiting the link does not settle the update question: the dialog stays and can be used again,
// both after a success and after a failure.
TEST_F(UpdateDialogsTest, VisitOpensTheLinkAndKeepsTheDialogOpen) {
    const QString link = server.url("/release").toString();
    serveNewer(link);
    QCoro::Task<> check = manualCheck();
    auto* update = waitForWindow<ContentDialog>("updateDialog");
    ASSERT_NE(update, nullptr);

    click(update, "Visit");
    // Compared right after the click without waiting, so the link must be handed over within the
    // click itself, and once only.
    EXPECT_EQ((*ctx.launcher).openedUrls, QList<QUrl>{QUrl(link)});
    EXPECT_TRUE(update->isVisible());

    // A link the system cannot open: the error stands over the update dialog.
    (*ctx.launcher).canOpen = false;
    click(update, "Visit");
    auto* error = waitForWindow<ContentDialog>("updateErrorDialog");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(labelText(error, "errorMessage"), "Unable to open the download link");
    // As a child of the update dialog, the error sits over it, and confirming the error returns
    // the user to the choice.
    EXPECT_EQ(error->parentWidget(), update);
    click(error, "OK");
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("updateErrorDialog"); }));
    EXPECT_TRUE(update->isVisible());
    // Still one entry, from the first click; the refused attempt added none.
    EXPECT_EQ((*ctx.launcher).openedUrls.size(), 1);

    // "Later" is what ends the check here; neither visit did.
    click(update, "Later");
    await(std::move(check));
}

// Escape takes the download dialog away but not the download: its end still offers the
// installer, and "Open File" is refused because the signature cannot be verified here.
TEST_F(UpdateDialogsTest, EscapeLeavesTheDownloadRunningAndTheInstallerUnverifiedIsNotOpened) {
    // 65536 bytes in pieces of 4096 make 16 pieces, and at 40 ms apart the transfer takes about
    // 0.6 s. That leaves time to read the progress and to press Escape halfway.
    LoopbackHttpServer::Response installer = LoopbackHttpServer::text(QByteArray(64 * 1024, 'x'));
    installer.pieceSize = 4096;
    installer.pieceIntervalMs = 40;
    server.on("/setup.exe", installer);
    serveNewer(server.url("/setup.exe").toString());
    QCoro::Task<> check = manualCheck();

    DownloadDialog* download = startDownload();
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(dialogTitle(download), "Downloading Update");
    EXPECT_TRUE(
        visibleLabelTexts(download).contains("Please wait while we download the latest version"));
    EXPECT_EQ(download->buttonLayout()->count(), 0);
    // Waits for the first piece to be counted; before that the label still shows its starting
    // value.
    ASSERT_TRUE(waitUntil([&] { return labelText(download, "downloadPercent") != "0.0%"; }));
    // How many pieces have arrived depends on timing, so the form of the text is checked and not
    // its number.
    EXPECT_TRUE(QRegularExpression(R"(^\d{1,3}\.\d%$)")
                    .match(labelText(download, "downloadPercent"))
                    .hasMatch())
        << labelText(download, "downloadPercent").toStdString();
    // The total is fixed, 65536 / 1024 = 64.0 KB, while the first number varies: after one piece
    // the text is "(4.0 KB / 64.0 KB)".
    EXPECT_TRUE(QRegularExpression(R"(^\(\d+\.\d KB / 64\.0 KB\)$)")
                    .match(labelText(download, "downloadSizes"))
                    .hasMatch())
        << labelText(download, "downloadSizes").toStdString();
    EXPECT_TRUE(download->findChild<QLabel*>("downloadSizes")->isVisibleTo(download));

    // From here on the pointer is not used again; the test follows the download by its file and
    // the next dialog.
    pressEscape(download);
    ASSERT_TRUE(waitUntil([] { return !visibleWindow("downloadDialog"); }));

    auto* install = waitForWindow<ContentDialog>("installDialog");
    ASSERT_NE(install, nullptr);
    // The full size shows that the transfer ran to its end after the dialog was gone, and was not
    // cut off at Escape.
    EXPECT_EQ(QFile(installerPath()).size(), 64 * 1024);
    EXPECT_EQ(dialogTitle(install), "Install Update");
    EXPECT_TRUE(
        visibleLabelTexts(install).contains("The update has been downloaded successfully."));
    EXPECT_EQ(labelText(install, "savedFile"), "File saved to: Halcyn_v1.2.0_Setup.exe");
    EXPECT_EQ(widgetNames(install->buttonLayout()), QStringList({"Later", "Open File"}));
    click(install, "Open File");

    auto* error = waitForWindow<ContentDialog>("updateErrorDialog");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(labelText(error, "errorMessage").startsWith("Failed to open file: "));
#ifndef Q_OS_WIN
    // The portable verifier's reason is fixed text and can be compared whole; on Windows only the
    // start of the message is checked.
    EXPECT_EQ(labelText(error, "errorMessage"),
              "Failed to open file: " + signatureUnavailableReason());
#endif
    // The refusal comes before the launcher is reached, so the file is never handed to the system.
    EXPECT_TRUE((*ctx.launcher).openedFiles.isEmpty());
    click(error, "OK");
    await(std::move(check));
}

// A file under the version's name in the downloads folder is enough to skip the transfer and go
// straight to the install dialog.
TEST_F(UpdateDialogsTest, InstallerAlreadyThereIsOfferedWithoutDownloading) {
    QFile existing(installerPath());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // Three bytes that are no installer: the test relies on the file's presence, not on its
    // content.
    existing.write("old");
    existing.close();
    serveNewer(server.url("/setup.exe").toString());
    QCoro::Task<> check = manualCheck();

    ASSERT_NE(waitForWindow("updateDialog"), nullptr);
    visibleWindow("updateDialog")->findChild<QAbstractButton*>("Download")->click();
    auto* install = waitForWindow<ContentDialog>("installDialog");
    ASSERT_NE(install, nullptr);
    EXPECT_EQ(labelText(install, "savedFile"), "File saved to: Halcyn_v1.2.0_Setup.exe");
    // No request at all went out for the installer, not even one that was dropped later.
    EXPECT_TRUE(server.requestsFor("/setup.exe").isEmpty());
    click(install, "Later");
    await(std::move(check));
    EXPECT_TRUE((*ctx.launcher).openedFiles.isEmpty());
}

// A failure shows in the open dialog with "Close"; after Escape it goes to the log only.
TEST_F(UpdateDialogsTest, FailedDownloadShowsTheFailureOnlyWhileTheDialogIsOpen) {
    for (const bool escapeFirst : {false, true}) {
        SCOPED_TRACE(escapeFirst ? "after Escape" : "dialog open");
        // The 404 is held back for 300 ms so that in the second pass Escape is pressed while the
        // request is still pending.
        LoopbackHttpServer::Response missing = LoopbackHttpServer::text("gone", 404);
        missing.delayMs = 300;
        server.on("/setup.exe", missing);
        serveNewer(server.url("/setup.exe").toString());
        // Made anew in each pass, so the first pass's log line cannot satisfy the second.
        LogCapture log;
        QCoro::Task<> check = manualCheck();
        DownloadDialog* download = startDownload();
        ASSERT_NE(download, nullptr);
        if (escapeFirst)
            pressEscape(download);
        // The check ends here although the failed dialog may still be open: unlike the other
        // dialogs, it is not waited for.
        await(std::move(check));

        EXPECT_TRUE(log.contains("Download failed: Exception: HTTP status 404"));
        // A failed download must leave nothing under the installer's name, since a file there
        // would be offered as finished by the next check.
        EXPECT_FALSE(QFile::exists(installerPath()));
        if (escapeFirst) {
            EXPECT_TRUE(waitUntil([] { return !visibleWindow("downloadDialog"); }));
            continue;
        }
        ASSERT_TRUE(download->isVisible());
        EXPECT_EQ(dialogTitle(download), "Download Failed");
        EXPECT_EQ(labelText(download, "downloadError"), "Exception: HTTP status 404");
        EXPECT_FALSE(download->findChild<QLabel*>("downloadPercent")->isVisibleTo(download));
        // "Close" comes with the failure; while a download runs the button bar is empty.
        EXPECT_EQ(widgetNames(download->buttonLayout()), QStringList{"Close"});
        click(download, "Close");
        EXPECT_TRUE(waitUntil([] { return !visibleWindow("downloadDialog"); }));
    }
}

// 425 of 1000 bytes give 42.5%, and both stay in B because they are under 1024. 1536 of 5767168
// bytes are about 0.027%: the label rounds that to 0.0% while the bar keeps the exact value. A
// total of -1 means the size is unknown, so the sizes are hidden and the bar stays at 0.
TEST_F(UpdateDialogsTest, DownloadDialogShowsPercentWithOneDecimalAndSizesOnlyWithATotal) {
    const struct {
        DownloadProgress progress;
        const char* percent;
        const char* sizes;  // empty: hidden
        double bar;
    } cases[] = {
        {{425, 1000}, "42.5%", "(425 B / 1000 B)", 42.5},
        {{1536, qint64(5.5 * 1048576)},
         "0.0%",
         "(1.5 KB / 5.5 MB)",
         1536.0 / (5.5 * 1048576) * 100},
        {{1048576, 1048576}, "100.0%", "(1.0 MB / 1.0 MB)", 100.0},
        {{4096, -1}, "0.0%", "", 0.0},
    };
    // One dialog takes all the reports in turn, so the last case also shows that sizes once
    // visible are hidden again.
    DownloadDialog dialog(&window);
    dialog.show();
    for (const auto& c : cases) {
        dialog.setProgress(c.progress);
        EXPECT_EQ(labelText(&dialog, "downloadPercent"), c.percent);
        auto* sizes = dialog.findChild<QLabel*>("downloadSizes");
        EXPECT_EQ(sizes->isVisibleTo(&dialog), qstrlen(c.sizes) > 0) << c.percent;
        if (qstrlen(c.sizes) > 0) {
            EXPECT_EQ(sizes->text(), c.sizes);
        }
        EXPECT_DOUBLE_EQ(dialog.findChild<fluent::ProgressBar*>("downloadBar")->value(), c.bar);
    }
    // After a failure, late reports change nothing.
    dialog.setFailed("Connection lost");
    // Would read 50.0% if it were taken; the failure text stays and the percentage remains hidden.
    dialog.setProgress({500, 1000});
    EXPECT_EQ(labelText(&dialog, "downloadError"), "Connection lost");
    EXPECT_FALSE(dialog.findChild<QLabel*>("downloadPercent")->isVisibleTo(&dialog));
}

// Pictures of every dialog in both brightnesses, to be looked at.
TEST_F(UpdateDialogsTest, Screenshots) {
    if (!screenshotsWanted())
        GTEST_SKIP() << "HALCYN_SCREENSHOT_DIR is not set";
    UpdateInfo info;
    info.version = "1.2.0";
    info.whatNew = "Faster reports, a new fee challan layout and many small fixes.";
    info.isRequired = true;
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        const QString mode = dark ? "dark" : "light";
        // Waits for the named dialog, saves it, dismisses it and waits until it is gone, so a
        // later dialog of the same name cannot be mixed up with it. An assertion that fails in
        // here leaves the lambda and not the test.
        const auto shoot = [&](const char* name, const QString& file) {
            QWidget* dialog = waitForWindow(name);
            ASSERT_NE(dialog, nullptr) << name;
            saveScreenshot(dialog, file + "_" + mode);
            pressEscape(dialog);
            ASSERT_TRUE(waitUntil([&] { return !visibleWindow(name); }));
        };
        auto checking = ui->showChecking();
        shoot("checkingDialog", "update_checking");
        // Detached because the task finishes only when its dialog closes, and that happens in
        // shoot(); awaiting it here would wait for a dialog nobody dismisses.
        detach(ui->showUpToDate());
        shoot("upToDateDialog", "update_up_to_date");
        // The dialogs and the info are passed as parameters and not captured. Parameters are
        // copied into the coroutine's frame, while captures would die with the temporary lambda at
        // the end of this statement.
        detach([](std::shared_ptr<UpdateDialogs> ui, UpdateInfo info) -> QCoro::Task<> {
            co_await ui->showUpdateAvailable(info, {});
        }(ui, info));
        shoot("updateDialog", "update_available_required");
        detach(
            ui->showError("Failed to check for updates: Exception: Unable to fetch update "
                          "information from Firebase"));
        shoot("updateErrorDialog", "update_error");
        auto download = ui->showDownload();
        // 425 of 1000 KB, so the picture shows 42.5%.
        download->setProgress({425 * 1024, 1000 * 1024});
        shoot("downloadDialog", "update_download");
        download = ui->showDownload();
        download->setFailed("HTTP status 404");
        shoot("downloadDialog", "update_download_failed");
        detach([](std::shared_ptr<UpdateDialogs> ui) -> QCoro::Task<> {
            co_await ui->showInstall("Halcyn_v1.2.0_Setup.exe");
        }(ui));
        shoot("installDialog", "update_install");
    }
    // The theme is shared by the whole process, so the light one is put back for whatever runs
    // next.
    applyTestTheme(false);
}

}  // namespace
