#pragma once

#include "models/class_model.h"
#include "models/record_ptr.h"
#include "models/subject_model.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QWidget>

#include <utility>
#include <vector>

struct ExamEditorState;
class QLabel;
class QScrollArea;
namespace fluent {
class ComboBox;
}

// The schedule editor's grid: a header line of the days, then a line per class with the
// class's name and a drop-down list per day choosing at most one subject. The lines and the
// header scroll sideways together past the window, the lines up and down in the grid's box.
// A range holds up to a year of days, so the drop-down lists exist only where the view shows
// them: those that leave the view are kept and filled again for the cells that come into it,
// and a change of the range or of the state builds only the cells newly in view.
class ExamGridView : public QWidget {
    Q_OBJECT
public:
    ExamGridView(ExamEditorState& state, QWidget* parent = nullptr);
    ~ExamGridView() override;

    // The classes of the lines and the subjects offered; the grid is drawn again when either
    // differs from the last.
    void setSources(const RecordList<ClassModel>& classes,
                    const RecordList<SubjectModel>& subjects);
    // After the state's days or cells were replaced.
    void reload();
    // After the state's range changed; the cells keep what they show.
    void rangeChanged();
    // The drop-down list of a class (by id) on a day, brought into view; null when the grid
    // has no line for the class or no column for the day.
    fluent::ComboBox* cell(qint64 classId, const QDate& day);

    static constexpr int kClassWidth = 120;
    // A drop-down list is at least this wide, and never wider.
    static constexpr int kLeastCellWidth = 120;
    static constexpr int kMostCellWidth = 240;
    static constexpr int kCellPadding = 4;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class Header;
    class Lines;
    using Key = std::pair<QString, qint64>;  // class id, Julian day

    void measureColumns();
    void measureLines();
    void layOut();
    void showCellsInView();
    void orderFocusChain();
    fluent::ComboBox* build(int line, int day);
    void place(fluent::ComboBox* box, int line, int day) const;
    void retire(fluent::ComboBox* box);
    void fill(fluent::ComboBox* box, const QString& classId, const QDate& day);
    void choose(const Key& key, const QVariant& value);
    // The line and day index of a key, or -1 when the grid does not show it.
    int lineOf(const QString& classId) const;
    int dayIndex(const QDate& day) const;
    int lineAt(int y) const;
    bool stepFocus(bool next);
    // The cell nearest to where a cell of that key sat (its top at y), in view; null when
    // the grid has no cells.
    fluent::ComboBox* nearestCell(const Key& key, int y);

    ExamEditorState& m_state;
    RecordList<ClassModel> m_classes;  // those with an id, one a line
    RecordList<SubjectModel> m_subjects;
    QHash<QString, int> m_lineOfClass;
    QList<QDate> m_days;
    std::vector<int> m_tops{0};  // where each line begins, and one past the last
    int m_boxHeight = 0;         // a cell's drop-down list
    int m_dayWidth = kLeastCellWidth + 2 * kCellPadding;
    bool m_sourced = false;

    QScrollArea* m_headerScroll;
    QScrollArea* m_linesScroll;
    Header* m_header;
    Lines* m_lines;
    QLabel* m_noClasses;
    QHash<Key, fluent::ComboBox*> m_built;
    QHash<fluent::ComboBox*, Key> m_keyOf;
    QList<fluent::ComboBox*> m_spare;
    bool m_syncingScroll = false;
};
