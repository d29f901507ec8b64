#pragma once

#include "pdf/blocks.h"

#include <QList>

#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace pdf {

struct TableColumn {
    enum class Kind : quint8 {
        Fixed,     // `value` points
        Flex,      // a `value` share of the width the other columns leave
        Fraction,  // `value` times the table width
    };
    Kind kind = Kind::Flex;
    double value = 1;
    Align align = Align::Left;

    static TableColumn fixed(double points) { return {Kind::Fixed, points}; }
    static TableColumn flex(double factor = 1) { return {Kind::Flex, factor}; }
    static TableColumn fraction(double f) { return {Kind::Fraction, f}; }
    TableColumn aligned(Align a) const {
        TableColumn c = *this;
        c.align = a;
        return c;
    }
};

// One line of a cell: its own style, or the cell's.
// Anything that converts to QString (literals, string builders) converts to these.
template <typename S>
concept TextLike = std::is_convertible_v<S, QString>;

struct CellLine {
    template <TextLike S>
    CellLine(S&& text) : text(std::forward<S>(text)) {}
    template <TextLike S>
    CellLine(S&& text, TextStyle style) : text(std::forward<S>(text)), style(style) {}
    QString text;
    std::optional<TextStyle> style;
};

// A cell holds one or more stacked lines of text, each wrapped to the column.
class TableCell {
public:
    template <TextLike S>
    TableCell(S&& text) : TableCell({CellLine(QString(std::forward<S>(text)))}) {}
    TableCell(std::initializer_list<CellLine> lines);
    // Text style, alignment and line limit of this cell, over the row's and the column's.
    TableCell& style(const TextStyle& s) {
        m_style = s;
        return *this;
    }
    TableCell& align(Align a) {
        m_align = a;
        return *this;
    }
    TableCell& maxLines(int n) {
        m_maxLines = n;
        return *this;
    }

private:
    friend class TableRowLayout;
    struct Line {
        EncodedText text;
        std::optional<TextStyle> style;
    };
    QList<Line> m_lines;  // shared between copies of the cell
    std::optional<TextStyle> m_style;
    std::optional<Align> m_align;
    std::optional<int> m_maxLines;
};

class TableRow {
public:
    TableRow(std::initializer_list<TableCell> cells) : m_cells(cells) {}
    explicit TableRow(QList<TableCell> cells) : m_cells(std::move(cells)) {}
    explicit TableRow(const std::vector<TableCell>& cells) : m_cells(cells.begin(), cells.end()) {}
    TableRow& fill(Color c) {
        m_fill = c;
        return *this;
    }
    TableRow& style(const TextStyle& s) {
        m_style = s;
        return *this;
    }
    TableRow& align(Align a) {
        m_align = a;
        return *this;
    }
    // Lines per cell, 0 for no limit; text beyond is cut.
    TableRow& maxLines(int n) {
        m_maxLines = n;
        return *this;
    }
    // What is printed in place of this row where it opens a page: a row in the middle of a
    // group repeats the group's name there.
    TableRow& atPageTop(TableRow row) {
        m_atPageTop = std::make_shared<const TableRow>(std::move(row));
        return *this;
    }

private:
    friend class TableRowLayout;
    QList<TableCell> m_cells;  // shared between copies of the row
    Color m_fill = kNoColor;
    std::optional<TextStyle> m_style;
    std::optional<Align> m_align;
    int m_maxLines = 0;
    std::shared_ptr<const TableRow> m_atPageTop;
};

// A grid of text cells across the full width. No column is narrower than the longest word
// of its heading; a flexible column is as wide as the longest word of all its cells where the
// width allows, the narrowest such columns first, and the widest take what is left. Rows are as
// tall as their tallest cell; on a page the table breaks only between rows, with the header row
// repeated on each page when asked, and a row taller than a page handled by the overflow policy.
class Table {
public:
    explicit Table(std::vector<TableColumn> columns);
    Table& header(TableRow row);
    Table& repeatHeader(bool repeat = true);
    Table& addRow(TableRow row);
    // Lines around and between all cells; width 0 for none.
    Table& border(double width, Color color);
    Table& cellPadding(EdgeInsets p);
    Table& cellPadding(double all) { return cellPadding(EdgeInsets::all(all)); }
    // The text style of cells whose row and cell set none.
    Table& style(const TextStyle& s);
    Table& verticalAlign(VAlign a);
    Table& rowOverflow(RowOverflow policy);

    operator Block() const&;
    operator Block() &&;

    struct Data {
        std::vector<TableColumn> columns;
        std::optional<TableRow> header;
        bool repeatHeader = false;
        std::vector<TableRow> rows;
        double borderWidth = 0;
        Color borderColor = kNoColor;
        EdgeInsets padding = EdgeInsets::all(4);
        TextStyle style;
        VAlign verticalAlign = VAlign::Top;
        RowOverflow overflow = RowOverflow::Split;
    };

private:
    Data m_data;
};

}  // namespace pdf
