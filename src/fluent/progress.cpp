/*
 * Paints an endless ring and a thin value bar in colours read from the theme at each paint. A
 * looping animation drives the ring: each tick schedules a repaint, and the paint handler passes
 * the current value on as the phase. Show and hide events start and stop it. The bar stores its
 * numbers as given and deals with odd ranges and values while painting.
 */
#include "fluent/progress.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

#include "fluent/theme.h"

namespace fluent {

// Comes back stopped and owned by the widget; ProgressRing starts it on show.
QVariantAnimation* makeLoopAnimation(QWidget* owner, int durationMs) {
    auto* a = new QVariantAnimation(owner);
    a->setStartValue(0.0);
    a->setEndValue(1.0);
    a->setDuration(durationMs);
    a->setLoopCount(-1);
    QObject::connect(a, &QVariantAnimation::valueChanged, owner, qOverload<>(&QWidget::update));
    return a;
}

void drawRingFrame(QPainter& p, const QRectF& box, double phase, const QColor& color) {
    const double stroke = std::max(2.0, box.width() / 10.0);
    const QRectF r = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // The arc grows and shrinks while the whole ring turns twice per cycle; the cycle starts
    // with the arc half open, so a first frame already reads as a ring.
    phase = std::fmod(phase + 0.3, 1.0);
    // The span swings between 70 and 260 degrees; the first frame, at phase 0.3, opens about 194.
    const double span = 70.0 + 190.0 * (0.5 - 0.5 * std::cos(2 * M_PI * phase));
    // Negative angles run clockwise in Qt. Adding half the span makes the arc grow evenly about
    // its middle, and two whole turns per cycle bring it back to the same angle, so the loop has
    // no jump.
    const double start = -phase * 720.0 - 90.0 + span / 2.0;
    QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawArc(r, int(start * 16), int(-span * 16));
    p.restore();
}

ProgressRing::ProgressRing(int diameter, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_anim(makeLoopAnimation(this, 1600)) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressRing::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor c = m_color.isValid() ? m_color : Theme::instance().colors().accent;
    const double side = std::min(width(), height());
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    drawRingFrame(p, box, m_anim->currentValue().toDouble(), c);
}

void ProgressRing::showEvent(QShowEvent*) {
    m_anim->start();
}
void ProgressRing::hideEvent(QHideEvent*) {
    m_anim->stop();
}

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::setRange(double minimum, double maximum) {
    m_min = minimum;
    m_max = maximum;
    update();
}

void ProgressBar::setValue(double value) {
    m_value = value;
    update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = Theme::instance().colors();
    const double mid = height() / 2.0;
    // Track: a hairline; the bar: 3 px with round ends.
    p.fillRect(QRectF(0, mid - 0.5, width(), 1), c.controlBottomBorder);
    // An empty or reversed range leaves the bare track and keeps a zero divisor out of the next
    // step.
    if (m_max <= m_min)
        return;
    // With 0 to 100, a value of 25 in 200 units of width fills 50; 130 fills all 200.
    const double f = std::clamp((m_value - m_min) / (m_max - m_min), 0.0, 1.0);
    const double x1 = std::min(double(width()), width() * f);
    if (x1 <= 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(c.accent);
    p.drawRoundedRect(QRectF(0, mid - 1.5, x1, 3), 1.5, 1.5);
}

}  // namespace fluent
