#pragma once

#include <QIcon>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QWidget>

namespace fluent {

class TextBox;

// The popup list of an AutoSuggestBox (styled by its class name).
class SuggestionList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
};

// A text box with a list of suggestions below it. The program gives the list and the box
// shows it as given, in that order; typing is textEdited(). Choosing an entry emits
// suggestionChosen() with its position and leaves the text to the program.
class AutoSuggestBox : public QWidget {
    Q_OBJECT
public:
    struct Suggestion {
        QString text;
        QIcon icon;  // optional, 24 px
    };

    explicit AutoSuggestBox(QWidget* parent = nullptr);
    ~AutoSuggestBox() override;
    TextBox* textBox() const { return m_box; }
    QString text() const;
    void setText(const QString& text);
    void setPlaceholder(const QString& text);
    // Replaces the list; it shows while the box has focus and the list is not empty.
    void setSuggestions(const QList<Suggestion>& suggestions);
    QList<Suggestion> suggestions() const { return m_items; }
    // As a click on entry `index`.
    void chooseSuggestion(int index);
    SuggestionList* suggestionList() const { return m_list; }
    bool isPopupShown() const;

Q_SIGNALS:
    void textEdited(const QString& text);
    void suggestionChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updatePopup();
    void placePopup();

    TextBox* m_box;
    QPointer<SuggestionList> m_list;  // a child of the window, which may delete it first
    QList<Suggestion> m_items;
};

}  // namespace fluent
