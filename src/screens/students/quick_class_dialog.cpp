/*
 * Lays out the dialog's three boxes and stores the class typed into them. A click on the add
 * button starts addClass(), a coroutine that checks the texts, waits for the class provider, and
 * on success emits classAdded(), closes the dialog and reports on the parent widget. When the
 * provider returns no id, the reason is shown on the dialog itself, which stays open.
 */
#include "screens/students/quick_class_dialog.h"

#include <QHBoxLayout>
#include <QPointer>

#include "components/form_fields.h"
#include "context/app_context.h"
#include "fluent/button.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/text_box.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "providers/class_provider.h"

QuickClassDialog::QuickClassDialog(AppContext& context, QWidget* parent)
    : ContentDialog(parent, QStringLiteral("Quick Add Class")), m_context(context) {
    setObjectName(QStringLiteral("quickClassDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setContentWidth(400);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    m_className =
        new fluent::TextFormBox(QStringLiteral("Class Name *"), QStringLiteral("e.g., 10"));
    m_className->setObjectName(QStringLiteral("quickClassName"));
    m_section = new fluent::TextFormBox(QStringLiteral("Section *"), QStringLiteral("e.g., A"));
    m_section->setObjectName(QStringLiteral("quickClassSection"));
    row->addWidget(m_className, 1);
    row->addWidget(m_section, 1);
    contentLayout()->addLayout(row);
    m_description = new fluent::TextFormBox(QStringLiteral("Description (Optional)"),
                                            QStringLiteral("Class description"), 2);
    m_description->setObjectName(QStringLiteral("quickClassDescription"));
    m_description->setMaxLength(kDescriptionLength);
    contentLayout()->addWidget(m_description);

    addCancelButton();
    // Not a closing button: a refused add keeps the dialog open.
    m_add = new fluent::FilledButton(QStringLiteral("Add Class"));
    m_add->setObjectName(QStringLiteral("Add Class"));
    m_add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttonLayout()->addWidget(m_add, 1);
    fluent::setDefaultButton(this, m_add);
    connect(m_add, &QAbstractButton::clicked, this, [this] { detach(addClass()); });
}

QCoro::Task<> QuickClassDialog::addClass() {
    const QString name = m_className->text().trimmed();
    const QString section = m_section->text().trimmed();
    // Texts are trimmed first, so a name of only spaces counts as empty. m_adding turns away a
    // second click while the first add is still waiting, which would store the class twice.
    if (name.isEmpty() || section.isEmpty() || m_adding || !m_description->validate())
        co_return;
    QPointer self(this);
    // The success bar appears after the dialog has closed, so it needs the parent widget, which
    // may itself be gone by then.
    QPointer<QWidget> anchor = parentWidget();
    const QString description = m_description->text().trimmed();
    ClassModel record{
        .className = name,
        .section = section,
        .description = description.isEmpty() ? std::nullopt : std::optional(description),
        .createdAt = Clock::now()};
    ClassProvider& classes = m_context.classProvider();
    m_adding = true;
    const std::optional<qint64> id = co_await classes.addClassReturningId(record);
    // The dialog can be deleted during the wait, so no member may be touched before this check.
    if (!self)
        co_return;
    m_adding = false;
    if (!id) {
        fluent::showInfoBar(this, QStringLiteral("Add Failed"),
                            classes.error().value_or(QStringLiteral("Failed to add class.")),
                            fluent::InfoBarSeverity::Error);
        co_return;
    }
    // The record was built before its row existed; listeners need the id to refer to the stored
    // class.
    record.id = id;
    Q_EMIT classAdded(record);
    // A slot connected to classAdded() may delete the dialog.
    if (!self)
        co_return;
    accept();
    // From here only locals are used, since the dialog has been closed. Name "10" and section "A"
    // give "Class 10-A has been added successfully."
    if (anchor)
        fluent::showInfoBar(anchor, QStringLiteral("Class Added"),
                            QStringLiteral("Class ") + name + u'-' + section +
                                QStringLiteral(" has been added successfully."),
                            fluent::InfoBarSeverity::Success);
}
