// The list-page base through a small page of its own: panel and selection
// gestures under both long-press rules, single and bulk deletes with their
// bars, the clamp of a page beyond the last, exports of all or selected, and
// the filter row with the map it sends.
#include <gtest/gtest.h>

#include "components/list_page.h"
#include "components/pager.h"
#include "components/search_box.h"
#include "components/state_frame.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/timings.h"
#include "support/fake_file_dialogs.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"
#include "support/ui_test_helpers.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QSemaphore>
#include <QSet>
#include <QTest>

namespace {

struct Item {
    std::optional<qint64> id;
    QString name;
};
using ItemPtr = RecordPtr<Item>;

// A store of items; with paging, a load shows the page of `all` at currentPage.
class ItemStore : public PagedProvider {
public:
    ItemStore() : PagedProvider(10) {}

    void fill(int count) {
        all.clear();
        for (int i = 1; i <= count; ++i)
            all.append(std::make_shared<const Item>(Item{i, QStringLiteral("Item %1").arg(i)}));
        items = all;
        setTotalItems(count);
        notify();
    }
    void load() {
        ++loads;
        const qsizetype first = qsizetype(currentPage() - 1) * itemsPerPage();
        items = paged ? all.mid(first, itemsPerPage()) : all;
        notify();
    }
    // A filtered read: every item whose name holds the search text; no map reads the page.
    QCoro::Task<> loadFiltered(FilterMap filters) {
        sent.append(filters);
        if (filters.isEmpty()) {
            load();
            co_return;
        }
        const SqlValue search = filters.value(QStringLiteral("searchQuery"), QString());
        items.clear();
        for (const ItemPtr& r : all)
            if (r->name.toLower().contains(search.text()))
                items.append(r);
        notify();
        co_return;
    }
    QCoro::Task<bool> remove(qint64 id) {
        if (holdDeletes) {
            auto hold = std::make_shared<QPromise<void>>();
            hold->start();
            held.append(hold);
            co_await hold->future();
        }
        if (throwing.contains(id))
            throw AppException(QStringLiteral("disk gone"));
        if (refused.contains(id)) {
            setError(QStringLiteral("Record no longer exists"));
            notify();
            co_return false;
        }
        all.removeIf([id](const ItemPtr& r) { return r->id == id; });
        items.removeIf([id](const ItemPtr& r) { return r->id == id; });
        setTotalItems(all.size());
        setError(std::nullopt);
        notify();
        co_return true;
    }
    // A run of deletes as a store offers it: in order, each outcome as remove() gives it.
    QCoro::Task<QList<bool>> removeEach(QList<qint64> ids) {
        ++runs;
        if (runFails)
            throw AppException(QStringLiteral("disk gone"));
        QList<bool> out;
        for (qint64 id : ids) {
            const bool removed = !refused.contains(id) && !throwing.contains(id);
            if (removed) {
                all.removeIf([id](const ItemPtr& r) { return r->id == id; });
                items.removeIf([id](const ItemPtr& r) { return r->id == id; });
            }
            out.append(removed);
        }
        setTotalItems(all.size());
        notify();
        co_return out;
    }
    using PagedProvider::setCurrentPage;
    using PagedProvider::setTotalItems;
    using Provider::notify;
    using Provider::setError;
    using Provider::setLoading;

    RecordList<Item> all;
    RecordList<Item> items;
    QSet<qint64> refused;
    QSet<qint64> throwing;
    // Deletes wait until their hold is finished.
    bool holdDeletes = false;
    QList<std::shared_ptr<QPromise<void>>> held;
    bool paged = false;
    bool runFails = false;
    int loads = 0;
    int runs = 0;
    QList<FilterMap> sent;  // the maps of the filtered reads, in order
    int queries = 0;        // runs of a page's own query
};

struct PageRules {
    LongPressInSelection longPress = LongPressInSelection::RestartsSelection;
    bool storePaging = false;
    bool countBulk = true;
    bool bulkBarOnlyOnFailure = false;
    bool ringHidesHeader = true;
    // The delete question puts the name in quotes.
    bool quotedQuestion = false;
    // What the footer shows while searching.
    ListFooter::Face searching = ListFooter::Face::Pager;
    // The header offers an add button.
    bool withAdd = true;
    // Typing starts a store load (left running for the test to end).
    bool storeSearch = false;
    // Bulk deletes go to the store as one run.
    bool oneRun = false;
    // A filter row (status, a month preset to March, a year list) whose store reads maps...
    bool filters = false;
    // ...or whose page runs its own query.
    bool ownQuery = false;
    // The row buttons' order, when not the base's; "mark" is the page's own.
    QStringList rowActions = {};
    // The edit button opens the page's own editor, not the panel's form.
    bool editsElsewhere = false;
};

class ItemPage : public RecordListPage<Item> {
public:
    ItemPage(ItemStore& store, FileDialogs& dialogs, const Timings& timings, PageRules rules)
        : RecordListPage(setupFor(store, rules), dialogs, timings, nullptr),
          m_store(store),
          m_searching(rules.searching),
          m_storeSearch(rules.storeSearch),
          m_filters(rules.filters || rules.ownQuery),
          m_editsElsewhere(rules.editsElsewhere) {}

    // A filter row's change: a store load that keeps the rows for the ring's delay.
    void changeFilter() {
        keepRowsForNextLoad();
        m_store.setLoading(true);
        refresh();
    }
    void onQueryChanged(const QString&) override {
        if (m_storeSearch)
            m_store.setLoading(true);
    }
    void filtering(bool running) { showFiltering(running); }
    // "mark": item 1 has it, the others lack it.
    std::optional<RowAction> extraAction(const QString& slot, const Item& r) const override {
        if (slot != u"mark" || r.id != 1)
            return std::nullopt;
        return RowAction{QStringLiteral("mark"), Icon::Checkmark, Qt::darkGreen,
                         QStringLiteral("Mark")};
    }
    void onRowAction(const QString& name, const ItemPtr& r) override {
        if (name == u"mark")
            marked << *r->id;
    }
    void onEdit(const ItemPtr& r) override {
        if (m_editsElsewhere)
            editedElsewhere << *r->id;
        else
            RecordListPage::onEdit(r);
    }

    const RecordList<Item>& records() const override { return m_store.items; }
    TableCell cell(const Item& r, int) const override { return TableCell::plain(r.name); }
    QString listTitle() const override {
        return QStringLiteral("Items (") + QString::number(m_store.items.size()) + u')';
    }
    QStringList searchFields(const Item& r) const override { return {r.name.toLower()}; }
    QWidget* createPanel(QWidget* parent) override {
        auto* close = new QPushButton(QStringLiteral("Close"), parent);
        close->setObjectName(QStringLiteral("itemPanel"));
        QObject::connect(close, &QPushButton::clicked, this, [this] { closePanel(); });
        ++panelsMade;
        return close;
    }
    void showInPanel(QWidget* panel) override {
        const auto& r = state().selectedRecord();
        static_cast<QPushButton*>(panel)->setToolTip(
            r ? QString::number(*r->id) + (state().isEditing() ? u'e' : u'd') : QString(u'a'));
    }
    ListFooter footer() const override {
        if (m_filters)
            return RecordListPage::footer();
        if (searchQuery().isEmpty())
            return {};
        return {m_searching,
                QStringLiteral("Search Results: ") + QString::number(visibleRecords().size()) +
                    QStringLiteral(" found"),
                QStringLiteral("Clear Search")};
    }
    std::function<QByteArray(RecordList<Item>)> exportBuilder(ExportFormat format) const override {
        const QByteArray tag = format == ExportFormat::Csv ? "csv" : "pdf";
        return [tag, gate = buildGate](RecordList<Item> items) {
            if (gate)
                gate->acquire();
            QByteArray out = tag;
            for (const ItemPtr& r : items) out += ',' + r->name.toUtf8();
            return out;
        };
    }

    int panelsMade = 0;
    QList<qint64> marked;
    QList<qint64> editedElsewhere;
    // When set, an export's build waits for a release of it.
    std::shared_ptr<QSemaphore> buildGate;

private:
    static ListPageSetup setupFor(ItemStore& store, PageRules rules) {
        ListPageSetup s = ListPageSetup::named(QStringLiteral("Item"), QStringLiteral("Items"));
        s.columns = {{QStringLiteral("S/N"), 40}, {QStringLiteral("Name"), 0, 1}};
        s.header.searchPlaceholder = QStringLiteral("Search items...");
        s.store = &store;
        s.load = [&store] {
            store.load();
        };
        s.remove = [&store](qint64 id) {
            return store.remove(id);
        };
        if (rules.oneRun)
            s.removeEach = [&store](QList<qint64> ids) {
                return store.removeEach(std::move(ids));
            };
        s.longPress = rules.longPress;
        s.ringHidesHeader = rules.ringHidesHeader;
        s.header.withAdd = rules.withAdd;
        s.storePaging = rules.storePaging ? &store : nullptr;
        if (!rules.countBulk)
            s.bulkDoneTitle.clear();
        s.bulkBarOnlyOnFailure = rules.bulkBarOnlyOnFailure;
        if (rules.quotedQuestion) {
            s.deleteQuestion += u'"';
            s.deleteQuestionEnd = QStringLiteral("\"?");
        }
        if (rules.filters || rules.ownQuery) {
            s.searchOnPage = false;
            s.filterRow.filters = {
                {QStringLiteral("Status"),
                 QStringLiteral("status"),
                 {QStringLiteral("Open"), QStringLiteral("Shut")}},
                {QStringLiteral("Month"),
                 QStringLiteral("month"),
                 {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March")},
                 QStringLiteral("March")},
                ListFilter::yearList(QStringLiteral("Year"), QStringLiteral("year")),
            };
        }
        if (rules.filters)
            s.filterRow.load = [&store](FilterMap filters) {
                return store.loadFiltered(std::move(filters));
            };
        if (rules.ownQuery)
            s.filterRow.query = [&store] {
                ++store.queries;
            };
        if (!rules.rowActions.isEmpty()) {
            s.rowActions = rules.rowActions;
            s.closeColor = Qt::darkMagenta;
        }
        return s;
    }
    ItemStore& m_store;
    ListFooter::Face m_searching;
    bool m_storeSearch;
    bool m_filters;
    bool m_editsElsewhere;
};

class ListPageTest : public TempDirTest {
protected:
    void open(int count, PageRules rules = {}) {
        store.paged = rules.storePaging;
        store.fill(count);
        if (rules.storePaging)
            store.load();
        // Long enough that a loaded machine still sees a bar before it leaves.
        timings.infoBarDuration = std::chrono::milliseconds(1500);
        page = std::make_unique<ItemPage>(store, dialogs, timings, rules);
        page->resize(1024, 640);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override {
        ui::closeDialogs();
        page.reset();
        QCoreApplication::processEvents();
        TempDirTest::TearDown();
    }
    template <typename T = QWidget>
    T* child(const char* name) const {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) {
        auto* b = child<QAbstractButton>(name);
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << name;
        b->click();
    }
    int rowOf(qint64 id) const {
        for (int r = 0; r < page->table()->rowCount(); ++r)
            if (page->recordAt(r)->id == id)
                return r;
        return -1;
    }
    // Gestures on items by id: "tap 2", "view 2", "edit 2", "long 2", "delete 2"
    // (confirmed), "add", "close" (the panel's own), "escape" (pressed in the panel),
    // "cancel" (selection mode),
    // "all" (Select All), "search text".
    void run(const QStringList& steps) {
        for (const QString& step : steps) {
            const QString verb = step.section(u' ', 0, 0);
            const QString arg = step.section(u' ', 1);
            const int row = rowOf(arg.toLongLong());
            if (verb == u"tap")
                page->table()->tapRow(row);
            else if (verb == u"long")
                page->table()->longPressRow(row);
            else if (verb == u"view" || verb == u"edit")
                page->table()->activateAction(row, verb);
            else if (verb == u"delete") {
                page->table()->activateAction(row, verb);
                ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
                ASSERT_TRUE(waitUntil([&] { return rowOf(arg.toLongLong()) < 0; }));
            } else if (verb == u"add")
                click("addButton");
            else if (verb == u"close")
                click("itemPanel");
            else if (verb == u"escape") {
                auto* panel = child<QPushButton>("itemPanel");
                panel->setFocus();
                QTest::keyClick(panel, Qt::Key_Escape);
            } else if (verb == u"cancel")
                click("cancelSelectionButton");
            else if (verb == u"all")
                click("selectAllButton");
            else if (verb == u"search") {
                // As typed; the box itself is hidden in selection mode.
                auto* box = child<QLineEdit>("searchBox");
                box->setText(arg);
                Q_EMIT box->textEdited(arg);
            } else if (verb == u"choose") {
                // "choose month All": a pick in that filter's list.
                fluent::ComboBox* box = page->filterBox(arg.section(u' ', 0, 0));
                ASSERT_TRUE(box) << step.toStdString();
                const int at = box->findText(arg.section(u' ', 1));
                ASSERT_GE(at, 0) << step.toStdString();
                box->choose(at);
            } else if (verb == u"clear")
                click("clearFilters");
            else if (verb == u"clearResults")
                click("clearResults");
            QCoreApplication::processEvents();
        }
    }
    // "Details 2", "Editing 3", "Adding", "Closed", then " | 3,1 selected" in selection mode;
    // checked against the panel and the header as drawn.
    QString describe() {
        static const char* const names[] = {"Closed", "Adding", "Details", "Editing"};
        const auto& s = page->state();
        QString out = QString::fromLatin1(names[int(s.panel())]);
        if (s.selectedRecord())
            out += u' ' + QString::number(*s.selectedRecord()->id);
        auto* panel = child<QPushButton>("itemPanel");
        EXPECT_EQ(panel != nullptr, s.isPanelShown()) << out.toStdString();
        if (panel) {
            const QString tip = panel->toolTip();
            EXPECT_EQ(tip.endsWith(u'e'), s.panel() == PanelMode::Editing) << tip.toStdString();
        }
        EXPECT_EQ(child<QAbstractButton>("addButton")->text(),
                  s.isAdding() ? QStringLiteral("Cancel") : QStringLiteral("Add Item"));
        if (s.isSelectionMode()) {
            QStringList ids;
            for (qint64 id : s.selectedIds().ids()) ids << QString::number(id);
            out += QStringLiteral(" | ") + ids.join(u',') + QStringLiteral(" selected");
            EXPECT_EQ(child<QLabel>("selectionCount")->text(),
                      QString::number(ids.size()) + QStringLiteral(" selected"));
            for (qint64 id : s.selectedIds().ids()) {
                if (rowOf(id) >= 0) {
                    EXPECT_EQ(page->table()->source().mark(rowOf(id)), RowMark::Selected) << id;
                }
            }
        }
        return out;
    }

    ItemStore store;
    FakeFileDialogs dialogs;
    Timings timings;
    std::unique_ptr<ItemPage> page;
};

struct GestureCase {
    const char* name;
    QStringList steps;
    const char* expected;
    LongPressInSelection rule = LongPressInSelection::RestartsSelection;
};

class ListPageGestureTest : public ListPageTest,
                            public ::testing::WithParamInterface<GestureCase> {};

TEST_P(ListPageGestureTest, PanelAndSelectionFollowTheGestures) {
    open(5, {.longPress = GetParam().rule});
    run(GetParam().steps);
    EXPECT_EQ(describe(), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListPageGestureTest,
    ::testing::Values(
        GestureCase{"AddOpensTheEmptyForm", {"add"}, "Adding"},
        GestureCase{"AddAgainIsCancel", {"add", "add"}, "Closed"},
        GestureCase{"TapShowsDetailsAndAgainCloses", {"tap 2", "tap 2"}, "Closed"},
        GestureCase{"ViewSwitchesRecords", {"view 2", "view 4"}, "Details 4"},
        GestureCase{"EditThenTapShowsDetails", {"edit 3", "tap 3"}, "Details 3"},
        GestureCase{"EditFromAdding", {"add", "edit 1"}, "Editing 1"},
        GestureCase{"ThePanelsOwnClose", {"edit 2", "close"}, "Closed"},
        GestureCase{"EscapeClosesTheForm", {"add", "escape"}, "Closed"},
        GestureCase{"EscapeClosesEditing", {"edit 2", "escape"}, "Closed"},
        GestureCase{"EscapeClosesDetails", {"tap 2", "escape"}, "Closed"},
        GestureCase{"DeletingTheShownRecordCloses", {"tap 2", "delete 2"}, "Closed"},
        GestureCase{"DeletingAnotherKeepsThePanel", {"edit 2", "delete 4"}, "Editing 2"},
        GestureCase{"LongPressClosesThePanel", {"add", "long 3"}, "Closed | 3 selected"},
        GestureCase{"TapsSelectInOrder", {"long 3", "tap 1", "tap 5"}, "Closed | 3,1,5 selected"},
        GestureCase{"TappingTheOnlyOneEnds", {"long 3", "tap 3"}, "Closed"},
        GestureCase{"LongPressRestarts", {"long 3", "tap 1", "long 4"}, "Closed | 4 selected"},
        GestureCase{"LongPressIgnored",
                    {"long 3", "tap 1", "long 4"},
                    "Closed | 3,1 selected",
                    LongPressInSelection::Ignored},
        GestureCase{"ViewInSelectionMode", {"long 3", "view 2"}, "Details 2 | 3 selected"},
        GestureCase{"CancelEndsAll", {"long 3", "view 2", "cancel"}, "Closed"},
        GestureCase{
            "SelectAllTakesTheSearchMatches", {"long 3", "search 1", "all"}, "Closed | 1 selected"},
        GestureCase{"DeselectAllEnds", {"long 3", "all", "all"}, "Closed"}),
    [](const auto& info) { return std::string(info.param.name); });

// A question may close what it opened around the name; the bar names the record alone.
TEST_F(ListPageTest, TheDeleteQuestionEndsAsTheSetupSays) {
    PageRules rules;
    rules.quotedQuestion = true;
    open(3, rules);
    page->table()->activateAction(rowOf(2), QStringLiteral("delete"));
    fluent::ContentDialog* d = ui::waitForDialog();
    ASSERT_NE(d, nullptr);
    QStringList texts;
    for (const QLabel* l : d->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Are you sure you want to delete \"Item 2\"?")))
        << texts.join(u'|').toStdString();
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    const auto bar = ui::waitForBar(QStringLiteral("Item Deleted"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, "Item 2 has been deleted successfully.");
}

struct DeleteCase {
    const char* name;
    const char* outcome;  // "ok", "refused", "throws"
    const char* title;
    const char* message;
    int severity;
};

class ListPageDeleteTest : public ListPageTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(ListPageDeleteTest, OneDeleteEndsWithItsBar) {
    const DeleteCase& c = GetParam();
    open(3);
    if (QByteArray(c.outcome) == "refused")
        store.refused.insert(2);
    if (QByteArray(c.outcome) == "throws")
        store.throwing.insert(2);
    page->table()->activateAction(rowOf(2), QStringLiteral("delete"));
    ASSERT_NE(ui::waitForDialog(), nullptr);
    EXPECT_EQ(ui::waitForDialog()->windowTitle(), "Delete Item");
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    const auto bar = ui::waitForBar(QString::fromLatin1(c.title));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message, QString::fromUtf8(c.message));
    EXPECT_EQ(bar->severity, c.severity);
    EXPECT_EQ(rowOf(2) >= 0, QByteArray(c.outcome) != "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListPageDeleteTest,
    ::testing::Values(DeleteCase{"Deleted", "ok", "Item Deleted",
                                 "Item 2 has been deleted successfully.",
                                 int(fluent::InfoBarSeverity::Success)},
                      DeleteCase{"Refused", "refused", "Delete Failed", "Record no longer exists",
                                 int(fluent::InfoBarSeverity::Error)},
                      DeleteCase{"Thrown", "throws", "Unexpected Error",
                                 "An unexpected error occurred: Exception: disk gone",
                                 int(fluent::InfoBarSeverity::Error)}),
    [](const auto& info) { return std::string(info.param.name); });

// The question may quote the name; the deleted bar names it bare either way.
TEST_F(ListPageTest, TheDeleteQuestionQuotesTheNameOnlyWhenAsked) {
    for (const bool quoted : {false, true}) {
        SCOPED_TRACE(quoted);
        open(3, {.quotedQuestion = quoted});
        page->table()->activateAction(rowOf(2), QStringLiteral("delete"));
        fluent::ContentDialog* d = ui::waitForDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(visibleLabelTexts(d).contains(
            quoted ? QStringLiteral("Are you sure you want to delete \"Item 2\"?")
                   : QStringLiteral("Are you sure you want to delete Item 2?")))
            << visibleLabelTexts(d).join(u'|').toStdString();
        ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
        const auto bar = ui::waitForBar(QStringLiteral("Item Deleted"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, "Item 2 has been deleted successfully.");
        ui::closeDialogs();
        page.reset();
    }
}

struct BulkCase {
    const char* name;
    QList<qint64> refused;
    QList<qint64> throwing;
    bool counted;
    const char* title;  // none: no bar at all
    const char* message;
    QStringList left;
    bool barOnlyOnFailure = false;
    bool oneRun = false;    // the store takes the ids as one run
    bool runFails = false;  // and that run fails as a whole
};

class ListPageBulkTest : public ListPageTest, public ::testing::WithParamInterface<BulkCase> {};

TEST_P(ListPageBulkTest, EveryIdIsTriedAndTheFailuresCounted) {
    const BulkCase& c = GetParam();
    open(5,
         {.countBulk = c.counted, .bulkBarOnlyOnFailure = c.barOnlyOnFailure, .oneRun = c.oneRun});
    store.runFails = c.runFails;
    for (qint64 id : c.refused) store.refused.insert(id);
    for (qint64 id : c.throwing) store.throwing.insert(id);
    run({"long 1", "tap 2", "tap 3", "tap 4"});
    click("deleteSelectedButton");
    ASSERT_NE(ui::waitForDialog(), nullptr);
    EXPECT_EQ(ui::waitForDialog()->windowTitle(), "Delete Items");
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    if (c.title) {
        const auto bar = ui::waitForBar(QString::fromLatin1(c.title));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->message, QString::fromLatin1(c.message));
    } else {
        QTest::qWait(50);
        EXPECT_TRUE(ui::bars().isEmpty());
    }
    QStringList left;
    for (const ItemPtr& r : store.items) left << r->name;
    EXPECT_EQ(left, c.left);
    EXPECT_FALSE(page->state().isSelectionMode());
    EXPECT_EQ(store.runs, c.oneRun ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListPageBulkTest,
    ::testing::Values(
        BulkCase{"AllDeleted",
                 {},
                 {},
                 true,
                 "Items Deleted",
                 "4 item(s) deleted successfully.",
                 {"Item 5"}},
        BulkCase{"OneRefusedOneThrown",
                 {2},
                 {3},
                 true,
                 "Partial Success",
                 "2 item(s) deleted successfully, 2 failed.",
                 {"Item 2", "Item 3", "Item 5"}},
        BulkCase{"NotCounted", {2}, {}, false, nullptr, nullptr, {"Item 2", "Item 5"}},
        BulkCase{"OnlyFailuresWithoutOne", {}, {}, true, nullptr, nullptr, {"Item 5"}, true},
        BulkCase{"OnlyFailuresWithOne",
                 {4},
                 {},
                 true,
                 "Partial Success",
                 "3 item(s) deleted successfully, 1 failed.",
                 {"Item 4", "Item 5"},
                 true},
        BulkCase{"OneRunCountsEachOutcome",
                 {2},
                 {3},
                 true,
                 "Partial Success",
                 "2 item(s) deleted successfully, 2 failed.",
                 {"Item 2", "Item 3", "Item 5"},
                 false,
                 true},
        BulkCase{"OneRunThatFailsCountsEveryId",
                 {},
                 {},
                 true,
                 "Partial Success",
                 "0 item(s) deleted successfully, 4 failed.",
                 {"Item 1", "Item 2", "Item 3", "Item 4", "Item 5"},
                 false,
                 true,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListPageTest, AClientPageBeyondTheLastShowsTheLast) {
    open(23);
    click("nextPage");
    click("nextPage");
    EXPECT_EQ(child<QLabel>("pageRange")->text(), "21-23 of 23");
    store.fill(15);
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QLabel>("pageRange")->text(), "11-15 of 15");
    EXPECT_EQ(page->table()->source().cell(0, 0).text, "11");
}

struct StoreClampCase {
    int page, perPage, total;
    int shownPage;
    int loads;  // after the first
};

TEST_F(ListPageTest, AStorePageBeyondTheLastLoadsTheLast) {
    const StoreClampCase cases[] = {
        {5, 10, 23, 3, 1}, {3, 10, 23, 3, 0}, {2, 10, 0, 2, 0}, {9, 5, 20, 4, 1}};
    for (const StoreClampCase& c : cases) {
        SCOPED_TRACE(c.page);
        page.reset();
        // The store as an import with fewer records leaves it.
        store.paged = true;
        store.setItemsPerPage(c.perPage);
        store.fill(c.total);
        store.setCurrentPage(c.page);
        store.load();
        const int before = store.loads;
        page = std::make_unique<ItemPage>(store, dialogs, timings, PageRules{.storePaging = true});
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        QCoreApplication::processEvents();
        EXPECT_EQ(store.currentPage(), c.shownPage);
        EXPECT_EQ(store.loads - before, c.loads);
        if (c.total == 0) {
            EXPECT_TRUE(page->table()->isShowingEmptyState());
            continue;
        }
        const int first = (c.shownPage - 1) * c.perPage + 1;
        EXPECT_EQ(child<QLabel>("pageRange")->text(),
                  QStringLiteral("%1-%2 of %3")
                      .arg(first)
                      .arg(std::min(first + c.perPage - 1, c.total))
                      .arg(c.total));
        EXPECT_EQ(page->table()->source().cell(0, 0).text, QString::number(first));
    }
}

// Typing goes on while a load runs when the ring covers only the table.
TEST_F(ListPageTest, TheRingCoversTheHeaderOrOnlyTheTable) {
    for (const bool hidesHeader : {true, false}) {
        SCOPED_TRACE(hidesHeader);
        page.reset();
        open(3, {.ringHidesHeader = hidesHeader});
        page->activateWindow();
        auto* box = child<QLineEdit>("searchBox");
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("it"));
        store.setLoading(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(page->frame()->face(), StateFrame::Face::Loading);
        EXPECT_EQ(box->isVisible(), !hidesHeader);
        EXPECT_EQ(page->table()->isVisible(), false);
        store.setLoading(false);
        QCoreApplication::processEvents();
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), "it");
        EXPECT_TRUE(page->table()->isVisible());

        // The error view takes the header's place too, until Retry.
        store.setError(QStringLiteral("disk gone"));
        store.notify();
        QCoreApplication::processEvents();
        EXPECT_EQ(page->frame()->face(), StateFrame::Face::Error);
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(page->table()->isVisible());
        EXPECT_TRUE(child<QWidget>("errorView")->isVisible());
        click("retryButton");
        QCoreApplication::processEvents();
        EXPECT_EQ(page->frame()->face(), StateFrame::Face::Content);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), "it");
    }
}

// A reload over shown rows keeps them in view for the ring's delay: a quick one
// never swaps the faces, a slow one shows the ring until it ends. The first load
// and a Retry from the error view show the ring at once.
TEST_F(ListPageTest, TheRingWaitsOutItsDelayOnlyOverAShownResult) {
    timings.loadingRingDelay = std::chrono::milliseconds(150);
    open(3, {.storeSearch = true});
    const auto face = [&] {
        return page->frame()->face();
    };
    const auto setLoading = [&](bool on) {
        store.setLoading(on);
        QCoreApplication::processEvents();
    };
    auto* box = child<QLineEdit>("searchBox");
    const auto type = [&](const char* text) {
        QTest::keyClicks(box, QString::fromLatin1(text));
        QCoreApplication::processEvents();
    };
    setLoading(true);
    EXPECT_EQ(face(), StateFrame::Face::Loading) << "first load";
    setLoading(false);
    ASSERT_EQ(face(), StateFrame::Face::Content);

    type("i");
    EXPECT_EQ(face(), StateFrame::Face::Content) << "quick search";
    EXPECT_TRUE(page->table()->isVisible());
    QTest::qWait(40);
    setLoading(false);
    QTest::qWait(250);
    EXPECT_EQ(face(), StateFrame::Face::Content) << "a delay outliving its load";

    QElapsedTimer slow;
    slow.start();
    type("t");
    EXPECT_EQ(face(), StateFrame::Face::Content);
    ASSERT_TRUE(waitUntil([&] { return face() == StateFrame::Face::Loading; }));
    EXPECT_GE(slow.elapsed(), 142);  // a coarse timer may fire up to 5% early
    EXPECT_FALSE(page->table()->isVisible());
    // Further notifications of the same load leave the ring up.
    store.notify();
    QCoreApplication::processEvents();
    EXPECT_EQ(face(), StateFrame::Face::Loading);
    store.setError(QStringLiteral("disk gone"));
    setLoading(false);
    EXPECT_EQ(face(), StateFrame::Face::Error);

    setLoading(true);
    EXPECT_EQ(face(), StateFrame::Face::Loading) << "reload from the error view";
}

// Only a typed search or a change of filters keeps the rows for the ring's delay;
// any other reload over shown rows (after a save, a page turn) shows the ring at once.
TEST_F(ListPageTest, TheRingWaitsOnlyForSearchesAndFilters) {
    timings.loadingRingDelay = std::chrono::milliseconds(150);
    const auto type = [this] {
        QTest::keyClicks(child<QLineEdit>("searchBox"), QStringLiteral("i"));
        QCoreApplication::processEvents();
    };
    const struct {
        const char* what;
        bool storeSearch;
        std::function<void()> start;
        StateFrame::Face face;
    } cases[] = {
        {"typed search", true, type, StateFrame::Face::Content},
        {"filter change", true, [this] { page->changeFilter(); }, StateFrame::Face::Content},
        {"reload after a save", true, [this] { store.setLoading(true); },
         StateFrame::Face::Loading},
        // A search that starts no load leaves no delay behind for the next load.
        {"reload after a search on the page", false,
         [&] {
             type();
             store.setLoading(true);
         },
         StateFrame::Face::Loading},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        page.reset();
        open(3, {.storeSearch = c.storeSearch});
        // A first load has ended: its rows are shown.
        store.setLoading(true);
        QCoreApplication::processEvents();
        store.setLoading(false);
        QCoreApplication::processEvents();
        ASSERT_EQ(page->frame()->face(), StateFrame::Face::Content);
        c.start();
        QCoreApplication::processEvents();
        EXPECT_EQ(page->frame()->face(), c.face);
        store.setLoading(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(page->frame()->face(), StateFrame::Face::Content);
    }
}

// While a typed search's load keeps the rows, they stay exactly as shown (the page, its
// numbers, the records the gestures reach), not the last result searched again under the
// new text, which is often the empty view: the rows change once, to the load's result.
TEST_F(ListPageTest, RowsKeptForALoadStayAsShownUntilItsResult) {
    // Longer than any run of this test: the ring never replaces the rows here.
    timings.loadingRingDelay = std::chrono::seconds(30);
    const struct {
        const char* typed;
        QStringList result;  // the names of the first page after the load
    } cases[] = {
        {"x", {}},
        {"2",
         {"Item 2", "Item 12", "Item 20", "Item 21", "Item 22", "Item 23", "Item 24", "Item 25"}},
    };
    const auto column = [this](int c) {
        QStringList out;
        for (int r = 0; r < page->table()->rowCount(); ++r)
            out << page->table()->source().cell(r, c).text;
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        page.reset();
        open(25, {.storeSearch = true});
        store.setLoading(true);
        QCoreApplication::processEvents();
        store.setLoading(false);
        QCoreApplication::processEvents();
        click("nextPage");
        const QStringList names = column(1);
        const QStringList numbers = column(0);
        ASSERT_EQ(names.first(), "Item 11");
        ASSERT_EQ(numbers.first(), "11");

        QTest::keyClicks(child<QLineEdit>("searchBox"), QString::fromLatin1(c.typed));
        store.notify();  // a notification during the load changes nothing either
        QCoreApplication::processEvents();
        EXPECT_EQ(page->frame()->face(), StateFrame::Face::Content);
        EXPECT_FALSE(page->table()->isShowingEmptyState());
        EXPECT_EQ(column(1), names);
        EXPECT_EQ(column(0), numbers);
        EXPECT_EQ(page->recordAt(0)->id, 11);
        EXPECT_EQ(child<QLabel>("pageRange")->text(), "11-20 of 25");

        store.setLoading(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(column(1), c.result);
        EXPECT_EQ(page->table()->isShowingEmptyState(), c.result.isEmpty());
        if (!c.result.isEmpty()) {
            EXPECT_EQ(column(0).first(), "1");
            EXPECT_EQ(page->recordAt(0)->id, 2);
        }
    }
}

// A redraw that changes nothing the page shows lays nothing out again: every store
// notification redraws, and a layout runs up through every widget of the page.
TEST_F(ListPageTest, ARedrawThatChangesNothingLaysNothingOut) {
    open(5);
    // The first layout goes up through the page a level per turn.
    ASSERT_TRUE(ui::waitForLayouts(page.get()));
    struct LayoutCount : QObject {
        int requests = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::LayoutRequest)
                ++requests;
            return false;
        }
    } count;
    qApp->installEventFilter(&count);
    for (int i = 0; i < 3; ++i) {
        page->refresh();
        QCoreApplication::processEvents();
    }
    qApp->removeEventFilter(&count);
    EXPECT_EQ(count.requests, 0);
}

// A delete shows the ring at once, and until every delete of the run has
// ended no row or row button acts.
TEST_F(ListPageTest, NoRowActsWhileDeletesRun) {
    timings.loadingRingDelay = std::chrono::milliseconds(150);
    open(4);
    store.holdDeletes = true;
    const auto face = [&] {
        return page->frame()->face();
    };
    const auto finishHeld = [&] {
        ASSERT_FALSE(store.held.isEmpty());
        store.held.takeFirst()->finish();
        QTest::qWait(10);
    };

    page->table()->activateAction(rowOf(2), QStringLiteral("delete"));
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    QCoreApplication::processEvents();
    EXPECT_EQ(face(), StateFrame::Face::Loading) << "single delete";
    page->table()->tapRow(0);
    page->table()->activateAction(0, QStringLiteral("edit"));
    page->table()->longPressRow(0);
    EXPECT_EQ(describe(), "Closed");
    finishHeld();
    EXPECT_EQ(face(), StateFrame::Face::Content);
    EXPECT_EQ(rowOf(2), -1);
    run({"tap 1"});
    EXPECT_EQ(describe(), "Details 1") << "rows act again";

    run({"long 3", "tap 4"});
    click("deleteSelectedButton");
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
    QCoreApplication::processEvents();
    EXPECT_EQ(face(), StateFrame::Face::Loading) << "bulk delete";
    finishHeld();  // the first of two
    EXPECT_EQ(face(), StateFrame::Face::Loading) << "between two deletes";
    page->table()->tapRow(0);
    page->table()->activateAction(0, QStringLiteral("view"));
    EXPECT_EQ(describe(), "Closed | 3,4 selected");
    finishHeld();
    EXPECT_EQ(face(), StateFrame::Face::Content);
    EXPECT_EQ(describe(), "Closed");
    EXPECT_EQ(page->table()->rowCount(), 1);
}

// A page that creates no records has no add button, and its header still works.
TEST_F(ListPageTest, TheAddButtonIsLeftOutWhenAsked) {
    for (const bool withAdd : {true, false}) {
        SCOPED_TRACE(withAdd);
        page.reset();
        open(3, {.withAdd = withAdd});
        EXPECT_EQ(child<QWidget>("addButton") != nullptr, withAdd);
        page->header()->setAdding(true);
        EXPECT_TRUE(child<QLineEdit>("searchBox")->isVisible());
    }
}

TEST_F(ListPageTest, TheFooterShowsResultsOrNothingWhileSearching) {
    for (const auto face : {ListFooter::Face::Results, ListFooter::Face::Hidden}) {
        SCOPED_TRACE(int(face));
        page.reset();
        open(12, {.searching = face});
        auto* pager = page->pager();
        EXPECT_TRUE(pager->isVisible());
        EXPECT_FALSE(pager->isShowingResults());
        QTest::keyClicks(child<QLineEdit>("searchBox"), QStringLiteral("item 1"));
        EXPECT_EQ(page->table()->rowCount(), 4);  // 1, 10, 11, 12
        if (face == ListFooter::Face::Hidden) {
            EXPECT_FALSE(pager->isVisible());
            continue;
        }
        ASSERT_TRUE(pager->isVisible());
        EXPECT_TRUE(pager->isShowingResults());
        EXPECT_EQ(child<QLabel>("resultsText")->text(), "Search Results: 4 found");
        click("clearResults");
        EXPECT_EQ(child<QLineEdit>("searchBox")->text(), "");
        EXPECT_FALSE(pager->isShowingResults());
        EXPECT_EQ(child<QLabel>("pageRange")->text(), "1-10 of 12");
    }
}

struct ExportCase {
    const char* name;
    const char* button;
    const char* choice;
    QStringList steps;
    QStringList dialogTexts;
    QByteArray bytes;
};

class ListPageExportTest : public ListPageTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ListPageExportTest, TakesTheStoresRecordsInItsOrder) {
    const ExportCase& c = GetParam();
    open(4);
    run(c.steps);
    const QString file = path(QStringLiteral("out"));
    dialogs.queueSave(file);
    click(c.button);
    ASSERT_NE(ui::waitForDialog(), nullptr);
    QStringList texts;
    for (auto* l : ui::waitForDialog()->findChildren<QLabel*>()) texts << l->text();
    for (const QString& t : c.dialogTexts) EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    ASSERT_TRUE(ui::answerDialog(QString::fromLatin1(c.choice)));
    const auto bar = ui::waitForBar(QStringLiteral("Export Successful"));
    ASSERT_TRUE(bar);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), c.bytes);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls().at(0).suggestedName.startsWith(
        QByteArray(c.choice) == "csvChoice" ? "items_" : "items_report_"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListPageExportTest,
                         ::testing::Values(ExportCase{"AllWhateverTheSearch",
                                                      "exportButton",
                                                      "csvChoice",
                                                      {"search 3"},
                                                      {"Export All Items", "Export all 4 items"},
                                                      "csv,Item 1,Item 2,Item 3,Item 4"},
                                           ExportCase{"SelectedInStoreOrder",
                                                      "exportSelectedButton",
                                                      "pdfChoice",
                                                      {"long 4", "tap 2"},
                                                      {"Export Selected Items",
                                                       "Export 2 selected item(s)"},
                                                      "pdf,Item 2,Item 4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListPageTest, ExportFailuresShowTheMessageWithoutItsPrefix) {
    open(2);
    dialogs.queueSave(path(QStringLiteral("missing/out.csv")));
    click("exportButton");
    ASSERT_TRUE(ui::answerDialog(QStringLiteral("csvChoice")));
    const auto bar = ui::waitForBar(QStringLiteral("Export Failed"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->message.startsWith("Failed to export CSV: ")) << bar->message.toStdString();
    EXPECT_FALSE(bar->message.contains("Exception: ")) << bar->message.toStdString();
    EXPECT_GT(bar->message.size(), qsizetype(qstrlen("Failed to export CSV: ")));
}

// A page left while its file is built still gets its save dialog and file; only
// the success bar needs the page, and a failure shows in the window. The window
// shows the busy pointer from the choice of a format until the save dialog.
TEST_F(ListPageTest, AnExportGoesOnWhenItsPageIsLeft) {
    const struct {
        const char* what;
        const char* file;
        bool written;
    } cases[] = {
        {"written", "out.csv", true},
        {"write fails", "missing/out.csv", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(1024, 640);
        store.fill(2);
        page = std::make_unique<ItemPage>(store, dialogs, timings, PageRules{});
        page->setParent(&window);
        page->resize(1024, 640);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        page->buildGate = std::make_shared<QSemaphore>();
        const QString file = path(QString::fromLatin1(c.file));
        dialogs.queueSave(file);
        std::optional<Qt::CursorShape> atSave;
        dialogs.onSave = [&] {
            atSave = window.cursor().shape();
        };

        EXPECT_NE(window.cursor().shape(), Qt::BusyCursor);
        click("exportButton");
        ASSERT_TRUE(ui::answerDialog(QStringLiteral("csvChoice")));
        QCoreApplication::processEvents();
        EXPECT_EQ(window.cursor().shape(), Qt::BusyCursor);
        const std::shared_ptr<QSemaphore> gate = page->buildGate;
        page.reset();
        gate->release();

        ASSERT_TRUE(waitUntil([&] { return atSave.has_value(); })) << "no save dialog";
        EXPECT_NE(*atSave, Qt::BusyCursor) << "busy until the save dialog opens";
        if (c.written) {
            ASSERT_TRUE(waitUntil([&] { return QFile::exists(file); }));
            QTest::qWait(50);
            EXPECT_TRUE(ui::bars().isEmpty()) << "no success bar without the page";
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "csv,Item 1,Item 2");
        } else {
            const auto bar = ui::waitForBar(QStringLiteral("Export Failed"));
            ASSERT_TRUE(bar) << "a failure still shows in the window";
            EXPECT_TRUE(bar->message.startsWith("Failed to export CSV: "))
                << bar->message.toStdString();
        }
        dialogs.onSave = nullptr;
        ui::closeDialogs();
        waitUntil([] { return ui::bars().isEmpty(); });
    }
}

// Two exports at once, the first from a page since left: the pointer stays busy until the
// second reaches its dialog.
TEST_F(ListPageTest, TheBusyPointerCountsRunningExports) {
    QWidget window;
    window.resize(1024, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto gate = std::make_shared<QSemaphore>();
    const QString file = path(QStringLiteral("a.csv"));
    dialogs.queueSave(file);
    dialogs.queueSave(std::nullopt);
    store.fill(2);
    for (int i = 0; i < 2; ++i) {
        page = std::make_unique<ItemPage>(store, dialogs, timings, PageRules{});
        page->setParent(&window);
        page->resize(1024, 640);
        page->buildGate = gate;
        page->show();
        click("exportButton");
        ASSERT_TRUE(ui::answerDialog(QStringLiteral("csvChoice")));
        QCoreApplication::processEvents();
        // The first page is left while its export builds.
        if (i == 0)
            page.reset();
    }
    EXPECT_EQ(window.cursor().shape(), Qt::BusyCursor);
    gate->release();
    ASSERT_TRUE(waitUntil([&] { return dialogs.calls().size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.cursor().shape(), Qt::BusyCursor) << "one export still builds";
    gate->release();
    ASSERT_TRUE(waitUntil([&] { return dialogs.calls().size() == 2; }));
    EXPECT_NE(window.cursor().shape(), Qt::BusyCursor);
    page.reset();
}

// While a delete run or an export's build of the page runs, with its header in reach above a
// ring that covers only the table, no second run starts from the header: Delete, Export and
// Export Selected take no click, and the export button whose build runs shows a ring until its
// save dialog opens.
TEST_F(ListPageTest, TheHeaderStartsNoSecondRunWhileOneOfThePageRuns) {
    struct Case {
        const char* what;
        std::function<void()> start;
        std::function<void()> finish;
        const char* ringOn;  // the button showing the ring meanwhile, if any
        const char* face;    // "normal" or "selection" once it has ended
    };
    auto gate = std::make_shared<QSemaphore>();
    qsizetype saveDialogs = 0;
    const auto release = [&] {
        gate->release();
        ASSERT_TRUE(waitUntil([&] { return dialogs.calls().size() > saveDialogs; }));
    };
    const Case cases[] = {
        {"a bulk delete",
         [&] {
             store.holdDeletes = true;
             run({"long 1", "tap 2"});
             click("deleteSelectedButton");
             ASSERT_TRUE(ui::answerDialog(QStringLiteral("Delete")));
         },
         [&] {
             while (!store.held.isEmpty()) {
                 store.held.takeFirst()->finish();
                 QTest::qWait(10);
             }
         },
         nullptr, "normal"},
        {"an export of all",
         [&] {
             click("exportButton");
             ASSERT_TRUE(ui::answerDialog(QStringLiteral("pdfChoice")));
         },
         release, "exportButton", "normal"},
        {"an export of the selection",
         [&] {
             run({"long 1"});
             click("exportSelectedButton");
             ASSERT_TRUE(ui::answerDialog(QStringLiteral("csvChoice")));
         },
         release, "exportSelectedButton", "selection"},
    };
    const char* const buttons[] = {"exportButton", "deleteSelectedButton", "exportSelectedButton"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(4, {.ringHidesHeader = false});
        page->buildGate = gate;
        dialogs.queueSave(std::nullopt);
        saveDialogs = dialogs.calls().size();
        c.start();
        QCoreApplication::processEvents();
        for (const char* name : buttons) {
            auto* b = child<fluent::Button>(name);
            EXPECT_FALSE(b->isEnabled()) << name;
            EXPECT_EQ(b->isBusy(), c.ringOn && name == std::string(c.ringOn)) << name;
        }
        if (screenshotsWanted() && c.ringOn) {
            for (const QSize size : {QSize(1024, 640), QSize(1280, 800)})
                for (const bool dark : {false, true}) {
                    page->resize(size);
                    applyTestTheme(dark);
                    QTest::qWait(30);
                    ui::saveScreenshot(page.get(), QStringLiteral("list_page_%1_building_%2x%3_%4")
                                                       .arg(QLatin1String(c.ringOn))
                                                       .arg(size.width())
                                                       .arg(size.height())
                                                       .arg(dark ? "dark" : "light"));
                }
            applyTestTheme(false);
        }
        // A click there opens no second question or export dialog.
        for (const char* name : buttons) child<QAbstractButton>(name)->click();
        EXPECT_EQ(ui::waitForDialog(100), nullptr);
        c.finish();
        QTest::qWait(20);
        EXPECT_EQ(page->header()->isShowingSelection(), c.face == std::string("selection"));
        if (page->header()->isShowingSelection()) {
            EXPECT_TRUE(child<QAbstractButton>("deleteSelectedButton")->isEnabled());
            EXPECT_TRUE(child<QAbstractButton>("exportSelectedButton")->isEnabled());
        } else {
            EXPECT_TRUE(child<QAbstractButton>("exportButton")->isEnabled());
        }
        for (const char* name : buttons)
            EXPECT_FALSE(child<fluent::Button>(name)->isBusy()) << name;
        ui::closeDialogs();
        store.holdDeletes = false;
    }
}

// The map of a filtered read as "key=value, ...", keys in order.
QString mapText(const FilterMap& map) {
    QStringList parts;
    for (auto it = map.begin(); it != map.end(); ++it)
        parts << it.key() + u'=' + it.value().toDisplayString();
    return parts.join(QStringLiteral(", "));
}

struct FilterCase {
    const char* name;
    QStringList steps;
    const char* sent;  // the last map read
    int reads;         // the filtered reads the steps made
};

class ListPageFilterTest : public ListPageTest, public ::testing::WithParamInterface<FilterCase> {
protected:
    // March 2025: the year list runs 2023 to 2027 and 2025 sends nothing.
    ScopedClock clock{Timestamp(QDate(2025, 3, 10), QTime(12, 0))};
};

// Only a filter off its "All" (or the current year) and a typed search reach the map;
// with none left no map is sent, so the store reads its page. The title's count,
// the footer and the empty view follow what is set.
TEST_P(ListPageFilterTest, SendsOnlyWhatIsSetAndClearSendsNothing) {
    const FilterCase& c = GetParam();
    open(12, {.storePaging = true, .filters = true});
    // The page's first load, after its first frame.
    page->applyFilters();
    ASSERT_EQ(store.sent.size(), 1);
    EXPECT_EQ(mapText(store.sent.first()), "month=March") << "the preset month";
    run(c.steps);
    EXPECT_EQ(store.sent.size() - 1, c.reads);
    ASSERT_FALSE(store.sent.isEmpty());
    const FilterMap& last = store.sent.last();
    EXPECT_EQ(mapText(last), QString::fromLatin1(c.sent));
    EXPECT_EQ(mapText(page->filterMap()), QString::fromLatin1(c.sent));
    EXPECT_EQ(page->hasActiveFilters(), !last.isEmpty());
    auto* pager = page->pager();
    ASSERT_TRUE(pager->isVisible());
    EXPECT_EQ(pager->isShowingResults(), !last.isEmpty());
    if (last.isEmpty()) {
        EXPECT_EQ(child<QLabel>("pageRange")->text(), "1-10 of 12");
        // What "Clear" leaves: every list at "All", the year at the current one.
        EXPECT_EQ(page->filterBox(QStringLiteral("status"))->currentText(), "All");
        EXPECT_EQ(page->filterBox(QStringLiteral("month"))->currentText(), "All");
        EXPECT_EQ(page->filterBox(QStringLiteral("year"))->currentText(), "2025");
        EXPECT_EQ(page->searchBox()->text(), "");
    } else {
        EXPECT_EQ(child<QLabel>("resultsText")->text(),
                  QStringLiteral("Filtered Results: %1 found").arg(store.items.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListPageFilterTest,
    ::testing::Values(
        FilterCase{"TheMonthPresetStaysUntilChanged",
                   {"choose status Open"},
                   "month=March, status=Open",
                   1},
        FilterCase{"AllAndTheCurrentYearSendNoMap",
                   {"choose year 2024", "choose month All", "choose year 2025"},
                   "",
                   3},
        FilterCase{"AnotherYearIsSent", {"choose year 2024"}, "month=March, year=2024", 1},
        FilterCase{"TheSearchJoinsTheFilters",
                   {"choose status Shut", "search Item 1"},
                   "month=March, searchQuery=item 1, status=Shut",
                   2},
        FilterCase{"ClearSetsTheMonthToAllWithOneRead",
                   {"choose status Shut", "choose year 2026", "search item", "clear"},
                   "",
                   4},
        FilterCase{"ClearWithNoSearchText", {"choose status Open", "clear"}, "", 2},
        FilterCase{"TheFootersButtonClears", {"choose status Open", "clearResults"}, "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A filter row's preset is the page's first load: until it starts, the page shows its ring
// and none of what the store held from an earlier read (another page's, without the preset),
// neither its rows nor its count in the title.
TEST_F(ListPageTest, APresetShowsTheRingAndNoneOfTheStoresEarlierRowsUntilItsLoad) {
    ScopedClock clock{Timestamp(QDate(2025, 3, 10), QTime(12, 0))};
    open(12, {.storePaging = true, .filters = true});
    QCoreApplication::processEvents();
    EXPECT_EQ(page->frame()->face(), StateFrame::Face::Loading);
    EXPECT_EQ(page->table()->rowCount(), 0);
    EXPECT_NE(child<QLabel>("listTitle")->text(), "Items (10)");
    page->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->table()->rowCount(), 0) << "a repaint draws nothing either";

    page->applyFilters();
    ASSERT_EQ(store.sent.size(), 1);
    EXPECT_EQ(mapText(store.sent.first()), "month=March");
    QCoreApplication::processEvents();
    EXPECT_EQ(page->frame()->face(), StateFrame::Face::Content);
    EXPECT_EQ(page->table()->rowCount(), 12);
    EXPECT_EQ(child<QLabel>("listTitle")->text(), "Items (12)");
}

// A page that runs its own query: every change and "Clear" run it, no map is read,
// and its "Filtering..." line stands between the filter row and the table.
TEST_F(ListPageTest, APagesOwnQueryRunsInPlaceOfTheStoresRead) {
    open(5, {.ownQuery = true});
    const int loads = store.loads;
    run({"choose status Open", "search item", "clear"});
    EXPECT_EQ(store.queries, 3);
    EXPECT_TRUE(store.sent.isEmpty());
    EXPECT_EQ(store.loads, loads) << "Clear makes no store call";
    EXPECT_EQ(page->filterBox(QStringLiteral("status"))->currentText(), "All");
    EXPECT_EQ(page->searchBox()->text(), "");
    EXPECT_FALSE(page->hasActiveFilters());

    EXPECT_EQ(child<QWidget>("filteringLine"), nullptr);
    page->filtering(true);
    QCoreApplication::processEvents();
    auto* line = child<QWidget>("filteringLine");
    ASSERT_TRUE(line && line->isVisible());
    const auto top = [&](const QWidget* w) {
        return w->mapTo(page.get(), QPoint()).y();
    };
    const QWidget* row = child<QWidget>("filterRow");
    EXPECT_GE(top(line), top(row) + row->height());
    EXPECT_LE(top(line) + line->height(), top(page->table()));
    page->filtering(false);
    EXPECT_FALSE(line->isVisible());
}

// The row under the header: each list under its grey caption, "Clear", and the
// search box taking the rest of the line; where the list is narrow the controls
// go on in further lines, inside the row, none over another.
TEST_F(ListPageTest, TheFilterRowHoldsTheSearchBoxAndWrapsWhenNarrow) {
    const ScopedClock clock(Timestamp(QDate(2025, 3, 10), QTime(12, 0)));
    open(3, {.filters = true});
    // The page's first load, after its first frame.
    page->applyFilters();
    auto* row = child<QWidget>("filterRow");
    ASSERT_TRUE(row);
    EXPECT_EQ(page->header()->searchBox(), nullptr);
    ASSERT_TRUE(page->searchBox());
    EXPECT_TRUE(row->isAncestorOf(page->searchBox()));
    QStringList captions;
    for (QLabel* l : row->findChildren<QLabel*>(QStringLiteral("filterCaption"))) {
        captions << l->text();
        l->ensurePolished();
        EXPECT_EQ(l->palette().color(l->foregroundRole()), fluent::AccentColors::grey())
            << l->text().toStdString();
    }
    EXPECT_EQ(captions, (QStringList{"Status", "Month", "Year", "Actions", "Search"}));
    QStringList years;
    const fluent::ComboBox* year = page->filterBox(QStringLiteral("year"));
    for (int i = 0; i < year->count(); ++i) years << year->itemText(i);
    EXPECT_EQ(years, (QStringList{"2023", "2024", "2025", "2026", "2027"}));

    const auto rectOf = [&](const QWidget* w) {
        return QRect(w->mapTo(row, QPoint()), w->size());
    };
    const QList<QWidget*> controls{
        page->filterBox(QStringLiteral("status")), page->filterBox(QStringLiteral("month")),
        page->filterBox(QStringLiteral("year")), child<QWidget>("clearFilters"), page->searchBox()};
    int oneLine = 0;
    for (const int width : {1024, 560, 360}) {
        SCOPED_TRACE(width);
        page->resize(width, 640);
        QCoreApplication::processEvents();
        const QRect search = rectOf(page->searchBox());
        EXPECT_EQ(search.right(), row->rect().right()) << "the search box fills its line";
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const QRect r = rectOf(controls[i]);
            EXPECT_TRUE(row->rect().contains(r)) << controls[i]->objectName().toStdString();
            for (qsizetype j = 0; j < i; ++j)
                EXPECT_FALSE(r.intersects(rectOf(controls[j])))
                    << controls[i]->objectName().toStdString();
        }
        if (width == 1024) {
            EXPECT_EQ(search.top(), rectOf(controls.first()).top()) << "all in one line";
            oneLine = row->height();
        } else {
            EXPECT_GT(row->height(), oneLine) << "a further line";
        }
        EXPECT_LE(row->mapTo(page.get(), QPoint()).x() + row->width(), page->width());
    }
}

// The row buttons as drawn: "name: tip", "-" for a place kept empty.
QStringList buttonsOf(const RecordTable* table, int row) {
    QStringList out;
    for (const RowAction& a : table->source().actions(row))
        out << (a.isNone() ? QStringLiteral("-") : a.name + QStringLiteral(": ") + a.toolTip);
    return out;
}

// The page's order with its own button among the base's: a row without it keeps its
// place empty, so the other buttons stay in their columns; the view button is the close,
// in the setup's colour, on the row shown only; edit may open the page's own editor.
TEST_F(ListPageTest, RowButtonsStandInThePagesOrderWithItsOwn) {
    open(3, {.rowActions = {"mark", "edit", "view", "delete"}, .editsElsewhere = true});
    RecordTable* table = page->table();
    EXPECT_EQ(buttonsOf(table, rowOf(1)),
              (QStringList{"mark: Mark", "edit: Edit Item", "view: View Details",
                           "delete: Delete Item"}));
    for (const qint64 id : {2, 3})
        EXPECT_EQ(
            buttonsOf(table, rowOf(id)),
            (QStringList{"-", "edit: Edit Item", "view: View Details", "delete: Delete Item"}))
            << id;
    EXPECT_EQ(table->actionNames(rowOf(3)), (QStringList{"edit", "view", "delete"}));

    run({"view 2"});
    EXPECT_EQ(describe(), "Details 2");
    for (const qint64 id : {1, 2, 3}) {
        const QList<RowAction> actions = table->source().actions(rowOf(id));
        const auto view = std::find_if(actions.begin(), actions.end(),
                                       [](const RowAction& a) { return a.name == u"view"; });
        ASSERT_NE(view, actions.end());
        EXPECT_EQ(view->glyph.icon(), id == 2 ? Icon::Dismiss : Icon::Eye) << id;
        EXPECT_EQ(view->color, id == 2 ? QColor(Qt::darkMagenta) : QColor(0xFF0078D4)) << id;
        EXPECT_EQ(view->toolTip, id == 2 ? "Close Details" : "View Details") << id;
    }

    table->activateAction(rowOf(1), QStringLiteral("mark"));
    table->activateAction(rowOf(3), QStringLiteral("edit"));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->marked, QList<qint64>{1});
    EXPECT_EQ(page->editedElsewhere, QList<qint64>{3});
    EXPECT_EQ(describe(), "Details 2") << "an edit elsewhere leaves the panel as it was";
    run({"view 2"});
    EXPECT_EQ(describe(), "Closed");
}

}  // namespace
