#pragma once

#include "providers/salary_provider.h"
#include "providers/teacher_provider.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppContext;
class PersonHeader;
class PhotoPicker;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
namespace fluent {
class Button;
class FilledButton;
class IconButton;
class TextFormBox;
}  // namespace fluent

// The teachers page's side panel: adds a teacher (no record given), edits one,
// or shows one read-only with its salary records. One instance serves while
// the panel stays open; it refills only when the page hands it another record
// object, so what was typed survives a switch from details to editing.
class TeacherForm : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Add, Edit, Details };

    explicit TeacherForm(AppContext& context, QWidget* parent = nullptr);

    // The page's inputs; the form refills only when `teacher` is another object.
    void setInputs(TeacherPtr teacher, bool isEditing, bool isVisible);

    Mode mode() const;
    const TeacherPtr& teacher() const { return m_teacher; }
    // The employee id a new teacher is saved with: generated when the form opened
    // empty, else the teacher's.
    QString employeeIdText() const { return m_employeeId; }
    const std::optional<QString>& photoPath() const;
    bool isSaving() const { return m_saving; }
    // The teacher's salary records as last read, counted on the details button.
    const QList<SalaryPtr>& salaryRecords() const { return m_salaryRecords; }

Q_SIGNALS:
    void closeRequested();  // the panel's onClose
    // A save ran to its end; `stored` when the store took the record.
    void saveFinished(bool stored);
    void salaryHistoryRequested(TeacherPtr teacher, QList<SalaryPtr> records);

private:
    void buildForm(QWidget* body);
    void fill(const TeacherPtr& teacher);
    void applyMode();
    void buildDetails();
    void clearMessages();
    void readSalaryRecords();

    QCoro::Task<> saveTeacher();
    QCoro::Task<> drawEmployeeId(int generation);
    QCoro::Task<> readSalaries(qint64 teacherId, int generation);

    AppContext& m_context;
    TeacherPtr m_teacher;
    TeacherPtr m_detailsOf;
    bool m_isEditing = false;
    bool m_isVisible = false;
    bool m_open = false;
    bool m_saving = false;
    bool m_reading = false;
    bool m_readAgain = false;
    bool m_showingDetails = false;
    int m_idGeneration = 0;
    int m_salaryGeneration = 0;
    QString m_employeeId;  // the hidden box
    QList<SalaryPtr> m_salaryRecords;

    QLabel* m_title;
    fluent::IconButton* m_close;
    QStackedWidget* m_stack;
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
    fluent::Button* m_cancel;
    fluent::FilledButton* m_save;
};
