/*
 * Drives the Firestore REST reader against an HTTP server on the loopback interface and checks the
 * records it returns, its failure texts and the requests it sends. Most tests are table driven: a
 * case holds the server's response and the expected outcome, and the test body registers the
 * response under the collection's path, awaits the read and compares the result as text. Records
 * are flattened into "|"-joined strings for that, and failures are compared through their message.
 * Size, silence and page limits run on a client with shrunk settings, while the conversion of a
 * single document and the host setting are tested without a server.
 */
#include "services/firebase_rest_service.h"

#include "platform/errors.h"
#include "support/loopback_http_server.h"
#include "support/qt_printers.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTest>

namespace {
// Path prefix under which the tests register their responses; it has to match the path the service
// builds, or its requests would miss the registered response.
const QString kDocuments = QStringLiteral("/v1/projects/halcyn-902/databases/(default)/documents");

// Marks an absent value visibly, so that it does not compare equal to a present but empty string.
QString describe(const std::optional<QString>& s) {
    return s ? *s : QStringLiteral("<none>");
}

// Only these five fields take part in a comparison. A case about dates or duration therefore shows
// just whether the document was kept, not what value was read.
QString describe(const Tutorial& t) {
    return QStringList{t.title, t.videoUrl, describe(t.description), describe(t.thumbnailUrl),
                       t.category}
        .join(u'|');
}

// An all-default document becomes "|||active": three empty texts and the flag.
QString describe(const LegalDocument& d) {
    return QStringList{d.title, d.content, d.type, d.isActive ? "active" : "inactive"}.join(u'|');
}

// The overloads above have to be declared before this template, as ordinary name lookup in it sees
// only what precedes it.
template <typename T>
QStringList describeAll(const QList<T>& records) {
    QStringList out;
    for (const T& r : records) out.append(describe(r));
    return out;
}

// A collection body of one document per fields text; "-" stands for a document
// without "fields".
QByteArray collection(const QStringList& fieldsPerDocument) {
    QStringList docs;
    for (int i = 0; i < fieldsPerDocument.size(); ++i) {
        const QString name =
            QStringLiteral("\"name\": \"projects/p/databases/d/documents/c/doc%1\"").arg(i);
        // The fields text comes without its outer braces, which are added here. It is joined on
        // rather than passed through arg(), so a "%1" inside it would stay as written.
        const QString fields = fieldsPerDocument[i] == u"-" ? QString()
                                                            : QStringLiteral(", \"fields\": {") +
                                                                  fieldsPerDocument[i] + u'}';
        docs.append(u'{' + name + fields + u'}');
    }
    return (QStringLiteral("{\"documents\": [") + docs.join(u',') + QStringLiteral("]}")).toUtf8();
}

// Each test gets its own server, network manager and client, so recorded requests do not carry
// over from one test to the next.
class FirebaseRestServiceTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // A fatal failure here keeps the test body from running, so a server that could not listen
        // shows up as that and not as a wrong failure text.
        ASSERT_TRUE(server.isListening());
    }

    // The order of these members matters: they are built from top to bottom, and the service's
    // initializer uses both the network manager and the server's address.
    LoopbackHttpServer server;
    QNetworkAccessManager network;
    FirebaseRestService service{network, server.baseUrl()};
};

// One read and its outcome. An empty error means the read must succeed with exactly these records
// in this order; otherwise it must fail with the error, and the records are not looked at.
struct CollectionCase {
    const char* name;
    int status;  // 0: nobody listens on the port
    QByteArray body;
    QStringList records;  // as describe() gives them
    QString error;        // the whole failure text, or a prefix ending in "*"
};

// GoogleTest finds this function by argument lookup and prints the case name with a failure
// instead of the raw bytes of the struct.
void PrintTo(const CollectionCase& c, std::ostream* os) {
    *os << c.name;
}

// Checks a caught failure. "Invalid JSON: *" accepts any ending after the colon and space, since
// the star is cut off and the rest compared as a prefix; without a star the whole text must match.
void expectFailure(const std::exception_ptr& e, const QString& expected) {
    const QString text = errorText(e);
    if (expected.endsWith(u'*')) {
        EXPECT_TRUE(text.startsWith(expected.chopped(1))) << text.toStdString();
    } else {
        EXPECT_EQ(text, expected);
    }
}

class TutorialCollectionTest : public FirebaseRestServiceTest,
                               public ::testing::WithParamInterface<CollectionCase> {};

TEST_P(TutorialCollectionTest, ReadsTheCollectionAsRecords) {
    const CollectionCase& c = GetParam();
    // Declared outside the branch so that the replacement client lives until the read has
    // finished.
    std::optional<FirebaseRestService> closed;
    FirebaseRestService* client = &service;
    // Status 0 swaps in a client aimed at a port with no listener, and the fixture's server takes
    // no part.
    if (c.status == 0) {
        closed.emplace(network,
                       QStringLiteral("http://127.0.0.1:%1").arg(LoopbackHttpServer::closedPort()));
        client = &*closed;
    } else {
        server.on(kDocuments + "/tutorials", LoopbackHttpServer::json(c.body, c.status));
    }
    // The checks in this block do not throw when they fail, so the handler below sees what the
    // read itself threw. A read that succeeds where an error was expected is reported by the first
    // check.
    try {
        const QList<Tutorial> got = await(client->getTutorials());
        EXPECT_TRUE(c.error.isEmpty()) << "no failure, expected " << c.error.toStdString();
        EXPECT_EQ(describeAll(got), c.records);
    } catch (...) {
        // An unexpected failure ends the test here with its own text, before it could be compared
        // with an empty expectation.
        ASSERT_FALSE(c.error.isEmpty()) << errorText(std::current_exception()).toStdString();
        expectFailure(std::current_exception(), c.error);
    }
}

const char* kFullTutorial = R"(
    "title": {"stringValue": "Fees"}, "videoUrl": {"stringValue": "https://v.example/1"},
    "description": {"nullValue": null}, "thumbnailUrl": {"stringValue": "https://t.example/1.png"},
    "category": {"stringValue": "Finance"}, "duration": {"integerValue": "12"},
    "createdAt": {"timestampValue": "2024-01-15T10:30:00.123456789Z"},
    "updatedAt": {"integerValue": "1700000000000"})";

// The rows separate two rules. A field that is absent, an array, a map or not an object gives its
// default, such as "General" for the category. A field of the wrong scalar kind, such as an
// integer title, drops its whole document but not its neighbours: of the nine entries in
// MalformedDocumentsAreSkipped only the last survives, and its unreadable integer duration does no
// harm. A body that is not JSON, or whose "documents" is not a list, fails the whole read.
INSTANTIATE_TEST_SUITE_P(
    Bodies, TutorialCollectionTest,
    ::testing::Values(
        CollectionCase{"EmptyCollection", 200, "{}", {}, {}},
        CollectionCase{"NullDocuments", 200, R"({"documents": null})", {}, {}},
        CollectionCase{"AllKindsInOrder",
                       200,
                       collection({kFullTutorial, R"("title": {"stringValue": "Second"})"}),
                       {"Fees|https://v.example/1|<none>|https://t.example/1.png|Finance",
                        "Second||<none>|<none>|General"},
                       {}},
        CollectionCase{
            "MissingFieldsGiveDefaults", 200, collection({"-"}), {"||<none>|<none>|General"}, {}},
        CollectionCase{"ArrayAndMapValuesAreLeftOut",
                       200,
                       collection({R"("title": {"arrayValue": {"values": []}},
                                      "category": {"mapValue": {"fields": {}}})"}),
                       {"||<none>|<none>|General"},
                       {}},
        CollectionCase{"FieldThatIsNotAnObjectIsIgnored",
                       200,
                       collection({R"("title": "plain", "category": {"stringValue": "C"})"}),
                       {"||<none>|<none>|C"},
                       {}},
        CollectionCase{
            "DateTextThatIsNoTimeIsAccepted",
            200,
            collection({R"("title": {"stringValue": "T"}, "createdAt": {"stringValue": "soon"})"}),
            {"T||<none>|<none>|General"},
            {}},
        CollectionCase{"MalformedDocumentsAreSkipped",
                       200,
                       R"({"documents": [
                           "not an object",
                           {"fields": {"title": {"stringValue": "no name"}}},
                           {"name": "a/b/bad-fields", "fields": []},
                           {"name": "a/b/d1", "fields": {"duration": {"doubleValue": 3}}},
                           {"name": "a/b/d2", "fields": {"duration": {"stringValue": "3"}}},
                           {"name": "a/b/d3", "fields": {"title": {"integerValue": "3"}}},
                           {"name": "a/b/d4", "fields": {"title": {"stringValue": 5}}},
                           {"name": "a/b/d5", "fields": {"createdAt": {"integerValue": "9000000000000000"}}},
                           {"name": "kept", "fields": {"title": {"stringValue": "Kept"},
                                                       "duration": {"integerValue": "x"}}}]})",
                       {"Kept||<none>|<none>|General"},
                       {}},
        CollectionCase{
            "DocumentsNotAList",
            200,
            R"({"documents": {"a": 1}})",
            {},
            "Exception: Failed to fetch tutorials: Exception: \"documents\" is not a list"},
        CollectionCase{"NotJson",
                       200,
                       "<html>",
                       {},
                       "Exception: Failed to fetch tutorials: Exception: Invalid JSON: *"},
        CollectionCase{"ServerError",
                       500,
                       "oops",
                       {},
                       "Exception: Failed to fetch tutorials: Exception: HTTP 500: oops"},
        CollectionCase{"ConnectionRefused",
                       0,
                       {},
                       {},
                       "Exception: Failed to fetch tutorials: Exception: Connection refused"}),
    [](const auto& info) { return std::string(info.param.name); });

class LegalCollectionTest : public FirebaseRestServiceTest,
                            public ::testing::WithParamInterface<CollectionCase> {};

// The same scheme as for tutorials, but without the branch for status 0: a case here needs a real
// HTTP status.
TEST_P(LegalCollectionTest, ReadsTheCollectionAsRecords) {
    const CollectionCase& c = GetParam();
    server.on(kDocuments + "/legal_documents", LoopbackHttpServer::json(c.body, c.status));
    try {
        EXPECT_EQ(describeAll(await(service.getLegalDocuments())), c.records);
        EXPECT_TRUE(c.error.isEmpty());
    } catch (...) {
        ASSERT_FALSE(c.error.isEmpty()) << errorText(std::current_exception()).toStdString();
        expectFailure(std::current_exception(), c.error);
    }
}

// Legal documents are stricter about dates than tutorials: the text "soon" as createdAt drops the
// document here. Of the six documents in DatesAreValidated the first and the last remain. A
// missing isActive counts as active, a null booleanValue as inactive, and a text value drops the
// document.
INSTANTIATE_TEST_SUITE_P(
    Bodies, LegalCollectionTest,
    ::testing::Values(
        CollectionCase{"MissingFieldsGiveDefaults", 200, collection({"-"}), {"|||active"}, {}},
        CollectionCase{
            "DatesAreValidated",
            200,
            collection({
                R"("title": {"stringValue": "ok"}, "type": {"stringValue": "privacy_policy"},
                              "isActive": {"booleanValue": false},
                              "createdAt": {"timestampValue": "2024-01-15T10:30:00.123456789Z"},
                              "updatedAt": {"nullValue": null})",
                R"("title": {"stringValue": "text date"}, "createdAt": {"stringValue": "soon"})",
                R"("title": {"stringValue": "number date"}, "createdAt": {"integerValue": "5"})",
                R"("title": {"stringValue": "flag date"}, "updatedAt": {"booleanValue": true})",
                R"("title": {"stringValue": "text flag"}, "isActive": {"stringValue": "yes"})",
                R"("content": {"stringValue": "Body"}, "isActive": {"booleanValue": null})"}),
            {"ok||privacy_policy|inactive", "|Body||inactive"},
            {}},
        CollectionCase{"NotFound",
                       404,
                       "missing",
                       {},
                       "Exception: Failed to fetch legal documents: Exception: HTTP 404: missing"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirebaseRestServiceTest, SendsOneGetWithTheJsonContentType) {
    server.on(kDocuments + "/tutorials", LoopbackHttpServer::json("{}"));
    await(service.getTutorials());
    const auto requests = server.requestsFor(kDocuments + "/tutorials");
    // Fatal, because the checks below index the first request.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_TRUE(requests[0].header("Authorization").isEmpty());
}

// One document holding each value kind in readable and unreadable form. Numbers are accepted as
// JSON numbers or as text, and unreadable ones become 0. The number 9007199254740993 is 2^53 + 1,
// which a double cannot hold, so it comes out right only if the text is parsed as an integer
// throughout.
TEST(FirestoreDocToMapTest, UnwrapsEachValueKind) {
    const QByteArray json =
        R"({"name": "projects/p/databases/d/documents/tutorials/abc", "fields": {
        "text": {"stringValue": "a"},
        "realFromNumber": {"doubleValue": 4}, "realFromText": {"doubleValue": "2.5"},
        "realUnreadable": {"doubleValue": "x"},
        "whole": {"integerValue": "12"}, "wholeUnreadable": {"integerValue": "x"},
        "wholeFromNumber": {"integerValue": 7}, "wholeFraction": {"integerValue": "1.5"},
        "wholeLarge": {"integerValue": "9007199254740993"},
        "flag": {"booleanValue": true}, "flagNone": {"booleanValue": null},
        "time": {"timestampValue": "2024-01-15T10:30:00.123456789Z"},
        "none": {"nullValue": null},
        "array": {"arrayValue": {}}, "map": {"mapValue": {}}, "geo": {"geoPointValue": {}},
        "notTyped": 5,
        "id": {"stringValue": "from fields"}}})";
    const DocumentMap map =
        FirebaseRestService::firestoreDocToMap(QJsonDocument::fromJson(json).object());

    // The array, map, geo and notTyped entries are missing here because the conversion leaves them
    // out, whereas a null value keeps its key. The id is the last part of the document's name and
    // wins over a field also called "id".
    const DocumentMap expected{
        {"id", QStringLiteral("abc")},
        {"text", QStringLiteral("a")},
        {"realFromNumber", 4.0},
        {"realFromText", 2.5},
        {"realUnreadable", 0.0},
        {"whole", qint64(12)},
        {"wholeUnreadable", qint64(0)},
        {"wholeFromNumber", qint64(7)},
        {"wholeFraction", qint64(0)},
        {"wholeLarge", qint64(9007199254740993LL)},
        {"flag", true},
        {"flagNone", false},
        {"time", QStringLiteral("2024-01-15T10:30:00.123456789Z")},
        {"none", std::monostate{}},
    };
    // The loop below looks up expected keys only, so an entry too many would show up nowhere but
    // here.
    EXPECT_EQ(map.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        EXPECT_TRUE(map.value(it.key()) == it.value()) << it.key().toStdString();
    }
}

// With no slash to cut at, the whole name becomes the id, and a document without "fields" yields
// nothing besides it.
TEST(FirestoreDocToMapTest, IdIsTheWholeNameWithoutASlash) {
    const auto map = FirebaseRestService::firestoreDocToMap(
        QJsonDocument::fromJson(R"({"name": "solo"})").object());
    EXPECT_TRUE(map.value("id") == DocumentValue(QStringLiteral("solo")));
    EXPECT_EQ(map.size(), 1);
}

// 0.0.0.0 is not a loopback name, yet connecting to it reaches this machine: if
// the refusal failed, the test's own server would see the request.
TEST_F(FirebaseRestServiceTest, PlainHttpToAnotherHostIsRefusedBeforeSending) {
    // With a valid response registered, a request that did get through would end in success and
    // reach the ADD_FAILURE below.
    server.on(kDocuments + "/tutorials", LoopbackHttpServer::json("{}"));
    FirebaseRestService insecure(network, QStringLiteral("http://0.0.0.0:%1").arg(server.port()));
    try {
        await(insecure.getTutorials());
        ADD_FAILURE() << "plain http to a host that is not loopback was accepted";
    } catch (...) {
        expectFailure(std::current_exception(),
                      "Exception: Failed to fetch tutorials: Exception: Refused to connect to *");
    }
    // Keeps the event loop running for a moment, so that a connection started despite the failure
    // would have time to reach the server before its requests are counted.
    QTest::qWait(100);
    EXPECT_TRUE(server.requests().isEmpty());
}

// The limits shrunk, so that each case stays small; every one ends with its text.
using namespace std::chrono_literals;
// 65536 bytes. The expected failure texts spell this number out, so they have to change along with
// it.
constexpr qint64 kCollectionLimit = 64 * 1024;

// Leaves the other settings at their defaults. The two seconds also appear in the expected texts,
// and the piece intervals in limitCases() are chosen around them.
Timings limitedTimings() {
    Timings t;
    t.remoteReadSilence = 2s;
    t.collectionMaxBytes = kCollectionLimit;
    return t;
}

// A collection of one tutorial, "Kept", padded to exactly `size` bytes.
QByteArray paddedCollection(qint64 size) {
    const QByteArray head =
        R"({"documents": [{"name": "t/1", "fields": {"title": {"stringValue": "Kept"}}}], "pad": ")";
    const QByteArray tail = "\"}";
    // The filler takes up whatever the head and tail leave, so the size must be at least their
    // combined length. It sits in a JSON string under a key the reader ignores, which keeps the
    // body valid at any such size.
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

// Works on its own copy of the response. For example, 8192 bytes in pieces of 4096 go out as two
// pieces, the given interval apart.
LoopbackHttpServer::Response inPieces(LoopbackHttpServer::Response r, int size, int intervalMs) {
    r.pieceSize = size;
    r.pieceIntervalMs = intervalMs;
    return r;
}

// The titles a tutorials read gives, joined with "|", or its whole failure text.
QString tutorialsRead(FirebaseRestService& service) {
    // Success and failure both end up as one string, so a case needs a single expected value. A
    // collection without tutorials gives an empty string.
    try {
        QStringList titles;
        for (const Tutorial& t : await(service.getTutorials())) titles.append(t.title);
        return titles.join(u'|');
    } catch (...) {
        return errorText(std::current_exception());
    }
}

// A server response and what a read with the shrunk limits makes of it.
struct LimitCase {
    const char* name;
    LoopbackHttpServer::Response response;
    QString outcome;  // the titles read, joined with "|", or the whole failure text
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<LimitCase> limitCases() {
    using Server = LoopbackHttpServer;
    const QString tooLarge =
        "Exception: Failed to fetch tutorials: Exception: The response is larger than 65536 bytes";
    const QString silent =
        "Exception: Failed to fetch tutorials: Exception: The server sent nothing for 2 s";
    // Before the head is complete the reply shows nothing of what comes: the answer as a
    // whole is too slow.
    const QString tooSlow =
        "Exception: Failed to fetch tutorials: Exception: The server's answer was too slow: it "
        "had not come after 2 s";
    // At 50 ms a byte, about 40 bytes of the head are out when the two seconds end. Data keeps
    // arriving all the while, yet the read has to fail.
    Server::Response tricklingHead = Server::json(paddedCollection(8192));
    tricklingHead.headByteIntervalMs = 50;
    // Chunked framing announces no total length, so the one byte too many can be noticed only by
    // counting what arrives.
    Server::Response unannounced = Server::json(paddedCollection(kCollectionLimit + 1));
    unannounced.framing = Server::Framing::Chunked;
    // The literal is split after \x01 because the "f" of "for" would otherwise be read as another
    // hex digit. The 23 bytes before the filler and 277 of its bytes make 300, the part of the
    // page quoted in the error; each run of control characters in it turns into one space.
    const QByteArray page =
        "Down\r\n\x01"
        "for\tmaintenance:" +
        QByteArray(1 << 20, 'a');
    // The limit is inclusive: 65536 bytes pass and 65537 fail, announced or not. An error status
    // is reported as such even when its page is over the limit. A pause of 3 s in the body trips
    // the silence limit, while 16 pieces 150 ms apart take over 2 s in total and still succeed,
    // because the limit concerns the gap and not the whole body.
    return {
        {"AtTheLimit", Server::json(paddedCollection(kCollectionLimit)), "Kept"},
        {"OneByteOverAnnounced", Server::json(paddedCollection(kCollectionLimit + 1)), tooLarge},
        {"OneByteOverUnannounced", inPieces(unannounced, 4096, 0), tooLarge},
        {"EndlessBody", Server::endlessBody("{\"documents\": ["), tooLarge},
        {"ServerErrorWithALargePage", Server::text(page, 500),
         "Exception: Failed to fetch tutorials: Exception: HTTP 500: Down for maintenance:" +
             QString(277, u'a')},
        {"NeverAnswers", Server::noAnswer(), tooSlow},
        {"HeadAtABytePerStep", tricklingHead, tooSlow},
        {"StallsMidBody", inPieces(Server::json(paddedCollection(8192)), 4096, 3000), silent},
        // Each pause well inside the silence time, the whole body well past it.
        {"SlowButSteady", inPieces(Server::json(paddedCollection(8192)), 512, 150), "Kept"},
    };
}

class CollectionLimitTest : public FirebaseRestServiceTest,
                            public ::testing::WithParamInterface<LimitCase> {
protected:
    // A second client on the fixture's server and network manager, which as base class members
    // already exist at this point. The inherited one keeps its default limits.
    FirebaseRestService limited{network, server.baseUrl(), limitedTimings()};
};

TEST_P(CollectionLimitTest, EndsWithTheRecordsOrItsText) {
    const LimitCase& c = GetParam();
    server.on(kDocuments + "/tutorials", c.response);
    // The comparison is on the whole text, so a case that ends for the wrong reason fails as well.
    EXPECT_EQ(tutorialsRead(limited), c.outcome);
}

INSTANTIATE_TEST_SUITE_P(Bodies, CollectionLimitTest, ::testing::ValuesIn(limitCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirebaseRestServiceTest, LegalDocumentsHaveTheSameLimits) {
    FirebaseRestService limited{network, server.baseUrl(), limitedTimings()};
    // The endless body is not JSON and has no announced length; the expected text shows that the
    // size limit ends the read before any parsing.
    const struct {
        LoopbackHttpServer::Response response;
        QString error;
    } cases[] = {
        {LoopbackHttpServer::endlessBody("x", LoopbackHttpServer::Framing::CloseDelimited),
         "Exception: Failed to fetch legal documents: Exception: The response is larger than "
         "65536 bytes"},
        {LoopbackHttpServer::noAnswer(),
         "Exception: Failed to fetch legal documents: Exception: The server's answer was too "
         "slow: it had not come after 2 s"},
    };
    for (const auto& c : cases) {
        // Each round uses the same path, so the new response has to take the place of the previous
        // one.
        server.on(kDocuments + "/legal_documents", c.response);
        try {
            await(limited.getLegalDocuments());
            ADD_FAILURE() << "read without a failure";
        } catch (...) {
            EXPECT_EQ(errorText(std::current_exception()), c.error);
        }
    }
}

// A page of tutorials titled by `titles`, naming `next` as the page after it when given;
// `pad` bytes of filler make it as large as a case needs.
QByteArray tutorialPage(const QStringList& titles, const QString& next = {}, int pad = 0) {
    // A title serves as both the document's name and its title, since arg() replaces both "%1"
    // marks. Titles and tokens are inserted without JSON escaping and must not contain quotes or
    // backslashes.
    QStringList docs;
    for (const QString& t : titles)
        docs.append(
            QStringLiteral(R"({"name": "t/%1", "fields": {"title": {"stringValue": "%1"}}})")
                .arg(t));
    QString body = QStringLiteral(R"({"documents": [)") + docs.join(u',') + u']';
    // Without a token the key is left out altogether, which marks the last page.
    if (!next.isEmpty())
        body += QStringLiteral(R"(, "nextPageToken": ")") + next + u'"';
    if (pad > 0)
        body += QStringLiteral(R"(, "pad": ")") + QString(pad, u'x') + u'"';
    return (body + u'}').toUtf8();
}

// A chain of pages and the requests that reading it should cause. The request count must not
// exceed the number of pages, as the test uses it to index them.
struct PagedCase {
    const char* name;
    // Each page's query as sent (percent-encoded; "" for the first) and its response.
    std::vector<std::pair<QByteArray, LoopbackHttpServer::Response>> pages;
    QString outcome;  // the titles read, joined with "|", or the whole failure text
    int requests;     // pages asked for
};

void PrintTo(const PagedCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<PagedCase> pagedCases() {
    using Server = LoopbackHttpServer;
    const QString failed = "Exception: Failed to fetch tutorials: Exception: ";
    // Ten pages; the last names an eleventh when `more`.
    const auto tenPages = [](bool more) {
        // Page 1 answers the request without a query and names p2, page 2 answers "pageToken=p2"
        // and names p3, and so on.
        std::vector<std::pair<QByteArray, Server::Response>> pages;
        for (int i = 1; i <= 10; ++i) {
            // The condition groups as (i < 10 || more), so the tenth page names p11 only when more
            // is set.
            const QString next = i < 10 || more ? QStringLiteral("p%1").arg(i + 1) : QString();
            pages.push_back({i == 1 ? QByteArray() : "pageToken=p" + QByteArray::number(i),
                             Server::json(tutorialPage({QStringLiteral("T%1").arg(i)}, next))});
        }
        return pages;
    };
    QStringList tenTitles;
    for (int i = 1; i <= 10; ++i) tenTitles << QStringLiteral("T%1").arg(i);
    // Two pages under the limit each, over it together.
    const int half = int(kCollectionLimit / 2) + 100;
    // A page without documents does not end the chain; a missing token does. The size limit covers
    // the read as a whole: two pages of a little over 32868 bytes each pass alone but exceed 65536
    // together. A failure on a later page discards the titles already read, and a collection
    // beyond ten pages fails after the tenth request instead of returning a shortened list.
    return {
        {"ThreePagesInOrder",
         {{"", Server::json(tutorialPage({"A", "B"}, "two"))},
          // A token's "+", "/" and "=" go out encoded, so the store reads them as sent.
          {"pageToken=two", Server::json(tutorialPage({"C"}, "t+3/="))},
          {"pageToken=t%2B3%2F%3D", Server::json(tutorialPage({"D"}))}},
         "A|B|C|D",
         3},
        {"APageWithoutDocumentsNamesTheNext",
         {{"", Server::json(R"({"nextPageToken": "two"})")},
          {"pageToken=two", Server::json(tutorialPage({"A"}))}},
         "A",
         2},
        {"TenPagesAreRead", tenPages(false), tenTitles.join(u'|'), 10},
        {"MoreThanTenPagesFail", tenPages(true), failed + "The collection has more than 10 pages",
         10},
        {"PagesTogetherOverTheSizeLimit",
         {{"", Server::json(tutorialPage({"A"}, "two", half))},
          {"pageToken=two", Server::json(tutorialPage({"B"}, {}, half))}},
         failed + "The response is larger than 65536 bytes",
         2},
        {"AFailingLaterPageFailsTheRead",
         {{"", Server::json(tutorialPage({"A"}, "two"))},
          {"pageToken=two", Server::text("busy", 503)}},
         failed + "HTTP 503: busy",
         2},
        {"ATokenThatIsNotText",
         {{"", Server::json(R"({"documents": [], "nextPageToken": 7})")}},
         failed + "\"nextPageToken\" is not text",
         1},
    };
}

class PagedCollectionTest : public FirebaseRestServiceTest,
                            public ::testing::WithParamInterface<PagedCase> {
protected:
    FirebaseRestService limited{network, server.baseUrl(), limitedTimings()};
};

TEST_P(PagedCollectionTest, FollowsEachNextPage) {
    const PagedCase& c = GetParam();
    // Pages are registered by path and query together, so a wrong or wrongly encoded token would
    // not find its page.
    for (const auto& [query, response] : c.pages)
        server.on(kDocuments + "/tutorials" +
                      (query.isEmpty() ? QString() : "?" + QString::fromLatin1(query)),
                  response);
    EXPECT_EQ(tutorialsRead(limited), c.outcome);
    // Asked for by the bare path, this returns the requests for all pages, whatever their query.
    const auto requests = server.requestsFor(kDocuments + "/tutorials");
    // Fatal, because the loop below indexes the requests by the expected count.
    ASSERT_EQ(requests.size(), c.requests);
    // Compares the queries in their encoded form and in order: the token "t+3/=" must have been
    // sent as "t%2B3%2F%3D".
    for (int i = 0; i < c.requests; ++i) EXPECT_EQ(requests[i].query, c.pages[size_t(i)].first);
}

INSTANTIATE_TEST_SUITE_P(Pages, PagedCollectionTest, ::testing::ValuesIn(pagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RemoteHostSettingTest, EnvironmentChoosesTheHost) {
    // The environment is shared by the whole process, so the old value is kept and put back at the
    // end. The checks between are not fatal, and a failing one still reaches that last step.
    const QByteArray saved = qgetenv("HALCYN_REMOTE_HOST");
    qputenv("HALCYN_REMOTE_HOST", "http://127.0.0.1:4567");
    EXPECT_EQ(FirebaseRestService::hostFromEnvironment(), "http://127.0.0.1:4567");
    // A value of nothing but spaces counts as no setting and gives the public Firestore host.
    qputenv("HALCYN_REMOTE_HOST", "  ");
    EXPECT_EQ(FirebaseRestService::hostFromEnvironment(), "https://firestore.googleapis.com");
    qputenv("HALCYN_REMOTE_HOST", saved);
}
}  // namespace
