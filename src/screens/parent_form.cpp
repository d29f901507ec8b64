/*
 * Runs a side panel with two faces in a stacked widget: an input form for adding or editing a
 * parent, and a read-only details view. The page pushes its state in through setInputs, which
 * refills the inputs when needed and then lets applyMode pick the face, title and buttons from
 * mode(). Saving goes the other way: a click starts saveParent, which builds a record from the
 * inputs, awaits the parent store and reports back through signals. Pressing close or cancel does
 * not hide the panel; it emits closeRequested, and the panel hides when setInputs comes with
 * isVisible false.
 */
#include "screens/parent_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/app_context.h"
#include "components/form_fields.h"
#include "components/photo_picker.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "screens/parent_details_view.h"

namespace {

// Both texts are shared by buildForm and clearMessages, so the validator set at the start and the
// one passed on clearing give the same message.
const QString kNameRequired = QStringLiteral("Name is required");
const QString kPhoneRequired = QStringLiteral("Phone is required");

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // By default QLabel guesses from the content whether a text is rich text; plain format shows
    // any markup as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A label above its control, as the text form boxes are laid out.
QWidget* labelled(const QString& label, QWidget* control, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(plainLabel(label, holder));
    column->addWidget(control);
    return holder;
}

}  // namespace

QStringList ParentForm::relationships() {
    return {QStringLiteral("Father"), QStringLiteral("Mother"), QStringLiteral("Guardian"),
            QStringLiteral("Other")};
}

ParentForm::ParentForm(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("parentForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* titleRow = new QHBoxLayout();
    m_title = plainLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("formTitle"));
    fluent::setTextStyle(m_title, 18, 600);
    titleRow->addWidget(m_title, 1);
    m_close = new fluent::IconButton(QStringLiteral("close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setIconPixelSize(14);
    connect(m_close, &QAbstractButton::clicked, this, &ParentForm::closeRequested);
    titleRow->addWidget(m_close);
    layout->addLayout(titleRow);

    m_stack = new QStackedWidget(this);
    QScrollArea* scroll = panelScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("formScroll"));
    // Has no parent until setWidget hands it to the scroll area. The form is built first because
    // QScrollArea needs the widget's layout in place when the widget is set.
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("formBody"));
    buildForm(body);
    scroll->setWidget(body);
    m_stack->addWidget(scroll);
    m_details = new ParentDetailsView(context, m_stack);
    m_stack->addWidget(m_details);
    layout->addWidget(m_stack, 1);

    // The children card follows the students.
    connect(&m_context.studentProvider(), &Provider::changed, this, [this] {
        // A hidden or editing panel can skip this: applyMode refreshes the details view whenever
        // that face is shown again.
        if (m_open && mode() == Mode::Details)
            m_details->redraw();
    });
    // Explicitly hidden, so showing the parent widget does not bring the panel up before setInputs
    // does.
    hide();
}

ParentForm::~ParentForm() = default;

void ParentForm::buildForm(QWidget* body) {
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 8, 0);
    form->setSpacing(16);

    m_photo = new PhotoPicker(m_context.fileDialogs(), m_context.images(), body);
    form->addWidget(labelled(QStringLiteral("Parent Photo"), m_photo, body));

    m_name = new fluent::TextFormBox(QStringLiteral("Parent Name *"),
                                     QStringLiteral("Enter parent name"), 1, body);
    m_name->setObjectName(QStringLiteral("nameBox"));
    m_name->setValidator(requiredText(kNameRequired));
    form->addWidget(m_name);

    auto* contact = twoColumnGrid();
    m_phone = new fluent::TextFormBox(QStringLiteral("Phone *"),
                                      QStringLiteral("Enter phone number"), 1, body);
    m_phone->setObjectName(QStringLiteral("phoneBox"));
    m_phone->setValidator(requiredText(kPhoneRequired));
    m_email = new fluent::TextFormBox(QStringLiteral("Email"),
                                      QStringLiteral("Enter email address"), 1, body);
    m_email->setObjectName(QStringLiteral("emailBox"));
    contact->addWidget(m_phone, 0, 0, Qt::AlignTop);
    contact->addWidget(m_email, 0, 1, Qt::AlignTop);
    form->addLayout(contact);

    auto* about = twoColumnGrid();
    m_relationshipBox = new fluent::ComboBox(body);
    m_relationshipBox->setObjectName(QStringLiteral("relationshipBox"));
    m_relationshipBox->setPlaceholder(QStringLiteral("Select relationship"));
    m_relationshipBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Sizes the box for six characters instead of its longest option ("Guardian" has eight), so it
    // can shrink with its grid column; the Expanding policy lets it fill a wider one.
    m_relationshipBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_relationshipBox->setMinimumContentsLength(6);
    for (const QString& r : relationships()) m_relationshipBox->addOption(r, r);
    // saveParent reads m_relationship and not the box, so each choice has to be copied here.
    connect(m_relationshipBox, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& v) { m_relationship = v.toString(); });
    about->addWidget(labelled(QStringLiteral("Relationship *"), m_relationshipBox, body), 0, 0,
                     Qt::AlignTop);
    m_occupation = new fluent::TextFormBox(QStringLiteral("Occupation"),
                                           QStringLiteral("Enter occupation"), 1, body);
    m_occupation->setObjectName(QStringLiteral("occupationBox"));
    about->addWidget(m_occupation, 0, 1, Qt::AlignTop);
    form->addLayout(about);

    m_address = new fluent::TextFormBox(QStringLiteral("Address"), QStringLiteral("Enter address"),
                                        3, body);
    m_address->setObjectName(QStringLiteral("addressBox"));
    // Maximum makes the size hint the greatest height, so spare room goes to the stretch at the
    // end of the form and not to this box.
    m_address->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    form->addWidget(m_address);

    // The save label is only a starting value; applyMode sets it again for each mode.
    const FormButtons buttons = formButtons(QStringLiteral("Add Parent"), body);
    m_cancel = buttons.cancel;
    m_save = buttons.save;
    connect(m_cancel, &QAbstractButton::clicked, this, &ParentForm::closeRequested);
    // A click handler cannot await, so the task is detached and its outcome leaves through
    // saveFinished.
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(saveParent()); });
    form->addLayout(buttons.row);
    form->addStretch();
}

// Derived on each call and never stored. Without a record the answer is Add even if m_isEditing is
// true, so Edit and Details both guarantee a non-null m_parent.
ParentForm::Mode ParentForm::mode() const {
    if (!m_parent)
        return Mode::Add;
    return m_isEditing ? Mode::Edit : Mode::Details;
}

const std::optional<QString>& ParentForm::photoPath() const {
    return m_photo->path();
}

void ParentForm::setInputs(ParentPtr parent, bool isEditing, bool isVisible) {
    m_isEditing = isEditing;
    m_isVisible = isVisible;
    if (!isVisible) {
        // The panel closed: the next showing starts afresh.
        m_open = false;
        m_parent = std::move(parent);
        hide();
        return;
    }
    // Compares objects, not contents. Going from details to editing of the same object skips the
    // fill, while closing and reopening it fills again because m_open was reset. The comparison
    // has to come before `parent` is moved from.
    if (!m_open || parent != m_parent) {
        m_open = true;
        m_parent = std::move(parent);
        fill(m_parent);
    }
    // Runs even without a refill, since isEditing alone may have changed the mode.
    applyMode();
    show();
}

void ParentForm::applyMode() {
    const Mode m = mode();
    switch (m) {
        case Mode::Add:
            m_title->setText(QStringLiteral("Add New Parent"));
            break;
        case Mode::Edit:
            m_title->setText(QStringLiteral("Edit Parent"));
            break;
        case Mode::Details:
            m_title->setText(QStringLiteral("Parent Details"));
            break;
    }
    // Details is left through the title bar button and Edit through Cancel; both emit the same
    // closeRequested.
    m_close->setVisible(m == Mode::Details);
    m_cancel->setVisible(m == Mode::Edit);
    m_save->setText(m == Mode::Edit ? QStringLiteral("Update Parent")
                                    : QStringLiteral("Add Parent"));
    if (m == Mode::Details) {
        // A record object the view already holds needs only a redraw for changed children.
        if (m_details->parentRecord() != m_parent)
            m_details->setParentRecord(m_parent);
        else
            m_details->redraw();
        m_stack->setCurrentWidget(m_details);
    } else {
        showFormFace(m_stack, m_name);
    }
}

// A null record empties every input, and a missing optional value becomes an empty text, so
// nothing of the previous parent stays behind.
void ParentForm::fill(const ParentPtr& p) {
    clearMessages();
    m_name->setText(p ? p->name : QString());
    m_phone->setText(p ? p->phone.value_or(QString()) : QString());
    m_email->setText(p ? p->email.value_or(QString()) : QString());
    m_occupation->setText(p ? p->occupation.value_or(QString()) : QString());
    m_address->setText(p ? p->address.value_or(QString()) : QString());
    setRelationship(p ? p->relationship : std::nullopt);
    m_photo->setPath(p ? p->photoPath : std::nullopt);
}

// Sets the member first and then the box from it, keeping the two in step. An invalid QVariant
// stands for no choice.
void ParentForm::setRelationship(std::optional<QString> relationship) {
    m_relationship = std::move(relationship);
    m_relationshipBox->setValue(m_relationship ? QVariant(*m_relationship) : QVariant());
}

void ParentForm::clearMessages() {
    clearMessage(m_name, requiredText(kNameRequired));
    clearMessage(m_phone, requiredText(kPhoneRequired));
}

QCoro::Task<> ParentForm::saveParent() {
    // A second press while a save runs would store the parent twice.
    if (m_saving)
        co_return;
    // Returning here leaves m_saving false, so the user can correct the input and press again;
    // saveFinished is not emitted.
    if (!fluent::validateAll({m_name, m_phone}))
        co_return;
    // The form may be destroyed while the store works. This local lives in the coroutine frame, so
    // after the wait it can tell whether members may still be touched.
    QPointer self(this);
    // Fetched before the wait, because window() cannot be asked of a form that has gone.
    QPointer<QWidget> anchor = window();
    // Fixed now, since setInputs may change the mode during the wait.
    const bool editing = mode() == Mode::Edit;
    ParentProvider& parents = m_context.parentProvider();

    // An edit starts from the stored record, so its creation time stays.
    ParentModel record = editing ? *m_parent : ParentModel{};
    // Read once, so a new record gets equal creation and update times.
    const Timestamp now = Clock::now();
    record.name = m_name->text().trimmed();
    record.phone = trimmedOrNone(m_phone->text());
    record.email = trimmedOrNone(m_email->text());
    record.occupation = trimmedOrNone(m_occupation->text());
    record.address = trimmedOrNone(m_address->text());
    record.relationship = m_relationship;
    record.photoPath = m_photo->path();
    if (!editing)
        record.createdAt = now;
    record.updatedAt = now;

    // Nothing suspends between the test of m_saving at the top and this line, so a second click
    // cannot slip in between.
    m_saving = true;
    bool stored = false;
    // The task is detached, so no caller would receive an exception; it has to be handled here.
    try {
        bool ok = false;
        if (editing)
            ok = co_await parents.updateParent(record);
        else
            ok = co_await parents.addParent(record);
        if (!self)
            co_return;
        // Cleared before any signal goes out, so a handler already sees isSaving() as false.
        m_saving = false;
        stored = ok;
        // Read after the wait: a panel closed in the meantime gets no bar and sends no close
        // request.
        if (ok && m_isVisible) {
            // A handler may destroy the form, hence the new test of `self` below. The bar needs
            // just the locals `anchor` and `editing`, so it can still be shown.
            Q_EMIT closeRequested();
            if (self && !editing)
                fill(nullptr);
            fluent::showInfoBar(
                anchor, editing ? QStringLiteral("Parent Updated") : QStringLiteral("Parent Added"),
                editing ? QStringLiteral("Parent information has been updated successfully.")
                        : QStringLiteral("New parent has been added successfully."),
                fluent::InfoBarSeverity::Success);
        } else if (!ok && m_isVisible && parents.error()) {
            fluent::showInfoBar(
                anchor, editing ? QStringLiteral("Update Failed") : QStringLiteral("Add Failed"),
                *parents.error(), fluent::InfoBarSeverity::Error);
        }
    } catch (...) {
        if (!self)
            co_return;
        m_saving = false;
        if (m_isVisible)
            fluent::showInfoBar(anchor, QStringLiteral("Unexpected Error"),
                                QStringLiteral("An unexpected error occurred: ") +
                                    errorText(std::current_exception()),
                                fluent::InfoBarSeverity::Error);
    }
    // Tested again because the form may have gone since the last check. A store call that throws
    // leaves `stored` false, so listeners still hear of the failure.
    if (self)
        Q_EMIT saveFinished(stored);
}
