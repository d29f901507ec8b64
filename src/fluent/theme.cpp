#include "fluent/theme.h"

#include "fluent/accent_colors.h"
#include "fluent/scroll_bar_style.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QResource>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>

// Outside any namespace, as the resource initialiser requires.
static void initAssetResources() {
    Q_INIT_RESOURCE(halcyn_assets);
}

namespace fluent {

void initAssets() {
    static const bool done = (initAssetResources(), true);
    Q_UNUSED(done);
}

QImage readEmbeddedPng(const QString& path) {
    initAssets();
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage readEmbeddedPixels(const QString& path, QSize size) {
    initAssets();
    const QResource resource(path);
    const qint64 rowBytes = qint64(size.width()) * 4;
    if (!resource.isValid() || size.isEmpty() ||
        resource.compressionAlgorithm() != QResource::Compression::NoCompression ||
        resource.size() != rowBytes * size.height())
        return {};
    return QImage(resource.data(), size.width(), size.height(), qsizetype(rowBytes),
                  QImage::Format_RGBA8888_Premultiplied);
}

// style_sheet.cpp: the kit's style sheet, given widget by widget.
void setKitColors(const ThemeColors& c);
void styleKitWidget(QWidget* w);

QColor withOpacity(const QColor& c, double opacity) {
    QColor out = c;
    out.setAlpha(int(std::lround(opacity * 255.0)));
    return out;
}

namespace {
QColor argb(quint32 v) {
    return QColor::fromRgba(v);
}

// A translucent colour laid over an opaque ground, as the compositor would show it.
QColor over(const QColor& top, const QColor& ground) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)),
                            float(top.greenF() * a + ground.greenF() * (1 - a)),
                            float(top.blueF() * a + ground.blueF() * (1 - a)));
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
                            float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}
}  // namespace

AccentColor Theme::defaultAccent() {
    return {argb(0xFF004A83), argb(0xFF005494), argb(0xFF005FA6), argb(0xFF0078D4),
            argb(0xFF1A86D9), argb(0xFF3593DD), argb(0xFF4FA1E2)};
}

ThemeColors Theme::resolve(const ThemeData& d) {
    ThemeColors c;
    const QColor accent = d.accent.normal.isValid() ? d.accent.normal : defaultAccent().normal;
    // The accent shades may be translucent; widgets draw the opaque accent.
    c.accent = accent;
    c.accent.setAlpha(255);
    if (!d.isDark()) {
        c.window = argb(0xFFF3F3F3);
        c.page = d.scaffoldBackgroundColor.value_or(argb(0xFFF9F9F9));
        c.card = d.cardColor.value_or(argb(0xFFFEFEFE));
        c.cardBorder = argb(0xFFE5E5E5);
        c.text = argb(0xFF1B1B1B);
        c.secondaryText = argb(0xFF5F5F5F);
        c.disabledText = argb(0xFFA0A0A0);
        c.placeholderText = argb(0xFF8A8A8A);
        c.control = argb(0xFFFEFEFE);
        c.controlHover = argb(0xFFF7F7F7);
        c.controlPressed = argb(0xFFF3F3F3);
        c.controlDisabled = argb(0xFFF5F5F5);
        c.controlBorder = argb(0xFFE3E3E3);
        c.controlBottomBorder = argb(0xFFCCCCCC);
        c.input = argb(0xFFFDFDFD);
        c.inputFocused = argb(0xFFFFFFFF);
        c.subtleHover = withOpacity(Qt::black, 0.04);
        c.subtlePressed = withOpacity(Qt::black, 0.025);
        c.divider = argb(0xFFE5E5E5);
        c.popup = argb(0xFFFCFCFC);
        c.popupBorder = argb(0xFFDDDDDD);
        c.smoke = withOpacity(Qt::black, 0.3);
        c.accentText = accent;
        c.scrollHandle = argb(0xFF8A8A8A);
        c.critical = argb(0xFFC42B1C);
        c.criticalBackground = argb(0xFFFDE7E9);
        c.caution = argb(0xFF9D5D00);
        c.cautionBackground = argb(0xFFFFF4CE);
        c.success = argb(0xFF0F7B0F);
        c.successBackground = argb(0xFFDFF6DD);
        c.informational = c.accent;
        c.informationalBackground = argb(0xFFF6F6F6);
    } else {
        c.window = argb(0xFF202020);
        c.page = d.scaffoldBackgroundColor.value_or(argb(0xFF272727));
        c.card = d.cardColor.value_or(argb(0xFF2B2B2B));
        c.cardBorder = over(withOpacity(Qt::white, 0.08), c.page);
        c.text = argb(0xFFFFFFFF);
        c.secondaryText = argb(0xFFC8C8C8);
        c.disabledText = argb(0xFF787878);
        c.placeholderText = argb(0xFF9E9E9E);
        c.control = over(withOpacity(Qt::white, 0.07), c.page);
        c.controlHover = over(withOpacity(Qt::white, 0.10), c.page);
        c.controlPressed = over(withOpacity(Qt::white, 0.04), c.page);
        c.controlDisabled = over(withOpacity(Qt::white, 0.04), c.page);
        c.controlBorder = over(withOpacity(Qt::white, 0.09), c.page);
        c.controlBottomBorder = over(withOpacity(Qt::white, 0.16), c.page);
        c.input = over(withOpacity(Qt::white, 0.06), c.page);
        c.inputFocused = over(withOpacity(Qt::black, 0.25), c.page);
        c.subtleHover = withOpacity(Qt::white, 0.06);
        c.subtlePressed = withOpacity(Qt::white, 0.04);
        c.divider = over(withOpacity(Qt::white, 0.09), c.page);
        c.popup = argb(0xFF2C2C2C);
        c.popupBorder = argb(0xFF3F3F3F);
        c.smoke = withOpacity(Qt::black, 0.4);
        c.accentText = mix(c.accent, Qt::white, 0.45);
        c.scrollHandle = argb(0xFF9F9F9F);
        c.critical = argb(0xFFFF99A4);
        c.criticalBackground = argb(0xFF442726);
        c.caution = argb(0xFFFCE100);
        c.cautionBackground = argb(0xFF433519);
        c.success = argb(0xFF6CCB5F);
        c.successBackground = argb(0xFF393D1B);
        c.informational = c.accentText;
        c.informationalBackground = argb(0xFF2F2F2F);
    }
    return c;
}

Theme& Theme::instance() {
    static Theme* theme = new Theme();  // lives as long as the process, like qApp's palette
    return *theme;
}

Theme::Theme() : m_accent(AccentColors::initialAccent()) {
    initAssets();
    m_data.accent = defaultAccent();
    m_colors = resolve(m_data);
}

void Theme::setAccent(const QColor& color) {
    if (color.rgba() == m_accent.rgba())
        return;
    m_accent = color;
    Q_EMIT accentChanged();
}

QColor Theme::filledBackground(ButtonStates states) const {
    const bool greyed =
        (states & ButtonState::Disabled) && !m_data.filledButtonKeepsAccentWhenDisabled;
    if (greyed)
        return m_colors.controlDisabled;
    if (states & ButtonState::Pressed)
        return withOpacity(m_accent, 0.8);
    if (states & ButtonState::Hovered)
        return withOpacity(m_accent, 0.9);
    return m_accent;
}

QColor Theme::filledForeground(ButtonStates states) const {
    const bool greyed =
        (states & ButtonState::Disabled) && !m_data.filledButtonKeepsAccentWhenDisabled;
    return greyed ? m_colors.disabledText : AccentColors::onAccent();
}

namespace {
struct FontFamily {
    const char* name;
    const char* files[4];
};
constexpr FontFamily kFontFamilies[] = {
    {"Geist", {"Geist-Regular", "Geist-Medium", "Geist-SemiBold", "Geist-Bold"}},
    {"Poppins",
     {"Poppins_400Regular", "Poppins_500Medium", "Poppins_600SemiBold", "Poppins_700Bold"}},
};

QString fontPath(const char* file) {
    return QStringLiteral(":/fonts/%1.ttf").arg(QLatin1String(file));
}

// The file's bytes where the program holds them, not a copy: the fonts are stored
// uncompressed, and copying them faulted in as many fresh pages as they fill.
QByteArray resourceBytes(const QString& path) {
    const QResource resource(path);
    if (resource.compressionAlgorithm() != QResource::Compression::NoCompression)
        return resource.uncompressedData();
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                   qsizetype(resource.size()));
}
}  // namespace

void touchEmbeddedFonts() {
    initAssets();
    volatile char sink = 0;
    for (const FontFamily& f : kFontFamilies) {
        for (const char* file : f.files) {
            const QResource resource(fontPath(file));
            const auto* bytes = reinterpret_cast<const char*>(resource.data());
            if (!bytes || resource.compressionAlgorithm() != QResource::Compression::NoCompression)
                continue;
            for (qint64 at = 0; at < resource.size(); at += 4096) sink = char(sink + bytes[at]);
        }
    }
}

namespace {
// Each family's four files are read once, when it is first asked for: reading both at
// start would hold up the first frame for a family that may never be shown.
struct FontLoading {
    std::mutex mutex;
    QStringList claimed;  // loaded, or being loaded by whoever claimed them
    std::shared_future<void> ahead;
    std::atomic<bool> aheadPending{false};
};

FontLoading& fontLoading() {
    static FontLoading loading;
    return loading;
}

// Claims the families named (all when none is) that nobody has claimed yet.
QList<const FontFamily*> claimFamilies(const QString& family) {
    FontLoading& loading = fontLoading();
    const std::lock_guard lock(loading.mutex);
    QList<const FontFamily*> mine;
    for (const FontFamily& f : kFontFamilies) {
        const QString name = QLatin1String(f.name);
        if ((!family.isEmpty() && family != name) || loading.claimed.contains(name))
            continue;
        loading.claimed << name;
        mine << &f;
    }
    return mine;
}

void loadFamilies(const QList<const FontFamily*>& families) {
    for (const FontFamily* f : families) {
        for (const char* file : f->files) {
            const QString path = fontPath(file);
            if (QFontDatabase::addApplicationFontFromData(resourceBytes(path)) < 0)
                qWarning() << "Cannot load font" << path;
        }
    }
}
}  // namespace

void loadEmbeddedFonts(const QString& family) {
    initAssets();
    loadFamilies(claimFamilies(family));
}

void loadEmbeddedFontsAhead(const QString& family, const JobRunner& run) {
    initAssets();
    // Claimed here, on the caller's thread: the theme applied next leaves them alone.
    const QList<const FontFamily*> mine = claimFamilies(family);
    if (mine.isEmpty())
        return;
    auto done = std::make_shared<std::promise<void>>();
    FontLoading& loading = fontLoading();
    {
        const std::lock_guard lock(loading.mutex);
        loading.ahead = done->get_future().share();
        loading.aheadPending = true;
    }
    // A job dropped unrun breaks the promise, which ends the wait as well.
    run([mine, done] {
        loadFamilies(mine);
        // The database filled with the system's fonts here as well, or the GUI thread's
        // first font would do it.
        (void)QFontDatabase::families();
        done->set_value();
    });
}

void waitForEmbeddedFonts() {
    FontLoading& loading = fontLoading();
    if (!loading.aheadPending.load())
        return;
    std::shared_future<void> ahead;
    {
        const std::lock_guard lock(loading.mutex);
        ahead = loading.ahead;
    }
    ahead.wait();
    loading.aheadPending = false;
}

void Theme::apply(const ThemeData& data) {
    loadEmbeddedFonts(data.fontFamily);
    m_data = data;
    if (!m_data.accent.normal.isValid())
        m_data.accent = defaultAccent();
    const bool accentMoved = m_data.accent.normal.rgba() != m_accent.rgba();
    m_accent = m_data.accent.normal;
    m_colors = resolve(m_data);
    const ThemeColors& c = m_colors;

    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? c.disabledText : c.text;
        p.setColor(group, QPalette::Window, c.page);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, c.input);
        p.setColor(group, QPalette::AlternateBase, c.card);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, c.placeholderText);
        p.setColor(group, QPalette::Button, c.control);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        p.setColor(group, QPalette::Highlight, c.accent);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Link, c.accentText);
        p.setColor(group, QPalette::LinkVisited, c.accentText);
        p.setColor(group, QPalette::ToolTipBase, c.popup);
        p.setColor(group, QPalette::ToolTipText, c.text);
        p.setColor(group, QPalette::Light, c.control);
        p.setColor(group, QPalette::Midlight, c.controlHover);
        p.setColor(group, QPalette::Mid, c.controlBorder);
        p.setColor(group, QPalette::Dark, c.controlBottomBorder);
        p.setColor(group, QPalette::Shadow, withOpacity(Qt::black, 0.3));
    }
    m_palette = p;

    if (!m_installed) {
        m_installed = true;
        // Without this the style sheet gives every widget the application palette, cutting
        // off the window palette below.
        QApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
        QApplication::setStyle(new ScrollBarStyle());
        qApp->installEventFilter(this);
    }
    // The palette goes on each window, not on the application: the application palette
    // stays the system's, which the light/dark probe reads.
    for (QWidget* w : QApplication::topLevelWidgets()) polishWindow(w);

    QFont font(m_data.fontFamily);
    font.setPixelSize(14);
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
    setKitColors(c);
    Q_EMIT changed();
    // Set ahead of this theme, the accent was announced already.
    if (accentMoved)
        Q_EMIT accentChanged();
}

void Theme::polishWindow(QWidget* window) const {
    if (m_installed)
        window->setPalette(m_palette);
}

bool Theme::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        // Before a widget is first measured or drawn, its fonts are there.
        waitForEmbeddedFonts();
        auto* w = static_cast<QWidget*>(watched);
        if (m_installed)
            styleKitWidget(w);
        if (w->isWindow() && w->palette().resolveMask() != m_palette.resolveMask()) {
            polishWindow(w);
        } else if (m_installed && !w->isWindow() && !w->testAttribute(Qt::WA_SetPalette)) {
            // A widget made after its window was polished: under the style sheet Qt gives it
            // the application palette instead of resolving its parent's. An empty palette
            // resolves from the parent again; one that is the parent's already is left.
            const QWidget* parent = w->parentWidget();
            if (!parent || !w->palette().isCopyOf(parent->palette()))
                w->setPalette(QPalette());
        }
    } else if (event->type() == QEvent::StyleChange && m_installed && watched->isWidgetType()) {
        // Qt places a tool tip after its polish and gives it a sheet of its own then, an
        // empty comment, in place of the kit's: the kit's goes on again.
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w->inherits("QTipLabel"))
            styleKitWidget(w);
    }
    return false;
}

void followTheme(QObject* owner, const std::function<void()>& apply) {
    apply();
    QObject::connect(&Theme::instance(), &Theme::changed, owner, apply);
}

void setTextStyle(QWidget* widget, int pixelSize, int weight) {
    QFont f;  // only what is set here resolves; the family follows the application font
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    widget->setFont(f);
}

FontWarmUp::FontWarmUp(QList<TextSpec> specs, QObject* parent)
    : QObject(parent), m_left(std::move(specs)) {
    QTimer::singleShot(0, this, &FontWarmUp::next);
}

void FontWarmUp::next() {
    if (m_left.isEmpty())
        return;
    const TextSpec spec = m_left.takeFirst();
    // As a widget styled by setTextStyle resolves it: the application font, sized and weighted.
    QFont font = QApplication::font();
    font.setPixelSize(spec.pixelSize);
    font.setWeight(QFont::Weight(spec.weight));
    (void)QFontMetrics(font).height();
    if (!m_left.isEmpty())
        QTimer::singleShot(0, this, &FontWarmUp::next);
}

TextSpec textSpec(TextStyle style) {
    switch (style) {
        case TextStyle::Caption:
            return {12, 400};
        case TextStyle::Body:
            return {14, 400};
        case TextStyle::BodyStrong:
            return {14, 600};
        case TextStyle::Subtitle:
            return {20, 600};
        case TextStyle::Title:
            return {28, 600};
        case TextStyle::TitleLarge:
            return {40, 600};
    }
    return {14, 400};
}

void setTextStyle(QWidget* widget, TextStyle style) {
    const TextSpec spec = textSpec(style);
    setTextStyle(widget, spec.pixelSize, spec.weight);
}

QFont textFont(TextStyle style, QFont base) {
    const TextSpec spec = textSpec(style);
    base.setPixelSize(spec.pixelSize);
    base.setWeight(QFont::Weight(spec.weight));
    return base;
}

}  // namespace fluent
