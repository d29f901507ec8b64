#pragma once

#include <QString>

#include <optional>

// A roll number is free text; two places read it as a number, each by its own
// rule, kept side by side so the difference stays visible.
namespace roll_number {

// The form's rule, for the roll a new student continues from: blanks around,
// then decimal digits only ("7", " 012 "), at most 18 of them. No sign, no hex.
std::optional<qint64> digitsOnly(const QString& roll);

// The report's rule, for the order within a class: blanks around, an optional
// sign, then decimal digits ("010" is ten) or "0x" and hexadecimal digits.
// None for any other text, or a value beyond 64 bits.
std::optional<qint64> signedDecimalOrHex(const QString& roll);

}  // namespace roll_number
