/*
 * Runs downloadToFile against a loopback HTTP server and checks what ends up on disk, in the
 * progress reports and in the failure text. The fixture owns the server, the network manager and
 * the report list, and its download() turns an exception into a string that tests can compare.
 * Tests using the fixture register responses on the server first, download next, and then look at
 * the folder, the reports or the requests the server recorded. Folder listings matter as much as
 * contents, because a failed download must leave no file behind. The last test checks size and
 * percentage texts and needs no server.
 */
#include "services/installer_download.h"

#include "platform/errors.h"
#include "support/loopback_http_server.h"
#include "support/qt_printers.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTest>

namespace {
using Framing = LoopbackHttpServer::Framing;

// Bytes that do not compress, so a compressed body still spans several pieces.
QByteArray payload(int size) {
    // The buffer starts with undefined bytes, which is fine only because the loop below writes
    // each of them.
    QByteArray data(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run. Unsigned arithmetic wraps at 32 bits, so
    // the multiplication may overflow freely.
    quint32 x = 12345;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat quickly: the
        // lowest one just alternates between 0 and 1.
        data[i] = char(x >> 24);
    }
    return data;
}

class InstallerDownloadTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so tests may rely on a
        // listening server and an existing folder.
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(QDir().mkpath(folder()));
    }

    QString folder() const { return path("Downloads"); }
    QString target() const { return folder() + "/Halcyn_v1.2.0_Setup.exe"; }
    // Hidden entries are listed too, so a leftover temporary file with a dotted name would be
    // noticed.
    QStringList folderEntries() const {
        return QDir(folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    }

    // Downloads into target(), keeping the reports; the failure text, or "" on success.
    QString download(const QUrl& url) {
        try {
            // Reports are appended and not cleared here, so a test that downloads more than once
            // sees those of all its runs.
            await(downloadToFile(network, url, target(),
                                 [this](DownloadProgress p) { reports.append(p); }));
            return {};
        } catch (...) {
            return errorText(std::current_exception());
        }
    }

    LoopbackHttpServer server;
    QNetworkAccessManager network;
    QList<DownloadProgress> reports;
};

struct ProgressCase {
    const char* name;
    Framing framing;
    // Empty means that the body is sent as it is, without a Content-Encoding header.
    QByteArray contentEncoding;
    // When false, each report must carry -1 as its total.
    bool totalKnown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ProgressCase.
void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}

class DownloadProgressTest : public InstallerDownloadTest,
                             public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(DownloadProgressTest, ReportsReceivedAndTotalBytes) {
    const ProgressCase& c = GetParam();
    const QByteArray content = payload(96 * 1024);
    LoopbackHttpServer::Response r;
    r.framing = c.framing;
    // deflate is zlib data: qCompress without its 4-byte length prefix.
    r.body = c.contentEncoding.isEmpty() ? content : qCompress(content).mid(4);
    if (!c.contentEncoding.isEmpty())
        r.header("Content-Encoding", c.contentEncoding);
    // QNetworkReply reports progress at most every 100 ms or so.
    r.pieceSize = 24 * 1024;
    // The plain 96 KB body makes four pieces of 24 KB. At 120 ms apart they outlast the reporting
    // interval, so more than one report gets through.
    r.pieceIntervalMs = 120;
    server.on("/setup.exe", r);

    ASSERT_EQ(download(server.url("/setup.exe")), "");

    QFile file(target());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared with the uncompressed bytes, so the deflate case also proves that the body is
    // decoded before it reaches the file.
    EXPECT_EQ(file.readAll(), content);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_GT(reports.size(), 1) << "progress arrives as bytes arrive";
    for (const DownloadProgress& p : reports) {
        // The compressed case announces a length as well, but that counts compressed bytes and not
        // those of the file, so -1 is expected there.
        EXPECT_EQ(p.total, c.totalKnown ? qint64(r.body.size()) : -1);
    }
    if (c.totalKnown) {
        EXPECT_EQ(reports.last().received, content.size());
    }
    // An exact match also shows that no temporary file stays beside the finished one.
    EXPECT_EQ(folderEntries(), QStringList{"Halcyn_v1.2.0_Setup.exe"});
}

// The lambda turns each name into part of a test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Framings, DownloadProgressTest,
    ::testing::Values(ProgressCase{"ContentLength", Framing::ContentLength, {}, true},
                      ProgressCase{"Chunked", Framing::Chunked, {}, false},
                      ProgressCase{"CloseDelimited", Framing::CloseDelimited, {}, false},
                      ProgressCase{"CompressedWithLength", Framing::ContentLength, "deflate",
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerDownloadTest, FollowsFiveRedirectsButNotSix) {
    for (int hops : {5, 6}) {
        SCOPED_TRACE(hops);
        // Empties the folder between rounds; otherwise the file from the five-hop round would
        // break the empty-folder check of the six-hop round.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        // With 5 hops the chain is /hop5-0 to /hop5-4 and then /hop5-end. The separate prefix
        // keeps the request counts of the two rounds apart.
        const QString prefix = QStringLiteral("/hop%1-").arg(hops);
        for (int i = 0; i < hops; ++i) {
            const QString next =
                prefix + (i + 1 < hops ? QString::number(i + 1) : QStringLiteral("end"));
            // Relative and absolute targets alike.
            server.on(prefix + QString::number(i),
                      LoopbackHttpServer::redirect(i % 2 ? next : server.url(next).toString()));
        }
        server.on(prefix + "end", LoopbackHttpServer::text("installer"));

        const QString failure = download(server.url(prefix + "0"));
        for (int i = 0; i < hops; ++i) {
            // Holds for six hops too: /hop6-5 is reached by the fifth redirect and requested, and
            // only its own redirect, the sixth, is refused.
            EXPECT_EQ(server.requestsFor(prefix + QString::number(i)).size(), 1) << "hop " << i;
        }
        if (hops == 5) {
            EXPECT_EQ(failure, "");
            QFile file(target());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "installer");
        } else {
            EXPECT_EQ(failure, "Exception: More than 5 redirects");
            EXPECT_TRUE(server.requestsFor(prefix + "end").isEmpty());
            EXPECT_TRUE(folderEntries().isEmpty());
        }
    }
}

TEST_F(InstallerDownloadTest, FailedDownloadsLeaveNothing) {
    LoopbackHttpServer::Response dropped;
    dropped.body = payload(64 * 1024);
    dropped.pieceSize = 8 * 1024;
    dropped.pieceIntervalMs = 5;
    // Stops 20 KB into a 64 KB body, so the transfer breaks after data has begun to arrive.
    dropped.dropAfterBytes = 20 * 1024;
    server.on("/dropped", dropped);
    server.on("/missing", LoopbackHttpServer::text(payload(32 * 1024), 404));
    server.on("/error", LoopbackHttpServer::text("oops", 500));
    server.on("/not-modified", LoopbackHttpServer::text("", 304));
    server.on("/no-target", LoopbackHttpServer::text("choose one", 300));
    // 0.0.0.0 reaches this machine, so a redirect that was not refused would show
    // up at the server.
    server.on(
        "/insecure-redirect",
        LoopbackHttpServer::redirect(QStringLiteral("http://0.0.0.0:%1/final").arg(server.port())));
    server.on("/final", LoopbackHttpServer::text("installer"));

    const struct {
        const char* path;
        // Empty means that the wording is left open and only the "Exception: " prefix is checked.
        QString failure;
    } cases[] = {
        {"/dropped", {}},
        {"/missing", "Exception: HTTP status 404"},
        {"/error", "Exception: HTTP status 500"},
        {"/not-modified", "Exception: HTTP status 304"},
        {"/no-target", "Exception: HTTP status 300"},
        {"/insecure-redirect", "Exception: Refused to follow a redirect to http://0.0.0.0:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QString failure = download(server.url(c.path));
        // Compares only the start, because the refused address goes on with a port known only at
        // run time.
        EXPECT_TRUE(failure.startsWith(c.failure.isEmpty() ? "Exception: " : c.failure))
            << failure.toStdString();
        EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(", ").toStdString();
    }
    EXPECT_TRUE(server.requestsFor("/final").isEmpty());
}

// A shrunk limit stands for the 2 GB one. A body over it, or longer than the server
// announced, fails the download and leaves no file, the temporary one included.
TEST_F(InstallerDownloadTest, BodiesOverTheLimitOrTheAnnouncedLengthFail) {
    // 256 * 1024 is 262144, the number in the messages below.
    constexpr qint64 kLimit = 256 * 1024;
    const QByteArray pattern = payload(4096);
    using Server = LoopbackHttpServer;
    // Chunked framing announces no length, so the one byte too many can only be found by counting.
    Server::Response unannounced =
        Server::repeated(pattern, kLimit + 1, 200, Server::Framing::Chunked);
    Server::Response overAnnounced =
        Server::repeated(pattern, 96 * 1024, 200, Server::Framing::Chunked);
    // The body has 98304 bytes while the header claims 65536. Both are below kLimit, so only the
    // check against the announced length can fail.
    overAnnounced.header("Content-Length", "65536");
    const struct {
        const char* name;
        Server::Response response;
        qint64 fileSize;  // -1: no file
        QString failure;
    } cases[] = {
        {"AtTheLimit", Server::repeated(pattern, kLimit), kLimit, {}},
        {"OneByteOverAnnounced", Server::repeated(pattern, kLimit + 1), -1,
         "Exception: The installer is larger than 262144 bytes"},
        {"OneByteOverUnannounced", unannounced, -1,
         "Exception: The installer is larger than 262144 bytes"},
        {"Endless", Server::endlessBody(pattern, Server::Framing::CloseDelimited), -1,
         "Exception: The installer is larger than 262144 bytes"},
        {"LongerThanAnnounced", overAnnounced, -1,
         "Exception: The server sent more than the 65536 bytes it announced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("/setup.exe", c.response);
        // Cleared for each case, so the check at the end of the loop covers this download alone.
        reports.clear();
        QString failure;
        try {
            await(downloadToFile(
                network, server.url("/setup.exe"), target(),
                [this](DownloadProgress p) { reports.append(p); }, kLimit));
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        EXPECT_EQ(failure, c.failure);
        if (c.fileSize < 0) {
            EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(", ").toStdString();
        } else {
            ASSERT_EQ(folderEntries(), QStringList{"Halcyn_v1.2.0_Setup.exe"});
            EXPECT_EQ(QFileInfo(target()).size(), c.fileSize);
            // The next case expects an empty folder, so the finished file has to go.
            QFile::remove(target());
        }
        // Applies to failed downloads too: bytes past the limit must not be reported.
        for (const DownloadProgress& p : reports) EXPECT_LE(p.received, kLimit);
    }
}

// A redirect's body is never read, so one without end does not hold the download.
TEST_F(InstallerDownloadTest, EndlessRedirectBodyIsNotRead) {
    LoopbackHttpServer::Response hop = LoopbackHttpServer::endlessBody("moved ");
    hop.status = 302;
    hop.header("Location", "/setup.exe");
    server.on("/latest", hop);
    server.on("/setup.exe", LoopbackHttpServer::text("installer"));
    EXPECT_EQ(download(server.url("/latest")), "");
    QFile file(target());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "installer");
}

TEST_F(InstallerDownloadTest, OnlySecureAddressesAreFetched) {
    server.on("/setup.exe", LoopbackHttpServer::text("installer"));
    const QString failure =
        download(QUrl(QStringLiteral("http://0.0.0.0:%1/setup.exe").arg(server.port())));
    EXPECT_TRUE(failure.startsWith("Exception: Refused to connect to http://0.0.0.0:"))
        << failure.toStdString();
    // Gives a connection made by mistake time to reach the server before its requests are checked.
    QTest::qWait(100);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(folderEntries().isEmpty());
}

// The unit is chosen before rounding: 1048575 bytes are still below 1 MB, and 1023.999 KB then
// rounds to "1024.0 KB".
TEST(DownloadProgressTextTest, FormatsSizesAndPercentage) {
    const struct {
        qint64 bytes;
        const char* text;
    } sizes[] = {{0, "0 B"},         {1023, "1023 B"},       {1024, "1.0 KB"},
                 {1536, "1.5 KB"},   {1048575, "1024.0 KB"}, {1048576, "1.0 MB"},
                 {5767168, "5.5 MB"}};
    for (const auto& s : sizes) EXPECT_EQ(formatSize(s.bytes), s.text) << s.bytes;

    // 425 of 1000 is 42.5%. The extra parentheses keep the macro from splitting its arguments at
    // the comma inside the braces.
    EXPECT_EQ((DownloadProgress{425, 1000}.percentText()), "42.5%");
    EXPECT_EQ((DownloadProgress{1536, 1048576}.sizeText()), "(1.5 KB / 1.0 MB)");
    // An unknown total of -1 gives 0.0% and no size text, whatever has been received.
    EXPECT_EQ((DownloadProgress{500, -1}.percentText()), "0.0%");
    EXPECT_EQ((DownloadProgress{500, -1}.sizeText()), "");
}
}  // namespace
