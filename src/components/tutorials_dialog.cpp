/*
 * A dialog that lists video tutorials and opens a clicked one through the launcher. The store
 * holds the state: startLoad() only sets a load going, and the store's change signal leads,
 * through a zero timer, to refresh(), which sets the button, the error bar and the page of the
 * stack. Cards are built from m_rows, the dialog's own copy of the list, and each starts its own
 * thumbnail download. Thumbnails are fetched on the GUI thread's event loop, decoded on a worker
 * and painted once ready, with a placeholder until then.
 */
#include "components/tutorials_dialog.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "components/image_cache.h"
#include "components/lazy_list.h"
#include "components/text_views.h"
#include "components/tiles.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/fluent_icon.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/progress.h"
#include "fluent/theme.h"
#include "models/tutorial.h"
#include "platform/async.h"
#include "platform/background.h"
#include "platform/http.h"
#include "platform/launcher.h"
#include "platform/web_links.h"
#include "providers/tutorial_provider.h"

namespace {
using fluent::AccentColors;

constexpr Icon kVideoGlyph = Icon::Video;
constexpr int kThumbnailSide = 30;

// The card's layout, which the height estimate follows.
constexpr int kCardMargin = 12;
// This and kCardMargin repeat the 12 pixels ClickableCard sets on its own row. Changing them in
// one place alone makes the estimated heights drift from those of the built cards.
constexpr int kCardSpacing = 12;
constexpr int kChevronSide = 16;
constexpr int kTextSpacing = 2;

// Decoded on a worker thread within the image cache's pixel budget, cut to a
// square that covers the tile.
QImage decodeThumbnail(QByteArray bytes, int side) {
    // The buffer reads from `bytes` without copying it; the parameter is taken by value, so the
    // data lives as long as the decoding does.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage image = ImageCache::decode(&buffer, QSize(side, side), ImageCache::Fit::Cover);
    if (image.isNull())
        return {};
    // The shorter edge is brought to `side` and the excess of the longer one cut evenly: for side
    // 30, a 120 by 60 image becomes 60 by 30 and is copied from x = 15.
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

// A coroutine that outlives the call, so the address and timings are taken by value. `network` is
// a reference and must last until the request ends.
QCoro::Task<> TutorialThumbnail::load(QNetworkAccessManager& network, QUrl url, Timings timings) {
    // The widget can be deleted while either co_await below is waiting. `self` turns null then,
    // and no member may be touched after a wait before it is checked.
    QPointer<TutorialThumbnail> self(this);
    // Physical pixels, rounded up so the tile is never short of detail: 30 at a ratio of 1.5 gives
    // 45, at 1.25 it gives 38 rather than 37.
    const int side = int(std::ceil(kThumbnailSide * devicePixelRatioF()));
    QImage image;
    try {
        HttpHeaders noHeaders;
        const HttpReadLimits limits{.silence = timings.remoteReadSilence,
                                    .maxBodyBytes = timings.thumbnailMaxBytes,
                                    .abortWith = this};
        const HttpResponse response = co_await httpGet(network, url, std::move(noHeaders), limits);
        // Any other status leaves `image` null, which ends like a failed request: the placeholder
        // stays.
        if (response.status >= 200 && response.status < 300) {
            // The worker gets its own copies of the body and the side and never touches the
            // widget, which belongs to the GUI thread.
            QFuture<QImage> decoding =
                QtConcurrent::run(backgroundPool(), decodeThumbnail, response.body, side);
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
    p.fillPath(tile, fluent::withOpacity(AccentColors::neutralGrey(), 0.1));
    if (!m_image.isNull()) {
        // The clip is set after the ground is filled, so the square picture gets the tile's
        // rounded corners, and the grey shows through wherever the picture is transparent.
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

TutorialsDialog::TutorialsDialog(Services services, Timings timings, QWidget* parent)
    : fluent::ContentDialog(parent), m_services(services), m_timings(timings) {
    setObjectName(QStringLiteral("tutorialsDialog"));
    setWindowTitle(QStringLiteral("Video Tutorials"));
    setMaximumWidth(1000 + 48);
    setContentWidth(800);

    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    titleRow->addWidget(new fluent::IconView(kVideoGlyph, 20, {}, this));
    auto* title = fluent::plainLabel(QStringLiteral("Video Tutorials"), this);
    title->setObjectName(QStringLiteral("tutorialsTitle"));
    fluent::setTextStyle(title, fluent::TextStyle::Subtitle);
    titleRow->addWidget(title, 1);
    m_refreshButton = new fluent::IconButton(Icon::ArrowClockwise, this);
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    m_refreshButton->setToolTip(QStringLiteral("Refresh"));
    connect(m_refreshButton, &QAbstractButton::clicked, this, &TutorialsDialog::startLoad);
    titleRow->addWidget(m_refreshButton);
    contentLayout()->addLayout(titleRow);

    auto* area = new QWidget(this);
    // The fixed height keeps the dialog the same size whichever page the stack shows; the error
    // bar, when visible, takes its room from the stack.
    area->setFixedHeight(450);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_errorBar =
        new fluent::InfoBar(QStringLiteral("Error"), {}, fluent::InfoBarSeverity::Error, area);
    m_errorBar->setObjectName(QStringLiteral("tutorialsError"));
    m_errorBar->setManualClose(true);
    m_errorBar->hide();
    // Closing the bar clears the error in the store instead of hiding the bar here, because
    // refresh() sets its visibility from store.error() and would show it again while the error
    // remained.
    connect(m_errorBar, &fluent::InfoBar::closeRequested, this,
            [this] { m_services.store.clearError(); });
    column->addWidget(m_errorBar);

    m_body = new QStackedWidget(area);
    m_loadingView = centred(m_body);
    m_loadingView->setObjectName(QStringLiteral("tutorialsLoading"));
    m_loadingView->layout()->addWidget(new fluent::ProgressRing(32, m_loadingView));
    m_body->addWidget(m_loadingView);
    m_emptyView = buildEmptyState();
    m_body->addWidget(m_emptyView);
    m_listView = new LazyList(m_body);
    m_listView->setObjectName(QStringLiteral("tutorialList"));
    m_listView->setRightMargin(12);
    m_listView->setSpacing(8);
    m_body->addWidget(m_listView);
    column->addWidget(m_body, 1);
    contentLayout()->addWidget(area);

    addButton(QStringLiteral("Close"), QDialog::Rejected);

    // One refresh per turn of the event loop, however often the store notified.
    auto* coalesce = new QTimer(this);
    coalesce->setSingleShot(true);
    coalesce->setInterval(0);
    connect(coalesce, &QTimer::timeout, this, &TutorialsDialog::refresh);
    // refresh() reads the store when the timer fires, not when it notified, so only the latest
    // state of a burst of changes is drawn.
    connect(&m_services.store, &Provider::changed, coalesce, qOverload<>(&QTimer::start));
    // Called directly, and last, as it uses every widget made above. A store filled by an earlier
    // opening starts no load, so no signal might come to fill the list.
    refresh();
}

QCoro::Task<> TutorialsDialog::present(Services services, Timings timings, QWidget* parent) {
    auto* dialog = new TutorialsDialog(services, timings, parent);
    // The dialog deletes itself on closing, so nothing may use the pointer once run() has been
    // awaited.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await dialog->run();
}

void TutorialsDialog::showEvent(QShowEvent* e) {
    fluent::ContentDialog::showEvent(e);
    // A widget may be shown more than once, after being hidden for instance; only the first time
    // may start a load.
    if (m_opened)
        return;
    m_opened = true;
    // After the first frame; the store keeps what it loaded for later openings.
    QTimer::singleShot(0, this, [this] {
        // Tested when the timer fires rather than when the dialog is shown, so a load begun in
        // between is not started twice.
        if (m_services.store.tutorials().isEmpty() && !m_services.store.isLoading())
            startLoad();
    });
}

// Shared by the refresh button, the Retry button and the first opening. Nothing waits for the
// result here: it arrives through the store's change signal.
void TutorialsDialog::startLoad() {
    detach(m_services.store.loadTutorials());
}

// Needs m_body to exist already, as the view is made its child.
QWidget* TutorialsDialog::buildEmptyState() {
    QWidget* view = centred(m_body);
    view->setObjectName(QStringLiteral("tutorialsEmpty"));
    // The cast holds because centred() gives its widget a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(view->layout());
    column->addWidget(new fluent::IconView(kVideoGlyph, 64, AccentColors::grey(), view), 0,
                      Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(fluent::plainLabel(QStringLiteral("No tutorials available"), 18, 400,
                                         AccentColors::grey(), view),
                      0, Qt::AlignHCenter);
    column->addWidget(fluent::plainLabel(QStringLiteral("Check back later for new video tutorials"),
                                         14, 400, AccentColors::hintGrey(), view),
                      0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* retry = new fluent::Button(QStringLiteral("Retry"), view);
    retry->setObjectName(QStringLiteral("Retry"));
    connect(retry, &QAbstractButton::clicked, this, &TutorialsDialog::startLoad);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    return view;
}

// Loading comes before empty, and empty before the list. The error is independent of these, so a
// failed reload that leaves tutorials in the store shows the bar above the list.
void TutorialsDialog::refresh() {
    const TutorialProvider& store = m_services.store;
    const bool loading = store.isLoading();
    m_refreshButton->setBusy(loading);
    m_refreshButton->setEnabled(!loading);
    const std::optional<QString>& error = store.error();
    if (error)
        m_errorBar->setMessage(*error);
    m_errorBar->setVisible(error.has_value());
    if (loading) {
        m_body->setCurrentWidget(m_loadingView);
    } else if (store.tutorials().isEmpty()) {
        m_body->setCurrentWidget(m_emptyView);
    } else {
        // Filled before it is made current, so the page never appears with the rows of an earlier
        // list.
        buildTutorialGrid();
        m_body->setCurrentWidget(m_listView);
    }
}

void TutorialsDialog::buildTutorialGrid() {
    const QList<Tutorial>& tutorials = m_services.store.tutorials();
    // Only what a card uses is compared. A missing description and an empty one count as equal,
    // since neither gets a label.
    QList<ShownEntry> entries;
    entries.reserve(tutorials.size());
    for (const Tutorial& t : tutorials) {
        entries.append({t.title, t.description.value_or(QString()),
                        t.thumbnailUrl.value_or(QString()), t.videoUrl});
    }
    // The same list keeps its cards, and the thumbnails they already show.
    if (entries == m_shown && m_listBuilt)
        return;
    m_shown = entries;
    // A copy, because the functions given to the list read it later, when the store's own list may
    // have been replaced. It has to be set before setRows().
    m_rows = tutorials;
    m_listBuilt = true;

    // Sizes and weight must match the text styles set in buildTutorialCard(), 16 at weight 500 and
    // 14, or the estimate measures the wrong font.
    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Medium);
    QFont descriptionFont = font();
    descriptionFont.setPixelSize(14);
    const QFontMetrics title(titleFont), description(descriptionFont);
    // One line or two, from the text's length alone; the card, once built, tells exactly.
    const auto estimate = [this, titleLine = title.lineSpacing(),
                           titleChar = title.averageCharWidth(),
                           descriptionLine = description.lineSpacing(),
                           descriptionChar = description.averageCharWidth()](int row, int width) {
        const Tutorial& t = m_rows[row];
        // What the card leaves for text: the two spacings lie on either side of the text column. A
        // width of 776 gives 776 - 24 - 30 - 24 - 16 = 682.
        const int textWidth =
            width - 2 * kCardMargin - kThumbnailSide - 2 * kCardSpacing - kChevronSide;
        const auto lines = [textWidth](const QString& text, int charWidth) {
            // At 682 pixels and 8 per character, 85 characters (680) count as one line and 86
            // (688) as two. Two is the most, as the labels cut there. The product is taken in 64
            // bits so that a very long text cannot overflow it.
            const bool wraps = text.contains(u'\n') || text.size() * qint64(charWidth) > textWidth;
            return wraps ? 2 : 1;
        };
        int texts = lines(t.title, titleChar) * titleLine;
        if (t.description && !t.description->isEmpty())
            texts += kTextSpacing + lines(*t.description, descriptionChar) * descriptionLine;
        // The thumbnail sets the least height. A title line of 21 alone gives 24 + 30 = 54; with a
        // description line of 19 the texts take 21 + 2 + 19 = 42, and the card 66.
        return 2 * kCardMargin + std::max(kThumbnailSide, texts);
    };
    // Both functions look rows up in m_rows by number, so the count passed here must be that of
    // m_rows.
    m_listView->setRows(
        int(m_rows.size()), [this](int row) { return buildTutorialCard(m_rows[row]); }, estimate);
}

// The card is made without a parent, so the list that asks for it has to take it over.
QWidget* TutorialsDialog::buildTutorialCard(const Tutorial& tutorial) {
    auto* card = new ClickableCard();
    card->setObjectName(QStringLiteral("tutorialCard"));
    card->setAccessibleName(tutorial.title);
    QHBoxLayout* row = card->rowLayout();

    auto* thumbnail = new TutorialThumbnail(card);
    // Without a usable address the thumbnail simply keeps its placeholder. The download is
    // detached, so the card is returned at once and may even be gone before the picture arrives.
    if (tutorial.thumbnailUrl && !tutorial.thumbnailUrl->isEmpty()) {
        // An address that fails the link check is never fetched.
        if (const std::optional<QUrl> url = parseWebLink(*tutorial.thumbnailUrl))
            detach(thumbnail->load(m_services.network, *url, m_timings));
    }
    row->addWidget(thumbnail, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(kTextSpacing);
    // The limit of two lines, here and for the description, is the one the height estimate
    // assumes.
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
    row->addWidget(
        new fluent::IconView(Icon::ChevronRight, kChevronSide, AccentColors::grey(), card), 0,
        Qt::AlignVCenter);

    // Copied into the handler, because `tutorial` refers to an entry of m_rows, which a later list
    // replaces.
    const QString link = tutorial.videoUrl;
    connect(card, &QAbstractButton::clicked, this, [this, link] { launchVideo(link); });
    return card;
}

// Each check runs only if the one before it passed, and each failure sets its own message; an
// empty message at the end means the system took the link.
void TutorialsDialog::launchVideo(const QString& link) {
    Launcher& launcher = m_services.launcher;
    QString message;
    // `url` stays in scope through the whole chain, and the later branches may dereference it
    // because this one has caught the empty case.
    if (const std::optional<QUrl> url = parseWebLink(link); !url) {
        message = QStringLiteral("Failed to open video: the link is not a secure web address");
    } else if (!launcher.canOpenUrl(*url)) {
        message = QStringLiteral("Could not open video. Please check your internet connection.");
    } else if (!launcher.openUrl(*url)) {
        message = QStringLiteral("Failed to open video: the system could not open ") +
                  url->toDisplayString();
    }
    // A hidden dialog gets no bar, as the bar is shown over it.
    if (message.isEmpty() || !isVisible())
        return;
    // Over this dialog while it is the topmost modal window.
    fluent::showInfoBar(this, QStringLiteral("Error"), message, fluent::InfoBarSeverity::Error,
                        int(m_timings.infoBarDuration.count()));
}
