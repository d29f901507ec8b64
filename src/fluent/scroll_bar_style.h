#pragma once

#include <QProxyStyle>

namespace fluent {

// The application's style: Fusion, with the kit's thin scroll bars. A transparent track
// 12 units across with no arrow buttons; the handle a rounded bar of the theme's handle
// colour, at least 32 units long, that widens when the pointer is over it. Drawn here, not
// by a style sheet: a sheet on each scroll bar cost more to set than the bar itself.
// A drop-down opens a list, as the kit's sheet has it, from the moment it is made.
class ScrollBarStyle : public QProxyStyle {
public:
    ScrollBarStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};

}  // namespace fluent
