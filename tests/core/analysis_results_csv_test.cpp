// Factor names, the CSV table of results and the texts of the statistics.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/FactorNames.h"
#include "analysis/PermutationSummary.h"
#include "analysis/ResultsCsv.h"
#include "analysis/StatisticTexts.h"
#include "resources/StringTable.h"
#include "support/ScriptedUserInterface.h"
#include "workspace/DataCommon.h"

namespace {

// The fields of one CSV line as RFC 4180 reads them.
std::vector<std::string> Fields(const std::string& line)
{
    // Starts with one empty field, and each separating comma adds another. A line ending in a
    // comma therefore yields a last empty field, which the column counts below rely on.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Has to come before the plain quote case, which would otherwise close and reopen the
        // quoted part and lose the character. The text "a ""b"", c" reads as the single field a
        // "b", c.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A factor: function, property, first column (0-based) and size of the frame.
FactorSlot Slot(int function, int property, int begin, int size)
{
    return {.function = function, .property = property, .frameBegin = begin, .frameSize = size};
}

} // namespace

TEST(FactorNames, SetColumnsFunctionAndPropertyOneBased)
{
    ScriptedUserInterface ui;
    DataCommon dc{ui};
    PropertyTablePart table = dc.properties();
    table.names = {"Hydrophobicity", "Volume, partial"};
    dc.PutPropertyTable(table);
    // Set 0 prints as 1, and a frame from index 2 with 5 columns prints as 3-7: the first is begin
    // + 1, the last begin + size.
    EXPECT_EQ(FactorName(dc, 0, Slot(0, 1, 2, 5)), "1:3-7:" + StringText(0) + ":Volume, partial");
    EXPECT_EQ(FactorName(dc, 7, Slot(12, 0, 0, 1)), "8:1-1:" + StringText(12) + ":Hydrophobicity");
    // A property the table does not have leaves its name empty.
    EXPECT_EQ(FactorName(dc, 2, Slot(1, 5, 9, 2)), "3:10-11:" + StringText(1) + ":");

    ResultRecord result;
    result.lastFactor = 1;
    // Gives the set of each factor by position, so the second factor belongs to set index 2 and
    // its name starts with 3.
    result.set = {0, 2};
    result.slot[0] = Slot(0, 0, 0, 2);
    result.slot[1] = Slot(3, 1, 4, 1);
    result.slot[2] = Slot(9, 1, 1, 1); // beyond the result, not named
    EXPECT_EQ(FactorNames(dc, result),
              "1:1-2:" + StringText(0) + ":Hydrophobicity;3:5-5:" + StringText(3) + ":Volume, partial");
}

TEST(ResultsCsv, RowsReadBackExactlyWithQuotedFactorsAndEmptyMissingValues)
{
    const std::vector<std::string> header = Fields(kResultsCsvHeader);
    // Stops the test here on a mismatch, because the checks below index the header by position.
    ASSERT_EQ(header.size(), 21u);
    EXPECT_EQ(header.front(), "rank");
    EXPECT_EQ(header[13], "factors");

    ResultStatistics s;
    s.n = 41;
    s.k = 3;
    s.fisher = 52.961234567891234;
    s.confidence = 1.0;
    s.logP = -40.123456789;
    s.pValue = std::exp(s.logP);
    // A third has no finite binary or decimal form, so this value reads back equal only if the row
    // carries enough digits.
    s.bonferroniP = 0.1 / 3;
    s.logBonferroniP = std::log(s.bonferroniP);
    s.q2External = 0.75;
    s.rmsep = 0.5;
    s.externalCount = 4;
    s.complete = false;
    s.r2 = 2.0 / 3;
    s.adjustedR2 = 0.61111111111111116;
    s.q2 = std::numeric_limits<double>::quiet_NaN();
    s.residualMeanSquare = 1e-300;
    s.maxCooksDistance = std::numeric_limits<double>::infinity();
    // Holds both a comma and quotes, so it survives as one field only if the row quotes it and
    // doubles the inner quotes.
    const std::string factors = "1:1-2:Average:Volume, \"partial\"";
    const std::vector<std::string> row = Fields(ResultsCsvRow(7, s, factors));
    ASSERT_EQ(row.size(), header.size());
    EXPECT_EQ(row[0], "7");
    // In the order of columns 1 to 4. The comparison is exact, so rounding the numbers for display
    // would fail it.
    const double numbers[] = {s.fisher, s.confidence, s.pValue, s.bonferroniP};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::strtod(row[1 + i].c_str(), nullptr), numbers[i]) << header[1 + i];
    EXPECT_EQ(row[5], ""); // no permutation test
    EXPECT_EQ(std::strtod(row[6].c_str(), nullptr), s.r2);
    EXPECT_EQ(std::strtod(row[7].c_str(), nullptr), s.adjustedR2);
    EXPECT_EQ(row[8], ""); // Q² undefined
    EXPECT_EQ(std::strtod(row[9].c_str(), nullptr), s.residualMeanSquare);
    EXPECT_EQ(row[10], "inf");
    EXPECT_EQ(row[11], "41");
    EXPECT_EQ(row[12], "3");
    EXPECT_EQ(row[13], factors);
    // The statistics hold natural logarithms and the file holds decimal ones: -40.123456789 / ln
    // 10 is about -17.43. The division rounds, hence the comparison with a small tolerance.
    EXPECT_DOUBLE_EQ(std::strtod(row[14].c_str(), nullptr), s.logP / std::log(10.0));
    EXPECT_DOUBLE_EQ(std::strtod(row[15].c_str(), nullptr), std::log10(s.bonferroniP));
    EXPECT_EQ(row[16], ""); // equivalent fits not looked for
    EXPECT_EQ(row[17], "0.75");
    EXPECT_EQ(row[18], "0.5");
    EXPECT_EQ(row[19], "4");
    // Fields keeps a line break as an ordinary character, so this also shows that the row comes
    // without one at its end.
    EXPECT_EQ(row[20], "false");
}

TEST(PermutationSummary, FamilywisePCountsPermutationsAtLeastAsGood)
{
    PermutationSummary summary;
    EXPECT_EQ(summary.Permutations(), 0);
    summary.bestLogP = {-5, -10, -3, -10, -7};
    struct Case {
        double logP, expected;
    };
    // The expected value is (1 + permutations with a log p not above the given one) / (1 +
    // permutations). For -10 two of the five qualify, giving 3/6. For -11 none does, and the added
    // one keeps the result at 1/6 instead of 0.
    for (const Case& c : {Case{-10, 3.0 / 6}, Case{-11, 1.0 / 6}, Case{-6, 4.0 / 6}, Case{0, 1.0}})
        EXPECT_DOUBLE_EQ(summary.FamilywiseP(c.logP), c.expected) << c.logP;
    EXPECT_EQ(summary.MedianBestLogP(), -7);
    EXPECT_EQ(summary.BestLogP(), -10);
    // Removes the -7 that was put in last, leaving -10, -10, -5, -3 with the median (-10 - 5) / 2
    // = -7.5. Had the median call above sorted the stored values in place, another value would go.
    summary.bestLogP.pop_back();
    EXPECT_EQ(summary.MedianBestLogP(), -7.5);
}

TEST(StatisticTexts, PValuesInScientificNotationEvenBelowTheRangeOfDoubles)
{
    struct Case {
        double logP;
        std::string expected;
    };
    // 9.96e-5 rounds up to 10.0, so the exponent has to move to give 1.0e-04. The exponents -1000
    // and -4936 are too small for a double, so the text must be worked out from the logarithm
    // without calling exp on it.
    const Case cases[] = {
        {std::log(3.2e-12), "3.2e-12"}, {std::log(0.049), "4.9e-02"}, {std::log(9.96e-5), "1.0e-04"},
        {-1000 * std::log(10.0), "1.0e-1000"}, {0.0, "1.0"},
        {std::log(6.1) - 4936 * std::log(10.0), "6.1e-4936"},
        {-std::numeric_limits<double>::infinity(), "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(PValueText(c.logP), c.expected) << c.logP;

    PermutationSummary summary;
    EXPECT_EQ(PermutationText(summary), "");
    // Given out of order: sorted, the p values are 0.001, 0.02 and 0.5, so the median is 0.02 and
    // the best 0.001.
    summary.bestLogP = {std::log(0.02), std::log(0.5), std::log(0.001)};
    EXPECT_EQ(PermutationText(summary), "Best fits of random activities (3 permutations): median p = 2.0e-02, best p = 1.0e-03");
}
