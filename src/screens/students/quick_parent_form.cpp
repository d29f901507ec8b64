/*
 * Builds the card's boxes and buttons and stores a parent from them. The add button starts
 * saveParent(), a coroutine that validates the name and phone, waits for the parent provider and
 * emits parentAdded() with a parent that is never null. The cancel button only emits cancelled();
 * hiding or removing the card is left to whoever listens. Messages go to the window, not to the
 * card.
 */
#include "screens/students/quick_parent_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "components/form_fields.h"
#include "components/record_form.h"
#include "components/two_column_layout.h"
#include "context/app_context.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/text_box.h"
#include "platform/async.h"
#include "platform/clock.h"

QuickParentForm::QuickParentForm(AppContext& context, QWidget* parent)
    : Card(parent), m_context(context) {
    setObjectName(QStringLiteral("quickParentForm"));
    layout()->setSpacing(12);
    auto* heading = fluent::plainLabel(QStringLiteral("Add New Parent"), this);
    fluent::setTextStyle(heading, 16, 600);
    layout()->addWidget(heading);

    m_name = new fluent::TextFormBox(QStringLiteral("Parent Name *"),
                                     QStringLiteral("Enter parent name"));
    m_name->setObjectName(QStringLiteral("quickParentName"));
    // The rule is only attached here; saveParent() applies it through validateAll().
    m_name->setValidator(requiredText(QStringLiteral("Name is required")));
    layout()->addWidget(m_name);

    // Side by side, or one above the other in a narrow panel.
    auto* row = new TwoColumnLayout(120);
    row->setSpacing(12);
    // Made inside the card before the relationship box, so Tab meets it first, as it is seen.
    m_phone = new fluent::TextFormBox(QStringLiteral("Phone *"),
                                      QStringLiteral("Enter phone number"), 1, this);
    m_phone->setObjectName(QStringLiteral("quickParentPhone"));
    m_phone->setValidator(requiredText(QStringLiteral("Phone is required")));
    row->addWidget(m_phone);
    auto* relationshipBox = new QWidget(this);
    auto* relationship = new QVBoxLayout(relationshipBox);
    relationship->setContentsMargins(0, 0, 0, 0);
    relationship->setSpacing(4);
    auto* label = fluent::plainLabel(QStringLiteral("Relationship"), this);
    relationship->addWidget(label);
    m_relationship = new fluent::ComboBox(this);
    m_relationship->setObjectName(QStringLiteral("quickParentRelationship"));
    m_relationship->setPlaceholder(QStringLiteral("Select"));
    for (const char* r : {"Father", "Mother", "Guardian"})
        m_relationship->addOption(QString::fromLatin1(r), QString::fromLatin1(r));
    m_relationship->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Until something is chosen here m_chosenRelationship holds no value, and the parent is stored
    // without a relationship.
    connect(m_relationship, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& v) { m_chosenRelationship = v.toString(); });
    relationship->addWidget(m_relationship);
    // Takes up spare height, so the label and its box stay together at the top when the phone box
    // beside them is taller.
    relationship->addStretch();
    row->addWidget(relationshipBox);
    layout()->addLayout(row);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_cancel = new fluent::Button(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("quickParentCancel"));
    m_add = new fluent::FilledButton(QStringLiteral("Add Parent"), this);
    m_add->setObjectName(QStringLiteral("quickParentAdd"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    layout()->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, &QuickParentForm::cancelled);
    // Enter in its boxes adds the parent, not the student around it.
    fluent::setDefaultButton(this, m_add);
    fluent::setEscapeButton(this, m_cancel);
    connect(m_add, &QAbstractButton::clicked, this, [this] { detach(saveParent()); });
}

QCoro::Task<> QuickParentForm::saveParent() {
    // m_saving is tested first, so a click during a running save neither validates again nor
    // stores a second parent. The relationship is not checked, as it is optional.
    if (m_saving || !fluent::validateAll({m_name, m_phone}))
        co_return;
    QPointer self(this);
    // The bars outlive the card: the form hides it as soon as it has the parent.
    QPointer<QWidget> anchor = window();
    ParentProvider& parents = m_context.parentProvider();
    // Set before the wait, because the event loop keeps running during it and can deliver another
    // click.
    m_saving = true;
    try {
        // The clock is read once, so createdAt and updatedAt are exactly equal on a new parent.
        const Timestamp now = Clock::now();
        ParentModel record{.name = m_name->text().trimmed(),
                           .phone = m_phone->text().trimmed(),
                           .relationship = m_chosenRelationship,
                           .createdAt = now,
                           .updatedAt = now};
        const std::optional<qint64> id = co_await parents.addParentReturningId(record);
        // The card may have been deleted while the provider was working; m_saving can be written
        // only if it still exists.
        if (!self)
            co_return;
        // Cleared before the outcome is examined, so that after a refusal the button works again
        // with the texts still in the boxes.
        m_saving = false;
        if (!id) {
            if (parents.error())
                fluent::showInfoBar(anchor, QStringLiteral("Add Parent Failed"), *parents.error(),
                                    fluent::InfoBarSeverity::Error);
            co_return;
        }
        // The provider's own object is preferred, because other code compares parents by pointer,
        // as StudentDetailsView::redraw() does. If the provider holds none under the new id, the
        // typed record with that id stands in for it.
        ParentPtr stored = parents.findParentById(*id);
        if (!stored) {
            record.id = id;
            stored = std::make_shared<const ParentModel>(std::move(record));
        }
        const QString name = stored->name;
        // A receiver may hide or delete the card, so what follows uses only the locals name and
        // anchor.
        Q_EMIT parentAdded(stored);
        if (anchor)
            fluent::showInfoBar(anchor, QStringLiteral("Parent Added"),
                                name + QStringLiteral(" has been added successfully."),
                                fluent::InfoBarSeverity::Success);
    } catch (...) {
        // The exception can also arrive after the card is gone. Otherwise m_saving must be cleared
        // here too, or each later click would be ignored.
        if (!self)
            co_return;
        m_saving = false;
        showUnexpectedError(anchor, std::current_exception());
    }
}
