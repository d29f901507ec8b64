#pragma once

#include "rules/exam_rules.h"

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;
namespace fluent {
class ComboBox;
class Button;
}  // namespace fluent

// The exams of one schedule with a class and a date filter: a summary box and
// the table of all exams, of one date or of one class. It shows what it is
// given; the filters are the page's.
class ExamScheduleDetails : public QWidget {
    Q_OBJECT
public:
    explicit ExamScheduleDetails(QWidget* parent = nullptr);

    void buildExamScheduleDetailsView(const QString& name, const exam_rules::ExamList& exams,
                                      const std::optional<QString>& classFilter,
                                      const std::optional<QString>& dateFilter);

    fluent::ComboBox* classFilter() const { return m_classes; }
    fluent::ComboBox* dateFilter() const { return m_dates; }
    // The exams the filters let through, as last shown.
    const exam_rules::ExamList& filtered() const { return m_filtered; }

Q_SIGNALS:
    void backRequested();
    void classFilterChosen(const std::optional<QString>& classId);
    void dateFilterChosen(const std::optional<QString>& dateText);
    void printRequested();

private:
    // What the view shows, to draw it again only when that changes.
    struct Shown {
        QString name;
        exam_rules::ExamList exams;
        std::optional<QString> classFilter, dateFilter;
        bool operator==(const Shown&) const = default;
    };

    std::optional<Shown> m_shown;
    QLabel* m_title;
    fluent::ComboBox* m_classes;
    fluent::ComboBox* m_dates;
    QWidget* m_summary;
    QVBoxLayout* m_summaryLines;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QWidget* m_table = nullptr;
    exam_rules::ExamList m_filtered;
    QStringList m_classItems;
    QStringList m_dateItems;
};
