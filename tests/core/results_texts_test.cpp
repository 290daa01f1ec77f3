// Texts of the results viewer and its plots.

#include <gtest/gtest.h>

#include "results/ResultTexts.h"

namespace {

// The property is left at its default, which the first case below relies on to read as entry 0,
// Hydropathy.
FactorSlot Slot(int function, int begin, int size)
{
    FactorSlot s;
    s.function = function;
    s.frameBegin = begin;
    s.frameSize = size;
    return s;
}

TEST(ResultTexts, FactorsReadAsSetFrameFunctionAndProperty)
{
    const std::vector<std::string> properties{"Hydropathy", "Volume of the side chain in cubic angstroms"};
    FactorSlot volume = Slot(12, 10, 3);
    volume.property = 1;
    FactorSlot unknown = Slot(9, 0, 4);
    unknown.property = 7; // not in the table: no property part
    // Sets and positions are stored from 0 and shown from 1 with both ends included: begin 2 and
    // size 5 read as 3 to 7, set 0 as "1:".
    struct Case {
        int set;
        FactorSlot slot;
        std::string full;
        std::string compact;
    } cases[] = {
        {0, Slot(0, 2, 5), "1: [3\u20137] Average for site / Hydropathy", "1: [3\u20137] avg / Hydropathy"},
        {2, volume, "3: [11\u201313] Maximum for spatial site / Volume of the side chain in cubic angstroms",
         "3: [11\u201313] 3D max / Volume of the side cha\u2026"},
        // Code 9's name ends in a blank, which the text does not keep.
        {7, unknown, "8: [1\u20134] 3/10-helix Periodicity Moment", "8: [1\u20134] 3\u2081\u2080 mom"},
    };
    // The compact form shortens the function name and cuts a long property after 22 characters,
    // ending it with an ellipsis.
    for (const Case& c : cases) {
        EXPECT_EQ(FactorFullText(c.set, c.slot, properties), c.full);
        EXPECT_EQ(FactorCompactText(c.set, c.slot, properties), c.compact);
    }
}

TEST(ResultTexts, CoefficientLineAndShownName)
{
    // Numbers are rounded to two decimals and padded to fixed widths, so that lines stay aligned
    // under each other.
    EXPECT_EQ(CoefficientLine(0, -1.5, 2.25, 3.1, 0.95), "0:[  -1.50 ;    2.25]            3.10          0.95");
    // Longer names are cut to 80 characters.
    EXPECT_EQ(ShownName(std::string(90, 'n')).size(), 80u);
}

} // namespace
