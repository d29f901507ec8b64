#pragma once

#include "fluent/info_bar.h"
#include "fluent/page.h"
#include "models/class_model.h"
#include "models/record_ptr.h"
#include "rules/timetable_rules.h"

#include <QCoroTask>

#include <optional>

class ActiveSubjectList;
class AppContext;
class ClassProvider;
class QLabel;
class QStackedWidget;
class RefreshCoalescer;
class StateFrame;
class SubjectProvider;
class TeacherProvider;
class TimetableGrid;
class TimetableProvider;
class TimetableScheduleView;
namespace pdf {
class Document;
}
namespace fluent {
class Button;
class ComboBox;
class FilledButton;
}  // namespace fluent

// The school's daily timetable: the active timetable as a grid of time rows
// by classes, or one class's or one teacher's day when a filter is chosen. In
// edit mode periods and breaks are added, cells filled and rows changed or
// deleted through dialogs, each change written at once; "Save" only leaves
// edit mode. The page state (edit mode, filters) lives here, outside the
// loading and error faces, so it survives them.
class TimetableScreen : public fluent::Page {
    Q_OBJECT
public:
    enum class ViewMode { All, Class, Teacher };

    explicit TimetableScreen(AppContext& context, QWidget* parent = nullptr);
    ~TimetableScreen() override;

    bool isEditMode() const { return m_isEditMode; }
    ViewMode viewMode() const { return m_viewMode; }
    const std::optional<QString>& selectedTeacherId() const { return m_selectedTeacherId; }
    // The rows of the timetable as last grouped.
    const timetable_rules::TimetableLayout& layout() const { return m_layout; }

    StateFrame* frame() const { return m_frame; }
    TimetableGrid* grid() const { return m_grid; }
    TimetableScheduleView* scheduleView() const { return m_schedule; }
    QStackedWidget* body() const { return m_body; }

    // Every notification of the page and its dialogs: a bar titled `message`.
    void showInfoBar(const QString& message, fluent::InfoBarSeverity severity);
    // Runs a pending refresh now.
    void flushRefresh();

Q_SIGNALS:
    // The loads of the first showing are done (and the default timetable made).
    void firstLoadFinished();

private:
    QCoro::Task<> firstLoad();
    // Reads the timetables again after a failure, and the school timings when they could not
    // be read, then makes the default as the first load.
    QCoro::Task<> retry();
    // Makes the default timetable when the timetables were read and none is stored, then
    // leaves the loading face.
    QCoro::Task<> finishLoading();
    QCoro::Task<> createDefaultTimetable();
    void refresh();
    void refreshToolbar(const RecordList<ClassModel>& classes);
    void refreshBody(const RecordList<ClassModel>& classes);
    void showGrid(const RecordList<ClassModel>& columns);
    void showMessage(const QString& text, const QString& detail = {});

    void toggleEdit();
    void saveChanges();
    void chooseClass(const QString& id);
    void chooseTeacher(const QString& id);

    void onTimingClicked(int row);
    void onCellClicked(int row, int column);
    void showAddPeriodDialog();
    void showPeriodEditDialog(const QString& key, int periodNumber);
    void showBreakEditDialog(const QString& key);
    void showCellEditDialog(int row, int column);
    void showSchoolTimingsDialog();
    void showResetTimetableDialog();
    QCoro::Task<> deletePeriodRow(QString key);

    void printClassSchedule();
    void printTeacherSchedule();
    void printTimetable();
    QCoro::Task<> hand(std::shared_ptr<pdf::Document> document, QString fileName, bool onePage);

    AppContext& m_context;
    TimetableProvider& m_timetable;
    TeacherProvider& m_teachers;
    ClassProvider& m_classes;
    SubjectProvider& m_subjectStore;
    ActiveSubjectList* m_subjects;

    bool m_isEditMode = false;
    // Until the first load (or a Retry) has read everything and made the default timetable,
    // the page stays on its loading face: its buttons would act on a timetable not made yet.
    bool m_loaded = false;
    ViewMode m_viewMode = ViewMode::All;
    std::optional<QString> m_selectedClassId;
    std::optional<QString> m_selectedTeacherId;

    // The slots of stored classes, as the last refresh found them; the layout is theirs.
    timetable_rules::SlotList m_inForce;
    timetable_rules::TimetableLayout m_layout;
    // What the grid shows, in column order.
    RecordList<ClassModel> m_columns;
    // What the schedule shows, for "Print".
    QString m_scheduleLabel;
    timetable_rules::SlotList m_scheduleSlots;

    StateFrame* m_frame;
    fluent::ComboBox* m_classFilter;
    fluent::ComboBox* m_teacherFilter;
    fluent::Button* m_schoolTimings;
    fluent::Button* m_reset;
    fluent::FilledButton* m_save;
    fluent::Button* m_edit;
    QStringList m_classFilterItems;
    QStringList m_teacherFilterItems;

    QStackedWidget* m_body;
    QWidget* m_gridPage;
    QWidget* m_summary;
    QLabel* m_teachingTime;
    QLabel* m_periodCount;
    TimetableGrid* m_grid;
    QWidget* m_emptyState;
    TimetableScheduleView* m_schedule;
    QWidget* m_messagePage;
    QLabel* m_message;
    QLabel* m_messageDetail;
    RefreshCoalescer* m_coalescer;
};
