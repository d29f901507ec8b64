/*
 * Turns a snapshot of parent records into CSV bytes or a PDF, with both looking up children counts
 * by parent id in the same way. The CSV keeps the order it is given. The PDF goes from pdfBytes to
 * buildReport, which sorts, and on to buildParentsTable, which counts relationships and fills the
 * rows.
 */
#include "documents/parents_report.h"

#include "documents/csv_writer.h"
#include "documents/report_frame.h"
#include "models/parent_id.h"

#include <algorithm>

namespace parents_report {
namespace {

// Only an absent value becomes a dash; a present but empty string stays empty.
QString orDash(const std::optional<QString>& v) {
    return v ? *v : QStringLiteral("-");
}

// A parent without an id, or with one the map lacks, has 0 children, as QHash::value returns a
// default int for a missing key.
int childrenOf(const ParentModel& p, const ChildCounts& children) {
    return p.id ? children.value(*p.id) : 0;
}

}  // namespace

QByteArray csv(const RecordList<ParentModel>& parents, const ChildCounts& children) {
    // An estimate of 96 characters per parent to spare regrowth, not a limit.
    CsvWriter out(parents.size() * 96);
    out.addRow({QStringLiteral("Parent ID"), QStringLiteral("Name"), QStringLiteral("Relationship"),
                QStringLiteral("Phone"), QStringLiteral("Email"), QStringLiteral("Children Count"),
                QStringLiteral("Occupation"), QStringLiteral("Address")});
    for (const ParentPtr& p : parents) {
        // The fields have to follow the order of the headings above, since nothing else ties a
        // value to its column.
        out.field(parentIdText(p->id.value_or(0)))
            .field(p->name)
            .field(p->relationship)
            .field(p->phone)
            .field(p->email)
            .field(QString::number(childrenOf(*p, children)))
            .field(p->occupation)
            .field(p->address)
            .endRow();
    }
    return out.toUtf8();
}

RecordList<ParentModel> sortedForReport(RecordList<ParentModel> parents) {
    // The list came in by value, so the caller's own order is left alone.
    std::stable_sort(parents.begin(), parents.end(),
                     [](const ParentPtr& a, const ParentPtr& b) { return a->name < b->name; });
    return parents;
}

pdf::Block buildParentsTable(const RecordList<ParentModel>& sorted, const ChildCounts& children) {
    int fathers = 0;
    int mothers = 0;
    int guardians = 0;
    for (const ParentPtr& p : sorted) {
        // An absent or different relationship joins no count, so the three can add up to less than
        // the total: ten parents with one "Uncle" may show 4, 4 and 1.
        const QString relationship = p->relationship.value_or(QString()).toLower();
        if (relationship == u"father")
            ++fathers;
        else if (relationship == u"mother")
            ++mothers;
        else if (relationship == u"guardian")
            ++guardians;
    }
    const pdf::Block summary =
        report_frame::summaryBox(QStringLiteral("Total Parents: ") + QString::number(sorted.size()),
                                 QStringLiteral("Fathers: %1 | Mothers: %2 | Guardians: %3")
                                     .arg(fathers)
                                     .arg(mothers)
                                     .arg(guardians));

    // The fixed columns take 250 of the roughly 555 points between the margins, leaving about 305
    // to the name and email.
    pdf::Table table = report_frame::table(
        {pdf::TableColumn::fixed(30), pdf::TableColumn::fixed(50), pdf::TableColumn::flex(2.5),
         pdf::TableColumn::fixed(60), pdf::TableColumn::fixed(70), pdf::TableColumn::flex(2.0),
         pdf::TableColumn::fixed(40)});
    table.header(report_frame::headingRow({QStringLiteral("S.No"), QStringLiteral("Parent ID"),
                                           QStringLiteral("Name"), QStringLiteral("Relationship"),
                                           QStringLiteral("Phone"), QStringLiteral("Email"),
                                           QStringLiteral("Children")}));
    // Counted from 0 for the striping but printed from 1, so the row numbered 1 is white.
    qsizetype position = 0;
    for (const ParentPtr& p : sorted) {
        table.addRow(report_frame::stripedRow(
            {report_frame::tableCell(QString::number(position + 1)),
             report_frame::tableCell(parentIdText(p->id.value_or(0))),
             report_frame::tableCell(p->name), report_frame::tableCell(orDash(p->relationship)),
             report_frame::tableCell(orDash(p->phone)), report_frame::tableCell(orDash(p->email)),
             report_frame::tableCell(QString::number(childrenOf(*p, children)))},
            position));
        ++position;
    }
    return pdf::Column{summary, pdf::Spacer(12), std::move(table)};
}

pdf::Document buildReport(const RecordList<ParentModel>& parents, const ChildCounts& children,
                          const QString& schoolName, const QDate& today) {
    pdf::Document doc(pdf::CharacterSet::Latin1);
    auto& section =
        report_frame::addSection(doc, schoolName, QStringLiteral("Parents Report"), today);
    // Sorting has to come first, because the table numbers its rows in the order it receives them.
    section.add(buildParentsTable(sortedForReport(parents), children));
    return doc;
}

// Arguments are taken by value, so the call keeps its own list, counts and name while it runs on
// another thread.
QByteArray pdfBytes(RecordList<ParentModel> parents, ChildCounts children, QString schoolName,
                    QDate today) {
    return pdf::writePdf(buildReport(parents, children, schoolName, today).layout());
}

}  // namespace parents_report
