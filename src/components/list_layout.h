#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QStackedLayout;
class SearchBox;

namespace fluent {
class Button;
class FilledButton;
class TwoGroupRow;
}  // namespace fluent

// A control of a list's filter row under its small caption (12 px, named
// "filterCaption"), in `captionColor` or, when invalid, the theme's secondary text colour.
QWidget* filterField(const QString& caption, QWidget* control, const QColor& captionColor = {});

// The list area and, while a panel is set, a divider one unit wide and the side
// panel; list and panel share the width 3 : 2 (or the panel has a fixed width).
class ListSplit : public QWidget {
    Q_OBJECT
public:
    explicit ListSplit(QWidget* list, QWidget* parent = nullptr);

    // Takes `panel` into the panel place; the one there before is deleted.
    // Null closes the panel.
    void setPanel(QWidget* panel);
    QWidget* panel() const { return m_panel; }
    bool isPanelShown() const { return m_panel != nullptr; }
    // 0: the 3 : 2 share.
    void setPanelWidth(int width);

private:
    QWidget* m_list;
    QWidget* m_divider;
    QPointer<QWidget> m_panel;
    int m_panelWidth = 0;
};

// The header row of a record list. Normally: the title with its count, the
// export button, the search box and the filled add button ("Cancel" while
// adding). In selection mode: the count and " selected", Select All or
// Deselect All, Delete and Export Selected (enabled with a selection) and, at
// the far right, Cancel. Each face wraps its two groups (fluent::TwoGroupRow) when the
// list is narrow, as beside an open panel.
class ListHeader : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString addText;            // "Add Student"
        QString searchPlaceholder;  // empty: no search box
        bool withExport = true;
        bool withAdd = true;  // false: a page that creates no records
    };

    explicit ListHeader(const Options& options, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setAdding(bool adding);
    void showSelectionTools(qsizetype selected, bool allVisibleSelected);
    void showNormalTools();
    bool isShowingSelection() const;
    // While a delete or an export's build of the page runs, Delete, Export and Export
    // Selected take no click, so no second run starts over the same records; the export
    // button whose build runs shows a ring before its label.
    void showRunning(bool running, bool exportingAll, bool exportingSelected);

    SearchBox* searchBox() const { return m_search; }
    QLabel* titleLabel() const { return m_title; }

Q_SIGNALS:
    void addClicked();
    void exportClicked();
    void queryChanged(const QString& query);
    void selectAllClicked();
    void deleteSelectedClicked();
    void exportSelectedClicked();
    void cancelSelectionClicked();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QString m_addText;
    QStackedLayout* m_faces;
    fluent::TwoGroupRow* m_normal;
    fluent::TwoGroupRow* m_selection;
    QLabel* m_title;
    SearchBox* m_search = nullptr;
    fluent::FilledButton* m_add = nullptr;
    fluent::Button* m_export = nullptr;
    QLabel* m_count;
    fluent::Button* m_selectAll;
    fluent::Button* m_delete;
    fluent::Button* m_exportSelected;
    qsizetype m_selected = 0;
    bool m_running = false;
};
