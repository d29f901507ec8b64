#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// One section of a ring chart: its share of the whole, title and colour.
struct DonutSection {
    double value = 0;  // a negative value draws as nothing; its title stays
    QString title;
    QColor color;
};

// A ring chart drawn by the widget itself: the sections clockwise from the top, their share
// of the sum of the values, with a gap in the card colour between them; each title in white
// along the middle of the ring, upright, where its section's arc is long enough to hold it.
// The ring's outer diameter and its hole are fractions of the widget's shorter side.
class DonutChart : public QWidget {
    Q_OBJECT
public:
    explicit DonutChart(QWidget* parent = nullptr);

    void setSections(QList<DonutSection> sections);
    const QList<DonutSection>& sections() const { return m_sections; }
    // Whether section `index` shows its title at the current size.
    bool isTitleShown(int index) const;

    void setRingSize(double outer, double hole);
    void setGap(int gap);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double outerRadius() const;
    double innerRadius() const;
    QFont titleFont() const;

    QList<DonutSection> m_sections;
    double m_outer = 0.6;
    double m_hole = 0.4;
    int m_gap = 2;
};
