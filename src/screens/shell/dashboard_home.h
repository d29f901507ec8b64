#pragma once

#include "fluent/page.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class AppContext;
class Provider;
class QLabel;
class DonutChart;

namespace dashboard {
struct FinancialOverview;
struct ListEntry;
struct MetricCard;
struct QuickStat;
struct StoreData;
}  // namespace dashboard

namespace fluent {
class Card;
class ComboBox;
class IconView;
}  // namespace fluent

// The dashboard home: the school's key figures, the financial chart, recent
// activity, quick stats, upcoming events and alerts. It writes nothing and
// loads nothing: every section is worked out again from the stores' figures
// when one of the stores it reads notifies, once per turn of the event loop,
// and its widgets are updated in place.
class DashboardHome : public fluent::Page {
    Q_OBJECT
public:
    explicit DashboardHome(AppContext& context, QWidget* parent = nullptr);
    ~DashboardHome() override;

    static const QStringList& periods();
    const QString& selectedPeriod() const { return m_selectedPeriod; }

Q_SIGNALS:
    // After each refresh of one or more sections.
    void refreshed();

private:
    enum Section : unsigned {
        KeyMetrics = 1,
        Financial = 2,
        Activities = 4,
        QuickStats = 8,
        Events = 16,
        Alerts = 32,
        AllSections = 63,
    };

    // One line of a list card, kept and filled in place.
    struct EntryRow {
        QWidget* row = nullptr;
        fluent::Card* box = nullptr;  // tinted tile or box, when the list has one
        fluent::IconView* icon = nullptr;
        QLabel* title = nullptr;
        QLabel* detail = nullptr;
    };
    struct MetricView {
        fluent::IconView* trend = nullptr;
        QLabel* value = nullptr;
        QLabel* subtitle = nullptr;
    };
    enum class ListKind { Activity, Event, Alert };
    struct ListCard {
        fluent::Card* card = nullptr;
        QString name;
        ListKind kind = ListKind::Activity;
        int slots = 0;  // lines at most
        QList<EntryRow> rows;
        QLabel* empty = nullptr;
    };
    void listen(Provider& store, unsigned sections);
    void scheduleRefresh(unsigned sections);
    void refresh();
    dashboard::StoreData gather() const;

    QWidget* buildKeyMetricsSection();
    QWidget* buildFinancialOverviewChart();
    QWidget* buildQuickStatsCard();
    fluent::Card* buildListCard(const QString& title, const QString& name, int slots, ListKind kind,
                                const QString& emptyText, ListCard& out);

    void showMetrics(const QList<dashboard::MetricCard>& cards);
    void showFinancialOverview(const dashboard::FinancialOverview& money);
    void showQuickStats(const QList<dashboard::QuickStat>& stats);
    static EntryRow& addEntryRow(ListCard& list);
    static void showList(ListCard& card, const QList<dashboard::ListEntry>& entries, ListKind kind);

    AppContext& m_context;
    QString m_selectedPeriod;
    fluent::ComboBox* m_period = nullptr;

    QList<MetricView> m_metrics;
    DonutChart* m_chart = nullptr;
    QList<QLabel*> m_legendAmounts;
    fluent::Card* m_profitBox = nullptr;
    fluent::IconView* m_profitIcon = nullptr;
    QLabel* m_profitText = nullptr;
    ListCard m_activities;
    QList<QLabel*> m_quickStatValues;
    ListCard m_events;
    ListCard m_alerts;

    // Icons in a fixed status colour, toned again when the theme changes.
    struct FixedTile {
        fluent::Card* tile;
        fluent::IconView* icon;
        QColor color;
    };
    struct FixedIcon {
        fluent::IconView* icon;
        QColor color;
    };
    QList<FixedTile> m_fixedTiles;
    QList<FixedIcon> m_fixedIcons;

    unsigned m_dirty = 0;
    bool m_scheduled = false;
};
