#pragma once

#include <QCoroTask>

#include "fluent/page.h"
#include "screens/shell/legal_document_dialog.h"

class AppContext;
class LegalDocumentsProvider;
class QVBoxLayout;

// The page of the pane's "About Us" item: the product, its features, the support
// contacts and the legal texts. Each time it is set up it reads the legal documents again.
class AboutUsScreen : public fluent::Page {
    Q_OBJECT
public:
    static inline const QString supportEmail = QStringLiteral("support@halcyn.app");
    static inline const QString supportPhone = QStringLiteral("+1 (555) 010-0199");
    static inline const QString supportChatLink = QStringLiteral("https://wa.me/15550100199");
    static inline const QString websiteUrl = QStringLiteral("https://halcyn.app");
    static inline const QString logoResource = QStringLiteral(":/images/halcyn.png");

    explicit AboutUsScreen(AppContext& context, QWidget* parent = nullptr);

    // The legal text shown when the store holds no active document of the kind.
    static QString builtInText(LegalDocumentDialog::Kind kind);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildProductCard();
    QWidget* buildFeaturesCard();
    QWidget* buildContactCard();
    QWidget* buildLegalCard();
    void launchUrl(const QString& link);
    QCoro::Task<> showDocument(LegalDocumentDialog::Kind kind);

    AppContext& m_context;
    LegalDocumentsProvider& m_store;
    bool m_setUp = false;
};
