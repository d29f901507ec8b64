/*
 * Drives UpdateChecker from reading the update document to opening the installer, with a loopback
 * server for the network and fakes for the launcher, signature verifier, folders and dialogs. A
 * check reads the document at kUpdatePath, compares versions and shows a dialog;
 * downloadAndInstall names the file, fetches it unless it is already there, and offers to open it.
 * The scripted UI records each step as a string, so tests compare whole event lists and then look
 * at files, requests, launches and the log. The checker refers to the fixture's fakes, so a test
 * can change them after SetUp has built it.
 */
#include "services/update_checker.h"

#include "platform/code_signature.h"
#include "platform/errors.h"
#include "services/firebase_rest_service.h"
#include "support/fake_installer_platform.h"
#include "support/loopback_http_server.h"
#include "support/qt_printers.h"
#include "support/recording_launcher.h"
#include "support/scripted_update_ui.h"
#include "support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>

namespace {
using namespace std::chrono_literals;

// Responses are registered and requests counted under this path, so it must equal the one that
// FirebaseRestService asks for.
const QString kUpdatePath =
    QStringLiteral("/v1/projects/halcyn-902/databases/(default)/documents/appUpdates/halcyn");
const QString kFetchFailed = QStringLiteral(
    "Failed to check for updates: Exception: Unable to fetch update information from Firebase");

// The fields are spliced in as raw JSON, so a case can give a field the wrong type or, with an
// empty argument, send a document without fields.
QByteArray updateDocument(const QByteArray& fields) {
    return R"({"name": "projects/halcyn-902/databases/(default)/documents/appUpdates/halcyn", "fields": {)" +
           fields + "}}";
}

const QByteArray kNewerFields =
    R"("version": {"stringValue": "1.2.0"}, "link": {"stringValue": "https://dl.example/setup.exe"},
       "whatNew": {"stringValue": ""}, "isRequired": {"booleanValue": false})";

class UpdateCheckerTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(server.isListening());
        folders.downloadsPath = path("Downloads");
        ASSERT_TRUE(QDir().mkpath(*folders.downloadsPath));
        checker = makeChecker(signatures);
    }

    // The verifier is a parameter so that a test can pass the platform's own. It is used by
    // reference and must outlive the checker. The 300 ms deadline keeps the tests of slow servers
    // short.
    std::unique_ptr<UpdateChecker> makeChecker(CodeSignatureVerifier& verifier) {
        return std::make_unique<UpdateChecker>(
            UpdateChecker::Services{store, network, launcher, verifier, folders}, Timings{300ms});
    }

    void serveUpdate(const QByteArray& fields) {
        server.on(kUpdatePath, LoopbackHttpServer::json(updateDocument(fields)));
    }

    QString installerPath() const { return *folders.downloadsPath + "/Halcyn_v1.2.0_Setup.exe"; }

    // Lets a test call downloadAndInstall directly, without serving and reading a document first.
    // The version has to match the one in installerPath().
    static UpdateInfo newer(const QString& link) {
        UpdateInfo info;
        info.version = "1.2.0";
        info.link = link;
        return info;
    }

    // Every file below the test's folder, relative to it.
    QStringList filesWritten() const {
        // Walks the whole test folder and not just Downloads, so a file written to the wrong place
        // below it shows up. Empty folders are not listed.
        QStringList files;
        QDirIterator it(path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files.append(QDir(path()).relativeFilePath(it.next()));
        return files;
    }

    // The order of these members matters. The store is initialised from network and from the
    // server's address, so both come before it. Destruction runs in reverse, so the checker goes
    // before the services it refers to.
    LoopbackHttpServer server;
    QNetworkAccessManager network;
    FirebaseRestService store{network, server.baseUrl()};
    RecordingLauncher launcher;
    FakeSignatureVerifier signatures;
    FakeKnownFolders folders;
    std::unique_ptr<UpdateChecker> checker;
    std::shared_ptr<ScriptedUpdateUi> ui = std::make_shared<ScriptedUpdateUi>();
};

struct CheckCase {
    const char* name;
    int status;
    QByteArray body;
    // The full sequence of dialog events, in order; an extra or missing one fails the test.
    QStringList events;
    QString shown;  // version|link|whatNew|required of the update dialog
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class ManualCheckTest : public UpdateCheckerTest,
                        public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ManualCheckTest, ShowsTheOutcome) {
    const CheckCase& c = GetParam();
    server.on(kUpdatePath, LoopbackHttpServer::json(c.body, c.status));
    // Has to exist before the check runs, or the line about a failed read would not be captured.
    LogCapture log;
    await(checker->checkForUpdateFromButton(ui));

    EXPECT_EQ(ui->events, c.events);
    if (!c.shown.isEmpty()) {
        // Stops here if no dialog was shown, since the next line dereferences the value.
        ASSERT_TRUE(ui->shownUpdate);
        const UpdateInfo& i = *ui->shownUpdate;
        EXPECT_EQ(
            QStringList({i.version, i.link, i.whatNew, i.isRequired ? "required" : "optional"})
                .join(u'|'),
            c.shown);
    }
    // The cause of a failed read goes to the log only.
    EXPECT_EQ(log.contains("Firebase API failed: "), c.events.last().startsWith("error: "));
}

const QStringList kUpToDate{"checking", "checking closed", "up to date"};
// Uses kFetchFailed while being initialised, which works because objects at namespace scope in one
// file are initialised in the order of their definitions.
const QStringList kFailed{"checking", "checking closed", "error: " + kFetchFailed};

// A missing version or one typed as a double counts as nothing new, while an integer version or a
// text isRequired fails the whole read. The Required case shows two tolerances: a missing link
// reads as empty, and a malformed integer in the unrelated build field does no harm.
INSTANTIATE_TEST_SUITE_P(
    Documents, ManualCheckTest,
    ::testing::Values(
        CheckCase{"SameVersion",
                  200,
                  updateDocument(R"("version": {"stringValue": "1.0.0"})"),
                  kUpToDate,
                  {}},
        CheckCase{"Newer",
                  200,
                  updateDocument(kNewerFields),
                  {"checking", "checking closed", "update 1.2.0"},
                  "1.2.0|https://dl.example/setup.exe||optional"},
        CheckCase{
            "Required",
            200,
            updateDocument(R"("version": {"stringValue": "2"}, "whatNew": {"stringValue": "Fixes"},
                                    "isRequired": {"booleanValue": true}, "build": {"integerValue": "x"})"),
            {"checking", "checking closed", "update 2"},
            "2||Fixes|required"},
        CheckCase{"MissingVersion", 200, updateDocument(""), kUpToDate, {}},
        CheckCase{"VersionAsDouble",
                  200,
                  updateDocument(R"("version": {"doubleValue": 2.0})"),
                  kUpToDate,
                  {}},
        CheckCase{"VersionAsInteger",
                  200,
                  updateDocument(R"("version": {"integerValue": "2"})"),
                  kFailed,
                  {}},
        CheckCase{"RequiredAsText",
                  200,
                  updateDocument(
                      R"("version": {"stringValue": "2"}, "isRequired": {"stringValue": "yes"})"),
                  kFailed,
                  {}},
        CheckCase{"NoFields", 200, R"({"name": "x"})", kFailed, {}},
        CheckCase{"NotJson", 200, "<html>", kFailed, {}},
        CheckCase{"ServerError", 500, R"({"error": "down"})", kFailed, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The deadline covers the whole response: a server that answers at once but
// trickles its body past the deadline fails the read as well.
TEST_F(UpdateCheckerTest, ManualCheckGivesUpAtTheDeadline) {
    LoopbackHttpServer::Response late = LoopbackHttpServer::json(updateDocument(kNewerFields));
    // Ten times the 300 ms deadline, so a check that waited for the answer would clearly overrun
    // the time limit below.
    late.delayMs = 3000;
    LoopbackHttpServer::Response trickle = late;
    trickle.delayMs = 0;
    // Eight bytes every 100 ms let only about 24 bytes through before the deadline, far less than
    // the document. A timeout restarted by each piece would not fire here.
    trickle.pieceSize = 8;
    trickle.pieceIntervalMs = 100;
    for (const auto& response : {late, trickle}) {
        // Both rounds share one UI object, so the events of the first must not count in the
        // second.
        ui->events.clear();
        server.on(kUpdatePath, response);
        QElapsedTimer clock;
        clock.start();
        await(checker->checkForUpdateFromButton(ui));
        // Lies between the 300 ms deadline and the 3000 ms delay, with room for a slow machine.
        EXPECT_LT(clock.elapsed(), 1500);
        EXPECT_EQ(ui->events, kFailed);
    }
}

TEST_F(UpdateCheckerTest, AutomaticCheckRunsOncePerCheckerAndFailsSilently) {
    LoopbackHttpServer::Response late = LoopbackHttpServer::json(updateDocument(kNewerFields));
    late.delayMs = 3000;
    server.on(kUpdatePath, late);
    LogCapture log;
    await(checker->checkForUpdate(ui));
    EXPECT_TRUE(ui->events.isEmpty());
    EXPECT_TRUE(log.contains(
        "Auto update check failed: Exception: Unable to fetch update information from Firebase"));

    // A good document is now in place, so a second read would bring up the dialog. The request
    // count staying at 1 shows that even a failed run uses up the checker's one automatic check.
    serveUpdate(kNewerFields);
    await(checker->checkForUpdate(ui));
    EXPECT_EQ(server.requestsFor(kUpdatePath).size(), 1);
    EXPECT_TRUE(ui->events.isEmpty());

    // The flag belongs to the checker, not to the process.
    await(makeChecker(signatures)->checkForUpdate(ui));
    // An automatic check shows the update dialog alone, without the "checking" events of a manual
    // one.
    EXPECT_EQ(ui->events, QStringList{"update 1.2.0"});
}

TEST_F(UpdateCheckerTest, AutomaticCheckShowsNothingWhenUpToDate) {
    serveUpdate(R"("version": {"stringValue": "1.0.0"})");
    await(checker->checkForUpdate(ui));
    // Proves that the document was read, so the silence comes from the version comparison and not
    // from a skipped check.
    EXPECT_EQ(server.requestsFor(kUpdatePath).size(), 1);
    EXPECT_TRUE(ui->events.isEmpty());
}

TEST_F(UpdateCheckerTest, ReadSendsTheJsonContentType) {
    serveUpdate(kNewerFields);
    EXPECT_EQ(await(checker->fetchUpdateInfo()).version, "1.2.0");
    // Fatal on purpose: the next line indexes the first request.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/json");
}

// 64 characters is the longest version accepted; the test of refused versions below covers 65.
TEST(InstallerFileNameTest, VersionsOfUpTo64CharactersNameTheFile) {
    EXPECT_EQ(UpdateChecker::installerFileName(QString(64, u'7')),
              "Halcyn_v" + QString(64, u'7') + "_Setup.exe");
}

// The document padded to exactly `size` bytes with a field that is not read.
QByteArray paddedTo(const QByteArray& document, qsizetype size) {
    const QByteArray head = R"({"pad": ")";
    const QByteArray between = "\", ";
    // The result is head, fill, between and the document without its opening brace. For a document
    // of 300 bytes and a size of 4096, fill is 4096 - 9 - 3 - 299 = 3785. The size must be at
    // least the document's plus 11, or fill turns negative.
    const qsizetype fill = size - head.size() - between.size() - (document.size() - 1);
    return head + QByteArray(fill, 'x') + between + document.mid(1);
}

// A shrunk limit stands for the 8 MB one; the cause reaches the log only.
TEST_F(UpdateCheckerTest, UpdateDocumentOverItsLimitFailsTheRead) {
    Timings timings{300ms};
    timings.updateDocumentMaxBytes = 4096;
    // The limit is handed over at construction, so the fixture's checker cannot be used here.
    UpdateChecker limited(UpdateChecker::Services{store, network, launcher, signatures, folders},
                          timings);
    const QByteArray document = updateDocument(kNewerFields);
    LoopbackHttpServer::Response unannounced = LoopbackHttpServer::json(paddedTo(document, 4097));
    // Without an announced length the limit can only be found by counting. In pieces of 1024
    // bytes, four fill it exactly and the fifth brings the one byte too many.
    unannounced.framing = LoopbackHttpServer::Framing::Chunked;
    unannounced.pieceSize = 1024;
    const QString tooLarge =
        "Firebase API failed: Exception: The response is larger than 4096 bytes";
    const struct {
        const char* name;
        LoopbackHttpServer::Response response;
        QString outcome;  // the version read, or the log line
    } cases[] = {
        {"AtTheLimit", LoopbackHttpServer::json(paddedTo(document, 4096)), "1.2.0"},
        {"OneByteOverAnnounced", LoopbackHttpServer::json(paddedTo(document, 4097)), tooLarge},
        {"OneByteOverUnannounced", unannounced, tooLarge},
        {"Endless", LoopbackHttpServer::endlessBody("{"), tooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on(kUpdatePath, c.response);
        // Created anew for each case, so a line logged by an earlier case cannot satisfy this one.
        LogCapture log;
        try {
            // Either branch catches a wrong result: a version read from an oversized document does
            // not equal the log line, and a failure at the limit has no "1.2.0" line to find.
            EXPECT_EQ(await(limited.fetchUpdateInfo()).version, c.outcome);
        } catch (...) {
            EXPECT_EQ(errorText(std::current_exception()),
                      "Exception: Unable to fetch update information from Firebase");
            EXPECT_TRUE(log.contains(c.outcome)) << log.lines().join('\n').toStdString();
        }
    }
}

// With one argument the comparison is against a default that acts as 1.0.0 here. A part that is
// empty, not a number or too large makes the version not newer, even where the rest would be:
// "1.0.1-beta" is refused although 1.0.1 is newer. The twenty nines exceed a 64-bit integer.
TEST(VersionComparisonTest, ComparesNumericPartsWithMissingPartsAsZero) {
    const struct {
        const char* version;
        bool newer;
    } cases[] = {
        {"1.0.1", true},       {"1.1", true},
        {"2", true},           {"1.0.0.1", true},
        {"10.0.0", true},      {"1.0.0", false},
        {"1.0", false},        {"0.9.9", false},
        {"", false},           {"1.0.0.0", false},
        {"1.0.1-beta", false}, {"1..1", false},
        {"1.0.x", false},      {"99999999999999999999", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateChecker::isVersionNewer(c.version), c.newer) << c.version;
    }
    // Missing parts count as zero on the left side as well, so 2.0 equals 2.0.0.0.
    EXPECT_FALSE(UpdateChecker::isVersionNewer("2.0", "2.0.0.0"));
    // Compares 10 with 9 as numbers; as text, "1.10" would sort before "1.9".
    EXPECT_TRUE(UpdateChecker::isVersionNewer("1.10", "1.9"));
}

TEST_F(UpdateCheckerTest, VisitOpensOnlySecureLinks) {
    const struct {
        const char* link;
        // Whether the launcher says it can open the link; the next field is whether the opening
        // itself then succeeds.
        bool canOpen;
        bool opens;
        QString error;
    } cases[] = {
        {"https://dl.example/setup.exe", true, true, {}},
        {"http://dl.example/setup.exe", true, true, "Unable to open the download link"},
        {"not a url", true, true, "Unable to open the download link"},
        {"/setup.exe", true, true, "Unable to open the download link"},
        {"https://dl.example/setup.exe", false, true, "Unable to open the download link"},
        {"https://dl.example/setup.exe", true, false,
         "Failed to open link: the system could not open https://dl.example/setup.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Assigned in place, because the checker built in SetUp keeps referring to this object.
        launcher = RecordingLauncher{};
        launcher.canOpen = c.canOpen;
        launcher.openSucceeds = c.opens;
        ui = std::make_shared<ScriptedUpdateUi>();
        ui->pressVisit = true;
        serveUpdate(R"("version": {"stringValue": "1.2.0"}, "link": {"stringValue": ")" +
                    QByteArray(c.link) + R"("})");
        await(checker->checkForUpdateFromButton(ui));

        QStringList expected{"checking", "checking closed", "update 1.2.0", "visit"};
        if (!c.error.isEmpty())
            expected.append("error: " + c.error);
        EXPECT_EQ(ui->events, expected);
        // The launcher records an attempt even if it fails, so the opens flag plays no part. The
        // http, relative and malformed links must never get as far as the launcher.
        const bool attempted = c.canOpen && QByteArray(c.link) == "https://dl.example/setup.exe";
        EXPECT_EQ(launcher.openedUrls, attempted ? QList<QUrl>{QUrl(c.link)} : QList<QUrl>{});
    }
}

struct DownloadCase {
    const char* name;
    LoopbackHttpServer::Response response;
    // When true, the scripted dialog is closed with Escape while the download is still running.
    bool escape;
    QStringList events;
    bool sized;  // progress reports reach the dialog
};

void PrintTo(const DownloadCase& c, std::ostream* os) {
    *os << c.name;
}

// Sends 300 KB in three pieces 120 ms apart, slow enough for progress to be reported along the
// way. The status can be an error, which keeps the same large body.
LoopbackHttpServer::Response installer(LoopbackHttpServer::Framing framing, int status = 200) {
    LoopbackHttpServer::Response r;
    r.status = status;
    r.body = QByteArray(300 * 1024, 'x');
    r.framing = framing;
    r.pieceSize = 100 * 1024;
    r.pieceIntervalMs = 120;
    return r;
}

class DownloadFlowTest : public UpdateCheckerTest,
                         public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadFlowTest, DownloadsThenOffersTheInstaller) {
    const DownloadCase& c = GetParam();
    server.on("/setup.exe", c.response);
    ui->escapeDownload = c.escape;
    LogCapture log;
    await(checker->downloadAndInstall(ui, newer(server.url("/setup.exe").toString())));

    EXPECT_EQ(ui->events, c.events);
    // The last event decides which outcome the file and log checks below expect.
    const bool succeeded = c.events.last().startsWith("install ");
    // After a failure the whole tree must be empty, with no temporary file left either.
    EXPECT_EQ(filesWritten(),
              succeeded ? QStringList{"Downloads/Halcyn_v1.2.0_Setup.exe"} : QStringList{});
    // Without a known length, after Escape or on an error status, no progress may reach the
    // dialog, though the download itself may well run to its end.
    EXPECT_EQ(!ui->progress.isEmpty(), c.sized);
    for (const DownloadProgress& p : ui->progress) EXPECT_EQ(p.total, 300 * 1024);
    if (c.sized) {
        EXPECT_EQ(ui->progress.last().percentText(), "100.0%");
    }
    EXPECT_TRUE(log.contains("Download path: " + installerPath()));
    EXPECT_EQ(log.contains("Download completed successfully"), succeeded);
    EXPECT_EQ(log.contains("Download failed: "), !succeeded);
    EXPECT_TRUE(launcher.openedFiles.isEmpty());  // "Later"
}

// The full sequence for a download whose dialog stays open until the end.
const QStringList kDownloaded{"download", "download closed", "install Halcyn_v1.2.0_Setup.exe"};

INSTANTIATE_TEST_SUITE_P(
    Responses, DownloadFlowTest,
    ::testing::Values(
        DownloadCase{"WithLength", installer(LoopbackHttpServer::Framing::ContentLength), false,
                     kDownloaded, true},
        DownloadCase{"WithoutLength", installer(LoopbackHttpServer::Framing::Chunked), false,
                     kDownloaded, false},
        // Escape closed the dialog: the download goes on and the install dialog follows.
        DownloadCase{"DialogEscaped",
                     installer(LoopbackHttpServer::Framing::ContentLength),
                     true,
                     {"download", "download escaped", "install Halcyn_v1.2.0_Setup.exe"},
                     false},
        DownloadCase{"NotFound",
                     installer(LoopbackHttpServer::Framing::ContentLength, 404),
                     false,
                     {"download", "download failed: Exception: HTTP status 404"},
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckerTest, InstallerAlreadyThereIsNotFetchedAgain) {
    // Three bytes under the expected name are enough: the name alone decides that nothing is
    // fetched, and the content is not compared with the server's.
    QFile existing(installerPath());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    server.on("/setup.exe", installer(LoopbackHttpServer::Framing::ContentLength));

    await(checker->downloadAndInstall(ui, newer(server.url("/setup.exe").toString())));
    // No "download" event comes first, so the download dialog is skipped as well.
    EXPECT_EQ(ui->events, QStringList{"install Halcyn_v1.2.0_Setup.exe"});
    // Leaves time for a stray request to reach the server before the check below.
    QTest::qWait(50);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdateCheckerTest, DocumentsServeWhenThereIsNoDownloadsFolder) {
    // The checker already exists, so this also relies on the folders being looked up at each
    // download and not at construction.
    folders.downloadsPath.reset();
    // Not made yet, as on a fresh account: the download makes it.
    folders.documentsPath = path("Documents");
    server.on("/setup.exe", LoopbackHttpServer::text("installer"));
    await(checker->downloadAndInstall(ui, newer(server.url("/setup.exe").toString())));
    EXPECT_EQ(filesWritten(), QStringList{"Documents/Halcyn_v1.2.0_Setup.exe"});

    // With neither folder there is nowhere to write. The error arrives without a "download" event,
    // so the failure comes before that dialog opens.
    folders.documentsPath.reset();
    ui->events.clear();
    await(checker->downloadAndInstall(ui, newer(server.url("/setup.exe").toString())));
    EXPECT_EQ(ui->events,
              QStringList{"error: Download failed: Exception: No Downloads or Documents folder"});
}

// 0.0.0.0 reaches this machine, so a link that was not refused would show up
// at the server.
TEST_F(UpdateCheckerTest, UnsafeVersionsAndLinksAreRefusedBeforeAnythingIsWritten) {
    // Served so that a link wrongly let through would find an installer and leave both a request
    // and a file as evidence.
    server.on("/setup.exe", LoopbackHttpServer::text("installer"));
    const QString safeLink = server.url("/setup.exe").toString();
    // The version is tried with path separators, a colon, a space, a line break, bare dots and too
    // many characters. Messages quote at most 64 characters of it, so 65 sevens and 10001 ones
    // both come back cut to 64. The last case has a good version and a refused link.
    const struct {
        QString version;
        QString link;
        QString error;
    } cases[] = {
        {"../x", safeLink, "The version \"../x\" cannot name an installer file"},
        {"a/b", safeLink, "The version \"a/b\" cannot name an installer file"},
        {"a\\b", safeLink, "The version \"a\\b\" cannot name an installer file"},
        {"c:d", safeLink, "The version \"c:d\" cannot name an installer file"},
        {"..", safeLink, "The version \"..\" cannot name an installer file"},
        {"1.2 .0", safeLink, "The version \"1.2 .0\" cannot name an installer file"},
        {"1.2.0\n", safeLink, "The version \"1.2.0\n\" cannot name an installer file"},
        {QString(65, u'7'), safeLink,
         "The version \"" + QString(64, u'7') + "\" cannot name an installer file"},
        {QString(10'001, u'1'), safeLink,
         "The version \"" + QString(64, u'1') + "\" cannot name an installer file"},
        {"1.2.0", QStringLiteral("http://0.0.0.0:%1/setup.exe").arg(server.port()),
         QStringLiteral(
             "The download link is not a secure web address: http://0.0.0.0:%1/setup.exe")
             .arg(server.port())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        ui->events.clear();
        UpdateInfo info = newer(c.link);
        info.version = c.version;
        await(checker->downloadAndInstall(ui, info));
        // The error must be the only event: neither the download dialog nor the install dialog may
        // appear.
        EXPECT_EQ(ui->events, QStringList{"error: Download failed: Exception: " + c.error});
    }
    // The event loop runs on for a moment, so a request sent despite the refusal would be recorded
    // before the check.
    QTest::qWait(50);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(filesWritten().isEmpty()) << filesWritten().join(", ").toStdString();
}

TEST_F(UpdateCheckerTest, OpenFileLaunchesOnlyAVerifiedInstallerOfThePublisher) {
    // Declared outside the loop because the checkers made inside refer to it and must not outlive
    // it.
    std::unique_ptr<CodeSignatureVerifier> platformVerifier = createSystemCodeSignatureVerifier();
    const struct {
        const char* name;
        std::optional<SignatureVerdict> verdict;  // none: the platform's own verifier
        bool canOpen;
        bool opens;
        QString error;
    } cases[] = {
        {"Verified", SignatureVerdict{true, "Halcyn", {}}, true, true, {}},
        {"OtherPublisher", SignatureVerdict{true, "Mallory Ltd", {}}, true, true,
         "Failed to open file: the installer is signed by \"Mallory Ltd\", not by \"Halcyn\""},
        {"Unsigned", SignatureVerdict{false, {}, "the file is not signed"}, true, true,
         "Failed to open file: the file is not signed"},
        {"CannotOpen", SignatureVerdict{true, "Halcyn", {}}, false, true,
         "Unable to open the downloaded file"},
        {"OpenFails", SignatureVerdict{true, "Halcyn", {}}, true, false,
         "Failed to open file: the system could not open Halcyn_v1.2.0_Setup.exe"},
#ifndef Q_OS_WIN
        {"NoVerifierOnThisPlatform", std::nullopt, true, true,
         "Failed to open file: code signature verification is not available on this platform"},
#endif
    };
    // An installer already in place, even an empty one, makes downloadAndInstall go straight to
    // the install dialog, so the example link is never fetched.
    QFile existing(installerPath());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launcher = RecordingLauncher{};
        launcher.canOpen = c.canOpen;
        launcher.openSucceeds = c.opens;
        // The fake collects the paths it is asked about, so the list must start empty for the
        // count of two below.
        signatures.checked.clear();
        if (c.verdict)
            signatures.verdict = *c.verdict;
        // Both arms are references to the verifier base class, so the checker gets the object
        // itself and its calls are recorded in the fixture's fake.
        std::unique_ptr<UpdateChecker> subject =
            makeChecker(c.verdict ? signatures : *platformVerifier);
        ui = std::make_shared<ScriptedUpdateUi>();
        // Answering OpenFile is what leads to the signature check and the launch.
        ui->installAnswer = UpdateUi::InstallAnswer::OpenFile;

        // Twice: the signature is checked before every open.
        for (int round = 0; round < 2; ++round) {
            await(subject->downloadAndInstall(ui, newer("https://dl.example/setup.exe")));
        }
        QStringList expected;
        for (int round = 0; round < 2; ++round) {
            expected.append("install Halcyn_v1.2.0_Setup.exe");
            if (!c.error.isEmpty())
                expected.append("error: " + c.error);
        }
        EXPECT_EQ(ui->events, expected);
        // The platform's verifier records nothing, so only the fake can be asked. CannotOpen
        // expects two checks too: the signature is looked at even if the system cannot open the
        // file.
        if (c.verdict) {
            EXPECT_EQ(signatures.checked, QStringList({installerPath(), installerPath()}));
        }
        // OpenFails counts as launched because the attempt is recorded before its result is known
        // to the checker. The std::string makes this a comparison of text; two char pointers would
        // be compared by address.
        const bool launched = c.error.isEmpty() || c.name == std::string("OpenFails");
        EXPECT_EQ(launcher.openedFiles,
                  launched ? QStringList({installerPath(), installerPath()}) : QStringList{});
    }
}
}  // namespace
