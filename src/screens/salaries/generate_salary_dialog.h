#pragma once

#include "components/year_list.h"
#include "fluent/content_dialog.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"

#include <QPointer>
#include <QSet>

#include <functional>

class QLabel;
class QScrollArea;
class QStackedLayout;
class LazyList;
class QVBoxLayout;

namespace fluent {
class Button;
class CheckBox;
class ComboBox;
class IconView;
}  // namespace fluent

// "Generate Salary": the pending records of one month for the chosen teachers,
// among those with a salary and without a stored record of that month. The
// run adds them one by one; it goes on when the dialog is closed meanwhile,
// and only then ends without its bar. Deletes itself when closed.
class GenerateSalaryDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    GenerateSalaryDialog(TeacherProvider& teachers, SalaryProvider& salaries, int barMs,
                         QWidget* page);

    fluent::ComboBox* monthBox() const { return m_month; }
    fluent::ComboBox* yearBox() const { return m_year; }
    fluent::CheckBox* selectAllBox() const { return m_selectAll; }
    fluent::Button* generateButton() const { return m_generate; }
    fluent::Button* cancelButton() const { return m_cancel; }

    const QString& selectedMonth() const { return m_selectedMonth; }
    int selectedYear() const { return m_selectedYear; }
    const RecordList<TeacherModel>& availableTeachers() const { return m_available; }
    const QSet<qint64>& selectedTeacherIds() const { return m_selected; }
    // The list being read, or a run in progress.
    bool isBusy() const { return m_reading || m_running; }
    bool isRunning() const { return m_running; }

    // Called at the end of every run while the page lives, also when the
    // dialog was closed meanwhile (the page's list then follows its filters).
    void setAfterRun(std::function<void()> afterRun) { m_afterRun = std::move(afterRun); }

    void toggleTeacherSelection(qint64 teacherId);
    void toggleSelectAll();
    void generateSalaries();

private:
    // The run over `teachers` for one month and year; it holds the dialog and
    // the page only by guarded pointers, so it outlives them.
    static QCoro::Task<> run(QPointer<GenerateSalaryDialog> dialog, QPointer<QWidget> page,
                             SalaryProvider& salaries, RecordList<TeacherModel> teachers, int month,
                             int year, int barMs, std::function<void()> afterRun);

    void chooseMonth(const QString& month);
    void chooseYear(int year);
    QCoro::Task<> loadAvailableTeachers();
    void setRunning(bool running);
    // Draws the list, the counts and the buttons from the state now.
    void redraw();
    void rebuildRows();

    TeacherProvider& m_teachers;
    SalaryProvider& m_salaries;
    int m_barMs;
    QPointer<QWidget> m_page;
    std::function<void()> m_afterRun;

    QString m_selectedMonth;
    int m_selectedYear;
    RecordList<TeacherModel> m_available;
    QSet<qint64> m_selected;
    bool m_selectAllOn = false;
    bool m_reading = false;
    YearList m_years;
    bool m_running = false;
    // No teacher at all has a salary; a failed read: the list is empty for that.
    bool m_noneSalaried = false;
    bool m_readFailed = false;
    quint64 m_reads = 0;  // the latest read's number; an older one's result is dropped

    fluent::ComboBox* m_month;
    fluent::ComboBox* m_year;
    QLabel* m_heading;
    fluent::CheckBox* m_selectAll;
    QStackedLayout* m_body;
    QWidget* m_ring;
    QWidget* m_tablePane;
    // Only the rows near the view exist.
    LazyList* m_rows;
    QWidget* m_empty;
    fluent::IconView* m_emptyIcon;
    QLabel* m_emptyTitle;
    QLabel* m_emptyText;
    QLabel* m_selectedLine;
    fluent::Button* m_cancel;
    fluent::Button* m_generate;
};
