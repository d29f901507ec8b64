/*
 * Gives Fusion's scroll bars a thin look and answers some combo box measurements itself, passing
 * other requests on to the base style. Scroll bar geometry is worked out in one place:
 * subControlRect splits the track into the handle and the page areas on either side, and
 * drawComplexControl asks it for the handle before painting. The painted shape therefore sits
 * inside the rectangle that other callers are given. The style keeps no state of its own; its
 * answers come from the option, the widget and the theme.
 */
#include "fluent/scroll_bar_style.h"

#include "fluent/combo_box.h"
#include "fluent/theme.h"

#include <QFrame>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

namespace fluent {

namespace {
constexpr int kExtent = 12;
constexpr int kHandleMinimum = 32;

// A drop-down's list runs its bar the popup's whole height; elsewhere the track keeps clear
// of the corners by two units at each end.
int trackMargin(const QWidget* widget) {
    // Matched by class name because the popup's container is private to Qt. Without a widget the
    // margin is 2, so a bar 300 units long has a track of 296.
    return widget && widget->window()->inherits("QComboBoxPrivateContainer") ? 0 : 2;
}
}  // namespace

ScrollBarStyle::ScrollBarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int ScrollBarStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const {
    // Fusion's menu-like popup makes a drop-down build and polish a throwaway menu, for its
    // palette, when it is made and at every palette change; the sheet turns it off later.
    if (hint == SH_ComboBox_Popup)
        return 0;
    // The list draws the popup's border itself.
    if (hint == SH_ComboBox_PopupFrameStyle && qobject_cast<const ComboBox*>(widget))
        return QFrame::NoFrame;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize ScrollBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                       const QSize& contents, const QWidget* widget) const {
    if (type == CT_ComboBox && qobject_cast<const ComboBox*>(widget))
        return ComboBox::faceSize(contents);
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

int ScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                const QWidget* widget) const {
    switch (metric) {
        case PM_ScrollBarExtent:
            return kExtent;
        case PM_ScrollBarSliderMin:
            return kHandleMinimum;
        case PM_SmallIconSize:
            // A drop-down's icons, whatever the screen's density.
            if (qobject_cast<const ComboBox*>(widget))
                return ComboBox::kIconSize;
            return QProxyStyle::pixelMetric(metric, option, widget);
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QRect ScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                     SubControl sub, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const bool vertical = bar->orientation == Qt::Vertical;
    const int margin = trackMargin(widget);
    const QRect track = vertical ? bar->rect.adjusted(0, margin, 0, -margin)
                                 : bar->rect.adjusted(margin, 0, -margin, 0);
    const int length = std::max(0, vertical ? track.height() : track.width());
    // Widened before subtracting, since the ends of an int range can differ by more than an int
    // holds.
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int handle = length;
    if (range > 0) {
        // The handle's share of the track is the page's share of the content: 200 units of track,
        // a page of 100 and a range of 300 give 200 * 100 / 400 = 50.
        const qint64 shown = qint64(length) * bar->pageStep / (range + bar->pageStep);
        // A range of 9900 would give 2, raised to 32. On a track shorter than 32 the lower bound
        // drops to the track's length, as std::clamp needs its bounds in order.
        handle = int(std::clamp<qint64>(shown, std::min(kHandleMinimum, length), length));
    }
    // The handle travels over what it leaves free: position 150 in 0 to 300 puts that 50-unit
    // handle at 75 of 150.
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                              length - handle, bar->upsideDown);
    const auto along = [&](int from, int size) {
        const QRect r = vertical ? QRect(track.left(), track.top() + from, track.width(), size)
                                 : QRect(track.left() + from, track.top(), size, track.height());
        // A right-to-left layout mirrors a horizontal bar; a vertical one stays put.
        return vertical ? r : visualRect(bar->direction, bar->rect, r);
    };
    // The two page areas and the handle tile the track without gaps: in the example 0 to 75, 75 to
    // 125 and 125 to 200.
    switch (sub) {
        case SC_ScrollBarGroove:
            return track;
        case SC_ScrollBarSlider:
            return along(start, handle);
        case SC_ScrollBarSubPage:
            return along(0, start);
        case SC_ScrollBarAddPage:
            return along(start + handle, length - start - handle);
        default:  // no arrow buttons
            return {};
    }
}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (!(bar->subControls & SC_ScrollBarSlider))
        return;
    const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (handle.isEmpty())
        return;
    const bool hovered =
        (bar->state & State_MouseOver) && (bar->activeSubControls & SC_ScrollBarSlider);
    // Of 12 units across, the insets leave 8 or 6, and a radius of half that gives fully round
    // ends.
    const int inset = hovered ? 2 : 3;
    const qreal radius = hovered ? 4 : 3;
    const QRect shape = bar->orientation == Qt::Vertical ? handle.adjusted(inset, 0, -inset, 0)
                                                         : handle.adjusted(0, inset, 0, -inset);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::instance().colors().scrollHandle);
    painter->drawRoundedRect(QRectF(shape), radius, radius);
    painter->restore();
}

}  // namespace fluent
