/*
 * Runs a side panel with two faces: a form that adds or edits a teacher, and a read-only details
 * view. Both are driven through setInputs, which stores the flags, refills the boxes when needed
 * and lets applyMode choose the face. Showing details starts a read of the teacher's salary
 * records, whose number ends up on a button; saving builds a record from the boxes and awaits the
 * teacher store. Generation counters and QPointer guards make a coroutine that resumes late, after
 * a newer request or after the panel is gone, leave without touching the form.
 */
#include "screens/teacher_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

#include "app/app_context.h"
#include "components/form_fields.h"
#include "components/info_card.h"
#include "components/person_header.h"
#include "components/photo_picker.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "models/number_format.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/errors.h"

namespace {

// An empty string counts as unset just like nullopt, so neither gives a row in the details.
bool isSet(const std::optional<QString>& v) {
    return v && !v->isEmpty();
}

// Built on first use and handed out by reference, so buildForm and clearMessages work with the
// same validator object.
const fluent::TextFormBox::Validator& requiredName() {
    static const fluent::TextFormBox::Validator check =
        requiredText(QStringLiteral("Name is required"));
    return check;
}

const fluent::TextFormBox::Validator& requiredSubject() {
    static const fluent::TextFormBox::Validator check =
        requiredText(QStringLiteral("Subject is required"));
    return check;
}

// A salary that does not read as a number would be stored as none without a word.
std::optional<QString> salaryError(const QString& text) {
    // Blank text passes because a salary is optional; readNumber is asked only about text that has
    // something in it.
    if (text.trimmed().isEmpty() || number_format::readNumber(text))
        return std::nullopt;
    return QStringLiteral("Enter a valid salary");
}

CompactRow* row(const QString& label, const QString& value) {
    return new CompactRow(label, value, CompactRow::kNarrowLabelWidth);
}

// Every text box of the form is made here and so gets an object name to be found by. Only the
// address box asks for more than one line.
fluent::TextFormBox* box(const char* name, const QString& label, const QString& placeholder,
                         QWidget* parent, int lines = 1) {
    auto* b = new fluent::TextFormBox(label, placeholder, lines, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

// buildPanelFrame has to run first: the title, the close button and the stack all come from it,
// and the details area is then added to that stack.
TeacherForm::TeacherForm(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("teacherForm"));
    const PanelFrame frame = buildPanelFrame(this);
    m_title = frame.title;
    m_close = frame.close;
    m_stack = frame.stack;
    connect(m_close, &QAbstractButton::clicked, this, &TeacherForm::closeRequested);
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("formBody"));
    buildForm(body);
    frame.scroll->setWidget(body);
    m_details = panelScrollArea(m_stack);
    m_details->setObjectName(QStringLiteral("teacherDetails"));
    m_stack->addWidget(m_details);

    // A change of the salary store matters only while details show. While m_reading is set, the
    // change is just noted in m_readAgain and dealt with by readSalaries when its read ends.
    // Passing this as context object ends the connection with the form.
    connect(&m_context.salaryProvider(), &Provider::changed, this, [this] {
        if (!m_open || mode() != Mode::Details)
            return;
        if (m_reading)
            m_readAgain = true;
        else
            readSalaryRecords();
    });
    // A child widget would otherwise appear together with its parent; setInputs shows the panel
    // when asked to.
    hide();
}

// Lays out the form face from top to bottom and wires its buttons. No values are set here, as fill
// loads them.
void TeacherForm::buildForm(QWidget* body) {
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 8, 0);
    form->setSpacing(16);

    auto* photoRow = new QHBoxLayout();
    m_photo = new PhotoPicker(m_context.fileDialogs(), m_context.images(), body,
                              PhotoPicker::Buttons::Below);
    photoRow->addWidget(m_photo);
    form->addWidget(labelled(QStringLiteral("Teacher Photo"), photoRow, body));

    m_name = box("nameBox", QStringLiteral("Teacher Name *"), QStringLiteral("Enter teacher name"),
                 body);
    // A box that gets a validator also needs its line in clearMessages and its place in the
    // validateAll list of saveTeacher, or its message stays or its check is skipped at save.
    m_name->setValidator(requiredName());
    m_phone = box("phoneBox", QStringLiteral("Phone"), QStringLiteral("Enter phone number"), body);
    m_subject =
        box("subjectBox", QStringLiteral("Subject *"), QStringLiteral("Enter subject"), body);
    m_subject->setValidator(requiredSubject());
    m_email = box("emailBox", QStringLiteral("Email"), QStringLiteral("Enter email address"), body);
    m_qualification = box("qualificationBox", QStringLiteral("Qualification"),
                          QStringLiteral("Enter qualification"), body);
    m_experience =
        box("experienceBox", QStringLiteral("Experience"), QStringLiteral("e.g., 5 years"), body);
    const std::pair<fluent::TextFormBox*, fluent::TextFormBox*> pairs[] = {
        {m_name, m_phone}, {m_subject, m_email}, {m_qualification, m_experience}};
    for (const auto& [left, right] : pairs) {
        auto* grid = twoColumnGrid();
        // Top alignment keeps the two boxes of a row level at their upper edges if their heights
        // differ.
        grid->addWidget(left, 0, 0, Qt::AlignTop);
        grid->addWidget(right, 0, 1, Qt::AlignTop);
        form->addLayout(grid);
    }
    m_salary = box("salaryBox", QStringLiteral("Salary"), QStringLiteral("Enter salary"), body);
    m_salary->setValidator(&salaryError);
    form->addWidget(m_salary);
    m_address =
        box("addressBox", QStringLiteral("Address"), QStringLiteral("Enter address"), body, 3);
    // The Maximum policy caps the three-line box at its size hint, leaving spare height to the
    // stretch at the end.
    m_address->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    form->addWidget(m_address);

    const FormButtons buttons = formButtons(QStringLiteral("Add Teacher"), body);
    m_cancel = buttons.cancel;
    m_save = buttons.save;
    // Cancelling only emits the signal. The form stays visible until setInputs is called with
    // isVisible false.
    connect(m_cancel, &QAbstractButton::clicked, this, &TeacherForm::closeRequested);
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(saveTeacher()); });
    form->addLayout(buttons.row);
    form->addStretch();
}

// Worked out anew at each call. Without a teacher the answer is Add even if m_isEditing is true;
// with one, the flag decides.
TeacherForm::Mode TeacherForm::mode() const {
    if (!m_teacher)
        return Mode::Add;
    return m_isEditing ? Mode::Edit : Mode::Details;
}

const std::optional<QString>& TeacherForm::photoPath() const {
    return m_photo->path();
}

// Hiding takes the teacher without refilling and resets m_open and m_showingDetails, so the next
// visible call loads the boxes afresh even for the same object. While open, pointers are compared
// and not contents: an equal teacher in another object refills the form and replaces typed text.
void TeacherForm::setInputs(TeacherPtr teacher, bool isEditing, bool isVisible) {
    m_isEditing = isEditing;
    m_isVisible = isVisible;
    if (!isVisible) {
        m_open = false;
        m_showingDetails = false;
        m_teacher = std::move(teacher);
        hide();
        return;
    }
    if (!m_open) {
        m_open = true;
        m_teacher = std::move(teacher);
        // The id must be drawn after fill, which raises the same counter. From 4, fill makes it 5
        // and the draw takes 6, which still matches when the id arrives; in the other order the id
        // would be thrown away as stale.
        fill(m_teacher);
        // A form opened for a new teacher asks for its id at once.
        if (!m_teacher)
            detach(drawEmployeeId(++m_idGeneration));
    } else if (teacher != m_teacher) {
        m_teacher = std::move(teacher);
        fill(m_teacher);
    }
    // Runs after the teacher is in place, because mode() reads it, and before show(), so the panel
    // appears with the right face.
    applyMode();
    show();
}

// A null pointer empties all boxes, the employee id and the photo. Absent optional values become
// empty text, which saveTeacher reads back through trimmedOrNone.
void TeacherForm::fill(const TeacherPtr& t) {
    ++m_idGeneration;  // an id still being drawn belongs to the form before
    clearMessages();
    m_name->setText(t ? t->name : QString());
    m_phone->setText(t ? t->phone.value_or(QString()) : QString());
    m_subject->setText(t ? t->subject : QString());
    m_email->setText(t ? t->email.value_or(QString()) : QString());
    m_qualification->setText(t ? t->qualification.value_or(QString()) : QString());
    m_experience->setText(t ? t->experience.value_or(QString()) : QString());
    // The optional is tested, not its value, so a salary of 0 is shown as a number and not as an
    // empty box.
    m_salary->setText(t && t->salary ? number_format::shortest(*t->salary) : QString());
    m_address->setText(t ? t->address.value_or(QString()) : QString());
    m_employeeId = t ? t->employeeId.value_or(QString()) : QString();
    m_photo->setPath(t ? t->photoPath : std::nullopt);
}

// Covers just the three boxes that have a validator.
void TeacherForm::clearMessages() {
    clearMessage(m_name, requiredName());
    clearMessage(m_subject, requiredSubject());
    clearMessage(m_salary, &salaryError);
}

// Runs on each visible setInputs call, even when nothing changed, so it must stay repeatable: the
// details widgets are rebuilt only for another teacher.
void TeacherForm::applyMode() {
    const Mode m = mode();
    switch (m) {
        case Mode::Add:
            m_title->setText(QStringLiteral("Add New Teacher"));
            break;
        case Mode::Edit:
            m_title->setText(QStringLiteral("Edit Teacher"));
            break;
        case Mode::Details:
            m_title->setText(QStringLiteral("Teacher Details"));
            break;
    }
    // Details are left by the close button and editing by Cancel; in Add mode both are hidden.
    m_close->setVisible(m == Mode::Details);
    m_cancel->setVisible(m == Mode::Edit);
    m_save->setText(m == Mode::Edit ? QStringLiteral("Update Teacher")
                                    : QStringLiteral("Add Teacher"));
    if (m == Mode::Details) {
        // The count is read again whenever the details come to show.
        const bool entering = !m_showingDetails || m_detailsOf != m_teacher;
        // The old records go before the new button exists, so a click cannot send them along with
        // the new teacher.
        if (m_detailsOf != m_teacher) {
            m_detailsOf = m_teacher;
            m_salaryRecords.clear();
            buildDetails();
        }
        // Going from details to editing and back with the same teacher keeps the built widgets and
        // only reads the records again.
        if (entering)
            readSalaryRecords();
        m_stack->setCurrentWidget(m_details);
    } else {
        showFormFace(m_stack, m_name);
    }
    // Updated last, because the test for entering needs the face shown before this call.
    m_showingDetails = m == Mode::Details;
}

// Needs a teacher, since t is dereferenced without a test; applyMode calls it only in Details
// mode, which implies one.
void TeacherForm::buildDetails() {
    const TeacherPtr t = m_teacher;
    auto* body = new QWidget(m_details->viewport());
    body->setObjectName(QStringLiteral("detailsBody"));
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_salaryButton = nullptr;

    auto* header = new PersonHeader(m_context.images(), ChipColors::orange(), body);
    header->chip()->setObjectName(QStringLiteral("subjectChip"));
    // A teacher Ann with subject Maths and no employee id gives "ID: N/A", "Maths Teacher" and
    // "Ann Photo".
    header->setPerson(t->photoPath, t->name,
                      QStringLiteral("ID: ") + t->employeeId.value_or(QStringLiteral("N/A")),
                      t->subject + QStringLiteral(" Teacher"), t->name + QStringLiteral(" Photo"));
    column->addWidget(header);

    auto* professional = new InfoCard(QStringLiteral("Professional Information"),
                                      QStringLiteral("hat_graduation_24_regular"), body);
    professional->setObjectName(QStringLiteral("professionalCard"));
    professional->addRow(row(QStringLiteral("Subject"), t->subject));
    // Optional fields get a row only when filled in; the subject above always has one.
    if (isSet(t->qualification))
        professional->addRow(row(QStringLiteral("Qualification"), *t->qualification));
    if (isSet(t->experience))
        professional->addRow(row(QStringLiteral("Experience"), *t->experience));
    if (t->salary)
        professional->addRow(row(QStringLiteral("Salary"), number_format::twoDecimals(*t->salary)));
    column->addWidget(professional);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(12, 0, 12, 0);
    m_salaryButton = new fluent::FilledButton(QStringLiteral("salary"), QString(), body);
    m_salaryButton->setObjectName(QStringLiteral("salaryDetailsButton"));
    m_salaryButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The members are read at the click, so the signal carries the records of the last accepted
    // read, or an empty list before that.
    connect(m_salaryButton, &QAbstractButton::clicked, this,
            [this] { Q_EMIT salaryHistoryRequested(m_teacher, m_salaryRecords); });
    buttonRow->addWidget(m_salaryButton);
    column->addLayout(buttonRow);

    auto* contact = new InfoCard(QStringLiteral("Contact Information"),
                                 QStringLiteral("mail_24_regular"), body);
    contact->setObjectName(QStringLiteral("contactCard"));
    if (isSet(t->email))
        contact->addRow(row(QStringLiteral("Email"), *t->email));
    if (isSet(t->phone))
        contact->addRow(row(QStringLiteral("Phone"), *t->phone));
    if (isSet(t->address))
        contact->addRow(row(QStringLiteral("Address"), *t->address));
    column->addWidget(contact);
    column->addStretch();
    // The scroll area takes ownership of the new body and deletes the previous one with its cards
    // and button. The layout is already set on the body, as setWidget requires for it to show
    // properly.
    m_details->setWidget(body);
    m_salaryButton->setText(QStringLiteral("Salary Details (0)"));
}

// Without a stored id nothing is read and the count stays as it is. Raising the generation makes
// this request the newest.
void TeacherForm::readSalaryRecords() {
    if (!m_teacher || !m_teacher->id)
        return;
    detach(readSalaries(*m_teacher->id, ++m_salaryGeneration));
}

// The id is passed by value, so the read does not depend on m_teacher staying the same while it
// waits.
QCoro::Task<> TeacherForm::readSalaries(qint64 teacherId, int generation) {
    QPointer self(this);
    // A failed read notifies the store; that notification must not start another read.
    m_reading = true;
    QList<SalaryPtr> records = co_await m_context.salaryProvider().readSalariesOfTeacher(teacherId);
    // The form may have been destroyed during the await, so no member may be touched before this
    // test.
    if (!self)
        co_return;
    m_reading = false;
    // A change during the read is read again, unless the read itself failed.
    if (std::exchange(m_readAgain, false) && !m_context.salaryProvider().error()) {
        // The new read takes a generation of its own, and the result just received is dropped.
        readSalaryRecords();
        co_return;
    }
    // If read 1 is for one teacher and read 2 for the next, a late result of read 1 finds the
    // counter at 2 and is discarded, so the button never counts the wrong teacher's records.
    if (generation != m_salaryGeneration)
        co_return;
    m_salaryRecords = std::move(records);
    if (m_salaryButton)
        m_salaryButton->setText(QStringLiteral("Salary Details (") +
                                QString::number(m_salaryRecords.size()) + u')');
}

// Works in the background while the user types. If Save is pressed before the id arrives,
// m_employeeId is still empty and the record goes out without a drawn one.
QCoro::Task<> TeacherForm::drawEmployeeId(int generation) {
    QPointer self(this);
    QString id;
    try {
        id = co_await m_context.database().generateEmployeeId();
    } catch (...) {
        // The store draws one when the teacher is added.
        co_return;
    }
    // The order of the tests matters: the counter is a member and may be read only while the form
    // exists.
    if (!self || generation != m_idGeneration)
        co_return;
    m_employeeId = id;
}

// A run stopped by m_saving or by a failed check ends without saveFinished. One that reaches the
// store emits it, unless the form is destroyed on the way.
QCoro::Task<> TeacherForm::saveTeacher() {
    // A second press while a save runs would store the teacher twice.
    if (m_saving)
        co_return;
    if (!fluent::validateAll({m_name, m_subject, m_salary}))
        co_return;
    QPointer self(this);
    // Held apart from the form, because the message is shown after closeRequested, when the form
    // itself may be gone.
    QPointer<QWidget> anchor = window();
    // Fixed before the await: setInputs can change the mode while the store works, and the message
    // must fit what was saved.
    const bool editing = mode() == Mode::Edit;
    TeacherProvider& teachers = m_context.teacherProvider();

    // An edit starts from the stored record: its creation and joining dates stay.
    TeacherModel record = editing ? *m_teacher : TeacherModel{};
    const Timestamp now = Clock::now();
    record.name = m_name->text().trimmed();
    record.subject = m_subject->text().trimmed();
    record.email = trimmedOrNone(m_email->text());
    record.phone = trimmedOrNone(m_phone->text());
    record.address = trimmedOrNone(m_address->text());
    record.qualification = trimmedOrNone(m_qualification->text());
    record.experience = trimmedOrNone(m_experience->text());
    // After validateAll the text is either blank or a readable number.
    record.salary = number_format::readNumber(m_salary->text());
    record.employeeId = trimmedOrNone(m_employeeId);
    record.photoPath = m_photo->path();
    // Both stamps of a new record come from the same reading of the clock, so they are equal.
    if (!editing) {
        record.joiningDate.reset();
        record.createdAt = now;
    }
    record.updatedAt = now;

    // Set only after the check, so a rejected form can be saved again at once.
    m_saving = true;
    bool stored = false;
    try {
        bool ok = false;
        if (editing)
            ok = co_await teachers.updateTeacher(record);
        else
            ok = co_await teachers.addTeacher(record);
        if (!self)
            co_return;
        m_saving = false;
        stored = ok;
        // Visibility is read after the await. If the panel was hidden meanwhile, the record is
        // still stored, but no message appears and no second close is requested.
        if (ok && m_isVisible) {
            Q_EMIT closeRequested();
            // A slot of closeRequested may destroy the form, hence the new test. After an add the
            // boxes are emptied, so the same entries are not left for another save.
            if (self && !editing) {
                m_teacher = nullptr;
                fill(nullptr);
            }
            fluent::showInfoBar(
                anchor,
                editing ? QStringLiteral("Teacher Updated") : QStringLiteral("Teacher Added"),
                editing ? QStringLiteral("Teacher information has been updated successfully.")
                        : QStringLiteral("New teacher has been added successfully."),
                fluent::InfoBarSeverity::Success);
        } else if (!ok && m_isVisible && teachers.error()) {
            // A refusal without an error text shows no bar; listeners still learn of it through
            // saveFinished(false).
            fluent::showInfoBar(
                anchor, editing ? QStringLiteral("Update Failed") : QStringLiteral("Add Failed"),
                *teachers.error(), fluent::InfoBarSeverity::Error);
        }
    } catch (...) {
        // When the store throws instead of returning false, stored is still false, and that is
        // what saveFinished reports.
        if (!self)
            co_return;
        m_saving = false;
        if (m_isVisible)
            fluent::showInfoBar(anchor, QStringLiteral("Unexpected Error"),
                                QStringLiteral("An unexpected error occurred: ") +
                                    errorText(std::current_exception()),
                                fluent::InfoBarSeverity::Error);
    }
    if (self)
        Q_EMIT saveFinished(stored);
}
