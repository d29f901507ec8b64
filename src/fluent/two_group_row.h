#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;

namespace fluent {

// A row of two groups: the lead at the left and the tools at the right, or, when
// the width is less than both need, the tools on a second row, still at the
// right. Its least width is that of the wider group, so it never makes the page
// wider than the window.
class TwoGroupRow : public QWidget {
    Q_OBJECT
public:
    explicit TwoGroupRow(QWidget* parent = nullptr);

    QHBoxLayout* lead() const { return m_leadRow; }
    QHBoxLayout* tools() const { return m_toolsRow; }
    bool isWrapped() const { return m_wrapped; }
    // The tools shown together in each of the owner's modes, each set whole. The row wraps as
    // the widest set needs, so that a change of mode never wraps or unwraps it and moves what
    // stands below it.
    void setToolSets(const QList<QWidgetList>& sets);
    // Wraps the groups or not for `width`; a row that is not shown gets no resize event to
    // do it by itself. True when that changed.
    bool wrapFor(int width);
    QSize minimumSizeHint() const override;

    // The gap between the groups and between the widgets of each.
    static constexpr int kSpacing = 8;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void place();
    // The least width of the widest tool set, 0 without sets.
    int widestToolSet() const;

    QBoxLayout* m_row;
    QWidget* m_lead;
    QWidget* m_tools;
    QHBoxLayout* m_leadRow;
    QHBoxLayout* m_toolsRow;
    bool m_wrapped = false;
    QList<QList<QPointer<QWidget>>> m_toolSets;
};

}  // namespace fluent
