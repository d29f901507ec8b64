/*
 * Builds the form column for a school's details and moves values between its boxes and a
 * SchoolModel. Checking and copying are separate steps: writeTo() takes whatever the boxes hold,
 * so a caller that needs checked values calls validate() first. readFrom() fills the same boxes
 * from a record.
 */
#include "components/school_fields.h"

#include "components/form_fields.h"
#include "components/logo_picker.h"
#include "fluent/plain_label.h"
#include "fluent/text_box.h"
#include "models/school_checks.h"
#include "models/school_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SchoolFields::SchoolFields(FileDialogs& dialogs, ImageCache& images, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* logoLabel = fluent::plainLabel(QStringLiteral("School Logo"), this);
    column->addWidget(logoLabel);
    m_logo = new LogoPicker(dialogs, images, this);
    column->addWidget(m_logo);

    // Makes a box owned by this widget but leaves placing it to the code below. An empty check
    // sets no validator.
    auto box = [this](const char* name, const QString& label, const QString& placeholder, int lines,
                      fluent::TextFormBox::Validator check) {
        auto* b = new fluent::TextFormBox(label, placeholder, lines, this);
        b->setObjectName(QLatin1String(name));
        if (check)
            b->setValidator(std::move(check));
        return b;
    };
    m_name = box("schoolNameBox", QStringLiteral("School Name *"),
                 QStringLiteral("Enter school name"), 1, &SchoolChecks::nameError);
    m_email = box("emailBox", QStringLiteral("Email Address *"),
                  QStringLiteral("Enter email address"), 1, &SchoolChecks::emailError);
    m_address = box("addressBox", QStringLiteral("Address *"),
                    QStringLiteral("Enter school address"), 3, &SchoolChecks::addressError);
    m_address->setMaxLength(kAddressLength);
    m_phone = box("phoneBox", QStringLiteral("Phone Number *"),
                  QStringLiteral("Enter phone number"), 1, &SchoolChecks::phoneError);
    // The year has no check, which is why validate() leaves it out.
    m_year = box("establishedYearBox", QStringLiteral("Established Year"),
                 QStringLiteral("e.g., 1995"), 1, {});
    for (auto* b : {m_name, m_email, m_address}) column->addWidget(b);
    auto* pair = new QHBoxLayout();
    pair->setSpacing(16);
    // Top alignment keeps the two boxes level when one grows taller than the other.
    pair->addWidget(m_phone, 1, Qt::AlignTop);
    pair->addWidget(m_year, 1, Qt::AlignTop);
    column->addLayout(pair);
}

bool SchoolFields::validate() {
    return fluent::validateAll({m_name, m_email, m_address, m_phone});
}

// Sets these six fields and leaves the rest of the record as it was. The boxes keep their text as
// typed: " 1995 " is stored as "1995" but still shown with its spaces.
void SchoolFields::writeTo(SchoolModel& school) const {
    school.name = m_name->text().trimmed();
    school.address = m_address->text().trimmed();
    school.phone = m_phone->text().trimmed();
    school.email = m_email->text().trimmed();
    school.establishedYear = trimmedOrNone(m_year->text());
    school.logoPath = m_logo->path();
}

void SchoolFields::readFrom(const SchoolModel& school) {
    m_name->setText(school.name);
    m_address->setText(school.address);
    m_phone->setText(school.phone);
    m_email->setText(school.email);
    // An absent year becomes empty text, which writeTo() turns back into none, so reading and
    // writing a record does not invent a year.
    m_year->setText(school.establishedYear.value_or(QString()));
    m_logo->setPath(school.logoPath);
}

const std::optional<QString>& SchoolFields::logoPath() const {
    return m_logo->path();
}
