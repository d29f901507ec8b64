// The About page and its legal-document dialogs over the legal-document store, with a
// loopback server as the remote store.
#include "screens/shell/about_us_screen.h"

#include "components/text_views.h"
#include "components/tiles.h"
#include "providers/legal_documents_provider.h"
#include "screens/shell/legal_document_dialog.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"
#include "support/ui_test_helpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
using Kind = LegalDocumentDialog::Kind;

// The path is the key both for setting replies and for counting requests, so the two have to use
// this one constant.
const QString kLegal =
    QStringLiteral("/v1/projects/halcyn-902/databases/(default)/documents/legal_documents");

// Every block of the document at this proportional line height.
bool hasLineHeight(const QTextDocument& document, int percent) {
    // The height type is compared as well as the number, because 140 as a fixed height would mean
    // pixels and not 1.4 lines. A document has at least one block, so an empty text is checked
    // too.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        if (f.lineHeightType() != QTextBlockFormat::ProportionalHeight || f.lineHeight() != percent)
            return false;
    }
    return true;
}

// A test sets the server's reply, calls showPage(), waits with loaded() and then opens a dialog.
// The reply has to come first because the page starts its read when it is set up. The dialog shows
// the provider's state, so opening it without loaded() could meet the ring instead.
class AboutUsScreenTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(server.isListening());
        applyTestTheme(false);
        window.resize(1000, 760);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        QObject::connect(&ctx->legalDocumentsProvider(), &Provider::changed, &window,
                         [this] { ++m_notifications; });
    }

    // documents is a comma-separated run of JSON objects without the outer brackets; empty gives
    // {"documents": []}. A delay holds the reply back so that the loading state can be seen.
    void serveLegal(const QByteArray& documents, int delayMs = 0) {
        LoopbackHttpServer::Response r =
            LoopbackHttpServer::json(R"({"documents": [)" + documents + "]}");
        r.delayMs = delayMs;
        server.on(kLegal, r);
    }

    // Sets the page up as the main window does when its item is chosen.
    AboutUsScreen* showPage() {
        // Deleting null is allowed, so the first call needs no check. Later calls take the old
        // page out of the window and its layout, leaving one page at a time.
        delete page;
        page = new AboutUsScreen(*ctx, &window);
        window.layout()->addWidget(page);
        // Taken anew for each page, so that notifications counted before it do not pass for this
        // page's load.
        m_loadStart = m_notifications;
        window.show();
        page->show();
        return page;
    }

    // The load that the page started when it was set up has ended.
    bool loaded(int timeoutMs = 5000) {
        // Waits for two changes since the page was set up and for an idle provider. Idle alone
        // would not do, as the provider is also idle before the load begins. Gives false on a
        // timeout, so callers assert it.
        return waitUntil(
            [&] {
                return m_notifications >= m_loadStart + 2 &&
                       !ctx->legalDocumentsProvider().isLoading();
            },
            timeoutMs);
    }

    LegalDocumentDialog* openDocument(Kind kind) {
        const QString button = kind == Kind::PrivacyPolicy ? "Privacy Policy" : "Terms of Service";
        page->findChild<QAbstractButton*>(button)->click();
        return waitForWindow<LegalDocumentDialog>("legalDocumentDialog");
    }

    static QString title(LegalDocumentDialog* dialog) {
        return dialog->findChild<QLabel*>("dialogTitle")->text();
    }
    // The stack's current widget tells the state: documentLoading for the ring, documentErrorView
    // for a failure, documentText for the text.
    static QString view(LegalDocumentDialog* dialog) {
        return dialog->findChild<QStackedWidget*>()->currentWidget()->objectName();
    }
    static QTextEdit* body(LegalDocumentDialog* dialog) {
        return dialog->findChild<QTextEdit*>("documentText");
    }
    // Waits until the dialog is off the screen, so the next openDocument() cannot pick up the old
    // one by the same name.
    static void close(LegalDocumentDialog* dialog) {
        dialog->findChild<QAbstractButton*>("Close")->click();
        waitUntil([] { return !visibleWindow("legalDocumentDialog"); });
    }

    // The order of these members matters: ctx is built with the server's address, so the server
    // comes first, and being destroyed in reverse order it also outlives ctx.
    LoopbackHttpServer server;
    TestAppContext ctx{path(), server.baseUrl()};
    QWidget window;
    QPointer<AboutUsScreen> page;
    int m_notifications = 0;
    int m_loadStart = 0;
};

// Has to be defined before kDocuments, which is built from it when the file's constants are
// initialised in order.
const QByteArray kInactivePrivacy = R"(
    {"name": "l/1", "fields": {"type": {"stringValue": "privacy_policy"}, "isActive": {"booleanValue": false},
                               "title": {"stringValue": "Old privacy"}, "content": {"stringValue": "old"}}})";

// The inactive privacy policy stands first, so taking the first of its type would show the wrong
// one. l/2 has no isActive field and must still count as active. In a raw string the \n stays an
// escape, which the JSON parser turns into a line break.
const QByteArray kDocuments = kInactivePrivacy + R"(,
    {"name": "l/2", "fields": {"type": {"stringValue": "privacy_policy"},
                               "title": {"stringValue": "Our <i>Privacy</i>"},
                               "content": {"stringValue": "<b>We keep little.</b>\nSecond line"}}},
    {"name": "l/3", "fields": {"type": {"stringValue": "terms_conditions"}, "isActive": {"booleanValue": true},
                               "title": {"stringValue": ""}, "content": {"stringValue": ""}}})";

TEST_F(AboutUsScreenTest, DocumentDialogsShowTheActiveDocumentOrTheBuiltInText) {
    // An active document wins even when its fields are empty; the built-in text appears only when
    // there is no active one of the kind.
    const struct {
        const char* name;
        QByteArray documents;
        Kind kind;
        QString title;
        QString text;
    } cases[] = {
        {"active document", kDocuments, Kind::PrivacyPolicy, "Our <i>Privacy</i>",
         "<b>We keep little.</b>\nSecond line"},
        // Empty title and content are the document's own, not a missing document.
        {"active document left empty", kDocuments, Kind::TermsOfService, "", ""},
        {"only an inactive document", kInactivePrivacy, Kind::PrivacyPolicy, "Privacy Policy",
         AboutUsScreen::builtInText(Kind::PrivacyPolicy)},
        {"no documents",
         {},
         Kind::TermsOfService,
         "Terms of Service",
         AboutUsScreen::builtInText(Kind::TermsOfService)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveLegal(c.documents);
        showPage();
        ASSERT_TRUE(loaded());
        LegalDocumentDialog* dialog = openDocument(c.kind);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(view(dialog), "documentText");
        EXPECT_EQ(title(dialog), c.title);
        EXPECT_EQ(body(dialog)->toPlainText(), c.text);
        EXPECT_TRUE(hasLineHeight(*body(dialog)->document(), 140));
        EXPECT_EQ(body(dialog)->font().pixelSize(), 12);
        close(dialog);
    }
}

// The reads take documents of up to 32 MB; a text that large, or one paragraph that long,
// held the window for minutes while the view laid it out. The dialog shows the start of such a
// text, says that the rest is left out, and the window answers at once.
TEST_F(AboutUsScreenTest, AHugeDocumentShowsItsStartAndSaysTheRestIsLeftOut) {
    const struct {
        const char* name;
        // The first unit ends in a backslash and an n, JSON's escape for a line break, as a raw
        // one is not allowed inside a JSON string.
        QByteArray unit;  // repeated to 30 MB
    } cases[] = {
        {"many paragraphs", "Personal data is kept on this computer only.\\n"},
        {"one paragraph", "personal data "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray content;
        content.reserve(30 * 1024 * 1024 + c.unit.size());
        while (content.size() < 30 * 1024 * 1024) content += c.unit;
        serveLegal(R"({"name": "l/9", "fields": {"type": {"stringValue": "privacy_policy"},
            "title": {"stringValue": "Privacy"}, "content": {"stringValue": ")" +
                   content + R"("}}})");
        showPage();
        // Reading and parsing 30 MB takes a while on a busy machine.
        ASSERT_TRUE(loaded(60000));
        const QString stored = ctx->legalDocumentsProvider().privacyPolicy()->content;
        // An escaped break shrinks from two bytes to one character: units of 46 bytes become 45
        // characters, so over 29 of the 30 MB remain. This shows that the store kept the long text
        // and the cut is the dialog's.
        ASSERT_GT(stored.size(), 25 * 1024 * 1024);

        // Runs from before the click until the pending events are handled, so the time includes
        // showing the text.
        QElapsedTimer shown;
        shown.start();
        LegalDocumentDialog* dialog = openDocument(Kind::PrivacyPolicy);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(view(dialog), "documentText");
        QCoreApplication::processEvents();
        // Far below the minutes it took; a loaded machine needs some room.
        EXPECT_LT(shown.elapsed(), 2000);

        const QString text = body(dialog)->toPlainText();
        EXPECT_LT(text.size(), 1024 * 1024);
        EXPECT_TRUE(text.endsWith("\n\n[The rest of this document is too long to show here.]"))
            << text.right(80).toStdString();
        // What is shown is the document's start, only broken into paragraphs of a
        // length that lays out at once.
        QString joined = text;
        // Line breaks are removed from both sides, because the dialog adds breaks of its own to a
        // long paragraph. The first 2000 characters then have to agree.
        joined.remove(u'\n');
        QString start = stored.left(2000);
        start.remove(u'\n');
        EXPECT_TRUE(joined.startsWith(start));
        // length() counts the block's separator too, so 4001 stands for 4000 characters.
        for (QTextBlock b = body(dialog)->document()->begin(); b.isValid(); b = b.next())
            ASSERT_LE(b.length(), 4001);
        close(dialog);
    }

    // A text within the length is shown whole, as it is.
    const QString whole = QString("Line one.\nLine two.\n").repeated(2000);
    // 2000 times 20 characters make 40,000, ten times the limit of one paragraph but spread over
    // short lines. The breaks are escaped for JSON only; the comparison uses the unescaped text.
    QByteArray escaped = whole.toUtf8();
    escaped.replace("\n", "\\n");
    serveLegal(R"({"name": "l/9", "fields": {"type": {"stringValue": "privacy_policy"},
        "title": {"stringValue": "Privacy"}, "content": {"stringValue": ")" +
               escaped + R"("}}})");
    showPage();
    ASSERT_TRUE(loaded());
    LegalDocumentDialog* dialog = openDocument(Kind::PrivacyPolicy);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(body(dialog)->toPlainText(), whole);
    close(dialog);
}

TEST_F(AboutUsScreenTest, BuiltInTextsHaveTheirHeadingsAndEndWithTheSupportAddress) {
    const struct {
        Kind kind;
        QStringList headings;
    } cases[] = {
        {Kind::PrivacyPolicy,
         {"Privacy Policy", "Information Collection:", "Data Security:", "Your Rights:"}},
        {Kind::TermsOfService,
         {"Terms of Service", "Usage:", "Support:", "Limitation of Liability:"}},
    };
    for (const auto& c : cases) {
        const QStringList lines = AboutUsScreen::builtInText(c.kind).split('\n');
        EXPECT_EQ(lines[0], c.headings[0]);
        EXPECT_EQ(lines[1], "");
        for (const QString& heading : c.headings.mid(1)) {
            const qsizetype at = lines.indexOf(heading);
            // indexOf() gives -1 for a missing heading, so this also stops the test before
            // lines[at - 1] is read out of range. Above 2 leaves room for an introduction after
            // the title and its blank line.
            ASSERT_GT(at, 2) << heading.toStdString();
            EXPECT_EQ(lines[at - 1], "");
            EXPECT_TRUE(lines[at + 1].startsWith("• "));
        }
        EXPECT_TRUE(lines.last().endsWith(AboutUsScreen::supportEmail));
    }
}

TEST_F(AboutUsScreenTest, DialogFollowsTheStoreFromRingToErrorToText) {
    server.on(kLegal, LoopbackHttpServer::text("down", 500));
    showPage();
    ASSERT_TRUE(loaded());
    // The load has already failed when the dialog opens, so it must take its state from the
    // provider and not wait for a change.
    LegalDocumentDialog* dialog = openDocument(Kind::PrivacyPolicy);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(view(dialog), "documentErrorView");
    EXPECT_EQ(dialog->findChild<QLabel*>("documentError")->text(),
              "Error: Exception: Failed to fetch legal documents: Exception: HTTP 500: down");

    // Retry reads again; the open dialog shows the ring, then the text.
    serveLegal(kDocuments, 300);
    // The reply is held for 300 ms, so the ring stays long enough to be seen by polling.
    dialog->findChild<QAbstractButton*>("Retry")->click();
    ASSERT_TRUE(waitUntil([&] { return view(dialog) == "documentLoading"; }));
    ASSERT_TRUE(waitUntil([&] { return view(dialog) == "documentText"; }));
    EXPECT_EQ(title(dialog), "Our <i>Privacy</i>");
    EXPECT_EQ(body(dialog)->toPlainText(), "<b>We keep little.</b>\nSecond line");
    close(dialog);
    // One read by the page and one by Retry; opening the dialog sends none.
    EXPECT_EQ(server.requestsFor(kLegal).size(), 2);
}

TEST_F(AboutUsScreenTest, EveryVisitReadsTheDocumentsAgain) {
    serveLegal({});
    showPage();
    ASSERT_TRUE(waitUntil([&] { return server.requestsFor(kLegal).size() == 1; }));
    ASSERT_TRUE(loaded());
    // A new page on the same context: the provider already holds an answer and still has to ask
    // again.
    showPage();
    ASSERT_TRUE(waitUntil([&] { return server.requestsFor(kLegal).size() == 2; }));
    ASSERT_TRUE(loaded());
}

TEST_F(AboutUsScreenTest, ContactRowsOpenTheirLinksWhenTheSystemCan) {
    serveLegal({});
    showPage();
    const struct {
        const char* row;
        QString link;
    } cases[] = {
        {"Email Support", "mailto:" + AboutUsScreen::supportEmail},
        {"WhatsApp Support", AboutUsScreen::supportChatLink},
        {"Website", AboutUsScreen::websiteUrl},
    };
    RecordingLauncher& launcher = (*ctx.launcher);
    for (const bool canOpen : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.row);
            launcher.canOpen = canOpen;
            // Cleared for each row, so comparing whole lists proves that exactly one address was
            // opened, or none when the system cannot.
            launcher.openedUrls.clear();
            auto* row = page->findChild<ClickableCard*>(c.row);
            ASSERT_NE(row, nullptr);
            row->click();
            EXPECT_EQ(launcher.openedUrls, canOpen ? QList<QUrl>{QUrl(c.link)} : QList<QUrl>{});
            // Nothing is reported when the link cannot be opened.
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_TRUE(window.findChildren<QWidget*>("infoBar").isEmpty());
        }
    }
}

TEST_F(AboutUsScreenTest, ProductCardShowsVersionLogoAndParagraphAtLineHeight) {
    serveLegal({});
    showPage();
    EXPECT_EQ(page->title(), "About Us");
    EXPECT_EQ(page->findChild<QLabel*>("productVersion")->text(), "Version 1.0.0");
    auto* about = page->findChild<ParagraphView*>("productDescription");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->text().startsWith("Halcyn is a comprehensive school management system"));
    // With a line spacing of 16, two lines at 1.5 come to 48 and the check below asks for at least
    // 47, leaving a pixel for rounding; one line would be only 24.
    EXPECT_TRUE(hasLineHeight(about->document(), 150));
    // The paragraph is as tall as its wrapped lines at 1.5 spacing, not cut to one line.
    EXPECT_GE(about->height(), 2 * QFontMetrics(about->font()).lineSpacing() * 3 / 2 - 1);
    auto* logo = page->findChild<IconTile*>("productLogo");
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(QFile::exists(AboutUsScreen::logoResource));
    EXPECT_TRUE(logo->showsPicture());
    const QStringList texts = visibleLabelTexts(page);
    for (const char* heading :
         {"Key Features", "Contact & Support", "Legal Information", "Student Management",
          "Analytics & Reports", "School Management System"})
        EXPECT_TRUE(texts.contains(heading)) << heading;
}

TEST_F(AboutUsScreenTest, Screenshots) {
    if (!screenshotsWanted())
        GTEST_SKIP() << "HALCYN_SCREENSHOT_DIR is not set";
    window.resize(1000, 1700);  // the whole page without scrolling
    // The three replies lead to three outcomes: the stored text, the error and, from an object
    // without a documents list, the built-in text.
    const struct {
        const char* name;
        LoopbackHttpServer::Response response;
        Kind kind;
    } dialogs[] = {
        {"about_privacy", LoopbackHttpServer::json(R"({"documents": [)" + kDocuments + "]}"),
         Kind::PrivacyPolicy},
        {"about_terms_error", LoopbackHttpServer::text("down", 500), Kind::TermsOfService},
        {"about_terms_builtin", LoopbackHttpServer::json("{}"), Kind::TermsOfService},
    };
    for (const bool dark : {false, true}) {
        applyTestTheme(dark);
        const QString mode = dark ? "_dark" : "_light";
        for (const auto& d : dialogs) {
            server.on(kLegal, d.response);
            showPage();
            ASSERT_TRUE(loaded());
            QTest::qWait(50);
            if (d.kind == Kind::PrivacyPolicy)
                saveScreenshot(&window, "about" + mode);
            LegalDocumentDialog* dialog = openDocument(d.kind);
            ASSERT_NE(dialog, nullptr);
            saveScreenshot(dialog, d.name + mode);
            close(dialog);
        }
    }
    // The theme outlasts this test, so the light one is put back.
    applyTestTheme(false);
}

}  // namespace
