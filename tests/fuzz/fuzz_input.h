#pragma once

#include "platform/sql_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>

// The bytes of one fuzz case read as a sequence of choices. The same bytes give the same
// choices, so a case is replayed from its bytes alone (libFuzzer) or from the seed that made
// them (the seeded runs). Once the bytes run out every choice is the first one, so loops sized
// by the input end.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool exhausted() const { return m_at >= m_size; }
    // 0 <= result < n; 0 when n is 0.
    quint64 below(quint64 n);
    // lo <= result <= hi.
    qint64 between(qint64 lo, qint64 hi);
    // True about once in `n` choices.
    bool oneIn(quint64 n) { return below(n) == 0; }
    template <typename List>
    const auto& pick(const List& list) {
        return list[qsizetype(below(quint64(std::size(list))))];
    }
    // Up to `maxLength` raw bytes.
    QByteArray bytes(qsizetype maxLength);

    // Text made to trouble parsers: quotes, separators, line ends, blanks, digits, date and
    // number fragments, non-Latin and non-BMP characters, a NUL, a byte-order mark, formula
    // starts. Lone surrogates only when `loneSurrogates` (JSON escapes can carry them; text
    // read from UTF-8 cannot).
    QString text(int maxPieces = 12, bool loneSurrogates = false);
    // Something shaped like an ISO-8601 date or date-time, often with a field out of range,
    // a huge or negative year, an odd separator or zone.
    QString dateText();
    // A number near a boundary: 0, ±1, the 32- and 64-bit limits, or any 64-bit value.
    qint64 integer();
    // A finite or infinite double near a boundary (never NaN: SQLite stores none).
    double real(bool allowNaN = false);
    // A value of any storage class for a column.
    SqlValue sqlValue();

private:
    uint8_t byte();

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A wrong result of a fuzz case; the message names the input so the case can be read.
class FuzzFailure : public std::runtime_error {
public:
    explicit FuzzFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

inline void fuzzCheck(bool ok, const QString& what) {
    if (!ok)
        throw FuzzFailure(what);
}

// Counts how the cases of a run ended ("read", "refused"), for the drivers to print.
void countOutcome(const char* outcome);
QString takeOutcomes();

// A value written so that its kind shows: 5, 5.0 as "5.0r", "text" quoted, blob as hex.
QString describe(const SqlValue& v);
QString describe(const Row& row);
// A string with every non-printable-ASCII character escaped.
QString escaped(const QString& s);
QString escaped(const QByteArray& b, qsizetype max = 400);
