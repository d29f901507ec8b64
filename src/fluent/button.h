#pragma once

#include <QAbstractButton>
#include <QColor>

#include "fluent/fluent_icon.h"
#include "fluent/theme.h"

class QVariantAnimation;

namespace fluent {

// A push button drawn by the kit in every state. The plain kind has a control fill and
// border; subclasses give the filled (accent), icon and hyperlink kinds. A busy button shows
// a small ring, followed by its busy text when it has one, in place of its label.
class Button : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Standard, Filled, Subtle, Hyperlink };

    explicit Button(const QString& text = {}, QWidget* parent = nullptr);
    Button(const Glyph& glyph, const QString& text, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // Icon before the label; an empty Glyph for none.
    void setGlyph(const Glyph& glyph);
    const Glyph& glyph() const { return m_glyph; }
    void setIconPixelSize(int size);
    // Fixed colour of label and icon instead of the theme's (a red "Delete").
    void setForegroundColor(const QColor& color);
    void setIconColor(const QColor& color);
    // Busy look: the ring and `text` (ring alone when empty). Does not disable the button.
    void setBusy(bool busy, const QString& text = {}, int ringSize = 16);
    bool isBusy() const { return m_busy; }
    QString busyText() const { return m_busyText; }

    // The state flags it would be drawn with now.
    ButtonStates currentStates() const;
    // The background it would be drawn with now (transparent when it has none).
    virtual QColor backgroundColor() const;
    virtual QColor foregroundColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    Button(Kind kind, const QString& text, QWidget* parent, const Glyph& glyph = {});
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    QColor borderColor() const;

    Kind m_kind;
    Glyph m_glyph;
    int m_iconSize = 16;
    QColor m_foreground;
    QColor m_iconColor;

private:
    QSize contentSize(bool busy) const;

    bool m_busy = false;
    bool m_keyboardFocus = false;
    QString m_busyText;
    int m_ringSize = 16;
    QVariantAnimation* m_spin = nullptr;
};

// The accent-filled button: the accent (or its own colour) and a white label in every state,
// disabled included, read from the theme when it is drawn.
class FilledButton : public Button {
    Q_OBJECT
public:
    explicit FilledButton(const QString& text = {}, QWidget* parent = nullptr);
    FilledButton(const Glyph& glyph, const QString& text, QWidget* parent = nullptr);
    // A fixed fill instead of the accent (a green "Mark as Paid"); invalid restores the accent.
    void setFillColor(const QColor& color);
    QColor backgroundColor() const override;
    QColor foregroundColor() const override;

private:
    QColor m_fill;
};

// A square transparent button holding an icon; a tool tip names its action.
class IconButton : public Button {
    Q_OBJECT
public:
    explicit IconButton(const Glyph& glyph, QWidget* parent = nullptr);
};

// A transparent button whose label reads in the accent colour.
class HyperlinkButton : public Button {
    Q_OBJECT
public:
    explicit HyperlinkButton(const QString& text, QWidget* parent = nullptr);
    QColor foregroundColor() const override;
};

}  // namespace fluent
