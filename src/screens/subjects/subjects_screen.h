#pragma once

#include "components/list_page.h"
#include "providers/subject_provider.h"

class AppContext;

// The subjects page: the store's page of subjects, or the result of the page's
// own search or status query; a details panel beside it; a dialog to add or
// edit a subject; a one-click switch between active and inactive.
class SubjectsScreen : public RecordListPage<SubjectModel> {
    Q_OBJECT
public:
    explicit SubjectsScreen(AppContext& context, QWidget* parent = nullptr);

    bool isFiltering() const { return m_filtering; }

private:
    const RecordList<SubjectModel>& records() const override;
    TableCell cell(const SubjectModel& s, int column) const override;
    QString displayName(const SubjectModel& s) const override;
    QString listTitle() const override;
    qsizetype serialNumber(int row) const override;
    void onAddClicked() override;
    void prepare() override;
    std::optional<RowAction> extraAction(const QString& place,
                                         const SubjectModel& s) const override;
    void onRowAction(const QString& name, const SubjectPtr& s) override;
    void onEdit(const SubjectPtr& s) override { openDialog(s); }
    void onDeleted(const SubjectModel& s) override;
    QWidget* createPanel(QWidget* parent) override;
    void showInPanel(QWidget* panel) override;

    // The search or the status query; with neither, back to the store's page.
    QCoro::Task<> runQuery();
    // A write of the store, then the results asked again, so that a switched
    // or edited subject shows as stored.
    QCoro::Task<> writeThenRequery(QCoro::Task<> write);
    void openDialog(const SubjectPtr& subject);
    void toggle(const SubjectModel& s);
    // The stored record of that id: on the loaded page, else among the results.
    SubjectPtr storedById(qint64 id) const;

    SubjectProvider& m_subjects;
    RecordList<SubjectModel> m_filtered;
    bool m_filtering = false;
    // Only the latest query's result is kept.
    quint64 m_generation = 0;
};
