/*
 * Paints a ring of sections whose angles are their values' shares of the total. The setters store
 * their input and ask for a repaint; paintEvent() works out the geometry afresh from the widget's
 * current size and draws the sections first, the titles last. It asks isTitleShown() about each
 * section it draws, so the public answer and the picture agree.
 */
#include "components/donut_chart.h"

#include "fluent/accent_colors.h"
#include "fluent/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

DonutChart::DonutChart(QWidget* parent) : QWidget(parent) {
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this,
            qOverload<>(&QWidget::update));
}

void DonutChart::setSections(QList<DonutSection> sections) {
    m_sections = std::move(sections);
    update();
}

void DonutChart::setRingSize(double outer, double hole) {
    m_outer = outer;
    m_hole = hole;
    update();
}

// A gap of 0 makes a cosmetic pen, which still draws a line one pixel wide.
void DonutChart::setGap(int gap) {
    m_gap = gap;
    update();
}

double DonutChart::outerRadius() const {
    return std::min(width(), height()) * m_outer / 2.0;
}

double DonutChart::innerRadius() const {
    return std::min(width(), height()) * m_hole / 2.0;
}

QFont DonutChart::titleFont() const {
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    return f;
}

bool DonutChart::isTitleShown(int index) const {
    if (index < 0 || index >= m_sections.size())
        return false;
    double total = 0;
    for (const DonutSection& s : m_sections) total += std::max(0.0, s.value);
    const double value = std::max(0.0, m_sections[index].value);
    if (total <= 0 || value <= 0)
        return false;
    // Measured along the middle of the ring: with radii 60 and 40 and a quarter share, the arc is
    // a quarter of the circumference at radius 50, about 78.5, so a title up to 74.5 wide fits
    // with 4 to spare.
    const double middle = (outerRadius() + innerRadius()) / 2.0;
    const double arc = value / total * 2.0 * M_PI * middle;
    return QFontMetricsF(titleFont()).horizontalAdvance(m_sections[index].title) + 4.0 <= arc;
}

void DonutChart::paintEvent(QPaintEvent*) {
    double total = 0;
    for (const DonutSection& s : m_sections) total += std::max(0.0, s.value);
    // Also keeps the shares below from being divided by zero.
    if (total <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double outer = outerRadius(), inner = innerRadius();
    const QRectF outerBox(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
    // The gap is a border in the card's colour, as if the ring were cut out of the card.
    const QPen gap(fluent::Theme::instance().colors().card, m_gap);

    double start = 0;  // degrees clockwise from the top
    struct Title {
        QString text;
        double middle;
    };
    QList<Title> titles;
    for (int i = 0; i < m_sections.size(); ++i) {
        const DonutSection& s = m_sections[i];
        const double span = std::max(0.0, s.value) / total * 360.0;
        if (span <= 0)
            continue;
        // QPainterPath counts degrees anticlockwise from three o'clock.
        QPainterPath path;
        // Clockwise along the outer arc, then back along the inner one. With start 90 and span 90,
        // the outer arc runs from 0 to -90 (three to six o'clock) and the inner from -90 back to
        // 0; arcTo() adds the straight side between them and closeSubpath() the other.
        path.arcMoveTo(outerBox, 90.0 - start);
        path.arcTo(outerBox, 90.0 - start, -span);
        path.arcTo(innerBox, 90.0 - start - span, span);
        path.closeSubpath();
        // A whole ring has no neighbour to part from, and the pen would draw a seam at the top.
        p.setPen(span >= 360.0 ? Qt::NoPen : gap);
        p.setBrush(s.color);
        p.drawPath(path);
        if (isTitleShown(i))
            titles.append({s.title, start + span / 2.0});
        start += span;
    }

    // The titles wait until the loop is done, so that no later section or gap covers them.
    p.setFont(titleFont());
    p.setPen(fluent::AccentColors::onAccent());
    const double radius = (outer + inner) / 2.0;
    const QFontMetricsF fm(titleFont());
    for (const Title& t : titles) {
        const double a = qDegreesToRadians(t.middle);
        // The angle runs clockwise from the top and y grows downwards: 90 gives the point at the
        // right, 180 the one at the bottom.
        const QPointF at(centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a));
        // Along the ring, turned over on the lower half so that it reads upright.
        const double turn = std::fmod(t.middle, 360.0);
        // A title at 135 is turned by -45, while one at 45 keeps its 45.
        const double rotation = turn > 90.0 && turn < 270.0 ? turn - 180.0 : turn;
        p.save();
        p.translate(at);
        p.rotate(rotation);
        const QRectF box(-fm.horizontalAdvance(t.text) / 2.0, -fm.height() / 2.0,
                         fm.horizontalAdvance(t.text), fm.height());
        p.drawText(box, Qt::AlignCenter, t.text);
        p.restore();
    }
}
