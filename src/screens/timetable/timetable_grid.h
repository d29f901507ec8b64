#pragma once

#include "models/timetable_slot.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The timetable as a painted grid: a header strip with "TIMING" and a column
// per class above one row per time range, every cell 120 x 60, and in edit
// mode an "Add Period" row at the foot. Header and body share one horizontal
// offset; the header stays in place when the body scrolls down. It reports
// what was clicked; the page decides what a click does. Clicks, keys and the
// tests all go through the same entry points (clickTiming() and so on).
class TimetableGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 120;
    static constexpr int kCellHeight = 60;
    // A cell's box is its subject's colour at this opacity over the page.
    static constexpr double kCellTint = 0.08;

    struct Column {
        QString className;
        QString section;
    };
    struct Row {
        QString label;   // "Period 3", or the break label
        QString timing;  // the key without " (BREAK)" and " (LUNCH)"
        bool isBreak = false;
    };
    struct Cell {
        std::shared_ptr<const TimetableSlot> slot;  // null: the class has none in the row
        QColor subjectColor;
        QColor textColor;  // the subject's colour as readable text; invalid: subjectColor
    };

    explicit TimetableGrid(QWidget* parent = nullptr);

    // Cells row by row, a cell per column. Keeps the scroll offsets.
    void setContent(QList<Column> columns, QList<Row> rows, std::vector<Cell> cells, bool editMode);
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    bool isEditMode() const { return m_editMode; }
    // Width of header and body: the timing column and a column per class.
    int contentWidth() const { return (columnCount() + 1) * kCellWidth; }
    int contentHeight() const;
    const Cell& cell(int row, int column) const;
    // The texts a cell shows, top to bottom (empty for an empty cell).
    QStringList cellTexts(int row, int column) const;

    // The first horizontal offset, shared by header and body.
    int horizontalOffset() const;

    void clickTiming(int row);
    // The red delete mark of a row label; edit mode only.
    void clickDelete(int row);
    void clickCell(int row, int column);
    // The "Add Period" button of the last row; edit mode only.
    void clickAddPeriod();

Q_SIGNALS:
    void timingClicked(int row);
    void deleteClicked(int row);
    void cellClicked(int row, int column);
    void addPeriodClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Part { None, Timing, Delete, Cell, AddPeriod };
    struct Hit {
        Part part = Part::None;
        int row = -1;
        int column = -1;  // a class column, from 0
    };
    Hit hitAt(const QPoint& viewportPos) const;
    bool isClickable(const Hit& h) const;
    void activate(const Hit& h);
    void updateScrollBars();
    // Body rows, the add row included in edit mode.
    int bodyRowCount() const { return rowCount() + (m_editMode ? 1 : 0); }
    QRect cellRect(int bodyRow, int gridColumn) const;  // gridColumn 0 is the timing column
    int columnLeft(int gridColumn) const;
    QRect deleteMarkRect(int bodyRow) const;
    QRect addButtonRect() const;
    void ensureVisible(int bodyRow, int gridColumn);

    // Fonts, their metrics, colours and icons of one theme, made once.
    struct Look;
    const Look& look() const;

    void paintHeader(QPainter& p, int firstCol, int lastCol) const;
    void paintTiming(QPainter& p, int row, const QRect& r) const;
    void paintCell(QPainter& p, int row, int column, const QRect& r) const;
    void paintAddRow(QPainter& p, int firstCol, int lastCol) const;

    QList<Column> m_columns;
    QList<Row> m_rows;
    std::vector<Cell> m_cells;
    bool m_editMode = false;
    // The keyboard's cell: body row and grid column (0 is the timing column).
    int m_currentRow = 0;
    int m_currentColumn = 0;
    mutable std::shared_ptr<const Look> m_look;
};
