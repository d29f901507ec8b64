#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class RecordTable;

// Reading and searching a list page as a clerk sees it.
namespace table_texts {

// The text of a cell as drawn.
QString cell(const RecordTable* table, int row, int column);
// The texts of one column, top to bottom.
QStringList column(const RecordTable* table, int column);
// The first row whose cell in `column` reads `text`; -1 when none.
int rowOf(const RecordTable* table, int column, const QString& text);
// The texts of the fixed columns, titles included, that their column is too narrow to show
// whole, one line each ("Phone, row 3: 0304-6550012"); the flexible ones may elide.
QStringList cutFixedTexts(const RecordTable* table);
// Types `text` over whatever the page's search box holds (empty: clears it).
void typeSearch(const QWidget* page, const QString& text);

}  // namespace table_texts
