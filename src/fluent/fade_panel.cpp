/*
 * Fades a widget through one opacity animation that both directions share, and paints a row of
 * dots marking a position. Fading out plays the same 0 to 1 run backwards, and a flag set at each
 * start decides which signal the end of the run emits. The dots repaint when the theme, accent or
 * current index changes.
 */
#include "fluent/fade_panel.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>

#include "fluent/accent_colors.h"
#include "fluent/theme.h"

namespace fluent {

namespace {
constexpr int kDot = 8;
constexpr int kDotMargin = 4;
}  // namespace

FadePanel::FadePanel(QWidget* parent)
    : QWidget(parent),
      m_effect(new QGraphicsOpacityEffect(this)),
      m_anim(new QPropertyAnimation(m_effect, "opacity", this)) {
    // Starts invisible: nothing shows until fadeIn() or setOpacity().
    m_effect->setOpacity(0.0);
    setGraphicsEffect(m_effect);
    // The standard ease-in-out: cubic Bézier (0.42, 0) (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    m_anim->setEasingCurve(curve);
    m_anim->setDuration(800);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    connect(m_anim, &QAbstractAnimation::finished, this, [this] {
        if (m_forward) {
            Q_EMIT fadeInFinished();
        } else {
            Q_EMIT fadeOutFinished();
        }
    });
}

void FadePanel::setDuration(int ms) {
    m_anim->setDuration(ms);
}

void FadePanel::fadeIn() {
    m_forward = true;
    // Stopping first makes start() begin at the run's first value, so a fade-in called halfway
    // through a fade-out restarts from 0. A run cut short emits no finished signal.
    m_anim->stop();
    m_anim->setDirection(QAbstractAnimation::Forward);
    m_anim->start();
}

void FadePanel::fadeOut() {
    m_forward = false;
    m_anim->stop();
    m_anim->setDirection(QAbstractAnimation::Backward);
    m_anim->start();
}

double FadePanel::opacity() const {
    return m_effect->opacity();
}
void FadePanel::setOpacity(double opacity) {
    // Leaves a running fade going, whose next step overwrites this value.
    m_effect->setOpacity(opacity);
}

DotsIndicator::DotsIndicator(int count, QWidget* parent) : QWidget(parent), m_count(count) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto repaint = qOverload<>(&QWidget::update);
    connect(&Theme::instance(), &Theme::changed, this, repaint);
    connect(&Theme::instance(), &Theme::accentChanged, this, repaint);
}

void DotsIndicator::setCurrent(int index) {
    // Not range-checked: an index outside the row leaves every dot grey.
    m_current = index;
    update();
}

QSize DotsIndicator::sizeHint() const {
    return {m_count * (kDot + 2 * kDotMargin), kDot + 2};
}

void DotsIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor active = Theme::instance().colors().accent;
    const double y = (height() - kDot) / 2.0;
    // Centres the row: 3 dots take 48, so at width 60 it starts at 6 and the first dot at 10.
    const double x0 = (width() - m_count * (kDot + 2 * kDotMargin)) / 2.0;
    for (int i = 0; i < m_count; ++i) {
        p.setBrush(i == m_current ? active : AccentColors::borderGrey());
        p.drawEllipse(QRectF(x0 + i * (kDot + 2 * kDotMargin) + kDotMargin, y, kDot, kDot));
    }
}

}  // namespace fluent
