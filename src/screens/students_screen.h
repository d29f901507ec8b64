#pragma once

#include "services/list_state.h"
#include "services/text_search_index.h"
#include "fluent/info_bar.h"
#include "fluent/page.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"

#include <QCoroTask>
#include <QHash>

class AppContext;
class ListHeader;
class ListSplit;
class Pager;
class RecordTable;
class RefreshCoalescer;
class StateFrame;
class StudentForm;
struct TableCell;

// The students page: every student the store holds, searched and cut into
// pages here, with the guardian's name from all parents; a side panel with the
// student form; selection mode for deleting and exporting several students;
// the CSV and PDF exports.
class StudentsScreen : public fluent::Page {
    Q_OBJECT
public:
    static constexpr int kInitialRowsPerPage = 10;

    explicit StudentsScreen(AppContext& context, QWidget* parent = nullptr);
    ~StudentsScreen() override;

    const ListPageState<StudentModel>& state() const { return m_state; }
    const ClientPaging& paging() const { return m_paging; }
    // The students that pass the search, in the store's order.
    const RecordList<StudentModel>& visibleStudents() const { return m_visible; }
    RecordTable* table() const { return m_table; }
    // Draws from the stores and the page state now.
    void refresh();

private:
    void rebuildSearch();
    void applySearch();
    ParentPtr guardianOf(const StudentModel& s) const;
    static bool matchesFieldByField(const StudentModel& s, const ParentPtr& guardian,
                                    const QString& query);

    TableCell cell(int row, int column) const;
    StudentPtr studentAt(int row) const;
    void onAction(int row, const QString& name);
    void onTap(int row);
    void onLongPress(int row);
    void setQuery(const QString& query);
    void openFeeChallan(const StudentPtr& student);
    void syncPanel();

    QCoro::Task<> showDeleteDialog(StudentPtr student);
    QCoro::Task<> showBulkDeleteDialog();
    QCoro::Task<> showExportDialog(bool selectedOnly);
    QCoro::Task<> exportToCSV(bool selectedOnly);
    QCoro::Task<> exportToPDF(bool selectedOnly);
    RecordList<StudentModel> exportRecords(bool selectedOnly) const;
    void showBar(const QString& title, const QString& text, fluent::InfoBarSeverity severity);

    AppContext& m_context;
    StudentProvider& m_students;
    ParentProvider& m_parents;
    ListPageState<StudentModel> m_state;
    ClientPaging m_paging{kInitialRowsPerPage};
    QString m_searchQuery;

    // The stores' lists as last seen, and what is derived from them.
    RecordList<StudentModel> m_seenStudents;
    RecordList<ParentModel> m_seenParents;
    // Every parent by row id (the first of an id, as the store's lookup gives).
    QHash<qint64, ParentPtr> m_guardians;
    RecordList<StudentModel> m_listed;   // every student with a row id
    QList<ParentPtr> m_listedGuardians;  // theirs, or null
    TextSearchIndex m_search;            // their searched fields, in the same order
    bool m_searchBuilt = false;
    RecordList<StudentModel> m_visible;

    ListHeader* m_header;
    RecordTable* m_table;
    Pager* m_pager;
    StateFrame* m_frame;
    ListSplit* m_split;
    StudentForm* m_form = nullptr;
    RefreshCoalescer* m_coalescer;
};
