#pragma once

#include "rules/timetable_rules.h"

#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;
namespace fluent {
class Button;
class IconView;
}  // namespace fluent

// One class's or one teacher's day: a tinted box with the title, a count and
// "Print", above a table of every time row (breaks and free periods included).
class TimetableScheduleView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Class, Teacher };

    explicit TimetableScheduleView(QWidget* parent = nullptr);

    void setSchedule(Kind kind, const QString& title, const QString& count,
                     QList<timetable_rules::ScheduleRow> rows);
    Kind kind() const { return m_kind; }
    const QList<timetable_rules::ScheduleRow>& rows() const { return m_rows; }
    QString title() const;
    QString count() const;
    // The four texts of a table line as shown.
    QStringList lineTexts(int row) const;
    fluent::Button* printButton() const { return m_print; }

Q_SIGNALS:
    void printRequested();

private:
    void rebuildLines();
    void paintHead();

    Kind m_kind = Kind::Class;
    QList<timetable_rules::ScheduleRow> m_rows;
    QWidget* m_head;
    fluent::IconView* m_icon;
    QLabel* m_title;
    QLabel* m_count;
    fluent::Button* m_print;
    QWidget* m_columnHeads;
    QList<QLabel*> m_headLabels;
    QScrollArea* m_scroll;
    QWidget* m_lines;
    QVBoxLayout* m_lineLayout;
    QList<QWidget*> m_lineWidgets;
};
