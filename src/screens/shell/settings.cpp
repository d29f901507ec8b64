/*
 * Builds the settings page once, in the constructor, and from then on only rewrites its widgets
 * from the school and settings stores. A change in either store starts a zero-interval timer, and
 * its timeout runs refresh, which copies the stores' state into the cards. Clicks go the other
 * way: they start a store call or one of the page's coroutines without waiting for it, and the
 * outcome comes back through the same refresh. The coroutines keep a guarded pointer to the page,
 * because it may be destroyed while they wait. The classes at the top draw the colour palette and
 * wrap it to the width it gets.
 */
#include "screens/shell/settings.h"

#include "components/form_fields.h"
#include "components/logo_picker.h"
#include "components/school_fields.h"
#include "components/text_views.h"
#include "components/tutorials_dialog.h"
#include "context/app_context.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/text_box.h"
#include "fluent/theme.h"
#include "models/school_model.h"
#include "platform/async.h"
#include "providers/school_provider.h"
#include "providers/settings_provider.h"
#include "services/update_checker.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor kGrey = fluent::AccentColors::grey();
const QColor kSwatchBorder = fluent::AccentColors::borderGrey();

constexpr int kSwatchSide = 28;
// Measured between the squares, not the widgets: a swatch widget is 28 + 2 * 3 = 34 units wide but
// the next one starts after 28 + 4 = 32, so two neighbours share a strip of 2 units.
constexpr int kSwatchGap = 4;
// Room around a swatch for the shadow of the chosen one; neighbours overlap in it.
constexpr int kShadowRoom = 3;
constexpr int kSwatchAreaMaxHeight = 160;

// Pads with zeros on the left up to `digits`, so hex(0xFF, 6) gives "0000FF". A longer number is
// not cut, which is why the caller masks off the alpha itself.
QString hex(quint32 value, int digits) {
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QLabel* greyText(const QString& text) {
    QLabel* label = fluent::plainLabel(text, 14, 400, kGrey);
    label->setWordWrap(true);
    return label;
}

// One colour of the palette: a rounded square that is marked while it is the accent.
class Swatch : public QAbstractButton {
public:
    // The name carries all eight digits and the tooltip only the last six: 0xFF102030 is named
    // "swatch:FF102030" and shows "#102030".
    Swatch(quint32 argb, QWidget* parent) : QAbstractButton(parent), m_argb(argb) {
        setFixedSize(kSwatchSide + 2 * kShadowRoom, kSwatchSide + 2 * kShadowRoom);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("swatch:") + hex(argb, 8));
        setToolTip(QStringLiteral("#") + hex(argb & 0xFFFFFF, 6));
    }
    quint32 argb() const { return m_argb; }
    // The mark lives in the dynamic property "selected", which reads as false until it is first
    // set. The early return matters because each refresh calls this on the whole palette, and only
    // the swatches whose mark changes should repaint.
    void setMarked(bool marked) {
        if (marked == property("selected").toBool())
            return;
        setProperty("selected", marked);
        update();
    }

protected:
    // Only the square takes clicks. The margin around it is there for the shadow and overlaps the
    // neighbour's margin, so a click in it belongs to neither colour.
    bool hitButton(const QPoint& pos) const override { return square().contains(pos); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = QColor::fromRgba(m_argb);
        const QRectF box = square();
        const bool marked = property("selected").toBool();
        if (marked) {
            // A soft shadow of its own colour: opacity 0.4, spread 1, blurred over 4 units.
            p.setPen(Qt::NoPen);
            // Four rounded squares are stacked from the largest to the smallest. They grow by 3,
            // 2.5, 2 and 1.5 units with opacities 0.04, 0.08, 0.12 and 0.16, so the colour gathers
            // towards the square. The largest growth equals kShadowRoom; a wider one would be cut
            // off at the widget's edge.
            for (int i = 4; i >= 1; --i) {
                QColor shade = color;
                shade.setAlphaF(0.4 * (5 - i) / 5.0 / 2.0);
                p.setBrush(shade);
                const double grow = 1.0 + i * 0.5;
                p.drawRoundedRect(box.adjusted(-grow, -grow, grow, grow), 4 + grow, 4 + grow);
            }
        }
        p.setBrush(color);
        if (marked) {
            // A pen is centred on its path, so the box is drawn in by half the pen's width to keep
            // the outer edge on the square. The radius shrinks with it, 3 plus 1 giving the same
            // outer corner of 4 as an unmarked swatch.
            p.setPen(QPen(fluent::AccentColors::onAccent(), 2));
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
            const QPixmap check =
                fluent::FluentIcon::pixmap(Icon::Checkmark, fluent::AccentColors::onAccent(), 14);
            // Half of the 14 unit icon is taken off the centre on both axes to centre it.
            p.drawPixmap(QPointF(box.center().x() - 7, box.center().y() - 7), check);
        } else {
            p.setPen(QPen(kSwatchBorder, 0.5));
            p.drawRoundedRect(box.adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
        }
    }

private:
    // The coloured part in the widget's own coordinates, used for both painting and hit testing so
    // that the two agree.
    QRectF square() const { return QRectF(kShadowRoom, kShadowRoom, kSwatchSide, kSwatchSide); }
    quint32 m_argb;
};

// Lays the swatches out in rows, 4 units apart, wrapping at its width.
class SwatchFlow : public QWidget {
public:
    using QWidget::QWidget;
    // Takes the swatch over as a child but does not place it. Positions are given out in
    // resizeEvent only, so the swatches are added before the flow gets its size.
    void add(QWidget* swatch) {
        swatch->setParent(this);
        m_items.append(swatch);
    }
    static int step() { return kSwatchSide + kSwatchGap; }
    // A row of n swatches needs n * 32 + 2 units: the last one has no gap after it, but there is
    // shadow room at both ends. A width of 322 therefore holds 10 columns and 321 only 9. The
    // lower bound of one keeps the divisions by this number valid at very small widths.
    int columns(int width) const {
        return std::max(1, (width - 2 * kShadowRoom + kSwatchGap) / step());
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int cols = columns(width);
        // Division rounded up: 21 swatches in 10 columns make (21 + 9) / 10 = 3 rows, and the
        // height is then 3 * 32 - 4 + 6 = 98.
        const int rows = int((m_items.size() + cols - 1) / cols);
        return rows * step() - kSwatchGap + 2 * kShadowRoom;
    }
    QSize sizeHint() const override {
        // Ten columns are the preferred width, 322 units; the real width comes from the scroll
        // area around it.
        const int w = 10 * step() - kSwatchGap + 2 * kShadowRoom;
        return {w, heightForWidth(w)};
    }
    QSize minimumSizeHint() const override {
        return {kSwatchSide + 2 * kShadowRoom, kSwatchSide + 2 * kShadowRoom};
    }

protected:
    // Must use the same column count as heightForWidth, or rows would fall outside the reported
    // height. With 10 columns the item at index 12 goes to column 2 of row 1, at (64, 32).
    void resizeEvent(QResizeEvent* e) override {
        const int cols = columns(e->size().width());
        for (int i = 0; i < m_items.size(); ++i)
            m_items[i]->move((i % cols) * step(), (i / cols) * step());
    }

private:
    QList<QWidget*> m_items;
};

// Scrolls the swatches once they need more than 160 units.
class SwatchArea : public QScrollArea {
public:
    explicit SwatchArea(SwatchFlow* flow) : m_flow(flow) {
        setFrameShape(QFrame::NoFrame);
        // The flow is resized along with the viewport, which is what makes it wrap again at a new
        // width; no horizontal bar is needed for that reason.
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(flow);
        // With a fixed vertical policy the layout gives the area exactly the height of its size
        // hint, so sizeHint alone decides when scrolling begins.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // These two come after setWidget, because QScrollArea turns the background filling of its
        // widget on there. With it off, the card's own colour shows between the swatches.
        viewport()->setAutoFillBackground(false);
        flow->setAutoFillBackground(false);
    }
    // The height depends on the width the viewport has now, with one swatch's side as the least.
    // At 322 units, 21 swatches ask for 98, while 60 would need 6 rows or 190 and are held at 160,
    // the rest being scrolled.
    QSize sizeHint() const override {
        const int width = std::max(viewport()->width(), kSwatchSide);
        return {m_flow->sizeHint().width(),
                std::min(kSwatchAreaMaxHeight, m_flow->heightForWidth(width))};
    }
    QSize minimumSizeHint() const override { return {kSwatchSide, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        // A new width can change the number of rows and with it the wanted height, which the
        // layout has to be told. The comparison ends the exchange once the height fits; without it
        // each resize would ask for another layout pass.
        if (sizeHint().height() != height())
            updateGeometry();
    }

private:
    SwatchFlow* m_flow;
};

ElidingLabel* summaryLine(const QString& name, int pixelSize, int weight,
                          const QColor& color = {}) {
    auto* label = new ElidingLabel();
    label->setObjectName(name);
    fluent::setTextStyle(label, pixelSize, weight);
    // The default argument is an invalid QColor, which stands for leaving the label's colour
    // alone.
    if (color.isValid())
        fluent::setTextColor(label, color);
    return label;
}

// Two widgets side by side sharing the width equally.
QWidget* pairRow(QWidget* first, QWidget* second, int spacing) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : {first, second}) {
        // Ignoring the horizontal size hints lets the equal stretch alone divide the row.
        // Otherwise the widget with the longer text could take more than its half. The vertical
        // policy is kept, so the heights still follow the content.
        w->setSizePolicy(QSizePolicy::Ignored, w->sizePolicy().verticalPolicy());
        layout->addWidget(w, 1);
    }
    return row;
}

QWidget* labelled(const QString& label, QWidget* field) {
    // The box has no parent yet; it takes over the label and the field through its layout, and is
    // itself adopted when the caller adds it to one.
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(fluent::plainLabel(label, 14, 500));
    column->addWidget(field);
    return box;
}

}  // namespace

Settings::Settings(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Settings"), true, parent),
      m_context(context),
      m_school(context.schoolProvider()),
      m_settings(context.settingsProvider()),
      m_refresh(new QTimer(this)) {
    setObjectName(QStringLiteral("settingsPage"));
    QVBoxLayout* body = bodyLayout();
    body->setContentsMargins(16, 0, 16, 16);
    body->setSpacing(16);

    // The builders fill the member pointers that loadSchoolData and refresh use without a null
    // check, so all four rows and the error bar have to exist before either runs.
    body->addWidget(buildSchoolCard());
    body->addWidget(buildThemeSettings());
    body->addWidget(pairRow(buildTutorialsSection(), buildResetSection(), 20));
    body->addWidget(pairRow(buildUpdatesSection(), buildDatabaseSection(), 20));

    m_errorBar = new fluent::InfoBar(QStringLiteral("Error"), {}, fluent::InfoBarSeverity::Error);
    m_errorBar->setObjectName(QStringLiteral("settingsErrorBar"));
    m_errorBar->setManualClose(true);
    // Closing only clears the error in the store. The bar itself is hidden by refreshSettings when
    // it finds no error, so the store stays the one source of what is shown.
    connect(m_errorBar, &fluent::InfoBar::closeRequested, this,
            [this] { m_settings.clearError(); });
    body->addWidget(m_errorBar);
    body->addStretch(1);

    // One refresh per turn of the event loop, however many notifications came.
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &Settings::refresh);
    // The casts give both stores the one type that the list needs. Starting a single-shot timer
    // that is already running restarts it, so several changes in a row still end in one timeout.
    for (Provider* store : {static_cast<Provider*>(&m_school), static_cast<Provider*>(&m_settings)})
        connect(store, &Provider::changed, m_refresh, qOverload<>(&QTimer::start));

    // Fills the form for the first time. Later store changes do not pass through here, so a
    // refresh cannot overwrite what the user is typing. The direct refresh that follows shows the
    // current state without waiting for a first notification.
    loadSchoolData();
    refresh();
}

Settings::~Settings() = default;

// The comparison is exact, case included, so "light" would get the same icon as "System".
fluent::Glyph Settings::getThemeIcon(const QString& mode) {
    if (mode == u"Light")
        return Icon::WeatherSunny;
    if (mode == u"Dark")
        return Icon::WeatherMoon;
    return Icon::Settings;  // "System" and any other word
}

// Both `content` and `trailing` may be null. The school card passes no content, because it adds
// two alternating bodies to the returned card's layout itself.
fluent::Card* Settings::buildSectionCard(const QString& title, const fluent::Glyph& icon,
                                         QWidget* content, QWidget* trailing) {
    auto* card = new fluent::Card();
    card->setPadding(16);
    card->layout()->setSpacing(12);
    auto* heading = new QHBoxLayout();
    heading->setSpacing(8);
    heading->addWidget(new fluent::IconView(icon, 18));
    QLabel* titleLabel = fluent::plainLabel(title, 16, 600);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    // The title takes all the spare width, which pushes a trailing widget to the right edge.
    heading->addWidget(titleLabel, 1);
    if (trailing)
        heading->addWidget(trailing);
    card->layout()->addLayout(heading);
    if (content)
        card->layout()->addWidget(content);
    return card;
}

// The card holds the summary and the form one under the other. Both are kept for the life of the
// page, and refreshSchool shows at most one of them, depending on m_formOpen.
QWidget* Settings::buildSchoolCard() {
    m_formToggle = new fluent::Button(fluent::Glyph(Icon::Edit), QStringLiteral("Update School"));
    m_formToggle->setObjectName(QStringLiteral("schoolFormToggle"));
    m_formToggle->setIconPixelSize(16);
    connect(m_formToggle, &QAbstractButton::clicked, this, [this] { setFormOpen(!m_formOpen); });
    fluent::Card* card = buildSectionCard(QStringLiteral("School Information"), Icon::HatGraduation,
                                          nullptr, m_formToggle);
    card->setObjectName(QStringLiteral("schoolCard"));

    m_summary = new QWidget();
    m_summary->setObjectName(QStringLiteral("schoolSummary"));
    auto* summary = new QVBoxLayout(m_summary);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(6);
    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    m_summaryLogo = new LogoBox(m_context.images(), 40, 6, false);
    m_summaryLogo->setObjectName(QStringLiteral("summaryLogo"));
    top->addWidget(m_summaryLogo);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    // The school's texts are cut to the card, so no length of them can widen the window.
    m_summaryName = summaryLine(QStringLiteral("summaryName"), 18, 600);
    m_summaryEmail = summaryLine(QStringLiteral("summaryEmail"), 14, 400, kGrey);
    names->addWidget(m_summaryName);
    names->addWidget(m_summaryEmail);
    top->addLayout(names, 1);
    summary->addLayout(top);
    m_summaryAddress = new ElidedLabel({}, 3);
    m_summaryAddress->setObjectName(QStringLiteral("summaryAddress"));
    m_summaryAddress->setColor(kGrey);
    m_summaryPhone = summaryLine(QStringLiteral("summaryPhone"), 14, 400, kGrey);
    summary->addWidget(m_summaryAddress);
    summary->addWidget(m_summaryPhone);
    card->layout()->addWidget(m_summary);

    m_form = buildSchoolForm();
    // Hidden from the start to match m_formOpen, which begins as false.
    m_form->hide();
    card->layout()->addWidget(m_form);
    return card;
}

// The website and the principal's name are boxes of the page itself and not part of SchoolFields.
// Loading and saving therefore each handle two sources, and a field added here has to be added to
// loadSchoolData and updateSchoolDetails too.
QWidget* Settings::buildSchoolForm() {
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("schoolForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(16);
    m_fields = new SchoolFields(m_context.fileDialogs(), m_context.images(), form);
    column->addWidget(m_fields);

    m_website =
        new fluent::TextFormBox(QStringLiteral("Website"), QStringLiteral("Enter website URL"));
    m_website->setObjectName(QStringLiteral("websiteBox"));
    m_principal = new fluent::TextFormBox(QStringLiteral("Principal Name"),
                                          QStringLiteral("Enter principal name"));
    m_principal->setObjectName(QStringLiteral("principalNameBox"));
    column->addWidget(pairRow(m_website, m_principal, 16));

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new fluent::Button(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelSchoolButton"));
    // Cancelling only closes the form. The edited texts stay in the hidden boxes until setFormOpen
    // loads the stored school again at the next opening.
    connect(cancel, &QAbstractButton::clicked, this, [this] { setFormOpen(false); });
    m_updateSchool = new fluent::FilledButton(QStringLiteral("Update School"));
    m_updateSchool->setObjectName(QStringLiteral("updateSchoolButton"));
    connect(m_updateSchool, &QAbstractButton::clicked, this,
            [this] { detach(updateSchoolDetails()); });
    buttons->addWidget(cancel);
    buttons->addWidget(m_updateSchool);
    column->addLayout(buttons);
    fluent::setDefaultButton(form, m_updateSchool);
    return form;
}

// There is no button to apply these choices: a click on a swatch or a pick in a box goes straight
// to the settings store, and refreshSettings then shows what the store holds.
QWidget* Settings::buildThemeSettings() {
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);

    auto* colors = new QWidget();
    auto* colorColumn = new QVBoxLayout(colors);
    colorColumn->setContentsMargins(0, 0, 0, 0);
    colorColumn->setSpacing(8);
    colorColumn->addWidget(fluent::plainLabel(QStringLiteral("Primary Color"), 14, 500));
    auto* flow = new SwatchFlow();
    for (quint32 argb : SettingsProvider::availableColors()) {
        auto* swatch = new Swatch(argb, flow);
        flow->add(swatch);
        // Kept as plain buttons, because Swatch is known only inside this source file and the
        // header cannot name it. refreshSettings casts them back, so nothing but a Swatch may be
        // put in this list.
        m_swatches.append(swatch);
        // Choosing the colour already chosen writes it again.
        connect(swatch, &QAbstractButton::clicked, this,
                [this, argb] { detach(m_settings.setPrimaryColor(argb)); });
    }
    auto* area = new SwatchArea(flow);
    area->setObjectName(QStringLiteral("swatchArea"));
    colorColumn->addWidget(area);
    // The palette's preferred width of 322 units is ignored here, so the palette takes what its
    // share of the row leaves and wraps to that, instead of forcing the page wider.
    colors->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(colors, 3);

    m_themeMode = new fluent::ComboBox();
    m_themeMode->setObjectName(QStringLiteral("themeModeBox"));
    // The mode's word is both the value and the visible text, so the value that comes back from
    // the box can be handed to the store as it is.
    for (const QString& mode : SettingsProvider::themeModes())
        m_themeMode->addOption(mode, mode, getThemeIcon(mode));
    connect(m_themeMode, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& v) { detach(m_settings.setThemeMode(v.toString())); });
    m_fontFamily = new fluent::ComboBox();
    m_fontFamily->setObjectName(QStringLiteral("fontFamilyBox"));
    // Each name is written in its own font, so every family must be at hand.
    fluent::loadEmbeddedFonts();
    const QStringList& fonts = SettingsProvider::availableFonts();
    // The font is set by position, which works because the options are added in the order of the
    // list, one for each index.
    for (int i = 0; i < fonts.size(); ++i) {
        m_fontFamily->addOption(fonts[i], fonts[i]);
        m_fontFamily->setOptionFont(i, QFont(fonts[i]));
    }
    connect(m_fontFamily, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& v) { detach(m_settings.setFontFamily(v.toString())); });
    // Side by side, each as wide as its longest entry needs, however narrow its part of the row.
    auto* choices = new QWidget();
    auto* choiceRow = new QHBoxLayout(choices);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    choiceRow->setSpacing(20);
    choiceRow->addWidget(labelled(QStringLiteral("Theme Mode"), m_themeMode), 1);
    choiceRow->addWidget(labelled(QStringLiteral("Font Family"), m_fontFamily), 1);
    row->addWidget(choices, 1, Qt::AlignTop);

    fluent::Card* card = buildSectionCard(QStringLiteral("Theme Settings"), Icon::Color, content);
    card->setObjectName(QStringLiteral("themeSettingsCard"));
    return card;
}

QWidget* Settings::buildTutorialsSection() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        greyText(QStringLiteral("Learn how to use Halcyn with our comprehensive video tutorials")));
    auto* watch =
        new fluent::FilledButton(fluent::Glyph(Icon::Video), QStringLiteral("Watch Tutorials"));
    watch->setObjectName(QStringLiteral("watchTutorialsButton"));
    watch->setIconPixelSize(16);
    connect(watch, &QAbstractButton::clicked, this, [this] {
        const TutorialsDialog::Services services{m_context.tutorialProvider(), m_context.network(),
                                                 m_context.launcher()};
        detach(TutorialsDialog::present(services, m_context.timings(), this));
    });
    // Aligned left, the button keeps its own width instead of filling the column. The stretch
    // after it takes the spare height when the card beside this one is taller.
    column->addWidget(watch, 0, Qt::AlignLeft);
    column->addStretch(1);
    return buildSectionCard(QStringLiteral("Video Tutorials"), Icon::Video, content);
}

QWidget* Settings::buildResetSection() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(greyText(QStringLiteral("Reset all app settings to default")));
    auto* reset = new fluent::Button(QStringLiteral("Reset All Settings"));
    reset->setObjectName(QStringLiteral("resetSettingsButton"));
    connect(reset, &QAbstractButton::clicked, this, [this] { detach(resetSettings()); });
    column->addWidget(reset, 0, Qt::AlignLeft);
    column->addStretch(1);
    return buildSectionCard(QStringLiteral("Reset"), Icon::ArrowClockwise, content);
}

QWidget* Settings::buildUpdatesSection() {
    QLabel* version =
        fluent::plainLabel(QStringLiteral("Current Version: ") + UpdateChecker::currentVersion, 14);
    version->setObjectName(QStringLiteral("currentVersion"));
    auto* check = new fluent::FilledButton(fluent::Glyph(Icon::ArrowClockwise),
                                           QStringLiteral("Check for Updates"));
    check->setObjectName(QStringLiteral("checkForUpdatesButton"));
    check->setIconPixelSize(16);
    // window() is asked at the click and not while building, since the page is not yet in its
    // final window when its constructor runs.
    connect(check, &QAbstractButton::clicked, this, [this] {
        detach(m_context.updateChecker().checkForUpdateFromButton(m_context.updateUi(window())));
    });
    // Halves while both fit; the button never narrower than its label.
    auto* halves = new QWidget();
    auto* row = new QHBoxLayout(halves);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(version, 1);
    auto* right = new QWidget();
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    rightRow->addStretch(1);
    rightRow->addWidget(check);
    row->addWidget(right, 1);
    return buildSectionCard(QStringLiteral("App Updates"), Icon::ArrowSyncCircle, halves);
}

// Both buttons are kept as members because refreshSettings disables them together while the
// settings store is busy, so an export and an import cannot be started from here at the same time.
QWidget* Settings::buildDatabaseSection() {
    m_export = new fluent::FilledButton(QStringLiteral("Export Database"));
    m_export->setObjectName(QStringLiteral("exportDatabaseButton"));
    connect(m_export, &QAbstractButton::clicked, this, [this] { detach(exportDatabase()); });
    m_import = new fluent::Button(QStringLiteral("Import Database"));
    m_import->setObjectName(QStringLiteral("importDatabaseButton"));
    connect(m_import, &QAbstractButton::clicked, this, [this] { detach(importDatabase()); });
    return buildSectionCard(QStringLiteral("Database Management"), Icon::Database,
                            pairRow(m_export, m_import, 10));
}

// Copies the stored school into the form. Without a school the boxes keep what they hold, and an
// optional text that is absent becomes an empty box.
void Settings::loadSchoolData() {
    const SchoolPtr& school = m_school.school();
    if (!school)
        return;
    m_fields->readFrom(*school);
    m_website->setText(school->website.value_or(QString()));
    m_principal->setText(school->principalName.value_or(QString()));
}

// The toggle, the cancel button and a successful update all come through here, the one place that
// changes m_formOpen. It refreshes the card directly, because opening or closing the form is no
// change in a store and would start no timer.
void Settings::setFormOpen(bool open) {
    // Opening drops edits that were never saved.
    if (open)
        loadSchoolData();
    m_formOpen = open;
    refreshSchool();
}

void Settings::refresh() {
    refreshSchool();
    refreshSettings();
}

void Settings::refreshSchool() {
    m_formToggle->setText(m_formOpen ? QStringLiteral("Collapse")
                                     : QStringLiteral("Update School"));
    m_formToggle->setGlyph(fluent::Glyph(m_formOpen ? Icon::ChevronUp : Icon::Edit));
    m_form->setVisible(m_formOpen);

    const SchoolPtr& school = m_school.school();
    // With the form closed and no school stored, neither body is visible and the card is just its
    // heading.
    m_summary->setVisible(!m_formOpen && school);
    if (school) {
        m_summaryLogo->setPath(school->logoPath);
        m_summaryLogo->setVisible(school->logoPath.has_value());
        m_summaryName->setText(school->name);
        m_summaryEmail->setText(school->email);
        m_summaryAddress->setText(school->address);
        m_summaryPhone->setText(QStringLiteral("Phone: ") + school->phone);
        // Tested on the number itself, because the label's text is never empty: it has the "Phone:
        // " prefix even without a number.
        m_summaryPhone->setVisible(!school->phone.isEmpty());
    }

    // While the store is loading the button is off, so a second click cannot start another update
    // beside the first.
    const bool busy = m_school.isLoading();
    m_updateSchool->setEnabled(!busy);
    m_updateSchool->setBusy(busy, QStringLiteral("Updating..."));
}

void Settings::refreshSettings() {
    const quint32 accent = m_settings.primaryColor();
    for (QAbstractButton* b : m_swatches) {
        // Valid because buildThemeSettings is the only place that fills the list, and it adds
        // Swatch objects only.
        auto* swatch = static_cast<Swatch*>(b);
        swatch->setMarked(swatch->argb() == accent);
    }
    m_themeMode->setValue(m_settings.themeMode());
    m_fontFamily->setValue(m_settings.fontFamily());

    // One loading flag covers everything the settings store does, so the export button shows the
    // busy state during an import as well.
    const bool busy = m_settings.isLoading();
    m_export->setEnabled(!busy);
    m_import->setEnabled(!busy);
    m_export->setBusy(busy, {}, 20);

    const std::optional<QString>& error = m_settings.error();
    m_errorBar->setVisible(error.has_value());
    m_errorBar->setMessage(error.value_or(QString()));
    // Below the last section the notification is out of view where the window is short: a new
    // failure, or one that an export or import ends with again, scrolls down to it.
    const bool ended = m_wasBusy && !busy;
    if (error && (error != m_shownError || ended))
        bringIntoView(m_errorBar);
    // Stored last, since the test above compares with the values of the previous refresh.
    m_shownError = error;
    m_wasBusy = busy;
}

QCoro::Task<> Settings::updateSchoolDetails() {
    // Becomes null when the page is destroyed. After a co_await it has to be checked before any
    // member is touched, as the coroutine can resume without the page.
    QPointer self(this);
    if (!m_fields->validate())
        co_return;
    // Held by value across the wait: the checks after it need to know whether there was a school
    // before the update, whatever the store holds by then.
    const SchoolPtr stored = m_school.school();
    // Starts as a new model rather than a copy of the stored one, so a value that the form does
    // not write has to be carried over by hand, as createdAt is below.
    SchoolModel school;
    m_fields->writeTo(school);
    school.website = trimmedOrNone(m_website->text());
    school.principalName = trimmedOrNone(m_principal->text());
    // An update keeps the time the school was first stored.
    if (stored)
        school.createdAt = stored->createdAt;
    const bool updated = co_await m_school.updateSchool(school);
    if (!self)
        co_return;
    if (updated) {
        // Only success closes the form. After a failure it stays open with the typed texts, so the
        // user can correct them and try again.
        setFormOpen(false);
        fluent::showInfoBar(this, QStringLiteral("Success"),
                            QStringLiteral("School information updated successfully!"),
                            fluent::InfoBarSeverity::Success);
        co_return;
    }
    // Without a school the update is refused with no error of its own.
    const std::optional<QString> error = m_school.error();
    if (!stored || !error)
        co_return;
    // Nothing of the page is used after this wait, so no further check of the guard is needed.
    co_await fluent::ContentDialog::inform(
        window(), QStringLiteral("Error"),
        QStringLiteral("Failed to update school details: ") + *error);
}

QCoro::Task<> Settings::resetSettings() {
    QPointer self(this);
    const bool yes = co_await fluent::ContentDialog::confirm(
        window(), QStringLiteral("Reset Settings"),
        QStringLiteral("Are you sure you want to reset all settings to default values? This "
                       "action cannot be undone."),
        QStringLiteral("Reset"));
    // The page can be destroyed while the question stands open, so a yes alone is not enough to go
    // on: m_settings is reached through the page.
    if (!yes || !self)
        co_return;
    // The guard is tested first afterwards, because asking the store for its error goes through a
    // member of the page.
    co_await m_settings.resetSettings();
    // A failed reset shows in the page's error notification instead.
    if (!self || m_settings.error())
        co_return;
    fluent::showInfoBar(this, QStringLiteral("Settings Reset"),
                        QStringLiteral("All settings have been reset to default values"),
                        fluent::InfoBarSeverity::Info);
}

// The success message is the only thing shown from here. When the store returns false this ends
// silently, and an error that it keeps reaches the user through refreshSettings and the error bar.
QCoro::Task<> Settings::exportDatabase() {
    QPointer self(this);
    const bool exported = co_await m_settings.exportDatabase();
    if (!self || !exported)
        co_return;
    fluent::showInfoBar(this, QStringLiteral("Success"),
                        QStringLiteral("Database exported successfully"),
                        fluent::InfoBarSeverity::Success);
}

// Works like exportDatabase. The page's widgets are not updated here; they follow the stores' own
// change notifications.
QCoro::Task<> Settings::importDatabase() {
    QPointer self(this);
    // Every store has read the imported file when it returns, whether the page is left or not.
    const bool imported = co_await m_settings.importDatabase();
    if (!self || !imported)
        co_return;
    fluent::showInfoBar(this, QStringLiteral("Success"),
                        QStringLiteral("Database imported successfully"),
                        fluent::InfoBarSeverity::Success);
}
