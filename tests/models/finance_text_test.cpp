/*
 * Fixes the exact texts of challan numbers and slip file names. One table drives both ways of
 * asking for a challan number, by loose values and by a FeeChallanModel, so the two cannot drift
 * apart.
 */
#include "models/finance_text.h"
#include "models/fee_challan_model.h"

#include <gtest/gtest.h>

// The challan number and the slips' suggested file names, as tables.

namespace {

// The parts follow "CH" with no separator or padding: row 7, year 2025 and month 3 give CH720253,
// while November adds two digits, as in CH12202411.
TEST(FinanceTextTest, ChallanNumberRunsRowIdYearAndMonthNumberTogether) {
    struct Case {
        qint64 row, year;
        const char* month;
        const char* number;
    };
    const Case cases[] = {
        {7, 2025, "March", "CH720253"},
        {12, 2024, "November", "CH12202411"},
        {1, 2026, "January", "CH120261"},
        {3, 2025, "December", "CH3202512"},
        // Not one of the twelve names, compared exactly: month number 0.
        {7, 2025, "march", "CH720250"},
        {7, 2025, "Mar", "CH720250"},
        {7, 2025, " March", "CH720250"},
        {7, 2025, "", "CH720250"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finance_text::challanNumber(c.row, c.year, QString::fromUtf8(c.month)),
                  QString::fromUtf8(c.number))
            << c.month;
        // The number is built from the model's studentId; its own id is left unset here and plays
        // no part.
        FeeChallanModel challan;
        challan.studentId = c.row;
        challan.year = c.year;
        challan.month = QString::fromUtf8(c.month);
        EXPECT_EQ(finance_text::challanNumber(challan), QString::fromUtf8(c.number));
    }
}

// The space inside the name stays, and the prefix brings its own underscore.
TEST(FinanceTextTest, SlipFileNameKeepsTheNameAsStored) {
    EXPECT_EQ(
        finance_text::slipFileName(QStringLiteral("Fee_Challan_"), QStringLiteral("Test Student"),
                                   QStringLiteral("March"), 2025),
        QStringLiteral("Fee_Challan_Test Student_March_2025.pdf"));
    EXPECT_EQ(finance_text::slipFileName(QStringLiteral("Salary_"), QStringLiteral("Unknown"),
                                         QStringLiteral("May"), 2024),
              QStringLiteral("Salary_Unknown_May_2024.pdf"));
}

}  // namespace
