// The video tutorials dialog over the tutorial store, with a loopback server as the
// remote store and the recording launcher in the place of the browser.
#include "components/tutorials_dialog.h"

#include "components/lazy_list.h"
#include "components/text_views.h"
#include "components/tiles.h"
#include "fluent/button.h"
#include "fluent/info_bar.h"
#include "providers/tutorial_provider.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"
#include "support/ui_test_helpers.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

namespace {
// The path under which the store lists its tutorials. Tests use it both to set the server's answer
// and to count how often the store has read.
const QString kTutorials =
    QStringLiteral("/v1/projects/halcyn-902/databases/(default)/documents/tutorials");

// One tutorial as the remote store would hold it. An unset optional leaves the field out of the
// document, while an empty string writes the field with an empty value. The dialog has to cope
// with both forms.
struct Entry {
    QString title;
    QString videoUrl;
    std::optional<QString> description;
    std::optional<QString> thumbnailUrl;
};

// Builds a listing in the shape of the Firestore REST API, where each field value is wrapped by
// its type: a title "Fees" becomes {"title": {"stringValue": "Fees"}}. Documents are named
// tutorials/1, tutorials/2 and so on in list order. No entries give an empty "documents" array,
// not a missing one.
QByteArray collection(const QList<Entry>& entries) {
    QJsonArray documents;
    int n = 0;
    for (const Entry& e : entries) {
        QJsonObject fields;
        const auto text = [&](const char* name, const QString& value) {
            fields[name] = QJsonObject{{"stringValue", value}};
        };
        text("title", e.title);
        text("videoUrl", e.videoUrl);
        if (e.description)
            text("description", *e.description);
        if (e.thumbnailUrl)
            text("thumbnailUrl", *e.thumbnailUrl);
        documents.append(
            QJsonObject{{"name", QString("tutorials/%1").arg(++n)}, {"fields", fields}});
    }
    return QJsonDocument(QJsonObject{{"documents", documents}}).toJson();
}

// Encodes a small one-colour image at run time, so the tests need no image file. The result is a
// complete PNG, which other cases lengthen or serve without end.
QByteArray pngBytes() {
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(QColor(0, 120, 212));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Joins the real tutorial store to a loopback server and counts the store's change signals. A test
// sets the server's answers first, then calls open(), acts on the dialog, and ends with close().
// Answers and timings set after open() come too late for what the opening itself reads, but a
// changed answer is what a later retry or refresh gets.
class TutorialsDialogTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(server.isListening());
        applyTestTheme(false);
        window.resize(1100, 800);
        window.show();
        // The window is the context object, so the connection ends with it. The count is how
        // open() and the screenshot test learn that a load has begun and ended.
        QObject::connect(&ctx->tutorialProvider(), &Provider::changed, &window,
                         [this] { ++m_notifications; });
    }

    // Sets the answer for the next reads of the collection. Called again within a test, it changes
    // what a retry or refresh finds. The delay holds the answer back long enough for the loading
    // state to be observed.
    void serve(const QList<Entry>& entries, int delayMs = 0) {
        LoopbackHttpServer::Response r = LoopbackHttpServer::json(collection(entries));
        r.delayMs = delayMs;
        server.on(kTutorials, r);
    }

    // Opens the dialog; over an empty store, waits until the load it started has ended and
    // the dialog has followed.
    TutorialsDialog* open(bool loads = true) {
        // Taken before present(), because the load may signal its start while the dialog is being
        // shown. A later reading could miss that signal and the wait below would then expect one
        // too many.
        const int before = m_notifications;
        m_shown.emplace_back(TutorialsDialog::present(services(), timings, &window));
        auto* dialog = waitForWindow<TutorialsDialog>("tutorialsDialog");
        if (dialog && loads) {
            // A load signals at least twice, at its start and at its end. The count alone says the
            // store is done; the view name says the dialog has moved on as well. With loads set to
            // false there would be no signals to wait for, so this step is skipped.
            waitUntil([&] {
                return m_notifications >= before + 2 && currentView(dialog) != "tutorialsLoading";
            });
        }
        return dialog;
    }

    // Clicks the button with the object name "Close", then waits for the task that present()
    // returned. It takes the task from the end of m_shown, so if several dialogs were open, the
    // one opened last would have to be closed first.
    void close(TutorialsDialog* dialog) {
        dialog->findChild<QAbstractButton*>("Close")->click();
        await(std::move(m_shown.back()));
        m_shown.pop_back();
    }

    TutorialsDialog::Services services() {
        return {ctx->tutorialProvider(), ctx->network(), ctx->launcher()};
    }

    // Names the page on show by its object name: tutorialsLoading, tutorialsEmpty or tutorialList.
    // The tests rely on these names to tell the states apart.
    static QString currentView(TutorialsDialog* dialog) {
        return dialog->findChild<QStackedWidget*>()->currentWidget()->objectName();
    }

    // Returns the cards that exist at the moment, which in a long list is a part of the tutorials.
    // Callers index the result by tutorial, so they first check that its size equals the number of
    // entries served.
    static QList<ClickableCard*> cards(TutorialsDialog* dialog) {
        return dialog->findChildren<ClickableCard*>("tutorialCard");
    }

    static QStringList cardTitles(TutorialsDialog* dialog) {
        QStringList titles;
        for (ClickableCard* card : cards(dialog))
            titles.append(card->findChild<ElidedLabel*>("tutorialTitle")->text());
        return titles;
    }

    // The floating bars shown over the dialog, oldest first.
    static QList<fluent::InfoBar*> floatingBars(TutorialsDialog* dialog) {
        // The search stops at the dialog's direct children and at the name "infoBar". The inline
        // load error has the name "tutorialsError" and so is not counted here.
        QList<fluent::InfoBar*> bars;
        for (auto* bar :
             dialog->findChildren<fluent::InfoBar*>("infoBar", Qt::FindDirectChildrenOnly))
            bars.append(bar);
        return bars;
    }

    // Declared before ctx because ctx takes the server's address when it is constructed. Members
    // are destroyed in reverse order, so the pending tasks and the window go before the context
    // and the server they use.
    LoopbackHttpServer server;
    TestAppContext ctx{path(), server.baseUrl()};
    // The dialog's own: its thumbnails and bars.
    Timings timings = TestAppContext::shortTimings();
    QWidget window;
    // Holds the task of each dialog shown until close() awaits it and removes it.
    std::vector<QCoro::Task<>> m_shown;
    int m_notifications = 0;
};

TEST_F(TutorialsDialogTest, FirstOpeningLoadsWithTheRingThenListsAndLaterOpeningsDoNotLoad) {
    // The 300 ms delay keeps the store loading while the ring and the disabled refresh button are
    // checked. The second entry has an empty description, the first a real one.
    serve({{"Getting around", "https://videos.example/1", "The pane and the pages", {}},
           {"Adding a student", "https://videos.example/2", "", {}}},
          300);
    // Shown by hand, since open() returns once the loading view has gone, and that view is what is
    // checked here.
    m_shown.emplace_back(TutorialsDialog::present(services(), timings, &window));
    auto* dialog = waitForWindow<TutorialsDialog>("tutorialsDialog");
    ASSERT_NE(dialog, nullptr);
    auto* refresh = dialog->findChild<fluent::IconButton*>("refreshButton");
    ASSERT_TRUE(waitUntil([&] { return currentView(dialog) == "tutorialsLoading"; }));
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_TRUE(refresh->isBusy());

    ASSERT_TRUE(waitUntil([&] { return currentView(dialog) == "tutorialList"; }));
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_FALSE(refresh->isBusy());
    EXPECT_EQ(cardTitles(dialog), QStringList({"Getting around", "Adding a student"}));
    const QList<ClickableCard*> shown = cards(dialog);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0]->findChild<ElidedLabel*>("tutorialDescription")->text(),
              "The pane and the pages");
    EXPECT_EQ(shown[1]->findChild<ElidedLabel*>("tutorialDescription"),
              nullptr);  // empty: title only
    EXPECT_FALSE(dialog->findChild<fluent::InfoBar*>("tutorialsError")->isVisibleTo(dialog));
    close(dialog);

    // The store already holds the tutorials, so no load is expected and open() must not wait for
    // one. The list has to be there at once.
    dialog = open(false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(currentView(dialog), "tutorialList");
    EXPECT_EQ(cardTitles(dialog).size(), 2);
    // Gives an unwanted second read time to reach the server. The count must still be 1, the read
    // of the first opening.
    QTest::qWait(50);
    EXPECT_EQ(server.requestsFor(kTutorials).size(), 1);

    // The refresh button reads again.
    refresh = dialog->findChild<fluent::IconButton*>("refreshButton");
    refresh->click();
    ASSERT_TRUE(waitUntil([&] { return server.requestsFor(kTutorials).size() == 2; }));
    close(dialog);
}

// A successful read of nothing is its own state, with no error and no samples, unlike a failed
// read.
TEST_F(TutorialsDialogTest, EmptyCollectionShowsTheEmptyStateAndRetryReadsAgain) {
    serve({});
    TutorialsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(currentView(dialog), "tutorialsEmpty");
    EXPECT_FALSE(dialog->findChild<fluent::InfoBar*>("tutorialsError")->isVisibleTo(dialog));
    const QStringList texts = visibleLabelTexts(dialog->findChild<QWidget*>("tutorialsEmpty"));
    EXPECT_EQ(texts,
              QStringList({"No tutorials available", "Check back later for new video tutorials"}));

    // The new answer has to be in place before the click, as the retry reads the server again. The
    // two requests counted below are the opening and this retry.
    serve({{"Fees", "https://videos.example/fees", {}, {}}});
    dialog->findChild<QWidget*>("tutorialsEmpty")->findChild<QAbstractButton*>("Retry")->click();
    ASSERT_TRUE(waitUntil([&] { return currentView(dialog) == "tutorialList"; }));
    EXPECT_EQ(cardTitles(dialog), QStringList{"Fees"});
    EXPECT_EQ(server.requestsFor(kTutorials).size(), 2);
    close(dialog);
}

TEST_F(TutorialsDialogTest, FailedLoadShowsTheErrorAboveTheSamplesAndDismissingKeepsThem) {
    server.on(kTutorials, LoopbackHttpServer::text("<h1>missing</h1>", 404));
    TutorialsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    auto* bar = dialog->findChild<fluent::InfoBar*>("tutorialsError");
    ASSERT_TRUE(bar->isVisibleTo(dialog));
    EXPECT_EQ(bar->title(), "Error");
    // Each layer puts its own prefix before the text, down to the status and the body the server
    // sent.
    EXPECT_EQ(
        bar->message(),
        "Failed to load tutorials: Exception: Failed to fetch tutorials: Exception: HTTP 404: "
        "<h1>missing</h1>");
    // The message carries text from the server, so it must be shown literally. As rich text, the
    // <h1> would be rendered as a heading instead of being read.
    EXPECT_EQ(bar->findChild<QLabel*>("infoBarMessage")->textFormat(), Qt::PlainText);
    // After a failed load, the store supplies seven samples, so the list view is shown below the
    // error and not the empty view.
    EXPECT_EQ(cardTitles(dialog).size(), 7);
    EXPECT_EQ(cardTitles(dialog).first(), "Getting Started with Halcyn");

    bar->findChild<QAbstractButton*>("infoBarClose")->click();
    ASSERT_TRUE(waitUntil([&] { return !bar->isVisibleTo(dialog); }));
    // Dismissing the bar also clears the error in the store. The samples are separate from the
    // error and stay.
    EXPECT_EQ(ctx->tutorialProvider().error(), std::nullopt);
    EXPECT_EQ(cardTitles(dialog).size(), 7);
    EXPECT_EQ(currentView(dialog), "tutorialList");
    close(dialog);
}

// Only an https address (http towards loopback) reaches the launcher; every other answer
// shows a bar over the dialog, which stays open.
TEST_F(TutorialsDialogTest, CardOpensOnlyCheckedLinksAndReportsOverTheDialog) {
    const QString local = server.url("/video").toString();
    // canOpen and openSucceeds set how the launcher answers, while launched and bar are the
    // expected outcome. The two differ in the last cases: when the launcher cannot open the link,
    // nothing is launched, but when opening fails, the address has already been recorded and the
    // bar follows.
    const struct {
        QString link;
        bool canOpen, openSucceeds;
        bool launched;
        QString bar;  // empty: none
    } cases[] = {
        {"https://videos.example/watch?v=1", true, true, true, {}},
        {local, true, true, true, {}},
        {"http://videos.example/watch?v=1", true, true, false,
         "Failed to open video: the link is not a secure web address"},
        {"javascript:alert(1)", true, true, false,
         "Failed to open video: the link is not a secure web address"},
        {"file:///etc/passwd", true, true, false,
         "Failed to open video: the link is not a secure web address"},
        {"not a link", true, true, false,
         "Failed to open video: the link is not a secure web address"},
        {"https://videos.example/watch?v=2", false, true, false,
         "Could not open video. Please check your internet connection."},
        {"https://videos.example/watch?v=3", true, false, true,
         "Failed to open video: the system could not open https://videos.example/watch?v=3"},
    };
    QList<Entry> entries;
    for (const auto& c : cases) entries.append({"Video " + c.link, c.link, {}, {}});
    serve(entries);
    TutorialsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    const QList<ClickableCard*> shown = cards(dialog);
    // The loop below pairs card i with case i, so the list must have built a card for every case.
    ASSERT_EQ(shown.size(), std::size(cases));

    RecordingLauncher& launcher = (*ctx.launcher);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.link.toStdString());
        launcher.canOpen = c.canOpen;
        launcher.openSucceeds = c.openSucceeds;
        launcher.openedUrls.clear();
        // Bars from the case before would otherwise still be children of the dialog, and the check
        // for exactly one bar would count them.
        qDeleteAll(floatingBars(dialog));

        shown[i]->click();
        // Checked without a wait: the launch and any bar must be there by the time click()
        // returns.
        EXPECT_EQ(launcher.openedUrls, c.launched ? QList<QUrl>{QUrl(c.link)} : QList<QUrl>{});
        const QList<fluent::InfoBar*> bars = floatingBars(dialog);
        if (c.bar.isEmpty()) {
            EXPECT_TRUE(bars.isEmpty());
        } else {
            ASSERT_EQ(bars.size(), 1);
            EXPECT_EQ(bars[0]->title(), "Error");
            EXPECT_EQ(bars[0]->message(), c.bar);
            EXPECT_EQ(bars[0]->severity(), fluent::InfoBarSeverity::Error);
        }
        EXPECT_TRUE(dialog->isVisible());
    }
    close(dialog);
}

// A thumbnail shows only when a checked address delivers an image; otherwise the
// placeholder stays and nothing is reported.
// A shrunk size limit stands for the 16 MB one; the pixel budget is the image cache's.
TEST_F(TutorialsDialogTest, ThumbnailsThatCannotBeLoadedKeepThePlaceholder) {
    constexpr qint64 kLimit = 64 * 1024;
    // The dialog gets its timings when it is shown, so the limit has to be lowered before open().
    timings.thumbnailMaxBytes = kLimit;
    server.on("/thumb.png",
              LoopbackHttpServer::Response{200, {{"Content-Type", "image/png"}}, pngBytes()});
    server.on("/text.png", LoopbackHttpServer::text("not an image"));
    // Bytes after the image's end are not read by the decoder, only counted by the limit.
    const auto paddedPng = [](qint64 size) -> QByteArray {
        // Fills a valid PNG with zero bytes up to the wanted size. With a limit of 65,536 bytes, a
        // body of exactly that size must still show, and one of 65,537 must not. Since both decode
        // to the same image, the size alone makes the difference.
        const QByteArray png = pngBytes();
        return png + QByteArray(size - png.size(), '\0');
    };
    server.on("/at-limit.png", LoopbackHttpServer::Response{200, {}, paddedPng(kLimit)});
    server.on("/over-limit.png", LoopbackHttpServer::Response{200, {}, paddedPng(kLimit + 1)});
    // Begins as a valid image but never ends, so a fetch that waited for the whole body would not
    // finish.
    server.on("/endless.png", LoopbackHttpServer::endlessBody(pngBytes()));
    // 8000 by 8000 at one bit a pixel. One even colour compresses to a small file, so the byte
    // limit lets it through and the pixel budget has to refuse it. The ASSERT_LT below keeps that
    // true, as a larger file would be refused for the wrong reason.
    QImage huge(8000, 8000, QImage::Format_Mono);  // 64 million pixels in a few kilobytes
    huge.fill(0);
    QByteArray hugeBytes;
    QBuffer hugeBuffer(&hugeBytes);
    hugeBuffer.open(QIODevice::WriteOnly);
    huge.save(&hugeBuffer, "PNG");
    ASSERT_LT(hugeBytes.size(), kLimit);
    server.on("/huge.png", LoopbackHttpServer::Response{200, {}, hugeBytes});
    const QString localFile = path("local.png");
    {
        // A real image, so a missing file cannot be the reason for the placeholder. The inner
        // block closes the file, and so writes it out, before the dialog opens.
        QFile f(localFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngBytes());
    }
    const struct {
        std::optional<QString> url;
        bool image;
    } cases[] = {
        {server.url("/thumb.png").toString(), true},
        {server.url("/missing.png").toString(), false},
        {server.url("/text.png").toString(), false},
        {server.url("/at-limit.png").toString(), true},
        {server.url("/over-limit.png").toString(), false},
        {server.url("/endless.png").toString(), false},
        {server.url("/huge.png").toString(), false},
        {QUrl::fromLocalFile(localFile).toString(), false},  // never read from disk
        {QString(), false},
        {std::nullopt, false},
    };
    // The title and link are the same throughout; the thumbnail address is what varies. The null
    // string is sent as an empty value, while nullopt leaves the field out.
    QList<Entry> entries;
    for (const auto& c : cases) entries.append({"Tutorial", "https://videos.example/1", {}, c.url});
    serve(entries);
    TutorialsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    const QList<ClickableCard*> shown = cards(dialog);
    ASSERT_EQ(shown.size(), std::size(cases));
    const auto tile = [&](size_t i) {
        return shown[i]->findChild<TutorialThumbnail*>("thumbnail");
    };

    // A shown image can be waited for, but a placeholder that stays gives no sign. The test
    // therefore waits for the two good images, then for the requests of the bad ones to arrive,
    // and then allows 100 ms for their answers to be dealt with before it compares each tile.
    ASSERT_TRUE(waitUntil([&] { return tile(0)->showsImage() && tile(3)->showsImage(); }));
    ASSERT_TRUE(waitUntil([&] {
        for (const char* p :
             {"/missing.png", "/text.png", "/over-limit.png", "/endless.png", "/huge.png"}) {
            if (server.requestsFor(p).isEmpty())
                return false;
        }
        return true;
    }));
    QTest::qWait(100);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(tile(i)->showsImage(), cases[i].image) << i;
    // One tile with this address means one request.
    EXPECT_EQ(server.requestsFor("/thumb.png").size(), 1);
    EXPECT_TRUE(floatingBars(dialog).isEmpty());
    close(dialog);
}

TEST_F(TutorialsDialogTest, ClosingTheDialogEndsItsThumbnailFetches) {
    // With five minutes of silence allowed, the read timeout cannot be what ends the connection
    // during the test. Closing the dialog has to do it.
    timings.remoteReadSilence = std::chrono::minutes(5);
    server.on("/silent.png", LoopbackHttpServer::noAnswer());
    serve({{"Tutorial", "https://videos.example/1", {}, server.url("/silent.png").toString()}});
    TutorialsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // The fetch must first be seen waiting, or the later check for zero connections would hold
    // even if none had been made.
    ASSERT_TRUE(waitUntil([&] { return server.waitingConnections() == 1; }));
    close(dialog);
    EXPECT_TRUE(waitUntil([&] { return server.waitingConnections() == 0; }));
}

TEST_F(TutorialsDialogTest, SilentServerEndsTheLoadWithItsTextAndRefreshReadsAgain) {
    // No answer comes at all, so open() returns once the store has given up and reported the load
    // as ended.
    server.on(kTutorials, LoopbackHttpServer::noAnswer());
    TutorialsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    auto* bar = dialog->findChild<fluent::InfoBar*>("tutorialsError");
    ASSERT_TRUE(bar->isVisibleTo(dialog));
    EXPECT_EQ(bar->message(),
              "Failed to load tutorials: Exception: Failed to fetch tutorials: Exception: The "
              "server's answer was too slow: it had not come after 3 s");
    EXPECT_EQ(cardTitles(dialog).size(), 7);
    auto* refresh = dialog->findChild<fluent::IconButton*>("refreshButton");
    ASSERT_TRUE(refresh->isEnabled());

    serve({{"Fees", "https://videos.example/fees", {}, {}}});
    refresh->click();
    // Waits for the titles and not for the view: the samples already have the list view on show,
    // so its name does not change when the real tutorials arrive.
    ASSERT_TRUE(waitUntil([&] { return cardTitles(dialog) == QStringList{"Fees"}; }));
    EXPECT_EQ(server.requestsFor(kTutorials).size(), 2);
    EXPECT_FALSE(bar->isVisibleTo(dialog));
    close(dialog);
}

// Only the cards in view and a screen ahead exist; far ones go, and come back when
// scrolled to.
TEST_F(TutorialsDialogTest, TenThousandTutorialsBuildOnlyTheCardsNearTheView) {
    constexpr int kCount = 10'000;
    QList<Entry> entries;
    for (int i = 0; i < kCount; ++i) {
        entries.append({QStringLiteral("Tutorial %1").arg(i),
                        QStringLiteral("https://videos.example/%1").arg(i),
                        "How to find your way",
                        {}});
    }
    serve(entries);
    TutorialsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<LazyList*>("tutorialList");
    ASSERT_NE(list, nullptr);
    // Card geometry is meaningful after the layouts have settled, so this comes before each
    // measurement.
    ASSERT_TRUE(ui::waitForLayouts(dialog));
    const int screen = list->viewport()->height();
    // No card is shorter than its margins around the thumbnail; the spacing comes on top.
    constexpr int kShortestPitch = 12 + 30 + 12 + 8;
    // The most cards that the given number of screens can hold, plus one for a card cut by the
    // edge. With a view 620 pixels high, two screens give 1240 / 62 + 1 = 21 cards, far below ten
    // thousand.
    const auto atMost = [&](int screens) {
        return screens * screen / kShortestPitch + 1;
    };
    const auto lowestBottom = [&] {
        int bottom = 0;
        for (ClickableCard* card : cards(dialog))
            bottom = std::max(bottom, card->geometry().bottom());
        return bottom;
    };

    EXPECT_LE(cards(dialog).size(), atMost(2)) << "the view and one screen ahead";
    EXPECT_GE(lowestBottom(), screen) << "the view is filled";
    EXPECT_EQ(cardTitles(dialog).first(), "Tutorial 0");

    QScrollBar* bar = list->verticalScrollBar();
    // The jump is made twice because the cards built near the end can change the height of the
    // content, and with it the maximum. The second jump reaches the end as it then stands.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(ui::waitForLayouts(dialog));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(ui::waitForLayouts(dialog));
    QStringList titles = cardTitles(dialog);
    EXPECT_TRUE(titles.contains("Tutorial 9999"));
    EXPECT_FALSE(titles.contains("Tutorial 0"));
    EXPECT_LE(cards(dialog).size(), atMost(3)) << "the view and two screens kept behind it";

    // A card built late works as any other.
    auto* last = qobject_cast<ClickableCard*>(list->rowWidget(kCount - 1));
    ASSERT_NE(last, nullptr);
    last->click();
    EXPECT_EQ((*ctx.launcher).openedUrls, QList<QUrl>{QUrl("https://videos.example/9999")});

    // Going back shows that the cards near the top are built again and that those at the end are
    // dropped.
    bar->setValue(0);
    ASSERT_TRUE(ui::waitForLayouts(dialog));
    titles = cardTitles(dialog);
    EXPECT_TRUE(titles.contains("Tutorial 0"));
    EXPECT_FALSE(titles.contains("Tutorial 9999"));
    close(dialog);
}

// Tab walks the cards in their order, also into cards built on the way, and the
// focused card is always in view.
TEST_F(TutorialsDialogTest, TabWalksTheCardsInOrderAndKeepsTheFocusedOneInView) {
    QList<Entry> entries;
    for (int i = 0; i < 200; ++i)
        entries.append({QStringLiteral("Tutorial %1").arg(i), "https://videos.example/1", {}, {}});
    serve(entries);
    TutorialsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<LazyList*>("tutorialList");
    QWidget* first = list->rowWidget(0);
    ASSERT_NE(first, nullptr);
    // Puts the focus on card 0 so that the first Tab has to land on card 1, which is where the
    // loop begins.
    first->setFocus(Qt::TabFocusReason);
    for (int i = 1; i < 40; ++i) {
        // The key goes to whichever widget has the focus, so each step starts from where the last
        // one ended. The qWait(0) then lets pending events run, so that a new card and any
        // scrolling are in place before the checks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::qWait(0);
        auto* card = qobject_cast<ClickableCard*>(QApplication::focusWidget());
        ASSERT_NE(card, nullptr) << "after " << i << " tabs";
        EXPECT_EQ(card->findChild<ElidedLabel*>("tutorialTitle")->text(),
                  QStringLiteral("Tutorial %1").arg(i));
        const QRect shown = list->viewport()->rect();
        // The card's geometry is in the viewport's coordinates and moves as the list scrolls. The
        // whole card must fit inside, not just a part of it.
        EXPECT_TRUE(shown.contains(card->geometry())) << i;
    }
    // Backwards from the end, where the cards above are built as the focus climbs.
    QScrollBar* bar = list->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Gives the list time to build its last cards, since rowWidget(199) is used straight away.
    QTest::qWait(20);
    list->rowWidget(199)->setFocus(Qt::TabFocusReason);
    for (int i = 198; i > 160; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::qWait(0);
        auto* card = qobject_cast<ClickableCard*>(QApplication::focusWidget());
        ASSERT_NE(card, nullptr) << "at " << i;
        EXPECT_EQ(card->findChild<ElidedLabel*>("tutorialTitle")->text(),
                  QStringLiteral("Tutorial %1").arg(i));
        EXPECT_TRUE(list->viewport()->rect().contains(card->geometry())) << i;
    }
    close(dialog);
}

TEST_F(TutorialsDialogTest, Screenshots) {
    if (!screenshotsWanted())
        GTEST_SKIP() << "HALCYN_SCREENSHOT_DIR is not set";
    server.on("/thumb.png", LoopbackHttpServer::Response{200, {}, pngBytes()});
    // The first card has a title and description far too long for their lines, the second a
    // thumbnail that is not found, and the third an empty description.
    serve({{"Getting Started with Halcyn: a complete walk through the navigation pane, the "
            "dashboard, "
            "the settings page and every list page of the school management system, with the "
            "students, "
            "parents, teachers, classes, subjects, timetable, exams, events, fees, salaries and "
            "expenses",
            "https://videos.example/1",
            "Learn the basics of using Halcyn school management system, from the first set-up of "
            "your school to the daily work with students, parents, teachers, classes and fees",
            server.url("/thumb.png").toString()},
           {"Managing Students", "https://videos.example/2",
            "How to add, edit, and manage student records", server.url("/missing.png").toString()},
           {"Fee Collection & Management", "https://videos.example/3", "", {}}});
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        // The first round, in light, loads the store. The second finds it filled, so it must not
        // wait for a load.
        TutorialsDialog* dialog = open(!dark);
        ASSERT_NE(dialog, nullptr);
        waitUntil([&] { return cards(dialog)[0]->findChild<TutorialThumbnail*>()->showsImage(); });
        QTest::qWait(100);
        (*ctx.launcher).canOpen = false;
        cards(dialog)[1]->click();  // a bar over the dialog
        saveScreenshot(dialog, dark ? "tutorials_dark" : "tutorials_light");
        close(dialog);
    }
    // A failed read: the inline error above the samples.
    server.on(kTutorials, LoopbackHttpServer::text("unavailable", 503));
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        TutorialsDialog* dialog = open(false);
        ASSERT_NE(dialog, nullptr);
        // Counted from after the opening, so the two changes waited for belong to the refresh.
        const int before = m_notifications;
        dialog->findChild<QAbstractButton*>("refreshButton")->click();
        ASSERT_TRUE(waitUntil([&] { return m_notifications >= before + 2; }));
        QTest::qWait(50);
        saveScreenshot(dialog, dark ? "tutorials_error_dark" : "tutorials_error_light");
        close(dialog);
    }
    // A server error with a long page: its start in the bar, above a long list scrolled
    // half way.
    applyTestTheme(false);
    server.on(kTutorials,
              LoopbackHttpServer::text(
                  "<html><body>\n<h1>Service Unavailable</h1>\n" + QByteArray(5000, 'x'), 503));
    TutorialsDialog* dialog = open(false);
    ASSERT_NE(dialog, nullptr);
    int before = m_notifications;
    dialog->findChild<QAbstractButton*>("refreshButton")->click();
    ASSERT_TRUE(waitUntil([&] { return m_notifications >= before + 2; }));
    QTest::qWait(50);
    saveScreenshot(dialog, "tutorials_long_error_light");
    close(dialog);
    QList<Entry> many;
    for (int i = 0; i < 10'000; ++i) {
        // Each third row, starting with row 0, has an empty description, so cards of different
        // heights are mixed in the picture.
        many.append({QStringLiteral("Tutorial %1: managing the school day").arg(i),
                     "https://videos.example/1",
                     i % 3 ? QStringLiteral("How to add, edit and find records") : QString(),
                     {}});
    }
    serve(many);
    dialog = open(false);
    ASSERT_NE(dialog, nullptr);
    before = m_notifications;
    dialog->findChild<QAbstractButton*>("refreshButton")->click();
    ASSERT_TRUE(waitUntil([&] { return m_notifications >= before + 2; }));
    QScrollBar* bar = dialog->findChild<LazyList*>("tutorialList")->verticalScrollBar();
    // Half way down, the picture shows cards built by scrolling and not those of the first view.
    bar->setValue(bar->maximum() / 2);
    QTest::qWait(50);
    saveScreenshot(dialog, "tutorials_many_light");
    close(dialog);
    serve({});
    ctx->tutorialProvider().clearError();
}

TEST(ElideToLinesTest, KeepsWhatFitsAndCutsTheLastLineWithAnEllipsis) {
    QFont font(QStringLiteral("Geist"));
    font.setPixelSize(16);
    const QFontMetrics fm(font);
    // Measured from the longest line expected to fit, with 2 pixels to spare. The expected breaks
    // then follow the widths of whatever font is really in use.
    const int width = fm.horizontalAdvance(QStringLiteral("Managing teachers and")) + 2;
    const QString ellipsis(QChar(0x2026));
    // An empty text gives no lines at all. In the last case the text has three lines but two are
    // allowed: the rest is joined by blanks into the second line, and as it fits the width, no
    // ellipsis is added.
    const struct {
        QString text;
        int maxLines;
        QStringList lines;  // "…" at the end of the last line when cut
    } cases[] = {
        {"Fees", 2, {"Fees"}},
        {"", 2, {}},
        {"Managing teachers and parents", 2, {"Managing teachers and", "parents"}},
        {"Managing teachers and parents", 1, {"Managing teachers an" + ellipsis}},
        {"Managing teachers and parents of every class in the school",
         2,
         {"Managing teachers and", "parents of every cla" + ellipsis}},
        {"Line one\nLine two\nLine three", 2, {"Line one", "Line two Line three"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QStringList lines = elideToLines(c.text, font, width, c.maxLines);
        ASSERT_LE(lines.size(), c.maxLines);
        for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), width);
        // The exact cut depends on the font's widths; the shape does not.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const bool cut = c.lines[i].endsWith(ellipsis);
            EXPECT_EQ(lines[i].endsWith(ellipsis), cut) << lines[i].toStdString();
            // An uncut line must match exactly. For a cut one, the ellipsis is taken off and what
            // is left must occur in the text: "Managing teachers an…" passes because "Managing
            // teachers an" does, and so would a cut a letter earlier or later.
            if (!cut)
                EXPECT_EQ(lines[i], c.lines[i]);
            else
                EXPECT_TRUE(c.text.simplified().contains(lines[i].chopped(1).simplified()));
        }
    }
}

// Wrapped whole: at the blanks, and inside a word only when the word alone is wider.
TEST(WrapToLinesTest, BreaksAtBlanksAndInsideOnlyAWordTooWideAlone) {
    QFont font(QStringLiteral("Geist"));
    font.setPixelSize(14);
    const QFontMetrics fm(font);
    // Wide enough for "Computer Science" on one line, but not for the 34 letters of the long word.
    const int width = fm.horizontalAdvance(QStringLiteral("Computer Science")) + 2;
    const QString word = QStringLiteral("Supercalifragilisticexpialidocious");
    // An empty text still gives one line, an empty one, where elideToLines gives none. That is why
    // its expected list holds "" and is not itself empty, which would mean a broken word.
    const struct {
        QString text;
        QStringList lines;  // empty: the word breaks inside, into lines that rebuild it
    } cases[] = {
        {"Computer Science", {"Computer Science"}},
        {"", {""}},
        {"Advanced Placement Environmental Science",
         {"Advanced", "Placement", "Environmental", "Science"}},
        {word, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QStringList lines = wrapToLines(c.text, font, width);
        for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), width);
        if (!c.lines.isEmpty()) {
            // Two short words share a line where they fit.
            QStringList joined;
            // Works out the expected lines from the real widths. Each listed word joins the line
            // before it if the two and a blank still fit, and otherwise starts a new line. If
            // "Advanced Placement" is too wide in this font, the two stay apart; in a narrower one
            // they would share a line, and the result must follow.
            for (const QString& line : c.lines) {
                if (!joined.isEmpty() && fm.horizontalAdvance(joined.last() + u' ' + line) <= width)
                    joined.last() += u' ' + line;
                else
                    joined.append(line);
            }
            EXPECT_EQ(lines, joined);
        } else {
            // The word must have been split, and joining the pieces with nothing between them must
            // give it back, so no hyphen may be added at a break.
            EXPECT_GT(lines.size(), 1);
            EXPECT_EQ(lines.join(QString()), c.text) << "nothing of the word is lost";
        }
    }
}

}  // namespace
