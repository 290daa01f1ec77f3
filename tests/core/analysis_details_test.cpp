// The texts and numbers shown about one stored result.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/Regression.h"
#include "resources/StringTable.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

class ResultDetails : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    void SetUp() override { LoadAnalysisFamily(dc); }

    // Runs the whole search and sets up its most confident result with the given number of factors.
    int PrepareBest(int factors)
    {
        std::string text;
        if (dc.InitCalc(text) != 1) return -1;
        while (dc.MainCalc(text)) {
        }
        dc.OutFromCalc();
        for (int r = 0; r < dc.resultCount; ++r)
            if (dc.results[r].lastFactor == factors - 1) return dc.Prepare1Res(r);
        return -1;
    }
};

TEST(ResultEquation, SignsAndWidthsOfTheTerms)
{
    ScriptedUserInterface ui;
    TempDir dir;
    DataCommon dc(ui);
    struct Case {
        std::vector<double> coef;
        std::string expected;
    };
    const Case cases[] = {
        {{-0.5, 12.0}, "Y =  -0.50+  12.00*X1"},
        {{1.5, 2.25, -3.75, 0.0}, "Y =   1.50+   2.25*X1  -3.75*X2   0.00*X3"},
        {{1234.567, -0.004, 0.006}, "Y =1234.57  -0.00*X1+   0.01*X2"},
    };
    for (const Case& c : cases) {
        dc.coef = {};
        std::copy(c.coef.begin(), c.coef.end(), dc.coef.begin());
        EXPECT_EQ(dc.GetEquation(static_cast<int>(c.coef.size()) - 2), c.expected);
    }
}

TEST_F(ResultDetails, AOneFactorResultProjectsOntoItsOwnCoefficients)
{
    DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 3});
    dc.minFactors = dc.maxFactors = 1;
    ASSERT_EQ(PrepareBest(1), 0);
    double b0 = 0, b1 = 0;
    dc.GetShortEqu(b0, b1, 0);
    EXPECT_EQ(b0, dc.coef[0]);
    EXPECT_EQ(b1, dc.coef[1]);
    EXPECT_EQ(dc.GetEquation(0).find("X2"), std::string::npos);
}

TEST_F(ResultDetails, ProjectionsHoldTheOtherFactorsAtTheirMeans)
{
    DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 3});
    DefineAnalysisSet(dc, 1, {{0, 4}, {1}, 2, 1, 2});
    dc.minFactors = dc.maxFactors = 2;
    ASSERT_EQ(PrepareBest(2), 1);
    double mean[2] = {0, 0};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < dc.rowCount; ++i) mean[j] += dc.regX[j * dc.seqCount + i];
        mean[j] /= dc.rowCount;
    }
    double b0 = 0, b1 = 0;
    dc.GetShortEqu(b0, b1, 0);
    EXPECT_NEAR(b0, dc.coef[0] + dc.coef[2] * mean[1], 1e-12);
    EXPECT_EQ(b1, dc.coef[1]);
    dc.GetShortEqu(b0, b1, 1);
    EXPECT_NEAR(b0, dc.coef[0] + dc.coef[1] * mean[0], 1e-12);
    EXPECT_EQ(b1, dc.coef[2]);
}

TEST_F(ResultDetails, VarianceAndCorrelationFollowTheResiduals)
{
    // Activities spread widely, so that the two-decimal texts carry the values.
    for (int i = 0; i < dc.seqCount; ++i) dc.seq[i].activity *= 40;
    DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 3});
    dc.minFactors = dc.maxFactors = 1;
    ASSERT_EQ(PrepareBest(1), 0);

    // The residual standard error of an independent least-squares fit of the same rows.
    const int n = dc.rowCount;
    std::vector<double> x, b(2), a(3), f(n);
    for (int i = 0; i < n; ++i) {
        x.push_back(1.0);
        x.push_back(dc.regX[i]);
    }
    double s = 0;
    ASSERT_EQ(LeastSquares(n, 2, x.data(), dc.dRealAct.data(), b.data(), a.data(), f.data(), s), 0);
    EXPECT_NEAR(std::stod(dc.GetVariance()), s * s, 0.005);

    double mean = 0, sst = 0;
    for (int i = 0; i < n; ++i) mean += dc.dRealAct[i] / n;
    for (int i = 0; i < n; ++i) sst += (dc.dRealAct[i] - mean) * (dc.dRealAct[i] - mean);
    EXPECT_NEAR(std::stod(dc.GetCorr()), 1 - s * s * (n - 2) / sst, 0.005);
    EXPECT_EQ(dc.GetCorr().size(), 8u);
}

TEST_F(ResultDetails, FactorDescriptions)
{
    struct Case {
        int function, property;
        std::string expected;
    };
    const Case cases[] = {
        {0, 1, "[3-7] " + StringText(0) + ", Irregular scale"},
        {12, 0, "3D:[3-7] " + StringText(12) + ", Place in table"},
        {3, 7, "[3-7] " + StringText(3) + ", "}, // a property the table does not have
    };
    for (const Case& c : cases) {
        FactorSlot& s = dc.factorSlot[2];
        s.function = c.function;
        s.property = c.property;
        s.frameBegin = 2;
        s.frameSize = 5;
        EXPECT_EQ(dc.GetFactors(2), c.expected);
    }
}

} // namespace
