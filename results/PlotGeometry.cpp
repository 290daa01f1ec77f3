/*
 * Collects the points of a plot from the regression rows and works out how they are mapped into a
 * box. GetPerA or GetPerF starts a PlotData, and AddPredictedPoints may append to it.
 * MakePlotFrame then widens the range over the points, rounds it outward to ticks through
 * NiceTicks and fits the box into the area. The frame's MapX and MapY carry data into that box,
 * and NearestPoint uses them to search in the same units.
 */
#include "results/PlotGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/ResultRows.h"
#include "workspace/DataCommon.h"

namespace {

void Widen(double value, double& low, double& high)
{
    low = std::min(low, value);
    high = std::max(high, value);
}

// The round step nearest above `rough`: 1, 2, 2.5 or 5 times a power of ten.
double RoundStepAbove(double rough)
{
    // For rough = 0.3 the power is 0.1; 0.1, 0.2 and 0.25 fall short, so the step is 0.5. The
    // tolerance below lets a value that misses a round step only by rounding still take it.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * power >= rough * (1 - 1e-12)) return m * power;
    return 10 * power;
}

// The next smaller round step.
double RoundStepBelow(double step)
{
    // The small addend keeps a step that is a power of ten from dropping into the decade below
    // through rounding, so m starts at about 1. A step of 5 gives 2.5, and a step of 1 gives 0.5.
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-12));
    const double m = step / power;
    if (m > 5.0 + 1e-9) return 5 * power;
    if (m > 2.5 + 1e-9) return 2.5 * power;
    if (m > 2.0 + 1e-9) return 2 * power;
    if (m > 1.0 + 1e-9) return power;
    return 0.5 * power;
}

// A range with no width gets one around its value, so that its points still show.
void OpenUp(double& low, double& high)
{
    if (high > low) return;
    // A tenth of the value on each side: 50 becomes 45 to 55, while 0 becomes −1 to 1.
    const double half = low == 0 ? 1.0 : std::abs(low) * 0.1;
    low -= half;
    high += half;
}

// The data range of a plot over its points and the range it was given.
PlotRange DataRange(const PlotData& plot)
{
    // The points are gone over again because AddPredictedPoints appends without widening
    // plot.range.
    PlotRange r = plot.range;
    for (const PlotPoint& p : plot.points) {
        Widen(p.x, r.xMin, r.xMax);
        Widen(p.y, r.yMin, r.yMax);
    }
    if (plot.sharedRange) {
        r.xMin = r.yMin = std::min(r.xMin, r.yMin);
        r.xMax = r.yMax = std::max(r.xMax, r.yMax);
    }
    return r;
}

} // namespace

PlotData GetPerA(const DataCommon& common)
{
    PlotData plot;
    plot.sharedRange = true;
    if (common.rowCount <= 0) return plot;
    const std::vector<int> sequences = RegressionRowSequences(common);
    // Starting from a measured value instead of 0 keeps 0 out of the range unless the data reach
    // it.
    double low = common.dRealAct[0];
    double high = low;
    for (int i = 0; i < common.rowCount; ++i) {
        Widen(common.dRealAct[i], low, high);
        Widen(common.fitted[i], low, high);
        const int sequence = i < static_cast<int>(sequences.size()) ? sequences[i] : -1;
        plot.points.push_back({common.fitted[i], common.dRealAct[i], sequence, common.dRealAct[i] - common.fitted[i]});
    }
    plot.range = {low, high, low, high};
    return plot;
}

PlotData GetPerF(const DataCommon& common, int slot)
{
    PlotData plot;
    plot.hasLine = true;
    common.GetShortEqu(plot.b0, plot.b1, slot);
    if (common.rowCount <= 0) return plot;
    const std::vector<int> sequences = RegressionRowSequences(common);
    // Each slot's values take seqCount places in regX, even when fewer rows are in the regression,
    // so the stride is seqCount and not rowCount.
    const double* column = common.regX.data() + static_cast<std::size_t>(slot) * common.family().seqCount;
    PlotRange& r = plot.range;
    r.xMin = r.xMax = column[0];
    r.yMin = r.yMax = common.dRealAct[0];
    for (int i = 0; i < common.rowCount; ++i) {
        Widen(column[i], r.xMin, r.xMax);
        Widen(common.dRealAct[i], r.yMin, r.yMax);
        const int sequence = i < static_cast<int>(sequences.size()) ? sequences[i] : -1;
        plot.points.push_back({column[i], common.dRealAct[i], sequence, common.dRealAct[i] - common.fitted[i]});
    }
    return plot;
}

void AddPredictedPoints(const DataCommon& common, int slot, PlotData& plot)
{
    for (int i : PredictableGrayedSequences(common)) {
        const double calculated = CalculatedActivity(common, i);
        // Here i is a protein's index, not a regression row, so it is stored as the point's
        // sequence directly. The factor is read from factorValues, again with seqCount places per
        // slot.
        const double x =
            slot < 0 ? calculated : common.factorValues[static_cast<std::size_t>(slot) * common.family().seqCount + i];
        plot.points.push_back({x, common.family().seq[i].activity, i, common.family().seq[i].activity - calculated, true});
    }
}

std::pair<PlotPoint, PlotPoint> ClippedProjection(const PlotRange& range, double b0, double b1)
{
    // With b0 = 1, b1 = 2, X from 0 to 4 and activities from 0 to 5, the left end stays at (0, 1);
    // the right end would be at (4, 9) and moves to (2, 5).
    auto end = [&](double x) {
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

std::vector<double> NiceTicks(double low, double high, int fewest)
{
    if (!std::isfinite(low) || !std::isfinite(high)) return {};
    if (low > high) std::swap(low, high);
    OpenUp(low, high);
    fewest = std::max(fewest, 2);
    // For 0 to 11 and five ticks the rough step 2.75 becomes 5, which gives only 0, 5, 10 and 15.
    // The loop then takes 2.5 and ends with six ticks, 0 to 12.5.
    double step = RoundStepAbove((high - low) / (fewest - 1));
    for (;;) {
        // The tolerances keep a limit that already lies on a tick, but for rounding, from gaining
        // another step outside it.
        const double first = std::floor(low / step + 1e-9) * step;
        const double last = std::ceil(high / step - 1e-9) * step;
        const int count = static_cast<int>(std::llround((last - first) / step)) + 1;
        if (count >= fewest) {
            std::vector<double> ticks;
            for (int i = 0; i < count; ++i) {
                const double t = first + i * step;
                // Rounding can leave a tiny remainder where the tick should be 0, which might be
                // printed with a minus sign.
                ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
            }
            return ticks;
        }
        step = RoundStepBelow(step);
    }
}

std::string TickText(double value, double step)
{
    // Decimals are added until the scaled step is a whole number: 0.25 becomes 2.5 and then 25, so
    // it needs two. The limit of 12 ends the search for steps that never come out whole.
    int decimals = 0;
    if (step > 0 && std::isfinite(step))
        while (decimals < 12 && std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals)))
                                    > 1e-6 * step * std::pow(10.0, decimals))
            ++decimals;
    // The step counts as well, so the 0 on an axis with steps of 2000000 is formatted like its
    // neighbours.
    const double magnitude = std::max(std::abs(value), std::abs(step));
    char buffer[64];
    if (magnitude >= 1e6 || (magnitude > 0 && magnitude < 1e-4))
        std::snprintf(buffer, sizeof buffer, "%.3g", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

PlotFrame MakePlotFrame(const PlotData& plot, const PlotRect& area, const PlotMargins& margins)
{
    PlotFrame frame;
    const PlotRange data = DataRange(plot);
    frame.xTicks = NiceTicks(data.xMin, data.xMax);
    // DataRange has made both ranges equal here, so the ticks of one axis serve both.
    frame.yTicks = plot.sharedRange ? frame.xTicks : NiceTicks(data.yMin, data.yMax);
    if (frame.xTicks.empty() || frame.yTicks.empty()) {
        // NiceTicks returns nothing for limits that are not finite; a unit range keeps MapX and
        // MapY from dividing by zero.
        frame.range = {0, 1, 0, 1};
    } else {
        frame.range = {frame.xTicks.front(), frame.xTicks.back(), frame.yTicks.front(), frame.yTicks.back()};
    }
    // Margins larger than the area still leave a box one unit wide and high.
    const double width = std::max(area.width - margins.left - margins.right, 1.0);
    const double height = std::max(area.height - margins.top - margins.bottom, 1.0);
    frame.box = {area.left + margins.left, area.top + margins.top, width, height};
    if (plot.sharedRange) {
        // One unit is as long on both axes, so y = x is the diagonal.
        const double side = std::min(width, height);
        frame.box.left += (width - side) / 2;
        frame.box.top += (height - side) / 2;
        frame.box.width = frame.box.height = side;
    }
    return frame;
}

int NearestPoint(const PlotFrame& frame, const PlotData& plot, double x, double y, double reach)
{
    int nearest = -1;
    double best = reach * reach;
    for (std::size_t i = 0; i < plot.points.size(); ++i) {
        const double dx = frame.MapX(plot.points[i].x) - x;
        const double dy = frame.MapY(plot.points[i].y) - y;
        const double d = dx * dx + dy * dy;
        // A point exactly at reach still counts. Of equally near points the last in the list wins,
        // so an appended predicted point goes before a fitted one at the same place.
        if (d <= best) {
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}
