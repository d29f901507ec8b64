/*
 * Asks for an image file and holds the chosen path for a form. pickImageFile() does the asking and
 * the error reporting for whichever widget calls it, and returns no path unless one was picked and
 * the caller still exists. PhotoPicker builds the frame and buttons around it; picking, removing
 * and outside calls all meet in setPath(), which keeps path, picture and the Remove button in
 * agreement.
 */
#include "components/photo_picker.h"

#include "components/avatar.h"
#include "components/two_column_layout.h"
#include "fluent/button.h"
#include "fluent/content_dialog.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "platform/file_dialogs.h"
#include "utilities/custom_theme.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPointer>

QCoro::Task<std::optional<QString>> pickImageFile(QWidget* owner, FileDialogs& dialogs,
                                                  QString title) {
    // Owner and window are watched separately, since either may be destroyed while the file dialog
    // is open.
    QPointer<QWidget> self(owner);
    QPointer<QWidget> window = owner->window();
    QString failure;
    try {
        std::optional<QString> picked = co_await dialogs.openImage(title);
        co_return self ? picked : std::nullopt;
    } catch (...) {
        // Only the text is taken here, because C++ does not allow co_await inside a catch handler;
        // the error dialog has to wait until the block is left.
        failure = errorText(std::current_exception());
    }
    // The window is checked too, as it is the parent of the error dialog.
    if (!self || !window)
        co_return std::nullopt;
    co_await fluent::ContentDialog::inform(window, QStringLiteral("Error"),
                                           QStringLiteral("Failed to pick image: ") + failure);
    co_return std::nullopt;
}

PhotoPicker::PhotoPicker(FileDialogs& dialogs, ImageCache& images, QWidget* parent, Buttons place)
    : QWidget(parent), m_dialogs(dialogs) {
    const bool below = place == Buttons::Below;
    auto* row = new QBoxLayout(below ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(below ? 8 : 16);
    m_frame = new Avatar(images, 80, this);
    m_frame->setObjectName(QStringLiteral("photoFrame"));
    // Bound to the frame and capturing only that pointer, so the look does not depend on the
    // picker's own members.
    fluent::followTheme(m_frame, [frame = m_frame] {
        frame->setLook({.shape = AvatarLook::Shape::RoundedSquare,
                        .cornerRadius = 8,
                        .border = AppColors::getBorderColor(),
                        .borderWidth = 1,
                        .iconScale = 0.55});
    });
    row->addWidget(m_frame, 0, Qt::AlignLeft);
    auto* choose = new fluent::Button(Icon::Image, QStringLiteral("Choose Photo"), this);
    choose->setObjectName(QStringLiteral("choosePhoto"));
    connect(choose, &QAbstractButton::clicked, this, [this] { detach(pick()); });
    m_remove = new fluent::Button(Icon::Delete, QStringLiteral("Remove"), this);
    m_remove->setObjectName(QStringLiteral("removePhoto"));
    connect(m_remove, &QAbstractButton::clicked, this, [this] { setPath(std::nullopt); });
    if (below) {
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(8);
        buttons->addWidget(choose);
        buttons->addWidget(m_remove);
        buttons->addStretch(1);
        row->addLayout(buttons);
    } else {
        // Beside each other, or one above the other where the row is narrow.
        auto* buttons = new TwoColumnLayout(0);
        buttons->setSpacing(8);
        buttons->addWidget(choose);
        buttons->addWidget(m_remove);
        buttons->setAlignment(choose, Qt::AlignLeft);
        buttons->setAlignment(m_remove, Qt::AlignLeft);
        row->addLayout(buttons, 1);
    }
    // Comes last because it uses both m_frame and m_remove; it starts the picker with no photo and
    // Remove hidden.
    setPath(std::nullopt);
}

void PhotoPicker::setPath(std::optional<QString> path) {
    m_path = std::move(path);
    // Reads m_path, not the argument, which was moved from in the line above.
    m_frame->setPhotoPath(m_path);
    // Follows the path and not the picture, so a path whose image cannot be read can still be
    // removed.
    m_remove->setVisible(m_path.has_value());
}

QCoro::Task<> PhotoPicker::pick() {
    QPointer self(this);
    const std::optional<QString> picked =
        co_await pickImageFile(this, m_dialogs, QStringLiteral("Choose Photo"));
    // Cancelled and failed picks both arrive as no path and keep the current photo. Checking self
    // first matters because setPath() touches members.
    if (!self || !picked)
        co_return;
    setPath(picked);
}
