#pragma once

#include "providers/class_provider.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class AppContext;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
namespace fluent {
class Button;
class ComboBox;
class FilledButton;
class IconButton;
class TextFormBox;
}  // namespace fluent

// The classes page's side panel: adds a class (no class given), edits one, or
// shows one read-only with its teacher and student figures. One instance
// serves while the panel stays open; it refills only when the page hands it a
// class that differs field by field, so what was typed survives a switch from
// details to editing of the same class and a reload of an unchanged class.
class ClassForm : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Add, Edit, Details };

    explicit ClassForm(AppContext& context, QWidget* parent = nullptr);
    ~ClassForm() override;

    // The page's inputs.
    void setInputs(ClassPtr schoolClass, bool isEditing, bool isVisible);

    Mode mode() const;
    const ClassPtr& schoolClass() const { return m_class; }
    // The teacher the class is saved with: the one picked, else the stored one.
    const std::optional<qint64>& teacherId() const { return m_teacherId; }
    bool isSaving() const { return m_saving; }

    // "Occupancy" of a class: one decimal and "%"; "N/A" without a capacity.
    static QString occupancyText(int students, qint64 capacity);
    // The capacity box's rule.
    static std::optional<QString> capacityError(const QString& text);

Q_SIGNALS:
    void closeRequested();  // the panel's onClose
    // A save ran to its end; `stored` when the store took the class.
    void saveFinished(bool stored);

private:
    void buildForm(QWidget* body);
    // Fills every box from the class (or the defaults without one).
    void fill(const ClassPtr& c);
    void applyMode();
    void clearMessages();
    void offerTeachers();
    void buildDetails();
    QCoro::Task<> saveClass();

    AppContext& m_context;
    ClassPtr m_class;
    bool m_isEditing = false;
    bool m_isVisible = false;
    bool m_open = false;
    bool m_saving = false;
    bool m_detailsStale = true;
    std::optional<qint64> m_teacherId;

    QLabel* m_title;
    fluent::IconButton* m_close;
    QStackedWidget* m_stack;
    QScrollArea* m_details;
    fluent::TextFormBox* m_className;
    fluent::TextFormBox* m_section;
    fluent::TextFormBox* m_description;
    fluent::TextFormBox* m_capacity;
    fluent::ComboBox* m_teacherBox;
    fluent::TextFormBox* m_registrationFee;
    fluent::TextFormBox* m_monthlyFee;
    fluent::Button* m_cancel;
    fluent::FilledButton* m_save;
};
