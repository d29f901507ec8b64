#pragma once

#include <QColor>
#include <QFrame>

class QVBoxLayout;

namespace fluent {

// A rounded panel with the theme's card fill and a subtle border; holds a vertical layout
// with 12 px padding by default.
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr);
    QVBoxLayout* layout() const { return m_layout; }
    void setPadding(int padding);
    void setRadius(int radius);
    // A fixed fill or border instead of the theme's; invalid colours restore the theme's.
    void setBackgroundColor(const QColor& color);
    void setBorderColor(const QColor& color);
    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVBoxLayout* m_layout;
    int m_radius = 4;
    QColor m_background, m_border;
};

}  // namespace fluent
