/*
 * Draws a filled-in Slip as a one-page A4 PDF. The way in is bytes, which calls document; that
 * places either a single copyBlock across the page or one per entry of slip.copies side by side. A
 * copyBlock stacks its parts from top to bottom and takes the label lines and the amounts table
 * from the two local helpers. The slip brings nearly all texts and the text sizes, while colours
 * and most gaps are fixed here.
 */
#include "documents/slip_pdf.h"

namespace slip_pdf {

namespace {

constexpr pdf::Color kRed = 0xFFF44336;
constexpr pdf::Color kRedFill = 0xFFFFEBEE;
constexpr pdf::Color kBlue = 0xFF2196F3;
constexpr pdf::Color kBlueFill = 0xFFE3F2FD;
constexpr pdf::Color kRuleGrey = 0xFFBDBDBD;
constexpr pdf::Color kHeaderFill = 0xFFEEEEEE;
constexpr pdf::Color kGreen = 0xFF4CAF50;
constexpr pdf::Color kGreenFill = 0xFFE8F5E9;
constexpr double kSectionGap = 8;

// Each label sits in a box of the same width, so the values line up in a column of their own, and
// the flexible part gives a value the rest of the row.
pdf::Block lines(const QList<SlipLine>& list, const SlipSizes& sizes) {
    pdf::Column column;
    column.gap(sizes.lineGap);
    for (const SlipLine& l : list)
        column.add(
            pdf::Row{pdf::Box(pdf::Text(l.label, pdf::TextStyle{.font = pdf::Font::HelveticaBold,
                                                                .size = sizes.lines}))
                         .width(sizes.labelWidth),
                     pdf::flex(pdf::Text(l.value, pdf::TextStyle{.size = sizes.lines}))});
    return column;
}

// The description column gets twice the width of the amount column, and amounts are aligned right
// so that their two decimals stand under one another.
pdf::Block amounts(const Slip& slip) {
    const SlipSizes& z = slip.sizes;
    const pdf::TextStyle bold = pdf::TextStyle{.font = pdf::Font::HelveticaBold, .size = z.table};
    pdf::Table table(
        {pdf::TableColumn::flex(2), pdf::TableColumn::flex(1).aligned(pdf::Align::Right)});
    table.border(1, pdf::kBlack).cellPadding(z.cellPadding).style(pdf::TextStyle{.size = z.table});
    table.header(pdf::TableRow{pdf::TableCell(QStringLiteral("Description")),
                               pdf::TableCell(QStringLiteral("Amount"))}
                     .style(bold)
                     .fill(kHeaderFill));
    for (const SlipAmount& a : slip.amounts)
        table.addRow(pdf::TableRow{pdf::TableCell(a.description), pdf::TableCell(a.amount)});
    // The total is an ordinary last row set apart by bold type and fill, so it appears even when
    // the slip lists no amounts.
    table.addRow(
        pdf::TableRow{pdf::TableCell(slip.total.description), pdf::TableCell(slip.total.amount)}
            .style(bold)
            .fill(kBlueFill));
    return table;
}

}  // namespace

// A null `copy` stands for a slip without copies: the label and the gap under it are left out, and
// the school name comes first.
pdf::Block copyBlock(const Slip& slip, const SlipCopy* copy) {
    const SlipSizes& z = slip.sizes;
    pdf::Column c;
    if (copy) {
        // Every tone but Red is drawn blue, so a further tone would need a case of its own here.
        const bool red = copy->tone == SlipCopy::Tone::Red;
        c.add(pdf::Box(pdf::Text(copy->label, pdf::TextStyle{.font = pdf::Font::HelveticaBold,
                                                             .size = z.lines + 2,
                                                             .color = red ? kRed : kBlue}))
                  .fill(red ? kRedFill : kBlueFill)
                  .border(1, red ? kRed : kBlue)
                  .radius(4)
                  .padding(pdf::EdgeInsets::symmetric(8, 3))
                  .shrink(pdf::Align::Center));
        c.add(pdf::Spacer(kSectionGap));
    }
    c.add(pdf::Text(slip.school.name,
                    pdf::TextStyle{.font = pdf::Font::HelveticaBold, .size = z.schoolName}));
    for (const QString& line : slip.school.lines)
        c.add(pdf::Text(line, pdf::TextStyle{.size = z.schoolLines}));
    c.add(pdf::Spacer(kSectionGap));
    c.add(pdf::Box(pdf::Text(slip.band, pdf::TextStyle{.font = pdf::Font::Helvetica,
                                                       .size = z.band,
                                                       .color = pdf::kWhite}))
              .fill(kBlue)
              .radius(4)
              .padding(pdf::EdgeInsets::symmetric(10, 4))
              .shrink(pdf::Align::Center));
    c.add(pdf::Spacer(kSectionGap));
    c.add(pdf::Rule(1, kRuleGrey));
    c.add(pdf::Spacer(kSectionGap));
    // Both sides are flexible and stack their lines independently, so four lines on the left can
    // stand beside two on the right.
    c.add(pdf::Row{pdf::flex(lines(slip.left, z)), pdf::flex(lines(slip.right, z))}.gap(8));
    c.add(pdf::Spacer(kSectionGap));
    c.add(pdf::Rule(1, kRuleGrey));
    c.add(pdf::Spacer(kSectionGap));
    c.add(pdf::Text(slip.amountsHeading,
                    pdf::TextStyle{.font = pdf::Font::HelveticaBold, .size = z.heading}));
    c.add(pdf::Spacer(kSectionGap / 2));
    c.add(amounts(slip));
    // The gap belongs to the branch, so an unpaid slip shows no hole where the mark would be.
    if (slip.paid) {
        c.add(pdf::Spacer(kSectionGap));
        c.add(pdf::Box(
                  pdf::Text(QStringLiteral("PAID"), pdf::TextStyle{.font = pdf::Font::HelveticaBold,
                                                                   .size = z.heading + 2,
                                                                   .color = kGreen}))
                  .fill(kGreenFill)
                  .border(2, kGreen)
                  .radius(4)
                  .padding(pdf::EdgeInsets::symmetric(16, 4))
                  .shrink(pdf::Align::Center));
    }
    c.add(pdf::Spacer(kSectionGap));
    c.add(
        pdf::Text(slip.note, pdf::TextStyle{.font = pdf::Font::HelveticaOblique, .size = z.note}));
    // This margin lies inside the block, so each copy has it in addition to the page margin and
    // the gap between copies.
    return pdf::Box(c).padding(z.innerMargin);
}

pdf::Document document(const Slip& slip) {
    pdf::Document doc(pdf::CharacterSet::WinAnsi);
    pdf::Section& page = doc.addPage(
        pdf::PageFormat::a4(pdf::Orientation::Portrait, pdf::EdgeInsets::all(kPageMargin)));
    if (slip.copies.isEmpty()) {
        page.add(copyBlock(slip, nullptr));
        return doc;
    }
    pdf::Row row;
    row.gap(kCopyGap);
    // Each call repeats the whole slip under another label, and equal flex shares give two copies
    // the same width. The pointer to the loop's element is read only during the call, so it need
    // not outlive it.
    for (const SlipCopy& copy : slip.copies) row.add(pdf::flex(copyBlock(slip, &copy)));
    page.add(row);
    return doc;
}

// A text with a character outside WinAnsi makes this throw instead of returning bytes, so callers
// have to be ready for that.
QByteArray bytes(const Slip& slip) {
    return document(slip).toPdf();
}

}  // namespace slip_pdf
