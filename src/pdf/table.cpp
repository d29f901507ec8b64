#include "pdf/table.h"

#include "pdf/layout_node.h"
#include "pdf/text_layout.h"

namespace pdf {

TableCell::TableCell(std::initializer_list<CellLine> lines) {
    m_lines.reserve(lines.size());
    for (const CellLine& l : lines) m_lines.push_back({EncodedText::encode(l.text), l.style});
}

Table::Table(std::vector<TableColumn> columns) {
    m_data.columns = std::move(columns);
}

Table& Table::header(TableRow row) {
    m_data.header = std::move(row);
    return *this;
}

Table& Table::repeatHeader(bool repeat) {
    m_data.repeatHeader = repeat;
    return *this;
}

Table& Table::addRow(TableRow row) {
    m_data.rows.push_back(std::move(row));
    return *this;
}

Table& Table::border(double width, Color color) {
    m_data.borderWidth = width;
    m_data.borderColor = color;
    return *this;
}

Table& Table::cellPadding(EdgeInsets p) {
    m_data.padding = p;
    return *this;
}

Table& Table::style(const TextStyle& s) {
    m_data.style = s;
    return *this;
}

Table& Table::verticalAlign(VAlign a) {
    m_data.verticalAlign = a;
    return *this;
}

Table& Table::rowOverflow(RowOverflow policy) {
    m_data.overflow = policy;
    return *this;
}

// One laid-out line of a cell.
struct CellTextLine {
    const EncodedText* text;
    const TextStyle* style;
    Align align;
    detail::TextLine line;
};

// Where the columns of a table lie at one table width.
struct TableGeometry {
    std::vector<double> x;
    std::vector<double> w;
    double width() const { return x.empty() ? 0 : x.back() + w.back(); }
};

// The lines of every cell of a row at the table's column widths. The frames
// of a row and of the parts it splits into share one of these.
class TableRowLayout {
public:
    TableRowLayout(std::shared_ptr<const detail::Node> owner, const Table::Data& table,
                   const TableRow& row, std::shared_ptr<const TableGeometry> geometry,
                   const detail::LayoutContext& ctx)
        : owner(std::move(owner)), table(table), fill(row.m_fill), geometry(std::move(geometry)) {
        const auto& colW = this->geometry->w;
        cells.resize(colW.size());
        for (size_t c = 0; c < colW.size() && c < row.m_cells.size(); ++c) {
            const TableCell& cell = row.m_cells[c];
            const int limit = cell.m_maxLines.value_or(row.m_maxLines);
            int left = limit;
            const double inner = std::max(0.0, colW[c] - table.padding.horizontal());
            for (const TableCell::Line& l : cell.m_lines) {
                if (limit > 0 && left <= 0)
                    break;
                l.text.check(ctx.characters);
                const TextStyle& style = lineStyle(table, row, cell, l);
                const auto lines = detail::wrapText(l.text, style, inner, limit > 0 ? left : 0);
                for (const detail::TextLine& tl : lines)
                    cells[c].push_back({&l.text, &style, alignment(table, row, cell, c), tl});
                left -= int(lines.size());
            }
        }
    }

    // The widest line of column `c` of `row` when nothing wraps.
    static double naturalWidth(const Table::Data& table, const TableRow& row, size_t c,
                               const detail::LayoutContext& ctx) {
        if (c >= row.m_cells.size())
            return 0;
        double w = 0;
        for (const TableCell::Line& l : row.m_cells[c].m_lines) {
            l.text.check(ctx.characters);
            w = std::max(w,
                         detail::unwrappedWidth(l.text, lineStyle(table, row, row.m_cells[c], l)));
        }
        return w;
    }

    // Height of lines [from, to) of a cell.
    double linesHeight(size_t c, size_t from, size_t to) const {
        double h = 0;
        for (size_t i = from; i < to; ++i) h += cells[c][i].style->lineAdvance();
        return h;
    }

    std::shared_ptr<const detail::Node> owner;  // holds `table` and the cell texts
    const Table::Data& table;
    Color fill;
    std::shared_ptr<const TableGeometry> geometry;
    std::vector<std::vector<CellTextLine>> cells;

private:
    // The most specific setting wins: line, cell, row, then table or column.
    static const TextStyle& lineStyle(const Table::Data& table, const TableRow& row,
                                      const TableCell& cell, const TableCell::Line& l) {
        if (l.style)
            return *l.style;
        if (cell.m_style)
            return *cell.m_style;
        if (row.m_style)
            return *row.m_style;
        return table.style;
    }
    static Align alignment(const Table::Data& table, const TableRow& row, const TableCell& cell,
                           size_t c) {
        return cell.m_align.value_or(row.m_align.value_or(table.columns[c].align));
    }
};

namespace {

using detail::FramePtr;
using detail::Painter;

// A row, or a part of a row split across pages: lines [begin, end) of each cell.
class TableRowFrame : public detail::Frame {
public:
    using Range = std::pair<size_t, size_t>;

    TableRowFrame(std::shared_ptr<const TableRowLayout> layout, std::vector<Range> ranges)
        : m_layout(std::move(layout)), m_ranges(std::move(ranges)) {
        width = m_layout->geometry->width();
        double content = 0;
        for (size_t c = 0; c < m_ranges.size(); ++c) content = std::max(content, cellHeight(c));
        height = content + m_layout->table.padding.vertical();
    }

    static FramePtr whole(std::shared_ptr<const TableRowLayout> layout) {
        std::vector<Range> ranges;
        for (const auto& cell : layout->cells) ranges.emplace_back(0, cell.size());
        return std::make_shared<TableRowFrame>(std::move(layout), std::move(ranges));
    }

    void paint(Painter& painter, QPointF origin) const override {
        const TableRowLayout& l = *m_layout;
        const Table::Data& t = l.table;
        const auto& colX = l.geometry->x;
        painter.rect(QRectF(origin, QSizeF(width, height)), l.fill);
        if (t.borderWidth > 0) {
            const double left = origin.x(), top = origin.y(), bottom = top + height;
            painter.line({left, top}, {left + width, top}, t.borderColor, t.borderWidth);
            painter.line({left, bottom}, {left + width, bottom}, t.borderColor, t.borderWidth);
            for (size_t c = 0; c <= colX.size(); ++c) {
                const double x = left + (c < colX.size() ? colX[c] : width);
                painter.line({x, top}, {x, bottom}, t.borderColor, t.borderWidth);
            }
        }
        for (size_t c = 0; c < m_ranges.size(); ++c) paintCell(painter, origin, c);
    }

    // Keeps, in every cell, the lines that fit in `maxHeight`.
    detail::SplitFrames split(double maxHeight) const override {
        const TableRowLayout& l = *m_layout;
        const double room = maxHeight - l.table.padding.vertical() + detail::kEpsilon;
        std::vector<Range> kept = m_ranges, rest = m_ranges;
        bool anyKept = false, anyLeft = false;
        for (size_t c = 0; c < m_ranges.size(); ++c) {
            auto [begin, end] = m_ranges[c];
            size_t cut = begin;
            double h = 0;
            while (cut < end && h + l.cells[c][cut].style->lineAdvance() <= room)
                h += l.cells[c][cut++].style->lineAdvance();
            kept[c] = {begin, cut};
            rest[c] = {cut, end};
            anyKept |= cut > begin;
            anyLeft |= cut < end;
        }
        if (!anyKept)
            return {};
        detail::SplitFrames out;
        out.first = std::make_shared<TableRowFrame>(m_layout, std::move(kept));
        if (anyLeft && l.table.overflow == RowOverflow::Split)
            out.rest = std::make_shared<TableRowFrame>(m_layout, std::move(rest));
        return out;
    }

private:
    double cellHeight(size_t c) const {
        return m_layout->linesHeight(c, m_ranges[c].first, m_ranges[c].second);
    }

    void paintCell(Painter& painter, QPointF origin, size_t c) const {
        const TableRowLayout& l = *m_layout;
        const EdgeInsets& pad = l.table.padding;
        const auto [begin, end] = m_ranges[c];
        if (begin == end)
            return;
        const double x = origin.x() + l.geometry->x[c] + pad.left;
        const double inner = std::max(0.0, l.geometry->w[c] - pad.horizontal());
        const double free = height - pad.vertical() - cellHeight(c);
        double y = origin.y() + pad.top;
        if (l.table.verticalAlign == VAlign::Middle)
            y += free / 2;
        if (l.table.verticalAlign == VAlign::Bottom)
            y += free;
        // Only a glyph wider than the column can overflow it; clip just then.
        bool overflows = false;
        for (size_t i = begin; i < end; ++i) overflows |= l.cells[c][i].line.width > inner + 0.01;
        if (overflows)
            painter.pushClip(QRectF(x, origin.y(), inner, height));
        for (size_t i = begin; i < end; ++i) {
            const CellTextLine& line = l.cells[c][i];
            detail::paintLines(painter, *line.text, &line.line, 1, *line.style, line.align, x, y,
                               inner);
            y += line.style->lineAdvance();
        }
        if (overflows)
            painter.popClip();
    }

    std::shared_ptr<const TableRowLayout> m_layout;
    std::vector<Range> m_ranges;
};

class TableFrame : public detail::Frame {
public:
    void paint(Painter& painter, QPointF origin) const override {
        double y = 0;
        for (const FramePtr& row : rows) {
            row->paint(painter, origin + QPointF(0, y));
            y += row->height;
        }
    }
    std::vector<FramePtr> rows;
};

class TableNode : public detail::Node {
public:
    explicit TableNode(Table::Data data) : m_data(std::move(data)) {}

    FramePtr layout(const detail::Constraints& c, const detail::LayoutContext& ctx) const override {
        auto f = std::make_shared<TableFrame>();
        forEachRow(c.maxWidth, ctx, [&](FramePtr row, bool) { f->rows.push_back(std::move(row)); });
        f->width = c.maxWidth;
        for (const FramePtr& r : f->rows) f->height += r->height;
        return f;
    }

    double intrinsicWidth(const detail::LayoutContext& ctx) const override {
        double w = 0;
        for (size_t c = 0; c < m_data.columns.size(); ++c) {
            if (m_data.columns[c].kind == TableColumn::Kind::Fixed) {
                w += m_data.columns[c].value;
                continue;
            }
            double widest = 0;
            if (m_data.header)
                widest = TableRowLayout::naturalWidth(m_data, *m_data.header, c, ctx);
            for (const TableRow& row : m_data.rows)
                widest = std::max(widest, TableRowLayout::naturalWidth(m_data, row, c, ctx));
            w += widest + m_data.padding.horizontal();
        }
        return w;
    }

    void flow(double width, const detail::LayoutContext& ctx,
              std::vector<detail::FlowItem>& out) const override {
        using Kind = detail::FlowItem::Kind;
        forEachRow(width, ctx, [&](FramePtr row, bool isHeader) {
            if (isHeader && m_data.repeatHeader) {
                detail::FlowItem begin;
                begin.kind = Kind::RepeatBegin;
                begin.frame = row;
                begin.height = row->height;
                out.push_back(std::move(begin));
            }
            detail::FlowItem item;
            item.frame = row;
            item.height = row->height;
            item.keepWithNext = isHeader;
            item.splittable = !isHeader;
            item.splitInPlace = m_data.overflow == RowOverflow::Split;
            out.push_back(std::move(item));
        });
        if (m_data.header && m_data.repeatHeader) {
            detail::FlowItem end;
            end.kind = Kind::RepeatEnd;
            out.push_back(std::move(end));
        }
    }

private:
    template <typename Fn>
    void forEachRow(double width, const detail::LayoutContext& ctx, Fn&& fn) const {
        auto geometry = columnGeometry(width);
        if (geometry->w.empty())
            return;
        auto laid = [&](const TableRow& row) {
            return TableRowFrame::whole(
                std::make_shared<TableRowLayout>(shared_from_this(), m_data, row, geometry, ctx));
        };
        if (m_data.header)
            fn(laid(*m_data.header), true);
        for (const TableRow& row : m_data.rows) fn(laid(row), false);
    }

    std::shared_ptr<const TableGeometry> columnGeometry(double width) const {
        double taken = 0, flexSum = 0;
        for (const TableColumn& c : m_data.columns) {
            if (c.kind == TableColumn::Kind::Fixed)
                taken += c.value;
            if (c.kind == TableColumn::Kind::Fraction)
                taken += c.value * width;
            if (c.kind == TableColumn::Kind::Flex)
                flexSum += c.value;
        }
        const double flexRoom = std::max(0.0, width - taken);
        auto g = std::make_shared<TableGeometry>();
        double x = 0;
        for (const TableColumn& c : m_data.columns) {
            double w = c.value;
            if (c.kind == TableColumn::Kind::Fraction)
                w = c.value * width;
            if (c.kind == TableColumn::Kind::Flex)
                w = flexSum > 0 ? flexRoom * c.value / flexSum : 0;
            g->x.push_back(x);
            g->w.push_back(w);
            x += w;
        }
        return g;
    }

    Table::Data m_data;
};

}  // namespace

Table::operator Block() const& {
    return Block(std::make_shared<TableNode>(m_data));
}

Table::operator Block() && {
    return Block(std::make_shared<TableNode>(std::move(m_data)));
}

}  // namespace pdf
