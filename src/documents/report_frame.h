#pragma once

#include "pdf/document.h"

#include <QDate>
#include <QString>

struct SchoolModel;

// The frame the people reports share: A4 portrait pages with 20 points of
// margin; on every page a header (the school's name in at most two lines,
// the report's title, "Generated: " and the date, a rule) and a footer (the
// product line and "Page x of y"); a summary box above a table whose cells and
// striped rows look alike in every report. Plain functions, safe off the UI
// thread; a report adds its own groups and rows.
namespace report_frame {

// The school's name, or "School" without a school record.
QString schoolName(const SchoolModel* school);

pdf::PageFormat pageFormat();

// A text of a header with where it comes from, for the failure's message.
struct PlacedText {
    QString text;
    QString place;  // "in the class \"10-A\""
};

// Adds a flowing section with the header and footer. Laying it out throws
// InvalidCharactersError naming the place when the school name, or one of
// `placed`, holds a character the report fonts cannot set.
pdf::Section& addSection(pdf::Document& doc, const QString& schoolName, const QString& title,
                         const QDate& today, QList<PlacedText> placed = {});

pdf::Block header(const QString& schoolName, const QString& title, const QDate& today);
pdf::Block footer(const pdf::PageContext& page);

// A light blue box: `total` at the left in bold, `counts` at the right.
pdf::Block summaryBox(const QString& total, const QString& counts);

// A table with the reports' borders and cell padding.
pdf::Table table(std::vector<pdf::TableColumn> columns);
// A heading cell (bold, centred, at most two lines) or a body cell (one line).
pdf::TableCell tableCell(const QString& text, bool isHeader = false);
// The heading row on its light blue.
pdf::TableRow headingRow(std::initializer_list<QString> titles);
// Body rows alternate white (position 0, 2, ...) and light grey.
pdf::TableRow stripedRow(QList<pdf::TableCell> cells, qsizetype position);

}  // namespace report_frame
