/*
 * Runs text through the number readers and numbers through the printers, comparing both with
 * tables of exact results. The readers return an optional, so text without a usable number stays
 * distinct from 0. Amounts are bounded at 1e12 and summed figures at 1e13, and the cases sit on
 * and just past those bounds. The two directions meet where the shortest text is read back as the
 * value it came from.
 */
#include "models/number_format.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <limits>
#include <optional>

// The number texts of every page and the reading of amount boxes, as tables.

namespace {

using namespace number_format;

// NaN is unequal even to itself, so it serves only as an input; the expected results are ordinary
// values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The two answers are kept apart because neither follows from the other: a blank has no number yet
// is accepted, and "-5" is a number yet is refused.
struct ReadCase {
    const char* text;
    std::optional<double> number;  // none: not a number
    bool acceptedAmount;
};

// Outer spaces, a leading plus, a bare point on one side of the digits and an exponent are
// allowed; group separators, hex, words for NaN or infinity and non-ASCII digits are not. "1e999"
// matches the syntax but overflows a double, so it gives no number. As an amount, 1e12 is still
// accepted and 1000000000000.01 is not.
TEST(NumberFormatTest, ReadsTypedNumbersAndAmounts) {
    const ReadCase cases[] = {
        {"", std::nullopt, true},
        {"   ", std::nullopt, true},
        {"0", 0.0, true},
        {"2.5", 2.5, true},
        {" 7 ", 7.0, true},
        {"+3", 3.0, true},
        {"-0", 0.0, true},
        {"5.", 5.0, true},
        {".5", 0.5, true},
        {"1e3", 1000.0, true},
        {"1.5E-2", 0.015, true},
        {"-5", -5.0, false},
        {"-1e-9", -1e-9, false},
        {"abc", std::nullopt, false},
        {"1,000", std::nullopt, false},
        {"1 000", std::nullopt, false},
        {"0x10", std::nullopt, false},
        {"1e", std::nullopt, false},
        {"--1", std::nullopt, false},
        {".", std::nullopt, false},
        {"NaN", std::nullopt, false},
        {"nan", std::nullopt, false},
        {"Infinity", std::nullopt, false},
        {"-Infinity", std::nullopt, false},
        {"inf", std::nullopt, false},
        {"1e999", std::nullopt, false},
        {"\u0663", std::nullopt, false},  // an Arabic-Indic digit
        {"1e12", 1e12, true},
        {"1000000000000.01", 1000000000000.01, false},
        {"9223372036854775807", 9223372036854775807.0, false},
        {"1e308", 1e308, false},
    };
    for (const ReadCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readNumber(text), c.number);
        EXPECT_EQ(isAcceptableAmount(text), c.acceptedAmount);
        // An error text must exist exactly when the amount is refused, so the form's message and
        // the check cannot disagree.
        EXPECT_EQ(feeAmountError(text).has_value(), !c.acceptedAmount);
        // An accepted blank has no amount; an accepted number is its own amount.
        EXPECT_EQ(amountValue(text), c.acceptedAmount ? c.number : std::nullopt);
    }
    EXPECT_EQ(feeAmountError(QStringLiteral("abc")), QStringLiteral("Enter a valid fee amount"));
    // Negative zero reads as plain zero, so it never prints as "-0.0".
    EXPECT_FALSE(std::signbit(*readNumber(QStringLiteral("-0"))));
}

// The same text can pass in one range and fail in another: "0" is a fee but not a capacity.
// Capacity takes whole values from 1 to 100000 and judges the value, not the spelling, so "30.0"
// and "1e5" pass while "2.5" fails. A blank gives no number here, although isAcceptableAmount
// accepts it.
TEST(NumberFormatTest, ABoxTakesANumberOfTheOneSyntaxWithinItsRange) {
    const NumberRange salary = kSignedAmountRange;
    const struct {
        const char* text;
        NumberRange range;
        std::optional<double> number;
    } cases[] = {
        {"30", kCapacityRange, 30.0},
        {" 1 ", kCapacityRange, 1.0},
        {"100000", kCapacityRange, 100000.0},
        {"1e5", kCapacityRange, 100000.0},
        {"30.0", kCapacityRange, 30.0},
        {"100001", kCapacityRange, std::nullopt},
        {"9223372036854775807", kCapacityRange, std::nullopt},
        {"0", kCapacityRange, std::nullopt},
        {"-3", kCapacityRange, std::nullopt},
        {"2.5", kCapacityRange, std::nullopt},
        {"", kCapacityRange, std::nullopt},
        {"0", kFeeRange, 0.0},
        {"1e12", kFeeRange, 1e12},
        {"-5", kFeeRange, std::nullopt},
        {"1e13", kFeeRange, std::nullopt},
        {"-1e12", salary, -1e12},
        {"-1.5e12", salary, std::nullopt},
        {"12.345", salary, 12.345},
        {"NaN", salary, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(numberIn(QString::fromUtf8(c.text), c.range), c.number);
    }
}

// The limit itself prints as a plain number; only a value beyond it gets the "> " or "< " mark. So
// 1e13 is shown as it is and 1e13 + 1 as over the limit.
TEST(NumberFormatTest, SumsStayWithinTheirBoundAndShowAsOverIt) {
    EXPECT_EQ(boundedFigure(1234.5), 1234.5);
    // The product overflows to infinity, which is then held to the limit.
    EXPECT_EQ(boundedFigure(1e308 * 10), kFigureLimit);
    EXPECT_EQ(boundedFigure(-kInf), -kFigureLimit);
    // NaN is neither above nor below a bound, so clamping alone would not catch it; it becomes 0.
    EXPECT_EQ(boundedFigure(kNaN), 0.0);
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {1234567.5, "12,34,568"},
        {1e13, "1,00,00,00,00,00,000"},
        {1e13 + 1, "> 1,00,00,00,00,00,000"},
        {kInf, "> 1,00,00,00,00,00,000"},
        {-1e13, "-1,00,00,00,00,00,000"},
        {-2e13, "< -1,00,00,00,00,00,000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(figure(value), QLatin1String(text)) << value;
    EXPECT_EQ(figure(1234567), QStringLiteral("12,34,567"));
    // Passing false drops the grouping commas, also from the limit in an over-limit text.
    EXPECT_EQ(figure(1234567, false), QStringLiteral("1234567"));
    EXPECT_EQ(figure(1e300, false), QStringLiteral("> 10000000000000"));
}

// One value with its three printed forms side by side, so a row shows how they differ.
struct PrintCase {
    double value;
    const char* shortestText;
    const char* twoDecimalsText;
    const char* wholeText;
};

// Whole texts round halves away from zero: 2.5 gives 3 and -100.5 gives -101. A result that rounds
// to zero loses its minus sign, so -0.4 is "0" as a whole but "-0.40" with two decimals. Large and
// tiny values are written out in full, never with an exponent.
TEST(NumberFormatTest, PrintsShortestTwoDecimalAndWholeTexts) {
    const PrintCase cases[] = {
        {500, "500.0", "500.00", "500"},
        {1500.5, "1500.5", "1500.50", "1501"},
        {0.1, "0.1", "0.10", "0"},
        {0.1 + 0.2, "0.30000000000000004", "0.30", "0"},
        {1e7, "10000000.0", "10000000.00", "10000000"},
        {1e21, "1000000000000000000000.0", "1000000000000000000000.00", "1000000000000000000000"},
        {1e-7, "0.0000001", "0.00", "0"},
        {2.5, "2.5", "2.50", "3"},
        {100.5, "100.5", "100.50", "101"},
        {-100.5, "-100.5", "-100.50", "-101"},
        {-0.4, "-0.4", "-0.40", "0"},
        {-0.001, "-0.001", "0.00", "0"},
        {1234567.891, "1234567.891", "1234567.89", "1234568"},
        {0.0, "0.0", "0.00", "0"},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.shortestText);
        EXPECT_EQ(shortest(c.value), QLatin1String(c.shortestText));
        EXPECT_EQ(twoDecimals(c.value), QLatin1String(c.twoDecimalsText));
        EXPECT_EQ(whole(c.value), QLatin1String(c.wholeText));
        // The shortest text reads back as the same value.
        EXPECT_EQ(readNumber(shortest(c.value)), c.value);
    }
    // NaN and infinity have no whole number to print, so both fall back to "0".
    EXPECT_EQ(whole(kNaN), QStringLiteral("0"));
    EXPECT_EQ(whole(kInf), QStringLiteral("0"));
}

// The last three digits form one group and the rest go in pairs: 1234567 becomes 12,34,567. The
// smallest qint64 is included because its positive counterpart does not fit in the type, so simply
// negating it would overflow.
TEST(NumberFormatTest, GroupsTheIndianWay) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0"},
        {950, "950"},
        {1000, "1,000"},
        {99999, "99,999"},
        {123456, "1,23,456"},
        {1234567, "12,34,567"},
        {-1234567, "-12,34,567"},
        {std::numeric_limits<qint64>::min(), "-92,23,37,20,36,85,47,75,808"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(indianGrouped(value), QLatin1String(text)) << value;
    // Rounding comes before grouping: -999.5 becomes -1000 and so gains a comma.
    EXPECT_EQ(wholeIndianGrouped(1234567.5), QStringLiteral("12,34,568"));
    EXPECT_EQ(wholeIndianGrouped(-999.5), QStringLiteral("-1,000"));
}

}  // namespace
