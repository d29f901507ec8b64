#include "fluent/two_group_row.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>

namespace fluent {

namespace {
QHBoxLayout* groupLayout(QWidget* group) {
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(TwoGroupRow::kSpacing);
    return row;
}

// The width a row layout gives the widget at the least, shown or not.
int leastWidth(const QWidget* w) {
    const QSizePolicy::Policy policy = w->sizePolicy().horizontalPolicy();
    int width = 0;
    if (policy != QSizePolicy::Ignored)
        width = (policy & QSizePolicy::ShrinkFlag)
                    ? w->minimumSizeHint().width()
                    : std::max(w->sizeHint().width(), w->minimumSizeHint().width());
    if (w->minimumWidth() > 0)
        width = w->minimumWidth();
    return std::min(width, w->maximumWidth());
}
}  // namespace

TwoGroupRow::TwoGroupRow(QWidget* parent) : QWidget(parent) {
    // As tall as its rows: the spring between the groups must not take height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kSpacing);
    m_lead = new QWidget(this);
    m_leadRow = groupLayout(m_lead);
    m_tools = new QWidget(this);
    m_toolsRow = groupLayout(m_tools);
    // Each group as tall as it asks, centred, when the row is given more height.
    m_row->addWidget(m_lead, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_row->addStretch(1);
    m_row->addWidget(m_tools, 0, Qt::AlignRight | Qt::AlignVCenter);
}

QSize TwoGroupRow::minimumSizeHint() const {
    const QSize lead = m_lead->minimumSizeHint();
    const QSize tools = m_tools->minimumSizeHint();
    const int height = m_wrapped ? lead.height() + kSpacing + tools.height()
                                 : std::max(lead.height(), tools.height());
    return {std::max(lead.width(), tools.width()), height};
}

bool TwoGroupRow::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    // A group's least width changed (a longer title, a button's new text). A row not shown
    // keeps the width it last had (a face of a stack that was never current: none), so it
    // decides when it shows, or its owner decides for it (wrapFor).
    if ((e->type() == QEvent::LayoutRequest && isVisible()) || e->type() == QEvent::Show)
        place();
    return handled;
}

void TwoGroupRow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void TwoGroupRow::setToolSets(const QList<QWidgetList>& sets) {
    m_toolSets.clear();
    for (const QWidgetList& set : sets) {
        QList<QPointer<QWidget>> kept;
        for (QWidget* w : set) kept.append(w);
        m_toolSets.append(kept);
    }
    place();
}

int TwoGroupRow::widestToolSet() const {
    int widest = 0;
    for (const QList<QPointer<QWidget>>& set : m_toolSets) {
        int width = 0;
        int count = 0;
        for (const QPointer<QWidget>& w : set) {
            if (!w)
                continue;
            width += leastWidth(w);
            ++count;
        }
        widest = std::max(widest, width + kSpacing * std::max(0, count - 1));
    }
    return widest;
}

void TwoGroupRow::place() {
    wrapFor(width());
}

bool TwoGroupRow::wrapFor(int width) {
    const int tools = std::max(m_tools->minimumSizeHint().width(), widestToolSet());
    const int both = m_lead->minimumSizeHint().width() + kSpacing + tools;
    const bool wrap = width < both;
    if (wrap == m_wrapped)
        return false;
    m_wrapped = wrap;
    m_row->setDirection(wrap ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    updateGeometry();
    return true;
}

}  // namespace fluent
