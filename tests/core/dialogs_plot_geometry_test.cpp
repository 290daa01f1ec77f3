// What the result plots show and where it is drawn and printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dialogs/PlotGeometry.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "workspace/DataCommon.h"

namespace {

TEST(ClippedProjection, LineInsideTheBoxIsKept)
{
    const PlotRange r{0, 10, 0, 10};
    // Y = 2 + 0.5X reaches only 7 at X = 10, inside the Y range, so both ends stay on the left and
    // right edges and nothing is cut.
    const auto [a, b] = ClippedProjection(r, 2, 0.5);
    EXPECT_DOUBLE_EQ(a.x, 0);
    EXPECT_DOUBLE_EQ(a.y, 2);
    EXPECT_DOUBLE_EQ(b.x, 10);
    EXPECT_DOUBLE_EQ(b.y, 7);
}

TEST(ClippedProjection, SteepLinesAreCutWhereTheyLeaveTheActivityRange)
{
    const PlotRange r{0, 10, 0, 10};
    // Rising: Y = -5 + 5X meets Y = 0 at X = 1 and Y = 10 at X = 3.
    auto [a, b] = ClippedProjection(r, -5, 5);
    EXPECT_DOUBLE_EQ(a.x, 1);
    EXPECT_DOUBLE_EQ(a.y, 0);
    EXPECT_DOUBLE_EQ(b.x, 3);
    EXPECT_DOUBLE_EQ(b.y, 10);
    // Falling: Y = 20 - 4X meets Y = 10 at X = 2.5 and Y = 0 at X = 5.
    std::tie(a, b) = ClippedProjection(r, 20, -4);
    EXPECT_DOUBLE_EQ(a.x, 2.5);
    EXPECT_DOUBLE_EQ(a.y, 10);
    EXPECT_DOUBLE_EQ(b.x, 5);
    EXPECT_DOUBLE_EQ(b.y, 0);
}

TEST(ClippedProjection, FlatLineOutsideTheRangeStaysFinite)
{
    // With slope 0 there is no X where the line meets Y = 10, so solving for one would divide by
    // zero. The line at 12 is expected to be drawn along the nearest edge, Y = 10, instead.
    const auto [a, b] = ClippedProjection({0, 10, 0, 10}, 12, 0);
    EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(b.x));
    EXPECT_DOUBLE_EQ(a.y, 10);
    EXPECT_DOUBLE_EQ(b.y, 10);
}

TEST(ScreenLayout, RangeCornersMeetTheAxisEnds)
{
    // The fields are xMin, xMax, yMin, yMax. On the 200 x 160 pixel axes, one X unit takes 25
    // pixels and one Y unit 80, so (2, 2) lands at 30 + 4 * 25 = 130 and 170 - 80 = 90. Pixel rows
    // grow downwards while Y grows upwards.
    const PlotRange r{-2, 6, 1, 3};
    const ScreenPlotLayout layout = ScreenLayout(240, 200, r);
    // Box 240 x 200: the axes run from x 30 to 230 and from y 10 to 170.
    EXPECT_EQ(layout.Map(r, {-2, 1}), (PixelPoint{30, 170}));
    EXPECT_EQ(layout.Map(r, {6, 3}), (PixelPoint{230, 10}));
    EXPECT_EQ(layout.Map(r, {2, 2}), (PixelPoint{130, 90}));
    // Entries 0 and 1 are the vertical and horizontal axes and the other six are ticks. The order
    // matters because the checks below pick lines by index.
    ASSERT_EQ(layout.axes.size(), 8u);
    EXPECT_EQ(layout.axes[0].from, (PixelPoint{30, 10}));
    EXPECT_EQ(layout.axes[0].to, (PixelPoint{30, 170}));
    EXPECT_EQ(layout.axes[1].to, (PixelPoint{230, 170}));
    // Middle ticks.
    EXPECT_EQ(layout.axes[4].from, (PixelPoint{27, 90}));
    EXPECT_EQ(layout.axes[7].from, (PixelPoint{130, 167}));

    // Labels come as minimum, maximum, middle for X, five characters wide, then maximum, minimum,
    // middle for Y, four wide.
    std::vector<std::string> texts;
    for (const PlotLabel& l : layout.labels) texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{" -2.0", "  6.0", "  2.0", " 3.0", " 1.0", " 2.0"}));
    EXPECT_EQ(layout.labels[1].at, (PixelPoint{205, 186}));
}

TEST(PrintLayout, SixPlacesFitTheSheetWithoutOverlap)
{
    const std::pair<int, int> sheets[] = {{4960, 7016}, {2480, 3508}, {5100, 6600}, {7016, 4960}, {600, 800}};
    for (const auto& [hz, v] : sheets) {
        const PrintPageLayout page = PrintLayout(hz, v, 20);
        const int d = page.side;
        const int c = page.margin;
        EXPECT_GT(d, 0);
        EXPECT_GE(c, 0);
        for (int p = 0; p < 6; ++p) {
            EXPECT_LE(page.place[p].x + d, hz) << hz << "x" << v << " place " << p;
            EXPECT_LE(page.place[p].y + d, v) << hz << "x" << v << " place " << p;
        }
        // Places run left to right and then down, two columns by three rows, with one margin
        // between neighbours.
        EXPECT_EQ(page.place[1].x - page.place[0].x, d + c);
        EXPECT_EQ(page.place[2].y - page.place[0].y, d + c);
        EXPECT_EQ(page.place[4].y - page.place[2].y, d + c);
    }
    // A4 at 600 dpi: the side is a fifth of the height, the margins share what is left.
    const PrintPageLayout a4 = PrintLayout(4960, 7016, 50);
    // 7016 / 5 gives 1403. Three sides leave 2807 of the height, and four margins share it at 701
    // each. Across, 2 * 1403 + 3 * 701 = 4909 still fits in 4960.
    EXPECT_EQ(a4.side, 1403);
    EXPECT_EQ(a4.margin, 701);
    EXPECT_EQ(a4.lineCapacity, 40);
    EXPECT_EQ(a4.place[5], (PixelPoint{2 * 701 + 1403, 2 * 1403 + 3 * 701}));
}

TEST(PrintLayout, AtMostSixFactorPlotsOnASheet)
{
    EXPECT_EQ(PrintedFactorPlots(1), 1);
    EXPECT_EQ(PrintedFactorPlots(6), 6);
    // From here on the count is capped at the six places of a sheet.
    EXPECT_EQ(PrintedFactorPlots(7), 6);
    EXPECT_EQ(PrintedFactorPlots(8), 6);
}

TEST(SplitPrintedLine, LongFactorTextsBreakAtBlanksAndCommas)
{
    EXPECT_EQ(SplitPrintedLine("X - [3-7] Sum", 20), (std::pair<std::string, std::string>{"X - [3-7] Sum", ""}));
    const std::string text = "X - [3-7] Average for site, Hydropathy index";
    auto [first, rest] = SplitPrintedLine(text, 30);
    // The comma stays on the first line, 27 characters long, and the blank after it opens the
    // rest.
    EXPECT_EQ(first, "X - [3-7] Average for site,");
    EXPECT_EQ(rest, " Hydropathy index");
    // The rest is at most one line.
    std::tie(first, rest) = SplitPrintedLine(text, 12);
    EXPECT_EQ(first, "X - [3-7]");
    // Exactly 12 characters, blank included; the text after it is dropped rather than moved to a
    // third line.
    EXPECT_EQ(rest, " Average for");
    // No place to break: the line is cut at its capacity.
    std::tie(first, rest) = SplitPrintedLine("ABCDEFGHIJKLMNOP", 10);
    EXPECT_EQ(first, "ABCDEFGHIJ");
    EXPECT_EQ(rest, "KLMNOP");
}

// Plots of a result recomputed from a real run.
class ResultPlots : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedUserInterface ui;
    // Built from ui, so it must be declared after it: members are constructed in declaration
    // order.
    DataCommon dc{ui};

    void SetUp() override
    {
        LoadAnalysisFamily(dc);
        DefineAnalysisSet(dc, 0, {{0, 2}, {0, 1}, 0, 1, 2});
        DefineAnalysisSet(dc, 1, {{0, 1}, {1}, 2, 1, 2});
        // Both limits at two make every combination take one factor from each set, which is why
        // Prepare1Res below returns 1, the index of the last factor.
        dc.minFactors = 2;
        dc.maxFactors = 2;
        std::string text;
        ASSERT_EQ(dc.InitCalc(text), 1);
        while (dc.MainCalc(text) == 1) text.clear();
        dc.OutFromCalc();
        ASSERT_GT(dc.resultCount, 0);
        // The plots read the rows, fitted values and coefficients of the regression recomputed
        // here, so this has to follow the finished run. A failed ASSERT in SetUp keeps the test
        // body from running.
        ASSERT_EQ(dc.Prepare1Res(0), 1);
    }
};

TEST_F(ResultPlots, MeasuredCalculatedPlotSharesOneRange)
{
    const PlotData plot = GetPerA(dc);
    EXPECT_FALSE(plot.hasLine);
    ASSERT_EQ(plot.points.size(), static_cast<std::size_t>(dc.rowCount));
    EXPECT_EQ(plot.range.xMin, plot.range.yMin);
    EXPECT_EQ(plot.range.xMax, plot.range.yMax);
    // Starting values beyond any expected activity, so the first row replaces both. The range must
    // equal the extremes of measured and calculated values together, with no padding.
    double low = 1e300, high = -1e300;
    for (int i = 0; i < dc.rowCount; ++i) {
        low = std::min({low, dc.dRealAct[i], dc.fitted[i]});
        high = std::max({high, dc.dRealAct[i], dc.fitted[i]});
        EXPECT_EQ(plot.points[i].x, dc.fitted[i]);
        EXPECT_EQ(plot.points[i].y, dc.dRealAct[i]);
    }
    EXPECT_EQ(plot.range.yMin, low);
    EXPECT_EQ(plot.range.yMax, high);
}

TEST_F(ResultPlots, FactorPlotLinePassesThroughTheMeans)
{
    for (int slot = 0; slot < 2; ++slot) {
        const PlotData plot = GetPerF(dc, slot);
        ASSERT_TRUE(plot.hasLine);
        ASSERT_EQ(plot.points.size(), static_cast<std::size_t>(dc.rowCount));
        double meanX = 0, meanY = 0;
        for (const PlotPoint& p : plot.points) {
            EXPECT_GE(p.x, plot.range.xMin);
            EXPECT_LE(p.x, plot.range.xMax);
            EXPECT_GE(p.y, plot.range.yMin);
            EXPECT_LE(p.y, plot.range.yMax);
            meanX += p.x / plot.points.size();
            meanY += p.y / plot.points.size();
        }
        // regX keeps each factor in its own stretch of seqCount values, of which the first
        // rowCount are in use, so slot 1 starts at seqCount and not at rowCount.
        EXPECT_EQ(plot.points[0].x, dc.regX[slot * dc.seqCount]);
        // With the other factor at its mean, the least-squares line meets the mean activity.
        EXPECT_NEAR(plot.b0 + plot.b1 * meanX, meanY, 1e-9) << "slot " << slot;
        // The slope is the factor's own coefficient; coef[0] is the intercept, hence the shift by
        // one.
        EXPECT_EQ(plot.b1, dc.coef[slot + 1]);
    }
}

} // namespace
