/*
 * Shows one photo large in a dialog, with a placeholder until a picture is there. The constructor
 * lays the placeholder inside the frame and, given a path, requests the image; the answer reaches
 * setPhoto(), which passes it to the frame and hides or shows the placeholder. The static show()
 * wraps this into a coroutine that lasts as long as the dialog.
 */
#include "components/photo_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "components/image_cache.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "utilities/custom_theme.h"

namespace {
constexpr int kSide = 400;
}

// The square behind the photo; draws the photo fitted, or holds the placeholder.
class PhotoDialog::Frame : public QWidget {
public:
    explicit Frame(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("photoFrame"));
        setFixedSize(kSide, kSide);
    }
    QImage photo;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, AppColors::getSecondaryCardColor(this));
        // Without a photo only the background is painted; the icon and text over it are child
        // widgets that draw themselves.
        if (photo.isNull())
            return;
        // Scales the photo to the largest size that fits, keeping its proportions, and centres it.
        // An 800 by 600 image becomes 400 by 300 and starts at (0, 50). Smaller images are
        // enlarged the same way.
        const QSizeF shown = QSizeF(photo.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                            shown);
        // Clips to the same rounded path as the background, or a square photo would cover the
        // round corners.
        p.setClipPath(path);
        p.drawImage(target, photo);
    }
};

PhotoDialog::PhotoDialog(ImageCache& images, QWidget* parent, const QString& title,
                         const std::optional<QString>& path)
    : ContentDialog(parent, title), m_frame(new Frame(this)) {
    setObjectName(QStringLiteral("photoDialog"));
    setContentWidth(kSide);
    auto* placeholder = new QVBoxLayout(m_frame);
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setSpacing(12);
    auto* icon = new fluent::IconView(Icon::Person, 96,
                                      fluent::Theme::instance().colors().secondaryText, m_frame);
    placeholder->addWidget(icon, 0, Qt::AlignHCenter);
    m_noPhoto = fluent::plainLabel(QStringLiteral("No photo available"), m_frame);
    m_noPhoto->setObjectName(QStringLiteral("noPhoto"));
    fluent::setTextStyle(m_noPhoto, 16);
    QPalette grey = m_noPhoto->palette();
    grey.setColor(QPalette::WindowText, AppColors::getSecondaryTextColor(this));
    m_noPhoto->setPalette(grey);
    placeholder->addWidget(m_noPhoto, 0, Qt::AlignHCenter);
    contentLayout()->addWidget(m_frame, 0, Qt::AlignHCenter);
    addButton(QStringLiteral("Close"), QDialog::Rejected);

    if (path && !path->isEmpty()) {
        // Set before the request because the cache may answer at once. Set afterwards, it would
        // overwrite the false from setPhoto() and isLoading() would stay true.
        m_loading = true;
        // Asks for device pixels, so the photo stays sharp on a scaled screen: a ratio of 1.5
        // requests 600 by 600 for the 400-unit frame.
        const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
        requestImage(images, this, *path, QSize(kSide, kSide) * dpr, ImageCache::Fit::Contain,
                     [this](const QImage& image) { setPhoto(image); });
    }
}

void PhotoDialog::setPhoto(const QImage& image) {
    m_loading = false;
    m_photo = image;
    m_frame->photo = image;
    const bool none = image.isNull();
    // The frame's direct child widgets are exactly the placeholder's icon and text. Any other
    // widget added to the frame would be hidden along with them once a photo shows.
    for (QWidget* child : m_frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(none);
    m_frame->update();
}

QCoro::Task<> PhotoDialog::show(ImageCache& images, QWidget* parent, QString title,
                                std::optional<QString> path) {
    // With WA_DeleteOnClose the dialog may be gone when run() returns, so nothing uses it after
    // the wait.
    QPointer<PhotoDialog> dialog = new PhotoDialog(images, parent, title, path);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await dialog->run();
}
