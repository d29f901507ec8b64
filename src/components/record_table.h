#pragma once

#include "fluent/fluent_icon.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;
class QTableView;
class QVBoxLayout;
class RecordTableModel;
class RecordTableView;

namespace fluent {
class Button;
class IconView;
}  // namespace fluent

// How one cell is drawn. Texts are plain and cut with an ellipsis on one line.
struct TableCell {
    enum class Kind { Text, Pill, Chip, Swatch };
    // A filled pill is white text on the colour; a tinted one the colour's text on
    // a tenth of it, with a border of the colour at 30 %; an outlined one the same with a
    // border of the whole colour.
    enum class PillStyle { Filled, Tinted, Outlined };

    Kind kind = Kind::Text;
    QString text;
    QColor color;  // text colour, or the pill's, chip's or swatch's; invalid: the theme's
    int weight = 400;
    PillStyle pillStyle = PillStyle::Filled;
    int pixelSize = 14;  // of a text cell

    static TableCell plain(QString text, int weight = 400, QColor color = {}) {
        return {Kind::Text, std::move(text), color, weight};
    }
    // A text cell in the smaller text of secondary values (dates, counts).
    static TableCell small(QString text, QColor color = {}, int weight = 400) {
        return {Kind::Text, std::move(text), color, weight, PillStyle::Filled, 12};
    }
    static TableCell pill(QString text, QColor color, PillStyle style = PillStyle::Filled) {
        return {Kind::Pill, std::move(text), color, 600, style};
    }
    static TableCell chip(QString text, QColor color = {}) {
        return {Kind::Chip, std::move(text), color, 500};
    }
    static TableCell swatch(QColor color) { return {Kind::Swatch, {}, color}; }
};

// An icon button drawn in the actions column; `name` is what activateAction takes.
struct RowAction {
    QString name;
    fluent::Glyph glyph;
    QColor color;
    QString toolTip;

    // A slot left empty where a row lacks an action the others have, so that each action
    // keeps its place in the column from row to row.
    static RowAction none() { return {}; }
    bool isNone() const { return name.isEmpty(); }
};

// The highlight of a row: plain rows alternate two backgrounds with a thin left
// bar; the row open in the side panel is tinted with the accent and has a blue
// bar; a row picked in selection mode is light red with a red bar.
enum class RowMark { Plain, Shown, Selected };

struct TableColumn {
    QString title;
    int width = 0;    // fixed width of the content, the cell padding not included; 0: flexible
    double flex = 1;  // share of the width the fixed columns leave
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool actions = false;  // the column of row action icons
};

// What the table draws, asked only for the rows on screen.
struct RecordTableSource {
    std::function<TableCell(int row, int column)> cell;
    std::function<RowMark(int row)> mark;              // none: every row plain
    std::function<QList<RowAction>(int row)> actions;  // for the actions column
};

// What shows in place of the table and its footer when there are no rows.
struct EmptyState {
    fluent::Glyph glyph;
    QString title;
    QString subtitle;
    QString buttonText = {};  // empty: no button
};

// A table of records over a QTableView: rows are painted by a delegate from the
// source, never built as widgets, so a list of any length scrolls smoothly. A tap
// on a row, a long press (the platform's press-and-hold time) and a click on an
// action icon reach the page through the same entry points that tests call.
class RecordTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;
    // The least content width of a flexible column; below it the table scrolls sideways.
    static constexpr int kMinFlexibleWidth = 160;

    explicit RecordTable(QList<TableColumn> columns, QWidget* parent = nullptr);
    ~RecordTable() override;

    void setSource(RecordTableSource source);
    const RecordTableSource& source() const { return m_source; }
    const QList<TableColumn>& columns() const { return m_columns; }
    // A fixed column's width, the least it takes: refresh() widens it to its widest text.
    void setColumnWidth(int column, int width);
    // The width a column's cells now give their content, inside the padding.
    int contentWidth(int column) const;
    // Space left below each row picked in selection mode, in the card's colour; none at first.
    void setGapBelowSelected(int units);
    int gapBelowSelected() const { return m_gapBelowSelected; }
    // The least width that shows every column without scrolling sideways (the flexible
    // ones at their least), and the height that shows the heading and `rows` rows whole.
    int leastWidth() const;
    int heightForRows(int rows) const;

    // Takes the new row count and redraws in place, keeping the scroll position. A fixed
    // column widens to the widest text it now holds, its title's included, and never
    // narrows again, so the columns stay where they are from page to page and search to
    // search; the flexible columns give up the room, down to their least.
    void refresh(int rowCount);
    int rowCount() const;

    void setEmptyState(const EmptyState& state);
    bool isShowingEmptyState() const;
    // A widget under the rows (the pager), hidden with them when there are none.
    void setFooter(QWidget* footer);

    // The entry points of the gestures; each does nothing for a row out of range
    // (or an action the row does not offer).
    void activateAction(int row, const QString& name);
    void tapRow(int row);
    void longPressRow(int row);

    QTableView* view() const;
    // The action names of a row, in their order.
    QStringList actionNames(int row) const;

Q_SIGNALS:
    void actionActivated(int row, const QString& name);
    void rowTapped(int row);
    void rowLongPressed(int row);
    void emptyButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutColumns();
    // Widens the fixed columns to what their title and the rows in view need; true when one
    // widened. After `rowsChanged` every row in view is measured, otherwise only those not
    // measured since the rows last changed (a scroll or a taller view).
    bool fitFixedColumns(bool rowsChanged);
    // A fixed column's content width: its own, or the widest its texts have needed.
    int fixedWidth(int column) const;
    // A column's whole width for a content width: the padding on both sides, and in the
    // first column room for the widest row mark.
    static int sectionWidth(int column, int contentWidth);

    QList<TableColumn> m_columns;
    QList<int> m_fitted;  // per column, the widest content its texts have needed
    // The rows measured since the rows last changed.
    int m_measuredFirst = 0;
    int m_measuredEnd = 0;
    bool m_titlesFitted = false;
    RecordTableSource m_source;
    QStackedLayout* m_faces;
    QWidget* m_tablePane;
    QVBoxLayout* m_tableLayout;
    RecordTableModel* m_model;
    RecordTableView* m_view;
    QWidget* m_empty;
    fluent::IconView* m_emptyIcon;
    QLabel* m_emptyTitle;
    QLabel* m_emptySubtitle;
    fluent::Button* m_emptyButton;
    QWidget* m_footer = nullptr;
    int m_gapBelowSelected = 0;
};
