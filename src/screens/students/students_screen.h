#pragma once

#include "components/list_page.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"

#include <QHash>

class AppContext;

// The students page: every student the store holds, searched and cut into
// pages here, with the guardian's name from all parents; a side panel with the
// student form; selection mode for deleting and exporting several students;
// the CSV and PDF exports.
class StudentsScreen : public RecordListPage<StudentModel> {
    Q_OBJECT
public:
    explicit StudentsScreen(AppContext& context, QWidget* parent = nullptr);

    const RecordList<StudentModel>& visibleStudents() const { return visibleRecords(); }

private:
    const RecordList<StudentModel>& records() const override;
    TableCell cell(const StudentModel& s, int column) const override;
    QString listTitle() const override;
    QStringList searchFields(const StudentModel& s) const override;
    const void* searchDependency(const StudentModel& s) const override;
    void prepare() override;
    std::optional<RowAction> extraAction(const QString& place,
                                         const StudentModel& s) const override;
    void onRowAction(const QString& name, const StudentPtr& s) override;
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;
    std::function<QByteArray(RecordList<StudentModel>)> exportBuilder(
        ExportFormat format) const override;

    ParentPtr guardianOf(const StudentModel& s) const;
    void showIdFailure();

    AppContext& m_context;
    StudentProvider& m_students;
    ParentProvider& m_parents;
    // Every parent by row id (the first of an id, as the store's lookup gives).
    RecordList<ParentModel> m_seenParents;
    QHash<qint64, ParentPtr> m_guardians;
    quint64 m_shownIdFailure = 0;  // the pass whose failure the page last showed
};
