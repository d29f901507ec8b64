/*
 * Lays out up to two items either as two equal columns or as a stack, judged anew from each width
 * it is asked about. Hidden items are filtered out before any measuring, so one remaining item
 * takes the whole inner width. heightForWidth and setGeometry share the decision in isSideBySide
 * and the same item measurements, which keeps the height promised to the parent equal to the
 * height used when placing.
 */
#include "components/two_column_layout.h"

#include <QWidget>

#include <algorithm>

namespace {

int heightAt(const QLayoutItem* item, int width) {
    const int h =
        item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max(h, item->minimumSize().height());
}

// A control aligned to a side keeps its own width; the others fill their column.
int widthIn(const QLayoutItem* item, int column) {
    // The limits apply in this order: column, maximum, hint for a side-aligned item, then minimum.
    // In a 300 px column, an aligned item with hint 80 and minimum 120 gets 120; a minimum of 400
    // is cut to 300, so the result never exceeds the column.
    int w = std::min(column, item->maximumSize().width());
    if (item->alignment() & Qt::AlignHorizontal_Mask)
        w = std::min(w, item->sizeHint().width());
    return std::max(w, std::min(column, item->minimumSize().width()));
}

int heightIn(const QLayoutItem* item, int column) {
    return heightAt(item, widthIn(item, column));
}

}  // namespace

TwoColumnLayout::TwoColumnLayout(int minColumnWidth, QWidget* parent)
    : QLayout(parent), m_minColumnWidth(minColumnWidth) {
    setContentsMargins(0, 0, 0, 0);
}

TwoColumnLayout::~TwoColumnLayout() {
    // A layout owns its items, but deleting a widget's item leaves the widget to its parent.
    qDeleteAll(m_items);
}

void TwoColumnLayout::addItem(QLayoutItem* item) {
    // Two columns: a third control would have no place.
    Q_ASSERT(m_items.size() < 2);
    m_items.append(item);
}

QLayoutItem* TwoColumnLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* TwoColumnLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    // The caller owns the item from here on; cached sizes that counted it must go.
    invalidate();
    return item;
}

QList<QLayoutItem*> TwoColumnLayout::shownItems() const {
    QList<QLayoutItem*> out;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            out.append(item);
    return out;
}

int TwoColumnLayout::gap() const {
    const int s = spacing();
    return s >= 0 ? s : 16;
}

bool TwoColumnLayout::isSideBySide(int width) const {
    const QList<QLayoutItem*> items = shownItems();
    if (items.size() < 2)
        return false;
    const QMargins m = contentsMargins();
    // With no margins, a gap of 16 and width 616, each column gets 300: enough for a need of 280,
    // while 320 stacks the items.
    const int column = (width - m.left() - m.right() - gap()) / 2;
    int need = m_minColumnWidth;
    for (const QLayoutItem* item : items) {
        need = std::max(need, item->minimumSize().width());
        // A cross-cast at run time; an item without a widget gives null and adds no need.
        if (const auto* whole = dynamic_cast<const WholeWidth*>(item->widget()))
            need = std::max(need, whole->wholeWidth());
    }
    return column >= need;
}

int TwoColumnLayout::heightForWidth(int width) const {
    const QList<QLayoutItem*> items = shownItems();
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    int h = 0;
    if (isSideBySide(width)) {
        const int column = (inner - gap()) / 2;
        h = std::max(heightIn(items[0], column), heightIn(items[1], column));
    } else {
        for (int i = 0; i < items.size(); ++i) h += (i ? gap() : 0) + heightIn(items[i], inner);
    }
    return h + m.top() + m.bottom();
}

QSize TwoColumnLayout::sizeHint() const {
    const QList<QLayoutItem*> items = shownItems();
    const QMargins m = contentsMargins();
    int w = 0, h = 0;
    for (int i = 0; i < items.size(); ++i) {
        const QSize hint = items[i]->sizeHint();
        // The preferred size assumes one row, unlike minimumSize, which assumes a stack.
        w += (i ? gap() : 0) + std::max(hint.width(), m_minColumnWidth);
        h = std::max(h, hint.height());
    }
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize TwoColumnLayout::minimumSize() const {
    // At its narrowest the controls stand one above the other.
    const QList<QLayoutItem*> items = shownItems();
    const QMargins m = contentsMargins();
    int w = 0, h = 0;
    for (int i = 0; i < items.size(); ++i) {
        const QSize least = items[i]->minimumSize();
        w = std::max(w, least.width());
        h += (i ? gap() : 0) + least.height();
    }
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

void TwoColumnLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QList<QLayoutItem*> items = shownItems();
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool across = isSideBySide(rect.width());
    const int column = across ? (area.width() - gap()) / 2 : area.width();
    // In a taller space than they need, the controls stand in its middle.
    const int need =
        heightForWidth(rect.width()) - contentsMargins().top() - contentsMargins().bottom();
    // With 200 px of height and a need of 120, the items start 40 px down; too little height
    // starts them at the top.
    int y = area.top() + std::max(0, (area.height() - need) / 2);
    int x = area.left();
    const bool equal = across && m_equalHeights;
    for (QLayoutItem* item : items) {
        const int w = widthIn(item, column);
        const int h = equal ? need : heightAt(item, w);
        item->setGeometry(QRect(x, y, w, h));
        // The second column is measured from the right edge, so an odd leftover pixel widens the
        // gap: width 617 with gap 16 puts it at 317, not 316.
        if (across)
            x = area.right() + 1 - column;
        else
            y += h + gap();
    }
}
