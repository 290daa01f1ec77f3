// Factor values of the sequence site functions and the periodicity moments.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// Property 0: A=1, C=2, D=3, E=4, F=5, ... Y=20, B=21, Z=22 (B and Z beyond the standard range).
// Property 1: the negatives of property 0.
class FactorFunctions : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    void SetUp() override
    {
        std::array<double, kPropertyColumns> up{}, down{};
        for (int a = 0; a < kPropertyColumns; ++a) {
            up[a] = a + 1;
            down[a] = -(a + 1);
        }
        PropertyTablePart table = dc.properties();
        table.values = {up, down};
        table.names = {"up", "down"};
        table.count = 2;
        dc.PutPropertyTable(table);
    }

    void family(const std::vector<std::string>& rows)
    {
        FamilyPart family = dc.family();
        family.seqCount = static_cast<int>(rows.size());
        family.seq.resize(static_cast<std::size_t>(family.seqCount));
        family.alignLength = static_cast<int>(rows[0].size());
        for (std::size_t i = 0; i < rows.size(); ++i) family.seq[i].aligned = rows[i];
        dc.PutFamily(family);
    }

    void slot(int k, int function, int property, int begin, int size)
    {
        dc.factorSlot[k] = FactorSlot{function, property, begin, size, 0, 0};
    }

    // Value of sequence i in the column of slot k, or none when it is missing.
    std::optional<double> value(int k, int i) const
    {
        const std::size_t at = static_cast<std::size_t>(k * dc.family().seqCount + i);
        if (dc.missing.at(at)) return std::nullopt;
        return dc.factorValues.at(at);
    }
};

// Angles of the five moments, and the moment computed by hand from residue values
// numbered 1, 2, ... in frame order.
const double kAngles[5] = {1.745329, 1.461205, 3.141592, 2.731819, 2.094395};
double HandMoment(const std::vector<double>& values, double angle)
{
    double c = 0, s = 0;
    for (std::size_t j = 0; j < values.size(); ++j) {
        c += values[j] * std::cos((j + 1) * angle);
        s += values[j] * std::sin((j + 1) * angle);
    }
    return std::sqrt(c * c + s * s) / values.size();
}

TEST_F(FactorFunctions, SimpleFunctionsOverTheFrameInBothGapModes)
{
    family({"ACDEF", "A-D-F", "XXXXX", "aCdEf", "A.C--"});
    struct Case {
        int code;
        int gapMode;
        std::vector<std::optional<double>> expected; // per sequence
    };
    const std::optional<double> none;
    const std::vector<Case> cases = {
        // A C D E F = 1 2 3 4 5; A D F = 1 3 5; X counts as a gap; '.' carries no value.
        {0, 0, {3.0, 3.0, none, 3.0, 1.5}},
        {1, 0, {1.0, 1.0, none, 1.0, 1.0}},
        {2, 0, {5.0, 5.0, none, 5.0, 2.0}},
        {3, 0, {4.0, 4.0, none, 4.0, 1.0}},
        {4, 0, {15.0, 9.0, none, 15.0, 3.0}},
        {0, 1, {3.0, none, none, 3.0, none}},
        {4, 1, {15.0, none, none, 15.0, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " gap mode " << c.gapMode);
        SettingsPart settings = dc.settings();
        settings.gapMode = c.gapMode;
        dc.PutSettings(settings);
        slot(0, c.code, 0, 0, 5);
        dc.CalcFactor(0);
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(value(0, static_cast<int>(i)), c.expected[i]) << "sequence " << i;
    }
}

TEST_F(FactorFunctions, FrameIsCutAtTheAlignmentEndAndColumnsStayApart)
{
    family({"ACDEF", "FEDCA"});
    slot(1, 4, 0, 0, 2);
    dc.CalcFactor(1);
    slot(2, 0, 1, 3, 6); // columns 3 and 4 only
    dc.CalcFactor(2);
    EXPECT_EQ(value(1, 0), 3.0);
    EXPECT_EQ(value(1, 1), 9.0);
    EXPECT_EQ(value(2, 0), -4.5);
    EXPECT_EQ(value(2, 1), -1.5);

    // A frame past the alignment end holds no residue at all.
    slot(3, 0, 0, 5, 2);
    dc.CalcFactor(3);
    EXPECT_EQ(value(3, 0), std::nullopt);
    EXPECT_EQ(value(1, 0), 3.0);
}

TEST_F(FactorFunctions, ExtremesOfAFrameOfOnlyBAndZAreValuesOfTheFrame)
{
    family({"-BZB-"});
    const std::pair<int, double> expected[] = {{1, 21.0}, {2, 22.0}, {3, 1.0}};
    for (auto [code, v] : expected) {
        slot(0, code, 0, 0, 5);
        dc.CalcFactor(0);
        EXPECT_EQ(value(0, 0), v) << "code " << code;
    }
}

TEST_F(FactorFunctions, MomentOfOneResidueIsItsMagnitude)
{
    family({"--C--", "E----"});
    for (int code = 5; code <= 9; ++code) {
        slot(0, code, 1, 0, 5);
        dc.CalcFactor(0);
        ASSERT_TRUE(value(0, 0)) << "code " << code;
        EXPECT_NEAR(*value(0, 0), 2.0, 1e-12) << "code " << code;
        EXPECT_NEAR(*value(0, 1), 4.0, 1e-12) << "code " << code;
    }
}

TEST_F(FactorFunctions, MomentNumbersResiduesNotGaps)
{
    // Same residues A C D, with gaps placed differently: in gap mode 0 the moments agree.
    family({"ACD--", "A-C-D", "-AC-D"});
    SettingsPart settings = dc.settings();
    settings.gapMode = 0;
    dc.PutSettings(settings);
    for (int code = 5; code <= 9; ++code) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        slot(0, code, 0, 0, 5);
        dc.CalcFactor(0);
        const double expected = HandMoment({1, 2, 3}, kAngles[code - 5]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(*value(0, i), expected, 1e-12) << "sequence " << i;
    }
    // The flat strand alternates sign: (-1 + 2 - 3) / 3 in magnitude.
    slot(0, 7, 0, 0, 5);
    dc.CalcFactor(0);
    EXPECT_NEAR(*value(0, 1), 2.0 / 3.0, 1e-5);

    settings = dc.settings();
    settings.gapMode = 1;
    dc.PutSettings(settings);
    dc.CalcFactor(0);
    EXPECT_EQ(value(0, 1), std::nullopt);
}

TEST_F(FactorFunctions, MomentOfALongFrameTakesEveryResidueNumber)
{
    // Longer than any usual frame: the residue numbers run past those worked out in advance.
    std::string row;
    std::vector<double> values;
    for (int j = 0; j < 2100; ++j) {
        const int a = j * 7 / 3 % 3;
        row += "ACD"[a];
        values.push_back(a + 1);
    }
    family({row});
    for (int code = 5; code <= 9; ++code) {
        slot(0, code, 0, 0, 2100);
        dc.CalcFactor(0);
        ASSERT_TRUE(value(0, 0)) << "code " << code;
        EXPECT_NEAR(*value(0, 0), HandMoment(values, kAngles[code - 5]), 1e-12) << "code " << code;
    }
}

TEST_F(FactorFunctions, UnknownCodeOrPropertyLeavesNoFalseValue)
{
    family({"ACDEF"});
    slot(0, 4, 0, 0, 5);
    dc.CalcFactor(0);
    ASSERT_EQ(value(0, 0), 15.0);

    slot(0, 15, 0, 0, 2); // no such function: the column stays as it was
    dc.CalcFactor(0);
    EXPECT_EQ(value(0, 0), 15.0);

    slot(0, 4, 2, 0, 2); // property beyond the table
    dc.CalcFactor(0);
    EXPECT_EQ(value(0, 0), std::nullopt);
}

} // namespace
