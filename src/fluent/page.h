#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace fluent {

class TwoGroupRow;

// A navigation page: a header (the title, its actions beside it at the right, or
// under it, still at the right, when the page is too narrow for both) above a
// body. A page without a title shows no header. With `scrolling` the body scrolls
// vertically.
class Page : public QWidget {
    Q_OBJECT
public:
    explicit Page(const QString& title = {}, bool scrolling = false, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const;
    // Adds a widget at the right end of the header, after the ones added before.
    void addHeaderAction(QWidget* action);
    // The body's layout (24 px side margins); add the page's content here.
    QVBoxLayout* bodyLayout() const { return m_body; }
    QLabel* titleLabel() const { return m_title; }
    // True while the actions stand under the title.
    bool headerWrapped() const;

private:
    QLabel* m_title;
    TwoGroupRow* m_header;
    QVBoxLayout* m_body;
};

}  // namespace fluent
