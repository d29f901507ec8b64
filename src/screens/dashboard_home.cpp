/*
 * Shows the school's figures as metric cards, a ring chart with a legend, quick stats and three
 * short lists. The build functions create the widgets once and keep pointers to the parts that
 * change; the show functions later write new figures into those parts by position. A change in a
 * store marks the sections that depend on it in m_dirty, and a zero timer gathers several changes
 * into one refresh(). That call collects the data of all stores, has the dashboard functions work
 * out just the marked sections, and then emits refreshed(). The builders must therefore have run
 * before the first refresh.
 */
#include "screens/dashboard_home.h"

#include "app/app_context.h"
#include "components/text_views.h"
#include "fluent/accent_colors.h"
#include "fluent/card.h"
#include "fluent/combo_box.h"
#include "fluent/fluent_icon.h"
#include "fluent/theme.h"
#include "models/number_format.h"
#include "platform/clock.h"
#include "services/dashboard_figures.h"

#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

#include <cmath>

#include <utility>

using dashboard::Tone;
using dashboard::Trend;

namespace {

constexpr int kMetricColumns = 4;
// The rows of a list are created once, so this is also the largest number of activities that can
// be seen; showList() passes over entries beyond it.
constexpr int kActivitySlots = 5;
constexpr int kAlertSlots = 4;
constexpr int kChartHeight = 200;
// Of the chart's 200 px: sections out to 60 px, the hole 40 px.
constexpr double kPieSize = 0.6;
// Both sizes are shares of the plot area's shorter side, measured as diameters: 0.6 of 200 px is
// 120 px across, a radius of 60, and 0.4 gives a radius of 40.
constexpr double kHoleSize = 0.4;
constexpr int kSectionSpacing = 2;
// Titles run along the ring, halfway between the hole and the outer edge.
constexpr double kTitleRadius = 50.0;
// Used with kTitleRadius only as a ratio, 50 to 60, which keeps titles in the middle of the ring
// at other chart sizes. Changing the pie or the hole size means changing these two as well.
constexpr double kOuterRadius = 60.0;

// A title is drawn only where its section's arc is long enough to hold it.
bool titleFits(const QString& title, double share, const QFont& font) {
    // The share is a percentage. A section of 25 gets a quarter of the circle of radius 50, about
    // 78.5 px, and one of 10 gets about 31.4 px.
    const double arc = share / 100.0 * 2.0 * M_PI * kTitleRadius;
    // The extra 4 px keep a title from touching the ends of its section.
    return QFontMetricsF(font).horizontalAdvance(title) + 4.0 <= arc;
}

const QColor kSecondaryGrey = fluent::AccentColors::grey();

QColor colorOf(Tone tone) {
    using fluent::AccentColors;
    // There is no default case, so a compiler can warn when a new tone is added without a colour.
    // Grey leaves the switch and shares the neutral grey with any value that is not listed.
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
    auto* card = new fluent::Card();
    card->setObjectName(objectName);
    card->setPadding(16);
    card->layout()->setSpacing(12);
    QLabel* heading = plainLabel(title, 16, 600);
    heading->setObjectName(QStringLiteral("cardTitle"));
    card->layout()->addWidget(heading);
    return card;
}

// A rounded square tinted in a colour, holding an icon in that colour.
fluent::Card* tintedTile(int side, int iconSize, fluent::IconView** icon) {
    // The icon starts without a glyph and is handed back through the pointer, because tint() gives
    // it its glyph and colour later, in some rows anew at every refresh.
    auto* tile = new fluent::Card();
    tile->setFixedSize(side, side);
    tile->setRadius(6);
    tile->setPadding(0);
    tile->setBorderColor(Qt::transparent);
    *icon = new fluent::IconView(fluent::Glyph(), iconSize, kSecondaryGrey, tile);
    tile->layout()->addWidget(*icon, 0, Qt::AlignCenter);
    return tile;
}

// Ground and icon take the same colour, the ground at a tenth of its strength, so one tone settles
// the look of the whole tile.
void tint(fluent::Card* tile, fluent::IconView* icon, const QColor& color, uint glyph) {
    tile->setBackgroundColor(fluent::withOpacity(color, 0.1));
    icon->setIcon(glyph);
    icon->setColor(color);
}

// Columns that share the width by their stretch alone, whatever their content asks.
void shareWidth(QWidget* column, int minimumWidth) {
    // Ignored takes the size hint out of the reckoning, so a long amount or title cannot widen its
    // column at the cost of the others; the minimum set next is the only floor.
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->setMinimumWidth(minimumWidth);
}

// Returns a widget without a parent and passes its layout out for filling. The caller has to add
// the widget to a layout, which then gives it a parent.
QWidget* column(QVBoxLayout** layout) {
    auto* w = new QWidget();
    *layout = new QVBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(16);
    return w;
}

}  // namespace

const QStringList& DashboardHome::periods() {
    // Created at the first call and kept from then on, so the reference handed out stays valid.
    static const QStringList list{QStringLiteral("This Week"), QStringLiteral("This Month"),
                                  QStringLiteral("This Quarter"), QStringLiteral("This Year")};
    return list;
}

// Builds all sections first, then connects the stores, and fills the page last, since the show
// functions write into widgets that the builders have created.
DashboardHome::DashboardHome(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Analytics Dashboard"), true, parent),
      m_context(context),
      m_selectedPeriod(QStringLiteral("This Month")) {
    setObjectName(QStringLiteral("dashboardHome"));

    m_period = new fluent::ComboBox();
    m_period->setObjectName(QStringLiteral("periodBox"));
    // The text of each period is also its value, so the variant that valueChosen hands over can be
    // stored as it is.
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
    QVBoxLayout* left = nullptr;
    QVBoxLayout* right = nullptr;
    QWidget* leftColumn = column(&left);
    QWidget* rightColumn = column(&right);
    // The minimum widths matter only when space is short; otherwise the stretch of 2 to 1 decides.
    // A row 916 px wide has 900 px left after the gap, which makes 600 for the left column and 300
    // for the right.
    shareWidth(leftColumn, 420);
    shareWidth(rightColumn, 260);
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
    columns->addWidget(leftColumn, 2, Qt::AlignTop);
    columns->addWidget(rightColumn, 1, Qt::AlignTop);
    body->addLayout(columns);
    body->addStretch(1);

    // Each mask names the sections whose figures come from that store. When a section starts to
    // use another store its bit has to be added here, or it keeps its old figures until something
    // else marks it.
    listen(m_context.studentProvider(), KeyMetrics | Activities | QuickStats);
    listen(m_context.teacherProvider(), KeyMetrics | Activities | QuickStats);
    listen(m_context.classProvider(), KeyMetrics | QuickStats);
    listen(m_context.subjectProvider(), Activities | QuickStats);
    listen(m_context.examProvider(), KeyMetrics | Activities | Alerts);
    listen(m_context.feeChallanProvider(), KeyMetrics | Financial | Activities | Alerts);
    listen(m_context.salaryProvider(), KeyMetrics | Financial);
    listen(m_context.expenseProvider(), KeyMetrics | Financial | Alerts);
    listen(m_context.eventProvider(), Events | Alerts);
    // The borders of the slices are given a fixed colour and do not follow the theme by
    // themselves.
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this,
            &DashboardHome::paintChartBorders);

    // The first frame already shows what the stores hold (empty values at start).
    m_dirty = AllSections;
    // Called directly and not through the timer, so the labels are filled before the constructor
    // returns. It needs the bits set just before, because it does nothing when no section is
    // marked.
    refresh();
}

DashboardHome::~DashboardHome() = default;

// The mask is captured by value and stays with its connection. With the page as the receiver, the
// connection ends when the page is destroyed.
void DashboardHome::listen(Provider& store, unsigned sections) {
    connect(&store, &Provider::changed, this, [this, sections] { scheduleRefresh(sections); });
}

void DashboardHome::scheduleRefresh(unsigned sections) {
    // Marks add up until the next refresh, even when one is already waiting. If the subject and
    // event stores change in the same turn, one refresh covers Activities, QuickStats, Events and
    // Alerts.
    m_dirty |= sections;
    if (m_scheduled)
        return;
    m_scheduled = true;
    // A zero timer fires once control is back in the event loop, after the changes made in the
    // current turn. Tied to the page, it does not fire after the page is gone.
    QTimer::singleShot(0, this, &DashboardHome::refresh);
}

// Collects the input for all sections, whichever are marked, so the dashboard functions work on
// plain data and need no stores. The named fields must stay in the order in which StoreData
// declares them, as C++ requires.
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
    // Cleared before any work, so that a change reported while the sections are being filled can
    // schedule another refresh.
    m_scheduled = false;
    // Takes the marks and empties them in one step. Marks added from here on belong to the next
    // refresh and are not wiped at the end of this one.
    const unsigned dirty = std::exchange(m_dirty, 0u);
    if (!dirty)
        return;
    const dashboard::StoreData data = gather();
    // Read once, so that metrics, activities, events and alerts all reckon from the same moment.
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
    // Comes after the last section is filled, so a listener finds the page up to date. The run
    // inside the constructor happens before code outside can connect to it.
    Q_EMIT refreshed();
}

// Creates one card per metric, working from empty data just to learn the titles, tones and glyphs.
// The labels stay blank until showMetrics() fills them.
QWidget* DashboardHome::buildKeyMetricsSection() {
    auto* section = new QWidget();
    section->setObjectName(QStringLiteral("keyMetrics"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(plainLabel(QStringLiteral("Key Metrics"), 20, 600));
    auto* grid = new QGridLayout();
    grid->setSpacing(16);
    layout->addLayout(grid);

    // Titles, colours and icons never change; values, subtitles and trends do.
    const QList<dashboard::MetricCard> cards = dashboard::keyMetrics({}, Clock::now());
    // The position in this list ties a card to its figures: showMetrics() writes entry i into view
    // i. keyMetrics() therefore has to return its cards in the same order whatever the data.
    for (int i = 0; i < cards.size(); ++i) {
        const dashboard::MetricCard& m = cards[i];
        auto* card = new fluent::Card();
        card->setObjectName(QStringLiteral("metric:") + m.title);
        card->setPadding(16);
        card->layout()->setSpacing(4);
        shareWidth(card, 150);

        auto* top = new QHBoxLayout();
        fluent::IconView* icon = nullptr;
        fluent::Card* tile = tintedTile(40, 20, &icon);
        tint(tile, icon, colorOf(m.tone), m.glyph);
        top->addWidget(tile);
        top->addStretch(1);
        MetricView view;
        // Has no glyph yet; showMetrics() picks the arrow and hides the icon for a metric without
        // a trend.
        view.trend = new fluent::IconView(fluent::Glyph(), 18);
        view.trend->setObjectName(QStringLiteral("metricTrend"));
        top->addWidget(view.trend, 0, Qt::AlignTop);
        card->layout()->addLayout(top);
        card->layout()->addSpacing(8);

        view.value = plainLabel({}, 24, 700);
        view.value->setObjectName(QStringLiteral("metricValue"));
        QLabel* title = plainLabel(m.title, 14, 500);
        title->setObjectName(QStringLiteral("metricTitle"));
        view.subtitle = plainLabel({}, 12);
        view.subtitle->setObjectName(QStringLiteral("metricSubtitle"));
        card->layout()->addWidget(view.value);
        card->layout()->addWidget(title);
        card->layout()->addWidget(view.subtitle);
        m_metrics.append(view);
        // Fills the grid row by row: card 5 goes to row 1, column 1, counted from 0.
        grid->addWidget(card, i / kMetricColumns, i % kMetricColumns);
    }
    // Equal stretch for all four columns keeps the cards the same width, and a last row that is
    // not full does not spread out.
    for (int c = 0; c < kMetricColumns; ++c) grid->setColumnStretch(c, 1);
    return section;
}

void DashboardHome::showMetrics(const QList<dashboard::MetricCard>& cards) {
    // Stops at the shorter of the two lists, so a surplus on either side is left alone.
    for (int i = 0; i < cards.size() && i < m_metrics.size(); ++i) {
        const dashboard::MetricCard& m = cards[i];
        MetricView& view = m_metrics[i];
        view.value->setText(m.value);
        view.subtitle->setText(m.subtitle);
        // The colour for a metric that goes neither up nor down. The subtitle always takes the
        // same colour as the arrow.
        QColor color = kSecondaryGrey;
        if (m.trend == Trend::Up) {
            color = fluent::AccentColors::green();
            view.trend->setIcon(QStringLiteral("arrow_trending_24_regular"));
        } else if (m.trend == Trend::Down) {
            color = fluent::AccentColors::red();
            view.trend->setIcon(QStringLiteral("arrow_trending_down_24_regular"));
        }
        view.trend->setColor(color);
        // An arrow left from an earlier trend is hidden, not removed, so the icon can be used
        // again at the next change.
        view.trend->setVisible(m.trend != Trend::None);
        setTextColor(view.subtitle, color);
    }
}

// Lays out the ring on the left and its legend with the net profit box on the right. The series
// starts empty: slices and their titles are made by showFinancialOverview(), which knows how many
// sections there are.
QWidget* DashboardHome::buildFinancialOverviewChart() {
    fluent::Card* card =
        sectionCard(QStringLiteral("Financial Overview"), QStringLiteral("financialOverviewCard"));
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    card->layout()->addLayout(row);

    auto* chart = new QChart();
    chart->setBackgroundVisible(false);
    chart->setBackgroundRoundness(0);
    // Margins here and in the layout below are set to 0 so that the plot area can use the full 200
    // px on which the radii above are based.
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    // The chart's own legend has no room for amounts; the rows built further down take its place.
    chart->legend()->setVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    m_series = new QPieSeries();
    m_series->setPieSize(kPieSize);
    m_series->setHoleSize(kHoleSize);
    chart->addSeries(m_series);
    // The view takes over the chart, and the chart has taken over the series, so neither needs
    // deleting here.
    m_chartView = new QChartView(chart);
    // The titles are placed by hand and must be moved whenever the plot area changes size. The
    // connection comes after m_chartView is set because the slot reads the chart through it.
    connect(chart, &QChart::plotAreaChanged, this, &DashboardHome::placeSliceTitles);
    m_chartView->setObjectName(QStringLiteral("financialChart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setFrameShape(QFrame::NoFrame);
    m_chartView->setBackgroundBrush(Qt::NoBrush);
    m_chartView->setStyleSheet(QStringLiteral("background: transparent"));
    m_chartView->setFixedHeight(kChartHeight);
    m_chartView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_chartView, 1);

    auto* legend = new QVBoxLayout();
    legend->setSpacing(10);
    // The order must match the amounts array in showFinancialOverview(), which fills these rows by
    // position. The tones are set here once and are separate from those of the slices.
    const std::pair<const char*, Tone> items[] = {{"Fee Collection", Tone::Green},
                                                  {"Salary Expenses", Tone::Red},
                                                  {"Other Expenses", Tone::Orange}};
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
        swatch->setBackgroundColor(colorOf(tone));
        swatch->setBorderColor(Qt::transparent);
        line->addWidget(swatch);
        line->addWidget(plainLabel(QLatin1String(label), 14), 1);
        QLabel* amount = plainLabel({}, 14, 600);
        amount->setObjectName(QStringLiteral("legendAmount"));
        line->addWidget(amount);
        // Only the amount labels are kept, as they are the one part of a legend row that changes.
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
    m_profitIcon = new fluent::IconView(0xEAFD, 20);
    m_profitText = plainLabel({}, 14, 700);
    m_profitText->setObjectName(QStringLiteral("netProfit"));
    profitLine->addWidget(m_profitIcon);
    profitLine->addWidget(m_profitText, 1);
    m_profitBox->layout()->addLayout(profitLine);
    legend->addSpacing(6);
    legend->addWidget(m_profitBox);
    legend->addStretch(1);

    auto* legendColumn = new QWidget();
    legendColumn->setLayout(legend);
    legend->setContentsMargins(0, 0, 0, 0);
    legendColumn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Equal stretch and ignored size hints give the ring and the legend half of the width each,
    // however long the amounts become.
    row->addWidget(legendColumn, 1);
    return card;
}

// Updates slices, titles, legend and profit box. Slices and titles are made anew only when the
// number of sections changes; otherwise the existing ones get new values.
void DashboardHome::showFinancialOverview(const dashboard::FinancialOverview& money) {
    if (m_series->count() != money.sections.size()) {
        // Clearing the series also deletes its slices, so no pointer to an old slice may be kept
        // past this line.
        m_series->clear();
        for (qsizetype i = 0; i < money.sections.size(); ++i) {
            auto* slice = new QPieSlice();
            slice->setLabelVisible(false);
            // The border is what separates the sections; paintChartBorders() gives it the colour
            // of the card.
            slice->setBorderWidth(kSectionSpacing);
            m_series->append(slice);
        }
        // The titles are items of the chart, not of the series, so clearing the series leaves them
        // in place. They are deleted here and made again in the same number, which keeps title i
        // with slice i.
        qDeleteAll(m_sliceTitles);
        m_sliceTitles.clear();
        for (qsizetype i = 0; i < money.sections.size(); ++i) {
            auto* title = new QGraphicsSimpleTextItem(m_chartView->chart());
            title->setBrush(Qt::white);
            title->setPen(Qt::NoPen);
            // Lifts the titles above the slices, which would otherwise be able to cover them.
            title->setZValue(10);
            m_sliceTitles.append(title);
        }
    }
    const QList<QPieSlice*> slices = m_series->slices();
    for (qsizetype i = 0; i < slices.size(); ++i) {
        const dashboard::ChartSection& s = money.sections[i];
        QPieSlice* slice = slices[i];
        // A negative stored amount cannot be drawn as a section; its title still says it.
        slice->setValue(std::max(0.0, s.value));
        slice->setLabel(s.title);
        slice->setColor(colorOf(s.tone));
        QGraphicsSimpleTextItem* title = m_sliceTitles[i];
        QFont font = m_chartView->font();
        // Set in pixels because titleFits() compares the width of the text with an arc that is
        // also in pixels.
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
        title->setText(s.title);
        // The value is passed as the share, so sections have to come in percent and not as amounts
        // of money.
        title->setVisible(titleFits(s.title, s.value, font));
    }
    // Needed after the loop because slices made just now do not have the card's colour on their
    // borders yet.
    paintChartBorders();
    // New values turn the slices and new texts change the size of the titles, though the plot area
    // may stay the same and send no signal.
    placeSliceTitles();

    // In the order of the legend rows: fees, salaries, other expenses. The loop runs over the
    // labels, so a fourth row would need a fourth amount here.
    const double amounts[] = {money.feeCollection, money.salaryExpenses, money.otherExpenses};
    for (int i = 0; i < m_legendAmounts.size(); ++i)
        m_legendAmounts[i]->setText(number_format::wholeIndianGrouped(amounts[i]));
    const QColor profit = colorOf(money.profitTone);
    m_profitBox->setBackgroundColor(fluent::withOpacity(profit, 0.1));
    m_profitIcon->setColor(profit);
    m_profitText->setText(QStringLiteral("Net Profit: ") +
                          number_format::wholeIndianGrouped(money.netProfit));
    setTextColor(m_profitText, profit);
}

// Sets each title on the middle of its slice, halfway across the ring. Runs after new figures and
// whenever the plot area changes.
void DashboardHome::placeSliceTitles() {
    const QRectF area = m_chartView->chart()->plotArea();
    const QPointF centre = area.center();
    // The pie's own radius follows the plot area; titles keep to the middle of the ring.
    const double outer = std::min(area.width(), area.height()) * kPieSize / 2.0;
    // On a plot area of 200 by 200 px the outer radius is 60 and this gives 50; at 100 by 100 it
    // is 30 and 25.
    const double radius = outer * kTitleRadius / kOuterRadius;
    const QList<QPieSlice*> slices = m_series->slices();
    // Both bounds are checked because the plot area can change while there are no slices or titles
    // yet.
    for (qsizetype i = 0; i < slices.size() && i < m_sliceTitles.size(); ++i) {
        QGraphicsSimpleTextItem* title = m_sliceTitles[i];
        // The middle of the slice: one that starts at 90 and spans 90 degrees has its title at
        // 135.
        const double degrees = slices[i]->startAngle() + slices[i]->angleSpan() / 2.0;
        const double a = qDegreesToRadians(degrees);
        // Pie angles start at the top and run clockwise, while y grows downwards, hence the sine
        // for x and the subtracted cosine for y. An angle of 0 lies straight above the centre, 90
        // to its right.
        const QPointF at(centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a));
        // Along the ring, turned over on the lower half so that it reads upright.
        const double turn = std::fmod(degrees, 360.0);
        // A title at 135 degrees is turned by -45 and one at 200 by 20, while one at 45 keeps its
        // 45. At exactly 90 and 270 the angle is left as it is.
        const double rotation = turn > 90.0 && turn < 270.0 ? turn - 180.0 : turn;
        const QRectF box = title->boundingRect();
        // Turning about the centre of the text keeps that centre in place, so subtracting it from
        // the target point puts the middle of the title on the ring at any rotation.
        title->setTransformOriginPoint(box.center());
        title->setRotation(rotation);
        title->setPos(at - box.center());
    }
}

void DashboardHome::paintChartBorders() {
    // The gap between sections is a border in the card's own colour.
    const QColor card = fluent::Theme::instance().colors().card;
    // Covers the slices that exist now; later ones get their colour when showFinancialOverview()
    // calls this again.
    for (QPieSlice* slice : m_series->slices()) slice->setBorderColor(card);
}

QWidget* DashboardHome::buildQuickStatsCard() {
    fluent::Card* card =
        sectionCard(QStringLiteral("Quick Stats"), QStringLiteral("quickStatsCard"));
    // Works from empty data to learn labels, glyphs and tones, as the metric cards do. The values
    // are filled in by position later, so quickStats() must keep its order.
    for (const dashboard::QuickStat& s : dashboard::quickStats({})) {
        auto* row = new QWidget();
        row->setObjectName(QStringLiteral("quickStat:") + s.label);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(new fluent::IconView(s.glyph, 18, colorOf(s.tone)));
        line->addWidget(plainLabel(s.label, 14), 1);
        QLabel* value = plainLabel({}, 14, 600);
        value->setObjectName(QStringLiteral("quickStatValue"));
        line->addWidget(value);
        m_quickStatValues.append(value);
        card->layout()->addWidget(row);
    }
    return card;
}

void DashboardHome::showQuickStats(const QList<dashboard::QuickStat>& stats) {
    // Only the text is replaced; the icon and its colour stay as they were built.
    for (int i = 0; i < stats.size() && i < m_quickStatValues.size(); ++i)
        m_quickStatValues[i]->setText(stats[i].value);
}

// Creates a fixed number of hidden rows and an empty text, and records them in the given ListCard
// for showList(). The kind settles the frame: alerts get a tinted box around the row, events a
// tinted tile beside the text, activities a bare icon.
fluent::Card* DashboardHome::buildListCard(const QString& title, const QString& name, int slots,
                                           ListKind kind, const QString& emptyText, ListCard& out) {
    fluent::Card* card = sectionCard(title, name);
    for (int i = 0; i < slots; ++i) {
        EntryRow e;
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        e.title = plainLabel({}, 14, kind == ListKind::Activity ? 400 : 500);
        e.title->setObjectName(QStringLiteral("entryTitle"));
        e.title->setWordWrap(true);
        e.detail = plainLabel({}, 12, kind == ListKind::Alert ? 600 : 400, kSecondaryGrey);
        e.detail->setObjectName(QStringLiteral("entryDetail"));
        texts->addWidget(e.title);
        texts->addWidget(e.detail);

        QHBoxLayout* line = nullptr;
        if (kind == ListKind::Alert) {
            e.box = new fluent::Card();
            e.box->setRadius(6);
            e.box->setPadding(10);
            // For an alert the box is the row itself, so showing or hiding the row takes the frame
            // with it.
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
                // Here the box is just the tile around the icon. It is kept because showList()
                // tints it anew for each entry.
                e.box = tintedTile(36, 18, &e.icon);
                line->addWidget(e.box, 0, Qt::AlignTop);
            } else {
                e.icon = new fluent::IconView(fluent::Glyph(), 20);
                line->addWidget(e.icon, 0, Qt::AlignTop);
            }
        }
        line->setSpacing(12);
        line->addLayout(texts, 1);
        // The name holds the card and the slot, as in "alertsCard.entry0", so it marks the place
        // in the list and not the entry shown there.
        e.row->setObjectName(name + QStringLiteral(".entry") + QString::number(i));
        // Rows start hidden, and showList() brings up as many as there are entries.
        e.row->hide();
        card->layout()->addWidget(e.row);
        // The row is copied into the list, so its pointers have to be set before this point.
        out.rows.append(e);
    }
    out.empty = plainLabel(emptyText, 14, 400, kSecondaryGrey);
    out.empty->setObjectName(QStringLiteral("emptyText"));
    card->layout()->addWidget(out.empty);
    return card;
}

// Fills the rows from the top and hides those left over. The kind must be the one the card was
// built with, because the event and alert branches use row.box, which buildListCard() sets for
// those two kinds only.
void DashboardHome::showList(ListCard& card, const QList<dashboard::ListEntry>& entries,
                             ListKind kind) {
    for (int i = 0; i < card.rows.size(); ++i) {
        EntryRow& row = card.rows[i];
        // With two entries in a card of five rows, rows 0 and 1 are filled and rows 2 to 4 hidden,
        // so nothing remains of a longer list shown before.
        if (i >= entries.size()) {
            row.row->hide();
            continue;
        }
        const dashboard::ListEntry& e = entries[i];
        const QColor color = colorOf(e.tone);
        row.title->setText(e.title);
        row.detail->setText(e.detail);
        switch (kind) {
            case ListKind::Activity:
                row.icon->setIcon(e.glyph);
                row.icon->setColor(color);
                break;
            case ListKind::Event:
                tint(row.box, row.icon, color, e.glyph);
                break;
            case ListKind::Alert:
                tint(row.box, row.icon, color, e.glyph);
                // An alert carries its tone in the border and the detail text as well as in the
                // icon. All of it is set again each time, since a row may hold an alert of another
                // tone after a refresh.
                row.box->setBorderColor(fluent::withOpacity(color, 0.3));
                setTextColor(row.detail, color);
                break;
        }
        row.row->show();
    }
    // The text depends on the entries alone, so it goes away with the first one and comes back
    // when the list runs empty.
    card.empty->setVisible(entries.isEmpty());
}
