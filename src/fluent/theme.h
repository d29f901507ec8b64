#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace fluent {

enum class Brightness { Light, Dark };

// Interaction state of a button at the moment it is drawn.
enum class ButtonState { None = 0, Hovered = 1, Pressed = 2, Disabled = 4, Focused = 8 };
Q_DECLARE_FLAGS(ButtonStates, ButtonState)

// An accent colour with its seven named shades.
struct AccentColor {
    QColor darkest, darker, dark, normal, light, lighter, lightest;
};

// What the application asks of the kit's look; anything left unset keeps the kit's default
// for the brightness.
struct ThemeData {
    Brightness brightness = Brightness::Light;
    QString fontFamily = QStringLiteral("Geist");
    AccentColor accent;                             // default: the kit's blue
    std::optional<QColor> scaffoldBackgroundColor;  // page background
    std::optional<QColor> cardColor;
    // A disabled filled button keeps the accent and its white label instead of greying out.
    bool filledButtonKeepsAccentWhenDisabled = false;

    bool isDark() const { return brightness == Brightness::Dark; }
};

// The resolved colours every kit widget paints with.
struct ThemeColors {
    QColor window;  // title bar and navigation pane
    QColor page;    // content area behind pages
    QColor card, cardBorder;
    QColor text, secondaryText, disabledText, placeholderText;
    QColor control, controlHover, controlPressed, controlDisabled;
    QColor controlBorder, controlBottomBorder;
    QColor input, inputFocused;
    QColor subtleHover, subtlePressed;
    QColor divider;
    QColor popup, popupBorder;
    QColor smoke;       // layer behind a modal dialog
    QColor accent;      // accent.normal
    QColor accentText;  // accent readable as text on the page
    QColor scrollHandle;
    QColor critical, criticalBackground;
    QColor caution, cautionBackground;
    QColor success, successBackground;
    QColor informational, informationalBackground;
};

// The theme of the running application. Applying a theme restyles every widget in place
// (palette of each window, one application style sheet, the font) and emits changed();
// nothing is recreated. Kit widgets read colours() when they paint.
//
// The theme also holds the window accent, which accent-painted widgets read when they draw.
// The accent may change ahead of the theme built from it: setAccent() announces a new accent
// with accentChanged() at once, and the apply() that follows restyles without announcing it
// again, so one change of accent is one notification and one restyle.
class Theme : public QObject {
    Q_OBJECT
public:
    static Theme& instance();

    // Takes the accent of `data` as the window accent.
    void apply(const ThemeData& data);
    const ThemeData& data() const { return m_data; }
    // As resolved by the last apply().
    const ThemeColors& colors() const { return m_colors; }
    bool isDark() const { return m_data.isDark(); }

    // The window accent as it was set, its alpha kept; the kit's initial accent until the
    // application sets one.
    const QColor& accent() const { return m_accent; }
    // Emits accentChanged() when the colour differs from the accent in all 32 bits.
    void setAccent(const QColor& color);

    // Filled-button colours for a state, from the accent as it is now.
    QColor filledBackground(ButtonStates states) const;
    QColor filledForeground(ButtonStates states) const;

    // The kit's default accent swatch (blue 0xFF0078D4).
    static AccentColor defaultAccent();
    static ThemeColors resolve(const ThemeData& data);

Q_SIGNALS:
    void changed();
    void accentChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Theme();
    void polishWindow(QWidget* window) const;

    ThemeData m_data;
    ThemeColors m_colors;
    QPalette m_palette;
    bool m_installed = false;
    QColor m_accent;
};

// Runs `apply` now and again after each theme change while `owner` lives: for the colours
// a widget takes from the theme itself (a style sheet, a palette role, a tone), which the
// theme's own restyle cannot reach.
void followTheme(QObject* owner, const std::function<void()>& apply);

// The kit's type ramp (pixel sizes 12, 14, 14 semibold, 20, 28, 40).
enum class TextStyle { Caption, Body, BodyStrong, Subtitle, Title, TitleLarge };

// Sets size and weight only, so the family keeps following the theme's font.
void setTextStyle(QWidget* widget, TextStyle style);
// Same, with an explicit pixel size and weight.
void setTextStyle(QWidget* widget, int pixelSize, int weight = 400);

// A pixel size and weight of text, as setTextStyle sets them.
struct TextSpec {
    int pixelSize;
    int weight = 400;
};
TextSpec textSpec(TextStyle style);
// `base` in a text style, for a widget that draws its texts itself.
QFont textFont(TextStyle style, QFont base);

// While it lives, makes the font of one text style each time the event loop comes round, so
// that widgets set in them later find their fonts made. For a wait the GUI thread would spend
// idle (a page's data read before the page is built); a style made twice costs nothing.
class FontWarmUp : public QObject {
public:
    explicit FontWarmUp(QList<TextSpec> specs, QObject* parent = nullptr);

private:
    void next();

    QList<TextSpec> m_left;
};

// Registers the embedded resources (fonts, icons, images) of the static UI library; safe to
// call more than once.
void initAssets();
// An embedded PNG (":/images/..."), read as PNG without probing: a probe loads every image
// format plugin first. Safe on any thread.
QImage readEmbeddedPng(const QString& path);
// An embedded picture kept as bare premultiplied RGBA bytes, row after row, of `size`: no
// decoding, the image reads the program's own memory. Null when the file is not that.
QImage readEmbeddedPixels(const QString& path, QSize size);
// Loads the embedded font files of `family` (Geist or Poppins), or of both when none is
// named; each family once. Safe on any thread once the application object exists; a family
// left to loadEmbeddedFontsAhead is skipped here.
void loadEmbeddedFonts(const QString& family = {});
// Hands `run` the job of loading the files of `family`, for another thread to run once the
// system's font configuration is read, while the GUI thread goes on building. Every widget
// waits for them before it is first polished, so nothing is measured or drawn without them.
using JobRunner = std::function<void(std::function<void()>)>;
void loadEmbeddedFontsAhead(const QString& family, const JobRunner& run);
// Returns once the files loading ahead are loaded; at once when none are.
void waitForEmbeddedFonts();
// Reads through the embedded font files once, so the memory they live in is mapped before
// they are loaded. For another thread at start: the first frame waits for the fonts.
void touchEmbeddedFonts();

// The colour `c` with its alpha replaced by round(opacity × 255).
QColor withOpacity(const QColor& c, double opacity);
// `c` as a style sheet colour, its alpha kept.
QString css(const QColor& c);

}  // namespace fluent

Q_DECLARE_OPERATORS_FOR_FLAGS(fluent::ButtonStates)
