#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace fluent {

// Draws one frame of the indeterminate ring in `box`; `phase` runs from 0 to 1 per cycle.
void drawRingFrame(QPainter& p, const QRectF& box, double phase, const QColor& color);

// An indeterminate progress ring of a fixed diameter, in the accent colour unless given one.
// It animates only while visible.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(int diameter = 32, QWidget* parent = nullptr);
    int diameter() const { return m_diameter; }
    void setColor(const QColor& color);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    int m_diameter;
    QColor m_color;
    QVariantAnimation* m_anim;
};

// A thin progress bar: a value between minimum and maximum.
class ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);
    void setRange(double minimum, double maximum);
    void setValue(double value);
    double value() const { return m_value; }
    QSize sizeHint() const override { return {200, 6}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_min = 0, m_max = 100, m_value = 0;
};

// Starts a looping 0..1 animation that repaints `owner` on each frame.
QVariantAnimation* makeLoopAnimation(QWidget* owner, int durationMs);

}  // namespace fluent
