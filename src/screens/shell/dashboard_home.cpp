/*
 * Builds the page's widgets in the constructor and afterwards writes new texts, colours and icons
 * into them, adding list lines as entries first need them. A store's change notice goes through
 * scheduleRefresh, which collects the affected sections as bits in m_dirty and starts one
 * zero-delay timer for them. When that fires, refresh gathers the stores' figures, has the
 * dashboard functions turn them into cards and entries, and passes each result to the show method
 * of its section. The build methods have to run before the first refresh, because the show methods
 * write through the pointers and lists they fill.
 */
#include "screens/shell/dashboard_home.h"

#include "components/donut_chart.h"
#include "components/text_views.h"
#include "context/app_context.h"
#include "fluent/accent_colors.h"
#include "fluent/card.h"
#include "fluent/combo_box.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/status_tone.h"
#include "fluent/theme.h"
#include "models/number_format.h"
#include "platform/clock.h"
#include "providers/class_provider.h"
#include "providers/event_provider.h"
#include "providers/exam_provider.h"
#include "providers/expense_provider.h"
#include "providers/fee_challan_provider.h"
#include "providers/salary_provider.h"
#include "providers/student_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "rules/dashboard_figures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include <utility>

using dashboard::Tone;
using dashboard::Trend;

namespace {

// The metric at index i goes to row i / 4, column i % 4, so index 5 lands in row 1, column 1.
constexpr int kMetricColumns = 4;
// An upper bound for the lines on show, like the one for alerts: showList takes the entries from
// the front and drops those beyond it.
constexpr int kActivitySlots = 5;
constexpr int kAlertSlots = 4;
constexpr int kChartHeight = 200;
// Of the chart's 200 px: sections out to 60 px, the hole 40 px.
constexpr double kPieSize = 0.6;
// Both shares are diameters: 0.4 * 200 = 80 px across, which is 40 px from the centre.
constexpr double kHoleSize = 0.4;
constexpr int kSectionSpacing = 2;
// Computed during static initialisation, so AccentColors::grey() has to work without a
// QApplication. It colours the secondary texts and the metrics that have no trend.
const QColor kSecondaryGrey = fluent::AccentColors::grey();

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a Tone is added. Grey leaves the switch and shares the last return.
QColor colorOf(Tone tone) {
    using fluent::AccentColors;
    switch (tone) {
        case Tone::Blue:
            return AccentColors::blue();
        case Tone::Green:
            return AccentColors::green();
        case Tone::Orange:
            return AccentColors::orange();
        case Tone::Red:
            return AccentColors::red();
        case Tone::Purple:
            return AccentColors::purple();
        case Tone::Teal:
            return AccentColors::teal();
        case Tone::Grey:
            break;
    }
    return AccentColors::neutralGrey();
}

// A card with its title on the first line.
fluent::Card* sectionCard(const QString& title, const QString& objectName) {
    // Made without a parent; the layout the caller puts it into gives it one, and with that an
    // owner.
    auto* card = new fluent::Card();
    card->setObjectName(objectName);
    card->setPadding(16);
    card->layout()->setSpacing(12);
    QLabel* heading = fluent::plainLabel(title, 16, 600);
    heading->setObjectName(QStringLiteral("cardTitle"));
    card->layout()->addWidget(heading);
    return card;
}

// A rounded square tinted in a colour, holding an icon in that colour.
fluent::Card* tintedTile(int side, int iconSize, fluent::IconView** icon) {
    // Comes without a glyph or a fill; the caller sets both through tint(). The icon is handed
    // back through the out parameter because later colour changes need it as well as the tile.
    auto* tile = new fluent::Card();
    tile->setFixedSize(side, side);
    tile->setRadius(6);
    tile->setPadding(0);
    tile->setBorderColor(Qt::transparent);
    *icon = new fluent::IconView(fluent::Glyph(), iconSize, kSecondaryGrey, tile);
    tile->layout()->addWidget(*icon, 0, Qt::AlignCenter);
    return tile;
}

// Status colours as drawn on a background (the card when none): in dark mode a lighter tone
// of the same hue, so text and icons stay readable.
QColor textTone(const QColor& color, const QColor& background = {}) {
    return fluent::statusTone(color, fluent::ToneUse::Text, background);
}
// Text on a tint of its own colour: a darker tone in light mode too.
QColor tintedTextTone(const QColor& color, const QColor& tint) {
    return fluent::statusTone(color, fluent::ToneUse::TintedText, tint);
}
// Icons have a ToneUse of their own. Pass the fill when the icon stands on a tint, so that the
// tone is picked against what is really behind it.
QColor iconTone(const QColor& color, const QColor& background = {}) {
    return fluent::statusTone(color, fluent::ToneUse::Icon, background);
}

// Takes the plain status colour, not one already toned. The fill is that colour at 10 percent, and
// the icon's tone depends on the fill, so the two are set together.
void toneTile(fluent::Card* tile, fluent::IconView* icon, const QColor& color) {
    const QColor fill = fluent::withOpacity(color, 0.1);
    tile->setBackgroundColor(fill);
    icon->setColor(iconTone(color, fill));
}

// For tiles whose glyph is set or changes too. The theme handler calls toneTile alone, since a new
// brightness leaves the glyph as it is.
void tint(fluent::Card* tile, fluent::IconView* icon, const QColor& color, Icon glyph) {
    icon->setIcon(glyph);
    toneTile(tile, icon, color);
}

// A column or card that shares its row's width by its stretch, but never gets less than its
// content needs: it asks for no more than that least width, so the stretch alone deals out
// the rest and the labels' own wishes do not tilt the shares.
template <typename Base>
class Sharing : public Base {
public:
    using Base::Base;
    // Content with a least width of 120 px and a wish for 300 px reports 120 here and keeps its
    // own height. The Base:: before sizeHint is needed: without it the call would come back to
    // this override and never end.
    QSize sizeHint() const override {
        return {Base::minimumSizeHint().width(), Base::sizeHint().height()};
    }
};

// Returns the widget for the row and, through the out parameter, the layout that the constructor
// fills with cards.
QWidget* column(QVBoxLayout** layout) {
    auto* w = new Sharing<QWidget>();
    *layout = new QVBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(16);
    return w;
}

}  // namespace

const QStringList& DashboardHome::periods() {
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference. The texts are both value and label of the options, so the starting period in the
    // constructor has to match one of them letter for letter.
    static const QStringList list{QStringLiteral("This Week"), QStringLiteral("This Month"),
                                  QStringLiteral("This Quarter"), QStringLiteral("This Year")};
    return list;
}

DashboardHome::DashboardHome(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Analytics Dashboard"), true, parent),
      m_context(context),
      m_selectedPeriod(QStringLiteral("This Month")) {
    setObjectName(QStringLiteral("dashboardHome"));

    m_period = new fluent::ComboBox();
    m_period->setObjectName(QStringLiteral("periodBox"));
    for (const QString& p : periods()) m_period->addOption(p, p);
    m_period->setValue(m_selectedPeriod);
    m_period->setMinimumWidth(150);
    connect(m_period, &fluent::ComboBox::valueChosen, this, [this](const QVariant& value) {
        m_selectedPeriod = value.toString();
        m_period->setValue(m_selectedPeriod);
        // Nothing shown depends on the period; the page is worked out again all the same.
        scheduleRefresh(AllSections);
    });
    addHeaderAction(m_period);

    QVBoxLayout* body = bodyLayout();
    body->setSpacing(16);
    body->addWidget(buildKeyMetricsSection());

    auto* columns = new QHBoxLayout();
    columns->setSpacing(16);
    // Filled in by column() below; the cards go into these layouts, while the widgets around them
    // go into the row.
    QVBoxLayout* left = nullptr;
    QVBoxLayout* right = nullptr;
    QWidget* leftColumn = column(&left);
    QWidget* rightColumn = column(&right);
    left->addWidget(buildFinancialOverviewChart());
    left->addWidget(buildListCard(
        QStringLiteral("Recent Activities"), QStringLiteral("recentActivitiesCard"), kActivitySlots,
        ListKind::Activity, QStringLiteral("No recent activities"), m_activities));
    left->addStretch(1);
    right->addWidget(buildQuickStatsCard());
    right->addWidget(buildListCard(
        QStringLiteral("Upcoming Events"), QStringLiteral("upcomingEventsCard"),
        dashboard::kShownEvents, ListKind::Event, QStringLiteral("No upcoming events"), m_events));
    right->addWidget(buildListCard(QStringLiteral("Alerts & Notifications"),
                                   QStringLiteral("alertsCard"), kAlertSlots, ListKind::Alert,
                                   QStringLiteral("No alerts at this time"), m_alerts));
    right->addStretch(1);
    // With stretches of 2 and 1, 900 px shared by the columns become 600 and 300, as long as
    // neither falls below its least width. AlignTop lets each column keep its own height instead
    // of being stretched to the taller one.
    columns->addWidget(leftColumn, 2, Qt::AlignTop);
    columns->addWidget(rightColumn, 1, Qt::AlignTop);
    body->addLayout(columns);
    body->addStretch(1);

    // Each mask names the sections to work out again when that store changes; the exams' mask is 1
    // | 4 | 32 = 37. A section that begins to read another store needs its bit added here, or it
    // stays stale until one of its other stores notifies.
    listen(m_context.studentProvider(), KeyMetrics | Activities | QuickStats);
    listen(m_context.teacherProvider(), KeyMetrics | Activities | QuickStats);
    listen(m_context.classProvider(), KeyMetrics | QuickStats);
    listen(m_context.subjectProvider(), Activities | QuickStats);
    listen(m_context.examProvider(), KeyMetrics | Activities | Alerts);
    listen(m_context.feeChallanProvider(), KeyMetrics | Financial | Activities | Alerts);
    listen(m_context.salaryProvider(), KeyMetrics | Financial);
    listen(m_context.expenseProvider(), KeyMetrics | Financial | Alerts);
    listen(m_context.eventProvider(), Events | Alerts);
    // The metric tiles and the quick stats' icons get their colour when they are built and no show
    // method touches them again, so they are toned here by hand. The colours that the show methods
    // set follow with the scheduled refresh.
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, [this] {
        // The status colours take their tone for the new brightness.
        for (const auto& [tile, icon, color] : m_fixedTiles) toneTile(tile, icon, color);
        for (const auto& [icon, color] : m_fixedIcons) icon->setColor(iconTone(color));
        scheduleRefresh(AllSections);
    });

    // The first frame already shows what the stores hold (empty values at start).
    m_dirty = AllSections;
    // Called directly because a scheduled refresh would wait for the event loop. The refreshed()
    // signal of this first run reaches no outside listener, as nobody can have connected while the
    // constructor is still running.
    refresh();
}

DashboardHome::~DashboardHome() = default;

void DashboardHome::listen(Provider& store, unsigned sections) {
    // With this as the context object the connection ends when the page is destroyed, so a store
    // that lives longer does not call into a dead page.
    connect(&store, &Provider::changed, this, [this, sections] { scheduleRefresh(sections); });
}

void DashboardHome::scheduleRefresh(unsigned sections) {
    // Bits are added even while a timer is pending. If students (1 | 4 | 8 = 13) and events (16 |
    // 32 = 48) notify in the same turn, m_dirty becomes 61 and one refresh serves both, leaving
    // out only Financial (2).
    m_dirty |= sections;
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Fires once the handlers now running have returned to the event loop, and not at all if the
    // page is gone by then.
    QTimer::singleShot(0, this, &DashboardHome::refresh);
}

// Reads all the stores whatever bits are set, so the sections of one refresh work from the same
// data. The designated initialisers have to follow the order in which StoreData declares its
// members, as C++ demands.
dashboard::StoreData DashboardHome::gather() const {
    AppContext& c = m_context;
    return {
        .students = c.studentProvider().students(),
        .teachers = c.teacherProvider().teachers(),
        .exams = c.examProvider().exams(),
        .upcomingExams = c.examProvider().upcomingExams(),
        .classes = c.classProvider().aggregates(),
        .subjects = c.subjectProvider().aggregates(),
        .challans = c.feeChallanProvider().figures(),
        .salaries = c.salaryProvider().figures(),
        .expenses = c.expenseProvider().figures(),
        .events = c.eventProvider().figures(),
    };
}

void DashboardHome::refresh() {
    // Cleared before the work starts: a change that arrives while the sections are being filled
    // then starts a new timer instead of getting lost.
    m_scheduled = false;
    // Takes the bits and zeroes the member in one step, so bits set from here on belong to the
    // next run. With no bits there is no gathering and no signal.
    const unsigned dirty = std::exchange(m_dirty, 0u);
    if (!dirty)
        return;
    const dashboard::StoreData data = gather();
    // Read once for the whole run, so that the sections agree on the present moment even if
    // midnight passes between them.
    const Timestamp now = Clock::now();
    if (dirty & KeyMetrics)
        showMetrics(dashboard::keyMetrics(data, now));
    if (dirty & Financial)
        showFinancialOverview(dashboard::financialOverview(data));
    if (dirty & Activities)
        showList(m_activities, dashboard::recentActivities(data, now), ListKind::Activity);
    if (dirty & QuickStats)
        showQuickStats(dashboard::quickStats(data));
    if (dirty & Events)
        showList(m_events, dashboard::upcomingEvents(data, now), ListKind::Event);
    if (dirty & Alerts)
        showList(m_alerts, dashboard::alerts(data, now), ListKind::Alert);
    // Sent once per run, after the last section, however many bits were set.
    Q_EMIT refreshed();
}

QWidget* DashboardHome::buildKeyMetricsSection() {
    auto* section = new QWidget();
    section->setObjectName(QStringLiteral("keyMetrics"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(fluent::plainLabel(QStringLiteral("Key Metrics"), 20, 600));
    auto* grid = new QGridLayout();
    grid->setSpacing(16);
    layout->addLayout(grid);

    // Titles, colours and icons never change; values, subtitles and trends do.
    const QList<dashboard::MetricCard> cards = dashboard::keyMetrics({}, Clock::now());
    // The cards worked out from empty data fix the number and order of the views. showMetrics
    // pairs cards and views by index, so keyMetrics has to return the same cards in the same order
    // whatever the data.
    for (int i = 0; i < cards.size(); ++i) {
        const dashboard::MetricCard& m = cards[i];
        auto* card = new Sharing<fluent::Card>();
        card->setObjectName(QStringLiteral("metric:") + m.title);
        card->setPadding(16);
        card->layout()->setSpacing(4);

        auto* top = new QHBoxLayout();
        fluent::IconView* icon = nullptr;
        fluent::Card* tile = tintedTile(40, 20, &icon);
        tint(tile, icon, colorOf(m.tone), m.glyph);
        // Kept with the plain colour, because the theme handler derives the new tone from it.
        m_fixedTiles.append({tile, icon, colorOf(m.tone)});
        top->addWidget(tile);
        top->addStretch(1);
        MetricView view;
        // Has no glyph yet; showMetrics sets one together with the first trend.
        view.trend = new fluent::IconView(fluent::Glyph(), 18);
        view.trend->setObjectName(QStringLiteral("metricTrend"));
        top->addWidget(view.trend, 0, Qt::AlignTop);
        card->layout()->addLayout(top);
        card->layout()->addSpacing(8);

        // A large amount is drawn smaller rather than cut.
        view.value = new FittingLabel(16);
        // The full size. This style and its smallest size are also listed in
        // DashboardScreen::firstFrameTextStyles, so a change here belongs there too.
        fluent::setTextStyle(view.value, 24, 700);
        view.value->setObjectName(QStringLiteral("metricValue"));
        QLabel* title = fluent::plainLabel(m.title, 14, 500);
        title->setObjectName(QStringLiteral("metricTitle"));
        view.subtitle = fluent::plainLabel({}, 12);
        view.subtitle->setObjectName(QStringLiteral("metricSubtitle"));
        card->layout()->addWidget(view.value);
        card->layout()->addWidget(title);
        card->layout()->addWidget(view.subtitle);
        m_metrics.append(view);
        grid->addWidget(card, i / kMetricColumns, i % kMetricColumns);
    }
    // Equal stretches, together with cards that ask for no more than their least width, keep the
    // four columns equally wide; a long amount does not widen its column at the others' cost
    // unless its least width requires it.
    for (int c = 0; c < kMetricColumns; ++c) grid->setColumnStretch(c, 1);
    return section;
}

void DashboardHome::showMetrics(const QList<dashboard::MetricCard>& cards) {
    // Only what depends on the data is written; title, glyph and tile stay as they were built.
    for (int i = 0; i < cards.size() && i < m_metrics.size(); ++i) {
        const dashboard::MetricCard& m = cards[i];
        MetricView& view = m_metrics[i];
        view.value->setText(m.value);
        view.subtitle->setText(m.subtitle);
        // Stays grey when there is no trend. The trend icon is then hidden and keeps its last
        // glyph unseen until a later trend sets a new one.
        QColor color = kSecondaryGrey;
        if (m.trend == Trend::Up) {
            color = fluent::AccentColors::green();
            view.trend->setIcon(Icon::ArrowTrending);
        } else if (m.trend == Trend::Down) {
            color = fluent::AccentColors::red();
            view.trend->setIcon(Icon::ArrowTrendingDown);
        }
        view.trend->setColor(iconTone(color));
        view.trend->setVisible(m.trend != Trend::None);
        // The subtitle takes the trend's colour as well, but in the tone for text, which is worked
        // out separately from the icon's.
        fluent::setTextColor(view.subtitle, textTone(color));
    }
}

QWidget* DashboardHome::buildFinancialOverviewChart() {
    fluent::Card* card =
        sectionCard(QStringLiteral("Financial Overview"), QStringLiteral("financialOverviewCard"));
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    card->layout()->addLayout(row);

    m_chart = new DonutChart();
    m_chart->setObjectName(QStringLiteral("financialChart"));
    m_chart->setRingSize(kPieSize, kHoleSize);
    m_chart->setGap(kSectionSpacing);
    m_chart->setFixedHeight(kChartHeight);
    // Ignored makes the row disregard the chart's own width hint, so chart and legend split the
    // space by their equal stretches.
    m_chart->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // 200 * 4 / 5 gives 160 px. As the width policy is Ignored, this is what stops the chart from
    // being squeezed to nothing; the ring, 120 px across, still fits.
    m_chart->setMinimumWidth(kChartHeight * 4 / 5);
    row->addWidget(m_chart, 1);

    auto* legend = new QVBoxLayout();
    legend->setSpacing(10);
    // The order matters: showFinancialOverview fills the amounts by index, as fees, salaries,
    // other expenses.
    const std::pair<const char*, Tone> items[] = {{"Fee Collection", Tone::Green},
                                                  {"Salary Expenses", Tone::Red},
                                                  {"Other Expenses", Tone::Orange}};
    // This stretch and the one after the profit box keep the legend in the middle of the card's
    // height.
    legend->addStretch(1);
    for (const auto& [label, tone] : items) {
        auto* item = new QWidget();
        item->setObjectName(QStringLiteral("legend:") + QLatin1String(label));
        auto* line = new QHBoxLayout(item);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* swatch = new fluent::Card();
        swatch->setFixedSize(12, 12);
        swatch->setRadius(2);
        // Uses the plain colour, as the chart's sections do, without a tone for the theme. That is
        // why the swatches are not in m_fixedTiles.
        swatch->setBackgroundColor(colorOf(tone));
        swatch->setBorderColor(Qt::transparent);
        line->addWidget(swatch);
        line->addWidget(fluent::plainLabel(QLatin1String(label), 14), 1);
        QLabel* amount = fluent::plainLabel({}, 14, 600);
        amount->setObjectName(QStringLiteral("legendAmount"));
        line->addWidget(amount);
        m_legendAmounts.append(amount);
        legend->addWidget(item);
    }

    m_profitBox = new fluent::Card();
    m_profitBox->setObjectName(QStringLiteral("netProfitBox"));
    m_profitBox->setRadius(8);
    m_profitBox->setPadding(12);
    m_profitBox->setBorderColor(Qt::transparent);
    auto* profitLine = new QHBoxLayout();
    profitLine->setSpacing(8);
    m_profitIcon = new fluent::IconView(Icon::Money, 20);
    m_profitText = new FittingLabel(11);
    fluent::setTextStyle(m_profitText, 14, 700);
    m_profitText->setObjectName(QStringLiteral("netProfit"));
    profitLine->addWidget(m_profitIcon);
    profitLine->addWidget(m_profitText, 1);
    m_profitBox->layout()->addLayout(profitLine);
    legend->addSpacing(6);
    legend->addWidget(m_profitBox);
    legend->addStretch(1);

    auto* legendColumn = new QWidget();
    legendColumn->setLayout(legend);
    // As the top layout of a widget the legend would otherwise take the style's default margins
    // and stand away from the card's padding.
    legend->setContentsMargins(0, 0, 0, 0);
    // Half the card, but never narrower than its labels and amounts.
    row->addWidget(legendColumn, 1);
    return card;
}

void DashboardHome::showFinancialOverview(const dashboard::FinancialOverview& money) {
    QList<DonutSection> sections;
    // The tones become colours only here, so the figures themselves know nothing of the theme or
    // the widgets.
    for (const dashboard::ChartSection& c : money.sections)
        sections.append({c.value, c.title, colorOf(c.tone)});
    m_chart->setSections(std::move(sections));

    // Same order as the legend's items. The loop runs to the number of legend lines, so a line
    // added there needs its amount added here.
    const double amounts[] = {money.feeCollection, money.salaryExpenses, money.otherExpenses};
    for (int i = 0; i < m_legendAmounts.size(); ++i)
        m_legendAmounts[i]->setText(number_format::figure(amounts[i]));
    const QColor profit = colorOf(money.profitTone);
    // The box's fill is also the background against which the tones of the icon and the text are
    // picked, so it is worked out before both.
    const QColor box = fluent::withOpacity(profit, 0.1);
    m_profitBox->setBackgroundColor(box);
    m_profitIcon->setColor(iconTone(profit, box));
    m_profitText->setText(QStringLiteral("Net Profit: ") + number_format::figure(money.netProfit));
    fluent::setTextColor(m_profitText, tintedTextTone(profit, box));
}

QWidget* DashboardHome::buildQuickStatsCard() {
    fluent::Card* card =
        sectionCard(QStringLiteral("Quick Stats"), QStringLiteral("quickStatsCard"));
    // Empty data is enough for labels, glyphs and tones. The values stay blank until
    // showQuickStats fills them by index, so quickStats has to keep its order for any data.
    for (const dashboard::QuickStat& s : dashboard::quickStats({})) {
        auto* row = new QWidget();
        row->setObjectName(QStringLiteral("quickStat:") + s.label);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        auto* icon = new fluent::IconView(s.glyph, 18, iconTone(colorOf(s.tone)));
        // These icons stand on the card itself, with no tile behind them, so a theme change renews
        // only the icon's tone.
        m_fixedIcons.append({icon, colorOf(s.tone)});
        line->addWidget(icon);
        line->addWidget(fluent::plainLabel(s.label, 14), 1);
        QLabel* value = fluent::plainLabel({}, 14, 600);
        value->setObjectName(QStringLiteral("quickStatValue"));
        line->addWidget(value);
        m_quickStatValues.append(value);
        card->layout()->addWidget(row);
    }
    return card;
}

void DashboardHome::showQuickStats(const QList<dashboard::QuickStat>& stats) {
    for (int i = 0; i < stats.size() && i < m_quickStatValues.size(); ++i)
        m_quickStatValues[i]->setText(stats[i].value);
}

fluent::Card* DashboardHome::buildListCard(const QString& title, const QString& name, int slots,
                                           ListKind kind, const QString& emptyText, ListCard& out) {
    fluent::Card* card = sectionCard(title, name);
    // out is one of the page's ListCard members, and showList works from it later on. Its rows
    // stay empty here. The empty text remains in the layout for good, even when hidden, since
    // addEntryRow finds the place for new lines by it.
    out.card = card;
    out.name = name;
    out.kind = kind;
    out.slots = slots;
    out.empty = fluent::plainLabel(emptyText, 14, 400, kSecondaryGrey);
    out.empty->setObjectName(QStringLiteral("emptyText"));
    card->layout()->addWidget(out.empty);
    return card;
}

// The lines are made as the first entries come: the stores are empty at the first frame.
DashboardHome::EntryRow& DashboardHome::addEntryRow(ListCard& list) {
    const ListKind kind = list.kind;
    EntryRow e;
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    e.title = fluent::plainLabel({}, 14, kind == ListKind::Activity ? 400 : 500);
    e.title->setObjectName(QStringLiteral("entryTitle"));
    e.title->setWordWrap(true);
    e.detail = fluent::plainLabel({}, 12, kind == ListKind::Alert ? 600 : 400, kSecondaryGrey);
    e.detail->setObjectName(QStringLiteral("entryDetail"));
    texts->addWidget(e.title);
    texts->addWidget(e.detail);

    QHBoxLayout* line = nullptr;
    // What box means depends on the kind: for an alert it is the whole line, the same card as row;
    // for an event just the tile around the icon; for an activity it stays null.
    if (kind == ListKind::Alert) {
        e.box = new fluent::Card();
        e.box->setRadius(6);
        e.box->setPadding(10);
        e.row = e.box;
        line = new QHBoxLayout();
        e.box->layout()->addLayout(line);
        e.icon = new fluent::IconView(fluent::Glyph(), 18);
        line->addWidget(e.icon, 0, Qt::AlignTop);
    } else {
        e.row = new QWidget();
        line = new QHBoxLayout(e.row);
        line->setContentsMargins(0, 0, 0, 0);
        if (kind == ListKind::Event) {
            e.box = tintedTile(36, 18, &e.icon);
            line->addWidget(e.box, 0, Qt::AlignTop);
        } else {
            e.icon = new fluent::IconView(fluent::Glyph(), 20);
            line->addWidget(e.icon, 0, Qt::AlignTop);
        }
    }
    line->setSpacing(12);
    line->addLayout(texts, 1);
    // The size is read before the append below, so numbering starts at 0, as in
    // "alertsCard.entry0".
    e.row->setObjectName(list.name + QStringLiteral(".entry") + QString::number(list.rows.size()));
    // Stays hidden until showList has filled it, so that no blank line can appear.
    e.row->hide();
    // Above the empty text, below the lines before it.
    QVBoxLayout* column = list.card->layout();
    // Inserting at the empty text's index pushes that text down by one. If it is at 1, the first
    // line goes in at 1 and the second at 2, so the lines keep the order of the entries.
    column->insertWidget(column->indexOf(list.empty), e.row);
    // The reference returned next holds only until another append, which may move the rows in
    // memory.
    list.rows.append(e);
    return list.rows.last();
}

void DashboardHome::showList(ListCard& card, const QList<dashboard::ListEntry>& entries,
                             ListKind kind) {
    // The size is cast to int because std::min and std::max need both arguments to be of one type.
    const int shown = std::min(int(entries.size()), card.slots);
    // Covers the lines to fill and those left over from a longer list. With three lines made and
    // two entries, 0 and 1 are filled and 2 is hidden; a hidden line is used again when the list
    // grows.
    for (int i = 0; i < std::max(shown, int(card.rows.size())); ++i) {
        if (i >= shown) {
            card.rows[i].row->hide();
            continue;
        }
        // Lines are made in order, so i is at most the number of lines here and a new one lands
        // exactly at index i.
        EntryRow& row = i < card.rows.size() ? card.rows[i] : addEntryRow(card);
        const dashboard::ListEntry& e = entries[i];
        const QColor color = colorOf(e.tone);
        row.title->setText(e.title);
        row.detail->setText(e.detail);
        // kind has to be the one the card was built with: addEntryRow went by the card's own kind,
        // and the Event and Alert cases need the box that an activity line lacks.
        switch (kind) {
            case ListKind::Activity:
                row.icon->setIcon(e.glyph);
                row.icon->setColor(iconTone(color));
                break;
            case ListKind::Event:
                tint(row.box, row.icon, color, e.glyph);
                break;
            case ListKind::Alert:
                tint(row.box, row.icon, color, e.glyph);
                row.box->setBorderColor(fluent::withOpacity(color, 0.3));
                // The tint given here is the 10 percent fill that tint() has just put on the box,
                // so the text's tone is picked against its real background.
                fluent::setTextColor(row.detail,
                                     tintedTextTone(color, fluent::withOpacity(color, 0.1)));
                break;
        }
        row.row->show();
    }
    card.empty->setVisible(entries.isEmpty());
}
