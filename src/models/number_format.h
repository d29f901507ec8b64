#pragma once

#include <QString>

#include <optional>

// The number texts every page shows and the reading of amount boxes. Fixed
// rules, never the system locale: a point for decimals, "," for groups.
namespace number_format {

// The shortest decimal text that reads back as the same value, with ".0" on a
// whole number ("500.0", "1500.5", "0.1"), never in exponent form.
QString shortest(double v);
// Exactly two decimals without grouping ("1500.00"); never "-0.00".
QString twoDecimals(double v);
// Rounded to a whole number, halves away from zero (100.5 gives "101",
// -100.5 gives "-101"), all digits, never "-0". A value that is not finite
// gives "0".
QString whole(double v);
// Grouped the Indian way, "#,##,###": the last three digits, then groups of
// two (1234567 gives "12,34,567"), a leading minus when negative.
QString indianGrouped(qint64 v);
// whole() grouped: 1234567.5 gives "12,34,568".
QString wholeIndianGrouped(double v);

// A decimal number as typed: optional blanks around, an optional sign,
// digits with an optional point and fraction (or a point and a fraction), an
// optional exponent. None for anything else, and for what does not come out
// finite ("NaN", "Infinity", "1e999"). -0 reads as 0.
std::optional<double> readNumber(const QString& text);

// The rule of fee and amount boxes: a blank text is accepted (no amount);
// any other must read as a number that is not negative.
bool isAcceptableAmount(const QString& text);
// The amount of an accepted text; none when it is blank or not accepted.
std::optional<double> amountValue(const QString& text);
// The message of a fee box that refuses its text, or none.
std::optional<QString> feeAmountError(const QString& text);

}  // namespace number_format
