/*
 * Makes labels that show their text literally, and colours the text of widgets. Each label maker
 * goes through the two-argument plainLabel(), so the plain format holds for all of them.
 */
#include "fluent/plain_label.h"

#include "fluent/theme.h"

#include <QLabel>
#include <QPalette>

namespace fluent {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // By default QLabel guesses the format and would render a text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLabel* plainLabel(const QString& text, int pixelSize, int weight, const QColor& color,
                   QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    setTextStyle(label, pixelSize, weight);
    // An invalid colour means none was asked for.
    if (color.isValid())
        setTextColor(label, color);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color) {
    // Roles set on the widget itself survive the window palette the theme applies.
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

void setSecondaryTextColor(QWidget* widget) {
    // The colour is read inside the function, not captured, so each run takes the current theme's.
    followTheme(widget,
                [widget] { setTextColor(widget, Theme::instance().colors().secondaryText); });
}

}  // namespace fluent
