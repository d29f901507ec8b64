/*
 * Turns a list of students into the two exports: CSV text, and a PDF document with one section per
 * class and section. The CSV keeps the order it is given, while the report passes its list through
 * sortedForReport(), splits it by groupKey() and gives each group its own header, footer and
 * table. Nothing here keeps state between calls, and the student records are read but not changed.
 * buildReport() returns a document that has yet to be laid out, so its header and footer callbacks
 * must still work after the function has ended.
 */
#include "screens/students_report.h"

#include "components/csv_writer.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace students_report {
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

QString orEmpty(const std::optional<QString>& s) {
    return s.value_or(QString());
}

// Gives -1 for a character that is no digit in this base, so 'a' is 10 in base 16 but -1 in base
// 10. Digits of other scripts give -1 as well.
int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v >= 0 && v < base ? v : -1;
}

// The sort key of a roll number: numbers first, by value; then texts.
struct RollKey {
    // Empty when the text is no integer; such a roll number is then ordered by its text.
    std::optional<qint64> value;
    QString text;

    bool operator<(const RollKey& o) const {
        // Neither of two equal values such as "7" and "07" is less than the other, and the text is
        // not consulted, so a stable sort leaves them in their given order.
        if (value && o.value)
            return *value < *o.value;
        // Exactly one side is a number here, and that side goes first. Comparing a mixed pair by
        // text would form a cycle: "10" before "1a", "1a" before "9", yet 9 before 10 by value.
        if (value || o.value)
            return value.has_value();
        return text < o.text;
    }
};

}  // namespace

QByteArray csv(const RecordList<StudentModel>& students) {
    CsvWriter out(students.size() * 64);
    out.addRow({QStringLiteral("Student ID"), QStringLiteral("Name"), QStringLiteral("Class"),
                QStringLiteral("Section"), QStringLiteral("Roll Number"), QStringLiteral("Gender"),
                QStringLiteral("Address")});
    for (const StudentPtr& s : students) {
        // The fields must follow the order of the heading row above, as nothing else ties a value
        // to its column.
        out.field(s->studentId)
            .field(s->name)
            .field(s->className)
            .field(s->section)
            .field(s->rollNumber)
            .field(s->gender)
            .field(s->address)
            .endRow();
    }
    return out.toUtf8();
}

std::optional<qint64> rollNumberValue(const QString& roll) {
    const QString t = roll.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    int base = 10;
    // The prefix may follow a sign, so "-0x1F" gives -31.
    if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches blank text, a lone sign and a bare "0x", which would otherwise come out as zero.
    if (i == t.size())
        return std::nullopt;
    // Accumulated as a negative number, which reaches the minimum of 64 bits.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const int d = digitValue(t[i], base);
        if (d < 0)
            return std::nullopt;
        // Checked before multiplying, since signed overflow is undefined. The division rounds
        // toward zero, which makes the bound exact: in base 10 with value at -922337203685477580,
        // a digit 8 gives that same bound and reaches the minimum, while 9 gives
        // -922337203685477579 and is refused.
        if (value < (kMin + d) / base)
            return std::nullopt;
        value = value * base - d;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart in 64 bits, so "9223372036854775808" is refused
    // while the same digits after a minus sign are accepted.
    if (value == kMin)
        return std::nullopt;
    return -value;
}

// Sorts pointers paired with their keys, so a roll number is parsed once and not at each
// comparison. The list is taken by value, which lets its pointers be moved out while the caller
// keeps its own list.
RecordList<StudentModel> sortedForReport(RecordList<StudentModel> students) {
    struct Keyed {
        StudentPtr student;
        RollKey roll;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(students.size());
    for (StudentPtr& s : students) {
        // The key has to be built before the next line moves the student out of s.
        RollKey roll{rollNumberValue(s->rollNumber), s->rollNumber};
        keyed.push_back({std::move(s), std::move(roll)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.student->className != b.student->className)
            return a.student->className < b.student->className;
        if (a.student->section != b.student->section)
            return a.student->section < b.student->section;
        return a.roll < b.roll;
    });
    RecordList<StudentModel> out;
    out.reserve(qsizetype(keyed.size()));
    for (Keyed& k : keyed) out.append(std::move(k.student));
    return out;
}

// Different pairs can share a key: class "A-B" with section "C" and class "A" with section "B-C"
// both give "A-B-C", and buildReport() then puts them in one group.
QString groupKey(const StudentModel& s) {
    return s.className + u'-' + s.section;
}

pdf::Block buildPdfHeader(const QString& schoolName, const QString& key, const QDate& today) {
    return pdf::Column{
        pdf::Text(schoolName, {.font = pdf::Font::HelveticaBold, .size = 20, .color = kDarkBlue}),
        pdf::Spacer(4),
        pdf::Row{
            pdf::flex(pdf::Text(QStringLiteral("Students Report - Class ") + key,
                                {.size = 14, .color = kDarkGrey})),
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

pdf::Block buildPdfFooter(const pdf::PageContext& page) {
    const pdf::TextStyle style{.size = 9, .color = kGrey};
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

// Heading cells may take two lines; body cells are held to one, so a long name does not make its
// row taller.
pdf::TableCell buildTableCell(const QString& text, bool isHeader) {
    pdf::TableCell cell(text);
    if (isHeader)
        cell.style(kHeadingCell).align(pdf::Align::Center).maxLines(2);
    else
        cell.style(kBodyCell).align(pdf::Align::Left).maxLines(1);
    return cell;
}

pdf::Block buildStudentsTable(const RecordList<StudentModel>& group) {
    int boys = 0;
    int girls = 0;
    for (const StudentPtr& s : group) {
        // Case does not matter, and a missing or other value counts in neither sum. A group with
        // "Male", "female" and no gender reads 3 in total, 1 boy and 1 girl.
        const QString gender = orEmpty(s->gender).toLower();
        if (gender == u"male")
            ++boys;
        if (gender == u"female")
            ++girls;
    }
    const pdf::Block summary =
        pdf::Box(
            pdf::Row{pdf::Text(QStringLiteral("Total Students: ") + QString::number(group.size()),
                               {.font = pdf::Font::HelveticaBold, .size = 11, .color = kDarkBlue}),
                     pdf::Text(QStringLiteral("Boys: %1 | Girls: %2").arg(boys).arg(girls),
                               {.size = 10, .color = kBlue})}
                .spaceBetween()
                .crossAlign(pdf::VAlign::Middle))
            .fill(kSummaryFill)
            .radius(4)
            .padding(8);

    // The columns must keep the order of the heading cells and of the row cells below. The name
    // column is the flexible one.
    pdf::Table table({pdf::TableColumn::fixed(30), pdf::TableColumn::fixed(70),
                      pdf::TableColumn::flex(), pdf::TableColumn::fixed(30),
                      pdf::TableColumn::fixed(50)});
    table.border(0.5, kBorderGrey).cellPadding(pdf::EdgeInsets::symmetric(4, 6));
    table.header(pdf::TableRow{buildTableCell(QStringLiteral("S.No"), true),
                               buildTableCell(QStringLiteral("Student ID"), true),
                               buildTableCell(QStringLiteral("Name"), true),
                               buildTableCell(QStringLiteral("Roll"), true),
                               buildTableCell(QStringLiteral("Gender"), true)}
                     .fill(kHeadingFill));
    // Starts again at 1 for each group, since each has its own table. Odd positions are white and
    // even ones striped.
    int position = 0;
    for (const StudentPtr& s : group) {
        ++position;
        table.addRow(pdf::TableRow{buildTableCell(QString::number(position)),
                                   buildTableCell(s->studentId.value_or(QStringLiteral("N/A"))),
                                   buildTableCell(s->name), buildTableCell(s->rollNumber),
                                   buildTableCell(s->gender.value_or(QStringLiteral("-")))}
                         .fill(position % 2 == 1 ? pdf::kWhite : kStripe));
    }
    return pdf::Column{summary, pdf::Spacer(12), std::move(table)};
}

pdf::Document buildReport(const RecordList<StudentModel>& students, const QString& schoolName,
                          const QDate& today) {
    const RecordList<StudentModel> sorted = sortedForReport(students);
    // Groups in the order of their first student; equal keys join one group
    // even when the sort put them apart.
    QList<QString> order;
    QHash<QString, RecordList<StudentModel>> groups;
    for (const StudentPtr& s : sorted) {
        const QString key = groupKey(*s);
        auto it = groups.find(key);
        if (it == groups.end()) {
            // A QHash has no dependable order, so the key is noted here at its first student and
            // the sections follow this list.
            order.append(key);
            it = groups.insert(key, {});
        }
        it->append(s);
    }

    pdf::Document doc(pdf::CharacterSet::Latin1);
    // An empty student list gives a document without sections.
    for (const QString& key : order) {
        auto& section = doc.addSection(
            pdf::PageFormat::a4(pdf::Orientation::Portrait, pdf::EdgeInsets::all(20)));
        // Captured by value: the layout runs after this function has returned, when the loop's key
        // no longer exists.
        section.header([schoolName, key, today](const pdf::PageContext&) {
            return buildPdfHeader(schoolName, key, today);
        });
        section.footer(&buildPdfFooter);
        section.add(buildStudentsTable(groups.value(key)));
    }
    return doc;
}

}  // namespace students_report
