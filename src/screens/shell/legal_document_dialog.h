#pragma once

#include "fluent/content_dialog.h"

class LegalDocumentsProvider;
class QLabel;
class QStackedWidget;
class QTextEdit;

// The modal dialog of one legal text of the legal-document store: the active remote
// document, or the built-in text when there is none. It follows the store while open.
class LegalDocumentDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    enum class Kind { PrivacyPolicy, TermsOfService };

    // builtInText is shown when the store holds no active document of the kind.
    LegalDocumentDialog(LegalDocumentsProvider& store, Kind kind, QString builtInText,
                        QWidget* parent);

    // "Privacy Policy" or "Terms of Service", the title without a document.
    static QString builtInTitle(Kind kind);

private:
    void refresh();

    LegalDocumentsProvider& m_store;
    Kind m_kind;
    QString m_builtInText;
    QStackedWidget* m_body;
    QWidget* m_loadingView;
    QWidget* m_errorView;
    QLabel* m_errorText;
    QTextEdit* m_text;
    // What m_text holds; toPlainText() does not give back every text unchanged.
    QString m_shownText;
    bool m_textShown = false;
};
