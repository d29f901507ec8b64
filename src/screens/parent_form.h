#pragma once

#include "providers/parent_provider.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppContext;
class ParentDetailsView;
class PhotoPicker;
class QLabel;
class QStackedWidget;
namespace fluent {
class Button;
class ComboBox;
class FilledButton;
class IconButton;
class TextFormBox;
}  // namespace fluent

// The parents page's side panel: adds a parent (no record given), edits one,
// or shows one read-only. One instance serves while the panel stays open; it
// refills only when the page hands it another record object, so what was typed
// survives a switch from details to editing of the same parent.
class ParentForm : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Add, Edit, Details };

    explicit ParentForm(AppContext& context, QWidget* parent = nullptr);
    ~ParentForm() override;

    // The page's inputs; the form refills only when `parent` is another object.
    void setInputs(ParentPtr parent, bool isEditing, bool isVisible);

    Mode mode() const;
    const ParentPtr& parentRecord() const { return m_parent; }
    const std::optional<QString>& chosenRelationship() const { return m_relationship; }
    const std::optional<QString>& photoPath() const;
    bool isSaving() const { return m_saving; }
    ParentDetailsView* detailsView() const { return m_details; }

    // The relationships offered, in order.
    static QStringList relationships();

Q_SIGNALS:
    void closeRequested();  // the panel's onClose
    // A save ran to its end; `stored` when the store took the record.
    void saveFinished(bool stored);

private:
    void buildForm(QWidget* body);
    // Fills every field from the record (or empties it without one).
    void fill(const ParentPtr& parent);
    void applyMode();
    void clearMessages();
    void setRelationship(std::optional<QString> relationship);
    QCoro::Task<> saveParent();

    AppContext& m_context;
    ParentPtr m_parent;
    bool m_isEditing = false;
    bool m_isVisible = false;
    bool m_open = false;
    bool m_saving = false;
    std::optional<QString> m_relationship;

    QLabel* m_title;
    fluent::IconButton* m_close;
    QStackedWidget* m_stack;
    ParentDetailsView* m_details;
    PhotoPicker* m_photo;
    fluent::TextFormBox* m_name;
    fluent::TextFormBox* m_phone;
    fluent::TextFormBox* m_email;
    fluent::ComboBox* m_relationshipBox;
    fluent::TextFormBox* m_occupation;
    fluent::TextFormBox* m_address;
    fluent::Button* m_cancel;
    fluent::FilledButton* m_save;
};
