#pragma once

#include "fluent/card.h"
#include "fluent/fluent_icon.h"

#include <QColor>

class QLabel;
class QWidget;
namespace fluent {
class IconView;
}

// The card at the top of a record's details panel: an icon (24) on a tile of
// 48 tinted a tenth of its colour, the title (18, semi-bold, wrapping) above a
// grey line, and at the right the status pill. Their tones are taken again at each theme
// change.
class DetailsSummary : public fluent::Card {
    Q_OBJECT
public:
    enum class PillStyle {
        Filled,  // white text on the colour
        Tinted,  // the colour's text on a tenth of it, bordered at three tenths
    };

    explicit DetailsSummary(QWidget* parent = nullptr);
    void setIcon(const fluent::Glyph& glyph, const QColor& color);
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setPill(const QString& text, const QColor& color, PillStyle style);

    QLabel* titleLabel() const { return m_title; }
    QLabel* pill() const { return m_pill; }

private:
    void paintIcon();
    void paintPill();

    QColor m_iconColor;
    QColor m_pillColor;
    PillStyle m_pillStyle = PillStyle::Tinted;
    QWidget* m_tile;
    fluent::IconView* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_pill;
};
