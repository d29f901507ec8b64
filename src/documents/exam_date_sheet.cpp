/*
 * Turns a list of exams into an A4 document with a title, the generation date, a bordered summary
 * and a table. The table is filled first, one row per exam in the order groupByDate hands out the
 * groups, and is moved into the section last. The document is only described here, and laying it
 * out is left to the caller.
 */
#include "documents/exam_date_sheet.h"

#include "models/date_text.h"

#include <QDate>

namespace exam_rules {

namespace {

constexpr pdf::Color kLine = 0xFFE0E0E0;
constexpr pdf::Color kHeadingBand = 0xFFEEEEEE;

pdf::TextStyle style(double size, pdf::Font font = pdf::Font::Helvetica) {
    return {.font = font, .size = size};
}

}  // namespace

pdf::Document dateSheet(const QString& title, const ExamList& exams, const QDate& today) {
    const pdf::TextStyle body = style(12);
    const pdf::TextStyle bold = style(12, pdf::Font::HelveticaBold);
    // Small enough that "Dec 25, 2025" fits the narrow date column on one line.
    const pdf::TextStyle cell = style(10);
    const pdf::TextStyle heading = style(10, pdf::Font::HelveticaBold);

    // The columns take 80 + 100 + 120 = 300 points, well within the 531 or so that A4's 595 leave
    // between two margins of 32.
    pdf::Table table(
        {pdf::TableColumn::fixed(80), pdf::TableColumn::fixed(100), pdf::TableColumn::fixed(120)});
    table.border(1, kLine).cellPadding(8).style(cell);
    table.header(pdf::TableRow{pdf::TableCell(QStringLiteral("Date")).style(heading),
                               pdf::TableCell(QStringLiteral("Class")).style(heading),
                               pdf::TableCell(QStringLiteral("Subject")).style(heading)}
                     .fill(kHeadingBand));
    // The date stands in the first row of its day, and again in the first row of a page the
    // day runs on to, so that no page's rows are without their date.
    for (const DateGroup& group : groupByDate(exams)) {
        // Reset for each group: three exams on one day give one dated row, then two with an empty
        // date cell that each carry a dated form for the top of a page.
        bool first = true;
        for (const ExamPtr& e : group.exams) {
            // Both forms of a row are made here, so they can differ in nothing but the date.
            const auto row = [&](const QString& date) {
                return pdf::TableRow{pdf::TableCell(date), pdf::TableCell(e->className),
                                     pdf::TableCell(e->subjectName)};
            };
            if (first)
                table.addRow(row(group.dateText));
            else
                table.addRow(row(QString()).atPageTop(row(group.dateText)));
            first = false;
        }
    }

    pdf::Document doc(pdf::CharacterSet::WinAnsi);
    pdf::Section& page =
        doc.addSection(pdf::PageFormat::a4(pdf::Orientation::Portrait, pdf::EdgeInsets::all(32)));
    page.add(pdf::Text(title, style(24, pdf::Font::HelveticaBold)));
    page.add(pdf::Spacer(8));
    page.add(pdf::Text(QStringLiteral("Generated on: ") + date_text::shortMonthDate(today), body));
    page.add(pdf::Rule(1, kLine));
    page.add(pdf::Box(pdf::Column{
                          pdf::Text(QStringLiteral("Schedule Summary"), bold), pdf::Spacer(8),
                          pdf::Text(QStringLiteral("Date Range: ") + getDateRange(exams), body),
                          pdf::Text(QStringLiteral("Status: ") + getOverallStatus(exams).toUpper(),
                                    body)})
                 .border(1, kLine)
                 .radius(4)
                 .padding(16));
    page.add(pdf::Spacer(20));
    page.add(std::move(table));
    return doc;
}

}  // namespace exam_rules
