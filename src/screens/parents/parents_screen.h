#pragma once

#include "components/list_page.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"

class AppContext;

// The parents page: one database page of parents at a time, paged by the
// store; a search that asks the database and then narrows the result here; a
// side panel with the parent form; selection mode for deleting and exporting
// several parents; the CSV and PDF exports of every parent or match.
class ParentsScreen : public RecordListPage<ParentModel> {
    Q_OBJECT
public:
    explicit ParentsScreen(AppContext& context, QWidget* parent = nullptr);

    const RecordList<ParentModel>& visibleParents() const { return visibleRecords(); }

private:
    const RecordList<ParentModel>& records() const override;
    TableCell cell(const ParentModel& p, int column) const override;
    QString listTitle() const override;
    ListFooter footer() const override;
    QStringList searchFields(const ParentModel& p) const override;
    void onQueryChanged(const QString& query) override;
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;
    QCoro::Task<RecordList<ParentModel>> exportRecords(bool selectedOnly) override;
    QCoro::Task<qsizetype> exportAllCount() override;
    std::function<QByteArray(RecordList<ParentModel>)> exportBuilder(
        ExportFormat format) const override;

    // The box's text trimmed: what the store searches for.
    QString storeQuery() const;
    // What the export of all parents reads: every match while searching, else none.
    QString exportQuery() const;
    int childCount(const ParentModel& p) const;

    AppContext& m_context;
    ParentProvider& m_parents;
    StudentProvider& m_students;
};
