/*
 * Builds the About Us page as a column of four cards: product, features, contact and legal. The
 * cards are put together in the constructor from fixed text and constants, while the legal
 * documents are loaded from their store after the page is first shown. A click on a contact goes
 * through launchUrl() to the system. A click on a legal link opens a dialog that gets both the
 * store and the matching text from builtInText().
 */
#include "screens/shell/about_us_screen.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "components/text_views.h"
#include "components/tiles.h"
#include "context/app_context.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "platform/launcher.h"
#include "providers/legal_documents_provider.h"
#include "services/update_checker.h"

namespace {
using fluent::AccentColors;

// An empty heading adds no label at all, so no gap is left at the top; the product card relies on
// this, as it brings its own large name.
fluent::Card* sectionCard(const QString& heading, QWidget* parent) {
    auto* card = new fluent::Card(parent);
    card->setPadding(20);
    card->layout()->setSpacing(12);
    if (!heading.isEmpty()) {
        auto* title = fluent::plainLabel(heading, 20, 600, {}, card);
        card->layout()->addWidget(title);
    }
    return card;
}

// One colour sets both parts: the glyph takes it in full and the ground behind it at an opacity of
// 0.1.
IconTile* featureTile(Icon glyph, const QColor& color, QWidget* parent) {
    return new IconTile(40, 8, fluent::withOpacity(color, 0.1), glyph, 20, color, parent);
}

// A tile, then a semibold title above a grey line.
QVBoxLayout* titledLines(const QString& title, const QString& subtitle, QWidget* parent) {
    // Returned without a parent, so the caller must add it to a layout, which then owns it. The
    // labels belong to the given widget from the start, which should be the one that holds that
    // layout.
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(fluent::plainLabel(title, 14, 600, {}, parent));
    auto* line = fluent::plainLabel(subtitle, 14, 400, AccentColors::grey(), parent);
    // Without wrapping, a long description would ask for its full width on one line and keep the
    // card from getting narrower.
    line->setWordWrap(true);
    texts->addWidget(line);
    return texts;
}

// The text pointers are not owned, so they must point to string literals or other storage that
// lasts as long as the entry.
struct Feature {
    const char* title;
    const char* description;
    Icon glyph;
    QColor color;
};
}  // namespace

// Both the context and the store are kept as references and must outlive the page. No document is
// read here; that waits for showEvent().
AboutUsScreen::AboutUsScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("About Us"), true, parent),
      m_context(context),
      m_store(context.legalDocumentsProvider()) {
    setObjectName(QStringLiteral("aboutUsScreen"));
    QVBoxLayout* body = bodyLayout();
    body->setSpacing(16);
    body->addWidget(buildProductCard());
    body->addWidget(buildFeaturesCard());
    body->addWidget(buildContactCard());
    body->addWidget(buildLegalCard());
    // Takes up the spare height, so the cards stay together at the top of a tall window.
    body->addStretch(1);
}

void AboutUsScreen::showEvent(QShowEvent* e) {
    fluent::Page::showEvent(e);
    // Show events come again whenever the page is hidden and shown, so the flag limits the load to
    // one for each page object.
    if (m_setUp)
        return;
    // Set before the load is queued, so a second show event that arrives before the timer fires
    // queues nothing. The timer has the page as its context, and the call is dropped if the page
    // is destroyed first.
    m_setUp = true;
    // After the first frame: the documents are read again on every visit.
    QTimer::singleShot(0, this, [this] { detach(m_store.loadDocuments()); });
}

QWidget* AboutUsScreen::buildProductCard() {
    fluent::Card* card = sectionCard({}, this);
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    // The placeholder stands in for the logo when the image is not in the resources.
    auto* logo = new IconTile(64, 12, fluent::withOpacity(AccentColors::blue(), 0.1), Icon::Image,
                              32, AccentColors::blue(), card);
    logo->setObjectName(QStringLiteral("productLogo"));
    // Has to stay ahead of the picture below, which is read from the resources.
    fluent::initAssets();
    // QPixmap reports a picture it cannot load by being null, not by an error; the tile then keeps
    // its Image glyph.
    if (const QPixmap picture(logoResource); !picture.isNull())
        logo->setPicture(picture, 8);
    row->addWidget(logo, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout();
    names->setSpacing(4);
    names->addWidget(fluent::plainLabel(QStringLiteral("Halcyn"), 24, 700, {}, card));
    names->addWidget(fluent::plainLabel(QStringLiteral("School Management System"), 16, 400,
                                        AccentColors::grey(), card));
    // Taken from the update checker's own constant, so there is no second version text to keep in
    // step.
    auto* version = fluent::plainLabel(QStringLiteral("Version ") + UpdateChecker::currentVersion,
                                       14, 500, {}, card);
    version->setObjectName(QStringLiteral("productVersion"));
    names->addWidget(version);
    // The stretch of 1 gives the names the width that the logo leaves over.
    row->addLayout(names, 1);
    card->layout()->addLayout(row);

    auto* about = new ParagraphView(
        QStringLiteral("Halcyn is a comprehensive school management system designed to "
                       "streamline educational administration. Our platform helps schools "
                       "manage students, teachers, classes, fees, and much more with ease and "
                       "efficiency."),
        150, card);
    about->setObjectName(QStringLiteral("productDescription"));
    fluent::setTextStyle(about, 14);
    about->setColor(AccentColors::grey());
    card->layout()->addWidget(about);
    return card;
}

QWidget* AboutUsScreen::buildFeaturesCard() {
    // Static, so the table is built at the first call and used again by later pages. A new entry
    // needs no other change, since the loop below makes a row for each.
    static const Feature features[] = {
        {"Student Management", "Comprehensive student records, enrollment, and tracking",
         Icon::People, AccentColors::blue()},
        {"Teacher Management", "Teacher profiles, qualifications, and performance tracking",
         Icon::HatGraduation, AccentColors::green()},
        {"Fee Management", "Automated fee collection, challans, and financial reporting",
         Icon::Money, AccentColors::orange()},
        {"Exam Management", "Schedule exams, manage results, and generate reports",
         Icon::ClipboardTask, AccentColors::purple()},
        {"Timetable Management", "Create and manage class schedules and timetables",
         Icon::CalendarLtr, AccentColors::teal()},
        {"Analytics & Reports", "Comprehensive analytics and detailed reporting",
         Icon::DataTrending, AccentColors::red()},
    };
    fluent::Card* card = sectionCard(QStringLiteral("Key Features"), this);
    for (const Feature& f : features) {
        auto* row = new QHBoxLayout();
        row->setSpacing(12);
        // Aligned to the top so that the tile stays beside the title when the description wraps
        // onto more lines.
        row->addWidget(featureTile(f.glyph, f.color, card), 0, Qt::AlignTop);
        row->addLayout(
            titledLines(QString::fromUtf8(f.title), QString::fromUtf8(f.description), card), 1);
        card->layout()->addLayout(row);
    }
    return card;
}

QWidget* AboutUsScreen::buildContactCard() {
    // The subtitle is what the user reads and the link is what gets opened. For email they differ
    // by the "mailto:" prefix, and the website shows a sentence in place of its address.
    const struct {
        QString title, subtitle, link;
        Icon glyph;
    } contacts[] = {
        {QStringLiteral("Email Support"), supportEmail, QStringLiteral("mailto:") + supportEmail,
         Icon::Mail},
        {QStringLiteral("WhatsApp Support"), supportPhone, supportChatLink, Icon::Chat},
        {QStringLiteral("Website"), QStringLiteral("Visit our website for more information"),
         websiteUrl, Icon::Globe},
    };
    fluent::Card* card = sectionCard(QStringLiteral("Contact & Support"), this);
    for (const auto& c : contacts) {
        auto* item = new ClickableCard(card);
        item->setObjectName(c.title);
        // The visible title sits in a child label, so the clickable card needs a name of its own
        // for screen readers. The same title is its object name, so titles should stay distinct.
        item->setAccessibleName(c.title);
        QHBoxLayout* row = item->rowLayout();
        row->addWidget(featureTile(c.glyph, AccentColors::blue(), item));
        row->addLayout(titledLines(c.title, c.subtitle, item), 1);
        row->addWidget(new fluent::IconView(Icon::ChevronRight, 16, AccentColors::grey(), item));
        // The array is gone once this function returns, long before a click, so the lambda has to
        // hold its own copy of the link.
        const QString link = c.link;
        connect(item, &QAbstractButton::clicked, this, [this, link] { launchUrl(link); });
        card->layout()->addWidget(item);
    }
    return card;
}

QWidget* AboutUsScreen::buildLegalCard() {
    fluent::Card* card = sectionCard(QStringLiteral("Legal Information"), this);
    for (const QString& line :
         {QStringLiteral("© 2025 Halcyn. All rights reserved."),
          QStringLiteral("Use of this software is subject to the privacy policy and the terms "
                         "of service below.")}) {
        auto* notice = fluent::plainLabel(line, 14, 400, AccentColors::grey(), card);
        // Lets the longer notice break over lines instead of setting the card's minimum width.
        notice->setWordWrap(true);
        card->layout()->addWidget(notice);
    }
    auto* links = new QHBoxLayout();
    links->setSpacing(16);
    const std::pair<QString, LegalDocumentDialog::Kind> buttons[] = {
        {QStringLiteral("Privacy Policy"), LegalDocumentDialog::Kind::PrivacyPolicy},
        {QStringLiteral("Terms of Service"), LegalDocumentDialog::Kind::TermsOfService},
    };
    for (const auto& [text, kind] : buttons) {
        auto* button = new fluent::HyperlinkButton(text, card);
        button->setObjectName(text);
        // The init-capture copies the kind out of the structured binding, which a C++17 lambda
        // cannot capture by name. The copy also outlasts the local array.
        connect(button, &QAbstractButton::clicked, this,
                [this, kind = kind] { detach(showDocument(kind)); });
        links->addWidget(button);
    }
    // Keeps the links side by side at the start of the row instead of spread over its width.
    links->addStretch(1);
    card->layout()->addLayout(links);
    return card;
}

// Strict parsing makes a malformed link invalid instead of repairing it. A well-formed link must
// still pass canOpenUrl(), so a "mailto:" link does nothing where the system cannot open it.
void AboutUsScreen::launchUrl(const QString& link) {
    // The page's own addresses; one the system cannot open is left alone without a word.
    const QUrl url(link, QUrl::StrictMode);
    Launcher& launcher = m_context.launcher();
    if (url.isValid() && launcher.canOpenUrl(url))
        launcher.openUrl(url);
}

// Nothing after the wait uses a member, and that has to stay so: the page may be gone by the time
// the dialog closes.
QCoro::Task<> AboutUsScreen::showDocument(LegalDocumentDialog::Kind kind) {
    auto* dialog = new LegalDocumentDialog(m_store, kind, builtInText(kind), this);
    // Qt deletes the dialog when it closes, so the pointer must not be used once run() has
    // finished.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog belongs to the window and follows the store, which outlive this page.
    co_await dialog->run();
}

// Any kind other than the privacy policy gets the terms of service, so a new kind needs its own
// branch here.
QString AboutUsScreen::builtInText(LegalDocumentDialog::Kind kind) {
    if (kind == LegalDocumentDialog::Kind::PrivacyPolicy) {
        // The last sentence is left open for the support address, the same constant that the
        // contact card shows. New paragraphs have to go before it.
        return QStringLiteral(
                   "Privacy Policy\n"
                   "\n"
                   "Halcyn is committed to protecting your privacy and the security of your "
                   "personal information.\n"
                   "\n"
                   "Information Collection:\n"
                   "• We collect only the information needed to manage your school.\n"
                   "• Student and staff data is kept securely and used only for school "
                   "administration.\n"
                   "• We do not share personal information with third parties without your "
                   "consent.\n"
                   "\n"
                   "Data Security:\n"
                   "• Your data is encrypted and stored securely.\n"
                   "• Access is limited to authorised staff.\n"
                   "• Regular backups keep your data intact.\n"
                   "\n"
                   "Your Rights:\n"
                   "• You may see the personal information we hold about you.\n"
                   "• You may ask for corrections.\n"
                   "• You may ask for deletion where the law allows it.\n"
                   "\n"
                   "If you have questions about our privacy practices, contact us at ") +
               supportEmail;
    }
    // Line breaks and bullets are part of the string itself, with an empty line between sections;
    // this text also ends with the address appended.
    return QStringLiteral(
               "Terms of Service\n"
               "\n"
               "By using Halcyn, you agree to the following terms.\n"
               "\n"
               "Usage:\n"
               "• Use the software responsibly and lawfully.\n"
               "• Do not reverse-engineer or modify the software.\n"
               "• Keep your login credentials confidential.\n"
               "\n"
               "Support:\n"
               "• Technical support is available during business hours.\n"
               "• Training and onboarding help is available.\n"
               "\n"
               "Limitation of Liability:\n"
               "• The software is provided without warranties.\n"
               "• We are not liable for data lost through user error or system failure.\n"
               "• Keep regular backups of your own data.\n"
               "\n"
               "If you have questions about these terms, contact us at ") +
           supportEmail;
}
