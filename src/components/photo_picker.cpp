#include "components/photo_picker.h"

#include "components/avatar.h"
#include "fluent/button.h"
#include "fluent/content_dialog.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "platform/file_dialogs.h"
#include "utilities/custom_theme.h"

#include <QHBoxLayout>
#include <QPointer>

QCoro::Task<std::optional<QString>> pickImageFile(QWidget* owner, FileDialogs& dialogs,
                                                  QString title) {
    QPointer<QWidget> self(owner);
    QPointer<QWidget> window = owner->window();
    QString failure;
    try {
        std::optional<QString> picked = co_await dialogs.openImage(title);
        co_return self ? picked : std::nullopt;
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self || !window)
        co_return std::nullopt;
    co_await fluent::ContentDialog::inform(window, QStringLiteral("Error"),
                                           QStringLiteral("Failed to pick image: ") + failure);
    co_return std::nullopt;
}

PhotoPicker::PhotoPicker(FileDialogs& dialogs, ImageCache& images, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_frame = new Avatar(images, 80, this);
    m_frame->setObjectName(QStringLiteral("photoFrame"));
    m_frame->setLook({.shape = AvatarLook::Shape::RoundedSquare,
                      .cornerRadius = 8,
                      .border = AppColors::getBorderColor(),
                      .borderWidth = 1,
                      .iconScale = 0.55});
    row->addWidget(m_frame);
    auto* choose =
        new fluent::Button(QStringLiteral("image"), QStringLiteral("Choose Photo"), this);
    choose->setObjectName(QStringLiteral("choosePhoto"));
    connect(choose, &QAbstractButton::clicked, this, [this] { detach(pick()); });
    m_remove = new fluent::Button(QStringLiteral("delete"), QStringLiteral("Remove"), this);
    m_remove->setObjectName(QStringLiteral("removePhoto"));
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        setPath(std::nullopt);
        Q_EMIT pathChanged();
    });
    row->addWidget(choose, 0, Qt::AlignVCenter);
    row->addWidget(m_remove, 0, Qt::AlignVCenter);
    row->addStretch();
    setPath(std::nullopt);
}

void PhotoPicker::setPath(std::optional<QString> path) {
    m_path = std::move(path);
    m_frame->setPhotoPath(m_path);
    m_remove->setVisible(m_path.has_value());
}

QCoro::Task<> PhotoPicker::pick() {
    QPointer self(this);
    const std::optional<QString> picked =
        co_await pickImageFile(this, m_dialogs, QStringLiteral("Choose Photo"));
    if (!self || !picked)
        co_return;
    setPath(picked);
    Q_EMIT pathChanged();
}
