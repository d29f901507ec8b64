#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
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
    // The actions the header shows together in each of the page's modes: it stands beside
    // the title or under it as the widest set needs, alike in every mode, so a change of
    // mode never moves the body under the pointer.
    void setHeaderActionSets(const QList<QWidgetList>& sets);
    // The body's layout (24 px side margins); add the page's content here.
    QVBoxLayout* bodyLayout() const { return m_body; }
    QLabel* titleLabel() const { return m_title; }
    // True while the actions stand under the title.
    bool headerWrapped() const;
    // Once the body's layout has taken in what just changed (a widget shown), scrolls it so
    // that `w`, a widget of the body, is wholly in view. A body that does not scroll is.
    void bringIntoView(QWidget* w);
    // Shows or hides the whole header, keeping its title. The body takes or gives back its
    // room at once, so a view shown with the change comes up at its final place and size.
    void setHeaderShown(bool shown);

private:
    QLabel* m_title;
    TwoGroupRow* m_header;
    QVBoxLayout* m_body;
    QScrollArea* m_scroll = nullptr;
};

}  // namespace fluent
