/*
 * Reads typed values out of a database row and prepares values for writing. A RowReader method
 * looks its column up with present(), then mostly hands the result to optionalOf() or requiredOf()
 * with a converter that checks the kind. An absent value becomes none, a fallback or an exception,
 * while a wrong kind throws RecordFormatError even where a fallback is given; flag() alone answers
 * false instead. Dates also pass through a small cache. The record_value functions work the other
 * way and throw RecordValueError for an invalid date.
 */
#include "models/row_reader.h"

#include <array>
#include <cmath>
#include <type_traits>

namespace {

QString kindName(SqlValue::Type t) {
    switch (t) {
        case SqlValue::Type::Null:
            return QStringLiteral("null");
        case SqlValue::Type::Integer:
            return QStringLiteral("an integer");
        case SqlValue::Type::Real:
            return QStringLiteral("a real number");
        case SqlValue::Type::Text:
            return QStringLiteral("text");
        case SqlValue::Type::Blob:
            return QStringLiteral("a blob");
    }
    return {};
}

// Does not return, so code after a kind check can rely on the kind.
[[noreturn]] void wrongKind(QAnyStringView column, const QString& expected, const SqlValue& v) {
    throw RecordFormatError(
        column.toString(),
        QStringLiteral("expected %1, found %2").arg(expected, kindName(v.type())));
}

const QString& textOf(QAnyStringView column, const SqlValue& v) {
    if (!v.isText())
        wrongKind(column, QStringLiteral("text"), v);
    return v.text();
}

qint64 integerOf(QAnyStringView column, const SqlValue& v, bool exact) {
    if (v.isInteger())
        return v.integer();
    // A real number is cut to its whole part, 3.9 to 3 and -3.9 to -3, unless `exact` is set; then
    // even 3.0 is refused.
    if (!v.isReal() || exact)
        wrongKind(column, QStringLiteral("an integer"), v);
    const double d = std::trunc(v.real());
    // 2^63 itself does not fit; the cast of anything outside is undefined.
    if (!std::isfinite(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
        throw RecordFormatError(column.toString(), QStringLiteral("number out of range"));
    return qint64(d);
}

double amountOf(QAnyStringView column, const SqlValue& v) {
    if (!v.isNumber())
        wrongKind(column, QStringLiteral("a number"), v);
    return v.toDouble();
}

// The date each column read last on this thread, with its text: the rows of one read repeat
// their dates (a day's exams, the rows one batch wrote), and a compare costs a fraction of a
// parse. A column is known by its name's address, which only picks the entry; the text alone
// decides. A parse depends on the text and on the local zone, whose offsets Timestamp keeps
// for the life of the process anyway.
struct RecentDate {
    const void* column = nullptr;
    QString text;
    Timestamp at;
};
constexpr size_t kRecentDates = 8;
// Each thread has its own entries, so they need no lock.
thread_local std::array<RecentDate, kRecentDates> t_recentDates;
thread_local size_t t_nextRecentDate = 0;

Timestamp dateOf(QAnyStringView column, const SqlValue& v) {
    const QString& text = textOf(column, v);
    RecentDate* recent = nullptr;
    for (RecentDate& r : t_recentDates) {
        if (r.column == column.data()) {
            recent = &r;
            break;
        }
    }
    // A known column with a different text goes on to the parse and then overwrites its own entry.
    if (recent && recent->text == text)
        return recent->at;
    const auto t = Timestamp::parse(text);
    // Thrown before the cache is touched, so a text that does not parse is not kept and the
    // column's earlier date stays usable.
    if (!t)
        throw RecordFormatError(column.toString(), QStringLiteral("not an ISO-8601 date"));
    // A new column takes the next entry in turn. With more than eight columns in use, the one
    // assigned longest ago loses its entry, and its next read parses again.
    if (!recent) {
        recent = &t_recentDates[t_nextRecentDate];
        t_nextRecentDate = (t_nextRecentDate + 1) % kRecentDates;
        recent->column = column.data();
    }
    recent->text = text;
    recent->at = *t;
    return *t;
}

// Shared by the reading and the writing of lists: the pieces " Math ", "" and "Art" become "Math"
// and "Art".
QStringList nonBlankTrimmed(const QStringList& pieces) {
    QStringList out;
    for (const QString& p : pieces) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

// `convert` takes the column and its present value.
template <typename Convert>
using ResultOf = std::decay_t<std::invoke_result_t<Convert, QAnyStringView, const SqlValue&>>;

// ResultOf decays the reference that textOf() returns to a plain QString, because std::optional
// cannot hold a reference.
template <typename Convert>
std::optional<ResultOf<Convert>> optionalOf(QAnyStringView column, const SqlValue* v,
                                            Convert convert) {
    if (!v)
        return std::nullopt;
    return convert(column, *v);
}

template <typename Convert>
ResultOf<Convert> requiredOf(QAnyStringView column, const SqlValue* v, Convert convert) {
    if (!v)
        throw RecordFormatError(column.toString(), QStringLiteral("value is missing"));
    return convert(column, *v);
}

qint64 looseIntegerOf(QAnyStringView column, const SqlValue& v) {
    return integerOf(column, v, false);
}
qint64 exactIntegerOf(QAnyStringView column, const SqlValue& v) {
    return integerOf(column, v, true);
}

}  // namespace

// The message is built from m_column because `column` has been moved from by then; m_column
// therefore has to be declared ahead of m_what.
RecordFormatError::RecordFormatError(QString column, const QString& problem)
    : m_column(std::move(column)),
      m_what(QStringLiteral("Invalid record value in column \"%1\": %2")
                 .arg(m_column, problem)
                 .toUtf8()) {}

RecordValueError::RecordValueError(const QString& column, const QString& problem)
    : m_what(QStringLiteral("Cannot store \"%1\": %2").arg(column, problem).toUtf8()) {}

// A column that is not in the row and one that holds null both give nullptr, so the callers treat
// them alike.
const SqlValue* RowReader::present(QAnyStringView column) const {
    const SqlValue* v = m_row.find(column);
    return v && !v->isNull() ? v : nullptr;
}

// The fallback replaces only an absent or null value: an empty text is returned as it is, and a
// number throws.
QString RowReader::text(QAnyStringView column, const QString& fallback) const {
    return optionalText(column).value_or(fallback);
}

QString RowReader::requiredText(QAnyStringView column) const {
    return requiredOf(column, present(column), textOf);
}

std::optional<QString> RowReader::optionalText(QAnyStringView column) const {
    return optionalOf(column, present(column), textOf);
}

qint64 RowReader::integer(QAnyStringView column, qint64 fallback) const {
    return optionalInteger(column).value_or(fallback);
}

// Takes real numbers too and drops their fraction; the exact variants refuse them.
std::optional<qint64> RowReader::optionalInteger(QAnyStringView column) const {
    return optionalOf(column, present(column), looseIntegerOf);
}

// Without a fallback, an absent or null value throws here.
qint64 RowReader::exactInteger(QAnyStringView column) const {
    return requiredOf(column, present(column), exactIntegerOf);
}

qint64 RowReader::exactInteger(QAnyStringView column, qint64 fallback) const {
    return optionalExactInteger(column).value_or(fallback);
}

std::optional<qint64> RowReader::optionalExactInteger(QAnyStringView column) const {
    return optionalOf(column, present(column), exactIntegerOf);
}

double RowReader::amount(QAnyStringView column, double fallback) const {
    return optionalAmount(column).value_or(fallback);
}

std::optional<double> RowReader::optionalAmount(QAnyStringView column) const {
    return optionalOf(column, present(column), amountOf);
}

// Only a number equal to 1 is on; 2, null, a missing column and the text "1" all give false
// without an exception.
bool RowReader::flag(QAnyStringView column) const {
    const SqlValue* v = present(column);
    return v && v->isNumber() && v->toDouble() == 1.0;
}

Timestamp RowReader::date(QAnyStringView column) const {
    return requiredOf(column, present(column), dateOf);
}

std::optional<Timestamp> RowReader::optionalDate(QAnyStringView column) const {
    return optionalOf(column, present(column), dateOf);
}

// An absent column and a text of nothing but commas and blanks both give an empty list.
QStringList RowReader::list(QAnyStringView column) const {
    const auto text = optionalText(column);
    return text ? nonBlankTrimmed(text->split(u',')) : QStringList();
}

namespace record_value {

SqlValue date(const char* column, const Timestamp& t) {
    // Stops an invalid time before it is turned into text, with the column named in the error.
    if (!t.isValid())
        throw RecordValueError(QString::fromLatin1(column), QStringLiteral("not a valid date"));
    return t.toIsoString();
}

// An unset date is stored as null, which optionalDate() reads back as unset.
SqlValue date(const char* column, const std::optional<Timestamp>& t) {
    return t ? date(column, *t) : SqlValue();
}

// Has to stay in step with RowReader::flag(), which takes just the number 1 as on.
SqlValue flag(bool on) {
    return on ? 1 : 0;
}

// Items are trimmed and blank ones dropped before joining, so no empty places appear between the
// commas.
SqlValue list(const QStringList& items) {
    return nonBlankTrimmed(items).join(u',');
}

}  // namespace record_value
