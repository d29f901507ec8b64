#pragma once

#include "components/list_page.h"
#include "providers/class_provider.h"
#include "providers/student_provider.h"
#include "providers/teacher_provider.h"

class AppContext;

// The class-sections page: one database page of classes at a time, paged by
// the store; a search that asks the database and then narrows the result here;
// each class's student count and teacher; a side panel with the class form.
class ClassesScreen : public RecordListPage<ClassModel> {
    Q_OBJECT
public:
    explicit ClassesScreen(AppContext& context, QWidget* parent = nullptr);

    // The students whose class name and section are exactly the class's (studentCountOf).
    int studentCount(const ClassModel& c) const;

private:
    const RecordList<ClassModel>& records() const override;
    TableCell cell(const ClassModel& c, int column) const override;
    QString displayName(const ClassModel& c) const override { return c.fullName(); }
    QString listTitle() const override;
    ListFooter footer() const override;
    QStringList searchFields(const ClassModel& c) const override;
    const void* searchDependency(const ClassModel& c) const override;
    void prepare() override;
    void onQueryChanged(const QString& query) override;
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;

    // The box's text trimmed: what the store searches for.
    QString storeQuery() const;
    // The class teacher's name as the teacher store finds it once it has read the teachers;
    // until then as the class store's read found it, so the first page needs no teacher read.
    std::optional<QString> teacherName(const ClassModel& c) const;

    AppContext& m_context;
    ClassProvider& m_classes;
    TeacherProvider& m_teachers;
    StudentProvider& m_students;
    RecordList<TeacherModel> m_seenTeachers;
    bool m_seenTeachersRead = false;
};
