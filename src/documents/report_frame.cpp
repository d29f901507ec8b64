/*
 * Supplies the page frame and the shared table styling of the reports. A report calls addSection
 * first, which installs callbacks for the header and footer, and then adds its own content to the
 * section it gets back. The header is built from texts captured at that moment, while the footer
 * reads its numbers from the page context. The other functions keep no state and return blocks,
 * rows and cells for the report to put together.
 */
#include "documents/report_frame.h"

#include "models/school_model.h"

namespace report_frame {
namespace {

constexpr pdf::Color kDarkBlue = 0xFF1565C0;
constexpr pdf::Color kBlue = 0xFF1976D2;
constexpr pdf::Color kGrey = 0xFF757575;
constexpr pdf::Color kDarkGrey = 0xFF616161;
constexpr pdf::Color kRuleGrey = 0xFFE0E0E0;
constexpr pdf::Color kBorderGrey = 0xFFBDBDBD;
constexpr pdf::Color kSummaryFill = 0xFFE3F2FD;
constexpr pdf::Color kHeadingFill = 0xFFBBDEFB;
constexpr pdf::Color kStripe = 0xFFFAFAFA;

const pdf::TextStyle kHeadingCell{.font = pdf::Font::HelveticaBold, .size = 9, .color = kDarkBlue};
const pdf::TextStyle kBodyCell{.font = pdf::Font::Helvetica, .size = 8, .color = pdf::kBlack};

// A name of any length keeps the header within the page.
constexpr int kSchoolNameLines = 2;

}  // namespace

QString schoolName(const SchoolModel* school) {
    return school ? school->name : QStringLiteral("School");
}

// A4's 595 by 842 points less 20 on each side leave about 555 by 802 for header, body and footer
// together, so a report's fixed columns have to fit in 555.
pdf::PageFormat pageFormat() {
    return pdf::PageFormat::a4(pdf::Orientation::Portrait, pdf::EdgeInsets::all(20));
}

pdf::Section& addSection(pdf::Document& doc, const QString& schoolName, const QString& title,
                         const QDate& today, QList<PlacedText> placed) {
    // Placed in front, so the school name is the first text checked and the one reported when
    // several would fail.
    placed.prepend({schoolName, QStringLiteral("in the school name")});
    pdf::Section& section = doc.addSection(pageFormat());
    // The callback runs during layout, after this function has returned, so it captures copies;
    // references to the parameters could be dangling by then.
    section.header(
        [set = doc.characters(), placed, schoolName, title, today](const pdf::PageContext&) {
            // Checked before the header's own texts, which would fail without saying where.
            for (const PlacedText& p : placed) pdf::requireCharacters(p.text, set, p.place);
            return header(schoolName, title, today);
        });
    section.footer(&footer);
    return section;
}

pdf::Block header(const QString& schoolName, const QString& title, const QDate& today) {
    return pdf::Column{
        pdf::Text(schoolName, {.font = pdf::Font::HelveticaBold, .size = 20, .color = kDarkBlue})
            .maxLines(kSchoolNameLines)
            .ellipsis(),
        pdf::Spacer(4),
        pdf::Row{
            pdf::flex(pdf::Text(title, {.size = 14, .color = kDarkGrey})),
            pdf::Text(QStringLiteral("Generated: ") + today.toString(QStringLiteral("yyyy-MM-dd")),
                      {.size = 10, .color = kGrey})
                .align(pdf::Align::Right)}
            .spaceBetween()
            .crossAlign(pdf::VAlign::Middle)
            .gap(8),
        pdf::Spacer(8),
        pdf::Rule(1.5, kDarkBlue),
        pdf::Spacer(16),
    };
}

pdf::Block footer(const pdf::PageContext& page) {
    const pdf::TextStyle style{.size = 9, .color = kGrey};
    // Each arg fills the lowest marker left, so page 2 of 5 goes from "Page 2 of %2" to "Page 2 of
    // 5".
    return pdf::Column{
        pdf::Spacer(16),
        pdf::Rule(0.5, kRuleGrey),
        pdf::Spacer(8),
        pdf::Row{pdf::Text(QStringLiteral("Halcyn School Management System"), style),
                 pdf::Text(QStringLiteral("Page %1 of %2").arg(page.pageNumber).arg(page.pageCount),
                           style)}
            .spaceBetween(),
    };
}

pdf::Block summaryBox(const QString& total, const QString& counts) {
    return pdf::Box(pdf::Row{pdf::Text(total, {.font = pdf::Font::HelveticaBold,
                                               .size = 11,
                                               .color = kDarkBlue}),
                             pdf::Text(counts, {.size = 10, .color = kBlue})}
                        .spaceBetween()
                        .crossAlign(pdf::VAlign::Middle))
        .fill(kSummaryFill)
        .radius(4)
        .padding(8);
}

// Columns are taken by value and moved on, which lets a report pass them as a braced list.
pdf::Table table(std::vector<pdf::TableColumn> columns) {
    pdf::Table t(std::move(columns));
    t.border(0.5, kBorderGrey).cellPadding(pdf::EdgeInsets::symmetric(4, 6));
    return t;
}

pdf::TableCell tableCell(const QString& text, bool isHeader) {
    pdf::TableCell cell(text);
    // Nothing is cut: a text longer than its column wraps within its row.
    if (isHeader)
        cell.style(kHeadingCell).align(pdf::Align::Center);
    else
        cell.style(kBodyCell).align(pdf::Align::Left);
    return cell;
}

// Titles become heading cells here, so a report passes plain strings in the order of its columns.
pdf::TableRow headingRow(std::initializer_list<QString> titles) {
    QList<pdf::TableCell> cells;
    for (const QString& t : titles) cells.append(tableCell(t, true));
    return pdf::TableRow(std::move(cells)).fill(kHeadingFill);
}

// Position 2 leaves remainder 0 and is white, position 3 leaves 1 and is striped. The caller does
// the counting, from 0 and one step per row.
pdf::TableRow stripedRow(QList<pdf::TableCell> cells, qsizetype position) {
    return pdf::TableRow(std::move(cells)).fill(position % 2 == 0 ? pdf::kWhite : kStripe);
}

}  // namespace report_frame
