/*
 * Lays out the card that heads a person's details and keeps its colours in step with the theme.
 * The constructor builds the widgets without content; setPerson() then fills them and remembers
 * the photo's path and title. A click on the avatar goes to showPhoto(), which opens the dialog
 * from those remembered values, so the dialog shows the person set last.
 */
#include "components/person_header.h"

#include "components/avatar.h"
#include "components/photo_dialog.h"
#include "fluent/accent_colors.h"
#include "fluent/card.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "utilities/custom_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The object name is read as Latin-1, so it should stay plain ASCII. The label starts empty and
// gets its text in setPerson().
QLabel* plain(QWidget* parent, const char* name) {
    QLabel* label = fluent::wrappedLabel(QString(), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Alpha runs from 0 to 255, as in QColor, not from 0 to 1: red 10, green 20, blue 30 with alpha 26
// gives "rgba(10, 20, 30, 26)", about a tenth opaque.
QString rgba(const QColor& c, int alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(alpha);
}

}  // namespace

// The values follow the field order of ChipColors: tone, text on light, text on dark. The darker
// shade therefore goes with the light theme and the lighter one with the dark theme.
ChipColors ChipColors::blue() {
    return {fluent::AccentColors::blue(), fluent::AccentColors::blueDark(),
            fluent::AccentColors::blueLight()};
}

ChipColors ChipColors::orange() {
    return {fluent::AccentColors::orange(), fluent::AccentColors::orangeText(),
            fluent::AccentColors::orangeLight()};
}

ChipColors ChipColors::green() {
    return {fluent::AccentColors::green(), fluent::AccentColors::greenDark(),
            fluent::AccentColors::greenLight()};
}

PersonHeader::PersonHeader(ImageCache& images, ChipColors chip, QWidget* parent)
    : QWidget(parent), m_images(images) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto* card = new fluent::Card(this);
    card->setObjectName(QStringLiteral("detailsHeader"));
    card->setPadding(16);
    outer->addWidget(card);
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    m_avatar = new Avatar(images, 80, card);
    m_avatar->setObjectName(QStringLiteral("detailsAvatar"));
    m_avatar->setShadow(true);
    m_avatar->setBadgeShown(true);
    m_avatar->setClickable(true);
    connect(m_avatar, &Avatar::clicked, this, &PersonHeader::showPhoto);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);

    auto* who = new QVBoxLayout();
    who->setSpacing(4);
    m_name = plain(card, "detailsName");
    fluent::setTextStyle(m_name, 18, 600);
    who->addWidget(m_name);
    m_id = plain(card, "detailsId");
    fluent::setTextStyle(m_id, 13);
    who->addWidget(m_id);
    m_chip = plain(card, "detailsChip");
    // A chip stays on one line. Together with the left alignment below, this lets its background
    // hug the text instead of stretching across the column.
    m_chip->setWordWrap(false);
    fluent::setTextStyle(m_chip, 12, 500);
    who->addWidget(m_chip, 0, Qt::AlignLeft);
    row->addLayout(who, 1);
    card->layout()->addLayout(row);
    // The only place where the avatar's look, the id's colour and the chip's style are set, so it
    // comes after all three exist. The chip colours are captured by value because the
    // constructor's argument is gone when the theme changes later.
    fluent::followTheme(this, [this, chip] {
        m_avatar->setLook({.background = AppColors::getSecondaryCardColor(this),
                           .border = fluent::AccentColors::borderGrey(),
                           .borderWidth = 2});
        fluent::setTextColor(m_id, AppColors::getSecondaryTextColor(this));
        const QColor text = fluent::Theme::instance().isDark() ? chip.darkText : chip.lightText;
        // The tone is used twice: at 26 of 255, about 10%, for the fill and at 110 of 255, about
        // 43%, for the border.
        m_chip->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: "
                                             "10px; padding: 2px 8px; color: %3;")
                                  .arg(rgba(chip.tone, 26), rgba(chip.tone, 110), text.name()));
    });
}

void PersonHeader::setPerson(const std::optional<QString>& photoPath, const QString& name,
                             const QString& idLine, const QString& chip,
                             const QString& photoTitle) {
    m_photoPath = photoPath;
    m_photoTitle = photoTitle;
    m_avatar->setPhotoPath(photoPath);
    m_name->setText(name);
    m_id->setText(idLine);
    m_chip->setText(chip);
}

void PersonHeader::showPhoto() {
    // The dialog's coroutine takes title and path by value, so a setPerson() while it is open does
    // not change what it shows.
    detach(PhotoDialog::show(m_images, this, m_photoTitle, m_photoPath));
}
