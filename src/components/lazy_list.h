#pragma once

#include <QAbstractScrollArea>

#include <functional>
#include <map>
#include <vector>

// A vertically scrolling column of row widgets that exist only near the view:
// the rows in view and a screen ahead are built, rows more than two screens
// away are destroyed and built again when they come back. Each row spans the
// width at its heightForWidth; a row not built yet counts at its estimated
// height until it is, and the view holds still when that corrects a row above it.
// Given a refill, the list keeps the widgets of rows that leave and fills them
// with rows that come, so a redraw or a scroll builds no widget it already has.
class LazyList : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Makes the widget of a row; the list owns it.
    using Builder = std::function<QWidget*(int row)>;
    // The likely height of a row at a width, for rows not built yet; cheap.
    using Estimate = std::function<int(int row, int width)>;
    // Shows a row in a widget the builder made for another row; false when it cannot.
    using Refill = std::function<bool(QWidget* widget, int row)>;

    explicit LazyList(QWidget* parent = nullptr);

    // Drops every row and shows `count` new ones from the top.
    void setRows(int count, Builder build, Estimate estimate, Refill refill = {});
    int rowCount() const { return int(m_heights.size()); }
    // Space between rows, and room kept clear at the right of them.
    void setSpacing(int pixels);
    void setRightMargin(int pixels);
    // The widget of a row, or nullptr while it is not built.
    QWidget* rowWidget(int row) const;
    // Scrolls so that the row's widget is in view, and builds it.
    void scrollToRow(int row);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void relayout();
    void updateTops();
    int rowAt(int y) const;
    void measure(int row);
    void drop(QWidget* w);
    // Out of the rows: kept for a refill, or dropped.
    void retire(QWidget* w);
    // A kept widget refilled with the row, or nullptr.
    QWidget* reuse(int row);

    Builder m_build;
    Estimate m_estimate;
    Refill m_refill;
    std::vector<QWidget*> m_spare;
    std::vector<int> m_heights;
    // Where each row begins; one more entry, past the last row.
    std::vector<int> m_tops{0};
    std::map<int, QWidget*> m_built;
    int m_spacing = 8;
    int m_rightMargin = 0;
    int m_width = -1;
    // Which way the view last moved: the screen ahead lies that way.
    int m_direction = 1;
    bool m_inRelayout = false;
};
