#include "components/tutorials_dialog.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "app/app_context.h"
#include "components/text_views.h"
#include "components/tiles.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/fluent_icon.h"
#include "fluent/info_bar.h"
#include "fluent/progress.h"
#include "fluent/theme.h"
#include "models/tutorial.h"
#include "platform/async.h"
#include "platform/http.h"
#include "platform/launcher.h"
#include "platform/web_links.h"
#include "providers/tutorial_provider.h"

namespace {
using fluent::AccentColors;

constexpr uint kVideoGlyph = 0xE714;
constexpr int kThumbnailSide = 30;

// Decoded on a worker thread, cut to a square that covers the tile.
QImage decodeThumbnail(QByteArray bytes, int side) {
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side);
}

QWidget* centred(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* column = new QVBoxLayout(w);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(8);
    return w;
}
}  // namespace

TutorialThumbnail::TutorialThumbnail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("thumbnail"));
    setFixedSize(kThumbnailSide, kThumbnailSide);
}

QCoro::Task<> TutorialThumbnail::load(QNetworkAccessManager& network, QUrl url) {
    QPointer<TutorialThumbnail> self(this);
    const int side = int(std::ceil(kThumbnailSide * devicePixelRatioF()));
    QImage image;
    try {
        HttpHeaders noHeaders;
        const HttpResponse response = co_await httpGet(network, url, std::move(noHeaders));
        if (response.status >= 200 && response.status < 300) {
            QFuture<QImage> decoding = QtConcurrent::run(decodeThumbnail, response.body, side);
            image = co_await decoding;
        }
    } catch (...) {
        // No image: the placeholder stays, and nothing is reported.
    }
    if (!self || image.isNull())
        co_return;
    image.setDevicePixelRatio(devicePixelRatioF());
    m_image = image;
    update();
}

void TutorialThumbnail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(tile, fluent::withOpacity(QColor::fromRgba(0xFF323130), 0.1));
    if (!m_image.isNull()) {
        p.setClipPath(tile);
        p.drawImage(QRectF(rect()), m_image);
        return;
    }
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, fluent::withOpacity(AccentColors::blue(), 0.1));
    gradient.setColorAt(1, fluent::withOpacity(AccentColors::purple(), 0.1));
    QPainterPath placeholder;
    placeholder.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(placeholder, gradient);
    const QPixmap icon = fluent::FluentIcon::pixmap(kVideoGlyph, AccentColors::grey(), 12);
    p.drawPixmap(QPointF((width() - 12) / 2.0, (height() - 12) / 2.0), icon);
}

TutorialsDialog::TutorialsDialog(AppContext& context, QWidget* parent)
    : fluent::ContentDialog(parent), m_context(context), m_store(context.tutorialProvider()) {
    setObjectName(QStringLiteral("tutorialsDialog"));
    setWindowTitle(QStringLiteral("Video Tutorials"));
    setMaximumWidth(1000 + 48);
    setContentWidth(800);

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    titleRow->addWidget(new fluent::IconView(kVideoGlyph, 20, {}, this));
    auto* title = new QLabel(QStringLiteral("Video Tutorials"), this);
    title->setObjectName(QStringLiteral("tutorialsTitle"));
    fluent::setTextStyle(title, fluent::TextStyle::Subtitle);
    titleRow->addWidget(title, 1);
    m_refreshButton = new fluent::IconButton(0xE72C, this);
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    m_refreshButton->setToolTip(QStringLiteral("Refresh"));
    connect(m_refreshButton, &QAbstractButton::clicked, this, &TutorialsDialog::startLoad);
    titleRow->addWidget(m_refreshButton);
    contentLayout()->addLayout(titleRow);

    auto* area = new QWidget(this);
    area->setFixedHeight(450);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_errorBar =
        new fluent::InfoBar(QStringLiteral("Error"), {}, fluent::InfoBarSeverity::Error, area);
    m_errorBar->setObjectName(QStringLiteral("tutorialsError"));
    m_errorBar->setManualClose(true);
    m_errorBar->hide();
    connect(m_errorBar, &fluent::InfoBar::closeRequested, this, [this] { m_store.clearError(); });
    column->addWidget(m_errorBar);

    m_body = new QStackedWidget(area);
    m_loadingView = centred(m_body);
    m_loadingView->setObjectName(QStringLiteral("tutorialsLoading"));
    m_loadingView->layout()->addWidget(new fluent::ProgressRing(32, m_loadingView));
    m_body->addWidget(m_loadingView);
    m_emptyView = buildEmptyState();
    m_body->addWidget(m_emptyView);
    m_listView = new QScrollArea(m_body);
    m_listView->setObjectName(QStringLiteral("tutorialList"));
    m_listView->setWidgetResizable(true);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->addWidget(m_listView);
    column->addWidget(m_body, 1);
    contentLayout()->addWidget(area);

    addButton(QStringLiteral("Close"), QDialog::Rejected);

    // One refresh per turn of the event loop, however often the store notified.
    auto* coalesce = new QTimer(this);
    coalesce->setSingleShot(true);
    coalesce->setInterval(0);
    connect(coalesce, &QTimer::timeout, this, &TutorialsDialog::refresh);
    connect(&m_store, &Provider::changed, coalesce, qOverload<>(&QTimer::start));
    refresh();
}

QCoro::Task<> TutorialsDialog::present(AppContext& context, QWidget* parent) {
    auto* dialog = new TutorialsDialog(context, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await dialog->run();
}

void TutorialsDialog::showEvent(QShowEvent* e) {
    fluent::ContentDialog::showEvent(e);
    if (m_opened)
        return;
    m_opened = true;
    // After the first frame; the store keeps what it loaded for later openings.
    QTimer::singleShot(0, this, [this] {
        if (m_store.tutorials().isEmpty() && !m_store.isLoading())
            startLoad();
    });
}

void TutorialsDialog::startLoad() {
    detach(m_store.loadTutorials());
}

QWidget* TutorialsDialog::buildEmptyState() {
    QWidget* view = centred(m_body);
    view->setObjectName(QStringLiteral("tutorialsEmpty"));
    auto* column = static_cast<QVBoxLayout*>(view->layout());
    column->addWidget(new fluent::IconView(kVideoGlyph, 64, AccentColors::grey(), view), 0,
                      Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(
        plainLabel(QStringLiteral("No tutorials available"), 18, 400, AccentColors::grey(), view),
        0, Qt::AlignHCenter);
    column->addWidget(plainLabel(QStringLiteral("Check back later for new video tutorials"), 14,
                                 400, QColor::fromRgba(0xFF797775), view),
                      0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* retry = new fluent::Button(QStringLiteral("Retry"), view);
    retry->setObjectName(QStringLiteral("Retry"));
    connect(retry, &QAbstractButton::clicked, this, &TutorialsDialog::startLoad);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    return view;
}

void TutorialsDialog::refresh() {
    const bool loading = m_store.isLoading();
    m_refreshButton->setBusy(loading);
    m_refreshButton->setEnabled(!loading);
    const std::optional<QString>& error = m_store.error();
    if (error)
        m_errorBar->setMessage(*error);
    m_errorBar->setVisible(error.has_value());
    if (loading) {
        m_body->setCurrentWidget(m_loadingView);
    } else if (m_store.tutorials().isEmpty()) {
        m_body->setCurrentWidget(m_emptyView);
    } else {
        buildTutorialGrid();
        m_body->setCurrentWidget(m_listView);
    }
}

void TutorialsDialog::buildTutorialGrid() {
    QList<ShownEntry> entries;
    for (const Tutorial& t : m_store.tutorials()) {
        entries.append({t.title, t.description.value_or(QString()),
                        t.thumbnailUrl.value_or(QString()), t.videoUrl});
    }
    // The same list keeps its cards, and the thumbnails they already show.
    if (entries == m_shown && m_listLayout)
        return;
    m_shown = entries;
    auto* list = new QWidget();
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(0, 0, 12, 0);
    m_listLayout->setSpacing(8);
    for (const Tutorial& t : m_store.tutorials()) m_listLayout->addWidget(buildTutorialCard(t));
    m_listLayout->addStretch(1);
    m_listView->setWidget(list);  // deletes the previous cards
    list->setAutoFillBackground(false);
}

QWidget* TutorialsDialog::buildTutorialCard(const Tutorial& tutorial) {
    auto* card = new ClickableCard();
    card->setObjectName(QStringLiteral("tutorialCard"));
    card->setAccessibleName(tutorial.title);
    QHBoxLayout* row = card->rowLayout();

    auto* thumbnail = new TutorialThumbnail(card);
    if (tutorial.thumbnailUrl && !tutorial.thumbnailUrl->isEmpty()) {
        // An address that fails the link check is never fetched.
        if (const std::optional<QUrl> url = parseWebLink(*tutorial.thumbnailUrl))
            detach(thumbnail->load(m_context.network(), *url));
    }
    row->addWidget(thumbnail, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new ElidedLabel(tutorial.title, 2, card);
    title->setObjectName(QStringLiteral("tutorialTitle"));
    fluent::setTextStyle(title, 16, 500);
    texts->addWidget(title);
    if (tutorial.description && !tutorial.description->isEmpty()) {
        auto* description = new ElidedLabel(*tutorial.description, 2, card);
        description->setObjectName(QStringLiteral("tutorialDescription"));
        fluent::setTextStyle(description, 14);
        description->setColor(AccentColors::grey());
        texts->addWidget(description);
    }
    row->addLayout(texts, 1);
    row->addWidget(new fluent::IconView(0xE76C, 16, AccentColors::grey(), card), 0,
                   Qt::AlignVCenter);

    const QString link = tutorial.videoUrl;
    connect(card, &QAbstractButton::clicked, this, [this, link] { launchVideo(link); });
    return card;
}

void TutorialsDialog::launchVideo(const QString& link) {
    Launcher& launcher = m_context.launcher();
    QString message;
    if (const std::optional<QUrl> url = parseWebLink(link); !url) {
        message = QStringLiteral("Failed to open video: the link is not a secure web address");
    } else if (!launcher.canOpenUrl(*url)) {
        message = QStringLiteral("Could not open video. Please check your internet connection.");
    } else if (!launcher.openUrl(*url)) {
        message = QStringLiteral("Failed to open video: the system could not open ") +
                  url->toDisplayString();
    }
    if (message.isEmpty() || !isVisible())
        return;
    // Over this dialog while it is the topmost modal window.
    fluent::showInfoBar(this, QStringLiteral("Error"), message, fluent::InfoBarSeverity::Error,
                        int(m_context.timings().infoBarDuration.count()));
}
