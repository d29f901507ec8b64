/*
 * Lays controls out in lines that wrap, the last shown one filling the rest of its line. place()
 * does the work for both heightForWidth(), which only measures, and setGeometry(), which also
 * moves the items, so the height asked for matches the one used. Empty items, such as hidden
 * widgets, take no room.
 */
#include "components/filter_row_layout.h"

#include <QWidget>

#include <algorithm>

namespace {

int heightAt(const QLayoutItem* item, int width) {
    const int h =
        item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max(h, item->minimumSize().height());
}

}  // namespace

FilterRowLayout::FilterRowLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, while an item taken with takeAt() belongs to the caller.
FilterRowLayout::~FilterRowLayout() {
    qDeleteAll(m_items);
}

void FilterRowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* FilterRowLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* FilterRowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

// A negative spacing means none was set, and 16 is used.
int FilterRowLayout::gap() const {
    const int s = spacing();
    return s >= 0 ? s : 16;
}

QSize FilterRowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // The gap comes only between items: widths 100, 80 and 200 with a gap of 16 give 412.
        width += (width > 0 ? gap() : 0) + s.width();
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize FilterRowLayout::minimumSize() const {
    // The height of one line: the lines a narrower width needs come from heightForWidth(),
    // so a page wide enough for one line never reserves the height of five.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width = std::max(width, item->minimumSize().width());
        height = std::max(height, item->minimumSize().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

int FilterRowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    return place(QRect(0, 0, width, 0).marginsRemoved(m), false) + m.top() + m.bottom();
}

void FilterRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect.marginsRemoved(contentsMargins()), true);
}

int FilterRowLayout::place(const QRect& rect, bool apply) const {
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            shown.append(item);
    const int right = rect.x() + rect.width();
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QLayoutItem* item = shown[i];
        const bool fills = i == shown.size() - 1;
        // The last item needs only its least width to stay on the line. In 300 with gap 16, after
        // controls of 120 and 100, x is 252: a least width of 40 fits and grows to 48, but 80
        // wraps and gets all 300.
        const int need =
            std::min(rect.width(), fills ? item->minimumSize().width() : item->sizeHint().width());
        // The first item of a line never wraps, so even a very narrow rect gives no empty line.
        if (x > rect.x() && x + need > right) {
            x = rect.x();
            y += lineHeight + kLineGap;
            lineHeight = 0;
        }
        const int width = fills ? std::max(need, right - x) : need;
        const int height = heightAt(item, width);
        if (apply)
            item->setGeometry(QRect(x, y, width, height));
        x += width + gap();
        lineHeight = std::max(lineHeight, height);
    }
    // Excludes the margins, which heightForWidth() adds back.
    return y + lineHeight - rect.y();
}
