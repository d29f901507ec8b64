#include "fluent/fluent_icon.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPixmapCache>
#include <QScreen>
#include <QSvgRenderer>

#include <array>
#include <iterator>
#include <memory>
#include <utility>

#include "fluent/theme.h"

namespace fluent {

namespace {

// Each icon's file, less its "_24_regular", in the order of the enum.
constexpr std::pair<Icon, const char*> kFiles[] = {
    {Icon::None, ""},
    {Icon::Add, "add"},
    {Icon::ArrowClockwise, "arrow_clockwise"},
    {Icon::ArrowDownload, "arrow_download"},
    {Icon::ArrowExportLtr, "arrow_export_ltr"},
    {Icon::ArrowLeft, "arrow_left"},
    {Icon::ArrowSyncCircle, "arrow_sync_circle"},
    {Icon::ArrowTrending, "arrow_trending"},
    {Icon::ArrowTrendingDown, "arrow_trending_down"},
    {Icon::BookOpen, "book_open"},
    {Icon::Box, "box"},
    {Icon::Building, "building"},
    {Icon::CalendarLtr, "calendar_ltr"},
    {Icon::CalendarStar, "calendar_star"},
    {Icon::Chat, "chat"},
    {Icon::Checkmark, "checkmark"},
    {Icon::CheckmarkCircle, "checkmark_circle"},
    {Icon::ChevronDown, "chevron_down"},
    {Icon::ChevronLeft, "chevron_left"},
    {Icon::ChevronRight, "chevron_right"},
    {Icon::ChevronUp, "chevron_up"},
    {Icon::ClipboardTask, "clipboard_task"},
    {Icon::Clock, "clock"},
    {Icon::Color, "color"},
    {Icon::DataTrending, "data_trending"},
    {Icon::Database, "database"},
    {Icon::Delete, "delete"},
    {Icon::Dismiss, "dismiss"},
    {Icon::DismissCircle, "dismiss_circle"},
    {Icon::DocumentPdf, "document_pdf"},
    {Icon::DocumentTable, "document_table"},
    {Icon::Edit, "edit"},
    {Icon::ErrorCircle, "error_circle"},
    {Icon::Eye, "eye"},
    {Icon::Filter, "filter"},
    {Icon::FilterDismiss, "filter_dismiss"},
    {Icon::Globe, "globe"},
    {Icon::HatGraduation, "hat_graduation"},
    {Icon::Home, "home"},
    {Icon::Image, "image"},
    {Icon::Info, "info"},
    {Icon::Library, "library"},
    {Icon::Lightbulb, "lightbulb"},
    {Icon::Location, "location"},
    {Icon::Mail, "mail"},
    {Icon::Money, "money"},
    {Icon::Payment, "payment"},
    {Icon::People, "people"},
    {Icon::PeopleCommunity, "people_community"},
    {Icon::PeopleTeam, "people_team"},
    {Icon::Person, "person"},
    {Icon::PersonAdd, "person_add"},
    {Icon::Phone, "phone"},
    {Icon::Print, "print"},
    {Icon::ReceiptMoney, "receipt_money"},
    {Icon::Save, "save"},
    {Icon::Search, "search"},
    {Icon::Settings, "settings"},
    {Icon::SportSoccer, "sport_soccer"},
    {Icon::TextQuote, "text_quote"},
    {Icon::VehicleCar, "vehicle_car"},
    {Icon::Video, "video"},
    {Icon::Warning, "warning"},
    {Icon::WeatherMoon, "weather_moon"},
    {Icon::WeatherSunny, "weather_sunny"},
    {Icon::Wrench, "wrench"},
};
static_assert(std::size(kFiles) == kIconCount);
static_assert([] {
    for (int i = 0; i < kIconCount; ++i) {
        if (kFiles[i].first != Icon(i))
            return false;
    }
    return true;
}());

// Each file is parsed once: an icon is drawn in several colours and sizes. The files may be
// parsed ahead on another thread (prepareIcons), so the table is shared.
struct ParsedIcons {
    QMutex mutex;
    QHash<QString, std::shared_ptr<QSvgRenderer>> byName;
};

ParsedIcons& parsedIcons() {
    static ParsedIcons icons;
    return icons;
}

std::shared_ptr<QSvgRenderer> parsedIcon(const QString& name) {
    ParsedIcons& icons = parsedIcons();
    {
        const QMutexLocker lock(&icons.mutex);
        if (const auto found = icons.byName.constFind(name); found != icons.byName.cend())
            return *found;
    }
    // Parsed outside the lock; a file parsed twice at once keeps the first, and the other
    // copy ends on the thread that made it.
    auto made = std::make_shared<QSvgRenderer>(QStringLiteral(":/icons/%1.svg").arg(name));
    const QMutexLocker lock(&icons.mutex);
    if (const auto found = icons.byName.constFind(name); found != icons.byName.cend())
        return *found;
    // Drawn on the GUI thread only; made here on another thread perhaps.
    if (QCoreApplication* app = QCoreApplication::instance())
        made->moveToThread(app->thread());
    icons.byName.insert(name, made);
    return made;
}

// What an icon covers at a pixel size, drawn in black from its file once and then tinted in
// each colour asked for. Drawn on any thread: start-up draws the first pages' sizes ahead.
// Files are drawn one at a time, as a parsed file keeps state while it draws.
struct Coverages {
    QMutex mutex;
    QHash<QPair<QString, int>, QImage> byKey;
    QMutex drawing;
};

Coverages& coverages() {
    static Coverages all;
    return all;
}

QImage coverage(const QString& name, int px) {
    Coverages& all = coverages();
    const QPair<QString, int> key(name, px);
    {
        const QMutexLocker lock(&all.mutex);
        if (const auto found = all.byKey.constFind(key); found != all.byKey.cend())
            return *found;
    }
    const std::shared_ptr<QSvgRenderer> parsed = parsedIcon(name);
    if (!parsed->isValid())
        return {};
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        const QMutexLocker drawing(&all.drawing);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        parsed->render(&p, QRectF(0, 0, px, px));
    }
    const QMutexLocker lock(&all.mutex);
    return *all.byKey.insert(key, image);
}

QPixmap render(const QString& name, const QColor& color, int size) {
    if (name.isEmpty() || size <= 0)
        return {};
    initAssets();
    const qreal dpr =
        qGuiApp && qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
    const QString key =
        QStringLiteral("fluent:%1:%2:%3:%4").arg(name).arg(color.rgba(), 8, 16).arg(size).arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QImage image = coverage(name, qRound(size * dpr));
    if (image.isNull())
        return {};
    {
        // The files draw in black; keep their coverage, take our colour.
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap out = QPixmap::fromImage(image);
    out.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, out);
    return out;
}
}  // namespace

namespace FluentIcon {
void prepareIcons(qreal devicePixelRatio) {
    initAssets();
    const QStringList files = QDir(QStringLiteral(":/icons")).entryList(QDir::Files);
    // The sizes of the main window's pane and dashboard, the pane's first; each file is parsed
    // when first drawn.
    for (const int size : {16, 20, 18, 12}) {
        for (const QString& file : files)
            coverage(file.chopped(4), qRound(size * devicePixelRatio));  // less ".svg"
    }
}

QPixmap pixmap(const Glyph& glyph, const QColor& color, int size) {
    return render(glyph.name(), color, size);
}
QIcon icon(const Glyph& glyph, const QColor& color, int size) {
    return QIcon(pixmap(glyph, color, size));
}

}  // namespace FluentIcon

const QString& Glyph::name() const {
    static const auto names = [] {
        std::array<QString, kIconCount> out;
        for (int i = 1; i < kIconCount; ++i)
            out[i] = QLatin1String(kFiles[i].second) + QLatin1String("_24_regular");
        return out;
    }();
    return names[int(m_icon)];
}

IconView::IconView(const Glyph& glyph, int size, QColor color, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_size(size), m_color(color) {
    setFixedSize(size, size);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void IconView::setIcon(const Glyph& glyph) {
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

void IconView::setColor(const QColor& color) {
    m_color = color;
    update();
}

void IconView::setIconSize(int size) {
    m_size = size;
    setFixedSize(size, size);
    update();
}

void IconView::paintEvent(QPaintEvent*) {
    const QColor c = m_color.isValid() ? m_color : Theme::instance().colors().text;
    const QPixmap pm = fluent::render(
        m_glyph.name(), isEnabled() ? c : Theme::instance().colors().disabledText, m_size);
    QPainter p(this);
    p.drawPixmap(QPointF((width() - m_size) / 2.0, (height() - m_size) / 2.0), pm);
}

}  // namespace fluent
