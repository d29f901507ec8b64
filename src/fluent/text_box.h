#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "fluent/fluent_icon.h"
#include "models/number_format.h"

#include <functional>
#include <initializer_list>
#include <optional>

class QAction;
class QLabel;
class QMimeData;

namespace fluent {

class NumberBox;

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

    // Typing, pasting, dropping and input methods stop at `most` characters (0: no limit),
    // as a one-line box's maximum length does. A longer text given to setText() (one stored
    // by an older program) stays whole: it is never cut without a word, and isTooLong()
    // holds until the clerk shortens it.
    void setMaxLength(int most);
    int maxLength() const { return m_maxLength; }
    int length() const { return document()->characterCount() - 1; }
    bool isTooLong() const { return m_maxLength > 0 && length() > m_maxLength; }
    // "Shorten <what> to 1000 characters (it has 1523).", or none while the text fits.
    std::optional<QString> lengthRefusal(const QString& what) const;

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void fitLines();
    // What of `text` fits when it replaces the selection.
    QString fitting(const QString& text) const;
    int m_lines;
    int m_maxLength = 0;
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
    // A box for a number within `range` (NumberBox).
    TextFormBox(const QString& label, const QString& placeholder,
                const number_format::NumberRange& range, QWidget* parent = nullptr);
    void setValidator(Validator validator);
    // A multi-line box's length limit (TextArea::setMaxLength); validate() refuses a longer
    // text before its check runs.
    void setMaxLength(int most);
    // Runs the check on the text as typed and shows or hides its message.
    bool validate();
    // Hides the message, as before any validate().
    void clearMessage();
    QString message() const;  // the message shown, empty when none
    QString text() const;
    void setText(const QString& text);
    // The editor: a TextBox for one line, a TextArea for more.
    QWidget* editor() const { return m_editor; }
    TextBox* lineEdit() const { return qobject_cast<TextBox*>(m_editor); }
    TextArea* textArea() const { return qobject_cast<TextArea*>(m_editor); }
    NumberBox* numberBox() const;
    QLabel* label() const { return m_label; }

Q_SIGNALS:
    void textEdited(const QString& text);

private:
    // Lays out the label, `editor` and the message.
    void build(const QString& label, QWidget* editor);
    void showMessage(const std::optional<QString>& message);

    QLabel* m_label;
    QWidget* m_editor;
    QLabel* m_message;
    Validator m_validator;
};

// The one box for a number a clerk types (an amount, a fee, a capacity). Its text is what
// was typed: no character is dropped or changed as it is typed. It is read by
// number_format's one syntax (readNumber()) within the box's range, and a text the box does
// not take is refused at save with its field's own message (numberCheck()).
class NumberBox : public TextBox {
    Q_OBJECT
public:
    explicit NumberBox(const number_format::NumberRange& range, QWidget* parent = nullptr);
    const number_format::NumberRange& range() const { return m_range; }
    bool isBlank() const { return text().trimmed().isEmpty(); }
    // The number typed within the range; none when blank or refused.
    std::optional<double> number() const { return number_format::numberIn(text(), m_range); }

private:
    number_format::NumberRange m_range;
};

// The check at save of a text within `range`: `invalid` for a text not taken, `required`
// (when given) for a blank one, which passes otherwise.
TextFormBox::Validator numberCheck(const number_format::NumberRange& range, QString invalid,
                                   std::optional<QString> required = std::nullopt);

// Validates every box (all of them, so each shows its message); true when all pass.
bool validateAll(std::initializer_list<TextFormBox*> boxes);

}  // namespace fluent
