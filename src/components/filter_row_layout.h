#pragma once

#include <QLayout>
#include <QList>

// A list's filter row: its controls left to right at their own widths, going on
// in a further line where the width ends, and the last control (the search box)
// taking the rest of its line, or the whole of a line of its own when less than
// its least width is left. So the row never makes the list wider than it is.
class FilterRowLayout : public QLayout {
public:
    explicit FilterRowLayout(QWidget* parent = nullptr);
    ~FilterRowLayout() override;

    // The gap between two lines.
    static constexpr int kLineGap = 8;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    // All in one line.
    QSize sizeHint() const override;
    // The widest control, one line high.
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the shown items in `rect` (only measures unless `apply`); the height used.
    int place(const QRect& rect, bool apply) const;
    int gap() const;

    QList<QLayoutItem*> m_items;
};
