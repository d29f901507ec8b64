/*
 * Runs the add, edit and details faces of one record panel on top of hooks that fill fields, show
 * details and write the record. Setup comes first: checks are registered, endForm() closes the
 * body and setDetailsFace() adds the details. After that takeInputs() receives the panel's state,
 * refills the fields when needed and lets applyMode() choose the face. save() validates, awaits
 * write(), reports the outcome in an info bar and asks the owner to close by signal; it never
 * hides the panel itself.
 */
#include "components/record_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/form_fields.h"
#include "fluent/button.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "providers/provider.h"

RecordForm::RecordForm(QString noun, Provider& store, QWidget* parent)
    : QWidget(parent), m_noun(std::move(noun)), m_store(store) {
    const PanelFrame frame = buildPanelFrame(this);
    m_title = frame.title;
    m_close = frame.close;
    m_stack = frame.stack;
    m_scroll = frame.scroll;
    connect(m_close, &QAbstractButton::clicked, this, &RecordForm::closeRequested);
    // The body goes into its scroll area once its fields are laid (endForm()).
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("formBody"));
    m_form = new QVBoxLayout(m_body);
    m_form->setContentsMargins(0, 0, 8, 0);
    m_form->setSpacing(16);
    hide();
}

// Having a record comes first: without one the mode is Add, even when m_isEditing is true.
RecordForm::Mode RecordForm::mode() const {
    if (!hasRecord())
        return Mode::Add;
    return m_isEditing ? Mode::Edit : Mode::Details;
}

// The box gets a copy and the list takes the original by move. In the other order the box would be
// given a moved-from validator. The list keeps bare pointers, so a registered box has to live as
// long as the form is used.
void RecordForm::checkAtSave(fluent::TextFormBox* box, fluent::TextFormBox::Validator validator) {
    box->setValidator(validator);
    m_checks.append({box, std::move(validator)});
}

// Has to run once before the first visible takeInputs(): applyMode() uses the buttons made here,
// and showFormFace() puts the cursor in firstBox.
void RecordForm::endForm(fluent::TextFormBox* firstBox) {
    m_firstBox = firstBox;
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    m_cancel = new fluent::Button(QStringLiteral("Cancel"), m_body);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_save = new fluent::FilledButton(QStringLiteral("Add ") + m_noun, m_body);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_cancel);
    row->addWidget(m_save, 1);
    fluent::setDefaultButton(m_body, m_save);
    connect(m_cancel, &QAbstractButton::clicked, this, &RecordForm::closeRequested);
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(save()); });
    m_form->addLayout(row);
    m_form->addStretch();
    m_scroll->setWidget(m_body);
}

// Needed before the form first enters Details mode, where applyMode() makes this widget the
// current face.
void RecordForm::setDetailsFace(QWidget* face) {
    m_details = face;
    m_stack->addWidget(face);
}

void RecordForm::takeInputs(bool isEditing, bool isVisible, bool anotherRecord) {
    m_isEditing = isEditing;
    m_isVisible = isVisible;
    if (!isVisible) {
        // The panel closed: the next showing starts afresh.
        m_open = false;
        m_detailsShown = false;
        hide();
        return;
    }
    const bool opening = !m_open;
    m_open = true;
    // Fields are refilled only on opening or for another record. An update for the same record
    // while the panel is open, such as a switch from details to edit, leaves the typed text and
    // messages alone.
    if (opening || anotherRecord)
        refill();
    if (opening)
        opened();
    // Runs before show() on purpose: on opening, the stack is still invisible, so showFormFace()
    // sees a fresh face and resets the scroll position and focus.
    applyMode();
    show();
}

void RecordForm::refill() {
    clearMessages();
    fillFields();
}

void RecordForm::clearMessages() {
    for (const auto& check : std::as_const(m_checks)) check.first->clearMessage();
}

bool RecordForm::validate(bool) {
    bool ok = true;
    // The box is validated before ok is tested, so a failure does not stop the loop. If the first
    // of three boxes fails, the other two still run and show their own messages.
    for (const auto& [box, validator] : std::as_const(m_checks)) ok = box->validate() && ok;
    return ok;
}

void RecordForm::applyMode() {
    const Mode m = mode();
    switch (m) {
        case Mode::Add:
            m_title->setText(QStringLiteral("Add New ") + m_noun);
            break;
        case Mode::Edit:
            m_title->setText(QStringLiteral("Edit ") + m_noun);
            break;
        case Mode::Details:
            m_title->setText(m_noun + QStringLiteral(" Details"));
            break;
    }
    m_close->setVisible(m == Mode::Details);
    m_cancel->setVisible(m == Mode::Edit);
    const QString verb = m == Mode::Edit ? QStringLiteral("Update ") : QStringLiteral("Add ");
    m_save->setText(verb + m_noun);
    if (m == Mode::Details) {
        // Passes true only when the details were not already up, that is after the form face or a
        // closed panel; repeated updates in Details mode pass false. The flag is renewed at the
        // end of this method, after it has been read here.
        showDetails(!m_detailsShown);
        m_stack->setCurrentWidget(m_details);
    } else {
        showFormFace();
    }
    m_detailsShown = m == Mode::Details;
}

void RecordForm::showFormFace() {
    // When the face was not already shown (the panel opens, or leaves its details for the
    // form), it starts at its top with the cursor in the first box, so what is typed at once
    // is not lost.
    const bool shown = m_stack->currentWidget() == m_scroll && m_stack->isVisible();
    m_stack->setCurrentWidget(m_scroll);
    if (shown)
        return;
    m_scroll->verticalScrollBar()->setValue(0);
    // A box not shown yet takes the focus as soon as it is.
    m_firstBox->editor()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> RecordForm::save() {
    // A second press while a save runs would store the record twice.
    if (m_saving)
        co_return;
    // Fixed before the wait, because the record or the mode may change while the write runs, and
    // the message must match what was saved.
    const bool editing = mode() == Mode::Edit;
    if (!validate(editing))
        co_return;
    QPointer self(this);
    // The info bars are anchored to the window and not to the form, which may be hidden or gone by
    // the time they appear.
    QPointer<QWidget> anchor = window();
    m_saving = true;
    bool stored = false;
    try {
        const bool ok = co_await write(editing);
        if (!self)
            co_return;
        // Cleared before closeRequested goes out, so whatever that signal sets off finds the form
        // ready to save again.
        m_saving = false;
        stored = ok;
        // If the panel was closed during the write, neither a close request nor a message follows;
        // only saveFinished reports the result.
        if (ok && m_isVisible) {
            Q_EMIT closeRequested();
            if (self && !editing) {
                dropRecord();
                refill();
            }
            if (editing)
                fluent::showInfoBar(
                    anchor, m_noun + QStringLiteral(" Updated"),
                    m_noun + QStringLiteral(" information has been updated successfully."),
                    fluent::InfoBarSeverity::Success);
            else
                fluent::showInfoBar(anchor, m_noun + QStringLiteral(" Added"),
                                    QStringLiteral("New ") + m_noun.toLower() +
                                        QStringLiteral(" has been added successfully."),
                                    fluent::InfoBarSeverity::Success);
        } else if (!ok && m_isVisible && m_store.error() &&
                   // A refusal while an import's stores reload has the window's own bar.
                   !WriteHold::isRefusal(m_store.error())) {
            // A failed write sends no closeRequested, so the panel stays open with the typed
            // values for another try.
            fluent::showInfoBar(
                anchor, editing ? QStringLiteral("Update Failed") : QStringLiteral("Add Failed"),
                *m_store.error(), fluent::InfoBarSeverity::Error);
        }
    } catch (...) {
        if (!self)
            co_return;
        // The flag has to be cleared on this path as well, or one exception would block later
        // saves. When write() throws, stored is still false.
        m_saving = false;
        if (m_isVisible)
            showUnexpectedError(anchor, std::current_exception());
    }
    // Sent once the write has ended, with its result. A press refused by m_saving or by validation
    // returns earlier and sends nothing.
    if (self)
        Q_EMIT saveFinished(stored);
}

// Takes the failure as an exception_ptr, so it can also be called after the catch block that
// caught it has ended.
void showUnexpectedError(QWidget* anchor, std::exception_ptr failure) {
    fluent::showInfoBar(anchor, QStringLiteral("Unexpected Error"),
                        QStringLiteral("An unexpected error occurred: ") + errorText(failure),
                        fluent::InfoBarSeverity::Error);
}
