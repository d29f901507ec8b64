#pragma once

// Internals of the layout engine, shared by the block, table and document code.

#include "pdf/blocks.h"
#include "pdf/laid_out.h"

#include <QPointF>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace pdf::detail {

inline constexpr double kEpsilon = 1e-6;

// The texts of a layout that hold characters outside its set, each counted once however
// often it is measured: the document names the first and counts the others.
class InvalidTexts {
public:
    void note(const EncodedText& text, CharacterSet set);
    bool isEmpty() const { return m_count == 0; }
    // Throws the InvalidCharactersError that names them.
    [[noreturn]] void raise() const;

private:
    QList<char32_t> m_characters;  // of all of them, distinct, in order of appearance
    QString m_first;
    qsizetype m_count = 0;
    QSet<const QChar*> m_seen;  // a text laid out again (a header on each page) shares its data
};

struct LayoutContext {
    CharacterSet characters = CharacterSet::WinAnsi;
    InvalidTexts* invalid = nullptr;  // none: the first such text throws at once

    // Notes a text that holds a character outside the set.
    void check(const EncodedText& text) const {
        if (!text.fits(characters))
            refuse(text);
    }

private:
    void refuse(const EncodedText& text) const;
};

// Width bounds given to a block; heights are never bounded while laying out.
struct Constraints {
    double minWidth = 0;
    double maxWidth = 0;
    static Constraints tight(double w) { return {w, w}; }
    static Constraints loose(double w) { return {0, w}; }
    double clamp(double w) const { return std::max(minWidth, std::min(w, maxWidth)); }
};

// Appends drawing steps, offset to where a frame is painted.
class Painter {
public:
    explicit Painter(std::vector<DrawOp>& ops) : m_ops(ops) {}
    void add(DrawOp op, QPointF origin);
    void rect(const QRectF& r, Color fill, Color stroke = kNoColor, double lineWidth = 0,
              double radius = 0);
    void line(QPointF from, QPointF to, Color color, double width);
    void pushClip(const QRectF& r);
    void popClip();

private:
    std::vector<DrawOp>& m_ops;
};

// A piece of a split frame: the part that fits and the part that continues.
struct SplitFrames;

// Lines drawn once over a run of frames that stand one below the other on a
// page, such as a table's borders over the rows of one page.
class Grid {
public:
    virtual ~Grid() = default;
    // `edges` are the tops of the frames and the bottom of the last, ascending.
    virtual void paint(Painter& painter, double x, const std::vector<double>& edges) const = 0;
};

// A laid-out block: its size, and how to paint it at a place. Frames do not
// change once made, so a page may be painted on any thread.
class Frame {
public:
    virtual ~Frame() = default;
    virtual void paint(Painter& painter, QPointF origin) const = 0;
    // Frames that can continue on another page split themselves; `first` is
    // null when no part fits in `height`.
    virtual SplitFrames split(double height) const;
    // The grid drawn over this frame and its neighbours of the same grid.
    virtual const Grid* grid() const { return nullptr; }

    double width = 0;
    double height = 0;
};
using FramePtr = std::shared_ptr<const Frame>;

struct SplitFrames {
    FramePtr first;
    FramePtr rest;  // null when nothing is left, or what is left is dropped
};

// One unit of a flowing section: the paginator places items one after another
// and breaks pages only between them (or inside a splittable one).
struct FlowItem {
    enum class Kind : quint8 {
        Content,
        Space,        // dropped at a page break
        RepeatBegin,  // `frame` is repeated at the top of every page until RepeatEnd
        RepeatEnd,
    };
    Kind kind = Kind::Content;
    FramePtr frame;
    FramePtr atPageTop;  // placed instead of `frame` where the item opens a page; null: frame
    double x = 0;
    double height = 0;
    bool keepWithNext = false;  // never the last content of a page when what follows could fit
    bool splittable = false;    // frame->split() may cut it
    bool splitInPlace = false;  // cut where it stands rather than first moving to a fresh page
};

// Frames keep the node they were laid out from alive (shared_from_this), since
// they point into its text and styles.
class Node : public std::enable_shared_from_this<Node> {
public:
    virtual ~Node() = default;
    virtual FramePtr layout(const Constraints& c, const LayoutContext& ctx) const = 0;
    // The width the block takes when nothing limits it.
    virtual double intrinsicWidth(const LayoutContext& ctx) const = 0;
    // The flow items of the block placed on a page of content width `width`.
    // By default the whole block is one item.
    virtual void flow(double width, const LayoutContext& ctx, std::vector<FlowItem>& out) const;
};

// The node a row treats as a fixed gap, and the one it treats as flexible.
class SpacerNode : public Node {
public:
    explicit SpacerNode(double size) : size(size) {}
    FramePtr layout(const Constraints& c, const LayoutContext& ctx) const override;
    double intrinsicWidth(const LayoutContext&) const override { return 0; }
    void flow(double width, const LayoutContext& ctx, std::vector<FlowItem>& out) const override;
    double size;
};

class FlexNode : public Node {
public:
    FlexNode(Block child, double factor) : child(std::move(child)), factor(factor) {}
    FramePtr layout(const Constraints& c, const LayoutContext& ctx) const override;
    double intrinsicWidth(const LayoutContext& ctx) const override;
    Block child;
    double factor;
};

// Frames placed on a page, painted in order; neighbours that share a grid
// get it painted once over all of them.
struct Placement {
    FramePtr frame;
    QPointF at;
    std::optional<QRectF> clip;
};
void paintPlacements(Painter& painter, const std::vector<Placement>& placements);

struct PagePlan {
    std::vector<Placement> placements;  // the content, then header and footer
};

// An empty frame of a given size.
FramePtr emptyFrame(double width, double height);

// Lays out a possibly empty block.
FramePtr layoutBlock(const Block& b, const Constraints& c, const LayoutContext& ctx);
double intrinsicWidthOf(const Block& b, const LayoutContext& ctx);

}  // namespace pdf::detail
