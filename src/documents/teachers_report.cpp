/*
 * Turns a list of teachers into CSV text or into a PDF with one table, both in the order given,
 * without sorting or grouping. The PDF is a single flowing section filled from top to bottom, so
 * the order of the add calls is the order on the page. The CSV carries nine columns and the PDF
 * only five of them. Nothing is kept between calls.
 */
#include "documents/teachers_report.h"

#include "documents/csv_writer.h"
#include "models/number_format.h"

namespace teachers_report {
namespace {

constexpr double kMargin = 32;
constexpr pdf::Color kGrey = 0xFF616161;  // 97, 97, 97
constexpr pdf::Color kHeadingBlue = 0xFFBBDEFB;

pdf::TableCell cell(const QString& text, bool isHeader) {
    pdf::TableCell c(text);
    c.style(isHeader ? pdf::TextStyle{.font = pdf::Font::HelveticaBold, .size = 10}
                     : pdf::TextStyle{.size = 9});
    return c;
}

// Replaces only an absent value: one that is present but empty stays empty in the table.
QString orNa(const std::optional<QString>& v) {
    return v.value_or(QStringLiteral("N/A"));
}

}  // namespace

QByteArray csv(const RecordList<TeacherModel>& teachers) {
    CsvWriter out(teachers.size() * 96);
    out.addRow({QStringLiteral("Employee ID"), QStringLiteral("Name"), QStringLiteral("Subject"),
                QStringLiteral("Email"), QStringLiteral("Phone"), QStringLiteral("Qualification"),
                QStringLiteral("Experience"), QStringLiteral("Salary"), QStringLiteral("Address")});
    for (const TeacherPtr& t : teachers) {
        // The calls follow the order of the titles above. Salary is formatted only when present,
        // so a missing one is passed on as absent and not as a zero.
        out.field(t->employeeId)
            .field(t->name)
            .field(t->subject)
            .field(t->email)
            .field(t->phone)
            .field(t->qualification)
            .field(t->experience)
            .field(t->salary ? std::optional(number_format::shortest(*t->salary)) : std::nullopt)
            .field(t->address)
            .endRow();
    }
    return out.toUtf8();
}

pdf::Document buildReport(const RecordList<TeacherModel>& teachers, const QDateTime& generatedAt) {
    pdf::Document doc(pdf::CharacterSet::Latin1);
    auto& section = doc.addSection(
        pdf::PageFormat::a4(pdf::Orientation::Portrait, pdf::EdgeInsets::all(kMargin)));

    const pdf::TextStyle info{.size = 12, .color = kGrey};
    section.add(pdf::Text(QStringLiteral("Teachers Report"),
                          {.font = pdf::Font::HelveticaBold, .size = 24}));
    section.add(pdf::Spacer(pdf::mm(1)));
    section.add(pdf::Rule(1, pdf::kBlack));
    // Together with the next spacer this leaves about 34 points under the rule: 5 mm is 14.2
    // points, plus 20.
    section.add(pdf::Spacer(pdf::mm(5)));
    section.add(pdf::Spacer(20));
    section.add(pdf::Text(QStringLiteral("Generated on: ") +
                              generatedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                          info));
    section.add(
        pdf::Text(QStringLiteral("Total Teachers: ") + QString::number(teachers.size()), info));
    section.add(pdf::Spacer(20));

    // The flexible columns share what the fixed 60 leaves. A4 is about 595 points wide, less 64 of
    // margins and 60 for the ID gives 471 for 7 shares, so Name gets about 135 and Subject about
    // 101.
    pdf::Table table({pdf::TableColumn::fixed(60), pdf::TableColumn::flex(2),
                      pdf::TableColumn::flex(1.5), pdf::TableColumn::flex(2),
                      pdf::TableColumn::flex(1.5)});
    // The heading row is printed once, at the top of the table, and not again on later pages. A
    // row too tall for the space left may continue on the next page.
    table.border(1, pdf::kBlack)
        .cellPadding(pdf::EdgeInsets::symmetric(4, 6))
        .verticalAlign(pdf::VAlign::Top)
        .repeatHeader(false)
        .rowOverflow(pdf::RowOverflow::Split);
    table.header(
        pdf::TableRow({cell(QStringLiteral("Emp ID"), true), cell(QStringLiteral("Name"), true),
                       cell(QStringLiteral("Subject"), true), cell(QStringLiteral("Email"), true),
                       cell(QStringLiteral("Phone"), true)})
            .fill(kHeadingBlue));
    // Name and subject are plain texts, while the other three may be absent and go through orNa.
    for (const TeacherPtr& t : teachers)
        table.addRow(pdf::TableRow({cell(orNa(t->employeeId), false), cell(t->name, false),
                                    cell(t->subject, false), cell(orNa(t->email), false),
                                    cell(orNa(t->phone), false)}));
    section.add(std::move(table));
    return doc;
}

QByteArray pdfBytes(RecordList<TeacherModel> teachers, QDateTime generatedAt) {
    return pdf::writePdf(buildReport(teachers, generatedAt).layout());
}

}  // namespace teachers_report
