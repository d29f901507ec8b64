#include "screens/shell/legal_document_dialog.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "components/text_views.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/progress.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "providers/legal_documents_provider.h"

namespace {
using fluent::AccentColors;

// Legal texts run to a few hundred kilobytes, while the reads accept 32 MB, and the view lays
// out all it is given on the UI thread (a paragraph all at once). Beyond these sizes the rest
// is left out, and said so, and an overlong paragraph goes on in a new one: the window stays
// answering at any size a read accepts.
constexpr qsizetype kShownCharacters = 400'000;
constexpr qsizetype kParagraphCharacters = 4'000;
const QString kLeftOutNote =
    QStringLiteral("[The rest of this document is too long to show here.]");

QString shownText(const QString& text) {
    const bool cut = text.size() > kShownCharacters;
    const QStringView kept = QStringView(text).left(kShownCharacters);
    QString shown;
    shown.reserve(kept.size() + kept.size() / kParagraphCharacters + kLeftOutNote.size() + 2);
    qsizetype from = 0;
    while (from < kept.size()) {
        const qsizetype lineEnd = kept.indexOf(u'\n', from);
        const qsizetype end = lineEnd < 0 ? kept.size() : lineEnd + 1;
        // An overlong paragraph is broken at the last space within the length, else where
        // the length ends.
        while (end - from > kParagraphCharacters) {
            qsizetype at = from + kParagraphCharacters;
            const qsizetype space = kept.mid(from, kParagraphCharacters).lastIndexOf(u' ');
            if (space > 0)
                at = from + space + 1;
            shown += kept.mid(from, at - from);
            shown += u'\n';
            from = at;
        }
        shown += kept.mid(from, end - from);
        from = end;
    }
    if (cut) {
        if (!shown.endsWith(u'\n'))
            shown += u'\n';
        shown += u'\n';
        shown += kLeftOutNote;
    }
    return shown;
}

QWidget* centredColumn(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* column = new QVBoxLayout(w);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(12);
    return w;
}
}  // namespace

LegalDocumentDialog::LegalDocumentDialog(LegalDocumentsProvider& store, Kind kind,
                                         QString builtInText, QWidget* parent)
    : fluent::ContentDialog(parent),
      m_store(store),
      m_kind(kind),
      m_builtInText(std::move(builtInText)) {
    setObjectName(QStringLiteral("legalDocumentDialog"));
    setContentWidth(400);

    m_body = new QStackedWidget(this);
    m_body->setFixedSize(400, 300);

    m_loadingView = centredColumn(m_body);
    m_loadingView->setObjectName(QStringLiteral("documentLoading"));
    m_loadingView->layout()->addWidget(new fluent::ProgressRing(32, m_loadingView));
    m_body->addWidget(m_loadingView);

    m_errorView = centredColumn(m_body);
    m_errorView->setObjectName(QStringLiteral("documentErrorView"));
    auto* errorColumn = static_cast<QVBoxLayout*>(m_errorView->layout());
    errorColumn->addWidget(
        new fluent::IconView(Icon::ErrorCircle, 32, AccentColors::red(), m_errorView), 0,
        Qt::AlignHCenter);
    m_errorText = fluent::plainLabel({}, 14, 400, {}, m_errorView);
    m_errorText->setObjectName(QStringLiteral("documentError"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorText);
    auto* retry = new fluent::Button(QStringLiteral("Retry"), m_errorView);
    retry->setObjectName(QStringLiteral("Retry"));
    connect(retry, &QAbstractButton::clicked, this, [this] { detach(m_store.loadDocuments()); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    m_body->addWidget(m_errorView);

    m_text = new QTextEdit(m_body);
    m_text->setObjectName(QStringLiteral("documentText"));
    m_text->setReadOnly(true);
    m_text->setAcceptRichText(false);
    m_text->setUndoRedoEnabled(false);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    m_text->viewport()->setAutoFillBackground(false);
    m_text->document()->setDocumentMargin(0);
    fluent::setTextStyle(m_text, 12);
    m_body->addWidget(m_text);
    contentLayout()->addWidget(m_body);

    addButton(QStringLiteral("Close"), QDialog::Rejected);

    // One refresh per turn of the event loop, however often the store notified.
    auto* coalesce = new QTimer(this);
    coalesce->setSingleShot(true);
    coalesce->setInterval(0);
    connect(coalesce, &QTimer::timeout, this, &LegalDocumentDialog::refresh);
    connect(&m_store, &Provider::changed, coalesce, qOverload<>(&QTimer::start));
    refresh();
}

QString LegalDocumentDialog::builtInTitle(Kind kind) {
    return kind == Kind::PrivacyPolicy ? QStringLiteral("Privacy Policy")
                                       : QStringLiteral("Terms of Service");
}

void LegalDocumentDialog::refresh() {
    const std::optional<LegalDocument> document =
        m_kind == Kind::PrivacyPolicy ? m_store.privacyPolicy() : m_store.termsAndConditions();
    // A document's empty title or content is shown as it is; only no document at all
    // falls back to the built-in texts.
    setTitle(document ? document->title : builtInTitle(m_kind));
    if (m_store.isLoading()) {
        m_body->setCurrentWidget(m_loadingView);
        return;
    }
    if (const std::optional<QString>& error = m_store.error()) {
        m_errorText->setText(QStringLiteral("Error: ") + *error);
        m_body->setCurrentWidget(m_errorView);
        return;
    }
    const QString text = document ? document->content : m_builtInText;
    if (!m_textShown || text != m_shownText) {
        m_text->setPlainText(shownText(text));
        setLineHeight(m_text->document(), 140);
        m_shownText = text;
        m_textShown = true;
    }
    m_body->setCurrentWidget(m_text);
}
