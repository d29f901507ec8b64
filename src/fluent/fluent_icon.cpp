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

#include <memory>

#include "fluent/theme.h"

namespace fluent {

namespace {
struct GlyphEntry {
    uint codePoint;
    const char* name;
};

// Segoe Fluent / MDL2 glyphs the screens name, with the nearest Fluent System Icon.
constexpr GlyphEntry kGlyphs[] = {
    {0xE311, "arrow_download"},     // install update
    {0xE496, "receipt_money"},      // fee challans, expenses
    {0xE70E, "chevron_up"},         // collapse
    {0xE70F, "edit"},               // edit
    {0xE713, "settings"},           // settings, system theme
    {0xE714, "video"},              // video tutorials
    {0xE715, "mail"},               // e-mail
    {0xE716, "people"},             // students, meeting
    {0xE72C, "arrow_clockwise"},    // refresh, reset
    {0xE73E, "checkmark"},          // check mark
    {0xE76C, "chevron_right"},      // chevron
    {0xE774, "globe"},              // website
    {0xE777, "arrow_sync_circle"},  // app updates
    {0xE783, "error_circle"},       // error
    {0xE787, "calendar_ltr"},       // calendar, timetable
    {0xE790, "color"},              // theme settings
    {0xE7B8, "box"},                // supplies
    {0xE7BA, "warning"},            // warning
    {0xE7BE, "hat_graduation"},     // education, teachers, school
    {0xE804, "vehicle_car"},        // transport
    {0xE80F, "home"},               // dashboard
    {0xE896, "arrow_download"},     // download
    {0xE8F1, "library"},            // classes
    {0xE8FA, "person_add"},         // new admission
    {0xE901, "chat"},               // messaging support
    {0xE902, "people_team"},        // group, class size
    {0xE90F, "wrench"},             // maintenance
    {0xE946, "info"},               // about, information
    {0xE999, "data_trending"},      // analytics, profit
    {0xE9BD, "weather_sunny"},      // light theme
    {0xE9C2, "weather_moon"},       // dark theme
    {0xEA80, "lightbulb"},          // utilities
    {0xEAFD, "money"},              // salaries, revenue
    {0xEB9F, "image"},              // logo placeholder
    {0xEBDA, "people_community"},   // parents
    {0xEC61, "checkmark_circle"},   // up to date
    {0xED3F, "sport_soccer"},       // sports
    {0xEE9A, "calendar_star"},      // events
    {0xEFC7, "database"},           // database management
    {0xF067, "text_quote"},         // quotation
    {0xF3AF, "clipboard_task"},     // exams
    {0xF6E9, "building"},           // infrastructure
    {0xF8A4, "book_open"},          // subjects
};

// Symbols the screens describe in words.
constexpr std::pair<const char*, const char*> kSymbols[] = {
    {"search", "search"},
    {"add", "add"},
    {"delete", "delete"},
    {"edit", "edit"},
    {"close", "dismiss"},
    {"cancel", "dismiss_circle"},
    {"view", "eye"},
    {"calendar", "calendar_ltr"},
    {"time", "clock"},
    {"print", "print"},
    {"save", "save"},
    {"back", "arrow_left"},
    {"chevron_left", "chevron_left"},
    {"chevron_right", "chevron_right"},
    {"chevron_down", "chevron_down"},
    {"chevron_up", "chevron_up"},
    {"filter", "filter"},
    {"clear_filter", "filter_dismiss"},
    {"payment", "payment"},
    {"person", "person"},
    {"group", "people_team"},
    {"phone", "phone"},
    {"mail", "mail"},
    {"pdf", "document_pdf"},
    {"csv", "document_table"},
    {"export", "arrow_export_ltr"},
    {"download", "arrow_download"},
    {"refresh", "arrow_clockwise"},
    {"check", "checkmark"},
    {"info", "info"},
    {"warning", "warning"},
    {"error", "error_circle"},
    {"success", "checkmark_circle"},
    {"image", "image"},
    {"expense", "receipt_money"},
    {"salary", "money"},
};

QString fileName(const char* base) {
    return QLatin1String(base) + QLatin1String("_24_regular");
}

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

QString nameFor(uint codePoint) {
    for (const auto& g : kGlyphs) {
        if (g.codePoint == codePoint)
            return fileName(g.name);
    }
    return {};
}

QString nameFor(const QString& symbol) {
    for (const auto& [word, file] : kSymbols) {
        if (symbol == QLatin1String(word))
            return fileName(file);
    }
    if (symbol.endsWith(QLatin1String("_regular")) || symbol.endsWith(QLatin1String("_filled"))) {
        return symbol;
    }
    return {};
}

QList<std::pair<uint, QString>> codePointTable() {
    QList<std::pair<uint, QString>> out;
    for (const auto& g : kGlyphs) out.append({g.codePoint, fileName(g.name)});
    return out;
}

QList<std::pair<QString, QString>> symbolTable() {
    QList<std::pair<QString, QString>> out;
    for (const auto& [word, file] : kSymbols) out.append({QLatin1String(word), fileName(file)});
    return out;
}

QPixmap pixmap(const Glyph& glyph, const QColor& color, int size) {
    return render(glyph.name(), color, size);
}
QIcon icon(const Glyph& glyph, const QColor& color, int size) {
    return QIcon(pixmap(glyph, color, size));
}

}  // namespace FluentIcon

Glyph::Glyph(uint codePoint) : m_name(codePoint ? FluentIcon::nameFor(codePoint) : QString()) {}
Glyph::Glyph(const QString& symbol) : m_name(FluentIcon::nameFor(symbol)) {}

IconView::IconView(const Glyph& glyph, int size, QColor color, QWidget* parent)
    : QWidget(parent), m_name(glyph.name()), m_size(size), m_color(color) {
    setFixedSize(size, size);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void IconView::setIcon(const Glyph& glyph) {
    if (glyph.name() == m_name)
        return;
    m_name = glyph.name();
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
    const QPixmap pm =
        fluent::render(m_name, isEnabled() ? c : Theme::instance().colors().disabledText, m_size);
    QPainter p(this);
    p.drawPixmap(QPointF((width() - m_size) / 2.0, (height() - m_size) / 2.0), pm);
}

}  // namespace fluent
