// The order in which the factors of one set are visited, and the values computed on the way.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

class FactorOrder : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    void SetUp() override
    {
        // Property 0: A=1, C=2, D=3, ...; property 1: ten times that.
        std::array<double, kPropertyColumns> ones{}, tens{};
        for (int a = 0; a < kPropertyColumns; ++a) {
            ones[a] = a + 1;
            tens[a] = 10 * (a + 1);
        }
        PropertyTablePart table = dc.properties();
        table.values = {ones, tens};
        table.count = 2;
        dc.PutPropertyTable(table);
        FamilyPart family = dc.family();
        family.seqCount = 1;
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        family.seq[0].aligned = "ACDEFGHIKL";
        family.alignLength = 10;
        dc.PutFamily(family);
    }

    // Set 3 with the given lists, site columns and frame limits, placed for the run.
    void defineSet(std::vector<int> functions, std::vector<int> properties, int begin, int end,
                   int minFrame, int maxFrame)
    {
        FactorSetsPart sets = dc.factorSets();
        FactorSet& t = sets[3];
        std::copy(functions.begin(), functions.end(), t.function.begin());
        t.functionCount = static_cast<int>(functions.size());
        t.property.assign(properties.begin(), properties.end());
        t.propertyCount = static_cast<int>(properties.size());
        t.minFrame = minFrame;
        t.maxFrame = maxFrame;
        t.ready = 1;
        dc.PutFactorSets(sets);
        dc.setSiteBegin[3] = begin;
        dc.setSiteEnd[3] = end;
    }

    // Every factor of set 3 through slot 5, as the slots it passed through.
    std::vector<FactorSlot> walk()
    {
        std::vector<FactorSlot> seen;
        dc.InitCalcFactor(3, 5);
        seen.push_back(dc.factorSlot[5]);
        while (dc.GetCalcFactor(3, 5)) {
            seen.push_back(dc.factorSlot[5]);
            if (seen.size() > 1000) break;
        }
        return seen;
    }
};

using Frame = std::pair<int, int>; // first column relative to the site, size

std::vector<Frame> FramesOf(const std::vector<FactorSlot>& walked, int siteBegin)
{
    std::vector<Frame> frames;
    for (const FactorSlot& s : walked) frames.push_back({s.frameBegin - siteBegin, s.frameSize});
    return frames;
}

TEST_F(FactorOrder, SizeRunsFastestThenTheFirstColumn)
{
    defineSet({0}, {0}, 2, 7, 2, 3);
    const std::vector<Frame> expected = {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}};
    EXPECT_EQ(FramesOf(walk(), 2), expected);
}

TEST_F(FactorOrder, MinimalFrameLongerThanTheSiteIsTheOnlyFrame)
{
    defineSet({4}, {0}, 1, 5, 6, 8);
    const std::vector<FactorSlot> seen = walk();
    ASSERT_EQ(FramesOf(seen, 1), (std::vector<Frame>{{0, 6}}));
    // Columns 1..6: C D E F G H.
    EXPECT_EQ(dc.factorValues.at(5), 2.0 + 3 + 4 + 5 + 6 + 7);

    // Near the alignment end the frame is cut there: columns 7..9 are I K L = 8 9 10.
    defineSet({0}, {0}, 7, 10, 6, 6);
    ASSERT_EQ(walk().size(), 1u);
    EXPECT_EQ(dc.factorValues.at(5), 9.0);
}

TEST_F(FactorOrder, FramesThenPropertiesThenFunctionsEachComputed)
{
    // Site A C D (columns 0..2), frames of two: (0,2) and (1,2).
    defineSet({0, 4}, {1, 0}, 0, 3, 2, 2);
    using Seen = std::tuple<int, int, int, int, int, double>; // function, property, functionIndex, propertyIndex, begin, value
    std::vector<Seen> seen;
    dc.InitCalcFactor(3, 5);
    do {
        const FactorSlot& s = dc.factorSlot[5];
        seen.emplace_back(s.function, s.property, s.functionIndex, s.propertyIndex, s.frameBegin, dc.factorValues.at(5));
        ASSERT_EQ(s.frameSize, 2);
        ASSERT_LT(seen.size(), 100u);
    } while (dc.GetCalcFactor(3, 5));

    const std::vector<Seen> expected = {
        {0, 1, 0, 0, 0, 15.0}, {0, 1, 0, 0, 1, 25.0}, {0, 0, 0, 1, 0, 1.5}, {0, 0, 0, 1, 1, 2.5},
        {4, 1, 1, 0, 0, 30.0}, {4, 1, 1, 0, 1, 50.0}, {4, 0, 1, 1, 0, 3.0}, {4, 0, 1, 1, 1, 5.0},
    };
    EXPECT_EQ(seen, expected);
}

} // namespace
