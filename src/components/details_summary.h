#pragma once

#include "fluent/card.h"
#include "fluent/fluent_icon.h"

#include <QColor>
#include <QString>

class QLabel;

// The card at the top of a record's details panel: an icon (24 px) on a 48 px
// tile of its colour at 10 %, the title (18 px semi-bold, wrapping) with a
// grey subtitle (12 px) beneath, and the status pill (white, 11 px semi-bold,
// on the status colour) at the right.
class DetailsSummary : public fluent::Card {
    Q_OBJECT
public:
    explicit DetailsSummary(QWidget* parent = nullptr);
    void setIcon(const fluent::Glyph& glyph, const QColor& color);
    void setTexts(const QString& title, const QString& subtitle);
    void setPill(const QString& text, const QColor& color);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QLabel* pill() const { return m_pill; }

private:
    fluent::Card* m_tile;
    fluent::IconView* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_pill;
};
