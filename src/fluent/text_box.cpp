#include "fluent/text_box.h"

#include <QAction>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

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

TextFormBox::TextFormBox(const QString& label, const QString& placeholder, int lines,
                         QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_label = plainLabel(label, this);
    m_label->setVisible(!label.isEmpty());
    layout->addWidget(m_label);
    if (lines <= 1) {
        auto* box = new TextBox(this);
        box->setPlaceholderText(placeholder);
        connect(box, &QLineEdit::textEdited, this, &TextFormBox::textEdited);
        m_editor = box;
    } else {
        auto* area = new TextArea(lines, this);
        area->setPlaceholderText(placeholder);
        // A plain text edit has no separate "edited" signal; programmatic setText is
        // silenced below.
        connect(area, &QPlainTextEdit::textChanged, this, [this, area] {
            if (!signalsBlocked() && !area->signalsBlocked())
                Q_EMIT textEdited(area->text());
        });
        m_editor = area;
    }
    m_editor->setObjectName(QStringLiteral("editor"));
    layout->addWidget(m_editor);
    m_message = wrappedLabel({}, this);
    m_message->setObjectName(QStringLiteral("message"));
    setTextStyle(m_message, TextStyle::Caption);
    m_message->hide();
    layout->addWidget(m_message);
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

bool TextFormBox::validate() {
    const std::optional<QString> error = m_validator ? m_validator(text()) : std::nullopt;
    m_message->setText(error.value_or(QString()));
    m_message->setVisible(error.has_value());
    m_editor->setProperty("invalid", error.has_value());
    m_editor->style()->unpolish(m_editor);
    m_editor->style()->polish(m_editor);
    return !error;
}

QString TextFormBox::message() const {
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

bool validateAll(std::initializer_list<TextFormBox*> boxes) {
    bool ok = true;
    for (TextFormBox* box : boxes) ok = box->validate() && ok;
    return ok;
}

}  // namespace fluent
