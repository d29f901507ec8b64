#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace fluent {

// A navigation page: a header (title and trailing actions) above a body. With
// `scrolling` the body scrolls vertically.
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

private:
    QLabel* m_title;
    QHBoxLayout* m_actions;
    QVBoxLayout* m_body;
};

}  // namespace fluent
