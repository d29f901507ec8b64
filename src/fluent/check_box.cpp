/*
 * Paints check boxes and radio buttons in the theme's colours, leaving state, clicks and keys to
 * the Qt base classes. Both paint a 20 px mark at the left and hand the text to drawLabel(), while
 * toggleSize() gives the size for the same arrangement, so the two must agree on kBox and kGap. A
 * theme change only asks for a repaint, which reads the colours anew.
 */
#include "fluent/check_box.h"

#include <QPainter>
#include <QPainterPath>

#include "fluent/accent_colors.h"
#include "fluent/theme.h"

namespace fluent {

namespace {
constexpr int kBox = 20;
constexpr int kGap = 8;

QSize toggleSize(const QAbstractButton* b) {
    const QFontMetrics fm(b->font());
    // A 60 px label gives 20 + 8 + 60 + 2 = 90 px; without a label the gap goes too and 22 are
    // left.
    const int textWidth = b->text().isEmpty() ? 0 : kGap + fm.horizontalAdvance(b->text());
    return {kBox + textWidth + 2, std::max(32, fm.height())};
}

void drawLabel(QPainter& p, const QAbstractButton* b) {
    const auto& c = Theme::instance().colors();
    p.setPen(b->isEnabled() ? c.text : c.disabledText);
    p.drawText(QRectF(kBox + kGap, 0, b->width() - kBox - kGap, b->height()),
               Qt::AlignLeft | Qt::AlignVCenter, b->text());
}
}  // namespace

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setAttribute(Qt::WA_Hover);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

QSize CheckBox::sizeHint() const {
    return toggleSize(this);
}

void CheckBox::paintEvent(QPaintEvent*) {
    const auto& c = Theme::instance().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle is 19 px wide and set in by half a pixel, so a 1 px outline centred on it
    // covers 20 whole pixels. At a height of 32 its top is (32 - 20) / 2 + 0.5 = 6.5.
    const QRectF box(0.5, (height() - kBox) / 2.0 + 0.5, kBox - 1, kBox - 1);
    // A partly checked box is filled as well; only the mark inside differs.
    const bool on = checkState() != Qt::Unchecked;
    if (on) {
        QColor fill = isEnabled() ? c.accent : c.disabledText;
        if (isDown())
            fill = withOpacity(fill, 0.8);
        else if (underMouse())
            fill = withOpacity(fill, 0.9);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 4, 4);
        QPen tick(AccentColors::onAccent(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        if (checkState() == Qt::PartiallyChecked) {
            p.drawLine(QPointF(box.left() + 5, box.center().y()),
                       QPointF(box.right() - 5, box.center().y()));
        } else {
            // At a height of 32 the tick runs from (5.5, 16) down to (8.7, 19.2) and up to (15,
            // 12.5).
            QPainterPath path;
            path.moveTo(box.left() + 5, box.center().y());
            path.lineTo(box.left() + 8.2, box.center().y() + 3.2);
            path.lineTo(box.right() - 4.5, box.top() + 6);
            p.drawPath(path);
        }
    } else {
        p.setPen(QPen(isEnabled() ? c.secondaryText : c.disabledText, 1));
        p.setBrush(underMouse() && isEnabled() ? c.subtleHover : QColor(Qt::transparent));
        p.drawRoundedRect(box, 4, 4);
    }
    drawLabel(p, this);
}

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setAttribute(Qt::WA_Hover);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

QSize RadioButton::sizeHint() const {
    return toggleSize(this);
}

void RadioButton::paintEvent(QPaintEvent*) {
    const auto& c = Theme::instance().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0.5, (height() - kBox) / 2.0 + 0.5, kBox - 1, kBox - 1);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? c.accent : c.disabledText);
        p.drawEllipse(box);
        // With the 1 added below, the dot's radius is 4.5 at rest, 5 while pressed and 4 under the
        // pointer, in a disc of radius 9.5.
        const double inner = isDown() ? 4.0 : (underMouse() ? 3.0 : 3.5);
        p.setBrush(AccentColors::onAccent());
        p.drawEllipse(box.center(), inner + 1, inner + 1);
    } else {
        p.setPen(QPen(isEnabled() ? c.secondaryText : c.disabledText, 1));
        p.setBrush(underMouse() && isEnabled() ? c.subtleHover : QColor(Qt::transparent));
        p.drawEllipse(box);
    }
    drawLabel(p, this);
}

}  // namespace fluent
