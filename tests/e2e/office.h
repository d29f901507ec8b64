#pragma once

#include "platform/sqlite_database.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <initializer_list>
#include <utility>

class AppContext;
class RecordTable;
namespace fluent {
class ContentDialog;
}

// The clerk's hands over the running program: finds what is shown by its objectName and
// types, chooses and clicks as a person would. Every wait is bounded.
namespace office {

// The visible widget named so under `scope` (a window, a page, a dialog); null when none.
template <typename T = QWidget>
T* shown(const QWidget* scope, const QString& name) {
    for (T* w : scope->findChildren<T*>(name)) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}
// The same, in the open dialog first and then in any window.
QWidget* shownAnywhere(const QString& name);
template <typename T = QWidget>
T* anywhere(const QString& name) {
    return qobject_cast<T*>(shownAnywhere(name));
}

// Types into the text box named so, after clearing it (a form box, a line or an area).
void type(QWidget* scope, const QString& name, const QString& text);
// Types into several boxes: pairs of objectName and text.
void fill(QWidget* scope, std::initializer_list<std::pair<const char*, QString>> boxes);
// Chooses the option whose text is `text` in the choice box named so; false when absent.
bool choose(QWidget* scope, const QString& name, const QString& text);
// Clicks the visible, enabled button named so; false when there is none.
bool press(QWidget* scope, const QString& name);

// Clicks the navigation item titled so and returns the page it shows.
QWidget* openPage(QWidget* window, const QString& title);

// The first row of the page's table with a cell that holds every one of `texts`
// (across its cells); -1 when none.
int rowWith(QWidget* page, const QStringList& texts);
// Runs a row's action button ("pay", "print", "feeChallan", ...) on that row.
bool rowAction(QWidget* page, const QStringList& texts, const QString& action);

// The kit's dialog shown now, waiting for one; null when none comes.
fluent::ContentDialog* dialog();
// The dialog's title and texts.
QString dialogTitle(const fluent::ContentDialog* d);

// Rows of SQL over the program's own database file, each value as the CSV shows it.
QList<QStringList> texts(const SqliteDatabase::Handle& db, const QString& sql);
// One number from SQL.
double number(const SqliteDatabase::Handle& db, const QString& sql);
// Waits until the SQL's one number reaches `atLeast`.
bool waitForCount(const SqliteDatabase::Handle& db, const QString& sql, qint64 atLeast);

// Every row of every table of the program, in id order, for comparing two states.
QMap<QString, Rows> everyTable(const SqliteDatabase::Handle& db);

// `qpdf --check` on the file: empty when it passes, else its output.
QString qpdfProblems(const QString& file);

}  // namespace office
