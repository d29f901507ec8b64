#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <utility>

namespace fluent {

// An icon named by the Segoe Fluent glyph code point the screens use (0xE80F), by a word
// ("search", "delete") or by its file name ("home_24_regular"); converts from each.
class Glyph {
public:
    Glyph() = default;
    Glyph(uint codePoint);
    Glyph(int codePoint) : Glyph(uint(codePoint)) {}
    // A word of the symbol table, or a file name listed in assets/icon_names.txt.
    Glyph(const QString& symbol);
    Glyph(const char* symbol) : Glyph(QString::fromLatin1(symbol)) {}
    // The icon file name; empty when unknown or none.
    const QString& name() const { return m_name; }
    bool isNull() const { return m_name.isEmpty(); }

private:
    QString m_name;
};

// Icons from the Fluent System Icons set, drawn in one colour.
namespace FluentIcon {
// The icon file name for a code point; empty when the table has none.
QString nameFor(uint codePoint);
// The icon file name for a word or a file name; empty when unknown.
QString nameFor(const QString& symbol);
// Every code point entry and every word entry, for checks.
QList<std::pair<uint, QString>> codePointTable();
QList<std::pair<QString, QString>> symbolTable();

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
    QString iconName() const { return m_name; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_name;
    int m_size;
    QColor m_color;
};

}  // namespace fluent
