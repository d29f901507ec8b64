#include "support/table_texts.h"

#include "components/record_table.h"
#include "components/search_box.h"

#include <QTableView>
#include <QTest>

namespace table_texts {

QString cell(const RecordTable* table, int row, int column) {
    return table->view()->model()->index(row, column).data().toString();
}

QStringList column(const RecordTable* table, int column) {
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) out << cell(table, r, column);
    return out;
}

int rowOf(const RecordTable* table, int column, const QString& text) {
    return int(table_texts::column(table, column).indexOf(text));
}

void typeSearch(const QWidget* page, const QString& text) {
    auto* box = page->findChild<SearchBox*>(QStringLiteral("searchBox"));
    if (!box)
        return;
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

}  // namespace table_texts
