/*
 * Loads the tutorial and legal document stores over HTTP from a loopback server whose answers the
 * tests set path by path. A load goes from the store through FirebaseRestService to that server,
 * and the store notifies at its start and its end. A listener records the store's state at both
 * moments, so the tests can check that flag, error and list change together. The two stores differ
 * on failure: tutorials fall back to built-in samples, while legal documents keep what they had.
 */
#include "providers/legal_documents_provider.h"
#include "providers/tutorial_provider.h"
#include "services/firebase_rest_service.h"
#include "support/loopback_http_server.h"
#include "support/qt_printers.h"
#include "support/test_env.h"

#include <QNetworkAccessManager>

namespace {
// Answers are registered and requests counted under this path, so it has to equal the one the
// service asks for.
const QString kTutorials =
    QStringLiteral("/v1/projects/halcyn-902/databases/(default)/documents/tutorials");
const QString kLegal =
    QStringLiteral("/v1/projects/halcyn-902/databases/(default)/documents/legal_documents");

// What listeners saw at each notification.
struct Seen {
    // Copied at the moment of the signal, because the store's own values move on with the next
    // change.
    bool loading;
    std::optional<QString> error;
    qsizetype count;
};

// Both stores share one service, one server and one record of notifications, so a test that loads
// both finds their entries in a single sequence.
class RemoteStoresTest : public TempDirTest {
protected:
    // The base class is set up first, and a server that is not listening ends the test here
    // instead of as a confusing load failure later.
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(server.isListening());
        QObject::connect(&tutorials, &Provider::changed, [this] {
            seen.push_back(
                {tutorials.isLoading(), tutorials.error(), tutorials.tutorials().size()});
        });
        QObject::connect(&legal, &Provider::changed, [this] {
            seen.push_back({legal.isLoading(), legal.error(), legal.documents().size()});
        });
    }

    // Answers with one document per title, replacing any earlier answer for the path; no titles
    // gives an empty "documents" array. Titles go into the JSON unescaped, so they must not hold
    // quotes or backslashes.
    void serveTutorials(const QStringList& titles) {
        QStringList docs;
        for (const QString& t : titles)
            docs.append(
                QStringLiteral(R"({"name": "x/%1", "fields": {"title": {"stringValue": "%1"}}})")
                    .arg(t));
        server.on(kTutorials,
                  LoopbackHttpServer::json(
                      (QStringLiteral(R"({"documents": [)") + docs.join(u',') + "]}").toUtf8()));
    }

    QStringList tutorialTitles() const {
        QStringList out;
        for (const Tutorial& t : tutorials.tutorials()) out.append(t.title);
        return out;
    }

    // Declaration order matters from here on: the service needs the network manager and the
    // server's address, and the stores need the service.
    LoopbackHttpServer server;
    QNetworkAccessManager network;
    // Shortens the wait for a silent server to 2 seconds; the error text expected in the silent
    // server test names the same figure.
    FirebaseRestService service{network, server.baseUrl(), [] {
                                    Timings t;
                                    t.remoteReadSilence = std::chrono::seconds(2);
                                    return t;
                                }()};
    TutorialProvider tutorials{service};
    LegalDocumentsProvider legal{service};
    std::vector<Seen> seen;
};

// Compared as a whole list, so the order counts; index 3, the fee collection entry, is also looked
// up by position.
const QStringList kSampleTitles{"Getting Started with Halcyn",
                                "Managing Students",
                                "Managing Teachers",
                                "Fee Collection & Management",
                                "Exam Scheduling & Management",
                                "Creating Class Timetables",
                                "Reports & Analytics"};

TEST_F(RemoteStoresTest, TutorialLoadNotifiesTwiceWithListAndErrorTogether) {
    LogCapture log;
    serveTutorials({"One", "Two"});
    await(tutorials.loadTutorials());

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].loading);
    // The first notification comes before anything is read, so the list is still empty while the
    // flag is already set.
    EXPECT_EQ(seen[0].count, 0);
    EXPECT_FALSE(seen[1].loading);
    EXPECT_EQ(seen[1].count, 2);
    EXPECT_EQ(seen[1].error, std::nullopt);
    EXPECT_EQ(tutorialTitles(), QStringList({"One", "Two"}));
    EXPECT_TRUE(log.contains("📚 TUTORIALS: Loaded 2 tutorials"));
}

TEST_F(RemoteStoresTest, FailedTutorialLoadHoldsErrorAndSamples) {
    LogCapture log;
    server.on(kTutorials, LoopbackHttpServer::text("missing", 404));
    await(tutorials.loadTutorials());

    // The text is built in layers: the HTTP status and body, then the service's fetch message. The
    // store puts its own "Failed to load tutorials: " in front for error(), while the log line has
    // a different lead.
    const QString failure = "Exception: Failed to fetch tutorials: Exception: HTTP 404: missing";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].loading);
    EXPECT_EQ(seen[0].count, 0);
    // The end of loading brings the error and the samples at once.
    EXPECT_FALSE(seen[1].loading);
    EXPECT_EQ(seen[1].error, "Failed to load tutorials: " + failure);
    EXPECT_EQ(seen[1].count, 7);
    EXPECT_EQ(tutorialTitles(), kSampleTitles);
    for (const Tutorial& t : tutorials.tutorials()) {
        EXPECT_EQ(t.videoUrl, TutorialProvider::sampleVideoUrl);
        EXPECT_EQ(t.thumbnailUrl, std::nullopt);
        // The description is optional, so its presence is tested before its content.
        EXPECT_TRUE(t.description && !t.description->isEmpty());
    }
    EXPECT_EQ(tutorials.tutorials()[3].category, "Financial Management");
    EXPECT_TRUE(log.contains("📚 TUTORIALS: Error loading tutorials: " + failure));
    EXPECT_TRUE(log.contains("📚 TUTORIALS: Created 7 sample tutorials"));

    // Dismissing the error keeps the samples.
    tutorials.clearError();
    // Two from the load and one from clearError.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(tutorials.error(), std::nullopt);
    EXPECT_EQ(tutorials.tutorials().size(), 7);
}

TEST_F(RemoteStoresTest, SuccessfulTutorialLoadReplacesSamplesAndClearsError) {
    server.on(kTutorials, LoopbackHttpServer::text("down", 500));
    await(tutorials.loadTutorials());
    ASSERT_TRUE(tutorials.error().has_value());

    // A valid answer without documents is a success, so the samples from the failed load have to
    // go.
    serveTutorials({});
    await(tutorials.loadTutorials());
    EXPECT_EQ(tutorials.error(), std::nullopt);
    EXPECT_TRUE(tutorials.tutorials().isEmpty());  // an empty collection, not the samples
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(RemoteStoresTest, LegalDocumentsPickTheFirstActiveOfEachType) {
    // Both ways to be active appear here: "l/2" says so and "l/3" leaves the field out. "l/1" is
    // switched off and passed over, and "l/3" loses to "l/2" because it comes later.
    server.on(kLegal, LoopbackHttpServer::json(R"({"documents": [
        {"name": "l/1", "fields": {"type": {"stringValue": "terms_conditions"},
                                   "title": {"stringValue": "Old terms"}, "isActive": {"booleanValue": false}}},
        {"name": "l/2", "fields": {"type": {"stringValue": "terms_conditions"},
                                   "title": {"stringValue": "Terms"}, "isActive": {"booleanValue": true}}},
        {"name": "l/3", "fields": {"type": {"stringValue": "terms_conditions"},
                                   "title": {"stringValue": "Later terms"}}},
        {"name": "l/4", "fields": {"type": {"stringValue": "privacy_policy"},
                                   "title": {"stringValue": "Privacy"}, "content": {"stringValue": ""}}}]})"));
    await(legal.loadDocuments());

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].loading);
    EXPECT_FALSE(seen[1].loading);
    // The list holds all four documents, the inactive one too; the choice by type is made by the
    // accessors.
    EXPECT_EQ(seen[1].count, 4);
    ASSERT_TRUE(legal.termsAndConditions());
    EXPECT_EQ(legal.termsAndConditions()->title, "Terms");
    ASSERT_TRUE(legal.privacyPolicy());  // isActive absent counts as active
    // Empty content stays an empty string and does not make the document count as missing.
    EXPECT_EQ(legal.privacyPolicy()->content, "");
}

TEST_F(RemoteStoresTest, FailedLegalReloadKeepsDocumentsAndSetsError) {
    server.on(kLegal, LoopbackHttpServer::json(R"({"documents": [
        {"name": "l/1", "fields": {"type": {"stringValue": "privacy_policy"}, "isActive": {"booleanValue": false}}},
        {"name": "l/2", "fields": {"type": {"stringValue": "terms_conditions"}, "content": {"stringValue": "Be kind"}}}]})"));
    await(legal.loadDocuments());
    EXPECT_EQ(legal.privacyPolicy(), std::nullopt);  // only an inactive one
    ASSERT_TRUE(legal.termsAndConditions());

    server.on(kLegal, LoopbackHttpServer::text("oops", 500));
    await(legal.loadDocuments());
    const QString failure = "Exception: Failed to fetch legal documents: Exception: HTTP 500: oops";
    // Two loads with two notifications each, so index 3 is the end of the failed one.
    ASSERT_EQ(seen.size(), 4u);
    // This store passes the service's message on without a prefix of its own, unlike the tutorial
    // store.
    EXPECT_EQ(seen[3].error, failure);
    EXPECT_EQ(legal.documents().size(), 2);
    // The kept documents still answer while the error is set.
    ASSERT_TRUE(legal.termsAndConditions());
    EXPECT_EQ(legal.termsAndConditions()->content, "Be kind");

    // The next load starts with the error cleared.
    server.on(kLegal, LoopbackHttpServer::json("{}"));
    // An object with no "documents" field reads as an empty collection, which replaces the two
    // kept documents.
    await(legal.loadDocuments());
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[4].error, std::nullopt);
    EXPECT_TRUE(seen[4].loading);
    EXPECT_TRUE(legal.documents().isEmpty());
}
// A collection longer than one page is held whole; one of more pages than the client reads
// is the store's load failure, as any other failed read.
TEST_F(RemoteStoresTest, EveryPageOfACollectionIsLoaded) {
    // Builds a page of one document and the token of the page after it; an empty token marks the
    // last page. Passing both values in one arg call keeps a "%2" inside a title from being
    // replaced.
    const auto page = [](const QString& title, const QString& next) {
        return LoopbackHttpServer::json(
            QStringLiteral(
                R"({"documents": [{"name": "x/%1", "fields": {"title": {"stringValue": "%1"}}}], )"
                R"("nextPageToken": "%2"})")
                .arg(title, next)
                .toUtf8());
    };
    server.on(kTutorials, page("One", "2"));
    // The second page is served only under the query with the token, so "Two" can arrive only if
    // the client sends back the token it was given.
    server.on(kTutorials + "?pageToken=2", page("Two", ""));
    await(tutorials.loadTutorials());
    EXPECT_EQ(tutorials.error(), std::nullopt);
    EXPECT_EQ(tutorialTitles(), (QStringList{"One", "Two"}));

    // Every page names another.
    server.on(kTutorials + "?pageToken=2", page("Two", "2"));
    // Page 2 now names itself as the next one, so without a limit on pages the load would never
    // end.
    await(tutorials.loadTutorials());
    EXPECT_EQ(tutorials.error(),
              "Failed to load tutorials: Exception: Failed to fetch tutorials: Exception: The "
              "collection has more than 10 pages");
    // Neither the pages read before the limit nor the list of the earlier load remains; the
    // samples take their place as after any failed load.
    EXPECT_EQ(tutorialTitles(), kSampleTitles);
    // The first load asked for 2 pages and the second stopped after 10. Requests with a page token
    // count under the plain path as well.
    EXPECT_EQ(server.requestsFor(kTutorials).size(), 12);
}

// A server that accepts and never answers ends each load after the silence time, so
// neither store stays loading and the next load reads again.
TEST_F(RemoteStoresTest, SilentServerEndsTheLoadAndTheNextLoadReadsAgain) {
    const QString silent = "Exception: The server's answer was too slow: it had not come after 2 s";
    server.on(kTutorials, LoopbackHttpServer::noAnswer());
    server.on(kLegal, LoopbackHttpServer::noAnswer());
    // The loads are awaited one after the other, so the test waits out the silence time twice,
    // about 4 seconds.
    await(tutorials.loadTutorials());
    await(legal.loadDocuments());
    EXPECT_FALSE(tutorials.isLoading());
    EXPECT_EQ(tutorials.error(),
              "Failed to load tutorials: Exception: Failed to fetch tutorials: " + silent);
    EXPECT_EQ(tutorialTitles(), kSampleTitles);
    EXPECT_FALSE(legal.isLoading());
    EXPECT_EQ(legal.error(), "Exception: Failed to fetch legal documents: " + silent);

    serveTutorials({"One"});
    server.on(kLegal, LoopbackHttpServer::json("{}"));
    await(tutorials.loadTutorials());
    await(legal.loadDocuments());
    EXPECT_EQ(tutorialTitles(), QStringList{"One"});
    EXPECT_EQ(tutorials.error(), std::nullopt);
    EXPECT_EQ(legal.error(), std::nullopt);
    // One request went unanswered and one was answered, so the store did not retry by itself after
    // the silence.
    EXPECT_EQ(server.requestsFor(kTutorials).size(), 2);
    EXPECT_EQ(server.requestsFor(kLegal).size(), 2);
}
}  // namespace
