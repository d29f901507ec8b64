#include "fluent/card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "fluent/theme.h"

namespace fluent {

Card::Card(QWidget* parent) : QFrame(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(12, 12, 12, 12);
    m_layout->setSpacing(8);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void Card::setPadding(int padding) {
    m_layout->setContentsMargins(padding, padding, padding, padding);
}

void Card::setRadius(int radius) {
    m_radius = radius;
    update();
}

void Card::setBackgroundColor(const QColor& color) {
    m_background = color;
    update();
}

void Card::setBorderColor(const QColor& color) {
    m_border = color;
    update();
}

QColor Card::backgroundColor() const {
    return m_background.isValid() ? m_background : Theme::instance().colors().card;
}

void Card::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_border.isValid() ? m_border : Theme::instance().colors().cardBorder, 1));
    p.setBrush(backgroundColor());
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

}  // namespace fluent
