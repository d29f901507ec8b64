/*
 * Builds the two faces of the class panel, a form of boxes for adding or editing and a column of
 * read-only cards, and turns the boxes back into a ClassModel. The base form receives the store's
 * add and update methods, while the overrides here fill the boxes, compare records, show the
 * details and make the record to save. The chosen teacher is held in m_teacherId and not in the
 * teacher box, so the list of teachers can be rebuilt without losing the choice. The details are
 * drawn on demand: m_detailsStale and m_detailsOf tell whether the cards on show still match the
 * record and the stores.
 */
#include "screens/classes/class_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "components/form_fields.h"
#include "components/info_card.h"
#include "components/refresh_coalescer.h"
#include "components/text_views.h"
#include "components/two_column_layout.h"
#include "context/app_context.h"
#include "fluent/card.h"
#include "fluent/combo_box.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "models/number_format.h"
#include "platform/clock.h"
#include "providers/student_provider.h"
#include "providers/teacher_provider.h"
#include "utilities/custom_theme.h"

namespace {

// The text a new class starts with in the capacity box, taken from the model's own default so that
// the two cannot drift apart.
const QString kDefaultCapacity = QString::number(ClassModel::kDefaultCapacity);

fluent::TextFormBox* box(const char* name, const QString& label, const QString& placeholder,
                         QWidget* parent, int lines = 1) {
    auto* b = new fluent::TextFormBox(label, placeholder, lines, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Differs from box() in handing over a range where that one hands over a line count, which picks
// the numeric kind of TextFormBox. madeRecord() relies on this when it reads the capacity through
// numberBox().
fluent::TextFormBox* numberBox(const char* name, const QString& label, const QString& placeholder,
                               const number_format::NumberRange& range, QWidget* parent) {
    auto* b = new fluent::TextFormBox(label, placeholder, range, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

CompactRow* row(const QString& label, const QString& value) {
    return new CompactRow(label, value);
}

// An optional text that is present but empty counts as not set, so the details get no blank line
// or row for it.
bool isSet(const std::optional<QString>& v) {
    return v && !v->isEmpty();
}

}  // namespace

QString ClassForm::occupancyText(int students, qint64 capacity) {
    // A stored capacity of 0 (never saved by this form) has no share to show.
    if (capacity <= 0)
        return QStringLiteral("N/A");
    // The division is done in doubles, since whole numbers would cut every share below 100% to 0.
    // The result has no upper limit: 27 students in 40 seats give "67.5%", and 32 in 30 give
    // "106.7%".
    return QString::number(double(students) / double(capacity) * 100.0, 'f', 1) + u'%';
}

ClassForm::ClassForm(AppContext& context, QWidget* parent)
    : RecordFormOf(QStringLiteral("Class"), context.classProvider(), &ClassProvider::addClass,
                   &ClassProvider::updateClass, parent),
      m_context(context) {
    setObjectName(QStringLiteral("classForm"));
    // Has to run before the first offerTeachers(), which works on the teacher box created in here.
    buildForm();
    m_details = panelScrollArea(this);
    m_details->setObjectName(QStringLiteral("classDetails"));
    setDetailsFace(m_details);

    // The teacher list and the details' teacher and student cards follow their stores (the
    // counts may be those read with the classes).
    auto* coalescer = new RefreshCoalescer(this, [this] {
        offerTeachers();
        // Set even while the boxes are showing, so that the next showDetails() draws the cards
        // anew instead of bringing back old figures.
        m_detailsStale = true;
        if (showsDetails())
            buildDetails();
    });
    coalescer->watch(&m_context.teacherProvider(), &Provider::changed);
    coalescer->watch(&m_context.studentProvider(), &Provider::changed);
    coalescer->watch(&m_context.classProvider(), &Provider::changed);
    // The watches above report later changes only; teachers already in the store are offered here.
    offerTeachers();
}

ClassForm::~ClassForm() = default;

void ClassForm::buildForm() {
    QWidget* body = formBody();
    QVBoxLayout* form = formLayout();

    auto* names = twoColumns();
    m_className = box("classNameBox", QStringLiteral("Class Name *"),
                      QStringLiteral("e.g., 10, Grade 5, Nursery"), body);
    checkAtSave(m_className, requiredText(QStringLiteral("Class name is required")));
    m_section =
        box("sectionBox", QStringLiteral("Section *"), QStringLiteral("e.g., A, B, C"), body);
    checkAtSave(m_section, requiredText(QStringLiteral("Section is required")));
    names->addWidget(m_className);
    names->addWidget(m_section);
    form->addLayout(names);

    m_description = box("descriptionBox", QStringLiteral("Description"),
                        QStringLiteral("Optional description for the class"), body, 3);
    // With Maximum the size hint is the upper limit, so the box keeps to its three lines when the
    // panel has height to spare.
    m_description->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_description->setMaxLength(kDescriptionLength);
    // Given no rule, unlike the other boxes, because a class may go without a description.
    checkAtSave(m_description);
    form->addWidget(m_description);

    auto* capacityRow = twoColumns();
    m_capacity = numberBox("capacityBox", QStringLiteral("Capacity *"),
                           QStringLiteral("Maximum students"), number_format::kCapacityRange, body);
    // The box and its check share one range, so what the box is set up for and what the check
    // accepts stay in step. A new limit belongs in kCapacityRange, not here.
    checkAtSave(m_capacity, fluent::numberCheck(number_format::kCapacityRange,
                                                QStringLiteral("Enter a valid capacity"),
                                                QStringLiteral("Capacity is required")));
    capacityRow->addWidget(m_capacity);
    auto* teacherControl = new QVBoxLayout();
    m_teacherBox = new fluent::ComboBox(body);
    m_teacherBox->setObjectName(QStringLiteral("teacherBox"));
    m_teacherBox->setPlaceholder(QStringLiteral("Select teacher"));
    m_teacherBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Keeps a long teacher name from setting the width of the box. It asks for room for six
    // characters and an icon, and the Expanding policy lets it take whatever the column has beyond
    // that.
    m_teacherBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_teacherBox->setMinimumContentsLength(6);
    // The value is the teacher id that offerTeachers() stored with the option. Only m_teacherId is
    // changed; madeRecord() reads it from there and never asks the box.
    connect(m_teacherBox, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& id) { m_teacherId = id.toLongLong(); });
    teacherControl->addWidget(m_teacherBox);
    capacityRow->addWidget(labelled(QStringLiteral("Class Teacher"), teacherControl, body));
    form->addLayout(capacityRow);

    auto* fees = twoColumns();
    m_registrationFee =
        numberBox("registrationFeeBox", QStringLiteral("Registration Fee"),
                  QStringLiteral("Enter registration fee"), number_format::kFeeRange, body);
    checkAtSave(m_registrationFee, &number_format::feeAmountError);
    m_monthlyFee = numberBox("monthlyFeeBox", QStringLiteral("Monthly Fee"),
                             QStringLiteral("Enter monthly fee"), number_format::kFeeRange, body);
    checkAtSave(m_monthlyFee, &number_format::feeAmountError);
    fees->addWidget(m_registrationFee);
    fees->addWidget(m_monthlyFee);
    form->addLayout(fees);

    endForm(m_className);
}

bool ClassForm::sameRecord(const ClassPtr& a, const ClassPtr& b) const {
    // With one side missing the answer is already known: two missing records are the same (still
    // adding), while a missing one and a class differ. Past this point both may be dereferenced.
    if (!a || !b)
        return !a && !b;
    // The same object needs no comparison of fields; two separate reads of one class are compared
    // by value, so an unchanged reload counts as the same.
    return a == b || *a == *b;
}

// Overwrites all the boxes and the chosen teacher, so anything typed is lost. A missing class
// leaves the texts empty, the capacity at its default and no teacher.
void ClassForm::fill(const ClassPtr& c) {
    m_detailsStale = true;
    m_className->setText(c ? c->className : QString());
    m_section->setText(c ? c->section : QString());
    m_description->setText(c ? c->description.value_or(QString()) : QString());
    m_capacity->setText(c ? QString::number(c->capacity) : kDefaultCapacity);
    // A fee that was never set leaves the box blank, which keeps it apart from a stored fee of 0.
    m_registrationFee->setText(
        c && c->registrationFee ? number_format::shortest(*c->registrationFee) : QString());
    m_monthlyFee->setText(c && c->monthlyFee ? number_format::shortest(*c->monthlyFee) : QString());
    // The stored teacher stays unless another is picked, loaded or not.
    m_teacherId = c ? c->teacherId : std::nullopt;
    // The box only mirrors m_teacherId, and an empty variant stands for no teacher. When the
    // teachers are read later, offerTeachers() sets the same value again.
    m_teacherBox->setValue(m_teacherId ? QVariant(*m_teacherId) : QVariant());
}

// Rebuilds the options from the teacher store and then puts the choice back from m_teacherId,
// because the old options go first. Teachers without an id are left out, as a class refers to its
// teacher by id alone.
void ClassForm::offerTeachers() {
    m_teacherBox->clearOptions();
    for (const TeacherPtr& t : m_context.teacherProvider().teachers())
        if (t->id)
            m_teacherBox->addOption(t->name, *t->id);
    m_teacherBox->setValue(m_teacherId ? QVariant(*m_teacherId) : QVariant());
}

// Draws the cards only when a store has changed, the boxes were filled again or the record is
// another object; otherwise the cards already there are kept. The argument is not needed for that
// decision.
void ClassForm::showDetails(bool) {
    if (m_detailsStale || m_detailsOf != record())
        buildDetails();
}

// Draws the whole details column anew from the current record, which must be set because it is
// dereferenced at once. The flag and m_detailsOf are updated first, so that showDetails() can tell
// later whether this drawing still holds.
void ClassForm::buildDetails() {
    m_detailsStale = false;
    m_detailsOf = record();
    const ClassModel& c = *m_detailsOf;
    auto* body = new QWidget(m_details->viewport());
    body->setObjectName(QStringLiteral("detailsBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header card: the class's icon on a light blue ground, its name and description.
    auto* headerHolder = new QWidget(body);
    auto* headerMargins = new QVBoxLayout(headerHolder);
    headerMargins->setContentsMargins(12, 12, 12, 12);
    auto* header = new fluent::Card(headerHolder);
    header->setObjectName(QStringLiteral("classHeader"));
    header->setRadius(4);
    header->setPadding(16);
    headerMargins->addWidget(header);
    auto* line = new QHBoxLayout();
    line->setSpacing(12);
    auto* ground = new QWidget(header);
    ground->setObjectName(QStringLiteral("classIconGround"));
    ground->setFixedSize(48, 48);
    ground->setAttribute(Qt::WA_StyledBackground);
    // The rule names the widget by its object name, so the tinted ground and rounded corners do
    // not pass on to the icon inside.
    ground->setStyleSheet(QStringLiteral("#classIconGround { background: ") +
                          fluent::css(fluent::withOpacity(details_colors::titleBlue(), 0.1)) +
                          QStringLiteral("; border-radius: 8px; }"));
    auto* groundLayout = new QVBoxLayout(ground);
    groundLayout->setContentsMargins(0, 0, 0, 0);
    groundLayout->addWidget(
        new fluent::IconView(Icon::PeopleCommunity, 24, details_colors::titleBlue(), ground), 0,
        Qt::AlignCenter);
    line->addWidget(ground, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout();
    names->setSpacing(4);
    auto* name = fluent::wrappedLabel(c.fullName(), header);
    name->setObjectName(QStringLiteral("detailsName"));
    fluent::setTextStyle(name, 20, 600);
    names->addWidget(name);
    if (isSet(c.description)) {
        auto* description =
            new BreakingLabel(shownText(*c.description, kDescriptionLength), header);
        description->setObjectName(QStringLiteral("detailsDescription"));
        fluent::setTextStyle(description, 13);
        QPalette grey = description->palette();
        // A palette colour is fixed once set, so the grey is the one in force when the cards are
        // drawn.
        grey.setColor(QPalette::WindowText, AppColors::getSecondaryTextColor(this));
        description->setPalette(grey);
        names->addWidget(description);
    }
    line->addLayout(names, 1);
    header->layout()->addLayout(line);
    column->addWidget(headerHolder);

    auto* info = new InfoCard(QStringLiteral("Class Information"), Icon::Info, body);
    info->setObjectName(QStringLiteral("classInformationCard"));
    info->addRow(row(QStringLiteral("Class Name"), c.className));
    info->addRow(row(QStringLiteral("Section"), c.section));
    info->addRow(
        row(QStringLiteral("Capacity"), QString::number(c.capacity) + QStringLiteral(" students")));
    info->addRow(row(QStringLiteral("Created"), date_text::dayMonthYear(c.createdAt.date())));
    column->addWidget(info);

    auto* teacherCard = new InfoCard(QStringLiteral("Class Teacher"), Icon::Person, body);
    teacherCard->setObjectName(QStringLiteral("classTeacherCard"));
    // The teacher is missing both when the class names none and when the store does not find the
    // id. Either way the card says "Not assigned" and leaves out the email, phone and subject
    // rows.
    const TeacherPtr teacher =
        c.teacherId ? m_context.teacherProvider().getTeacherById(*c.teacherId) : nullptr;
    teacherCard->addRow(
        row(QStringLiteral("Teacher"), teacher ? teacher->name : QStringLiteral("Not assigned")));
    if (teacher) {
        if (isSet(teacher->email))
            teacherCard->addRow(row(QStringLiteral("Email"), *teacher->email));
        if (isSet(teacher->phone))
            teacherCard->addRow(row(QStringLiteral("Phone"), *teacher->phone));
        teacherCard->addRow(row(QStringLiteral("Subject"), teacher->subject));
    }
    column->addWidget(teacherCard);

    auto* statistics = new InfoCard(QStringLiteral("Student Statistics"), Icon::PeopleTeam, body);
    statistics->setObjectName(QStringLiteral("studentStatisticsCard"));
    // The count draws on the class store as well as the student store, which is why the
    // constructor watches both.
    const int count = studentCountOf(c, m_context.classProvider(), m_context.studentProvider());
    statistics->addRow(row(QStringLiteral("Total Students"), QString::number(count)));
    // Follows the count without a floor at 0: a class for 30 with 32 students shows -2.
    statistics->addRow(row(QStringLiteral("Available Seats"), QString::number(c.capacity - count)));
    statistics->addRow(row(QStringLiteral("Occupancy"), occupancyText(count, c.capacity)));
    column->addWidget(statistics);
    column->addStretch();
    // Replaces (and deletes) the body shown before.
    m_details->setWidget(body);
}

// Builds the class to be saved from the boxes and m_teacherId. When editing, schoolClass() must be
// set, since the stored class is copied as the starting point; fields without a box here keep
// their stored values.
ClassModel ClassForm::madeRecord(bool editing) const {
    // An edit starts from the stored class: its id and creation time stay.
    ClassModel model = editing ? *schoolClass() : ClassModel{};
    model.className = m_className->text().trimmed();
    model.section = m_section->text().trimmed();
    model.description = trimmedOrNone(m_description->text());
    model.teacherId = m_teacherId;
    // The box holds a floating-point number, so the cast drops any fraction. A box without a
    // number gives 0, the value that occupancyText() shows as "N/A".
    model.capacity = qint64(m_capacity->numberBox()->number().value_or(0));
    model.registrationFee = number_format::amountValue(m_registrationFee->text());
    model.monthlyFee = number_format::amountValue(m_monthlyFee->text());
    if (!editing) {
        // A new class carries no id of its own, and its creation time is the moment the record is
        // made, not the moment the panel was opened.
        model.id.reset();
        model.createdAt = Clock::now();
    }
    return model;
}
