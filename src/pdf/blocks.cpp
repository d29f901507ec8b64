/*
 * Turns blocks into measured frames, and frames into a list of draw operations. Each builder
 * converts to a Block holding a shared, immutable node. A node answers three questions: the width
 * it would like (intrinsicWidth), its frame under given constraints (layout), and the separate
 * items it offers to a page (flow). Rows ask for widths before they lay out their children;
 * columns pass flow on to theirs. Frames hold sizes and relative offsets, and only painting adds
 * the absolute origin.
 */
#include "pdf/blocks.h"

#include "pdf/layout_node.h"
#include "pdf/text_layout.h"

namespace pdf {
namespace detail {

// --- characters outside the set -----------------------------------------------------------

void InvalidTexts::note(const EncodedText& text, CharacterSet set) {
    // The key is the address of the character data, so a text laid out several times counts once,
    // while equal texts stored separately count separately.
    if (m_seen.contains(text.text.constData()))
        return;
    m_seen.insert(text.text.constData());
    // Only the first text is kept for the message; later ones add to the count and to the list of
    // distinct characters.
    if (m_count++ == 0)
        m_first = text.text;
    for (char32_t c : invalidCharacters(text.text, set))
        if (!m_characters.contains(c))
            m_characters.append(c);
}

void InvalidTexts::raise() const {
    // The last argument counts the other texts: three noted texts give 2. At least one must have
    // been noted before this call.
    throw InvalidCharactersError(m_characters, m_first, m_count - 1);
}

// With a collector the text is noted and layout goes on, so one run can gather the bad characters
// of many texts. Without one, this text alone raises the error at once.
void LayoutContext::refuse(const EncodedText& text) const {
    if (invalid) {
        invalid->note(text, characters);
        return;
    }
    InvalidTexts alone;
    alone.note(text, characters);
    alone.raise();
}

// --- painting and shared pieces -----------------------------------------------------------

void Painter::add(DrawOp op, QPointF origin) {
    // The operation arrives relative to the origin. The baseline is a separate vertical position,
    // so it has to move along with the rectangle.
    op.rect.translate(origin);
    op.baseline += origin.y();
    m_ops.push_back(std::move(op));
}

// The top byte of a colour is its opacity, and 0 there means nothing to draw. A stroke also needs
// a positive width; with neither fill nor stroke no operation is added.
void Painter::rect(const QRectF& r, Color fill, Color stroke, double lineWidth, double radius) {
    const bool stroked = (stroke >> 24) != 0 && lineWidth > 0;
    if ((fill >> 24) == 0 && !stroked)
        return;
    DrawOp op;
    op.kind = DrawOp::Kind::Rect;
    op.rect = r;
    op.fill = fill;
    op.stroke = stroked ? stroke : kNoColor;
    op.lineWidth = stroked ? lineWidth : 0;
    op.radius = radius;
    m_ops.push_back(std::move(op));
}

void Painter::line(QPointF from, QPointF to, Color color, double width) {
    if ((color >> 24) == 0 || width <= 0)
        return;
    DrawOp op;
    op.kind = DrawOp::Kind::Line;
    // The corners carry the two end points, so the size may be negative: from (10, 50) to (40, 20)
    // the height is -30. Normalizing the rectangle would turn this into the other diagonal.
    op.rect = QRectF(from, to);
    op.stroke = color;
    op.lineWidth = width;
    m_ops.push_back(std::move(op));
}

// Stays in force for the operations that follow until popClip(), so the two must be called in
// pairs.
void Painter::pushClip(const QRectF& r) {
    DrawOp op;
    op.kind = DrawOp::Kind::PushClip;
    op.rect = r;
    m_ops.push_back(std::move(op));
}

void Painter::popClip() {
    DrawOp op;
    op.kind = DrawOp::Kind::PopClip;
    m_ops.push_back(std::move(op));
}

// The default for frames that do not override it: an empty result, whatever the argument.
SplitFrames Frame::split(double) const {
    return {};
}

// Paints the placements in order and draws the grid lines of a table once per unbroken run of its
// pieces. The edges hold the top of the first piece and then the bottom of each one: pieces 20
// high at y 100 and 120 give 100, 120, 140.
void paintPlacements(Painter& painter, const std::vector<Placement>& placements) {
    const Grid* grid = nullptr;
    double gridX = 0;
    std::vector<double> edges;
    auto flush = [&] {
        if (grid)
            grid->paint(painter, gridX, edges);
        grid = nullptr;
        edges.clear();
    };
    for (const Placement& p : placements) {
        // The clip covers the frame's content only; it is lifted before the grid is drawn.
        if (p.clip)
            painter.pushClip(*p.clip);
        p.frame->paint(painter, p.at);
        if (p.clip)
            painter.popClip();
        const Grid* g = p.frame->grid();
        // A match with the current grid implies that a run is open, so the edges are not empty
        // when back() is read. The tolerance absorbs rounding in the summed heights.
        const bool continues =
            g && g == grid && p.at.x() == gridX && std::abs(p.at.y() - edges.back()) < kEpsilon;
        if (!continues) {
            // Comes after the current frame is painted, so the finished run's lines land on top of
            // both its own content and this frame.
            flush();
            if (!g)
                continue;
            grid = g;
            gridX = p.at.x();
            edges.push_back(p.at.y());
        }
        const double bottom = p.at.y() + p.frame->height;
        // A clipped piece ends where its clip does, so the closing line sits at the visible cut
        // and not at the hidden bottom.
        edges.push_back(p.clip ? std::min(bottom, p.clip->bottom()) : bottom);
    }
    // The last run has no following placement to end it.
    flush();
}

// A node that does not override this offers itself as one item, laid out at exactly the given
// width.
void Node::flow(double width, const LayoutContext& ctx, std::vector<FlowItem>& out) const {
    FlowItem item;
    item.frame = layout(Constraints::tight(width), ctx);
    item.height = item.frame->height;
    out.push_back(std::move(item));
}

namespace {

class EmptyFrame : public Frame {
public:
    void paint(Painter&, QPointF) const override {}
};

// Children painted at offsets from the frame's origin.
class GroupFrame : public Frame {
public:
    void paint(Painter& painter, QPointF origin) const override {
        // Later children paint over earlier ones where they overlap.
        for (const auto& [offset, child] : children) child->paint(painter, origin + offset);
    }
    std::vector<std::pair<QPointF, FramePtr>> children;
};

}  // namespace

FramePtr emptyFrame(double width, double height) {
    auto f = std::make_shared<EmptyFrame>();
    f->width = width;
    f->height = height;
    return f;
}

// An empty block has no node to ask, so it is answered here: the least allowed width and no
// height. Containers can therefore hold empty blocks without testing for them.
FramePtr layoutBlock(const Block& b, const Constraints& c, const LayoutContext& ctx) {
    if (b.isEmpty())
        return emptyFrame(c.minWidth, 0);
    return b.node()->layout(c, ctx);
}

double intrinsicWidthOf(const Block& b, const LayoutContext& ctx) {
    return b.isEmpty() ? 0 : b.node()->intrinsicWidth(ctx);
}

// --- spacer and flex ------------------------------------------------------------------------

FramePtr SpacerNode::layout(const Constraints& c, const LayoutContext&) const {
    // The size is taken as a height here. A row never gets this far with a spacer: it recognizes
    // the node and uses the size as a width.
    return emptyFrame(c.minWidth, size);
}

void SpacerNode::flow(double, const LayoutContext&, std::vector<FlowItem>& out) const {
    FlowItem item;
    // Marks the item as a gap, which sets it apart from content at a page break.
    item.kind = FlowItem::Kind::Space;
    item.frame = emptyFrame(0, size);
    item.height = size;
    out.push_back(std::move(item));
}

// Outside a row the wrapper is transparent, since the factor is read only by the row's layout.
FramePtr FlexNode::layout(const Constraints& c, const LayoutContext& ctx) const {
    return layoutBlock(child, c, ctx);
}

double FlexNode::intrinsicWidth(const LayoutContext& ctx) const {
    return intrinsicWidthOf(child, ctx);
}

namespace {

// --- text ----------------------------------------------------------------------------------

class TextFrame : public Frame {
public:
    void paint(Painter& painter, QPointF origin) const override {
        // Paints a window of the shared line list: `count` lines from `first` on. A whole
        // paragraph and a single line of it thus use the same frame type.
        paintLines(painter, *text, lines->data() + first, count, *style, align, origin.x(),
                   origin.y(), width);
    }
    // Keeps the node alive, because `text` and `style` point into it and the frame may outlive the
    // block it came from.
    std::shared_ptr<const Node> owner;
    const EncodedText* text = nullptr;
    const TextStyle* style = nullptr;
    std::shared_ptr<const std::vector<TextLine>> lines;
    qsizetype first = 0;
    qsizetype count = 0;
    Align align = Align::Left;
};

class TextNode : public Node {
public:
    TextNode(EncodedText text, TextStyle style, Align align, int maxLines, bool ellipsis)
        : m_text(std::move(text)),
          m_style(style),
          m_align(align),
          m_maxLines(maxLines),
          m_ellipsis(ellipsis) {}

    FramePtr layout(const Constraints& c, const LayoutContext& ctx) const override {
        ctx.check(m_text);
        auto lines = std::make_shared<const std::vector<TextLine>>(
            wrapText(m_text, m_style, c.maxWidth, m_maxLines, m_ellipsis));
        double widest = 0;
        for (const TextLine& l : *lines) widest = std::max(widest, l.width);
        // Read before the list is moved into the call below.
        const auto count = qsizetype(lines->size());
        // Under loose constraints the frame is as wide as its widest line; under tight ones it
        // takes the full width, which gives the alignment room to work in.
        return frame(std::move(lines), 0, count, c.clamp(widest));
    }

    double intrinsicWidth(const LayoutContext& ctx) const override {
        ctx.check(m_text);
        return unwrappedWidth(m_text, m_style);
    }

    // On a page, every line is an item of its own, so a paragraph may run on.
    void flow(double width, const LayoutContext& ctx, std::vector<FlowItem>& out) const override {
        // Wraps once, then hands every line out as a frame that shares the list and differs only
        // in `first`. The cast relies on layout() returning what frame() builds, so that must
        // remain a TextFrame.
        auto whole =
            std::static_pointer_cast<const TextFrame>(layout(Constraints::tight(width), ctx));
        for (qsizetype i = 0; i < whole->count; ++i) {
            FlowItem item;
            item.frame = frame(whole->lines, i, 1, width);
            item.height = item.frame->height;
            out.push_back(std::move(item));
        }
    }

private:
    FramePtr frame(std::shared_ptr<const std::vector<TextLine>> lines, qsizetype first,
                   qsizetype count, double width) const {
        auto f = std::make_shared<TextFrame>();
        // Works only for a node already owned by a shared_ptr, so text nodes must be created with
        // make_shared and not on the stack.
        f->owner = shared_from_this();
        f->text = &m_text;
        f->style = &m_style;
        f->lines = std::move(lines);
        f->first = first;
        f->count = count;
        f->align = m_align;
        f->width = width;
        // The height comes from the line count alone: 3 lines with an advance of 12 give 36.
        f->height = double(count) * m_style.lineAdvance();
        return f;
    }

    EncodedText m_text;
    TextStyle m_style;
    Align m_align;
    int m_maxLines;
    bool m_ellipsis;
};

// --- rule ----------------------------------------------------------------------------------

class RuleFrame : public Frame {
public:
    void paint(Painter& painter, QPointF origin) const override {
        painter.rect(QRectF(origin, QSizeF(width, height)), color);
    }
    Color color = kBlack;
};

class RuleNode : public Node {
public:
    RuleNode(double thickness, Color color) : m_thickness(thickness), m_color(color) {}
    FramePtr layout(const Constraints& c, const LayoutContext&) const override {
        auto f = std::make_shared<RuleFrame>();
        f->width = c.maxWidth;
        f->height = m_thickness;
        f->color = m_color;
        return f;
    }
    // Asks for no width, so as a plain row child it ends up 0 wide; inside flex() it spans its
    // share.
    double intrinsicWidth(const LayoutContext&) const override { return 0; }

private:
    double m_thickness;
    Color m_color;
};

// --- row -----------------------------------------------------------------------------------

class RowNode : public Node {
public:
    RowNode(std::vector<Block> children, double gap, MainAlign main, VAlign cross)
        : m_children(std::move(children)), m_gap(gap), m_main(main), m_cross(cross) {}

    // Works in two passes: the first sums what fixed children, spacers and flex children ask for,
    // the second lays each child out at the width it is granted. Positions follow last, since
    // vertical alignment needs the height of the tallest child.
    FramePtr layout(const Constraints& c, const LayoutContext& ctx) const override {
        const size_t n = m_children.size();
        std::vector<double> natural(n, 0);
        double fixedSum = 0, spacerSum = 0, flexSum = 0;
        for (size_t i = 0; i < n; ++i) {
            const Node* node = m_children[i].node();
            // An empty block has a null node, fails both casts and counts as a fixed child of
            // width 0. The gaps around it remain.
            if (auto* s = dynamic_cast<const SpacerNode*>(node)) {
                spacerSum += s->size;
            } else if (auto* f = dynamic_cast<const FlexNode*>(node)) {
                flexSum += f->factor;
            } else {
                natural[i] = intrinsicWidthOf(m_children[i], ctx);
                fixedSum += natural[i];
            }
        }
        const double gaps = n > 1 ? m_gap * double(n - 1) : 0;
        // Spacers and gaps are served first and never shrink. With a maximum of 300, a gap of 10,
        // a child of 100, a spacer of 20 and one flex child, the room is 260 and flex gets 160.
        // Two children wanting 200 each in a room of 300 are scaled by 0.75 to 150.
        const double room = std::max(0.0, c.maxWidth - gaps - spacerSum);
        // Fixed children that do not fit together give up width in proportion.
        const double scale = fixedSum > room && fixedSum > 0 ? room / fixedSum : 1;
        // Scaled children use up the whole room; the floor at 0 catches a tiny negative rest from
        // rounding.
        const double flexRoom = std::max(0.0, room - fixedSum * scale);

        auto group = std::make_shared<GroupFrame>();
        std::vector<FramePtr> frames(n);
        double contentWidth = gaps, height = 0;
        for (size_t i = 0; i < n; ++i) {
            const Node* node = m_children[i].node();
            if (auto* s = dynamic_cast<const SpacerNode*>(node)) {
                frames[i] = emptyFrame(s->size, 0);
            } else if (auto* f = dynamic_cast<const FlexNode*>(node)) {
                // Shares follow the factors: 1 and 2 in a flex room of 150 give 50 and 100. The
                // test avoids a division by zero when the factors sum to 0.
                frames[i] = layoutBlock(
                    f->child, Constraints::tight(flexSum > 0 ? flexRoom * f->factor / flexSum : 0),
                    ctx);
            } else {
                // The width is an upper limit, so a child may come out narrower; the sum below
                // therefore uses the actual frame widths.
                frames[i] = layoutBlock(m_children[i], Constraints::loose(natural[i] * scale), ctx);
            }
            contentWidth += frames[i]->width;
            height = std::max(height, frames[i]->height);
        }

        // Flex children and every alignment but Start need the full width; otherwise the row is
        // only as wide as its content, within the constraints.
        const bool fills = flexSum > 0 || m_main != MainAlign::Start;
        const double width = fills ? c.maxWidth : c.clamp(contentWidth);
        // Gaps and spacers alone can exceed the width. The floor then keeps the content starting
        // at the left edge.
        const double free = std::max(0.0, width - contentWidth);
        double x = 0, between = m_gap;
        if (m_main == MainAlign::Center)
            x = free / 2;
        if (m_main == MainAlign::End)
            x = free;
        // The free width is added to the normal gap: 60 free among 3 children with a gap of 10
        // gives 10 + 30 = 40. A single child stays at the left.
        if (m_main == MainAlign::SpaceBetween && n > 1)
            between += free / double(n - 1);
        for (size_t i = 0; i < n; ++i) {
            double y = 0;
            if (m_cross == VAlign::Middle)
                y = (height - frames[i]->height) / 2;
            if (m_cross == VAlign::Bottom)
                y = height - frames[i]->height;
            group->children.emplace_back(QPointF(x, y), frames[i]);
            x += frames[i]->width + between;
        }
        group->width = width;
        group->height = height;
        return group;
    }

    // Must stay in step with the sums in layout(), as an enclosing row sizes this one by it. Flex
    // children count with the natural width of their content.
    double intrinsicWidth(const LayoutContext& ctx) const override {
        double w = m_children.size() > 1 ? m_gap * double(m_children.size() - 1) : 0;
        for (const Block& b : m_children) {
            if (auto* s = dynamic_cast<const SpacerNode*>(b.node()))
                w += s->size;
            else
                w += intrinsicWidthOf(b, ctx);
        }
        return w;
    }

private:
    std::vector<Block> m_children;
    double m_gap;
    MainAlign m_main;
    VAlign m_cross;
};

// --- column --------------------------------------------------------------------------------

double crossOffset(CrossAlign a, double room, double w) {
    if (a == CrossAlign::Center)
        return (room - w) / 2;
    if (a == CrossAlign::Right)
        return room - w;
    return 0;
}

class ColumnNode : public Node {
public:
    ColumnNode(std::vector<Block> children, double gap, CrossAlign cross)
        : m_children(std::move(children)), m_gap(gap), m_cross(cross) {}

    // Stretch forces each child to the full width; the other alignments let it be narrower.
    FramePtr layout(const Constraints& c, const LayoutContext& ctx) const override {
        const Constraints childC = m_cross == CrossAlign::Stretch ? Constraints::tight(c.maxWidth)
                                                                  : Constraints::loose(c.maxWidth);
        std::vector<FramePtr> frames;
        frames.reserve(m_children.size());
        double widest = 0;
        for (const Block& b : m_children) {
            frames.push_back(layoutBlock(b, childC, ctx));
            widest = std::max(widest, frames.back()->width);
        }
        auto group = std::make_shared<GroupFrame>();
        group->width = m_cross == CrossAlign::Stretch ? c.maxWidth : c.clamp(widest);
        double y = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (i > 0)
                y += m_gap;
            // The offset depends on the final column width, which is known only once each child
            // has been measured; hence the second loop.
            const double x = crossOffset(m_cross, group->width, frames[i]->width);
            group->children.emplace_back(QPointF(x, y), frames[i]);
            y += frames[i]->height;
        }
        group->height = y;
        return group;
    }

    double intrinsicWidth(const LayoutContext& ctx) const override {
        double w = 0;
        for (const Block& b : m_children) w = std::max(w, intrinsicWidthOf(b, ctx));
        return w;
    }

    // Lets each child flow by itself, so nested columns and paragraphs can also break across
    // pages.
    void flow(double width, const LayoutContext& ctx, std::vector<FlowItem>& out) const override {
        for (size_t i = 0; i < m_children.size(); ++i) {
            const Block& b = m_children[i];
            // The gap becomes a spacer item, and one precedes an empty child too, as in layout().
            // The temporary node may go at once because its item holds only a frame.
            if (i > 0 && m_gap > 0)
                SpacerNode(m_gap).flow(width, ctx, out);
            if (b.isEmpty())
                continue;
            if (m_cross == CrossAlign::Stretch) {
                b.node()->flow(width, ctx, out);
                continue;
            }
            // Placed at its natural width, then flowed at that width.
            const double w = b.node()->layout(Constraints::loose(width), ctx)->width;
            // Items from this index on belong to this child. Their shift is added, not assigned,
            // because a nested column may have moved them already: 20 from inside plus 60 here
            // gives 80.
            const size_t from = out.size();
            b.node()->flow(w, ctx, out);
            const double x = crossOffset(m_cross, width, w);
            for (size_t k = from; k < out.size(); ++k) out[k].x += x;
        }
    }

private:
    std::vector<Block> m_children;
    double m_gap;
    CrossAlign m_cross;
};

// --- box -----------------------------------------------------------------------------------

class BoxFrame : public Frame {
public:
    void paint(Painter& painter, QPointF origin) const override {
        // The background goes first so that the child lies on top of it. The box may be narrower
        // than its frame, hence the extra offset.
        painter.rect(QRectF(origin.x() + boxX, origin.y(), boxWidth, height), fill, borderColor,
                     borderWidth, radius);
        child->paint(painter, origin + childOffset);
    }
    FramePtr child;
    QPointF childOffset;
    double boxX = 0;
    double boxWidth = 0;
    Color fill = kNoColor;
    Color borderColor = kNoColor;
    double borderWidth = 0;
    double radius = 0;
};

struct BoxSpec {
    Block child;
    EdgeInsets padding;
    Color fill;
    double borderWidth;
    Color borderColor;
    double radius;
    bool shrink;
    double width;  // below 0: none
    Align align;
};

class BoxNode : public Node {
public:
    explicit BoxNode(BoxSpec spec) : m_spec(std::move(spec)) {}

    FramePtr layout(const Constraints& c, const LayoutContext& ctx) const override {
        const double bw = m_spec.borderWidth;
        const double insetH = m_spec.padding.horizontal() + 2 * bw;
        const double insetV = m_spec.padding.vertical() + 2 * bw;
        const bool fixed = m_spec.width >= 0;
        // A fixed width takes precedence over shrinking, but never exceeds the width on offer.
        const double outer = fixed ? std::min(m_spec.width, c.maxWidth) : c.maxWidth;
        // An outer width of 200 with padding of 10 on both sides and a border of 2 leaves 200 - 24
        // = 176 for the child.
        const double inner = std::max(0.0, outer - insetH);
        auto f = std::make_shared<BoxFrame>();
        const bool shrink = m_spec.shrink && !fixed;
        f->child = layoutBlock(m_spec.child,
                               shrink ? Constraints::loose(inner) : Constraints::tight(inner), ctx);
        f->boxWidth = shrink ? f->child->width + insetH : outer;
        // The frame honours the minimum width even when the box is smaller, and the alignment uses
        // the difference. A shrunk child of 50 with insets of 24 makes a box of 74; centred in 200
        // it starts at 63.
        f->width = std::max(f->boxWidth, c.minWidth);
        if (m_spec.align == Align::Center)
            f->boxX = (f->width - f->boxWidth) / 2;
        if (m_spec.align == Align::Right)
            f->boxX = f->width - f->boxWidth;
        f->height = f->child->height + insetV;
        // The child starts inside both border and padding, measured from the frame's corner and
        // not the box's.
        f->childOffset = QPointF(f->boxX + m_spec.padding.left + bw, m_spec.padding.top + bw);
        f->fill = m_spec.fill;
        f->borderColor = m_spec.borderColor;
        f->borderWidth = bw;
        f->radius = m_spec.radius;
        return f;
    }

    double intrinsicWidth(const LayoutContext& ctx) const override {
        // Padding and border are already part of a fixed width, so nothing is added.
        if (m_spec.width >= 0)
            return m_spec.width;
        return intrinsicWidthOf(m_spec.child, ctx) + m_spec.padding.horizontal() +
               2 * m_spec.borderWidth;
    }

private:
    BoxSpec m_spec;
};

}  // namespace
}  // namespace detail

double longestWordWidth(const QString& text, const TextStyle& style) {
    return detail::longestWordWidth(EncodedText::encode(text), style);
}

// Encoded once here; every later conversion and layout reuses the result.
Text::Text(QString text, TextStyle style)
    : m_text(EncodedText::encode(std::move(text))), m_style(style) {}

// The node gets copies of the settings, so changing the builder afterwards leaves blocks already
// made from it untouched.
Text::operator Block() const {
    return Block(
        std::make_shared<detail::TextNode>(m_text, m_style, m_align, m_maxLines, m_ellipsis));
}

Spacer::operator Block() const {
    return Block(std::make_shared<detail::SpacerNode>(m_size));
}

Rule::operator Block() const {
    return Block(std::make_shared<detail::RuleNode>(m_thickness, m_color));
}

// A row looks for this wrapper only among its direct children; one nested inside a box has no
// effect on how that row shares its width.
Block flex(Block child, double factor) {
    return Block(std::make_shared<detail::FlexNode>(std::move(child), factor));
}

Row::operator Block() const {
    return Block(std::make_shared<detail::RowNode>(m_children, m_gap, m_main, m_cross));
}

Column::operator Block() const {
    return Block(std::make_shared<detail::ColumnNode>(m_children, m_gap, m_cross));
}

Box::operator Block() const {
    // Filled by position, so the arguments must keep the order in which BoxSpec declares its
    // fields.
    return Block(std::make_shared<detail::BoxNode>(
        detail::BoxSpec{m_child, m_padding, m_fill, m_borderWidth, m_borderColor, m_radius,
                        m_shrink, m_width, m_align}));
}

}  // namespace pdf
