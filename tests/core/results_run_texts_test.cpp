// Counts of combinations as shown, and the note of a run that stopped early.

#include <gtest/gtest.h>

#include "results/RunTexts.h"

TEST(RunTexts, CountsAreGroupedByThousandsOrAPowerOfTen)
{
    // Fractions are rounded away, a negative count reads as 0, and 15 digits are still grouped
    // while 1.5e16 is written as a power.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {886000000, "886,000,000"}, {1234567.4, "1,234,567"},
        {999999999999999, "999,999,999,999,999"}, {1.5e16, "1.50e+16"}, {-3, "0"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(GroupedCount(count), text) << count;
}

TEST(RunTexts, PartialRunSaysWhyAndHowFarItGot)
{
    EXPECT_EQ(IncompleteRunNote(true, false, 10, 10), "");
    // A finished run outranks the cancel flag, so the note stays empty.
    EXPECT_EQ(IncompleteRunNote(true, true, 10, 10), "") << "a cancel after the last combination loses nothing";
    EXPECT_EQ(IncompleteRunNote(false, true, 1500, 2e6), "partial: cancelled after 1,500 of 2,000,000 combinations");
    // Neither finished nor cancelled: running out of memory is the reason left.
    EXPECT_EQ(IncompleteRunNote(false, false, 7, 9), "partial: memory ran out after 7 of 9 combinations");
}
