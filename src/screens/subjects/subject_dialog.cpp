/*
 * Draws the colour squares and runs the form that adds or edits a subject. The dialog keeps a copy
 * of the subject it was given; whether that copy exists decides the titles, the initial field
 * values and the id and creation time of the result. The chosen colour lives in m_color, and the
 * checked squares only mirror it through chooseColor(). A save checks the fields, builds a record
 * from them, emits it and then closes. Storing the record is left to whoever receives the signal.
 */
#include "screens/subjects/subject_dialog.h"

#include "components/form_fields.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/check_box.h"
#include "fluent/fluent_icon.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "platform/clock.h"
#include "rules/subject_colors.h"
#include "utilities/custom_theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

namespace {

// The swatch index is split by this number into row and column: index 10 gives row 10 / 9 = 1 and
// column 10 % 9 = 1.
constexpr int kSwatchesPerRow = 9;

QLabel* caption(const QString& text) {
    return fluent::plainLabel(text, 14, 500);
}

// Turns an empty field into "no value", so that a subject without a code or description is
// recorded as having none and gets the list's "-" in place of a blank.
std::optional<QString> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

}  // namespace

ColorSwatch::ColorSwatch(const QString& color, QWidget* parent)
    : QAbstractButton(parent), m_color(color) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(color);
    // The square can be reached with the Tab key, but a mouse click does not take the focus away
    // from the field being edited.
    setFocusPolicy(Qt::TabFocus);
}

void ColorSwatch::setColorText(const QString& color) {
    m_color = color;
    setToolTip(color);
    update();
}

// Paints the square from the current colour text and the checked state, so a change to either
// needs no more than a repaint.
void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChecked();
    const qreal border = chosen ? 3 : 1;
    const QColor edge =
        chosen ? fluent::AccentColors::strongOutline(fluent::Theme::instance().isDark())
               : AppColors::getBorderColor(this);
    // A pen is centred on its path, so the box is pulled in by half the border to keep the line
    // inside the widget. With a 3 pixel border on a 32 pixel square the box runs from 1.5 to 30.5
    // and the stroke fills 0 to 32.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    p.setPen(QPen(edge, border));
    p.setBrush(QColor::fromRgba(subject_colors::displayColor(m_color)));
    p.drawRoundedRect(box, 4, 4);
    if (chosen) {
        const int size = 18;
        p.drawPixmap(
            (width() - size) / 2, (height() - size) / 2,
            fluent::FluentIcon::pixmap(Icon::Checkmark, fluent::AccentColors::onAccent(), size));
    }
}

SubjectDialog::SubjectDialog(const std::optional<SubjectModel>& subject, QWidget* parent)
    : ContentDialog(parent,
                    subject ? QStringLiteral("Edit Subject") : QStringLiteral("Add Subject")),
      m_subject(subject),
      m_color(subject && subject->color ? *subject->color
                                        : QString::fromLatin1(subject_colors::kDefault)) {
    setObjectName(QStringLiteral("subjectDialog"));
    // The dialog is destroyed after closing, so a caller must not keep the pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setContentWidth(460);
    QVBoxLayout* column = contentLayout();

    column->addWidget(caption(QStringLiteral("Subject Name *")));
    m_name = new fluent::TextBox();
    m_name->setObjectName(QStringLiteral("subjectName"));
    m_name->setPlaceholderText(QStringLiteral("Enter subject name"));
    column->addWidget(m_name);

    column->addWidget(caption(QStringLiteral("Subject Code")));
    m_code = new fluent::TextBox();
    m_code->setObjectName(QStringLiteral("subjectCode"));
    m_code->setPlaceholderText(QStringLiteral("Enter subject code (e.g., MATH)"));
    column->addWidget(m_code);

    column->addWidget(caption(QStringLiteral("Description")));
    m_description = new fluent::TextArea(3);
    m_description->setObjectName(QStringLiteral("subjectDescription"));
    m_description->setPlaceholderText(QStringLiteral("Enter description (optional)"));
    m_description->setMaxLength(kDescriptionLength);
    column->addWidget(m_description);

    column->addWidget(caption(QStringLiteral("Color")));
    auto* palette = new QWidget();
    auto* grid = new QGridLayout(palette);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    const QStringList& colors = subject_colors::palette();
    for (qsizetype i = 0; i < colors.size(); ++i) {
        auto* swatch = new ColorSwatch(colors.at(i), palette);
        swatch->setObjectName(QStringLiteral("swatch") + QString::number(i));
        swatch->setFixedSize(swatch->sizeHint());
        // The colour is captured by value, as the loop index is gone by the time of a click. A
        // click on the swatch already chosen first unchecks it; chooseColor() then checks it
        // again, so the choice can't be toggled off.
        connect(swatch, &QAbstractButton::clicked, this,
                [this, c = colors.at(i)] { chooseColor(c); });
        grid->addWidget(swatch, int(i / kSwatchesPerRow), int(i % kSwatchesPerRow));
        m_swatches.append(swatch);
    }
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("swatchArea"));
    // The grid layout is already installed on the palette here, as QScrollArea requires before
    // setWidget(). The scroll area then owns the palette.
    scroll->setWidget(palette);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(120);
    column->addWidget(scroll);

    m_active = new fluent::CheckBox(QStringLiteral("Active"));
    m_active->setObjectName(QStringLiteral("subjectActive"));
    column->addWidget(m_active);

    if (subject) {
        m_name->setText(subject->name);
        m_code->setText(subject->code.value_or(QString()));
        m_description->setText(subject->description.value_or(QString()));
        m_active->setChecked(subject->isActive);
    } else {
        m_active->setChecked(true);
    }
    // Runs after the swatches exist, as it has to mark one of them. A stored colour that is not in
    // the palette marks none but stays in m_color, so saving without a new pick preserves it.
    chooseColor(m_color);

    addCancelButton();
    // Not a closing button: with no name the dialog stays.
    m_save = new fluent::FilledButton(subject ? QStringLiteral("Save") : QStringLiteral("Add"));
    m_save->setObjectName(QStringLiteral("subjectSave"));
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttonLayout()->addWidget(m_save, 1);
    connect(m_save, &QAbstractButton::clicked, this, &SubjectDialog::save);
    // Enter saves from the two single-line fields only; the description is a multi-line area and
    // is not connected.
    connect(m_name, &QLineEdit::returnPressed, this, &SubjectDialog::save);
    connect(m_code, &QLineEdit::returnPressed, this, &SubjectDialog::save);
    m_name->setFocus();
}

// The comparison is on the exact text, case included: a colour written with other letter case than
// the palette's leaves all swatches unchecked.
void SubjectDialog::chooseColor(const QString& color) {
    m_color = color;
    for (ColorSwatch* s : m_swatches) s->setChecked(s->colorText() == color);
}

// Reads the fields as they are now, without validating them. An edited subject keeps its id and
// creation time; a new one has no id, and both its times come from the same clock reading.
SubjectModel SubjectDialog::record() const {
    const Timestamp now = Clock::now();
    SubjectModel s;
    s.id = m_subject ? m_subject->id : std::nullopt;
    s.name = m_name->text();
    s.code = unlessEmpty(m_code->text());
    s.description = unlessEmpty(m_description->text());
    s.color = m_color;
    s.isActive = m_active->isChecked();
    s.createdAt = m_subject ? m_subject->createdAt : now;
    s.updatedAt = now;
    return s;
}

void SubjectDialog::save() {
    if (m_name->text().isEmpty())
        return;
    // A refusal carries the message to show. Returning here leaves the dialog open with the
    // entered text, so the user can shorten it.
    if (const auto refused = m_description->lengthRefusal(QStringLiteral("the description"))) {
        fluent::showInfoBar(this, QStringLiteral("Validation Error"), *refused,
                            fluent::InfoBarSeverity::Error);
        return;
    }
    // The record goes out before accept(), while the dialog and its fields still exist. The second
    // argument is true when no subject was given, which tells the receiver to add and not to
    // update.
    Q_EMIT saved(record(), !m_subject);
    accept();
}
