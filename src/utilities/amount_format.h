#pragma once

#include <QString>

// Whole amounts as the dashboard shows them: the pattern "#,##,###", grouped
// the Indian way (the last three digits, then pairs: 12,34,567), no currency
// sign and no decimals. Fixed rules, never the system locale.
namespace amount_format {

// Rounded to a whole number with halves away from zero (1234567.5 gives
// "12,34,568"), then grouped; a leading minus when the rounded amount is
// below zero, never "-0". A value that is not finite gives "0".
QString grouped(double amount);

}  // namespace amount_format
