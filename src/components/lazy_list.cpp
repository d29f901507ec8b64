/*
 * Shows a long column of rows while holding widgets for just the ones near the view. Scrolling,
 * resizing and new settings all end in relayout, which builds, measures, places and retires rows.
 * Heights start as estimates and become measured values once a row is built; the tops are running
 * sums of them and must be refreshed after heights change. With a refill, widgets move between
 * m_built and m_spare instead of being deleted at once.
 */
#include "components/lazy_list.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

#include "fluent/tab_order.h"

namespace {
// Rows further than this many screens from the view are destroyed.
constexpr int kKeptScreens = 2;
}  // namespace

LazyList::LazyList(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
}

// The new refill is stored first because retire consults it: with one, the old widgets become
// spares for the new rows; without one, old spares and built rows are dropped.
void LazyList::setRows(int count, Builder build, Estimate estimate, Refill refill) {
    m_refill = std::move(refill);
    if (!m_refill) {
        for (QWidget* w : m_spare) drop(w);
        m_spare.clear();
    }
    for (const auto& [row, w] : m_built) retire(w);
    m_built.clear();
    m_build = std::move(build);
    m_estimate = std::move(estimate);
    m_heights.assign(std::max(count, 0), 0);
    m_width = -1;  // every row estimated anew
    m_direction = 1;
    verticalScrollBar()->setValue(0);
    relayout();
}

void LazyList::setSpacing(int pixels) {
    m_spacing = pixels;
    // No real width is -1, so relayout recomputes the tops with the new spacing before it picks
    // rows.
    m_width = -1;
    relayout();
}

void LazyList::setRightMargin(int pixels) {
    m_rightMargin = pixels;
    relayout();
}

QWidget* LazyList::rowWidget(int row) const {
    const auto it = m_built.find(row);
    return it == m_built.end() ? nullptr : it->second;
}

void LazyList::scrollToRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    QScrollBar* bar = verticalScrollBar();
    const int screen = viewport()->height();
    // A row above the view is brought to its top edge, one below to its bottom edge. With a 400 px
    // view at 1000, a row from 1350 to 1450 moves the bar to 1050.
    if (m_tops[row] < bar->value()) {
        bar->setValue(m_tops[row]);
    } else if (m_tops[row] + m_heights[row] > bar->value() + screen) {
        bar->setValue(m_tops[row] + m_heights[row] - screen);
    }
    relayout();
}

void LazyList::scrollContentsBy(int, int dy) {
    if (dy != 0)
        m_direction = dy < 0 ? 1 : -1;
    relayout();
}

void LazyList::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    relayout();
}

// A row that takes the focus, by Tab for one, comes into view.
bool LazyList::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        for (const auto& [row, w] : m_built) {
            if (w == watched) {
                scrollToRow(row);
                // scrollToRow may erase entries from m_built, so the loop must not go on after it.
                break;
            }
        }
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

void LazyList::updateTops() {
    m_tops.resize(m_heights.size() + 1);
    m_tops[0] = 0;
    // Heights 50 and 30 with spacing 8 give tops 0, 58 and 96; the last one includes a trailing
    // gap, which the scroll range takes off again.
    for (size_t i = 0; i < m_heights.size(); ++i)
        m_tops[i + 1] = m_tops[i] + m_heights[i] + m_spacing;
}

int LazyList::rowAt(int y) const {
    // Finds the last row starting at or above y, so a gap belongs to the row before it: with tops
    // 0 and 58, y 55 gives row 0. An empty list also gives 0, hence the caller's check against
    // rowCount.
    const auto past = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return std::max(0, int(past - m_tops.begin()) - 1);
}

void LazyList::measure(int row) {
    QWidget* w = m_built.at(row);
    w->ensurePolished();
    const int h = w->hasHeightForWidth() ? w->heightForWidth(m_width) : w->sizeHint().height();
    m_heights[row] = std::max({h, w->minimumSizeHint().height(), 1});
}

// Later, not at once: the row may be inside one of its own events.
void LazyList::drop(QWidget* w) {
    w->removeEventFilter(this);
    w->hide();
    w->deleteLater();
}

// A spare stays a child of the viewport with its event filter on, so relayout sets these up for
// newly built widgets alone. The caller takes the widget out of m_built.
void LazyList::retire(QWidget* w) {
    if (m_refill)
        m_spare.push_back(w);
    else
        drop(w);
}

QWidget* LazyList::reuse(int row) {
    while (!m_spare.empty()) {
        QWidget* w = m_spare.back();
        m_spare.pop_back();
        if (m_refill(w, row)) {
            // A kept row's size hints were cached while it was away, where a change inside
            // it reached no layout above: each box asks its contents again.
            for (QWidget* inner : w->findChildren<QWidget*>())
                if (inner->layout())
                    inner->updateGeometry();
            return w;
        }
        drop(w);
    }
    return nullptr;
}

void LazyList::relayout() {
    // Setting the bar's value calls scrollContentsBy, which comes back here; the loop below reads
    // the new value itself.
    if (m_inRelayout)
        return;
    m_inRelayout = true;
    QScrollBar* bar = verticalScrollBar();
    const int screen = std::max(1, viewport()->height());
    const int width = std::max(1, viewport()->width() - m_rightMargin);
    if (width != m_width) {
        m_width = width;
        for (int row = 0; row < rowCount(); ++row)
            m_heights[row] = m_estimate ? std::max(1, m_estimate(row, width)) : 1;
        for (const auto& [row, w] : m_built) measure(row);
        updateTops();
    }

    // Built rows may come out shorter than estimated and let more into reach.
    for (bool builtAny = true; builtAny;) {
        builtAny = false;
        const int top = bar->value();
        // With a 400 px screen at 1000, moving down covers 1000 to 1800, moving up 600 to 1400.
        const int from = m_direction < 0 ? top - screen : top;
        const int to = m_direction < 0 ? top + screen : top + 2 * screen;
        int shiftAbove = 0;
        for (int row = rowAt(from); row < rowCount() && m_tops[row] < to; ++row) {
            if (m_built.count(row))
                continue;
            QWidget* w = reuse(row);
            if (!w) {
                w = m_build(row);
                w->setParent(viewport());
                w->installEventFilter(this);
            }
            // In reading order among the rows, behind the list itself when first.
            const auto next = m_built.emplace(row, w).first;
            fluent::placeInTabOrder(w, next == m_built.begin() ? this : std::prev(next)->second);
            const int estimated = m_heights[row];
            measure(row);
            // m_tops still holds the old positions here. A row above the view's top that grows
            // from 40 to 60 pushes the rest down by 20, and the bar follows by as much, after
            // setRange so that the old maximum does not clamp it.
            if (m_tops[row] < top)
                shiftAbove += m_heights[row] - estimated;
            builtAny = true;
        }
        updateTops();
        bar->setRange(0, std::max(0, m_tops.back() - m_spacing - screen));
        bar->setPageStep(screen);
        bar->setSingleStep(std::max(16, screen / 12));
        if (shiftAbove != 0)
            bar->setValue(bar->value() + shiftAbove);
    }

    const int top = bar->value();
    for (auto it = m_built.begin(); it != m_built.end();) {
        const int row = it->first;
        // Keeping two screens while building one ahead leaves slack, so small moves back and forth
        // do not rebuild rows.
        const bool far = m_tops[row] + m_heights[row] < top - kKeptScreens * screen ||
                         m_tops[row] > top + (kKeptScreens + 1) * screen;
        if (far) {
            retire(it->second);
            it = m_built.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [row, w] : m_built) {
        w->setGeometry(0, m_tops[row] - top, width, m_heights[row]);
        w->show();
    }
    // Hidden last, so a widget reused in this pass is not hidden and shown again.
    for (QWidget* w : m_spare) w->hide();
    m_inRelayout = false;
}
