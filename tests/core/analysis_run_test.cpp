// The search over factor combinations and the table of kept results.

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "analysis/Combinations.h"
#include "analysis/Regression.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

// One factor of a combination: its set, function, property and frame, and the value it
// gave the second protein.
using Factor = std::tuple<int, int, int, int, int, double>;
using Combination = std::vector<Factor>;

class AnalysisRun : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    DataCommon dc{ui};

    void SetUp() override { LoadAnalysisFamily(dc); }

    Combination Current() const
    {
        Combination c;
        for (int j = 0; j <= dc.iCurNumberFactor; ++j) {
            const FactorSlot& s = dc.factorSlot[j];
            c.emplace_back(dc.slotSet[j], s.function, s.property, s.frameBegin, s.frameSize,
                           dc.factorValues[j * dc.family().seqCount + 1]);
        }
        return c;
    }

    // Every combination of a whole run, in the order evaluated.
    std::vector<Combination> RunAll()
    {
        std::vector<Combination> seen;
        std::string text;
        if (dc.InitCalc(text) != 1) return seen;
        seen.push_back(Current());
        while (dc.MainCalc(text) == 1 && seen.size() < 100000) seen.push_back(Current());
        dc.OutFromCalc();
        return seen;
    }

    // Value of property 0 (the residue's place in the table) at a column of protein 1.
    double Place(int column) const
    {
        static const std::string kOrder = "ACDEFGHIKLMNPQRSTVWYBZ";
        return static_cast<double>(kOrder.find(dc.family().seq[1].aligned[column]) + 1);
    }
};

TEST_F(AnalysisRun, TriesEverySetAloneThenEveryPairWithTheLastSetFastest)
{
    DefineAnalysisSet(dc, 0, {{0}, {0}, 0, 1, 1});    // three frames of one column
    DefineAnalysisSet(dc, 1, {{0, 4}, {0}, 1, 1, 1}); // one frame, two functions
    SettingsPart settings = dc.settings();
    settings.minFactors = 1;
    settings.maxFactors = 2;
    dc.PutSettings(settings);

    auto f = [&](int set, int function, int column) { return Factor{set, function, 0, column, 1, Place(column)}; };
    const std::vector<Combination> expected = {
        {f(0, 0, 0)}, {f(0, 0, 1)}, {f(0, 0, 2)}, {f(1, 0, 3)}, {f(1, 4, 3)},
        {f(0, 0, 0), f(1, 0, 3)}, {f(0, 0, 0), f(1, 4, 3)},
        {f(0, 0, 1), f(1, 0, 3)}, {f(0, 0, 1), f(1, 4, 3)},
        {f(0, 0, 2), f(1, 0, 3)}, {f(0, 0, 2), f(1, 4, 3)},
    };
    EXPECT_EQ(RunAll(), expected);
    EXPECT_EQ(dc.results().evaluatedCount, 10);
}

TEST_F(AnalysisRun, StepTextsNameTheSetsOfTheNextCombination)
{
    DefineAnalysisSet(dc, 0, {{0}, {0}, 0, 3, 3}); // a single factor
    DefineAnalysisSet(dc, 1, {{0}, {0}, 1, 1, 1});
    DefineAnalysisSet(dc, 2, {{0}, {0}, 2, 2, 2});
    SettingsPart settings = dc.settings();
    settings.minFactors = 2;
    settings.maxFactors = 3;
    dc.PutSettings(settings);
    std::string text;
    ASSERT_EQ(dc.InitCalc(text), 1);
    EXPECT_EQ(text, "   1    2 ");
    std::vector<std::string> texts;
    for (;;) {
        text.clear();
        if (dc.MainCalc(text) == 0) break;
        texts.push_back(text);
    }
    dc.OutFromCalc();
    EXPECT_EQ(texts, (std::vector<std::string>{"  1   3 ", "  2   3 ", "  1   2   3 "}));
    EXPECT_TRUE(text.empty());
}

TEST_F(AnalysisRun, TheRangeOfFactorNumbersIsCutToTheDefinedSets)
{
    DefineAnalysisSet(dc, 0, {{0}, {0}, 0, 1, 1});       // 3 factors
    DefineAnalysisSet(dc, 1, {{0, 4}, {0}, 1, 1, 1});    // 2 factors
    DefineAnalysisSet(dc, 2, {{0}, {0, 1}, 2, 2, 2});    // 2 factors
    struct Case {
        int minFactors, maxFactors;
        std::size_t combinations;
    };
    const Case cases[] = {
        {1, 1, 7}, {2, 2, 16}, {2, 1, 16}, {3, 3, 12}, {1, 5, 7 + 16 + 12},
    };
    for (const Case& c : cases) {
        SettingsPart settings = dc.settings();
        settings.minFactors = c.minFactors;
        settings.maxFactors = c.maxFactors;
        dc.PutSettings(settings);
        EXPECT_EQ(RunAll().size(), c.combinations) << c.minFactors << ".." << c.maxFactors;
        EXPECT_EQ(CombinationCount(dc.factorSets(), 3, c.minFactors, c.maxFactors), static_cast<double>(c.combinations));
    }
}

TEST(CombinationCount, CountsTheFramesOfASetAsTheRunVisitsThem)
{
    struct Case {
        int siteBegin, siteEnd, minFrame, maxFrame;
        double frames;
    };
    const Case cases[] = {
        {0, 5, 2, 3, 7},  // sizes 2 and 3 from columns 0..2, size 2 from column 3
        {0, 4, 6, 6, 1},  // a minimal frame longer than the site
        {3, 4, 1, 1, 1},  {10, 20, 1, 10, 55}, {10, 20, 3, 2, 8}, // maximum below minimum: one size
    };
    for (const Case& c : cases) {
        FactorSet set;
        set.siteBegin = c.siteBegin;
        set.siteEnd = c.siteEnd;
        set.minFrame = c.minFrame;
        set.maxFrame = c.maxFrame;
        set.functionCount = 3;
        set.propertyCount = 2;
        EXPECT_EQ(FactorCount(set), 6 * c.frames) << c.siteBegin << "-" << c.siteEnd << " " << c.minFrame;
    }
}

TEST_F(AnalysisRun, RefusesToStartWithMoreFactorsThanSets)
{
    DefineAnalysisSet(dc, 0, {{0}, {0}, 0, 1, 1});
    SettingsPart settings = dc.settings();
    settings.minFactors = 2;
    settings.maxFactors = 2;
    dc.PutSettings(settings);
    std::string text;
    EXPECT_EQ(dc.InitCalc(text), 0);
    EXPECT_EQ(text, "The number of regression factors is less than chosen minimal number.");
}

TEST_F(AnalysisRun, AProteinWithoutAValueLeavesOnlyThatRegression)
{
    SettingsPart settings = dc.settings();
    settings.gapMode = 1;
    dc.PutSettings(settings);
    FamilyPart family = dc.family();
    family.seq[2].aligned[1] = '-';
    dc.PutFamily(family);
    DefineAnalysisSet(dc, 0, {{0}, {0}, 0, 1, 1});
    settings = dc.settings();
    settings.minFactors = settings.maxFactors = 1;
    dc.PutSettings(settings);
    std::string text;
    ASSERT_EQ(dc.InitCalc(text), 1);

    dc.BuildRegressionRows(1); // column 0: every active protein, never the grayed one
    EXPECT_EQ(dc.rowCount, 8);
    ASSERT_EQ(dc.MainCalc(text), 1);
    dc.BuildRegressionRows(1); // column 1: protein 3 has a gap there
    ASSERT_EQ(dc.rowCount, 7);

    std::vector<double> x, y;
    for (int i = 0; i < 8; ++i) {
        if (i == 2) continue;
        x.push_back(dc.factorValues[i]);
        y.push_back(dc.family().seq[i].activity);
    }
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(dc.dRealAct[r], y[r]);
        EXPECT_EQ(dc.regX[r], x[r]);
    }
    std::vector<double> fitted(8), coef(9), low(9), high(9), student(9), confidence(9);
    double fisher = 0, level = 0;
    ASSERT_EQ(er(7, 1, 0.95, {x.data()}, y.data(), fitted.data(), coef.data(), low.data(), high.data(),
                 student.data(), confidence.data(), fisher, level),
              1);
    dc.FitRegression(1);
    EXPECT_EQ(dc.dFisher, fisher);
    EXPECT_EQ(dc.dTrust, level);
    dc.OutFromCalc();
}

TEST_F(AnalysisRun, TooFewRowsAreNeverKept)
{
    // Six of the eight active proteins have a gap in the only frame: two rows for one factor.
    SettingsPart settings = dc.settings();
    settings.gapMode = 1;
    dc.PutSettings(settings);
    FamilyPart family = dc.family();
    for (int i = 0; i < 6; ++i) family.seq[i].aligned[0] = '-';
    dc.PutFamily(family);
    DefineAnalysisSet(dc, 0, {{0, 1, 2, 4}, {0, 1}, 0, 3, 3});
    settings = dc.settings();
    settings.minFactors = settings.maxFactors = 1;
    dc.PutSettings(settings);
    EXPECT_EQ(RunAll().size(), 8u);
    EXPECT_EQ(dc.results().count, 0);
}

TEST_F(AnalysisRun, KeepsTheBestRankedFitsInTheOrderFound)
{
    DefineAnalysisSet(dc, 0, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1}, 0, 1, 3});
    DefineAnalysisSet(dc, 1, {{0, 1, 2, 3, 4}, {0, 1}, 2, 1, 2});
    SettingsPart settings = dc.settings();
    settings.minFactors = 1;
    settings.maxFactors = 2;
    dc.PutSettings(settings);
    // The default table, a short one and one longer than the run has fits.
    for (const int capacity : {kDefaultMaxResults, 4, 5000}) {
        SettingsPart settings = dc.settings();
        settings.maxResults = capacity;
        dc.PutSettings(settings);

        // Every fit of the run as the steps meet them, with its proteins and its columns on
        // them in sorted order: fits that share both are one fit under several names.
        struct Fit {
            ResultRecord rating;
            Combination combination;
            std::vector<int> proteins;
            std::vector<std::vector<double>> columns;
        };
        std::vector<Fit> fits;
        std::string text;
        ASSERT_EQ(dc.InitCalc(text), 1);
        int steps = 0;
        for (int more = 1; more; ++steps) {
            const Combination c = Current();
            const int k = dc.iCurNumberFactor + 1;
            dc.BuildRegressionRows(k);
            if (dc.FitRegression(k)) {
                ResultRecord rating;
                RateFit(k, dc.rowCount - k - 1, dc.dFisher, rating);
                EXPECT_EQ(rating.confidence, dc.dTrust);
                Fit fit{rating, c, {}, std::vector<std::vector<double>>(static_cast<std::size_t>(k))};
                for (int i = 0; i < dc.family().activeCount; ++i) {
                    bool present = true;
                    for (int j = 0; j < k; ++j) present = present && dc.missing[j * dc.family().seqCount + i] == 0;
                    if (present) fit.proteins.push_back(i);
                }
                for (int j = 0; j < k; ++j)
                    fit.columns[j].assign(dc.regX.begin() + j * dc.family().seqCount, dc.regX.begin() + j * dc.family().seqCount + dc.rowCount);
                std::sort(fit.columns.begin(), fit.columns.end());
                fits.push_back(std::move(fit));
            }
            more = dc.MainCalc(text);
        }
        dc.OutFromCalc();
        EXPECT_EQ(steps, 120 + 30 + 120 * 30);

        // Each group in table order, the first of its fits standing for it.
        std::stable_sort(fits.begin(), fits.end(),
                         [](const Fit& a, const Fit& b) { return RanksAbove(a.rating, b.rating); });
        std::vector<std::vector<const Fit*>> groups;
        for (const Fit& fit : fits) {
            auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
                return g[0]->proteins == fit.proteins && g[0]->columns == fit.columns;
            });
            if (same == groups.end()) groups.push_back({&fit});
            else same->push_back(&fit);
        }
        ASSERT_GT(groups.size(), static_cast<std::size_t>(kDefaultMaxResults));
        ASSERT_LT(groups.size(), fits.size()) << "the averages and minima over one column are one factor";
        const int expected = std::min(capacity, static_cast<int>(groups.size()));
        auto sameChoice = [](const ResultRecord& kept, const Fit& fit) {
            if (kept.lastFactor + 1 != static_cast<int>(fit.combination.size())) return false;
            for (int j = 0; j <= kept.lastFactor; ++j) {
                const auto& [set, function, property, begin, size, value] = fit.combination[j];
                if (kept.set[j] != set || kept.slot[j].function != function || kept.slot[j].property != property
                    || kept.slot[j].frameBegin != begin || kept.slot[j].frameSize != size)
                    return false;
            }
            return true;
        };
        ASSERT_EQ(dc.results().count, expected) << capacity;
        for (int r = 0; r < expected; ++r) {
            const ResultRecord& kept = dc.results().records[r];
            const std::vector<const Fit*>& group = groups[r];
            EXPECT_EQ(kept.confidence, group[0]->rating.confidence) << r;
            EXPECT_EQ(kept.fisher, group[0]->rating.fisher) << r;
            EXPECT_EQ(kept.logP, group[0]->rating.logP) << r;
            EXPECT_TRUE(sameChoice(kept, *group[0])) << r;
            const std::vector<ResultRecord>& others = dc.results().equivalentFits[r];
            ASSERT_EQ(others.size() + 1, group.size()) << r;
            for (std::size_t e = 0; e < others.size(); ++e) EXPECT_TRUE(sameChoice(others[e], *group[e + 1])) << r;
        }

        // Every kept result is recomputed exactly, with intervals centred on the coefficients.
        for (int r = 0; r < dc.results().count; ++r) {
            const ResultRecord kept = dc.results().records[r];
            ASSERT_EQ(dc.Prepare1Res(r), kept.lastFactor);
            EXPECT_EQ(dc.dFisher, kept.fisher) << r;
            EXPECT_EQ(dc.dTrust, kept.confidence) << r;
            for (int i = 0; i <= kept.lastFactor + 1; ++i)
                EXPECT_NEAR((dc.coefLow[i] + dc.coefHigh[i]) / 2, dc.coef[i], 1e-12 * (1 + std::fabs(dc.coef[i])));
        }
        EXPECT_EQ(dc.Prepare1Res(dc.results().count), -1);
    }
}

TEST(ResultTable, KeepsAtMostFortyNineInDescendingConfidenceWithTiesInOrderFound)
{
    std::vector<ResultRecord> table(kDefaultMaxResults + 1);
    EquivalentFits equivalents(table.size());
    int count = 0;
    auto record = [](double confidence, double id) {
        ResultRecord r;
        r.confidence = confidence;
        r.fisher = id;
        return r;
    };
    // Confidences 0.50, 0.51, ... with every value twice; ids in the order found.
    for (int i = 0; i < kDefaultMaxResults; ++i) KeepResult(table, count, equivalents, record(0.50 + 0.01 * (i / 2), i));
    ASSERT_EQ(count, kDefaultMaxResults);
    for (int r = 1; r < count; ++r) {
        EXPECT_GE(table[r - 1].confidence, table[r].confidence);
        if (table[r - 1].confidence == table[r].confidence) {
            EXPECT_LT(table[r - 1].fisher, table[r].fisher);
        }
    }
    const double last = table[kDefaultMaxResults - 1].confidence;
    EXPECT_EQ(last, 0.50);

    const std::vector<ResultRecord> before(table.begin(), table.begin() + count);
    EXPECT_EQ(KeepResult(table, count, equivalents, record(last, 100)), -1);
    EXPECT_EQ(KeepResult(table, count, equivalents, record(0.1, 101)), -1);
    EXPECT_EQ(std::vector<ResultRecord>(table.begin(), table.begin() + count), before);

    // A more confident one goes after the equal ones already kept; the last falls out.
    const double tie = table[10].confidence;
    const int place = KeepResult(table, count, equivalents, record(tie, 102));
    EXPECT_EQ(count, kDefaultMaxResults);
    EXPECT_EQ(table[place].fisher, 102);
    EXPECT_EQ(table[place - 1].confidence, tie);
    EXPECT_LT(table[place + 1].confidence, tie);
    EXPECT_EQ(table[kDefaultMaxResults - 1].fisher, before[kDefaultMaxResults - 2].fisher);
    const int top = KeepResult(table, count, equivalents, record(0.999, 103));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(table[1].fisher, before[0].fisher);
}

TEST(ResultTable, EqualConfidenceLevelsAreOrderedByTheExactPValue)
{
    // Strong fits all show confidence 1; their p-values still tell them apart, while a
    // higher confidence level always goes first.
    std::vector<ResultRecord> table(kDefaultMaxResults + 1);
    EquivalentFits equivalents(table.size());
    int count = 0;
    auto record = [](double confidence, double logP, double id) {
        ResultRecord r;
        r.confidence = confidence;
        r.logP = logP;
        r.fisher = id;
        return r;
    };
    for (int i = 0; i < kDefaultMaxResults; ++i) KeepResult(table, count, equivalents, record(1.0, -40.0 - (i * 5) % kDefaultMaxResults, i));
    for (int r = 1; r < count; ++r) EXPECT_LT(table[r - 1].logP, table[r].logP) << r;
    EXPECT_EQ(table[count - 1].logP, -40.0);

    // A saturated fit better than the last enters; an equal one comes later and stays out.
    EXPECT_EQ(KeepResult(table, count, equivalents, record(1.0, -40.0, 200)), -1);
    EXPECT_EQ(KeepResult(table, count, equivalents, record(1.0, -60.5, 201)), 28);
    EXPECT_EQ(table[count - 1].logP, -41.0);
    // Confidence first: a lower level stays out whatever its p-value.
    EXPECT_EQ(KeepResult(table, count, equivalents, record(0.99, -1000.0, 202)), -1);
}

TEST(ResultTable, TheSameFitUnderOtherNamesJoinsTheKeptOneBeforeTheTableIsCounted)
{
    std::vector<ResultRecord> table(3 + 1);
    EquivalentFits equivalents(table.size());
    int count = 0;
    auto record = [](double logP, std::uint64_t fingerprint, int set) {
        ResultRecord r;
        r.confidence = 1.0;
        r.logP = logP;
        r.fisher = -logP;
        r.fingerprint = fingerprint;
        r.set[0] = set;
        return r;
    };
    for (double logP : {-30.0, -20.0, -10.0}) KeepResult(table, count, equivalents, record(logP, 100 - static_cast<int>(logP), 0));
    ASSERT_EQ(count, 3);
    // A full table: the twin of the last joins it and pushes nothing out.
    EXPECT_EQ(KeepResult(table, count, equivalents, record(-10.0, 110, 1)), 2);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(equivalents[2].size(), 1u);
    EXPECT_EQ(equivalents[2][0].set[0], 1);
    // A different fingerprint of the same rank is another fit: it comes later and stays out.
    EXPECT_EQ(KeepResult(table, count, equivalents, record(-10.0, 111, 2)), -1);
    // Same fingerprint but a different F: two fits that only share a hash stay apart.
    EXPECT_EQ(KeepResult(table, count, equivalents, record(-10.5, 110, 3)), 2);
    EXPECT_EQ(table[2].set[0], 3);
    EXPECT_TRUE(equivalents[2].empty());
    // A twin that ranks above the kept one stands for the group, with the old one first among
    // the others; the group moves with it.
    ResultRecord better = record(-20.0, 120, 4);
    better.logP = -20.0 - 1e-12; // rounding of another column order
    EXPECT_EQ(KeepResult(table, count, equivalents, better), 1);
    EXPECT_EQ(table[1].set[0], 4);
    ASSERT_EQ(equivalents[1].size(), 1u);
    EXPECT_EQ(equivalents[1][0].set[0], 0);
    EXPECT_EQ(table[0].logP, -30.0);
}

} // namespace
