#pragma once

#include "components/list_page.h"
#include "providers/subject_provider.h"

class AppContext;
class QLabel;
namespace fluent {
class ComboBox;
class ProgressRing;
}  // namespace fluent

// The subjects page: the store's page of subjects, or the result of the page's
// own search or status query; a details panel beside it; a dialog to add or
// edit a subject; a one-click switch between active and inactive.
class SubjectsScreen : public RecordListPage<SubjectModel> {
    Q_OBJECT
public:
    explicit SubjectsScreen(AppContext& context, QWidget* parent = nullptr);

    fluent::ComboBox* statusBox() const { return m_status; }
    bool isFiltering() const { return m_filtering; }
    bool hasActiveFilters() const;
    // The status filter's pick, as the user would; "Clear" of the filter row.
    void chooseStatus(const QString& status);
    void clearFilters();

private:
    const RecordList<SubjectModel>& records() const override;
    TableCell cell(const SubjectModel& s, int column) const override;
    QString displayName(const SubjectModel& s) const override;
    QString listTitle() const override;
    ListFooter footer() const override;
    bool isSearching() const override { return hasActiveFilters(); }
    qsizetype serialNumber(int row) const override;
    void onQueryChanged(const QString& query) override;
    void onClearResults() override { clearFilters(); }
    void onAddClicked() override;
    void prepare() override;
    QList<RowAction> rowActions(const SubjectPtr& s) const override;
    void onRowAction(const QString& name, const SubjectPtr& s) override;
    void onDeleted(const SubjectModel& s) override;
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;

    QCoro::Task<> applyFilters();
    // A write of the store, then the results asked again, so that a switched
    // or edited subject shows as stored.
    QCoro::Task<> writeThenRequery(QCoro::Task<> write);
    void openDialog(const SubjectPtr& subject);
    void toggle(const SubjectModel& s);
    // The stored record of that id: on the loaded page, else among the results.
    SubjectPtr storedById(qint64 id) const;

    SubjectProvider& m_subjects;
    fluent::ComboBox* m_status;
    QWidget* m_filteringLine;
    QString m_selectedStatus = QStringLiteral("All");
    RecordList<SubjectModel> m_filtered;
    bool m_filtering = false;
    // Only the latest query's result is kept.
    quint64 m_generation = 0;
};
