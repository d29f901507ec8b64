#pragma once

#include "components/record_form.h"
#include "providers/class_provider.h"

#include <optional>

class AppContext;
class QScrollArea;
namespace fluent {
class ComboBox;
class TextFormBox;
}  // namespace fluent

// The classes page's side panel: adds a class (no class given), edits one, or
// shows one read-only with its teacher and student figures. One instance
// serves while the panel stays open; it refills only when the page hands it a
// class that differs field by field, so what was typed survives a switch from
// details to editing of the same class and a reload of an unchanged class.
class ClassForm : public RecordFormOf<ClassModel> {
    Q_OBJECT
public:
    explicit ClassForm(AppContext& context, QWidget* parent = nullptr);
    ~ClassForm() override;

    const ClassPtr& schoolClass() const { return record(); }
    // The teacher the class is saved with: the one picked, else the stored one.
    const std::optional<qint64>& teacherId() const { return m_teacherId; }

    // "Occupancy" of a class: one decimal and "%"; "N/A" without a capacity.
    static QString occupancyText(int students, qint64 capacity);

private:
    void buildForm();
    // Every box from the class (or the defaults without one).
    void fill(const ClassPtr& c) override;
    // The same class, field by field, counts as the same.
    bool sameRecord(const ClassPtr& a, const ClassPtr& b) const override;
    void showDetails(bool entering) override;
    ClassModel madeRecord(bool editing) const override;
    void offerTeachers();
    void buildDetails();

    AppContext& m_context;
    // The class the details were drawn from; they are drawn again for another object
    // (the same class read again shows the stored one) or after a store change.
    ClassPtr m_detailsOf;
    bool m_detailsStale = true;
    std::optional<qint64> m_teacherId;

    QScrollArea* m_details;
    fluent::TextFormBox* m_className;
    fluent::TextFormBox* m_section;
    fluent::TextFormBox* m_description;
    fluent::TextFormBox* m_capacity;
    fluent::ComboBox* m_teacherBox;
    fluent::TextFormBox* m_registrationFee;
    fluent::TextFormBox* m_monthlyFee;
};
