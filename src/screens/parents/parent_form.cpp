/*
 * Supplies the parent-specific part of a record form whose general part lies in RecordFormOf. The
 * constructor hands the base the store with its add and update methods, puts the inputs into the
 * base's body and layout, and registers the details view as the other face. From then on data
 * passes through the overrides: fill takes a record into the inputs, madeRecord turns the inputs
 * back into a record, and showDetails brings the read-only view up to date.
 */
#include "screens/parents/parent_form.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "components/form_fields.h"
#include "components/photo_picker.h"
#include "context/app_context.h"
#include "fluent/combo_box.h"
#include "fluent/text_box.h"
#include "platform/clock.h"
#include "screens/parents/parent_details_view.h"

QStringList ParentForm::relationships() {
    return {QStringLiteral("Father"), QStringLiteral("Mother"), QStringLiteral("Guardian"),
            QStringLiteral("Other")};
}

// The base is constructed before m_context, so its arguments come from the `context` parameter and
// not from the member.
ParentForm::ParentForm(AppContext& context, QWidget* parent)
    : RecordFormOf(QStringLiteral("Parent"), context.parentProvider(), &ParentProvider::addParent,
                   &ParentProvider::updateParent, parent),
      m_context(context) {
    setObjectName(QStringLiteral("parentForm"));
    buildForm();
    m_details = new ParentDetailsView(context, this);
    setDetailsFace(m_details);

    // The children card follows the students.
    connect(&m_context.studentProvider(), &Provider::changed, this, [this] {
        // While the details are not shown the redraw can wait, because showDetails does it too.
        if (showsDetails())
            m_details->redraw();
    });
}

ParentForm::~ParentForm() = default;

// The inputs are children of the base's body, so Qt deletes them with it; the members are plain
// pointers without ownership.
void ParentForm::buildForm() {
    QWidget* body = formBody();
    QVBoxLayout* form = formLayout();

    m_photo = new PhotoPicker(m_context.fileDialogs(), m_context.images(), body);
    form->addWidget(labelAbove(QStringLiteral("Parent Photo"), m_photo, body));

    m_name = new fluent::TextFormBox(QStringLiteral("Parent Name *"),
                                     QStringLiteral("Enter parent name"), 1, body);
    m_name->setObjectName(QStringLiteral("nameBox"));
    // Name and phone are the two inputs given a requiredText rule.
    checkAtSave(m_name, requiredText(QStringLiteral("Name is required")));
    form->addWidget(m_name);

    auto* contact = twoColumnGrid();
    m_phone = new fluent::TextFormBox(QStringLiteral("Phone *"),
                                      QStringLiteral("Enter phone number"), 1, body);
    m_phone->setObjectName(QStringLiteral("phoneBox"));
    checkAtSave(m_phone, requiredText(QStringLiteral("Phone is required")));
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
    // Sizes the box for six characters rather than for its longest option, so a narrow panel can
    // shrink it; the Expanding policy fills whatever width the grid column has.
    m_relationshipBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_relationshipBox->setMinimumContentsLength(6);
    for (const QString& r : relationships()) m_relationshipBox->addOption(r, r);
    // madeRecord reads m_relationship and not the box, so a choice has to be copied here to be
    // saved.
    connect(m_relationshipBox, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& v) { m_relationship = v.toString(); });
    about->addWidget(labelAbove(QStringLiteral("Relationship *"), m_relationshipBox, body), 0, 0,
                     Qt::AlignTop);
    m_occupation = new fluent::TextFormBox(QStringLiteral("Occupation"),
                                           QStringLiteral("Enter occupation"), 1, body);
    m_occupation->setObjectName(QStringLiteral("occupationBox"));
    about->addWidget(m_occupation, 0, 1, Qt::AlignTop);
    form->addLayout(about);

    m_address = new fluent::TextFormBox(QStringLiteral("Address"), QStringLiteral("Enter address"),
                                        3, body);
    m_address->setObjectName(QStringLiteral("addressBox"));
    // With Maximum the size hint is the greatest height, so this three-line box does not grow into
    // spare room.
    m_address->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_address->setMaxLength(kAddressLength);
    checkAtSave(m_address);
    form->addWidget(m_address);

    endForm(m_name);
}

const std::optional<QString>& ParentForm::photoPath() const {
    return m_photo->path();
}

// Ignores its argument and does the same work either way. setParentRecord always rebuilds the
// view, whereas redraw rebuilds only if the children changed, so showing the same record object
// again usually leaves the body as it is.
void ParentForm::showDetails(bool) {
    if (m_details->parentRecord() != record())
        m_details->setParentRecord(record());
    else
        m_details->redraw();
}

// Null empties every input, and missing optional values become empty texts, so nothing typed for
// an earlier record remains.
void ParentForm::fill(const ParentPtr& p) {
    m_name->setText(p ? p->name : QString());
    m_phone->setText(p ? p->phone.value_or(QString()) : QString());
    m_email->setText(p ? p->email.value_or(QString()) : QString());
    m_occupation->setText(p ? p->occupation.value_or(QString()) : QString());
    m_address->setText(p ? p->address.value_or(QString()) : QString());
    setRelationship(p ? p->relationship : std::nullopt);
    m_photo->setPath(p ? p->photoPath : std::nullopt);
}

// The member is set first and the box follows from it, so the two agree. An invalid QVariant means
// no choice.
void ParentForm::setRelationship(std::optional<QString> relationship) {
    m_relationship = std::move(relationship);
    m_relationshipBox->setValue(m_relationship ? QVariant(*m_relationship) : QVariant());
}

// With `editing` true, record() must not be null, as it is dereferenced. Starting from a copy also
// keeps the id and any other field that has no input here; the stored record itself is not
// changed.
ParentModel ParentForm::madeRecord(bool editing) const {
    // An edit starts from the stored record, so its creation time stays.
    ParentModel model = editing ? *record() : ParentModel{};
    // One reading serves both times, so a new record starts with createdAt equal to updatedAt,
    // while an edit moves updatedAt alone.
    const Timestamp now = Clock::now();
    model.name = m_name->text().trimmed();
    model.phone = trimmedOrNone(m_phone->text());
    model.email = trimmedOrNone(m_email->text());
    model.occupation = trimmedOrNone(m_occupation->text());
    model.address = trimmedOrNone(m_address->text());
    model.relationship = m_relationship;
    model.photoPath = m_photo->path();
    if (!editing)
        model.createdAt = now;
    model.updatedAt = now;
    return model;
}
