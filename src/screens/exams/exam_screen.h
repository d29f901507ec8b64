#pragma once

#include "fluent/info_bar.h"
#include "fluent/page.h"
#include "rules/exam_rules.h"
#include "screens/exams/exam_editor_state.h"

#include <QCoroTask>

#include <optional>

class ActiveSubjectList;
class AppContext;
class ClassProvider;
class LazyList;
class ExamProvider;
class ExamScheduleDetails;
class ExamScheduleEditor;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class RefreshCoalescer;
class StateFrame;
class SubjectProvider;
class TeacherProvider;
namespace fluent {
class FilledButton;
}

// The exam schedules of the school: the list of schedules with four figures,
// the editor of a schedule as a grid of classes by days, and the details of
// one schedule with its date sheet. A schedule is the exams whose names share
// a schedule name. The page state lives here, outside the loading and error
// faces, so the open view comes back after a reload.
class ExamScreen : public fluent::Page {
    Q_OBJECT
public:
    enum class View { List, Editor, Details };

    explicit ExamScreen(AppContext& context, QWidget* parent = nullptr);
    ~ExamScreen() override;

    View view() const;
    const exam_rules::ExamOverview& overview() const { return m_overview; }
    const ExamEditorState& editorState() const { return m_editor; }
    StateFrame* frame() const { return m_frame; }
    ExamScheduleEditor* editor() const { return m_editorView; }
    ExamScheduleDetails* details() const { return m_detailsView; }

    // Every notification of the page: a bar titled `title`.
    void showInfoBar(const QString& title, const QString& message,
                     fluent::InfoBarSeverity severity);
    // Runs a pending redraw now.
    void flushRefresh();

    // The actions of a schedule card, also reachable by the tests.
    void openEditor();
    void editExamSchedule(const QString& name, const exam_rules::ExamList& exams);
    void showExamTimetableDetails(const QString& name, const exam_rules::ExamList& exams);
    // The date sheet of the exams, under the title, handed to the print-and-share service.
    QCoro::Task<> printExamSchedule(QString title, exam_rules::ExamList exams);

Q_SIGNALS:
    // The loads of the first showing are done.
    void firstLoadFinished();

private:
    QCoro::Task<> firstLoad();
    QCoro::Task<> loadEditorSources();
    void refresh();
    void refreshList();
    QWidget* buildExamTimetablesList();
    QWidget* buildEmptyExamTimetables(QWidget* parent);
    QWidget* buildExamTimetableCard(const exam_rules::Schedule& schedule);
    void closeEditor();
    void closeDetails();
    void saveEditor();
    QCoro::Task<> createExamSchedule(exam_rules::EditorSnapshot snapshot);
    QCoro::Task<> showDeleteScheduleConfirmation(QString name, exam_rules::ExamList exams);
    QCoro::Task<> printFilteredExamSchedule();
    QCoro::Task<> runDelete(exam_rules::ExamList exams);
    void report(const std::optional<exam_rules::RunReport>& report);

    AppContext& m_context;
    ExamProvider& m_exams;
    ClassProvider& m_classes;
    SubjectProvider& m_subjectStore;
    TeacherProvider& m_teachers;
    ActiveSubjectList* m_subjects;

    // The page state.
    bool m_isCreatingSchedule = false;
    std::optional<QString> m_selectedScheduleName;
    std::optional<exam_rules::ExamList> m_selectedScheduleExams;
    std::optional<QString> m_selectedClassFilter;  // a class id
    std::optional<QString> m_selectedDateFilter;   // a date text
    ExamEditorState m_editor;
    exam_rules::ExamOverview m_overview;
    // The exams the list view was drawn from, and whether the theme changed since: the
    // classes, subjects and teachers (the editor's) leave the list as it is.
    exam_rules::ExamList m_listedExams;
    bool m_listDrawn = false;

    StateFrame* m_frame;
    QStackedWidget* m_views;
    fluent::FilledButton* m_create;
    QWidget* m_listView;
    QLabel* m_figures[4];
    QWidget* m_stats;
    // Only the cards near the view exist; a school's years of schedules stay cheap to redraw.
    LazyList* m_cards;
    QWidget* m_empty;
    ExamScheduleEditor* m_editorView;
    ExamScheduleDetails* m_detailsView;
    RefreshCoalescer* m_coalescer;
};
