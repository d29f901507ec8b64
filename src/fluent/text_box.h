#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "fluent/fluent_icon.h"

#include <functional>
#include <initializer_list>
#include <optional>

class QAction;
class QLabel;

namespace fluent {

// A one-line text box. Typing is textEdited(); textChanged() also fires on setText().
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);
    // An icon at the start of the box (a search glyph), in the placeholder colour.
    void setLeadingGlyph(const Glyph& glyph);
    // A clear button at the end, shown only while the box holds text; it empties the box and
    // emits cleared().
    void setClearButtonShown(bool shown);

Q_SIGNALS:
    void cleared();

private:
    void refreshIcons();
    Glyph m_leading;
    QAction* m_leadingAction = nullptr;
    QAction* m_clearAction = nullptr;
};

// A multi-line text box of a fixed number of lines.
class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(int lines = 3, QWidget* parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }

protected:
    void changeEvent(QEvent* e) override;

private:
    void fitLines();
    int m_lines;
};

// A labelled text box with a check. Its message shows only after validate() and stays until
// the next validate(); typing does not check.
class TextFormBox : public QWidget {
    Q_OBJECT
public:
    // The check: an error message, or none when the text passes.
    using Validator = std::function<std::optional<QString>(const QString&)>;

    TextFormBox(const QString& label, const QString& placeholder, int lines = 1,
                QWidget* parent = nullptr);
    void setValidator(Validator validator);
    // Runs the check on the text as typed and shows or hides its message.
    bool validate();
    QString message() const;  // the message shown, empty when none
    QString text() const;
    void setText(const QString& text);
    // The editor: a TextBox for one line, a TextArea for more.
    QWidget* editor() const { return m_editor; }
    TextBox* lineEdit() const { return qobject_cast<TextBox*>(m_editor); }
    QLabel* label() const { return m_label; }

Q_SIGNALS:
    void textEdited(const QString& text);

private:
    QLabel* m_label;
    QWidget* m_editor;
    QLabel* m_message;
    Validator m_validator;
};

// Validates every box (all of them, so each shows its message); true when all pass.
bool validateAll(std::initializer_list<TextFormBox*> boxes);

}  // namespace fluent
