/*
 * Shows one school class in a panel with three faces: an empty form to add it, a filled form to
 * edit it, and a read-only details page. Control enters through setInputs(), which decides whether
 * the boxes are refilled; applyMode() then picks the face from m_class and m_isEditing. Changes in
 * the teacher and student stores arrive through a coalescer, which renews the teacher list and
 * marks the details stale so that they are rebuilt when next shown. saveClass() is a coroutine
 * that checks the boxes, writes through the class provider and answers by signals. The panel never
 * closes itself on a click or a save: it emits closeRequested and hides once setInputs() is called
 * with isVisible false.
 */
#include "screens/class_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/app_context.h"
#include "components/form_fields.h"
#include "components/info_card.h"
#include "components/refresh_coalescer.h"
#include "components/two_column_layout.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/combo_box.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "models/number_format.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "providers/student_provider.h"
#include "providers/teacher_provider.h"
#include "utilities/custom_theme.h"

namespace {

// The text that fill() puts in the capacity box when there is no class to show.
const QString kDefaultCapacity = QString::number(ClassModel::kDefaultCapacity);

// Built on the first call and then shared, so that buildForm() and clearMessages() hand the box
// the very same validator.
const fluent::TextFormBox::Validator& requiredClassName() {
    static const fluent::TextFormBox::Validator check =
        requiredText(QStringLiteral("Class name is required"));
    return check;
}

const fluent::TextFormBox::Validator& requiredSection() {
    static const fluent::TextFormBox::Validator check =
        requiredText(QStringLiteral("Section is required"));
    return check;
}

// The object name is set apart from the visible label, so a label can be reworded without breaking
// lookups by name.
fluent::TextFormBox* box(const char* name, const QString& label, const QString& placeholder,
                         QWidget* parent, int lines = 1) {
    auto* b = new fluent::TextFormBox(label, placeholder, lines, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

CompactRow* row(const QString& label, const QString& value) {
    return new CompactRow(label, value);
}

// None and empty text count alike, so a stored "" gives no blank line in the details.
bool isSet(const std::optional<QString>& v) {
    return v && !v->isEmpty();
}

// The same class, field by field; none equals only none.
bool sameClass(const ClassPtr& a, const ClassPtr& b) {
    // With at least one side null, the two are equal only when both are; past this point both can
    // be dereferenced.
    if (!a || !b)
        return !a && !b;
    // The pointer test spares the comparison by value when both share one object.
    return a == b || *a == *b;
}

}  // namespace

// Gives the message to show, or none when the text is a whole number from 1 up. " 30 " passes
// because it is trimmed first; "0", "-5", "2.5" and a number too large for 64 bits are refused.
// saveClass() relies on this check, since it parses the text again without looking for failure.
std::optional<QString> ClassForm::capacityError(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Capacity is required");
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok || n < 1)
        return QStringLiteral("Enter a valid capacity");
    return std::nullopt;
}

QString ClassForm::occupancyText(int students, qint64 capacity) {
    // A stored capacity of 0 (never saved by this form) has no share to show.
    if (capacity <= 0)
        return QStringLiteral("N/A");
    // One decimal, not capped at full: 33 students of 40 give "82.5%", 42 of 40 give "105.0%".
    return QString::number(double(students) / double(capacity) * 100.0, 'f', 1) + u'%';
}

ClassForm::ClassForm(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("classForm"));
    const PanelFrame frame = buildPanelFrame(this);
    m_title = frame.title;
    m_close = frame.close;
    m_stack = frame.stack;
    connect(m_close, &QAbstractButton::clicked, this, &ClassForm::closeRequested);
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("formBody"));
    buildForm(body);
    frame.scroll->setWidget(body);
    m_details = panelScrollArea(m_stack);
    m_details->setObjectName(QStringLiteral("classDetails"));
    m_stack->addWidget(m_details);

    // The teacher list and the details' teacher and student cards follow their stores.
    auto* coalescer = new RefreshCoalescer(this, [this] {
        offerTeachers();
        // Set even while the panel is closed or shows the form, so the next look at the details
        // rebuilds them. Only a details page that is on show is rebuilt at once.
        m_detailsStale = true;
        if (m_open && mode() == Mode::Details)
            buildDetails();
    });
    coalescer->watch(&m_context.teacherProvider(), &Provider::changed);
    coalescer->watch(&m_context.studentProvider(), &Provider::changed);
    // The coalescer reacts to later changes only, so the teachers already loaded are offered here.
    // buildForm() must have run, as it creates the teacher box.
    offerTeachers();
    hide();
}

ClassForm::~ClassForm() = default;

// Creates the boxes once, without values; fill() sets those each time the form opens or its class
// changes.
void ClassForm::buildForm(QWidget* body) {
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 8, 0);
    form->setSpacing(16);

    auto* names = twoColumns();
    m_className = box("classNameBox", QStringLiteral("Class Name *"),
                      QStringLiteral("e.g., 10, Grade 5, Nursery"), body);
    m_className->setValidator(requiredClassName());
    m_section =
        box("sectionBox", QStringLiteral("Section *"), QStringLiteral("e.g., A, B, C"), body);
    m_section->setValidator(requiredSection());
    names->addWidget(m_className);
    names->addWidget(m_section);
    form->addLayout(names);

    m_description = box("descriptionBox", QStringLiteral("Description"),
                        QStringLiteral("Optional description for the class"), body, 3);
    m_description->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    form->addWidget(m_description);

    auto* capacityRow = twoColumns();
    m_capacity =
        box("capacityBox", QStringLiteral("Capacity *"), QStringLiteral("Maximum students"), body);
    m_capacity->setValidator(&ClassForm::capacityError);
    capacityRow->addWidget(m_capacity);
    auto* teacherControl = new QVBoxLayout();
    m_teacherBox = new fluent::ComboBox(body);
    m_teacherBox->setObjectName(QStringLiteral("teacherBox"));
    m_teacherBox->setPlaceholder(QStringLiteral("Select teacher"));
    m_teacherBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The width hint comes from the six characters set below and not from the longest option, so a
    // long teacher name cannot widen the column.
    m_teacherBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_teacherBox->setMinimumContentsLength(6);
    // The choice is kept in m_teacherId, which is what saveClass() stores; the box only displays
    // it.
    connect(m_teacherBox, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& id) { m_teacherId = id.toLongLong(); });
    teacherControl->addWidget(m_teacherBox);
    capacityRow->addWidget(labelled(QStringLiteral("Class Teacher"), teacherControl, body));
    form->addLayout(capacityRow);

    auto* fees = twoColumns();
    m_registrationFee = box("registrationFeeBox", QStringLiteral("Registration Fee"),
                            QStringLiteral("Enter registration fee"), body);
    m_registrationFee->setValidator(&number_format::feeAmountError);
    m_monthlyFee = box("monthlyFeeBox", QStringLiteral("Monthly Fee"),
                       QStringLiteral("Enter monthly fee"), body);
    m_monthlyFee->setValidator(&number_format::feeAmountError);
    fees->addWidget(m_registrationFee);
    fees->addWidget(m_monthlyFee);
    form->addLayout(fees);

    const FormButtons buttons = formButtons(QStringLiteral("Add Class"), body);
    m_cancel = buttons.cancel;
    m_save = buttons.save;
    connect(m_cancel, &QAbstractButton::clicked, this, &ClassForm::closeRequested);
    // Nobody awaits the task: it runs on by itself and reports through saveFinished.
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(saveClass()); });
    form->addLayout(buttons.row);
    form->addStretch();
}

// Without a class the mode is Add, whatever m_isEditing says. Edit and Details therefore guarantee
// that m_class is not null.
ClassForm::Mode ClassForm::mode() const {
    if (!m_class)
        return Mode::Add;
    return m_isEditing ? Mode::Edit : Mode::Details;
}

// Refills the boxes only on opening or when the class differs by value. If a reload hands over an
// equal class as a new object while the user is typing, the typed text stays.
void ClassForm::setInputs(ClassPtr schoolClass, bool isEditing, bool isVisible) {
    m_isEditing = isEditing;
    m_isVisible = isVisible;
    if (!isVisible) {
        // The panel closed: the next showing starts afresh.
        m_open = false;
        m_class = std::move(schoolClass);
        hide();
        return;
    }
    // The comparison needs the old m_class, so it comes before the new one is moved in.
    if (!m_open || !sameClass(schoolClass, m_class)) {
        m_open = true;
        m_class = std::move(schoolClass);
        m_detailsStale = true;
        fill(m_class);
    } else {
        // The same class as a newer object: the details show the stored one.
        if (schoolClass != m_class)
            m_detailsStale = true;
        m_class = std::move(schoolClass);
    }
    // Runs even for an unchanged class, because isEditing may have changed: going from Details to
    // Edit switches the face without refilling the boxes.
    applyMode();
    show();
}

// A null class gives the state of a new one: empty boxes, the default capacity and no teacher. A
// fee that is not set shows as empty text, not as 0.
void ClassForm::fill(const ClassPtr& c) {
    clearMessages();
    m_className->setText(c ? c->className : QString());
    m_section->setText(c ? c->section : QString());
    m_description->setText(c ? c->description.value_or(QString()) : QString());
    m_capacity->setText(c ? QString::number(c->capacity) : kDefaultCapacity);
    m_registrationFee->setText(
        c && c->registrationFee ? number_format::shortest(*c->registrationFee) : QString());
    m_monthlyFee->setText(c && c->monthlyFee ? number_format::shortest(*c->monthlyFee) : QString());
    // The stored teacher stays unless another is picked, loaded or not.
    m_teacherId = c ? c->teacherId : std::nullopt;
    m_teacherBox->setValue(m_teacherId ? QVariant(*m_teacherId) : QVariant());
}

// Clearing the options would lose the selection, so the value is set again from m_teacherId
// afterwards. Teachers without an id are left out, as there would be nothing to store for them.
void ClassForm::offerTeachers() {
    m_teacherBox->clearOptions();
    for (const TeacherPtr& t : m_context.teacherProvider().teachers())
        if (t->id)
            m_teacherBox->addOption(t->name, *t->id);
    m_teacherBox->setValue(m_teacherId ? QVariant(*m_teacherId) : QVariant());
}

// The description has no validator and so needs no clearing.
void ClassForm::clearMessages() {
    clearMessage(m_className, requiredClassName());
    clearMessage(m_section, requiredSection());
    clearMessage(m_capacity, &ClassForm::capacityError);
    clearMessage(m_registrationFee, &number_format::feeAmountError);
    clearMessage(m_monthlyFee, &number_format::feeAmountError);
}

void ClassForm::applyMode() {
    const Mode m = mode();
    switch (m) {
        case Mode::Add:
            m_title->setText(QStringLiteral("Add New Class"));
            break;
        case Mode::Edit:
            m_title->setText(QStringLiteral("Edit Class"));
            break;
        case Mode::Details:
            m_title->setText(QStringLiteral("Class Details"));
            break;
    }
    // Details has the close button and Edit has cancel; Add shows neither.
    m_close->setVisible(m == Mode::Details);
    m_cancel->setVisible(m == Mode::Edit);
    m_save->setText(m == Mode::Edit ? QStringLiteral("Update Class") : QStringLiteral("Add Class"));
    if (m == Mode::Details) {
        // Building is put off until the details are on show, and skipped when nothing has changed
        // since the last build.
        if (m_detailsStale)
            buildDetails();
        m_stack->setCurrentWidget(m_details);
    } else {
        showFormFace(m_stack, m_className);
    }
}

// Needs a class, so it may be called only in Details mode, as both callers ensure. The page is
// built anew as a whole instead of being updated label by label.
void ClassForm::buildDetails() {
    m_detailsStale = false;
    const ClassModel& c = *m_class;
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
    // The id selector limits the background to this widget; a bare declaration would reach the
    // icon inside as well.
    ground->setStyleSheet(QStringLiteral("#classIconGround { background: ") +
                          fluent::css(fluent::withOpacity(details_colors::titleBlue(), 0.1)) +
                          QStringLiteral("; border-radius: 8px; }"));
    auto* groundLayout = new QVBoxLayout(ground);
    groundLayout->setContentsMargins(0, 0, 0, 0);
    groundLayout->addWidget(new fluent::IconView(QStringLiteral("people_community_24_regular"), 24,
                                                 details_colors::titleBlue(), ground),
                            0, Qt::AlignCenter);
    line->addWidget(ground, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout();
    names->setSpacing(4);
    auto* name = new QLabel(c.fullName(), header);
    name->setObjectName(QStringLiteral("detailsName"));
    // Stored text is shown as typed. By default QLabel guesses the format and would render a name
    // holding tags as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    fluent::setTextStyle(name, 20, 600);
    names->addWidget(name);
    if (isSet(c.description)) {
        auto* description = new QLabel(*c.description, header);
        description->setObjectName(QStringLiteral("detailsDescription"));
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        fluent::setTextStyle(description, 13);
        QPalette grey = description->palette();
        grey.setColor(QPalette::WindowText, AppColors::getSecondaryTextColor(this));
        description->setPalette(grey);
        names->addWidget(description);
    }
    line->addLayout(names, 1);
    header->layout()->addLayout(line);
    column->addWidget(headerHolder);

    auto* info = new InfoCard(QStringLiteral("Class Information"), QStringLiteral("info"), body);
    info->setObjectName(QStringLiteral("classInformationCard"));
    info->addRow(row(QStringLiteral("Class Name"), c.className));
    info->addRow(row(QStringLiteral("Section"), c.section));
    info->addRow(
        row(QStringLiteral("Capacity"), QString::number(c.capacity) + QStringLiteral(" students")));
    info->addRow(
        row(QStringLiteral("Created"), date_text::dayMonthYear(c.createdAt.dateTime().date())));
    column->addWidget(info);

    auto* teacherCard =
        new InfoCard(QStringLiteral("Class Teacher"), QStringLiteral("person"), body);
    teacherCard->setObjectName(QStringLiteral("classTeacherCard"));
    // An id that the teacher store does not find reads "Not assigned", just like no id. Once the
    // store changes, the coalescer has the page rebuilt.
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

    auto* statistics = new InfoCard(QStringLiteral("Student Statistics"),
                                    QStringLiteral("people_team_24_regular"), body);
    statistics->setObjectName(QStringLiteral("studentStatisticsCard"));
    // Students are counted by class name and section, not by the class id.
    const int count = m_context.studentProvider().getStudentCountByClass(c.className, c.section);
    statistics->addRow(row(QStringLiteral("Total Students"), QString::number(count)));
    // Goes below zero when the class is overfull: capacity 40 with 42 students gives -2.
    statistics->addRow(row(QStringLiteral("Available Seats"), QString::number(c.capacity - count)));
    statistics->addRow(row(QStringLiteral("Occupancy"), occupancyText(count, c.capacity)));
    column->addWidget(statistics);
    column->addStretch();
    // Replaces (and deletes) the body shown before.
    m_details->setWidget(body);
}

// Emits saveFinished once a save has run, provided the form still exists; a refused press or
// failed validation ends without a signal.
QCoro::Task<> ClassForm::saveClass() {
    // A second press while a save runs would store the class twice.
    if (m_saving)
        co_return;
    if (!fluent::validateAll({m_className, m_section, m_capacity, m_registrationFee, m_monthlyFee}))
        co_return;
    // The form may be destroyed while the save is suspended. After the await, self is tested
    // before any member is touched.
    QPointer self(this);
    QPointer<QWidget> anchor = window();
    // Read before the await, because setInputs() can change the mode while the save runs.
    const bool editing = mode() == Mode::Edit;
    ClassProvider& classes = m_context.classProvider();

    // An edit starts from the stored class: its id and creation time stay.
    ClassModel record = editing ? *m_class : ClassModel{};
    record.className = m_className->text().trimmed();
    record.section = m_section->text().trimmed();
    record.description = trimmedOrNone(m_description->text());
    record.teacherId = m_teacherId;
    record.capacity = m_capacity->text().trimmed().toLongLong();
    record.registrationFee = number_format::amountValue(m_registrationFee->text());
    record.monthlyFee = number_format::amountValue(m_monthlyFee->text());
    if (!editing) {
        record.id.reset();
        record.createdAt = Clock::now();
    }

    // Set only after validation, so the early returns above have no flag to undo.
    m_saving = true;
    bool stored = false;
    try {
        bool ok = false;
        if (editing)
            ok = co_await classes.updateClass(record);
        else
            ok = co_await classes.addClass(record);
        if (!self)
            co_return;
        m_saving = false;
        stored = ok;
        // If the panel was closed during the save, there is no message and no second close
        // request; saveFinished still tells the outcome.
        if (ok && m_isVisible) {
            if (!editing) {
                // Closing through setInputs() leaves the text in the boxes, so an added class is
                // cleared from them here.
                m_class = nullptr;
                fill(nullptr);
            }
            Q_EMIT closeRequested();
            fluent::showInfoBar(
                anchor, editing ? QStringLiteral("Class Updated") : QStringLiteral("Class Added"),
                editing ? QStringLiteral("Class information has been updated successfully.")
                        : QStringLiteral("New class has been added successfully."),
                fluent::InfoBarSeverity::Success);
        } else if (!ok && m_isVisible && classes.error()) {
            // The panel stays open with the typed text, so the user can correct it and press
            // again.
            fluent::showInfoBar(
                anchor, editing ? QStringLiteral("Update Failed") : QStringLiteral("Add Failed"),
                *classes.error(), fluent::InfoBarSeverity::Error);
        }
    } catch (...) {
        // A throw after the store succeeded also lands here; stored is then already true and is
        // reported as such.
        if (!self)
            co_return;
        m_saving = false;
        if (m_isVisible)
            fluent::showInfoBar(anchor, QStringLiteral("Unexpected Error"),
                                QStringLiteral("An unexpected error occurred: ") +
                                    errorText(std::current_exception()),
                                fluent::InfoBarSeverity::Error);
    }
    // Tested again because a slot connected to closeRequested may have deleted the form.
    if (self)
        Q_EMIT saveFinished(stored);
}
