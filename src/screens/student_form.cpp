/*
 * Runs the panel that adds, edits or shows one student. The owner drives it through setInputs,
 * which decides whether fill loads the record into the boxes and lets applyMode choose between the
 * form and the details page. Changes in the class, parent and student providers are gathered by
 * scheduleRefresh, which updates the lists and previews but leaves typed names and fees alone.
 * saveStudent checks the input, builds a record from the boxes and the remembered choices, and
 * waits for the provider. Code that resumes after a wait first checks that the form still exists.
 */
#include "screens/student_form.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/app_context.h"
#include "components/avatar.h"
#include "components/image_cache.h"
#include "components/photo_picker.h"
#include "fluent/auto_suggest_box.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/info_bar.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "models/number_format.h"
#include "models/roll_number.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "screens/quick_class_dialog.h"
#include "screens/quick_parent_form.h"
#include "screens/student_details_view.h"
#include "utilities/custom_theme.h"
#include "utilities/parent_colors.h"

namespace {

constexpr int kSuggestionCount = 5;
// In logical pixels; refreshSuggestions multiplies it by the screen's pixel ratio when it asks for
// photos.
constexpr int kSuggestionAvatar = 24;

// An empty string counts as absent here, so a stored blank remark does not open its box and a
// blank photo path is not requested.
bool isSet(const std::optional<QString>& v) {
    return v && !v->isEmpty();
}

// Blank input is stored as no value rather than as an empty string, so "  " and "" both give
// nullopt.
std::optional<QString> trimmedOrNone(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional(t);
}

// No fee gives an empty box, while a stored fee of zero still gives a number, so the two stay
// distinct on screen.
QString feeText(const std::optional<double>& fee) {
    return fee ? number_format::shortest(*fee) : QString();
}

// Whether a fee text asks for its remarks box: a number other than the reference.
bool differsFromReference(const QString& text, const std::optional<double>& reference) {
    // With a reference of 500, the text "500" gives false and "450" gives true. Without a
    // reference any readable number gives true, and text that cannot be read as a number gives
    // false.
    const std::optional<double> v = number_format::readNumber(text);
    return v && (!reference || *v != *reference);
}

// Shown in the parent box for a stored link whose parent the store does not hold.
QString parentIdText(qint64 id) {
    // Pads with zeros to four digits: 7 becomes P-0007, while 12345 stays whole as P-12345.
    // onParentTextEdited builds the same text again to see whether the user has changed it, so
    // both uses must keep one format.
    return QStringLiteral("P-%1").arg(id, 4, 10, QChar(u'0'));
}

// An empty optional means the text is accepted. The text is trimmed for the test because the save
// trims it too, and a name of spaces alone would be stored empty.
fluent::TextFormBox::Validator requiredName() {
    return [](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Name is required");
        return std::nullopt;
    };
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // QLabel by default guesses whether its text is rich text; this makes it show any markup
    // characters literally.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A label above its control, as the text form boxes are laid out.
QWidget* labelled(const QString& label, QLayout* control, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(plainLabel(label, holder));
    // Adding the layout also moves its widgets under the holder, so callers may create the
    // controls with another parent first.
    column->addLayout(control);
    return holder;
}

// Equal stretch gives both columns the same share of the width. The grid has no parent yet; the
// caller must add it to a layout, which then owns it.
QGridLayout* twoColumns() {
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

// The check of a box, emptied without checking the text.
void clearMessage(fluent::TextFormBox* box, const fluent::TextFormBox::Validator& validator) {
    // The order matters: validating while no validator is set removes an old message without
    // raising a new one. The validator passed in stays on the box, so it must be the same one that
    // buildForm installed.
    box->setValidator({});
    box->validate();
    box->setValidator(validator);
}

}  // namespace

StudentForm::StudentForm(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("studentForm"));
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
    connect(m_close, &QAbstractButton::clicked, this, &StudentForm::closeRequested);
    titleRow->addWidget(m_close);
    layout->addLayout(titleRow);

    m_stack = new QStackedWidget(this);
    auto* scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("formBody"));
    // The layout and its boxes are in place before the body goes to the scroll area, as
    // QScrollArea expects; setWidget then takes ownership of the parentless body.
    buildForm(body);
    scroll->setWidget(body);
    // The form must be added first, since applyMode returns to it by index 0.
    m_stack->addWidget(scroll);
    m_details = new StudentDetailsView(context, m_stack);
    m_stack->addWidget(m_details);
    layout->addWidget(m_stack, 1);

    // A provider can signal several times in a row, so all three go through scheduleRefresh, which
    // joins the signals into one later update.
    connect(&m_context.classProvider(), &Provider::changed, this, &StudentForm::scheduleRefresh);
    connect(&m_context.parentProvider(), &Provider::changed, this, &StudentForm::scheduleRefresh);
    connect(&m_context.studentProvider(), &Provider::changed, this, &StudentForm::scheduleRefresh);
    // The panel stays hidden until setInputs asks for it.
    hide();
}

StudentForm::~StudentForm() = default;

// Creates the boxes once and connects them; their contents come later from fill. The fee and
// parent connections also react to text set by code, which is why fill raises m_filling and why
// the choice of parent is kept apart from the box's text.
void StudentForm::buildForm(QWidget* body) {
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 8, 0);
    form->setSpacing(16);

    // Photo.
    auto* photoRow = new QHBoxLayout();
    m_photo = new PhotoPicker(m_context.fileDialogs(), m_context.images(), body);
    photoRow->addWidget(m_photo);
    form->addWidget(labelled(QStringLiteral("Student Photo"), photoRow, body));

    // Student id and roll number.
    auto* ids = twoColumns();
    m_studentIdBox = new fluent::TextBox(body);
    m_studentIdBox->setObjectName(QStringLiteral("studentIdBox"));
    m_studentIdBox->setReadOnly(true);
    m_studentIdBox->setPlaceholderText(QStringLiteral("Generating..."));
    fluent::setTextStyle(m_studentIdBox, 14, 600);
    // The layout sits on the text box itself, so the note is drawn inside it at the right end.
    auto* noteRow = new QHBoxLayout(m_studentIdBox);
    noteRow->setContentsMargins(0, 0, 10, 0);
    noteRow->addStretch();
    auto* note = plainLabel(QStringLiteral("Auto-generated"), m_studentIdBox);
    note->setObjectName(QStringLiteral("autoGenerated"));
    fluent::setTextStyle(note, 11);
    QPalette grey = note->palette();
    grey.setColor(QPalette::WindowText, AppColors::getSecondaryTextColor());
    note->setPalette(grey);
    noteRow->addWidget(note);
    // Reserves the note's width plus 12 pixels, 10 of them the right margin of the row, so a long
    // id does not run under the note.
    m_studentIdBox->setTextMargins(0, 0, note->sizeHint().width() + 12, 0);
    auto* idColumn = new QVBoxLayout();
    idColumn->addWidget(m_studentIdBox);
    ids->addWidget(labelled(QStringLiteral("Student ID"), idColumn, body), 0, 0);
    m_rollBox = new fluent::TextBox(body);
    m_rollBox->setObjectName(QStringLiteral("rollNumberBox"));
    m_rollBox->setReadOnly(true);
    auto* rollColumn = new QVBoxLayout();
    rollColumn->addWidget(m_rollBox);
    ids->addWidget(labelled(QStringLiteral("Roll Number"), rollColumn, body), 0, 1);
    form->addLayout(ids);

    m_name = new fluent::TextFormBox(QStringLiteral("Student Name *"),
                                     QStringLiteral("Enter student name"), 1, body);
    m_name->setObjectName(QStringLiteral("nameBox"));
    m_name->setValidator(requiredName());
    form->addWidget(m_name);

    // Class and gender.
    auto* classRow = twoColumns();
    auto* classControl = new QHBoxLayout();
    classControl->setSpacing(4);
    m_classBox = new fluent::ComboBox(body);
    m_classBox->setObjectName(QStringLiteral("classBox"));
    m_classBox->setPlaceholder(QStringLiteral("Select class"));
    m_classBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Sizes the box by the minimum length set below instead of the longest option, so a long class
    // name does not widen the column.
    m_classBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_classBox->setMinimumContentsLength(6);
    // Looks the id up in the list that filled the box. The lambda returns right after the match
    // because onClassSelected may replace m_offeredClasses, and the loop must not go on over a
    // changed list. A class without an id is offered as -1 and matches nothing here, as an empty
    // optional equals no number.
    connect(m_classBox, &fluent::ComboBox::valueChosen, this, [this](const QVariant& id) {
        for (const ClassPtr& c : m_offeredClasses)
            if (c->id == id.toLongLong())
                return onClassSelected(*c);
    });
    classControl->addWidget(m_classBox, 1);
    m_quickClass = new fluent::IconButton(QStringLiteral("add"), body);
    m_quickClass->setObjectName(QStringLiteral("quickClassButton"));
    m_quickClass->setToolTip(QStringLiteral("Quick Add Class"));
    connect(m_quickClass, &QAbstractButton::clicked, this, &StudentForm::showQuickAddClassDialog);
    classControl->addWidget(m_quickClass);
    classRow->addWidget(labelled(QStringLiteral("Class *"), classControl, body), 0, 0);
    auto* genderControl = new QVBoxLayout();
    m_genderBox = new fluent::ComboBox(body);
    m_genderBox->setObjectName(QStringLiteral("genderBox"));
    m_genderBox->setPlaceholder(QStringLiteral("Select gender"));
    m_genderBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The same word serves as the shown text and as the stored value, so changing one of these
    // words also changes what is saved and what fill can find again.
    for (const char* g : {"Male", "Female", "Other"})
        m_genderBox->addOption(QString::fromLatin1(g), QString::fromLatin1(g));
    connect(m_genderBox, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& v) { m_selectedGender = v.toString(); });
    genderControl->addWidget(m_genderBox);
    classRow->addWidget(labelled(QStringLiteral("Gender"), genderControl, body), 0, 1);
    form->addLayout(classRow);

    // Fees and their remarks.
    auto* fees = twoColumns();
    m_registrationFee = new fluent::TextFormBox(QStringLiteral("Registration Fee"),
                                                QStringLiteral("Enter registration fee"), 1, body);
    m_registrationFee->setObjectName(QStringLiteral("registrationFeeBox"));
    m_registrationFee->setValidator(&number_format::feeAmountError);
    m_monthlyFee = new fluent::TextFormBox(QStringLiteral("Monthly Fee"),
                                           QStringLiteral("Enter monthly fee"), 1, body);
    m_monthlyFee->setObjectName(QStringLiteral("monthlyFeeBox"));
    m_monthlyFee->setValidator(&number_format::feeAmountError);
    fees->addWidget(m_registrationFee, 0, 0, Qt::AlignTop);
    fees->addWidget(m_monthlyFee, 0, 1, Qt::AlignTop);
    form->addLayout(fees);
    // Any change of the text counts, a prefill from a class included.
    connect(m_registrationFee->lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            onRegistrationFeeChanged();
    });
    connect(m_monthlyFee->lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            onMonthlyFeeChanged();
    });
    m_registrationRemarks = new fluent::TextFormBox(
        QStringLiteral("Registration Fee Remarks"),
        QStringLiteral("Enter reason for registration fee change"), 2, body);
    m_registrationRemarks->setObjectName(QStringLiteral("registrationRemarksBox"));
    m_registrationRemarks->hide();
    form->addWidget(m_registrationRemarks);
    m_feeRemarks =
        new fluent::TextFormBox(QStringLiteral("Monthly Fee Remarks"),
                                QStringLiteral("Enter reason for monthly fee change"), 2, body);
    m_feeRemarks->setObjectName(QStringLiteral("feeRemarksBox"));
    m_feeRemarks->hide();
    form->addWidget(m_feeRemarks);

    // Parent.
    auto* parentControl = new QHBoxLayout();
    parentControl->setSpacing(4);
    m_parentBox = new fluent::AutoSuggestBox(body);
    m_parentBox->setObjectName(QStringLiteral("parentBox"));
    m_parentBox->setPlaceholder(QStringLiteral("Type to search parent by name or phone"));
    QFont suggestionFont = m_parentBox->suggestionList()->font();
    suggestionFont.setPixelSize(13);
    suggestionFont.setWeight(QFont::Medium);
    m_parentBox->suggestionList()->setFont(suggestionFont);
    m_parentBox->suggestionList()->setTextElideMode(Qt::ElideRight);
    fluent::TextBox* parentText = m_parentBox->textBox();
    // Both icons share the end of the box; refreshParentBoxEnd shows one of them at a time.
    m_parentSearchIcon = parentText->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_parentSearchIcon->setObjectName(QStringLiteral("parentSearchIcon"));
    m_parentClear = parentText->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_parentClear->setObjectName(QStringLiteral("parentClear"));
    m_parentClear->setToolTip(QStringLiteral("Clear"));
    connect(m_parentClear, &QAction::triggered, this, &StudentForm::clearParent);
    // The colour is drawn into the icons, so they must be made again whenever the theme changes,
    // not just once here.
    auto paintParentIcons = [this] {
        const QColor c = fluent::Theme::instance().colors().placeholderText;
        m_parentSearchIcon->setIcon(fluent::FluentIcon::icon(QStringLiteral("search"), c, 16));
        m_parentClear->setIcon(fluent::FluentIcon::icon(QStringLiteral("close"), c, 16));
    };
    paintParentIcons();
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, paintParentIcons);
    // QLineEdit sends textChanged for text set by code as well as for typing, so the suggestions
    // also follow a chosen or cleared parent.
    connect(parentText, &QLineEdit::textChanged, this, &StudentForm::refreshSuggestions);
    connect(m_parentBox, &fluent::AutoSuggestBox::textEdited, this,
            &StudentForm::onParentTextEdited);
    // The index refers to m_suggested, which refreshSuggestions fills in the same order as the
    // list shown. The range check ignores an index that no longer fits the current list.
    connect(m_parentBox, &fluent::AutoSuggestBox::suggestionChosen, this, [this](int index) {
        if (index >= 0 && index < m_suggested.size())
            chooseParent(m_suggested.at(index));
    });
    parentControl->addWidget(m_parentBox, 1);
    m_parentToggle = new fluent::IconButton(QStringLiteral("add"), body);
    m_parentToggle->setObjectName(QStringLiteral("parentToggle"));
    m_parentToggle->setToolTip(QStringLiteral("Add New Parent"));
    connect(m_parentToggle, &QAbstractButton::clicked, this,
            [this] { setQuickParentShown(!m_showQuickParentForm); });
    parentControl->addWidget(m_parentToggle);
    form->addWidget(labelled(QStringLiteral("Parent/Guardian"), parentControl, body));
    // An empty place for the quick parent card, which setQuickParentShown creates when it is first
    // needed.
    m_quickParentHolder = new QWidget(body);
    auto* holderLayout = new QVBoxLayout(m_quickParentHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_quickParentHolder->hide();
    form->addWidget(m_quickParentHolder);

    m_address = new fluent::TextFormBox(QStringLiteral("Address"), QStringLiteral("Enter address"),
                                        3, body);
    m_address->setObjectName(QStringLiteral("addressBox"));
    form->addWidget(m_address);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    m_cancel = new fluent::Button(QStringLiteral("Cancel"), body);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QAbstractButton::clicked, this, &StudentForm::closeRequested);
    m_save = new fluent::FilledButton(QStringLiteral("Add Student"), body);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The click does not wait for the save; saveStudent guards itself against a second press and
    // against the form going away meanwhile.
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(saveStudent()); });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save, 1);
    form->addLayout(buttons);
    form->addStretch();
    // The multi-line boxes keep their height; the space below the buttons takes the rest.
    for (fluent::TextFormBox* b : {m_registrationRemarks, m_feeRemarks, m_address})
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

// Without a student the mode is Add whatever m_isEditing says; the flag only tells Edit from
// Details once there is a record.
StudentForm::Mode StudentForm::mode() const {
    if (!m_student)
        return Mode::Add;
    return m_isEditing ? Mode::Edit : Mode::Details;
}

// Opening always fills the boxes; while open, they are refilled only when a different student is
// given. Switching the same student from Details to Edit therefore changes just the mode and keeps
// the boxes as they are. Hiding stores the student without filling, because clearing m_open makes
// the next showing do it.
void StudentForm::setInputs(StudentPtr student, bool isEditing, bool isVisible) {
    m_isEditing = isEditing;
    m_isVisible = isVisible;
    if (!isVisible) {
        // The panel closed: the next showing starts afresh.
        m_open = false;
        m_student = std::move(student);
        hide();
        return;
    }
    if (!m_open) {
        m_open = true;
        m_student = std::move(student);
        setQuickParentShown(false);
        // The boxes are filled at once from what the providers already hold. The two reads started
        // next may bring more, and the refresh after their change signals then replaces a
        // provisional class or parent id.
        fill(m_student);
        detach(m_context.classProvider().refreshAllClasses());
        detach(m_context.parentProvider().refreshAllParents());
    } else if (student != m_student) {
        m_student = std::move(student);
        fill(m_student);
    }
    applyMode();
    show();
}

// Expects m_student and m_isEditing to be set already. The cross shows only in Details and the
// Cancel button only in Edit; both ask the owner to close through the same signal.
void StudentForm::applyMode() {
    const Mode m = mode();
    switch (m) {
        case Mode::Add:
            m_title->setText(QStringLiteral("Add New Student"));
            break;
        case Mode::Edit:
            m_title->setText(QStringLiteral("Edit Student"));
            break;
        case Mode::Details:
            m_title->setText(QStringLiteral("Student Details"));
            break;
    }
    m_close->setVisible(m == Mode::Details);
    m_cancel->setVisible(m == Mode::Edit);
    m_save->setText(m == Mode::Edit ? QStringLiteral("Update Student")
                                    : QStringLiteral("Add Student"));
    if (m == Mode::Details) {
        // The same record may still need drawing again, since data around it can have changed, so
        // it gets a redraw instead of being set anew.
        if (m_details->student() != m_student)
            m_details->setStudent(m_student);
        else
            m_details->redraw();
        m_stack->setCurrentWidget(m_details);
    } else {
        m_stack->setCurrentIndex(0);
    }
}

// Loads a record into the boxes, or empties them for a null one, and resets every remembered
// choice so that nothing of the previous student reaches the next save.
void StudentForm::fill(const StudentPtr& s) {
    // Holds back the fee handlers while the texts change. They would otherwise compare the new fee
    // with the previous record's reference and could open a remarks box wrongly.
    m_filling = true;
    clearMessages();
    m_name->setText(s ? s->name : QString());
    m_address->setText(s ? s->address.value_or(QString()) : QString());
    setClassTexts(s ? s->className : QString(), s ? s->section : QString());
    m_registrationFee->setText(s ? feeText(s->registrationFee) : QString());
    m_monthlyFee->setText(s ? feeText(s->monthlyFee) : QString());
    m_registrationRemarks->setText(s ? s->registrationRemarks.value_or(QString()) : QString());
    m_feeRemarks->setText(s ? s->feeRemarks.value_or(QString()) : QString());
    m_selectedGender = s ? s->gender : std::nullopt;
    m_genderBox->setValue(m_selectedGender ? QVariant(*m_selectedGender) : QVariant());
    m_photo->setPath(s ? s->photoPath : std::nullopt);
    // The references are the record's own fees, so in an edit the remarks box opens once the user
    // types a number other than the stored one.
    m_referenceRegistrationFee = s ? s->registrationFee : std::nullopt;
    m_referenceMonthlyFee = s ? s->monthlyFee : std::nullopt;
    // On loading, stored remarks decide whether the box shows, not a comparison of fees; later
    // edits of the fee take over that decision.
    m_showRegistrationRemarks = s && isSet(s->registrationRemarks);
    m_showFeeRemarks = s && isSet(s->feeRemarks);
    m_registrationRemarks->setVisible(m_showRegistrationRemarks);
    m_feeRemarks->setVisible(m_showFeeRemarks);

    m_selectedClass.reset();
    m_classFromStudent = false;
    if (s) {
        for (const ClassPtr& c : m_context.classProvider().allClasses()) {
            if (c->className == s->className && c->section == s->section) {
                m_selectedClass = *c;
                break;
            }
        }
        if (!m_selectedClass) {
            m_selectedClass = ClassModel{.className = s->className, .section = s->section};
            m_classFromStudent = true;
        }
    }

    if (s) {
        ++m_idGeneration;  // a draw still running for an earlier record is dropped
        m_formStudentId = s->studentId;
    } else {
        startStudentId();
    }
    // For a new student this is usually empty while the draw runs, which lets the "Generating..."
    // placeholder show; if the draw finished at once, the id is already here.
    m_studentIdBox->setText(m_formStudentId.value_or(QString()));

    m_selectedParent = nullptr;
    m_keptParentId.reset();
    QString parentText;
    if (s && s->parentId) {
        // At most one of m_selectedParent and m_keptParentId is set. The bare id is kept when the
        // parent is not held yet, so saving does not lose the link.
        m_selectedParent = m_context.parentProvider().findParentById(*s->parentId);
        if (m_selectedParent) {
            parentText = m_selectedParent->name;
        } else {
            m_keptParentId = s->parentId;
            parentText = parentIdText(*s->parentId);
        }
    }
    m_parentBox->setText(parentText);
    // Lets this record's suggestions ask for each photo again.
    m_photosAsked.clear();
    m_filling = false;

    refreshClassBox();
    refreshParentBoxEnd();
    // Called directly because QLineEdit sends no textChanged when the new parent text equals the
    // old one.
    refreshSuggestions();
    // Another record came from the page, not from typing: no list over the form.
    m_parentBox->suggestionList()->hide();
    refreshRollNumber();
}

void StudentForm::clearMessages() {
    clearMessage(m_name, requiredName());
    clearMessage(m_registrationFee, &number_format::feeAmountError);
    clearMessage(m_monthlyFee, &number_format::feeAmountError);
}

// Raising the number first makes the result of any earlier draw stale before the new one starts.
void StudentForm::startStudentId() {
    m_formStudentId.reset();
    detach(drawStudentId(++m_idGeneration));
}

// Only the newest draw may write the id. If draw 1 is still waiting when an existing record is
// opened, the counter becomes 2 and the result of draw 1 is dropped instead of replacing that
// student's id.
QCoro::Task<> StudentForm::drawStudentId(int generation) {
    // The form can be destroyed during the wait, so self is tested before any member is touched.
    QPointer self(this);
    const QString id = co_await m_context.studentProvider().generateStudentId();
    if (!self || generation != m_idGeneration)
        co_return;
    m_formStudentId = id;
    m_studentIdBox->setText(id);
}

void StudentForm::setClassTexts(const QString& className, const QString& section) {
    m_classText = className;
    m_sectionText = section;
    refreshRollNumber();
}

// Takes one more than the largest number in the same class and section, not the count of students.
// Roll numbers 1, 2 and 5 give 6, and an empty class gives 1. Numbers that digitsOnly cannot read
// are passed over. Without a class or section it returns a hint instead of a number.
QString StudentForm::rollNumberPreview() const {
    const QString className = m_classText.trimmed();
    const QString section = m_sectionText.trimmed();
    if (className.isEmpty() || section.isEmpty())
        return QStringLiteral("Enter class & section");
    qint64 largest = 0;
    for (const StudentPtr& s : m_context.studentProvider().students()) {
        if (s->className != className || s->section != section)
            continue;
        if (const std::optional<qint64> n = roll_number::digitsOnly(s->rollNumber))
            largest = std::max(largest, *n);
    }
    return QString::number(largest + 1);
}

void StudentForm::refreshRollNumber() {
    const bool known = !m_classText.trimmed().isEmpty() && !m_sectionText.trimmed().isEmpty();
    if (known) {
        // The number is real text and the hint a placeholder, each clearing the other, so the hint
        // cannot be taken for a roll number in the box.
        m_rollBox->setPlaceholderText(QString());
        m_rollBox->setText(rollNumberPreview());
        fluent::setTextStyle(m_rollBox, 14, 600);
    } else {
        m_rollBox->setText(QString());
        m_rollBox->setPlaceholderText(rollNumberPreview());
        fluent::setTextStyle(m_rollBox, 14, 400);
    }
}

// A new student takes the fees of each class chosen, and a class without a fee empties the box.
// For a stored student a fee is taken only when the record has none and the class has one: a
// stored 450 stays when a class with 500 is chosen.
void StudentForm::onClassSelected(const ClassModel& c) {
    m_selectedClass = c;
    m_classFromStudent = false;
    setClassTexts(c.className, c.section);
    // The reference changes before the text, so the remarks check compares with the
    // class's fee. A student's own stored fee is kept.
    if (!m_student || (!m_student->registrationFee && c.registrationFee)) {
        m_referenceRegistrationFee = c.registrationFee;
        m_registrationFee->setText(feeText(c.registrationFee));
        // Needed even though setText can trigger the same check, because an unchanged text sends
        // no signal. If 500 was typed against a reference of 400 and the new class costs 500, only
        // this call hides the remarks box.
        onRegistrationFeeChanged();
    }
    if (!m_student || (!m_student->monthlyFee && c.monthlyFee)) {
        m_referenceMonthlyFee = c.monthlyFee;
        m_monthlyFee->setText(feeText(c.monthlyFee));
        onMonthlyFeeChanged();
    }
    // Must stay last: it can replace the list of offered classes, and c may refer to a record in
    // that list.
    refreshClassBox();
}

// Only shows or hides the box; remarks already typed stay in it.
void StudentForm::onRegistrationFeeChanged() {
    m_showRegistrationRemarks =
        differsFromReference(m_registrationFee->text(), m_referenceRegistrationFee);
    m_registrationRemarks->setVisible(m_showRegistrationRemarks);
}

void StudentForm::onMonthlyFeeChanged() {
    m_showFeeRemarks = differsFromReference(m_monthlyFee->text(), m_referenceMonthlyFee);
    m_feeRemarks->setVisible(m_showFeeRemarks);
}

void StudentForm::refreshClassBox() {
    const RecordList<ClassModel>& all = m_context.classProvider().allClasses();
    // The options are rebuilt only when the list differs, and the value is set again at the end
    // because clearing the options loses it.
    if (all != m_offeredClasses) {
        m_offeredClasses = all;
        m_classBox->clearOptions();
        for (const ClassPtr& c : m_offeredClasses)
            m_classBox->addOption(c->className + QStringLiteral(" - ") + c->section,
                                  c->id.value_or(-1));
    }
    // A class made from the student's texts before the classes were read gives way to
    // the stored class of that name and section.
    if (m_classFromStudent && m_selectedClass) {
        for (const ClassPtr& c : m_offeredClasses) {
            if (c->className == m_selectedClass->className &&
                c->section == m_selectedClass->section) {
                m_selectedClass = *c;
                m_classFromStudent = false;
                break;
            }
        }
    }
    // Matches on the whole record, not on the id. When no option is equal, the box gets an empty
    // value while m_selectedClass stays set, so a student whose class is not in the list can still
    // be saved.
    QVariant value;
    if (m_selectedClass) {
        for (const ClassPtr& c : m_offeredClasses) {
            if (*c == *m_selectedClass) {
                value = c->id.value_or(-1);
                break;
            }
        }
    }
    m_classBox->setValue(value);
}

// Turns a kept id into its parent once the provider holds it. Typing drops the kept id, so while
// it is set the box still shows the P- text and replacing it overwrites nothing the user wrote.
void StudentForm::refreshParents() {
    if (m_keptParentId && !m_selectedParent) {
        if (ParentPtr p = m_context.parentProvider().findParentById(*m_keptParentId)) {
            m_keptParentId.reset();
            m_selectedParent = p;
            m_parentBox->setText(p->name);
            refreshParentBoxEnd();
        }
    }
    refreshSuggestions();
}

// Rebuilds the list from the box's current text, keeping the first five matches. m_suggested and
// the items shown must stay in the same order, since a choice comes back as an index.
void StudentForm::refreshSuggestions() {
    const ParentProvider& parents = m_context.parentProvider();
    m_suggested = parents.parentsMatching(m_parentBox->text()).mid(0, kSuggestionCount);
    const qreal dpr = devicePixelRatioF();
    // Photos are requested in device pixels: at a ratio of 1.5 the 24 pixel avatar needs a 36
    // pixel image to stay sharp.
    const QSize photoSize = QSize(kSuggestionAvatar, kSuggestionAvatar) * dpr;
    QList<fluent::AutoSuggestBox::Suggestion> items;
    for (qsizetype i = 0; i < m_suggested.size(); ++i) {
        const ParentModel& p = *m_suggested.at(i);
        const QColor colour = ParentColors::getColorForParent(p.id, i);
        QImage photo;
        if (isSet(p.photoPath)) {
            photo = m_context.images()
                        .cached(*p.photoPath, photoSize, ImageCache::Fit::Cover)
                        .value_or(QImage());
            // Each photo is checked once per showing of the form; the list is drawn
            // again when one arrives.
            if (!m_photosAsked.contains(*p.photoPath)) {
                // Noted before the request. An arriving photo schedules a refresh that runs this
                // method again, so without the set each arrival would cause another request and
                // another refresh without end.
                m_photosAsked.insert(*p.photoPath);
                requestImage(m_context.images(), this, *p.photoPath, photoSize,
                             ImageCache::Fit::Cover, [this](const QImage&) { scheduleRefresh(); });
            }
        }
        const AvatarLook look{.background = colour,
                              .border = fluent::withOpacity(colour, 0.3),
                              .borderWidth = 2,
                              .iconColor = Qt::white,
                              .iconScale = 0.6};
        // The phone number appears only in the list; chooseParent puts the plain name in the box,
        // which onParentTextEdited later compares with.
        QString text = p.name;
        if (isSet(p.phone))
            text += QStringLiteral(" (") + *p.phone + u')';
        items.append({text, QIcon(avatarPixmap(kSuggestionAvatar, look, photo))});
    }
    m_parentBox->setSuggestions(items);
}

// The parent is set before the text, so anything reacting to the new text already sees a name that
// matches the choice.
void StudentForm::chooseParent(const ParentPtr& parent) {
    m_selectedParent = parent;
    m_keptParentId.reset();
    m_parentBox->setText(parent->name);
    m_parentBox->suggestionList()->hide();
    refreshParentBoxEnd();
}

// Any typed difference breaks the link: removing the last digit of P-0007 drops parent 7. Typing
// the old text back does not restore it, and text without a chosen parent is not saved.
void StudentForm::onParentTextEdited(const QString& text) {
    if (m_selectedParent && text != m_selectedParent->name)
        m_selectedParent = nullptr;
    if (m_keptParentId && text != parentIdText(*m_keptParentId))
        m_keptParentId.reset();
    refreshParentBoxEnd();
}

void StudentForm::clearParent() {
    m_selectedParent = nullptr;
    m_keptParentId.reset();
    m_parentBox->setText(QString());
    refreshParentBoxEnd();
}

void StudentForm::refreshParentBoxEnd() {
    // A kept id counts as chosen, so a parent the provider does not hold can still be cleared.
    const bool chosen = m_selectedParent || m_keptParentId;
    m_parentSearchIcon->setVisible(!chosen);
    m_parentClear->setVisible(chosen);
}

// The card exists only while shown, so each opening starts with empty fields. Asking for the state
// it already has neither creates a second card nor deletes anything.
void StudentForm::setQuickParentShown(bool shown) {
    m_showQuickParentForm = shown;
    m_parentToggle->setGlyph(shown ? QStringLiteral("cancel") : QStringLiteral("add"));
    if (shown && !m_quickParent) {
        m_quickParent = new QuickParentForm(m_context, m_quickParentHolder);
        m_quickParentHolder->layout()->addWidget(m_quickParent);
        connect(m_quickParent, &QuickParentForm::parentAdded, this, [this](ParentPtr p) {
            chooseParent(p);
            setQuickParentShown(false);
        });
        connect(m_quickParent, &QuickParentForm::cancelled, this,
                [this] { setQuickParentShown(false); });
    } else if (!shown && m_quickParent) {
        // Later: the card may be inside its own signal.
        m_quickParent->hide();
        m_quickParent->deleteLater();
        // Cleared at once, without waiting for the deletion, so reopening straight away creates a
        // new card instead of reusing the one about to go.
        m_quickParent = nullptr;
    }
    m_quickParentHolder->setVisible(shown);
}

void StudentForm::showQuickAddClassDialog() {
    auto* dialog = new QuickClassDialog(m_context, this);
    // The handler runs later, as open() does not wait for the dialog. It expects the added class
    // to have an id. Unlike a choice in the class box, this changes no fee and no reference.
    connect(dialog, &QuickClassDialog::classAdded, this, [this](const ClassModel& added) {
        setClassTexts(added.className, added.section);
        // The new class becomes the choice, so the save checks its capacity.
        const ClassPtr stored = firstWithId(m_context.classProvider().allClasses(), *added.id);
        // The stored record is preferred because refreshClassBox selects an option only when the
        // whole record is equal.
        m_selectedClass = stored ? *stored : added;
        m_classFromStudent = false;
        refreshClassBox();
    });
    dialog->open();
}

// However many signals arrive before the event loop runs again, one refresh follows. The call is
// tied to this object, so it is dropped if the form is destroyed first.
void StudentForm::scheduleRefresh() {
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so a change signalled during the refresh schedules another
            // one instead of being lost.
            m_refreshScheduled = false;
            refreshClassBox();
            refreshParents();
            refreshRollNumber();
            if (m_open && mode() == Mode::Details)
                m_details->redraw();
        },
        Qt::QueuedConnection);
}

// The checks up to the capacity test end the save silently or with a bar, without saveFinished;
// once m_saving is set, both success and failure end in saveFinished as long as the form exists.
QCoro::Task<> StudentForm::saveStudent() {
    // A second press while a save runs would store the record twice.
    if (m_saving)
        co_return;
    if (!fluent::validateAll({m_name, m_registrationFee, m_monthlyFee}))
        co_return;
    QPointer self(this);
    // The window can also close during a wait, so it is held weakly like the form. It is read now
    // because the form may be gone when the last message is due.
    QPointer<QWidget> anchor = window();
    // Fixed before the first wait, since setInputs can change the mode while the save runs.
    const bool editing = mode() == Mode::Edit;
    if (!m_selectedClass) {
        fluent::showInfoBar(anchor, QStringLiteral("Validation Error"),
                            QStringLiteral("Please select a class."),
                            fluent::InfoBarSeverity::Error);
        co_return;
    }
    StudentProvider& students = m_context.studentProvider();
    if (!editing) {
        const ClassModel& c = *m_selectedClass;
        // Only a new student is checked, as an edited one may already be counted. With a capacity
        // of 30, the thirtieth student is accepted and the next is refused.
        if (students.getStudentCountByClass(c.className, c.section) >= c.capacity) {
            fluent::showInfoBar(anchor, QStringLiteral("Class Full"),
                                QStringLiteral("Cannot add student. Class ") + c.className + u'-' +
                                    c.section + QStringLiteral(" is at full capacity (") +
                                    QString::number(c.capacity) + QStringLiteral(" students)."),
                                fluent::InfoBarSeverity::Error);
            co_return;
        }
    }

    // Set after the checks, so their early returns have nothing to undo. Both the normal path and
    // the catch block must clear it, or the button would stay without effect.
    m_saving = true;
    bool stored = false;
    try {
        if (!editing && !m_formStudentId) {
            // The draw started at opening has not come back yet.
            const QString id = co_await students.generateStudentId();
            if (!self)
                co_return;
            // Makes the draw from the opening stale, so its late result cannot replace the id
            // about to be stored.
            ++m_idGeneration;
            m_formStudentId = id;
            m_studentIdBox->setText(id);
        }
        // An edit starts from the stored record: what the form does not show (email,
        // phone, date of birth, creation time) stays as it was.
        StudentModel record = editing ? *m_student : StudentModel{};
        // Read once, so a new record has equal creation and update times.
        const Timestamp now = Clock::now();
        record.studentId = m_formStudentId;
        record.name = m_name->text().trimmed();
        record.address = trimmedOrNone(m_address->text());
        // Falls back to the kept id, so saving before the parents are read keeps the student's
        // link.
        record.parentId = m_selectedParent ? m_selectedParent->id : m_keptParentId;
        record.className = m_classText.trimmed();
        record.section = m_sectionText.trimmed();
        // An edit keeps the stored roll number. A new one is worked out at this moment from the
        // students held, not read from the box, which may lag behind until the next refresh.
        record.rollNumber = editing ? m_student->rollNumber : rollNumberPreview();
        record.gender = m_selectedGender;
        record.photoPath = m_photo->path();
        record.registrationFee = number_format::amountValue(m_registrationFee->text());
        record.monthlyFee = number_format::amountValue(m_monthlyFee->text());
        record.registrationRemarks = trimmedOrNone(m_registrationRemarks->text());
        record.feeRemarks = trimmedOrNone(m_feeRemarks->text());
        if (!editing)
            record.createdAt = now;
        record.updatedAt = now;

        bool ok = false;
        if (editing)
            ok = co_await students.updateStudent(record);
        else
            ok = co_await students.addStudent(record);
        // The form may have been destroyed while the provider worked; without this test the lines
        // below would use a dead object.
        if (!self)
            co_return;
        // Cleared before closeRequested, so whatever handles that signal finds the form ready for
        // another save.
        m_saving = false;
        stored = ok;
        // If the panel was closed during the save, no bar appears and no close is requested; the
        // outcome is then told only by saveFinished.
        if (ok && m_isVisible) {
            Q_EMIT closeRequested();
            // The handler of closeRequested may have deleted the form, so self is tested again.
            // Emptying the boxes also starts a new id draw for the next student.
            if (self && !editing)
                fill(nullptr);
            // Uses only local values, because the form may be gone by now.
            fluent::showInfoBar(
                anchor,
                editing ? QStringLiteral("Student Updated") : QStringLiteral("Student Added"),
                editing ? QStringLiteral("Student information has been updated "
                                         "successfully.")
                        : QStringLiteral("New student has been added successfully."),
                fluent::InfoBarSeverity::Success);
        } else if (!ok && m_isVisible && students.error()) {
            // Shown only when the provider gives a reason; without one, saveFinished alone reports
            // the failure.
            fluent::showInfoBar(
                anchor, editing ? QStringLiteral("Update Failed") : QStringLiteral("Add Failed"),
                *students.error(), fluent::InfoBarSeverity::Error);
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
    // Stays false when the provider refuses the record or throws before its answer is kept.
    if (self)
        Q_EMIT saveFinished(stored);
}

// Null while the card is not shown. The card is deleted after it closes, so callers should not
// hold on to the pointer.
QuickParentForm* StudentForm::quickParentForm() const {
    return m_quickParent.data();
}

const std::optional<QString>& StudentForm::selectedPhotoPath() const {
    return m_photo->path();
}
