#pragma once

#include "pdf/pdf_style.h"
#include "pdf/text_encoding.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

namespace pdf {

namespace detail {
class Node;
}

// An immutable piece of a page. Builders (Text, Row, Box, Table, ...) convert
// to it; the same block may appear in many places.
class Block {
public:
    Block() = default;
    explicit Block(std::shared_ptr<const detail::Node> node) : m_node(std::move(node)) {}
    const detail::Node* node() const { return m_node.get(); }
    bool isEmpty() const { return !m_node; }

private:
    std::shared_ptr<const detail::Node> m_node;
};

// Joins two words so that no line breaks between them ("8:00" and "AM"); printed as a blank.
inline constexpr QChar kNoBreakSpace(u'\u00A0');

// The width of the widest word of `text` in `style` (a run between blanks): the least width
// at which it breaks only between words.
double longestWordWidth(const QString& text, const TextStyle& style);

// Text in one style. Wraps at blanks to its width, breaks a word longer than a
// line after its last "@", "." or "-" that fits or else between characters, and
// starts a new line at "\n", "\r" or "\r\n".
// With a line limit, the last line is cut at the edge and the rest dropped;
// with an ellipsis as well, it ends in "..." where text was dropped.
class Text {
public:
    explicit Text(QString text, TextStyle style = {});
    Text& style(const TextStyle& s) {
        m_style = s;
        return *this;
    }
    Text& align(Align a) {
        m_align = a;
        return *this;
    }
    Text& maxLines(int n) {
        m_maxLines = n;
        return *this;
    }
    Text& ellipsis(bool on = true) {
        m_ellipsis = on;
        return *this;
    }
    operator Block() const;

private:
    EncodedText m_text;
    TextStyle m_style;
    Align m_align = Align::Left;
    int m_maxLines = 0;  // 0: no limit
    bool m_ellipsis = false;
};

// Empty space: its size is a height in a column or on the page, a width in a row.
// At a page break it is dropped rather than carried to the next page.
class Spacer {
public:
    explicit Spacer(double size) : m_size(size) {}
    operator Block() const;

private:
    double m_size;
};

// A horizontal line across the full width.
class Rule {
public:
    explicit Rule(double thickness = 1, Color color = kBlack)
        : m_thickness(thickness), m_color(color) {}
    operator Block() const;

private:
    double m_thickness;
    Color m_color;
};

// A row child that takes a share of the width left after the fixed children.
Block flex(Block child, double factor = 1);

namespace detail {
// The child list and gap shared by rows and columns.
template <typename Self>
class ChildList {
public:
    Self& add(Block child) {
        m_children.push_back(std::move(child));
        return static_cast<Self&>(*this);
    }
    Self& gap(double g) {
        m_gap = g;
        return static_cast<Self&>(*this);
    }

protected:
    explicit ChildList(std::vector<Block> children) : m_children(std::move(children)) {}
    std::vector<Block> m_children;
    double m_gap = 0;
};
}  // namespace detail

// Children side by side. Fixed children take their natural width (shrunk in
// proportion when they do not fit together); flex() children share the rest.
class Row : public detail::ChildList<Row> {
public:
    Row(std::initializer_list<Block> children = {}) : ChildList(children) {}
    explicit Row(std::vector<Block> children) : ChildList(std::move(children)) {}
    Row& mainAlign(MainAlign a) {
        m_main = a;
        return *this;
    }
    Row& spaceBetween() { return mainAlign(MainAlign::SpaceBetween); }
    Row& crossAlign(VAlign a) {
        m_cross = a;
        return *this;
    }
    operator Block() const;

private:
    MainAlign m_main = MainAlign::Start;
    VAlign m_cross = VAlign::Top;
};

// Children stacked top to bottom. On the page itself a column flows: its
// children may fall on different pages.
class Column : public detail::ChildList<Column> {
public:
    Column(std::initializer_list<Block> children = {}) : ChildList(children) {}
    explicit Column(std::vector<Block> children) : ChildList(std::move(children)) {}
    Column& crossAlign(CrossAlign a) {
        m_cross = a;
        return *this;
    }
    operator Block() const;

private:
    CrossAlign m_cross = CrossAlign::Stretch;
};

// A child inside padding, with an optional fill, border and rounded corners.
// The box takes the full width unless shrunk to its content.
class Box {
public:
    explicit Box(Block child = {}) : m_child(std::move(child)) {}
    Box& padding(EdgeInsets p) {
        m_padding = p;
        return *this;
    }
    Box& padding(double all) { return padding(EdgeInsets::all(all)); }
    Box& fill(Color c) {
        m_fill = c;
        return *this;
    }
    // The border lies inside the box, between its edge and the padding.
    Box& border(double width, Color c) {
        m_borderWidth = width;
        m_borderColor = c;
        return *this;
    }
    Box& radius(double r) {
        m_radius = r;
        return *this;
    }
    // As wide as the content, placed at `a` within the width it is given.
    Box& shrink(Align a = Align::Left) {
        m_shrink = true;
        m_align = a;
        return *this;
    }
    // A fixed width (within the width it is given), placed at `a`.
    Box& width(double w, Align a = Align::Left) {
        m_width = w;
        m_align = a;
        return *this;
    }
    operator Block() const;

private:
    Block m_child;
    EdgeInsets m_padding;
    Color m_fill = kNoColor;
    double m_borderWidth = 0;
    Color m_borderColor = kNoColor;
    double m_radius = 0;
    bool m_shrink = false;
    double m_width = -1;
    Align m_align = Align::Left;
};

}  // namespace pdf
