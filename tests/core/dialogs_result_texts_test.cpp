// Texts of the results viewer and its plots.

#include <gtest/gtest.h>

#include "dialogs/ResultTexts.h"

namespace {

FactorSlot Slot(int function, int begin, int size)
{
    FactorSlot s;
    s.function = function;
    s.frameBegin = begin;
    s.frameSize = size;
    return s;
}

TEST(ResultTexts, ResultLineListsEachFactorsSetAndFrame)
{
    ResultRecord r;
    r.fisher = 12.3456;
    r.confidence = 0.98765;
    // An index, not a count: 1 means slots 0 and 1 are in use.
    r.lastFactor = 1;
    r.slot[0] = Slot(0, 2, 5);
    r.slot[1] = Slot(12, 10, 3);
    r.set = {0, 2, 5, 5};
    // Entries beyond lastFactor carry no meaning and are not listed.
    r.slot[2] = Slot(1, 0, 1);
    // Frames are stored from column 0 and printed from 1 with both ends included, so begin 2 and
    // size 5 give [3-7]. Set numbers shift by one too: set 2 appears as 3. Spatial function 12
    // adds the 3D mark.
    EXPECT_EQ(ResultLine(r), "  12.346       0.988      1, [3-7]   3,3D:[11-13]   ");
}

TEST(ResultTexts, CoefficientAndAxisTexts)
{
    EXPECT_EQ(CoefficientLine(0, -1.5, 2.25, 3.1, 0.95), "0:[  -1.50 ;    2.25]            3.10          0.95");
    EXPECT_EQ(FactorAxisText(Slot(9, 0, 4)), "X - [1-4] 3/10-helix Periodicity Moment ,");
    EXPECT_EQ(FactorAxisText(Slot(14, 99, 2)), "X - 3D:[100-101] Sum for spatial site,");
    EXPECT_EQ(ShownName(std::string(90, 'n')).size(), 80u);
}

} // namespace
