/*
 * Supplies the teacher-specific side of a generic record form: the boxes, the model made from them
 * and a read-only details view. The base is given the provider's add and update methods, while
 * madeRecord only turns the boxes into a model. fill loads a teacher into the boxes, opened draws
 * an employee id when there is none to edit, and showDetails builds the view and reads the salary
 * records. Both background reads carry a generation number, so a late result for an earlier form
 * or teacher is dropped.
 */
#include "screens/teachers/teacher_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

#include "components/form_fields.h"
#include "components/info_card.h"
#include "components/person_header.h"
#include "components/photo_picker.h"
#include "context/app_context.h"
#include "database/database_helper.h"
#include "fluent/button.h"
#include "fluent/text_box.h"
#include "models/number_format.h"
#include "platform/async.h"
#include "platform/clock.h"

namespace {

// Treats nullopt and an empty string alike, so buildDetails leaves out the row for either.
bool isSet(const std::optional<QString>& v) {
    return v && !v->isEmpty();
}

CompactRow* row(const QString& label, const QString& value) {
    return new CompactRow(label, value, CompactRow::kNarrowLabelWidth);
}

// Makes the plain text boxes; the salary box is built separately because it takes a number range.
fluent::TextFormBox* box(const char* name, const QString& label, const QString& placeholder,
                         QWidget* parent, int lines = 1) {
    auto* b = new fluent::TextFormBox(label, placeholder, lines, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

// The base is initialised before m_context, so its arguments use the context parameter and not the
// member.
TeacherForm::TeacherForm(AppContext& context, QWidget* parent)
    : RecordFormOf(QStringLiteral("Teacher"), context.teacherProvider(),
                   &TeacherProvider::addTeacher, &TeacherProvider::updateTeacher, parent),
      m_context(context) {
    setObjectName(QStringLiteral("teacherForm"));
    buildForm();
    m_details = panelScrollArea(this);
    m_details->setObjectName(QStringLiteral("teacherDetails"));
    setDetailsFace(m_details);

    // Changes are ignored unless details show. One that comes while m_reading is set is only
    // noted, and readSalaries picks it up afterwards.
    connect(&m_context.salaryProvider(), &Provider::changed, this, [this] {
        if (!showsDetails())
            return;
        if (m_reading)
            m_readAgain = true;
        else
            readSalaryRecords();
    });
}

// Fills the body and layout obtained from the base. The order in which rows are added is their
// order on screen, and endForm follows the last one.
void TeacherForm::buildForm() {
    QWidget* body = formBody();
    QVBoxLayout* form = formLayout();

    auto* photoRow = new QHBoxLayout();
    m_photo = new PhotoPicker(m_context.fileDialogs(), m_context.images(), body,
                              PhotoPicker::Buttons::Below);
    photoRow->addWidget(m_photo);
    form->addWidget(labelled(QStringLiteral("Teacher Photo"), photoRow, body));

    m_name = box("nameBox", QStringLiteral("Teacher Name *"), QStringLiteral("Enter teacher name"),
                 body);
    // The star in the label is only text; what makes the field required is the validator
    // registered here.
    checkAtSave(m_name, requiredText(QStringLiteral("Name is required")));
    m_phone = box("phoneBox", QStringLiteral("Phone"), QStringLiteral("Enter phone number"), body);
    m_subject =
        box("subjectBox", QStringLiteral("Subject *"), QStringLiteral("Enter subject"), body);
    checkAtSave(m_subject, requiredText(QStringLiteral("Subject is required")));
    m_email = box("emailBox", QStringLiteral("Email"), QStringLiteral("Enter email address"), body);
    m_qualification = box("qualificationBox", QStringLiteral("Qualification"),
                          QStringLiteral("Enter qualification"), body);
    m_experience =
        box("experienceBox", QStringLiteral("Experience"), QStringLiteral("e.g., 5 years"), body);
    // Each pair becomes one row, left box first.
    const std::pair<fluent::TextFormBox*, fluent::TextFormBox*> pairs[] = {
        {m_name, m_phone}, {m_subject, m_email}, {m_qualification, m_experience}};
    for (const auto& [left, right] : pairs) {
        auto* grid = twoColumnGrid();
        grid->addWidget(left, 0, 0, Qt::AlignTop);
        grid->addWidget(right, 0, 1, Qt::AlignTop);
        form->addLayout(grid);
    }
    // A salary that does not read as a number would be stored as none without a word.
    m_salary = new fluent::TextFormBox(QStringLiteral("Salary"), QStringLiteral("Enter salary"),
                                       number_format::kSignedAmountRange, body);
    m_salary->setObjectName(QStringLiteral("salaryBox"));
    // The check uses the same range constant as the box itself; change both together, or input and
    // check will disagree.
    checkAtSave(m_salary, fluent::numberCheck(number_format::kSignedAmountRange,
                                              QStringLiteral("Enter a valid salary")));
    form->addWidget(m_salary);
    m_address =
        box("addressBox", QStringLiteral("Address"), QStringLiteral("Enter address"), body, 3);
    // Caps the box at its size hint, so it does not stretch to fill spare height.
    m_address->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_address->setMaxLength(kAddressLength);
    checkAtSave(m_address);
    form->addWidget(m_address);

    endForm(m_name);
}

const std::optional<QString>& TeacherForm::photoPath() const {
    return m_photo->path();
}

// Must come after fill, which raises the same counter and would make this draw stale. Raising it
// here also drops the id of an earlier opening that is still on its way.
void TeacherForm::opened() {
    if (!teacher())
        detach(drawEmployeeId(++m_idGeneration));
}

// With a null pointer all boxes, the employee id and the photo are emptied.
void TeacherForm::fill(const TeacherPtr& t) {
    ++m_idGeneration;  // an id still being drawn belongs to the form before
    m_name->setText(t ? t->name : QString());
    m_phone->setText(t ? t->phone.value_or(QString()) : QString());
    m_subject->setText(t ? t->subject : QString());
    m_email->setText(t ? t->email.value_or(QString()) : QString());
    m_qualification->setText(t ? t->qualification.value_or(QString()) : QString());
    m_experience->setText(t ? t->experience.value_or(QString()) : QString());
    // Tests whether a salary exists, not its value, so 0 appears as a number.
    m_salary->setText(t && t->salary ? number_format::shortest(*t->salary) : QString());
    m_address->setText(t ? t->address.value_or(QString()) : QString());
    // The id has no box of its own; it is carried in this member until madeRecord puts it into the
    // model.
    m_employeeId = t ? t->employeeId.value_or(QString()) : QString();
    m_photo->setPath(t ? t->photoPath : std::nullopt);
}

// Another teacher means new widgets and a new read. Coming back to the same teacher keeps the
// widgets and only reads again, and a call with neither change does nothing.
void TeacherForm::showDetails(bool entering) {
    // The count is read again whenever the details come to show.
    const bool another = m_detailsOf != teacher();
    if (another) {
        m_detailsOf = teacher();
        m_salaryRecords.clear();
        buildDetails();
    }
    if (entering || another)
        readSalaryRecords();
}

// Needs a teacher, as t is dereferenced without a test. The whole body is built anew, so nothing
// of the previous teacher remains in it.
void TeacherForm::buildDetails() {
    const TeacherPtr t = teacher();
    auto* body = new QWidget(m_details->viewport());
    body->setObjectName(QStringLiteral("detailsBody"));
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_salaryButton = nullptr;

    auto* header = new PersonHeader(m_context.images(), ChipColors::orange(), body);
    header->chip()->setObjectName(QStringLiteral("subjectChip"));
    header->setPerson(t->photoPath, t->name,
                      QStringLiteral("ID: ") + t->employeeId.value_or(QStringLiteral("N/A")),
                      t->subject + QStringLiteral(" Teacher"), t->name + QStringLiteral(" Photo"));
    column->addWidget(header);

    auto* professional =
        new InfoCard(QStringLiteral("Professional Information"), Icon::HatGraduation, body);
    professional->setObjectName(QStringLiteral("professionalCard"));
    professional->addRow(row(QStringLiteral("Subject"), t->subject));
    if (isSet(t->qualification))
        professional->addRow(row(QStringLiteral("Qualification"), *t->qualification));
    if (isSet(t->experience))
        professional->addRow(row(QStringLiteral("Experience"), *t->experience));
    if (t->salary)
        professional->addRow(row(QStringLiteral("Salary"), number_format::twoDecimals(*t->salary)));
    column->addWidget(professional);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(12, 0, 12, 0);
    m_salaryButton = new fluent::FilledButton(Icon::Money, QString(), body);
    m_salaryButton->setObjectName(QStringLiteral("salaryDetailsButton"));
    m_salaryButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Teacher and records are looked up at the click, so a read that finished after the button was
    // built is included.
    connect(m_salaryButton, &QAbstractButton::clicked, this,
            [this] { Q_EMIT salaryHistoryRequested(teacher(), m_salaryRecords); });
    buttonRow->addWidget(m_salaryButton);
    column->addLayout(buttonRow);

    auto* contact = new InfoCard(QStringLiteral("Contact Information"), Icon::Mail, body);
    contact->setObjectName(QStringLiteral("contactCard"));
    if (isSet(t->email))
        contact->addRow(row(QStringLiteral("Email"), *t->email));
    if (isSet(t->phone))
        contact->addRow(row(QStringLiteral("Phone"), *t->phone));
    if (isSet(t->address))
        contact->addRow(row(QStringLiteral("Address"), *t->address));
    column->addWidget(contact);
    column->addStretch();
    // The scroll area becomes the owner of this body and deletes the one before, including the old
    // salary button.
    m_details->setWidget(body);
    m_salaryButton->setText(QStringLiteral("Salary Details (0)"));
}

// A teacher without an id is not queried. The raised generation marks this request as the newest.
void TeacherForm::readSalaryRecords() {
    if (!teacher() || !teacher()->id)
        return;
    detach(readSalaries(*teacher()->id, ++m_salaryGeneration));
}

// Takes the id by value, so a change of teacher during the wait does not affect the query.
QCoro::Task<> TeacherForm::readSalaries(qint64 teacherId, int generation) {
    QPointer self(this);
    // A failed read notifies the store; that notification must not start another read.
    m_reading = true;
    QList<SalaryPtr> records = co_await m_context.salaryProvider().readSalariesOfTeacher(teacherId);
    // Comes before any use of a member, because the form can be destroyed during the await.
    if (!self)
        co_return;
    m_reading = false;
    // A change during the read is read again, unless the read itself failed.
    if (std::exchange(m_readAgain, false) && !m_context.salaryProvider().error()) {
        // The result in hand predates the change, so it is dropped and a fresh read started.
        readSalaryRecords();
        co_return;
    }
    // With read 3 still waiting when read 4 starts, the result of read 3 no longer matches the
    // counter and is discarded.
    if (generation != m_salaryGeneration)
        co_return;
    m_salaryRecords = std::move(records);
    if (m_salaryButton)
        m_salaryButton->setText(QStringLiteral("Salary Details (") +
                                QString::number(m_salaryRecords.size()) + u')');
}

// A failure leaves m_employeeId as it was and is not reported to the user.
QCoro::Task<> TeacherForm::drawEmployeeId(int generation) {
    QPointer self(this);
    QString id;
    try {
        id = co_await m_context.database().generateEmployeeId();
    } catch (...) {
        // The store draws one when the teacher is added.
        co_return;
    }
    // The form is tested first, since the counter can be read only while the form exists.
    if (!self || generation != m_idGeneration)
        co_return;
    m_employeeId = id;
}

// Reads the boxes and returns a model without changing the form. Editing requires a teacher, whose
// record is copied first, so fields without a box keep their stored values.
TeacherModel TeacherForm::madeRecord(bool editing) const {
    // An edit starts from the stored record: its creation and joining dates stay.
    TeacherModel model = editing ? *teacher() : TeacherModel{};
    const Timestamp now = Clock::now();
    model.name = m_name->text().trimmed();
    model.subject = m_subject->text().trimmed();
    model.email = trimmedOrNone(m_email->text());
    model.phone = trimmedOrNone(m_phone->text());
    model.address = trimmedOrNone(m_address->text());
    model.qualification = trimmedOrNone(m_qualification->text());
    model.experience = trimmedOrNone(m_experience->text());
    // Taken from the number box directly, so the text is not parsed a second time here.
    model.salary = m_salary->numberBox()->number();
    model.employeeId = trimmedOrNone(m_employeeId);
    model.photoPath = m_photo->path();
    // A new record starts without a joining date, and its two stamps share one clock reading.
    if (!editing) {
        model.joiningDate.reset();
        model.createdAt = now;
    }
    model.updatedAt = now;
    return model;
}
