#pragma once

#include "fluent/text_box.h"
#include "models/record_ptr.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <utility>

class Provider;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
namespace fluent {
class Button;
class FilledButton;
class IconButton;
}  // namespace fluent

// The side panel of a record page: adds a record (none given), edits one, or
// shows one read-only. The base owns the panel's frame (title, close button, a
// form face that scrolls and a details face), the mode and its texts, the boxes
// checked at save and their messages, Cancel and the save button (Enter in a
// one-line box saves), and the save itself: one at a time, then the outcome bar
// and the panel's close. A form, derived from RecordFormOf<Record>:
//  - in its constructor lays its fields into formLayout(), names the boxes
//    checkAtSave() checks, calls endForm() and gives its details face;
//  - fills its fields from a record in fill(), shows the record in showDetails();
//  - makes the record its fields hold in madeRecord(), which the base stores.
class RecordForm : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Add, Edit, Details };

    Mode mode() const;
    bool isSaving() const { return m_saving; }

Q_SIGNALS:
    void closeRequested();  // the panel's onClose
    // A save ran to its end; `stored` when the store took the record.
    void saveFinished(bool stored);

protected:
    // `noun` words the panel: "Add New Class", "Update Class", "Class Added", ...;
    // `store` is the one whose error() a failed save shows.
    RecordForm(QString noun, Provider& store, QWidget* parent);

    // The form face's body and its column of fields, 16 apart.
    QWidget* formBody() const { return m_body; }
    QVBoxLayout* formLayout() const { return m_form; }
    // A box whose text is checked at save (without a validator, only its length limit); its
    // message goes when the form fills again.
    void checkAtSave(fluent::TextFormBox* box, fluent::TextFormBox::Validator validator = {});
    // Closes the fields with the button row. `firstBox` takes the cursor whenever the form
    // face comes to show.
    void endForm(fluent::TextFormBox* firstBox);
    // The face the details mode shows.
    void setDetailsFace(QWidget* face);

    // The panel is open and shows the record's details.
    bool showsDetails() const { return m_open && mode() == Mode::Details; }

    // The page's inputs; `anotherRecord` when the record differs from the one before. The
    // fields are filled again when the panel opens or another record comes.
    void takeInputs(bool isEditing, bool isVisible, bool anotherRecord);

    // After the fields are filled for a panel that opens.
    virtual void opened() {}
    // The details face is about to show; `entering` when it was not shown before.
    virtual void showDetails(bool entering) = 0;
    // The checks of a save: by default the boxes given to checkAtSave(), each showing its
    // message.
    virtual bool validate(bool editing);
    // Stores the record the fields make, as an edit of the shown one or as a new one;
    // false when the store refused it. RecordFormOf writes madeRecord() with the store.
    virtual QCoro::Task<bool> write(bool editing) = 0;

private:
    virtual bool hasRecord() const = 0;
    virtual void fillFields() = 0;
    virtual void dropRecord() = 0;
    // Fills the fields from the record anew, no message shown.
    void refill();
    void applyMode();
    void showFormFace();
    void clearMessages();
    QCoro::Task<> save();

    QString m_noun;
    Provider& m_store;
    bool m_isEditing = false;
    bool m_isVisible = false;
    bool m_open = false;
    bool m_saving = false;
    bool m_detailsShown = false;
    QList<std::pair<fluent::TextFormBox*, fluent::TextFormBox::Validator>> m_checks;

    QLabel* m_title;
    fluent::IconButton* m_close;
    QStackedWidget* m_stack;
    QScrollArea* m_scroll;
    QWidget* m_body;
    QVBoxLayout* m_form;
    QWidget* m_details = nullptr;
    fluent::TextFormBox* m_firstBox = nullptr;
    fluent::Button* m_cancel = nullptr;
    fluent::FilledButton* m_save = nullptr;
};

// A record form over records of type T: it keeps the record the page handed it.
template <typename T>
class RecordFormOf : public RecordForm {
public:
    using Ptr = RecordPtr<T>;

    // The page's inputs. The fields are filled again only when the panel opens or
    // sameRecord() says another record came, so what was typed survives a switch from
    // details to editing of the same record.
    void setInputs(Ptr record, bool isEditing, bool isVisible) {
        const bool another = !sameRecord(record, m_record);
        m_record = std::move(record);
        takeInputs(isEditing, isVisible, another);
    }
    const Ptr& record() const { return m_record; }

protected:
    // `add` and `update` are the store's writes of one record.
    template <typename Store>
    RecordFormOf(QString noun, Store& store, QCoro::Task<bool> (Store::*add)(T),
                 QCoro::Task<bool> (Store::*update)(T), QWidget* parent)
        : RecordForm(std::move(noun), store, parent),
          m_add([&store, add](T r) { return (store.*add)(std::move(r)); }),
          m_update([&store, update](T r) { return (store.*update)(std::move(r)); }) {}

    // Fills every field from the record, or with its empty values without one.
    virtual void fill(const Ptr& record) = 0;
    // By default a record is the same as long as it is the same object.
    virtual bool sameRecord(const Ptr& a, const Ptr& b) const { return a == b; }
    // The record the fields make: the shown one edited, or a new one.
    virtual T madeRecord(bool editing) const = 0;
    QCoro::Task<bool> write(bool editing) override {
        return (editing ? m_update : m_add)(madeRecord(editing));
    }

private:
    bool hasRecord() const override { return bool(m_record); }
    void fillFields() override { fill(m_record); }
    void dropRecord() override { m_record = nullptr; }

    std::function<QCoro::Task<bool>(T)> m_add;
    std::function<QCoro::Task<bool>(T)> m_update;
    Ptr m_record;
};

// The bar of a failure thrown where none was expected: "An unexpected error occurred: "
// and the failure's text.
void showUnexpectedError(QWidget* anchor, std::exception_ptr failure);
