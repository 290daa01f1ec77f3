// What the result plots show and where it is drawn and printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "results/MutationHeatMap.h"
#include "results/PlotGeometry.h"
#include "analysis/ResultRows.h"
#include "support/AnalysisFamily.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempDir.h"
#include "support/TwoSetResultTest.h"
#include "workspace/DataCommon.h"

namespace {

TEST(ClippedProjection, LineInsideTheBoxIsKept)
{
    const PlotRange r{0, 10, 0, 10};
    // The arguments after the range are the constant and the slope: Y = 2 + 0.5X is 7 at X = 10,
    // still inside, so both ends stay on the X limits.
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
    // Cutting the line where it leaves the range would divide by the slope, which is 0 here. The
    // line at Y = 12 is held at the upper limit 10 instead, with finite X.
    const auto [a, b] = ClippedProjection({0, 10, 0, 10}, 12, 0);
    EXPECT_TRUE(std::isfinite(a.x) && std::isfinite(b.x));
    EXPECT_DOUBLE_EQ(a.y, 10);
    EXPECT_DOUBLE_EQ(b.y, 10);
}

TEST(NiceTicks, RoundStepsCoverTheRangeWithAtLeastFiveTicks)
{
    // The outer ticks are multiples of the step at or beyond the ends. For -3.7 to 2.2 a step of 2
    // runs from -4 to 4 in five ticks, while 2.5 would give four: -5, -2.5, 0 and 2.5.
    struct Case {
        double low, high;
        std::vector<double> ticks;
    } cases[] = {
        {0, 10, {0, 2.5, 5, 7.5, 10}},
        {0.13, 0.91, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {-3.7, 2.2, {-4, -2, 0, 2, 4}},
        {1234, 1261, {1230, 1240, 1250, 1260, 1270}},
        // A range without width opens up around its value.
        {5, 5, {4.5, 4.75, 5, 5.25, 5.5}},
        {0, 0, {-1, -0.5, 0, 0.5, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<double> ticks = NiceTicks(c.low, c.high);
        // Fatal, because the loop below indexes both lists by the same i.
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.low << ".." << c.high;
        for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9) << c.low << ".." << c.high;
    }
    // Whatever the range, at least five ticks, the first at or below it and the last at or above.
    for (double low : {-1e6, -7.3, 0.0, 1e-5, 42.0})
        for (double width : {1e-6, 0.3, 7.0, 123456.0}) {
            const std::vector<double> ticks = NiceTicks(low, low + width);
            ASSERT_GE(ticks.size(), 5u) << low << " + " << width;
            // Up to rounding: a tick that equals an end may sit an ulp inside it.
            EXPECT_LE(ticks.front(), low + 1e-9 * width);
            EXPECT_GE(ticks.back(), low + width - 1e-9 * width);
            // Bounds the count from above as well, since a needlessly fine step would satisfy the
            // checks before this one.
            EXPECT_LE(ticks.size(), 12u) << low << " + " << width;
        }
    EXPECT_TRUE(NiceTicks(0, std::nan("")).empty());
}

TEST(NiceTicks, TickTextsShowTheDecimalsOfTheStep)
{
    // The step decides the decimals, not the value: with a step of 2.5 even 10 reads "10.0", with
    // a step of 5 there are none. Large values such as 2e7 change to exponent form.
    EXPECT_EQ(TickText(7.5, 2.5), "7.5");
    EXPECT_EQ(TickText(10, 2.5), "10.0");
    EXPECT_EQ(TickText(1240, 5), "1240");
    EXPECT_EQ(TickText(0.2, 0.2), "0.2");
    EXPECT_EQ(TickText(2e7, 5e6), "2e+07");
}

TEST(PlotFrame, EveryPointLiesInTheBoxAndASharedRangeIsSquare)
{
    PlotData plot;
    plot.points = {{-2.3, 1.1}, {6.4, 2.9}, {1.0, 0.2}};
    // The margins come off the area: 400 - 40 - 10 = 350 wide and 300 - 10 - 30 = 260 high.
    const PlotFrame frame = MakePlotFrame(plot, {0, 0, 400, 300}, {40, 10, 10, 30});
    EXPECT_DOUBLE_EQ(frame.box.left, 40);
    EXPECT_DOUBLE_EQ(frame.box.width, 350);
    EXPECT_DOUBLE_EQ(frame.box.height, 260);
    for (const PlotPoint& p : plot.points) EXPECT_TRUE(frame.box.Contains(frame.MapX(p.x), frame.MapY(p.y)));
    // The range's corners are the box's corners.
    EXPECT_DOUBLE_EQ(frame.MapX(frame.range.xMin), frame.box.left);
    // Pixel Y grows downwards, so the smallest value lies at the bottom edge, top plus height.
    EXPECT_DOUBLE_EQ(frame.MapY(frame.range.yMin), frame.box.top + frame.box.height);

    plot.sharedRange = true;
    const PlotFrame square = MakePlotFrame(plot, {0, 0, 400, 300}, {40, 10, 10, 30});
    EXPECT_DOUBLE_EQ(square.box.width, square.box.height);
    EXPECT_EQ(square.xTicks, square.yTicks);
    // y = x runs corner to corner.
    EXPECT_DOUBLE_EQ(square.MapX(square.range.xMax), square.box.left + square.box.width);
    // MapY is given xMax on purpose: with a shared range it equals yMax and must land on the top
    // edge.
    EXPECT_DOUBLE_EQ(square.MapY(square.range.xMax), square.box.top);
}

TEST(PlotFrame, NearestPointWithinReach)
{
    PlotData plot;
    plot.points = {{0, 0}, {10, 10}, {10.2, 10}};
    // Empty margins leave the whole 100 by 100 area to the box.
    const PlotFrame frame = MakePlotFrame(plot, {0, 0, 100, 100}, {});
    const double x = frame.MapX(10.2);
    const double y = frame.MapY(10);
    // The pointer stands one pixel to the right of point 2. Point 1 lies just to the left of it
    // and is within reach too, so the nearer one must win, not the first found.
    EXPECT_EQ(NearestPoint(frame, plot, x + 1, y, 5), 2);
    EXPECT_EQ(NearestPoint(frame, plot, frame.MapX(0), frame.MapY(0) - 4, 5), 0);
    // No point lies within 5 pixels of the middle. The answer is -1 because 0 is a valid index.
    EXPECT_EQ(NearestPoint(frame, plot, 50, 50, 5), -1);
}

// Plots of a result recomputed from a real run.
class ResultPlots : public TwoSetResultTest {};

TEST_F(ResultPlots, MeasuredCalculatedPlotSharesOneRange)
{
    const PlotData plot = GetPerA(dc);
    EXPECT_FALSE(plot.hasLine);
    ASSERT_EQ(plot.points.size(), static_cast<std::size_t>(dc.rowCount));
    EXPECT_EQ(plot.range.xMin, plot.range.yMin);
    EXPECT_EQ(plot.range.xMax, plot.range.yMax);
    // Starting values far outside the activities, so the first row replaces both.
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
        // regX holds one factor after the other, seqCount apart, so slot 1 begins at
        // regX[seqCount].
        EXPECT_EQ(plot.points[0].x, dc.regX[slot * dc.family().seqCount]);
        // With the other factor at its mean, the least-squares line meets the mean activity.
        EXPECT_NEAR(plot.b0 + plot.b1 * meanX, meanY, 1e-9) << "slot " << slot;
        // coef[0] is the constant, which moves the slope of slot 0 to coef[1] and that of slot 1
        // to coef[2].
        EXPECT_EQ(plot.b1, dc.coef[slot + 1]);
    }
}

TEST_F(ResultPlots, PointsKnowTheirProteinsAndGrayedOnesArePredicted)
{
    // Protein 2 lacks a value in the second frame: it is not a row, and not a point.
    dc.missing[dc.family().seqCount + 2] = 1;
    // The mark in missing takes effect when the rows are built again, and the fit must follow,
    // since the coefficients and fitted values still belong to the old rows until then.
    dc.BuildRegressionRows(2);
    dc.FitRegression(2);
    const std::vector<int> rows = RegressionRowSequences(dc);
    // From here on rows and proteins no longer share numbers: with protein 2 gone, row 2 is
    // protein 3.
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(PredictableGrayedSequences(dc), (std::vector<int>{8}));

    PlotData plot = GetPerF(dc, 1);
    // Predicted points are appended after those of the fit, so the indexes of the fitted points
    // still match rows.
    AddPredictedPoints(dc, 1, plot);
    ASSERT_EQ(plot.points.size(), rows.size() + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PlotPoint& p = plot.points[i];
        EXPECT_EQ(p.sequence, rows[i]);
        EXPECT_FALSE(p.predicted);
        EXPECT_EQ(p.y, dc.family().seq[rows[i]].activity);
        // Indexed by protein, not by row, unlike the fitted values.
        EXPECT_EQ(p.x, dc.factorValues[dc.family().seqCount + rows[i]]);
        EXPECT_NEAR(p.residual, p.y - CalculatedActivity(dc, rows[i]), 1e-9);
    }
    const PlotPoint& grayed = plot.points.back();
    EXPECT_TRUE(grayed.predicted);
    EXPECT_EQ(grayed.sequence, 8);
    EXPECT_EQ(grayed.x, dc.factorValues[dc.family().seqCount + 8]);

    // On the measured-calculated plot the grayed protein stands at its predicted activity.
    PlotData measured = GetPerA(dc);
    // -1 in place of a slot number selects the measured-calculated plot.
    AddPredictedPoints(dc, -1, measured);
    EXPECT_DOUBLE_EQ(measured.points.back().x, CalculatedActivity(dc, 8));
    // On this plot Y is measured and X calculated, so their difference is the residual.
    EXPECT_NEAR(measured.points.back().y - measured.points.back().x, measured.points.back().residual, 1e-12);
}

TEST(MutationHeatMapGeometry, ColoursDivergeFromWhiteAndCellsTileTheGrid)
{
    struct Case {
        double delta, limit;
        Rgb expected;
    };
    // A delta beyond the limit is held at the end colour, as -3 of 1 shows. Half the limit mixes
    // the ends evenly: (247 + 178) / 2 = 212.5 gives 213. A limit of 0 or a delta that is not a
    // number gives the neutral colour.
    for (const Case& c : {Case{0, 1, {247, 247, 247}}, Case{1, 1, {178, 24, 43}}, Case{-3, 1, {33, 102, 172}},
                          Case{0.5, 1, {213, 136, 145}}, Case{2, 0, {247, 247, 247}}, Case{NAN, 1, {247, 247, 247}}})
        EXPECT_EQ(DeltaColour(c.delta, c.limit), c.expected) << c.delta << " of " << c.limit;

    MutationScan scan;
    for (int column : {2, 7, 9})
        for (char variant : std::string("ACDEFGHIKLMNPQRSTVWY"))
            scan.rows.push_back({.column = column, .residue = 'G', .variant = variant, .prediction = {}, .delta = -0.5});
    // The largest deviation in the scan, against 0.5 elsewhere, so it sets the limit for both
    // signs. It has to be in place before the map is built.
    scan.rows[45].delta = 2;
    // The cells of the map are pointers into scan.rows, so scan must outlive the map and its rows
    // must not be moved or grown meanwhile.
    const MutationHeatMap map = MakeMutationHeatMap(scan);
    EXPECT_EQ(map.columns, (std::vector<int>{2, 7, 9}));
    EXPECT_DOUBLE_EQ(map.deltaLimit, 2);
    // 300 x 200 cells area after margins: 3 columns of 100, 20 rows of 10.
    const HeatMapFrame frame = MakeHeatMapFrame(map, {0, 0, 320, 230}, {.left = 20, .right = 0, .top = 10, .bottom = 20}, 150);
    EXPECT_DOUBLE_EQ(frame.cellWidth, 100);
    EXPECT_DOUBLE_EQ(frame.cellHeight, 10);
    EXPECT_EQ(frame.labelEvery, 2);
    EXPECT_EQ(HeatMapCellAt(frame, map, 20.5, 10.5), 0);
    // Cells count down a column first, 20 to each: the third column and the last row give 2 * 20 +
    // 19 = 59.
    EXPECT_EQ(HeatMapCellAt(frame, map, 319.9, 209.9), 59);
    // (150 - 20) / 100 gives column 1 and (65 - 10) / 10 gives row 5, so this is cell 1 * 20 + 5 =
    // 25.
    EXPECT_EQ(map.cells[static_cast<std::size_t>(HeatMapCellAt(frame, map, 150, 65))], &scan.rows[25]); // column 7, F
    // x = 19 is in the left margin, which ends at 20; in the next check y = 215 is below the grid,
    // which ends at 210.
    EXPECT_EQ(HeatMapCellAt(frame, map, 19, 50), -1);
    EXPECT_EQ(HeatMapCellAt(frame, map, 100, 215), -1);
}

} // namespace
