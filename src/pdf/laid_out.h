#pragma once

#include "pdf/pdf_style.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace pdf {

// One drawing step of a laid-out page, in page coordinates (points, origin at
// the top-left corner, y growing downwards). The writer turns these into PDF
// operators one to one, so tests can check geometry here instead of parsing the
// file.
struct DrawOp {
    enum class Kind : quint8 {
        Rect,      // rect filled with `fill`, its border of `lineWidth` in `stroke` inside it
        Line,      // from rect.topLeft() to rect.bottomRight(), `lineWidth` in `stroke`
        Text,      // one line of text; rect is its ink box: x, line top, width, line height
        PushClip,  // later steps are clipped to rect until the matching PopClip
        PopClip,
    };

    Kind kind = Kind::Rect;
    QRectF rect;
    Color fill = kNoColor;
    Color stroke = kNoColor;
    double lineWidth = 0;
    double radius = 0;

    // Text only; written in WinAnsi bytes.
    QString text;
    Font font = Font::Helvetica;
    double fontSize = 0;
    double baseline = 0;  // y of the baseline
    Color color = kBlack;
};

namespace detail {
struct PagePlan;
}

// A laid-out page: where every frame stands. Its drawing steps are made on
// request, so a long document never holds them all at once.
class LaidOutPage {
public:
    LaidOutPage(double width, double height, std::shared_ptr<const detail::PagePlan> plan);

    // Appends the page's drawing steps to `out`.
    void paint(std::vector<DrawOp>& out) const;
    std::vector<DrawOp> ops() const;

    double width = 0;
    double height = 0;

private:
    std::shared_ptr<const detail::PagePlan> m_plan;
};

// The result of laying out a document. It shares only immutable data, so it
// may be handed to another thread for writing.
struct LaidOutDocument {
    std::vector<LaidOutPage> pages;
};

}  // namespace pdf
