#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace fluent {

// A plain-text label: never rich text, so markup from a store shows as typed.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// The same, its lines wrapped at words.
QLabel* wrappedLabel(const QString& text, QWidget* parent = nullptr);
// The same in a pixel size and weight, with a fixed colour when one is given.
QLabel* plainLabel(const QString& text, int pixelSize, int weight = 400, const QColor& color = {},
                   QWidget* parent = nullptr);

// A fixed text colour for a label or text view, kept across theme changes.
void setTextColor(QWidget* widget, const QColor& color);
// The theme's secondary text colour, taken again at each theme change.
void setSecondaryTextColor(QWidget* widget);

}  // namespace fluent
