/*
 * Extends Qt's line and plain text editors, and wraps either in a form field with a label above
 * and an error line below. Typing, input methods and pasting each ask fitting() how much may go
 * into a text area. On validate(), the length check comes first, then the caller's validator, and
 * showMessage() puts the outcome on the error line and the editor. Icons and the error colour are
 * redone at each theme change.
 */
#include "fluent/text_box.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"

namespace fluent {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    connect(&Theme::instance(), &Theme::changed, this, &TextBox::refreshIcons);
}

void TextBox::setLeadingGlyph(const Glyph& glyph) {
    m_leading = glyph;
    if (!m_leadingAction)
        m_leadingAction = addAction(QIcon(), QLineEdit::LeadingPosition);
    refreshIcons();
}

void TextBox::setClearButtonShown(bool shown) {
    if (shown && !m_clearAction) {
        m_clearAction = addAction(QIcon(), QLineEdit::TrailingPosition);
        m_clearAction->setObjectName(QStringLiteral("clearButton"));
        m_clearAction->setToolTip(QStringLiteral("Clear"));
        // Text may be there already, and textChanged tells of later changes alone.
        m_clearAction->setVisible(!text().isEmpty());
        connect(this, &QLineEdit::textChanged, m_clearAction,
                [this](const QString& t) { m_clearAction->setVisible(!t.isEmpty()); });
        connect(m_clearAction, &QAction::triggered, this, [this] {
            clear();
            Q_EMIT cleared();
        });
        refreshIcons();
    } else if (!shown && m_clearAction) {
        removeAction(m_clearAction);
        m_clearAction->deleteLater();
        m_clearAction = nullptr;
    }
}

// An icon is drawn in one colour, so a theme change or a new action needs it built again.
void TextBox::refreshIcons() {
    const QColor c = Theme::instance().colors().placeholderText;
    if (m_leadingAction)
        m_leadingAction->setIcon(FluentIcon::icon(m_leading, c, 16));
    if (m_clearAction)
        m_clearAction->setIcon(FluentIcon::icon(Icon::Dismiss, c, 16));
}

TextArea::TextArea(int lines, QWidget* parent) : QPlainTextEdit(parent), m_lines(lines) {
    setTabChangesFocus(true);
    fitLines();
}

void TextArea::fitLines() {
    setFixedHeight(m_lines * fontMetrics().lineSpacing() + 18);
}

void TextArea::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        fitLines();
}

void TextArea::setMaxLength(int most) {
    // Zero means no limit, as fitting() reads it, and a negative number counts as zero.
    m_maxLength = std::max(most, 0);
}

std::optional<QString> TextArea::lengthRefusal(const QString& what) const {
    if (!isTooLong())
        return std::nullopt;
    return QStringLiteral("Shorten %1 to %2 characters (it has %3).")
        .arg(what)
        .arg(m_maxLength)
        .arg(length());
}

// Returns as much of the text as may go in at the cursor. A selection counts as free, since the
// insertion replaces it: with a limit of 10, 9 characters and 3 of them selected, 6 stay and 4
// fit.
QString TextArea::fitting(const QString& text) const {
    if (m_maxLength <= 0)
        return text;
    const QTextCursor cursor = textCursor();
    const int kept = length() - int(cursor.selectionEnd() - cursor.selectionStart());
    qsizetype room = std::max(m_maxLength - kept, 0);
    if (room >= text.size())
        return text;
    // Never half of a pair of UTF-16 units.
    if (room > 0 && text.at(room - 1).isHighSurrogate())
        --room;
    return text.left(room);
}

void TextArea::keyPressEvent(QKeyEvent* e) {
    const bool lineBreak = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const QString typed = lineBreak ? QStringLiteral("\n") : e->text();
    // A shortcut's text is a control character; AltGr's printable one is typed text.
    const bool inserts = lineBreak || (!typed.isEmpty() && typed.at(0).isPrint());
    // A key's text goes in whole or not at all. A refused key is still accepted, so it does not
    // travel on to the parent widget. Shortcuts and keys such as Backspace carry no printable text
    // and pass even when the area is full.
    if (inserts && fitting(typed).size() < typed.size()) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextArea::inputMethodEvent(QInputMethodEvent* e) {
    // The limit applies to committed text, not to what is still being composed. A cut commit needs
    // a new event that carries over the preedit text, its attributes and the replacement range, or
    // the composition would lose them.
    const QString kept = fitting(e->commitString());
    if (kept.size() < e->commitString().size()) {
        QInputMethodEvent fitted(e->preeditString(), e->attributes());
        fitted.setCommitString(kept, e->replacementStart(), e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&fitted);
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText())
        return;
    const QString kept = fitting(source->text());
    // Plain text alone is taken, whatever richer formats came along. If nothing fits, the
    // insertion is skipped and a selection stays.
    if (!kept.isEmpty())
        insertPlainText(kept);
    ensureCursorVisible();
}

TextFormBox::TextFormBox(const QString& label, const QString& placeholder, int lines,
                         QWidget* parent)
    : QWidget(parent) {
    if (lines <= 1) {
        auto* box = new TextBox(this);
        box->setPlaceholderText(placeholder);
        connect(box, &QLineEdit::textEdited, this, &TextFormBox::textEdited);
        build(label, box);
    } else {
        auto* area = new TextArea(lines, this);
        area->setPlaceholderText(placeholder);
        // A plain text edit has no separate "edited" signal; programmatic setText is
        // silenced below.
        connect(area, &QPlainTextEdit::textChanged, this, [this, area] {
            if (!signalsBlocked() && !area->signalsBlocked())
                Q_EMIT textEdited(area->text());
        });
        build(label, area);
    }
}

TextFormBox::TextFormBox(const QString& label, const QString& placeholder,
                         const number_format::NumberRange& range, QWidget* parent)
    : QWidget(parent) {
    auto* box = new NumberBox(range, this);
    box->setPlaceholderText(placeholder);
    connect(box, &QLineEdit::textEdited, this, &TextFormBox::textEdited);
    build(label, box);
}

// Run once by each constructor, after the editor is made: other methods use m_editor and m_message
// without a null check.
void TextFormBox::build(const QString& label, QWidget* editor) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_label = plainLabel(label, this);
    m_label->setVisible(!label.isEmpty());
    layout->addWidget(m_label);
    m_editor = editor;
    m_editor->setObjectName(QStringLiteral("editor"));
    layout->addWidget(m_editor);
    m_message = wrappedLabel({}, this);
    m_message->setObjectName(QStringLiteral("message"));
    setTextStyle(m_message, TextStyle::Caption);
    m_message->hide();
    layout->addWidget(m_message);
    // The palette holds a fixed colour, so it is set now and again whenever the theme changes.
    auto paintMessage = [this] {
        QPalette p = m_message->palette();
        p.setColor(QPalette::WindowText, Theme::instance().colors().critical);
        m_message->setPalette(p);
    };
    paintMessage();
    connect(&Theme::instance(), &Theme::changed, this, paintMessage);
}

void TextFormBox::setValidator(Validator validator) {
    m_validator = std::move(validator);
}

void TextFormBox::setMaxLength(int most) {
    if (TextArea* area = textArea())
        area->setMaxLength(most);
}

NumberBox* TextFormBox::numberBox() const {
    return qobject_cast<NumberBox*>(m_editor);
}

bool TextFormBox::validate() {
    const TextArea* area = textArea();
    std::optional<QString> error =
        area ? area->lengthRefusal(QStringLiteral("this text")) : std::nullopt;
    // The validator runs once the length has passed; no value from it means the text is good.
    // Showing an empty result also wipes the message of an earlier check.
    if (!error && m_validator)
        error = m_validator(text());
    showMessage(error);
    return !error;
}

void TextFormBox::clearMessage() {
    showMessage(std::nullopt);
}

void TextFormBox::showMessage(const std::optional<QString>& message) {
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    m_editor->setProperty("invalid", message.has_value());
    // The style sheet's rule for the invalid property is matched when the widget is polished;
    // without this round the bottom border would keep its old look.
    m_editor->style()->unpolish(m_editor);
    m_editor->style()->polish(m_editor);
}

QString TextFormBox::message() const {
    // isHidden() tells of the label itself, so an error can be read while the form around it is
    // not on screen.
    return m_message->isHidden() ? QString() : m_message->text();
}

QString TextFormBox::text() const {
    if (auto* box = qobject_cast<QLineEdit*>(m_editor))
        return box->text();
    return static_cast<TextArea*>(m_editor)->text();
}

void TextFormBox::setText(const QString& text) {
    if (auto* box = qobject_cast<QLineEdit*>(m_editor))
        return box->setText(text);
    auto* area = static_cast<TextArea*>(m_editor);
    const QSignalBlocker block(area);
    area->setText(text);
    area->viewport()->update();
}

NumberBox::NumberBox(const number_format::NumberRange& range, QWidget* parent)
    : TextBox(parent), m_range(range) {
    // A hint for on-screen keyboards; it does not filter what is typed.
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

TextFormBox::Validator numberCheck(const number_format::NumberRange& range, QString invalid,
                                   std::optional<QString> required) {
    return
        [range, invalid = std::move(invalid), required = std::move(required)](const QString& text) {
            return number_format::numberError(text, range, invalid, required);
        };
}

bool validateAll(std::initializer_list<TextFormBox*> boxes) {
    bool ok = true;
    // validate() stands before the && so that each box shows its own error even after one has
    // failed; an empty list passes.
    for (TextFormBox* box : boxes) ok = box->validate() && ok;
    return ok;
}

}  // namespace fluent
