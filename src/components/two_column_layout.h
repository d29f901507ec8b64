#pragma once

#include <QLayout>
#include <QList>

// A control that can be narrower than it reads well: beside another it wants a column of
// `wholeWidth()` (a card whose values then break no word), above it less.
class WholeWidth {
public:
    virtual ~WholeWidth() = default;
    virtual int wholeWidth() const = 0;
};

// Two controls of a form side by side, sharing the width equally, or one above the other
// when the width does not give each column `minColumnWidth` (and what each control needs,
// its whole width for a `WholeWidth` one): a form in a narrow panel stays within it instead
// of being cut at the right. Each control takes the height it needs at its width, from the
// top. A hidden control leaves the other the whole width.
class TwoColumnLayout : public QLayout {
public:
    explicit TwoColumnLayout(int minColumnWidth, QWidget* parent = nullptr);
    ~TwoColumnLayout() override;

    // Whether the controls stand side by side when the layout is `width` wide.
    bool isSideBySide(int width) const;
    // Side by side, both take the taller one's height (two cards of one row).
    void setEqualHeights(bool equal) {
        m_equalHeights = equal;
        invalidate();
    }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> shownItems() const;
    int gap() const;

    QList<QLayoutItem*> m_items;
    int m_minColumnWidth;
    bool m_equalHeights = false;
};
