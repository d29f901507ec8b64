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

// The largest amount any box or store takes, far beyond what a school records: sums over
// millions of such rows stay exact to the unit.
inline constexpr double kMostAmount = 1e12;
// The seats of one class-section.
inline constexpr double kFewestSeats = 1;
inline constexpr double kMostSeats = 100000;

// What a number box takes: a text that readNumber() reads, from `least` to `most`, with
// no fraction when `whole`.
struct NumberRange {
    double least;
    double most;
    bool whole = false;
};
inline constexpr NumberRange kFeeRange{0, kMostAmount};
// An amount of either sign, as a teacher's salary may be typed.
inline constexpr NumberRange kSignedAmountRange{-kMostAmount, kMostAmount};
inline constexpr NumberRange kCapacityRange{kFewestSeats, kMostSeats, true};

bool isWithin(double v, const NumberRange& range);
// The number a text holds within `range`; none for a blank text and for any other it
// refuses.
std::optional<double> numberIn(const QString& text, const NumberRange& range);

// The message of a box that refuses its text: `required` (when given) for a blank one,
// `invalid` for any other not within `range`; none when the box takes it.
std::optional<QString> numberError(const QString& text, const NumberRange& range,
                                   const QString& invalid,
                                   const std::optional<QString>& required = std::nullopt);

// The rule of fee and amount boxes: a blank text is accepted (no amount);
// any other must read as a number from 0 to kMostAmount.
bool isAcceptableAmount(const QString& text);
// The amount of an accepted text; none when it is blank or not accepted.
std::optional<double> amountValue(const QString& text);
// The message of a fee box that refuses its text, or none.
std::optional<QString> feeAmountError(const QString& text);

// Sums over stored rows are kept within this bound: a file written by another program may
// hold amounts whose sum would not even be finite.
inline constexpr double kFigureLimit = 1e15;
// A sum beyond this, ten times the largest amount, is shown as over it: no school reaches it,
// and its digits would not fit where figures are shown.
inline constexpr double kMostShownFigure = 1e13;
// A sum as the pages keep it: within -kFigureLimit..kFigureLimit; none that is not a
// number gives 0.
double boundedFigure(double sum);
// A sum as the pages show it: whole, grouped the Indian way (wholeIndianGrouped()) unless
// not `grouped` (whole()); beyond kMostShownFigure it reads "> 1,00,00,00,00,00,000" (or
// "< -1,00,00,00,00,00,000").
QString figure(double sum, bool grouped = true);

}  // namespace number_format
