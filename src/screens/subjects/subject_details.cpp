/*
 * Builds the panel's widgets once in the constructor and afterwards only changes their texts and
 * visibility, through setSubject(). The panel neither keeps the record nor writes to a store. Its
 * buttons emit signals without arguments, so the receiver must know which subject is shown. The
 * detail lines are label pairs in m_lines, filled by position, so the constructor and setSubject()
 * have to agree on their order.
 */
#include "screens/subjects/subject_details.h"

#include "components/form_fields.h"
#include "components/text_views.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "screens/subjects/subject_dialog.h"
#include "utilities/custom_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Hands the label back so that a label can be created, named and stored in one expression. The
// name is read as Latin-1.
QLabel* named(QLabel* label, const char* name) {
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

SubjectDetails::SubjectDetails(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("subjectDetails"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the card colour set below would not show.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    m_swatch = new ColorSwatch(QString());
    m_swatch->setObjectName(QStringLiteral("detailsSwatch"));
    m_swatch->setFixedSize(48, 48);
    // ColorSwatch is a checkable button. Here it only displays a colour, so it takes neither mouse
    // nor keyboard focus and can't be switched to its checked look.
    m_swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_swatch->setFocusPolicy(Qt::NoFocus);
    top->addWidget(m_swatch, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    m_name = named(fluent::wrappedLabel({}), "detailsName");
    fluent::setTextStyle(m_name, 20, 600);
    m_code = named(fluent::plainLabel({}, 14), "detailsCode");
    names->addWidget(m_name);
    names->addWidget(m_code);
    top->addLayout(names, 1);
    auto* close = new fluent::IconButton(Icon::Dismiss);
    close->setObjectName(QStringLiteral("closeDetails"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QAbstractButton::clicked, this, &SubjectDetails::closeRequested);
    top->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(top);

    // The order of these labels is the order of the values array in setSubject(). A label added,
    // removed or moved here needs the same change there.
    for (const char* label : {"Description", "Status", "Created", "Updated"}) {
        auto* line = new QHBoxLayout();
        line->setSpacing(8);
        line->addWidget(new fluent::IconView(Icon::Info, 16, fluent::AccentColors::blue()), 0,
                        Qt::AlignTop);
        QLabel* name = fluent::plainLabel(QString::fromLatin1(label), 14, 500);
        QLabel* value = new BreakingLabel();
        fluent::setTextStyle(value, 14);
        line->addWidget(name, 1, Qt::AlignTop);
        line->addWidget(value, 1, Qt::AlignTop);
        column->addLayout(line);
        m_lines.append(std::pair(name, value));
    }

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    auto* edit = new fluent::FilledButton(Icon::Edit, QStringLiteral("Edit Subject"));
    edit->setObjectName(QStringLiteral("editSubject"));
    connect(edit, &QAbstractButton::clicked, this, &SubjectDetails::editRequested);
    auto* remove = new fluent::Button(Icon::Delete, QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteSubject"));
    remove->setIconColor(fluent::AccentColors::red());
    connect(remove, &QAbstractButton::clicked, this, &SubjectDetails::deleteRequested);
    buttons->addWidget(edit, 1);
    buttons->addWidget(remove, 1);
    column->addLayout(buttons);

    m_deactivate = new fluent::Button(Icon::DismissCircle, QStringLiteral("Mark as Inactive"));
    m_deactivate->setObjectName(QStringLiteral("markInactive"));
    m_deactivate->setIconColor(fluent::AccentColors::orange());
    m_activate = new fluent::FilledButton(Icon::Checkmark, QStringLiteral("Mark as Active"));
    m_activate->setObjectName(QStringLiteral("markActive"));
    // The casts give the braced list a single element type. Both buttons emit the same signal,
    // because the receiver derives the new state from the record and not from the button pressed.
    for (fluent::Button* b :
         {static_cast<fluent::Button*>(m_deactivate), static_cast<fluent::Button*>(m_activate)}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QAbstractButton::clicked, this, &SubjectDetails::toggleRequested);
        column->addWidget(b);
    }
    column->addStretch(1);
    // The function uses m_code, so it is registered after the labels exist. The selector relies on
    // the object name set at the top and keeps the background from spreading to the child widgets.
    fluent::followTheme(this, [this] {
        setStyleSheet(QStringLiteral("#subjectDetails { background: ") +
                      fluent::css(AppColors::getCardColor(this)) + QStringLiteral("; }"));
        fluent::setTextColor(m_code, AppColors::getSecondaryTextColor(this));
    });
}

// Replaces everything the panel shows. Until the first call the texts are empty and neither switch
// button has been hidden, so a panel should get a subject before it is shown.
void SubjectDetails::setSubject(const SubjectModel& s) {
    m_swatch->setColorText(s.color.value_or(QString()));
    m_name->setText(s.name);
    m_code->setText(s.code.value_or(QString()));
    // A missing code hides its label altogether, while a missing description keeps its line and
    // gets a substitute text.
    m_code->setVisible(s.code.has_value());
    const QString values[] = {
        shownText(s.description.value_or(QStringLiteral("No description")), kDescriptionLength),
        s.isActive ? QStringLiteral("Active") : QStringLiteral("Inactive"),
        date_text::dayMonthYear(s.createdAt.date()),
        date_text::dayMonthYear(s.updatedAt.date()),
    };
    // The loop runs over the labels and indexes the array with the same number, so the array needs
    // at least as many entries as m_lines. Index 1, for example, puts "Active" or "Inactive"
    // beside "Status".
    for (qsizetype i = 0; i < m_lines.size(); ++i) m_lines.at(i).second->setText(values[i]);
    // Exactly one of the two buttons is left visible: the one that leads to the other state.
    // toggleButton() depends on this.
    m_deactivate->setVisible(s.isActive);
    m_activate->setVisible(!s.isActive);
}

// Reads the texts back from the labels, so the result is what is displayed and not the record's
// raw values.
QList<std::pair<QString, QString>> SubjectDetails::detailLines() const {
    QList<std::pair<QString, QString>> out;
    for (const auto& [label, value] : m_lines) out.append(std::pair(label->text(), value->text()));
    return out;
}

// isVisibleTo() asks whether the button would show if the panel did. The answer is therefore right
// even while the panel is hidden, when isVisible() would be false for both buttons.
QAbstractButton* SubjectDetails::toggleButton() const {
    return m_activate->isVisibleTo(this) ? static_cast<QAbstractButton*>(m_activate)
                                         : static_cast<QAbstractButton*>(m_deactivate);
}
