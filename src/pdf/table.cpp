#include "pdf/table.h"

#include "pdf/layout_node.h"
#include "pdf/text_layout.h"

namespace pdf {

TableCell::TableCell(std::initializer_list<CellLine> lines) {
    m_lines.reserve(qsizetype(lines.size()));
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

// Where the columns of a table lie at one table width, and the borders drawn
// over its rows.
// No column is narrower than its least width (`least`, one per column: the longest word of
// its heading with the padding). A flexible column is widened towards `wanted` (the longest
// word of all its cells with the padding) as far as the least widths still fit the width,
// the narrowest first. The flexible columns share what the others leave, and one whose share
// is below its least keeps that least while the others share the rest.
class TableGeometry : public detail::Grid {
public:
    TableGeometry(const Table::Data& table, double width, std::vector<double> least,
                  const std::vector<double>& wanted)
        : m_table(table) {
        const size_t n = table.columns.size();
        w.assign(n, 0);
        std::vector<bool> atLeast(n, false);
        double taken = 0;
        for (size_t c = 0; c < n; ++c) {
            const TableColumn& col = table.columns[c];
            if (col.kind == TableColumn::Kind::Flex)
                continue;
            w[c] = std::max(col.kind == TableColumn::Kind::Fixed ? col.value : col.value * width,
                            least[c]);
            taken += w[c];
        }
        std::vector<size_t> widening;
        double leastSum = 0;
        for (size_t c = 0; c < n; ++c) {
            if (table.columns[c].kind != TableColumn::Kind::Flex)
                continue;
            leastSum += least[c];
            if (wanted[c] > least[c])
                widening.push_back(c);
        }
        std::stable_sort(widening.begin(), widening.end(),
                         [&](size_t a, size_t b) { return wanted[a] < wanted[b]; });
        for (size_t c : widening) {
            // The widest take what room is left, when it is less than they want.
            const double granted = std::min(wanted[c], width - taken - (leastSum - least[c]));
            if (granted <= least[c])
                break;
            leastSum += granted - least[c];
            least[c] = granted;
        }
        for (bool again = true; again;) {
            again = false;
            double flexSum = 0, pinned = 0;
            for (size_t c = 0; c < n; ++c) {
                if (table.columns[c].kind != TableColumn::Kind::Flex)
                    continue;
                if (atLeast[c])
                    pinned += least[c];
                else
                    flexSum += table.columns[c].value;
            }
            const double flexRoom = std::max(0.0, width - taken - pinned);
            for (size_t c = 0; c < n; ++c) {
                if (table.columns[c].kind != TableColumn::Kind::Flex)
                    continue;
                if (atLeast[c]) {
                    w[c] = least[c];
                    continue;
                }
                w[c] = flexSum > 0 ? flexRoom * table.columns[c].value / flexSum : 0;
                if (w[c] + detail::kEpsilon < least[c]) {
                    atLeast[c] = true;
                    again = true;
                }
            }
        }
        double at = 0;
        for (size_t c = 0; c < n; ++c) {
            x.push_back(at);
            at += w[c];
        }
    }

    double width() const { return x.empty() ? 0 : x.back() + w.back(); }

    // Every row edge across, every column edge from top to bottom.
    void paint(detail::Painter& painter, double left,
               const std::vector<double>& edges) const override {
        if (m_table.borderWidth <= 0 || edges.size() < 2)
            return;
        const double right = left + width(), top = edges.front(), bottom = edges.back();
        for (double y : edges)
            painter.line({left, y}, {right, y}, m_table.borderColor, m_table.borderWidth);
        for (size_t c = 0; c <= x.size(); ++c) {
            const double at = left + (c < x.size() ? x[c] : width());
            painter.line({at, top}, {at, bottom}, m_table.borderColor, m_table.borderWidth);
        }
    }

    std::vector<double> x;
    std::vector<double> w;

private:
    const Table::Data& m_table;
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
        starts.reserve(colW.size() + 1);
        for (size_t c = 0; c < colW.size(); ++c) {
            starts.push_back(lines.size());
            if (qsizetype(c) < row.m_cells.size())
                addCell(row, row.m_cells[c], c, ctx);
        }
        starts.push_back(lines.size());
    }

    // The widest of the lines of column `c` of `row` by `measure`: their longest words, or
    // their whole lines when nothing wraps.
    static double widestLine(const Table::Data& table, const TableRow& row, size_t c,
                             const detail::LayoutContext& ctx,
                             double (*measure)(const EncodedText&, const TextStyle&)) {
        if (qsizetype(c) >= row.m_cells.size())
            return 0;
        double w = 0;
        for (const TableCell::Line& l : row.m_cells[c].m_lines) {
            ctx.check(l.text);
            w = std::max(w, measure(l.text, lineStyle(table, row, row.m_cells[c], l)));
        }
        return w;
    }

    // The row printed in its place where it opens a page; null: itself.
    static const TableRow* atPageTop(const TableRow& row) { return row.m_atPageTop.get(); }

    size_t cellCount() const { return starts.size() - 1; }
    size_t cellBegin(size_t c) const { return starts[c]; }
    size_t cellEnd(size_t c) const { return starts[c + 1]; }

    // Height of lines [from, to).
    double linesHeight(size_t from, size_t to) const {
        double h = 0;
        for (size_t i = from; i < to; ++i) h += lines[i].style->lineAdvance();
        return h;
    }

    std::shared_ptr<const detail::Node> owner;  // holds `table` and the cell texts
    const Table::Data& table;
    Color fill;
    std::shared_ptr<const TableGeometry> geometry;
    std::vector<CellTextLine> lines;  // of all cells, cell after cell
    std::vector<size_t> starts;       // where each cell's lines begin, then the end

private:
    void addCell(const TableRow& row, const TableCell& cell, size_t c,
                 const detail::LayoutContext& ctx) {
        const int limit = cell.m_maxLines.value_or(row.m_maxLines);
        int left = limit;
        const double inner = std::max(0.0, geometry->w[c] - table.padding.horizontal());
        const Align align = cell.m_align.value_or(row.m_align.value_or(table.columns[c].align));
        for (const TableCell::Line& l : cell.m_lines) {
            if (limit > 0 && left <= 0)
                break;
            ctx.check(l.text);
            const TextStyle& style = lineStyle(table, row, cell, l);
            // Most cells hold one short line: no need to break it.
            if (!l.text.hasLineBreaks) {
                const double w = detail::unwrappedWidth(l.text, style);
                if (w <= inner + detail::kEpsilon) {
                    lines.push_back({&l.text, &style, align, {0, l.text.bytes.size(), w}});
                    --left;
                    continue;
                }
            }
            const auto wrapped = detail::wrapText(l.text, style, inner, limit > 0 ? left : 0);
            for (const detail::TextLine& tl : wrapped)
                lines.push_back({&l.text, &style, align, tl});
            left -= int(wrapped.size());
        }
    }

    // The most specific setting wins: line, cell, row, then table.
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
        for (size_t c = 0; c < m_layout->cellCount(); ++c)
            content = std::max(content, cellHeight(c));
        height = content + m_layout->table.padding.vertical();
    }

    void paint(Painter& painter, QPointF origin) const override {
        painter.rect(QRectF(origin, QSizeF(width, height)), m_layout->fill);
        for (size_t c = 0; c < m_layout->cellCount(); ++c) paintCell(painter, origin, c);
    }

    const detail::Grid* grid() const override { return m_layout->geometry.get(); }

    // Keeps, in every cell, the lines that fit in `maxHeight`.
    detail::SplitFrames split(double maxHeight) const override {
        const TableRowLayout& l = *m_layout;
        const double room = maxHeight - l.table.padding.vertical() + detail::kEpsilon;
        std::vector<Range> kept, rest;
        bool anyKept = false, anyLeft = false;
        for (size_t c = 0; c < l.cellCount(); ++c) {
            const auto [begin, end] = range(c);
            size_t cut = begin;
            double h = 0;
            while (cut < end && h + l.lines[cut].style->lineAdvance() <= room)
                h += l.lines[cut++].style->lineAdvance();
            kept.emplace_back(begin, cut);
            rest.emplace_back(cut, end);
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
    // No ranges: the whole row.
    Range range(size_t c) const {
        return m_ranges.empty() ? Range(m_layout->cellBegin(c), m_layout->cellEnd(c)) : m_ranges[c];
    }

    double cellHeight(size_t c) const {
        const auto [begin, end] = range(c);
        return m_layout->linesHeight(begin, end);
    }

    void paintCell(Painter& painter, QPointF origin, size_t c) const {
        const TableRowLayout& l = *m_layout;
        const EdgeInsets& pad = l.table.padding;
        const auto [begin, end] = range(c);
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
        for (size_t i = begin; i < end; ++i) overflows |= l.lines[i].line.width > inner + 0.01;
        if (overflows)
            painter.pushClip(QRectF(x, origin.y(), inner, height));
        for (size_t i = begin; i < end; ++i) {
            const CellTextLine& line = l.lines[i];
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
        std::vector<detail::Placement> placed;
        double y = origin.y();
        for (const FramePtr& row : rows) {
            placed.push_back({row, QPointF(origin.x(), y), std::nullopt});
            y += row->height;
        }
        detail::paintPlacements(painter, placed);
    }
    std::vector<FramePtr> rows;
};

class TableNode : public detail::Node {
public:
    explicit TableNode(Table::Data data) : m_data(std::move(data)) {}

    FramePtr layout(const detail::Constraints& c, const detail::LayoutContext& ctx) const override {
        auto f = std::make_shared<TableFrame>();
        forEachRow(c.maxWidth, ctx,
                   [&](FramePtr row, bool, FramePtr) { f->rows.push_back(std::move(row)); });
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
                widest = TableRowLayout::widestLine(m_data, *m_data.header, c, ctx,
                                                    &detail::unwrappedWidth);
            for (const TableRow& row : m_data.rows)
                widest = std::max(widest, TableRowLayout::widestLine(m_data, row, c, ctx,
                                                                     &detail::unwrappedWidth));
            w += widest + m_data.padding.horizontal();
        }
        return w;
    }

    void flow(double width, const detail::LayoutContext& ctx,
              std::vector<detail::FlowItem>& out) const override {
        using Kind = detail::FlowItem::Kind;
        out.reserve(out.size() + m_data.rows.size() + 3);
        forEachRow(width, ctx, [&](FramePtr row, bool isHeader, FramePtr atPageTop) {
            detail::FlowItem item;
            item.frame = row;
            item.atPageTop = std::move(atPageTop);
            item.height = row->height;
            item.keepWithNext = isHeader;
            item.splittable = !isHeader;
            item.splitInPlace = m_data.overflow == RowOverflow::Split;
            out.push_back(item);
            if (isHeader && m_data.repeatHeader) {
                // From here on, the header opens every further page.
                item.kind = Kind::RepeatBegin;
                out.push_back(std::move(item));
            }
        });
        if (m_data.header && m_data.repeatHeader) {
            detail::FlowItem end;
            end.kind = Kind::RepeatEnd;
            out.push_back(std::move(end));
        }
    }

private:
    // Calls `fn` with each row's frame, whether it is the header, and the frame printed in its
    // place where it opens a page (null: the row itself).
    template <typename Fn>
    void forEachRow(double width, const detail::LayoutContext& ctx, Fn&& fn) const {
        const size_t n = m_data.columns.size();
        const double padding = m_data.padding.horizontal();
        const auto longestWord = [&](const TableRow& row, size_t c) {
            return TableRowLayout::widestLine(m_data, row, c, ctx, &detail::longestWordWidth) +
                   padding;
        };
        // A heading breaks only between its words; a flexible column's cells, where there is
        // room, only between theirs.
        std::vector<double> least(n, 0);
        if (m_data.header)
            for (size_t c = 0; c < n; ++c) least[c] = longestWord(*m_data.header, c);
        // Row by row, every cell: a text the fonts cannot set is met in the order it is read.
        std::vector<double> wanted = least;
        for (const TableRow& row : m_data.rows)
            for (size_t c = 0; c < n; ++c) {
                const double w = longestWord(row, c);
                if (m_data.columns[c].kind == TableColumn::Kind::Flex)
                    wanted[c] = std::max(wanted[c], w);
            }
        auto geometry = std::make_shared<const TableGeometry>(m_data, width, least, wanted);
        if (geometry->w.empty())
            return;
        auto owner = shared_from_this();
        auto laid = [&](const TableRow& row) -> FramePtr {
            return std::make_shared<TableRowFrame>(
                std::make_shared<TableRowLayout>(owner, m_data, row, geometry, ctx),
                std::vector<TableRowFrame::Range>{});
        };
        if (m_data.header)
            fn(laid(*m_data.header), true, FramePtr());
        for (const TableRow& row : m_data.rows) {
            const TableRow* top = TableRowLayout::atPageTop(row);
            fn(laid(row), false, top ? laid(*top) : FramePtr());
        }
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
