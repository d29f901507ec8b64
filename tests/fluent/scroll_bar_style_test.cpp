/*
 * Checks the scroll bar look from three sides: the geometry and hit areas ScrollBarStyle reports,
 * the pixels it paints, and what live widgets take from the application's style. The geometry and
 * painting checks need no widget: they fill a style option by hand and pass it straight to the
 * style. Painting reads its colours from the shared Theme object, which outlives a single test, so
 * the code that depends on it applies a light theme first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "fluent/combo_box.h"
#include "fluent/scroll_bar_style.h"
#include "fluent/theme.h"
#include "utilities/custom_theme.h"

namespace {

using fluent::ScrollBarStyle;

// The range starts at 0 and maximum is the last position, not the length of the content, so the
// share shown is pageStep / (maximum + pageStep). A maximum and a page step of 100 each mean half
// is shown.
QStyleOptionSlider barOption(Qt::Orientation orientation, QSize size, int maximum, int pageStep,
                             int position) {
    QStyleOptionSlider o;
    o.rect = QRect(QPoint(), size);
    o.orientation = orientation;
    o.minimum = 0;
    o.maximum = maximum;
    o.pageStep = pageStep;
    o.sliderPosition = position;
    o.sliderValue = position;
    o.subControls = QStyle::SC_All;
    o.direction = Qt::LeftToRight;
    o.state = QStyle::State_Enabled;
    if (orientation == Qt::Horizontal)
        o.state |= QStyle::State_Horizontal;
    return o;
}

TEST(ScrollBarStyleTest, HandleTracksTheShownShareWithinTheTrack) {
    const ScrollBarStyle style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ScrollBarExtent), 12);
    // Third case: 200 × 100 / (300 + 100) makes the handle 50 long, which leaves 150 to travel;
    // half way is 75, and the 2 before the track brings it to 77. In the fourth the share is under
    // one pixel, so the minimum of 32 takes over.
    struct Case {
        Qt::Orientation orientation;
        int maximum, pageStep, position;
        QRect handle;
    };
    // A 12 × 204 bar: the track runs from 2 to 201 (200 long), clear of both ends.
    const Case cases[] = {
        {Qt::Vertical, 100, 100, 0, QRect(0, 2, 12, 100)},      // half shown, at the top
        {Qt::Vertical, 100, 100, 100, QRect(0, 102, 12, 100)},  // at the bottom
        {Qt::Vertical, 300, 100, 150, QRect(0, 77, 12, 50)},    // a quarter shown, half way
        {Qt::Vertical, 100000, 10, 0, QRect(0, 2, 12, 32)},     // never below 32
        {Qt::Vertical, 0, 10, 0, QRect(0, 2, 12, 200)},         // nothing to scroll: whole track
        {Qt::Horizontal, 100, 100, 100, QRect(102, 0, 100, 12)},
    };
    for (const Case& c : cases) {
        const QSize size = c.orientation == Qt::Vertical ? QSize(12, 204) : QSize(204, 12);
        const QStyleOptionSlider o =
            barOption(c.orientation, size, c.maximum, c.pageStep, c.position);
        const QRect handle =
            style.subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider);
        EXPECT_EQ(handle, c.handle) << c.maximum << " " << c.pageStep << " " << c.position;
        // The pages fill the track either side of the handle; there are no arrow buttons.
        const QRect before =
            style.subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSubPage);
        const QRect after =
            style.subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarAddPage);
        const bool vertical = c.orientation == Qt::Vertical;
        // For the half-way case this is 75 + 50 + 75. A gap or an overlap between the parts would
        // move the sum off 200.
        EXPECT_EQ(vertical ? before.height() + handle.height() + after.height()
                           : before.width() + handle.width() + after.width(),
                  200);
        EXPECT_TRUE(
            style.subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarAddLine).isEmpty());
        EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &o, handle.center()),
                  QStyle::SC_ScrollBarSlider);
    }
}

// The columns the handle covers in a drawn 12 × 100 bar, half of it shown.
QPair<int, int> handleColumns(bool hovered) {
    setPrimaryColor(QColor::fromRgba(0xFF464EB8));
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    const ScrollBarStyle style;
    // The track is 96 long here, from 2 to 97, so the handle covers rows 2 to 49. Row 25, read
    // below, crosses its middle, and row 90 lies well past its end.
    QStyleOptionSlider o = barOption(Qt::Vertical, QSize(12, 100), 100, 100, 0);
    if (hovered) {
        o.state |= QStyle::State_MouseOver;
        o.activeSubControls = QStyle::SC_ScrollBarSlider;
    }
    QImage image(12, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    style.drawComplexControl(QStyle::CC_ScrollBar, &o, &painter);
    painter.end();
    const QRgb handle = fluent::Theme::instance().colors().scrollHandle.rgba();
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        // An exact match is asked for, so a column blended at a soft edge does not count.
        if (image.pixel(x, 25) != handle)
            continue;
        if (first < 0)
            first = x;
        last = x;
    }
    // The track below the handle stays clear.
    for (int x = 0; x < image.width(); ++x) EXPECT_EQ(qAlpha(image.pixel(x, 90)), 0) << x;
    return {first, last};
}

TEST(ScrollBarStyleTest, HandleIsAThinBarThatWidensUnderThePointer) {
    // Both stay centred in the 12 columns: 6 wide with 3 free on either side, then 8 wide with 2
    // free.
    EXPECT_EQ(handleColumns(false), qMakePair(3, 8));
    EXPECT_EQ(handleColumns(true), qMakePair(2, 9));
}

TEST(ScrollBarStyleTest, TheApplicationsScrollBarsTakeIt) {
    setPrimaryColor(QColor::fromRgba(0xFF464EB8));
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    QScrollBar bar(Qt::Vertical);
    bar.ensurePolished();
    EXPECT_NE(dynamic_cast<const ScrollBarStyle*>(QApplication::style()), nullptr);
    // With no sheet of its own, the bar can only get its width of 12 from outside itself.
    EXPECT_TRUE(bar.styleSheet().isEmpty());
    EXPECT_EQ(bar.sizeHint().width(), 12);
}

// Counts the menus made while it lives.
class MenuCounter : public QObject {
public:
    MenuCounter() { qApp->installEventFilter(this); }
    int menus = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sits on the application, so it sees events for its widgets without knowing
        // them; a menu is counted when it is polished.
        if (event->type() == QEvent::Polish && qobject_cast<QMenu*>(watched))
            ++menus;
        return false;
    }
};

TEST(ScrollBarStyleTest, DropDownsOpenAListAndBuildNoMenuForIt) {
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), false));
    // Made before the combo box, so that menus polished during its construction, its polishing and
    // its palette change are counted too.
    MenuCounter counter;
    fluent::ComboBox combo;
    combo.addOption(QStringLiteral("One"), 1);
    combo.ensurePolished();
    combo.setPalette(QPalette(Qt::red));
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, &combo), 0);
    EXPECT_EQ(combo.style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, &combo), 0);
    EXPECT_EQ(counter.menus, 0);
}

}  // namespace
