/*
 * Shows a logo in a fixed square and lets the user choose the file behind it. LogoPicker keeps the
 * path and hands it to its LogoBox, which asks the image cache for a picture and swaps between
 * picture and placeholder when the answer comes. A button press starts pick(), a coroutine that
 * ends in setPath(), the same route a caller takes.
 */
#include "components/logo_picker.h"

#include "components/image_cache.h"
#include "components/photo_picker.h"
#include "components/rounded_image.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/fluent_icon.h"
#include "platform/async.h"
#include "platform/file_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
const QColor kBorderGrey = fluent::AccentColors::borderGrey();
constexpr int kPickerSide = 60;
constexpr int kPickerRadius = 8;
}  // namespace

LogoBox::LogoBox(ImageCache& images, int side, int radius, bool placeholder, QWidget* parent)
    : QWidget(parent), m_images(images), m_side(side), m_radius(radius) {
    setFixedSize(side, side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("logoImage"));
    m_image->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_image);
    if (placeholder) {
        m_placeholder = new fluent::IconView(Icon::Image, 24, {}, this);
        m_placeholder->setObjectName(QStringLiteral("logoPlaceholder"));
        layout->addWidget(m_placeholder, 0, Qt::AlignCenter);
    }
    setPath(std::nullopt);
}

void LogoBox::setPath(const std::optional<QString>& path) {
    // Numbers each call so that a late answer can be told from the current one. If path A is
    // request 2 and path B is request 3, A's picture arriving last finds m_request at 3 and is
    // dropped. Clearing the path takes a number too, so a pending load cannot bring the old logo
    // back.
    const int request = ++m_request;
    if (!path || path->isEmpty()) {
        show(QImage());
        return;
    }
    // Read off the UI thread: a logo may be a large photo. The cache answers at once
    // when it has the image.
    const QSize pixels = QSize(m_side, m_side) * devicePixelRatioF();
    requestImage(m_images, this, *path, pixels, ImageCache::Fit::Cover,
                 [this, request](const QImage& image) {
                     if (request == m_request)
                         show(image);
                 });
}

void LogoBox::show(const QImage& picture) {
    // The pixmap alone decides which widget shows, so an unset path and a null answer from the
    // cache are handled alike.
    const QPixmap image = roundedCover(picture, m_side, m_radius, devicePixelRatioF());
    m_image->setPixmap(image);
    m_image->setVisible(!image.isNull());
    if (m_placeholder)
        m_placeholder->setVisible(image.isNull());
}

bool LogoBox::showsImage() const {
    return !m_image->pixmap().isNull();
}

void LogoBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBorderGrey, 1));
    p.setBrush(Qt::NoBrush);
    // Half a unit inside each edge keeps the 1-unit pen within the widget: with a side of 60 the
    // line is centred on 0.5 and 59.5 and covers 0 to 60.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

LogoPicker::LogoPicker(FileDialogs& dialogs, ImageCache& images, QWidget* parent)
    : QWidget(parent), m_dialogs(dialogs) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_box = new LogoBox(images, kPickerSide, kPickerRadius, true, this);
    row->addWidget(m_box);
    auto* choose = new fluent::Button(QStringLiteral("Choose Logo"), this);
    choose->setObjectName(QStringLiteral("chooseLogoButton"));
    connect(choose, &QAbstractButton::clicked, this, [this] { detach(pick()); });
    row->addWidget(choose);
    row->addStretch(1);
}

void LogoPicker::setPath(std::optional<QString> path) {
    m_path = std::move(path);
    m_box->setPath(m_path);
}

QCoro::Task<> LogoPicker::pick() {
    // The picker may be destroyed while the file dialog is open, so after the wait self is checked
    // before any member is touched.
    QPointer self(this);
    const std::optional<QString> picked =
        co_await pickImageFile(this, m_dialogs, QStringLiteral("Choose Logo"));
    if (self && picked)
        setPath(*picked);
}
