// The texts and numbers shown about one stored result.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/Combinations.h"
#include "analysis/Regression.h"
#include "analysis/ResultStatistics.h"
#include "resources/StringTable.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// Runs the step-by-step search on a small loaded family, sets up one stored result again and
// checks the texts and figures derived from it. Factor sets and settings have to be in place
// before PrepareBest, which runs the search and leaves the chosen fit in the workspace's arrays
// (regX, dRealAct, coef, fitted). The tests then recompute each figure from those arrays by
// another route, such as a refit or a closed form. Equation texts and leverages need no search and
// are tested on hand-made numbers.
class ResultDetails : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    // Must stay below ui: members are initialised in order of declaration, and this one is built
    // from ui.
    DataCommon dc{ui};

    void SetUp() override { LoadAnalysisFamily(dc); }

    // Runs the whole search and sets up its most confident result with the given number of factors.
    int PrepareBest(int factors)
    {
        std::string text;
        if (dc.InitCalc(text) != 1) return -1;
        // All the work is in the condition: each call advances the search, and zero ends it.
        while (dc.MainCalc(text)) {
        }
        dc.OutFromCalc();
        // The table runs from the most confident fit down, so the first record with the wanted
        // number of factors is the best one. Callers expect the index of its last factor back, 0
        // for one factor and 1 for two; -1 means that no such result exists.
        for (int r = 0; r < dc.results().count; ++r)
            if (dc.results().records[r].lastFactor == factors - 1) return dc.Prepare1Res(r);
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
    // Each number takes seven characters with two decimals. Only a coefficient above zero after
    // the first gets a plus in front, so 0.0 has none, and -0.004 keeps its minus when rounded to
    // -0.00.
    const Case cases[] = {
        {{-0.5, 12.0}, "Y =  -0.50+  12.00*X1"},
        {{1.5, 2.25, -3.75, 0.0}, "Y =   1.50+   2.25*X1  -3.75*X2   0.00*X3"},
        {{1234.567, -0.004, 0.006}, "Y =1234.57  -0.00*X1+   0.01*X2"},
    };
    for (const Case& c : cases) {
        // Clears what a longer case before this one left behind.
        dc.coef = {};
        std::copy(c.coef.begin(), c.coef.end(), dc.coef.begin());
        // The argument is the index of the last factor: four coefficients are the intercept and
        // three factors, hence 2.
        EXPECT_EQ(dc.GetEquation(static_cast<int>(c.coef.size()) - 2), c.expected);
    }
}

TEST_F(ResultDetails, AOneFactorResultProjectsOntoItsOwnCoefficients)
{
    DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 3});
    SettingsPart settings = dc.settings();
    settings.minFactors = settings.maxFactors = 1;
    dc.PutSettings(settings);
    ASSERT_EQ(PrepareBest(1), 0);
    double b0 = 0, b1 = 0;
    dc.GetShortEqu(b0, b1, 0);
    // Exact equality is meant: with a single factor there is no other mean to fold into the
    // intercept.
    EXPECT_EQ(b0, dc.coef[0]);
    EXPECT_EQ(b1, dc.coef[1]);
    EXPECT_EQ(dc.GetEquation(0).find("X2"), std::string::npos);
}

TEST_F(ResultDetails, ProjectionsHoldTheOtherFactorsAtTheirMeans)
{
    DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 3});
    DefineAnalysisSet(dc, 1, {{0, 4}, {1}, 2, 1, 2});
    SettingsPart settings = dc.settings();
    settings.minFactors = settings.maxFactors = 2;
    dc.PutSettings(settings);
    ASSERT_EQ(PrepareBest(2), 1);
    double mean[2] = {0, 0};
    for (int j = 0; j < 2; ++j) {
        // regX holds one column per factor, spaced by seqCount even when fewer rows take part, so
        // the offset uses seqCount and the loop rowCount.
        for (int i = 0; i < dc.rowCount; ++i) mean[j] += dc.regX[j * dc.family().seqCount + i];
        mean[j] /= dc.rowCount;
    }
    double b0 = 0, b1 = 0;
    dc.GetShortEqu(b0, b1, 0);
    // With x2 fixed at its mean, c0 + c1*x1 + c2*x2 becomes a line in x1 whose intercept is c0 +
    // c2*mean(x2) and whose slope is still c1.
    EXPECT_NEAR(b0, dc.coef[0] + dc.coef[2] * mean[1], 1e-12);
    EXPECT_EQ(b1, dc.coef[1]);
    dc.GetShortEqu(b0, b1, 1);
    EXPECT_NEAR(b0, dc.coef[0] + dc.coef[1] * mean[0], 1e-12);
    EXPECT_EQ(b1, dc.coef[2]);
}

TEST_F(ResultDetails, VarianceAndCorrelationFollowTheResiduals)
{
    // Activities spread widely, so that the two-decimal texts carry the values.
    FamilyPart family = dc.family();
    // A factor of 40 multiplies the residual variance by 1600 and leaves the share of variance
    // explained as it was.
    for (int i = 0; i < family.seqCount; ++i) family.seq[i].activity *= 40;
    dc.PutFamily(family);
    DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 3});
    SettingsPart settings = dc.settings();
    settings.minFactors = settings.maxFactors = 1;
    dc.PutSettings(settings);
    ASSERT_EQ(PrepareBest(1), 0);

    // The residual standard error of an independent least-squares fit of the same rows.
    const int n = dc.rowCount;
    // LeastSquares takes the matrix row by row, each row a 1 for the intercept and then the
    // factor, unlike the column layout of regX.
    std::vector<double> x, b(2), a(3), f(n);
    for (int i = 0; i < n; ++i) {
        x.push_back(1.0);
        x.push_back(dc.regX[i]);
    }
    double s = 0;
    ASSERT_EQ(LeastSquares(n, 2, x.data(), dc.dRealAct.data(), b.data(), a.data(), f.data(), s), 0);
    // 0.005 is half a unit of the second decimal, the most that rounding the text can add.
    EXPECT_NEAR(std::stod(dc.GetVariance()), s * s, 0.005);

    double mean = 0, sst = 0;
    for (int i = 0; i < n; ++i) mean += dc.dRealAct[i] / n;
    for (int i = 0; i < n; ++i) sst += (dc.dRealAct[i] - mean) * (dc.dRealAct[i] - mean);
    // s * s * (n - 2) is the residual sum of squares, as two coefficients were fitted, so the text
    // is compared with R².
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
        // Frames count from 0 inside and from 1 in the text: begin 2 and size 5 cover positions 2
        // to 6, shown as 3-7.
        s.frameBegin = 2;
        s.frameSize = 5;
        EXPECT_EQ(dc.GetFactors(2), c.expected);
    }
}

} // namespace

// Leave-one-out figures from real refits, against the hat-matrix shortcuts.
TEST_F(ResultDetails, CrossValidationAndCooksDistanceAgreeWithRefits)
{
    // A gap may make a protein drop out, so that rows and proteins differ.
    SettingsPart settings = dc.settings();
    settings.gapMode = 1;
    dc.PutSettings(settings);
    FamilyPart family = dc.family();
    family.seq[2].aligned[1] = '-';
    dc.PutFamily(family);
    DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 3});
    DefineAnalysisSet(dc, 1, {{0, 4}, {1}, 2, 1, 2});
    settings = dc.settings();
    settings.minFactors = settings.maxFactors = 2;
    dc.PutSettings(settings);
    ASSERT_EQ(PrepareBest(2), 1);
    // Describes the fit PrepareBest has just set up, so nothing may refit in between.
    const ResultStatistics s = StatisticsOfFitInHand(dc);
    const int n = dc.rowCount, k = 2;
    ASSERT_EQ(s.n, n);
    ASSERT_EQ(s.k, k);

    std::vector<double> residuals(n);
    double mean = 0, sst = 0, sse = 0;
    for (int i = 0; i < n; ++i) mean += dc.dRealAct[i] / n;
    for (int i = 0; i < n; ++i) {
        residuals[i] = dc.dRealAct[i] - dc.fitted[i];
        sst += (dc.dRealAct[i] - mean) * (dc.dRealAct[i] - mean);
        sse += residuals[i] * residuals[i];
    }
    // Three coefficients are fitted for two factors, which leaves n - k - 1 degrees of freedom.
    const double meanSquare = sse / (n - k - 1);
    // Starts below any possible distance, so the first row left out always becomes the first
    // candidate.
    double press = 0, mostCooks = -1;
    int most = -1;
    for (int out = 0; out < n; ++out) {
        std::vector<double> x1, x2, y;
        for (int i = 0; i < n; ++i) {
            if (i == out) continue;
            x1.push_back(dc.regX[i]);
            x2.push_back(dc.regX[dc.family().seqCount + i]);
            y.push_back(dc.dRealAct[i]);
        }
        std::array<const double*, kMaxFactors> columns{x1.data(), x2.data()};
        std::vector<double> fitted(n), coef(9), low(9), high(9), student(9), confidence(9);
        double fisher = 0, level = 0;
        // Success is 1 here, while LeastSquares and Leverages report it as 0 and true.
        ASSERT_EQ(er(n - 1, k, 0.95, columns, y.data(), fitted.data(), coef.data(), low.data(), high.data(),
                     student.data(), confidence.data(), fisher, level),
                  1);
        double cooks = 0;
        for (int i = 0; i < n; ++i) {
            const double predicted = coef[0] + coef[1] * dc.regX[i] + coef[2] * dc.regX[dc.family().seqCount + i];
            // Only the row left out counts towards PRESS, since the refit has not seen it; Cook's
            // distance sums the shift of the prediction over all n rows.
            if (i == out) press += (dc.dRealAct[i] - predicted) * (dc.dRealAct[i] - predicted);
            cooks += (dc.fitted[i] - predicted) * (dc.fitted[i] - predicted);
        }
        cooks /= (k + 1) * meanSquare;
        if (cooks > mostCooks) {
            mostCooks = cooks;
            most = out;
        }
    }
    EXPECT_NEAR(s.q2, 1 - press / sst, 1e-10);
    // Leaving a row out divides its residual by 1 - h, with h its leverage, so PRESS exceeds the
    // ordinary residual sum of squares.
    EXPECT_LT(s.q2, s.r2);
    EXPECT_NEAR(s.maxCooksDistance, mostCooks, 1e-10 * mostCooks);
    // The row's protein, known by its activity (all differ).
    for (int i = 0; i < dc.family().activeCount; ++i)
        if (dc.family().seq[i].activity == dc.dRealAct[most]) {
            EXPECT_EQ(s.maxCooksProtein, dc.family().seq[i].name);
        }
    EXPECT_NEAR(s.adjustedR2, 1 - (1 - s.r2) * (n - 1) / (n - k - 1), 1e-14);
    EXPECT_EQ(s.Influential(), mostCooks > 1);
}

TEST_F(ResultDetails, BonferroniCountsEveryCombinationTried)
{
    DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 3});
    DefineAnalysisSet(dc, 1, {{0, 4}, {1}, 2, 1, 2});
    SettingsPart settings = dc.settings();
    settings.minFactors = 1;
    settings.maxFactors = 2;
    dc.PutSettings(settings);
    ASSERT_EQ(PrepareBest(1), 0);
    // Counted independently of the run's steps.
    const auto tried =
        static_cast<std::int64_t>(CombinationCount(dc.factorSets(), dc.iNumFactor, dc.settings().minFactors, dc.settings().maxFactors));
    EXPECT_EQ(CombinationsTried(dc), tried);
    const ResultStatistics s = StatisticsOfFitInHand(dc);
    // The p-value times the number of trials can pass 1 and is capped there.
    EXPECT_NEAR(s.bonferroniP, std::min(1.0, s.pValue * tried), 1e-12 * s.bonferroniP);
    EXPECT_TRUE(std::isnan(s.familywiseP));
    // With a permutation test the family-wise p-value comes with it.
    ResultsPart table = dc.results();
    // Two of the four permutations do at least as well as the result, the lower value and the
    // equal one. Counting the result itself as well gives (2 + 1) / (4 + 1) = 3/5.
    table.permutationTest.bestLogP = {s.logP - 1, s.logP + 1, s.logP, s.logP + 5};
    dc.PutResults(table);
    const ResultStatistics tested = StatisticsOfFitInHand(dc);
    EXPECT_EQ(tested.permutations, 4);
    EXPECT_DOUBLE_EQ(tested.familywiseP, 3.0 / 5.0);
}

TEST(Leverages, AreTheHatMatrixDiagonalAndOneForAProteinThatAloneFixesACoefficient)
{
    // y on x with an intercept: h = 1/n + (x − x̄)² / Σ(x − x̄)².
    const std::vector<double> x = {1, 2, 4, 7, 11};
    std::array<const double*, kMaxFactors> columns{x.data()};
    std::vector<double> h(5);
    ASSERT_TRUE(Leverages(5, 1, columns, h.data()));
    double sxx = 0;
    // 5 is the mean of x, and sxx comes to 16 + 9 + 1 + 4 + 36 = 66; the last point then has h =
    // 0.2 + 36/66, about 0.745.
    for (double v : x) sxx += (v - 5) * (v - 5);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(h[i], 0.2 + (x[i] - 5) * (x[i] - 5) / sxx, 1e-14) << i;

    // The second factor is non-zero for the last protein only.
    const std::vector<double> only = {0, 0, 0, 0, 3};
    // The new coefficient can be chosen to meet the last row exactly without touching the others,
    // so that row's leverage is 1.
    columns[1] = only.data();
    ASSERT_TRUE(Leverages(5, 2, columns, h.data()));
    EXPECT_NEAR(h[4], 1.0, 1e-14);
    // Dependent columns are refused as the fit refuses them.
    columns[1] = x.data();
    EXPECT_FALSE(Leverages(5, 2, columns, h.data()));
}
