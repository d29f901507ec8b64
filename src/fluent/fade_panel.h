#pragma once

#include <QColor>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace fluent {

// A container whose content fades in and out (opacity 0 to 1 on an ease-in-out curve,
// 800 ms unless changed). fadeInFinished()/fadeOutFinished() fire when a run ends.
class FadePanel : public QWidget {
    Q_OBJECT
public:
    explicit FadePanel(QWidget* parent = nullptr);
    void setDuration(int ms);
    void fadeIn();
    void fadeOut();
    double opacity() const;
    void setOpacity(double opacity);

Q_SIGNALS:
    void fadeInFinished();
    void fadeOutFinished();

private:
    QGraphicsOpacityEffect* m_effect;
    QPropertyAnimation* m_anim;
    bool m_forward = true;
};

// A row of dots, one per item; the current one in the accent colour, the others grey.
class DotsIndicator : public QWidget {
    Q_OBJECT
public:
    explicit DotsIndicator(int count, QWidget* parent = nullptr);
    int count() const { return m_count; }
    void setCurrent(int index);
    int current() const { return m_current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_count;
    int m_current = 0;
};

}  // namespace fluent
