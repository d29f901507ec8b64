#pragma once

#include "components/record_form.h"
#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"

#include <optional>

class AppContext;
class PhotoPicker;
class QScrollArea;
namespace fluent {
class FilledButton;
class TextFormBox;
}  // namespace fluent

// The teachers page's side panel: adds a teacher (no record given), edits one,
// or shows one read-only with its salary records. One instance serves while
// the panel stays open; it refills only when the page hands it another record
// object, so what was typed survives a switch from details to editing.
class TeacherForm : public RecordFormOf<TeacherModel> {
    Q_OBJECT
public:
    explicit TeacherForm(AppContext& context, QWidget* parent = nullptr);

    const TeacherPtr& teacher() const { return record(); }
    const std::optional<QString>& photoPath() const;
    // The teacher's salary records as last read, counted on the details button.
    const QList<SalaryPtr>& salaryRecords() const { return m_salaryRecords; }

Q_SIGNALS:
    void salaryHistoryRequested(TeacherPtr teacher, QList<SalaryPtr> records);

private:
    void buildForm();
    void fill(const TeacherPtr& teacher) override;
    // A form opened for a new teacher asks for its id at once.
    void opened() override;
    void showDetails(bool entering) override;
    TeacherModel madeRecord(bool editing) const override;
    void buildDetails();
    void readSalaryRecords();

    QCoro::Task<> drawEmployeeId(int generation);
    QCoro::Task<> readSalaries(qint64 teacherId, int generation);

    AppContext& m_context;
    TeacherPtr m_detailsOf;
    bool m_reading = false;
    bool m_readAgain = false;
    int m_idGeneration = 0;
    int m_salaryGeneration = 0;
    QString m_employeeId;  // the hidden box
    QList<SalaryPtr> m_salaryRecords;

    QScrollArea* m_details;
    fluent::FilledButton* m_salaryButton = nullptr;
    PhotoPicker* m_photo;
    fluent::TextFormBox* m_name;
    fluent::TextFormBox* m_phone;
    fluent::TextFormBox* m_subject;
    fluent::TextFormBox* m_email;
    fluent::TextFormBox* m_qualification;
    fluent::TextFormBox* m_experience;
    fluent::TextFormBox* m_salary;
    fluent::TextFormBox* m_address;
};
