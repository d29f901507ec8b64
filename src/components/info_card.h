#pragma once

#include "components/two_column_layout.h"
#include "fluent/accent_colors.h"
#include "fluent/card.h"
#include "fluent/fluent_icon.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The colours of details cards, the same in either theme and whatever the accent.
namespace details_colors {
inline QColor titleBlue() {
    return fluent::AccentColors::blue();
}
inline QColor labelGrey() {
    return fluent::AccentColors::grey();
}
}  // namespace details_colors

// A card of a details view: 12 px around it, corner radius 4, 12 px inside;
// a line with the icon (16 px) and, 8 px to its right, the title (14 px,
// semi-bold), both in the fixed blue; then 8 px and the rows in their order. Beside another
// card it wants the width at which no word of its title and values breaks.
class InfoCard : public QWidget, public WholeWidth {
    Q_OBJECT
public:
    InfoCard(const QString& title, const fluent::Glyph& icon, QWidget* parent = nullptr);
    void addRow(QWidget* row);
    int wholeWidth() const override;
    QString title() const;
    // The rows in order.
    QList<QWidget*> rows() const { return m_rows; }
    fluent::Card* card() const { return m_card; }

private:
    fluent::Card* m_card;
    QLabel* m_title;
    QVBoxLayout* m_rowLayout;
    QList<QWidget*> m_rows;
};

// One label-value line of a card, top-aligned, 6 px below it: the label in a
// column of fixed width (12 px, medium, the fixed grey; it wraps inside the
// column), 8 px, and the value (12 px, regular, the theme's text colour)
// filling the rest and wrapping. The remarks style shows the label orange and
// the value in medium dark-orange italics in a light orange rounded box; the
// total style sets both label and value bold.
class CompactRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 100;
    // The narrower label column of the people and event details.
    static constexpr int kNarrowLabelWidth = 80;
    enum class Style { Plain, Remarks, Total };

    CompactRow(const QString& label, const QString& value, int labelWidth = kLabelWidth,
               Style style = Style::Plain, QWidget* parent = nullptr);
    QString label() const;
    QString value() const;
    Style style() const { return m_style; }
    // The width at which the value's widest word fits beside the label column.
    int wholeWidth() const;

private:
    void paintValue();

    QLabel* m_label;
    QLabel* m_value;
    Style m_style;
};
