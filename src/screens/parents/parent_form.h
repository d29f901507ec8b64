#pragma once

#include "components/record_form.h"
#include "providers/parent_provider.h"

#include <optional>

class AppContext;
class ParentDetailsView;
class PhotoPicker;
namespace fluent {
class ComboBox;
class TextFormBox;
}  // namespace fluent

// The parents page's side panel: adds a parent (no record given), edits one,
// or shows one read-only. One instance serves while the panel stays open; it
// refills only when the page hands it another record object, so what was typed
// survives a switch from details to editing of the same parent.
class ParentForm : public RecordFormOf<ParentModel> {
    Q_OBJECT
public:
    explicit ParentForm(AppContext& context, QWidget* parent = nullptr);
    ~ParentForm() override;

    const ParentPtr& parentRecord() const { return record(); }
    const std::optional<QString>& chosenRelationship() const { return m_relationship; }
    const std::optional<QString>& photoPath() const;
    ParentDetailsView* detailsView() const { return m_details; }

    // The relationships offered, in order.
    static QStringList relationships();

private:
    void buildForm();
    void fill(const ParentPtr& parent) override;
    void showDetails(bool entering) override;
    ParentModel madeRecord(bool editing) const override;
    void setRelationship(std::optional<QString> relationship);

    AppContext& m_context;
    std::optional<QString> m_relationship;

    ParentDetailsView* m_details;
    PhotoPicker* m_photo;
    fluent::TextFormBox* m_name;
    fluent::TextFormBox* m_phone;
    fluent::TextFormBox* m_email;
    fluent::ComboBox* m_relationshipBox;
    fluent::TextFormBox* m_occupation;
    fluent::TextFormBox* m_address;
};
