// The two readings of a roll number, side by side: the form's (digits only)
// and the report order's (blanks, sign, decimal or hex).
#include <gtest/gtest.h>

#include "models/roll_number.h"
#include "support/qt_printers.h"

#include <limits>

namespace {

struct RollCase {
    const char* text;
    std::optional<qint64> signedOrHex;
    std::optional<qint64> digitsOnly;
};

TEST(RollNumber, EachRuleReadsItsOwnTexts) {
    constexpr std::optional<qint64> none;
    const RollCase cases[] = {
        {"7", 7, 7},
        {" 12 ", 12, 12},
        {"010", 10, 10},  // decimal, never octal
        {"+5", 5, none},
        {"-3", -3, none},
        {"0x1A", 26, none},
        {"0X1a", 26, none},
        {"-0x10", -16, none},
        {"0", 0, 0},
        {"999999999999999999", 999999999999999999, 999999999999999999},
        {"9223372036854775807", std::numeric_limits<qint64>::max(), none},  // 19 digits
        {"-9223372036854775808", std::numeric_limits<qint64>::min(), none},
        {"9223372036854775808", none, none},
        {"", none, none},
        {"   ", none, none},
        {"A5", none, none},
        {"5A", none, none},
        {"1 2", none, none},
        {"0x", none, none},
        {"0x1G", none, none},
        {"+", none, none},
        {"1.5", none, none},
        {"\xd9\xa3", none, none},  // an Arabic-Indic three
    };
    for (const RollCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(roll_number::signedDecimalOrHex(text), c.signedOrHex) << c.text;
        EXPECT_EQ(roll_number::digitsOnly(text), c.digitsOnly) << c.text;
    }
}

}  // namespace
