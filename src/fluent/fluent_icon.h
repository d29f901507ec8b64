#pragma once

#include "models/icon.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace fluent {

// An icon of the kit, or none; made from the icon's name (Icon::Home).
class Glyph {
public:
    Glyph() = default;
    Glyph(Icon icon) : m_icon(icon) {}
    Icon icon() const { return m_icon; }
    // The icon file name; empty for none.
    const QString& name() const;
    bool isNull() const { return m_icon == Icon::None; }
    bool operator==(const Glyph&) const = default;

private:
    Icon m_icon = Icon::None;
};

// Icons from the Fluent System Icons set, drawn in one colour.
namespace FluentIcon {
// Parses every icon file and draws what each covers at the sizes of the main window's first
// frame, at `devicePixelRatio`: for a thread of its own at start, so that the first frames
// find them drawn and only tint them. Nobody waits for it: an icon asked for first is drawn
// by its asker. Needs the application object.
void prepareIcons(qreal devicePixelRatio);

// The icon `size` pixels square in `color` (device pixel ratio of the primary screen).
QPixmap pixmap(const Glyph& glyph, const QColor& color, int size);
QIcon icon(const Glyph& glyph, const QColor& color, int size);
}  // namespace FluentIcon

// A widget showing one icon. Without a colour it takes the theme's text colour and
// follows theme changes.
class IconView : public QWidget {
    Q_OBJECT
public:
    explicit IconView(const Glyph& glyph, int size = 16, QColor color = {},
                      QWidget* parent = nullptr);
    void setIcon(const Glyph& glyph);
    void setColor(const QColor& color);
    void setIconSize(int size);
    Icon icon() const { return m_glyph.icon(); }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Glyph m_glyph;
    int m_size;
    QColor m_color;
};

}  // namespace fluent
