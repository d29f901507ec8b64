/*
 * Reads cells through the view's model, except in cutFixedTexts(), which takes each cell's text
 * and style from the table's source and measures it against the column's room. Searching sends key
 * events to the box, so the page reacts as it would to typing.
 */
#include "support/table_texts.h"

#include "components/record_table.h"
#include "components/search_box.h"

#include <QFontMetricsF>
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
    // Qualified because the parameter `column` hides the function of that name.
    return int(table_texts::column(table, column).indexOf(text));
}

QStringList cutFixedTexts(const RecordTable* table) {
    QStringList out;
    const auto width = [&](const QString& text, int pixels, int weight) {
        QFont font = table->view()->font();
        font.setPixelSize(pixels);
        font.setWeight(QFont::Weight(weight));
        return QFontMetricsF(font).horizontalAdvance(text);
    };
    for (int c = 0; c < table->columns().size(); ++c) {
        const TableColumn& column = table->columns().at(c);
        // Flexible columns (no positive width) and action columns are not measured.
        if (column.width <= 0 || column.actions)
            continue;
        const int room = table->contentWidth(c);
        if (width(column.title, 14, 600) > room)
            out << column.title + QStringLiteral(", title");
        for (int r = 0; r < table->rowCount(); ++r) {
            const TableCell cell = table->source().cell(r, c);
            double need = 0;
            // Pills and chips need room beyond their text: a pill whose text is 50 wide needs 66,
            // so it is reported in a room of 60. Other kinds keep a need of 0 and are not
            // reported.
            if (cell.kind == TableCell::Kind::Text)
                need = width(cell.text, cell.pixelSize, cell.weight);
            else if (cell.kind == TableCell::Kind::Pill)
                need = width(cell.text, 11, cell.weight) + 16;
            else if (cell.kind == TableCell::Kind::Chip)
                need = width(cell.text, 12, cell.weight) + 14;
            if (need > room)
                out << QStringLiteral("%1, row %2: %3").arg(column.title).arg(r).arg(cell.text);
        }
    }
    return out;
}

void typeSearch(const QWidget* page, const QString& text) {
    auto* box = page->findChild<SearchBox*>(QStringLiteral("searchBox"));
    if (!box)
        return;
    // With everything selected the first key replaces the old text; an empty `text` has no key to
    // send, so Backspace deletes the selection.
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
}

}  // namespace table_texts
