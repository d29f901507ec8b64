#pragma once

#include "components/record_form.h"
#include "models/class_model.h"
#include "providers/class_provider.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"

#include <QPointer>
#include <QSet>

#include <optional>

class AppContext;
class PhotoPicker;
class QAction;
class QuickParentForm;
class StudentDetailsView;
namespace fluent {
class AutoSuggestBox;
class ComboBox;
class IconButton;
class TextBox;
class TextFormBox;
}  // namespace fluent

// The students page's side panel: adds a student (no record given), edits one,
// or shows one read-only. One instance serves while the panel stays open; it
// refills only when the page hands it another record object, so what was typed
// survives a switch from details to editing of the same record.
class StudentForm : public RecordFormOf<StudentModel> {
    Q_OBJECT
public:
    explicit StudentForm(AppContext& context, QWidget* parent = nullptr);
    ~StudentForm() override;

    const StudentPtr& student() const { return record(); }
    // The id the form shows and saves; none while it is being drawn.
    const std::optional<QString>& formStudentId() const { return m_formStudentId; }
    // "Enter class & section", or the roll number a new student would get.
    QString rollNumberPreview() const;
    const std::optional<ClassModel>& selectedClass() const { return m_selectedClass; }
    const ParentPtr& selectedParent() const { return m_selectedParent; }
    const std::optional<QString>& selectedPhotoPath() const;
    bool isRegistrationRemarksShown() const { return m_showRegistrationRemarks; }
    bool isFeeRemarksShown() const { return m_showFeeRemarks; }
    QuickParentForm* quickParentForm() const;
    StudentDetailsView* detailsView() const { return m_details; }

private:
    void buildForm();
    void fill(const StudentPtr& student) override;
    // The class lists and the parents are read again whenever the panel opens.
    void opened() override;
    void showDetails(bool entering) override;
    // Beyond the boxes: a class chosen, and for a new student a seat in it.
    bool validate(bool editing) override;
    // A new student waits for its id first, when the draw started at opening is still out.
    QCoro::Task<bool> write(bool editing) override;
    StudentModel madeRecord(bool editing) const override;
    void startStudentId();

    void setClassTexts(const QString& className, const QString& section);
    void onClassSelected(const ClassModel& chosen);
    void onRegistrationFeeChanged();
    void onMonthlyFeeChanged();
    void refreshClassBox();
    void refreshParents();
    void refreshSuggestions();
    void chooseParent(const ParentPtr& parent);
    void onParentTextEdited(const QString& text);
    void clearParent();
    void refreshParentBoxEnd();
    void setQuickParentShown(bool shown);
    void refreshRollNumber();
    void showQuickAddClassDialog();
    void scheduleRefresh();

    QCoro::Task<> drawStudentId(int generation);

    AppContext& m_context;
    bool m_filling = false;
    bool m_refreshScheduled = false;
    int m_idGeneration = 0;

    // The form's state.
    QString m_classText;
    QString m_sectionText;
    std::optional<QString> m_selectedGender;
    std::optional<QString> m_formStudentId;
    ParentPtr m_selectedParent;
    // A stored parent link whose parent the store does not hold: kept on save
    // until the user chooses another parent or clears the box.
    std::optional<qint64> m_keptParentId;
    std::optional<ClassModel> m_selectedClass;
    bool m_classFromStudent = false;  // made from the student's texts, no stored class
    bool m_showQuickParentForm = false;
    bool m_showRegistrationRemarks = false;
    bool m_showFeeRemarks = false;
    std::optional<double> m_referenceRegistrationFee;
    std::optional<double> m_referenceMonthlyFee;
    RecordList<ClassModel> m_offeredClasses;
    RecordList<ParentModel> m_suggested;
    QSet<QString> m_photosAsked;

    // Widgets.
    StudentDetailsView* m_details;
    PhotoPicker* m_photo;
    fluent::TextBox* m_studentIdBox;
    fluent::TextBox* m_rollBox;
    fluent::TextFormBox* m_name;
    fluent::ComboBox* m_classBox;
    fluent::IconButton* m_quickClass;
    fluent::ComboBox* m_genderBox;
    fluent::TextFormBox* m_registrationFee;
    fluent::TextFormBox* m_monthlyFee;
    fluent::TextFormBox* m_registrationRemarks;
    fluent::TextFormBox* m_feeRemarks;
    fluent::AutoSuggestBox* m_parentBox;
    QAction* m_parentSearchIcon;
    QAction* m_parentClear;
    fluent::IconButton* m_parentToggle;
    QWidget* m_quickParentHolder;
    QPointer<QuickParentForm> m_quickParent;
    fluent::TextFormBox* m_address;
};
