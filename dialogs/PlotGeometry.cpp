/*
 * Computes the points, ranges and pixel positions of the result plots without drawing anything.
 * GetPerA and GetPerF collect points and their range from DataCommon, and ClippedProjection cuts
 * the regression line to such a range. ScreenLayout places axes, ticks and labels, and
 * ScreenPlotLayout::Map converts data values with the same axis constants, so the two must change
 * together. The remaining functions arrange a printed sheet and its text.
 */
#include "dialogs/PlotGeometry.h"

#include <algorithm>
#include <cstdio>

#include "workspace/DataCommon.h"

namespace {

// Screen plot box: the axes start 30 pixels in from the left and the bottom and stop 10
// pixels short of the top and the right.
constexpr int kAxisLeft = 30;
constexpr int kAxisTop = 10;
constexpr int kAxisBottomGap = 30;
constexpr int kAxisRightGap = 10;
constexpr int kTick = 3;

void Widen(double value, double& low, double& high)
{
    low = std::min(low, value);
    high = std::max(high, value);
}

} // namespace

PlotData GetPerA(const DataCommon& common)
{
    PlotData plot;
    if (common.rowCount <= 0) return plot;
    double low = common.dRealAct[0];
    double high = low;
    for (int i = 0; i < common.rowCount; ++i) {
        Widen(common.dRealAct[i], low, high);
        Widen(common.fitted[i], low, high);
        plot.points.push_back({common.fitted[i], common.dRealAct[i]});
    }
    plot.range = {low, high, low, high};
    return plot;
}

PlotData GetPerF(const DataCommon& common, int slot)
{
    PlotData plot;
    plot.hasLine = true;
    // Fetched before the row check, so b0 and b1 are filled in even when there are no points.
    common.GetShortEqu(plot.b0, plot.b1, slot);
    if (common.rowCount <= 0) return plot;
    // regX holds a block of seqCount values for each slot: with 50 sequences, slot 2 starts at
    // value 100.
    const double* column = common.regX.data() + static_cast<std::size_t>(slot) * common.seqCount;
    PlotRange& r = plot.range;
    r.xMin = r.xMax = column[0];
    r.yMin = r.yMax = common.dRealAct[0];
    for (int i = 0; i < common.rowCount; ++i) {
        Widen(column[i], r.xMin, r.xMax);
        Widen(common.dRealAct[i], r.yMin, r.yMax);
        plot.points.push_back({column[i], common.dRealAct[i]});
    }
    return plot;
}

std::pair<PlotPoint, PlotPoint> ClippedProjection(const PlotRange& range, double b0, double b1)
{
    auto end = [&](double x) {
        // For Y = 2X and a yMax of 10, the end at X = 8 would lie at 16; it moves back to Y = 10,
        // X = 5.
        PlotPoint p{x, b0 + b1 * x};
        // A flat line has no crossing to move to; it keeps its place at the range's edge.
        if (p.y < range.yMin) {
            p.y = range.yMin;
            if (b1 != 0) p.x = (range.yMin - b0) / b1;
        } else if (p.y > range.yMax) {
            p.y = range.yMax;
            if (b1 != 0) p.x = (range.yMax - b0) / b1;
        }
        return p;
    };
    return {end(range.xMin), end(range.xMax)};
}

PixelPoint ScreenPlotLayout::Map(const PlotRange& range, PlotPoint p) const
{
    // The 40 is the sum of the two axis gaps in each direction. Pixel rows count downwards, so the
    // height is subtracted from the x axis: with right and bottom at 240, the middle of both
    // ranges lands at (130, 110). Both ranges must have a width, see HasArea, or the divisions
    // below are by zero.
    const int w = right - 40;
    const int h = bottom - 40;
    const double x = kAxisLeft + w * (p.x - range.xMin) / (range.xMax - range.xMin);
    const double y = (bottom - kAxisBottomGap) - h * (p.y - range.yMin) / (range.yMax - range.yMin);
    return {static_cast<int>(x), static_cast<int>(y)};
}

ScreenPlotLayout ScreenLayout(int right, int bottom, const PlotRange& range)
{
    ScreenPlotLayout layout;
    layout.right = right;
    layout.bottom = bottom;
    const int w = right - 40;
    const int h = bottom - 40;
    const int xAxisY = bottom - kAxisBottomGap;
    const int xAxisEnd = right - kAxisRightGap;
    layout.axes = {{{kAxisLeft, kAxisTop}, {kAxisLeft, xAxisY}}, {{kAxisLeft, xAxisY}, {xAxisEnd, xAxisY}}};
    for (int y : {kAxisTop, xAxisY, kAxisTop + h / 2})
        layout.axes.push_back({{kAxisLeft - kTick, y}, {kAxisLeft + kTick, y}});
    for (int x : {kAxisLeft, xAxisEnd, kAxisLeft + w / 2})
        layout.axes.push_back({{x, xAxisY - kTick}, {x, xAxisY + kTick}});

    const double xMiddle = range.xMin + (range.xMax - range.xMin) / 2;
    const double yMiddle = range.yMin + (range.yMax - range.yMin) / 2;
    layout.labels = {{{8, bottom - 14}, AxisValue(range.xMin, 5)},
                     {{right - 35, bottom - 14}, AxisValue(range.xMax, 5)},
                     {{(right - 35) / 2, bottom - 14}, AxisValue(xMiddle, 5)},
                     {{0, 0}, AxisValue(range.yMax, 4)},
                     {{0, bottom - 26}, AxisValue(range.yMin, 4)},
                     {{0, (bottom - 26) / 2}, AxisValue(yMiddle, 4)}};
    return layout;
}

PrintPageLayout PrintLayout(int horizontalResolution, int verticalResolution, int charWidth)
{
    PrintPageLayout page;
    // For 1000 by 1500, d is min(400, 300) = 300 and c is 150. Columns then start at 150 and 600,
    // rows at 150, 600 and 1050, and three plots with four margins fill the height.
    const int d = std::min(2 * (horizontalResolution / 5), verticalResolution / 5);
    const int c = (verticalResolution - 3 * d) / 4;
    page.side = d;
    page.margin = c;
    // Characters 10 wide give 450 / 10 − 2 = 43 in that case. A width of 0 gives 0, which
    // SplitPrintedLine takes as no limit.
    page.lineCapacity = charWidth > 0 ? (d + c) / charWidth - 2 : 0;
    for (int p = 0; p < 6; ++p) {
        const int left = p % 2 == 0 ? c : 2 * c + d;
        const int row = p / 2;
        page.place[p] = {left, c + row * (d + c)};
    }
    return page;
}

int PrintedFactorPlots(int factors) { return std::clamp(factors, 0, 6); }

std::pair<std::string, std::string> SplitPrintedLine(const std::string& text, int capacity)
{
    if (capacity <= 0 || static_cast<int>(text.size()) <= capacity) return {text, {}};
    // "alpha beta" with a capacity of 8 has its last usable blank at index 5 and splits into
    // "alpha" and " beta". Without a blank or comma, or with one only at the very start, the cut
    // falls at the capacity, so the first part is never empty.
    const std::size_t cut = text.find_last_of(" ,", static_cast<std::size_t>(capacity) - 1);
    const std::size_t at = cut == std::string::npos || cut == 0 ? static_cast<std::size_t>(capacity) : cut;
    return {text.substr(0, at), text.substr(at, static_cast<std::size_t>(capacity))};
}

std::string AxisValue(double value, int width)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.1f", width, value);
    return buffer;
}
