#pragma once

#include "components/list_page.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"

class AppContext;

// The teachers page: every teacher the store holds, searched and cut into
// pages here, each with this month's salary status and action; a side panel
// with the teacher form; selection mode for deleting and exporting several
// teachers; the CSV and PDF exports; the salary dialogs.
class TeachersScreen : public RecordListPage<TeacherModel> {
    Q_OBJECT
public:
    explicit TeachersScreen(AppContext& context, QWidget* parent = nullptr);

    // This month's record of the teacher, as the status cell shows it; none when
    // the teacher has none.
    SalaryPtr monthSalaryOf(const TeacherModel& t) const;

    // The salary history of a teacher, over the records given.
    void showSalaryHistory(TeacherPtr teacher, QList<SalaryPtr> records);

private:
    const RecordList<TeacherModel>& records() const override;
    TableCell cell(const TeacherModel& t, int column) const override;
    QString listTitle() const override;
    QStringList searchFields(const TeacherModel& t) const override;
    std::optional<RowAction> extraAction(const QString& place,
                                         const TeacherModel& t) const override;
    void onRowAction(const QString& name, const TeacherPtr& t) override;
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;
    std::function<QByteArray(RecordList<TeacherModel>)> exportBuilder(
        ExportFormat format) const override;

    void editTeacher(const TeacherPtr& t);

    AppContext& m_context;
    TeacherProvider& m_teachers;
    SalaryProvider& m_salaries;
};
