/*
 * Finds widgets of the running program by objectName, works them as a user would, and reads the
 * program's database and PDF output back for the end-to-end tests. openPage gives the page that
 * rowWith and rowAction then search, while dialogs are found through dialog or shownAnywhere. The
 * action helpers report a missing target by false, null or -1, so the caller decides whether that
 * ends the test; type records a test failure itself. The SQL helpers block on each query and share
 * csvText's conversion or number's single value, so expected results can be written as plain text
 * or numbers.
 */
#include "e2e/office.h"

#include "components/record_table.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/navigation_view.h"
#include "fluent/text_box.h"
#include "screens/shell/dashboard_screen.h"
#include "support/test_env.h"
#include "support/ui_helpers.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>

#include <algorithm>

namespace office {

QWidget* shownAnywhere(const QString& name) {
    // The open dialog is asked first, so a name that also exists in the window behind it resolves
    // to the dialog's widget.
    if (fluent::ContentDialog* d = ui::waitForDialog(0)) {
        if (QWidget* w = shown(d, name))
            return w;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // shown() searches descendants only, so a dialog or window that carries the name itself
        // has to be compared here.
        if (top->objectName() == name)
            return top;
        if (QWidget* w = shown(top, name))
            return w;
    }
    return nullptr;
}

void type(QWidget* scope, const QString& name, const QString& text) {
    QWidget* target = shown(scope, name);
    EXPECT_NE(target, nullptr) << "no box " << name.toStdString();
    if (!target)
        return;
    // A form box wraps its real editor. Swapping the target first lets the clearing and the key
    // events below reach the inner line or area.
    if (auto* box = qobject_cast<fluent::TextFormBox*>(target))
        target = box->editor();
    if (auto* line = qobject_cast<QLineEdit*>(target))
        line->clear();
    else if (auto* area = qobject_cast<QPlainTextEdit*>(target))
        area->clear();
    // Keys are added to what the box holds, hence the clearing above. An empty text therefore
    // leaves the box empty.
    target->setFocus();
    QTest::keyClicks(target, text);
}

void fill(QWidget* scope, std::initializer_list<std::pair<const char*, QString>> boxes) {
    for (const auto& [name, text] : boxes) type(scope, QString::fromLatin1(name), text);
}

bool choose(QWidget* scope, const QString& name, const QString& text) {
    auto* box = shown<fluent::ComboBox>(scope, name);
    if (!box)
        return false;
    const int index = box->findText(text);
    if (index < 0)
        return false;
    box->choose(index);
    return true;
}

bool press(QWidget* scope, const QString& name) {
    auto* button = shown<QAbstractButton>(scope, name);
    // click() on a disabled button does nothing, so without this check a press that had no effect
    // would be reported as true.
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

QWidget* openPage(QWidget* window, const QString& title) {
    auto* main = window->findChild<DashboardScreen*>();
    if (!main)
        return nullptr;
    fluent::NavigationView* nav = main->navigationView();
    for (int i = 0; i < nav->count(); ++i) {
        if (nav->item(i)->text() == title) {
            nav->item(i)->click();
            // Events posted by the click are handled before the current page is read.
            QCoreApplication::processEvents();
            return nav->currentPage();
        }
    }
    return nullptr;
}

int rowWith(QWidget* page, const QStringList& texts) {
    auto* table = page ? page->findChild<RecordTable*>() : nullptr;
    if (!table)
        return -1;
    const QAbstractItemModel* model = table->view()->model();
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(row, c).data().toString();
        // Whole cells are compared: "Ali" does not match a cell "Ali Khan". The texts may stand in
        // any columns, and an empty list matches the first row.
        const bool all = std::all_of(texts.begin(), texts.end(),
                                     [&](const QString& t) { return cells.contains(t); });
        if (all)
            return row;
    }
    return -1;
}

bool rowAction(QWidget* page, const QStringList& texts, const QString& action) {
    const int row = rowWith(page, texts);
    if (row < 0)
        return false;
    // This is the same first RecordTable that rowWith searched, so it exists here and the row
    // number fits it.
    page->findChild<RecordTable*>()->activateAction(row, action);
    return true;
}

fluent::ContentDialog* dialog() {
    return ui::waitForDialog();
}

QString dialogTitle(const fluent::ContentDialog* d) {
    const auto* title = d ? d->findChild<QLabel*>(QStringLiteral("dialogTitle")) : nullptr;
    return title ? title->text() : QString();
}

namespace {
QString csvText(const SqlValue& v) {
    switch (v.type()) {
        case SqlValue::Type::Null:
            return {};
        case SqlValue::Type::Integer:
            return QString::number(v.integer());
        case SqlValue::Type::Real:
            // Fifteen significant digits without trailing zeros: a stored 2500.0 becomes "2500",
            // the same text an integer column gives.
            return QString::number(v.real(), 'g', 15);
        case SqlValue::Type::Text:
            return v.text();
        case SqlValue::Type::Blob:
            return QString::fromUtf8(v.bytes().toHex());
    }
    return {};
}
}  // namespace

QList<QStringList> texts(const SqliteDatabase::Handle& db, const QString& sql) {
    QList<QStringList> out;
    for (const Row& row : await(db->rawQuery(sql))) {
        QStringList fields;
        for (const SqlValue& v : row.values()) fields << csvText(v);
        out << fields;
    }
    return out;
}

double number(const SqliteDatabase::Handle& db, const QString& sql) {
    const Rows rows = await(db->rawQuery(sql));
    // No rows count as 0, so a lookup of a missing id gives 0 and not an error.
    return rows.isEmpty() || rows.first().isEmpty() ? 0 : rows.first().valueAt(0).toDouble();
}

bool waitForCount(const SqliteDatabase::Handle& db, const QString& sql, qint64 atLeast) {
    return waitUntil([&] { return number(db, sql) >= double(atLeast); }, 10000);
}

// Internal sqlite_ tables are left out. Rows are ordered by their first column, so two snapshots
// can be compared with ==.
QMap<QString, Rows> everyTable(const SqliteDatabase::Handle& db) {
    QMap<QString, Rows> tables;
    const Rows names = await(db->rawQuery(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")));
    for (const Row& n : names) {
        const QString table = n.valueAt(0).text();
        // Table names come from the file's own catalogue, never from outside it.
        tables.insert(
            table,
            await(db->rawQuery(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(table))));
    }
    return tables;
}

QString qpdfProblems(const QString& file) {
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    // This is also false when qpdf cannot be started, so a machine without it gets this message
    // and not an empty, passing result.
    if (!qpdf.waitForFinished(30000))
        return QStringLiteral("qpdf did not finish");
    if (qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0)
        return {};
    return QString::fromUtf8(qpdf.readAllStandardOutput() + qpdf.readAllStandardError());
}

}  // namespace office
