/*
 * Builds the printable timetables: a day's schedule for one class or one teacher, and a grid of
 * all classes. The two day schedules share one builder and differ only in the title, heading,
 * column widths and fills handed to it. The grid is made in two passes: the first measures each
 * class's words to decide where pages begin, the second draws one table for each run of classes.
 * Both passes must use the same text styles, padding and rule for filled cells. The builders
 * return documents not yet laid out; layoutOnOnePage does that and rejects a result of several
 * pages.
 */
#include "documents/timetable_documents.h"

#include "platform/errors.h"

#include <QRegularExpression>

#include <algorithm>

namespace timetable_documents {

using timetable_rules::ScheduleRow;

namespace {

constexpr pdf::Color kGreyText = 0xFF616161;
constexpr pdf::Color kBorderGrey = 0xFFBDBDBD;
constexpr pdf::Color kBreakText = 0xFFEF6C00;
constexpr pdf::Color kBreakFill = 0xFFFFF3E0;
constexpr pdf::Color kFreeFill = 0xFFFAFAFA;
constexpr pdf::Color kTeacherTeachingFill = 0xFFE3F2FD;
constexpr pdf::Color kClassHeaderFill = 0xFFC8E6C9;
constexpr pdf::Color kTeacherHeaderFill = 0xFFBBDEFB;
constexpr pdf::Color kCompleteHeaderFill = 0xFFEEEEEE;
constexpr pdf::Color kSecondaryGrey = 0xFF757575;

pdf::TextStyle style(double size, pdf::Font font = pdf::Font::Helvetica,
                     pdf::Color color = pdf::kBlack) {
    return {.font = font, .size = size, .color = color};
}

// "8:00 AM - 8:45 AM" with each time held to its AM or PM, so that a narrow column breaks
// only around the dash.
QString keptTimes(QString timing) {
    // Matches a digit, a blank and AM or PM in capitals. In "8:00 AM - 8:45 AM" it hits "0 AM" and
    // "5 AM" and swaps those two blanks, while the blanks beside the dash stay ordinary ones where
    // a line may break. Being static, the pattern is built only on the first call.
    static const QRegularExpression beforeHalf(QStringLiteral("(\\d) ([AP]M)\\b"));
    return timing.replace(beforeHalf,
                          QStringLiteral("\\1") + pdf::kNoBreakSpace + QStringLiteral("\\2"));
}

// What tells the class day from the teacher day.
struct ScheduleLook {
    QString title;
    QString otherHeading;  // "Teacher" or "Class"
    // Needs four entries, in the order Period, Subject, the other heading, Timing, to match the
    // cells that schedule() puts in each row.
    std::vector<pdf::TableColumn> columns;
    pdf::Color headerFill;
    // Fills teaching rows only; kNoColor leaves them unfilled.
    pdf::Color teachingFill;
};

pdf::Document schedule(const QList<ScheduleRow>& rows, const ScheduleLook& look,
                       const QDate& date) {
    int teaching = 0;
    int free = 0;
    for (const ScheduleRow& r : rows) {
        // Each comparison adds 1 or 0. Break rows count in neither total, so the two sums can be
        // less than the number of rows.
        teaching += r.type == ScheduleRow::Type::Teaching;
        free += r.type == ScheduleRow::Type::Free;
    }
    const pdf::TextStyle grey = style(10, pdf::Font::Helvetica, kGreyText);

    pdf::Table table(look.columns);
    table.border(0.3, kBorderGrey).cellPadding(6);
    const pdf::TextStyle heading = style(11, pdf::Font::HelveticaBold);
    table.header(pdf::TableRow{pdf::TableCell(QStringLiteral("Period")).style(heading),
                               pdf::TableCell(QStringLiteral("Subject")).style(heading),
                               pdf::TableCell(look.otherHeading).style(heading),
                               pdf::TableCell(QStringLiteral("Timing")).style(heading)}
                     .fill(look.headerFill));
    for (const ScheduleRow& r : rows) {
        // These defaults are the look of a plain row, and each case changes only what differs.
        // Breaks recolour the text and fill, free periods also set the subject in oblique, and
        // teaching rows take just the fill from `look`.
        pdf::Color text = pdf::kBlack;
        pdf::Color fill = pdf::kNoColor;
        pdf::Font subjectFont = pdf::Font::Helvetica;
        switch (r.type) {
            case ScheduleRow::Type::Break:
                text = kBreakText;
                fill = kBreakFill;
                break;
            case ScheduleRow::Type::Free:
                text = kGreyText;
                fill = kFreeFill;
                subjectFont = pdf::Font::HelveticaOblique;
                break;
            case ScheduleRow::Type::Teaching:
                fill = look.teachingFill;
                break;
        }
        table.addRow(pdf::TableRow{
            pdf::TableCell(r.period).style(style(9, pdf::Font::HelveticaBold, text)),
            pdf::TableCell(r.subject).style(style(9, subjectFont, text)),
            pdf::TableCell(r.other).style(style(9, pdf::Font::Helvetica, text)),
            pdf::TableCell(keptTimes(r.timing)).style(style(9, pdf::Font::Helvetica, text))}
                         .fill(fill));
    }

    pdf::Document doc(pdf::CharacterSet::WinAnsi);
    // A flowing section, so that a day too long for the page shows up as a
    // second page and is refused, instead of being cut.
    pdf::Section& page =
        doc.addSection(pdf::PageFormat::a4(pdf::Orientation::Portrait, pdf::EdgeInsets::all(15)));
    // Title and date stand at the left edge and the two counts at the right, with the spare width
    // between them.
    page.add(pdf::Row{
        pdf::Column{pdf::Text(look.title, style(20, pdf::Font::HelveticaBold)), pdf::Spacer(5),
                    pdf::Text(QStringLiteral("Generated: ") + documentDate(date), grey)}
            .crossAlign(pdf::CrossAlign::Left),
        pdf::Column{pdf::Text(QStringLiteral("Teaching: ") + QString::number(teaching), grey)
                        .align(pdf::Align::Right),
                    pdf::Text(QStringLiteral("Free: ") + QString::number(free), grey)
                        .align(pdf::Align::Right)}
            .crossAlign(pdf::CrossAlign::Right)}
                 .spaceBetween()
                 .crossAlign(pdf::VAlign::Middle));
    page.add(pdf::Spacer(15));
    page.add(table);
    return doc;
}

}  // namespace

// Built from the numbers and not from a locale's date format, so file names and pages read the
// same on every system. Padding turns 7 March 2025 into "2025-03-07". An invalid QDate has 0 for
// each part and gives "0000-00-00".
QString documentDate(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

pdf::Document classSchedule(const QList<ScheduleRow>& rows, const QString& label,
                            const QDate& date) {
    // The columns have 1.5 + 3 × 2.5 = 9 shares. A4 less the two margins of 15 leaves about 565
    // points, so Period gets about 94 and each other column about 157.
    return schedule(rows,
                    {label + QStringLiteral(" Timetable"),
                     QStringLiteral("Teacher"),
                     {pdf::TableColumn::flex(1.5), pdf::TableColumn::flex(2.5),
                      pdf::TableColumn::flex(2.5), pdf::TableColumn::flex(2.5)},
                     kClassHeaderFill,
                     pdf::kNoColor},
                    date);
}

QString classScheduleFileName(const QString& label, const QDate& date) {
    // The label goes in unchanged, blanks included: "Class 5 A" gives a name starting with "Class
    // 5 A_Timetable_".
    return label + QStringLiteral("_Timetable_") + documentDate(date) + QStringLiteral(".pdf");
}

pdf::Document teacherSchedule(const QList<ScheduleRow>& rows, const QString& teacherName,
                              const QDate& date) {
    // Class needs less room than a teacher's name does in the other schedule, so it has 2 shares
    // here and the total is 8.5. Unlike the class schedule, teaching rows are tinted.
    return schedule(rows,
                    {teacherName + QStringLiteral("'s Schedule"),
                     QStringLiteral("Class"),
                     {pdf::TableColumn::flex(1.5), pdf::TableColumn::flex(2.5),
                      pdf::TableColumn::flex(2.0), pdf::TableColumn::flex(2.5)},
                     kTeacherHeaderFill,
                     kTeacherTeachingFill},
                    date);
}

QString teacherScheduleFileName(const QString& teacherName, const QDate& date) {
    return teacherName + QStringLiteral("_Schedule_") + documentDate(date) + QStringLiteral(".pdf");
}

namespace {

constexpr double kTimingColumn = 80;
// Used both when a column is measured and when the table is drawn. A separate value in either
// place would make the page split work with widths the table does not have.
constexpr double kCellPadding = 8;
// The narrowest a class column gets: no more classes than fit at this width share a page,
// so no period is set one letter a line.
constexpr double kLeastClassColumn = 60;

// This style and the four below serve for measuring in classColumnWidth and for drawing in
// completeTimetablePart, so a change of font or size reaches both.
const pdf::TextStyle kClassNameStyle = style(10, pdf::Font::HelveticaBold);
const pdf::TextStyle kSectionStyle = style(8, pdf::Font::Helvetica, kSecondaryGrey);
const pdf::TextStyle kBreakStyle = style(8, pdf::Font::HelveticaBold, kBreakText);
const pdf::TextStyle kSubjectStyle = style(9, pdf::Font::HelveticaBold);
const pdf::TextStyle kTeacherStyle = style(7, pdf::Font::Helvetica, kSecondaryGrey);

// The width a class column takes to set every word it holds on one line.
double classColumnWidth(const ClassModel& c, const timetable_rules::TimetableLayout& layout) {
    double widest = std::max(pdf::longestWordWidth(c.className, kClassNameStyle),
                             pdf::longestWordWidth(c.section, kSectionStyle));
    const QString id = c.id ? QString::number(*c.id) : QString();
    for (int r = 0; r < layout.rowCount(); ++r) {
        if (layout.isBreakRow(r)) {
            widest = std::max(widest, pdf::longestWordWidth(QStringLiteral("BREAK"), kBreakStyle));
            continue;
        }
        const timetable_rules::SlotPtr slot = layout.cellSlot(r, id);
        // Measures a slot only when it has both a subject and a teacher, since the grid leaves any
        // other cell empty.
        if (slot && slot->subjectName && slot->teacherName)
            widest = std::max({widest, pdf::longestWordWidth(*slot->subjectName, kSubjectStyle),
                               pdf::longestWordWidth(*slot->teacherName, kTeacherStyle)});
    }
    // Padding is added on both sides before the minimum applies. A longest word of 50 points needs
    // 66, while one of 40 would need 56 and is raised to 60.
    return std::max(kLeastClassColumn, widest + 2 * kCellPadding);
}

// Where each page's classes begin: as many as fit at 60 points each, and fewer where their
// longest words need the room; at least one a page.
QList<qsizetype> pageStarts(const ClassList& classes,
                            const timetable_rules::TimetableLayout& layout, double room) {
    // The cap by count. In the landscape page used here the room is about 722 points, and 722 / 60
    // gives 12 classes. The lower bound of 1 keeps a very small room from giving 0.
    const auto most = std::max<qsizetype>(1, qsizetype(room / kLeastClassColumn));
    QList<qsizetype> starts;
    double used = room;
    for (qsizetype i = 0; i < classes.size(); ++i) {
        const double need = classColumnWidth(*classes.at(i), layout);
        // The isEmpty test must come first, because last() may not be called on an empty list.
        // With a room of 722 and needs of 300, 300 and 200, the third class would bring the sum to
        // 800, so the starts are 0 and 2. A class wider than the whole room still gets a page, and
        // the class after it begins another.
        if (starts.isEmpty() || i - starts.last() >= most || used + need > room) {
            starts.append(i);
            used = 0;
        }
        used += need;
    }
    return starts;
}

// The table of the classes [from, to), with the time column first and the names of its
// classes at the top of each of its pages.
pdf::Table completeTimetablePart(const ClassList& classes, qsizetype from, qsizetype to,
                                 const timetable_rules::TimetableLayout& layout) {
    // The time column keeps its fixed width and the classes share the rest equally, whatever each
    // one measured.
    std::vector<pdf::TableColumn> columns{pdf::TableColumn::fixed(kTimingColumn)};
    columns.reserve(size_t(to - from) + 1);
    for (qsizetype i = from; i < to; ++i) columns.push_back(pdf::TableColumn::flex(1));
    pdf::Table table(std::move(columns));
    table.border(0.5, kBorderGrey)
        .cellPadding(kCellPadding)
        .verticalAlign(pdf::VAlign::Middle)
        .repeatHeader();

    QList<pdf::TableCell> header{
        pdf::TableCell(QStringLiteral("TIMING")).style({.font = pdf::Font::HelveticaBold})};
    // Runs parallel to the header's class columns: the position of an id here is the column its
    // cells land in. The class pointers are dereferenced unchecked, so the list must hold no null.
    QStringList classIds;
    classIds.reserve(to - from);
    for (qsizetype i = from; i < to; ++i) {
        const auto& c = classes.at(i);
        header.append(
            pdf::TableCell{{c->className, kClassNameStyle}, {c->section, kSectionStyle}}.align(
                pdf::Align::Center));
        classIds.append(c->id ? QString::number(*c->id) : QString());
    }
    table.header(pdf::TableRow(std::move(header)).fill(kCompleteHeaderFill));

    for (int r = 0; r < layout.rowCount(); ++r) {
        const bool isBreak = layout.isBreakRow(r);
        // Row r of the layout and entry r of its keys belong together, and the key is what
        // supplies the printed time.
        const QString timing = keptTimes(timetable_rules::displayTiming(layout.keys().at(r)));
        QList<pdf::TableCell> cells;
        cells.reserve(classIds.size() + 1);
        cells.append(pdf::TableCell{
            {isBreak ? QStringLiteral("BREAK")
                     : QStringLiteral("Period ") + QString::number(layout.periodNumber(r)),
             style(10, pdf::Font::HelveticaBold, isBreak ? kBreakText : pdf::kBlack)},
            {timing,
             style(8)}}.align(pdf::Align::Center));
        // Each pass adds exactly one cell, whether break, lesson or empty, which keeps every row
        // as long as the header.
        for (const QString& id : classIds) {
            if (isBreak) {
                cells.append(pdf::TableCell(QStringLiteral("BREAK"))
                                 .style(kBreakStyle)
                                 .align(pdf::Align::Center));
                continue;
            }
            // No slot, or a slot lacking its subject or teacher, falls through to the blank cell.
            // The test matches the one in classColumnWidth and the two must change together.
            const timetable_rules::SlotPtr slot = layout.cellSlot(r, id);
            if (slot && slot->subjectName && slot->teacherName) {
                cells.append(pdf::TableCell{{*slot->subjectName, kSubjectStyle},
                                            {*slot->teacherName, kTeacherStyle}}
                                 .align(pdf::Align::Center));
            } else {
                cells.append(pdf::TableCell(QString()));
            }
        }
        pdf::TableRow row(std::move(cells));
        if (isBreak)
            row.fill(kBreakFill);
        table.addRow(std::move(row));
    }
    return table;
}

}  // namespace

pdf::Document completeTimetable(const ClassList& classes,
                                const timetable_rules::TimetableLayout& layout, const QDate& date) {
    const pdf::PageFormat format =
        pdf::PageFormat::a4(pdf::Orientation::Landscape, pdf::EdgeInsets::all(20));
    // The time column is repeated in each part, so its width is taken off before the classes are
    // spread over pages.
    QList<qsizetype> starts = pageStarts(classes, layout, format.contentWidth() - kTimingColumn);
    // Without classes there are no starts. Adding 0 here and the size 0 below gives the single
    // range [0, 0), so the page still shows a table with only the time column.
    if (starts.isEmpty())
        starts.append(0);
    // The closing bound turns the starts into ranges of neighbours. For 14 classes of 60 points
    // each, the starts 0 and 12 become 0, 12, 14, which means the parts [0, 12) and [12, 14).
    starts.append(classes.size());

    pdf::Document doc(pdf::CharacterSet::WinAnsi);
    pdf::Section& pages = doc.addSection(format);
    const pdf::TextStyle grey = style(12, pdf::Font::Helvetica, kGreyText);
    pages.add(pdf::Text(QStringLiteral("Complete School Timetable"),
                        style(24, pdf::Font::HelveticaBold)));
    pages.add(pdf::Spacer(10));
    pages.add(pdf::Text(QStringLiteral("Generated on: ") + documentDate(date), grey));
    pages.add(pdf::Text(QStringLiteral("Total Classes: ") + QString::number(classes.size()) +
                            QStringLiteral(" | Total Periods: ") +
                            QString::number(layout.rowCount()),
                        grey));
    pages.add(pdf::Spacer(20));
    // The first part shares its page with the title lines. The loop below then starts at range 1
    // and has nothing to do when all classes fit in one part.
    pages.add(completeTimetablePart(classes, starts.at(0), starts.at(1), layout));
    // The further classes, each group from a new page.
    for (qsizetype g = 1; g + 1 < starts.size(); ++g)
        doc.addSection(format).add(
            completeTimetablePart(classes, starts.at(g), starts.at(g + 1), layout));
    return doc;
}

QString completeTimetableFileName(const QDate& date) {
    return QStringLiteral("Complete_School_Timetable_") + documentDate(date) +
           QStringLiteral(".pdf");
}

pdf::LaidOutDocument layoutOnOnePage(const pdf::Document& document) {
    // The number of pages is known only after layout, so this comes first and its own errors
    // surface before the page check. Callers get the finished layout back and need not compute it
    // a second time.
    pdf::LaidOutDocument laid = document.layout();
    if (laid.pages.size() > 1)
        throw AppException(QStringLiteral("The schedule needs %1 pages but must fit on one; it "
                                          "has too many periods to print")
                               .arg(laid.pages.size()));
    return laid;
}

}  // namespace timetable_documents
