#pragma once

#include "fluent/text_box.h"

// The search box of a list: a search icon before the text, a clear button while it
// holds text, 160 to 300 wide. When the list hides it (its loading face), it gives
// focus and cursor back on showing again, so typing goes on across a reload.
class SearchBox : public fluent::TextBox {
    Q_OBJECT
public:
    explicit SearchBox(const QString& placeholder, QWidget* parent = nullptr);

    // The text lower-cased, not trimmed; empty while not searching.
    QString query() const { return text().toLower(); }
    // Empties the box as its clear button does.
    void clearSearch();
    QSize sizeHint() const override;

Q_SIGNALS:
    // Typing or the clear button, with the new query.
    void queryChanged(const QString& query);

protected:
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool m_restoreFocus = false;
    int m_cursor = 0;
};
