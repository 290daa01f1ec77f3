#pragma once
// What the result plots show and where it goes: the points and ranges of one plot, the
// projection line clipped to the activity range, the "nice" ticks of an axis and the
// frame that maps data into a box of any size (screen, picture file or printed page).

#include <string>
#include <utility>
#include <vector>

class DataCommon;

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
    int sequence = -1;      // the protein of the point, -1 when not known
    double residual = 0.0;  // measured minus calculated activity
    bool predicted = false; // a grayed protein: not in the fit, its activity predicted
};

struct PlotRange {
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    // Points and lines are drawn only when both ranges have a width.
    bool HasArea() const { return xMax != xMin && yMax != yMin; }
};

struct PlotData {
    PlotRange range;
    std::vector<PlotPoint> points; // x the factor value or the calculated activity, y the measured one
    bool hasLine = false;          // the projection line Y = b0 + b1 X
    double b0 = 0.0;
    double b1 = 0.0;
    bool sharedRange = false;      // measured-calculated: one range on both axes, with y = x
    std::string xTitle;
    std::string yTitle;
    std::string cornerText;        // e.g. the fit's R² and Q², drawn in the upper left corner
};

// Over the rows of the result that Prepare1Res set up. The measured-calculated plot puts
// both activities on one range, so a perfect prediction lies on the diagonal.
PlotData GetPerA(const DataCommon& common);
// Activity against the factor of one slot, with the regression projected on that factor.
PlotData GetPerF(const DataCommon& common, int slot);
// Adds the grayed proteins that have every factor of the result as predicted points: at
// their calculated activity (slot < 0) or at their value of the slot's factor.
void AddPredictedPoints(const DataCommon& common, int slot, PlotData& plot);

// The projection line between X = xMin and X = xMax; an end outside the activity range is
// moved along the line to where it meets the range.
std::pair<PlotPoint, PlotPoint> ClippedProjection(const PlotRange& range, double b0, double b1);

// Tick values of an axis over [low, high]: round steps (1, 2, 2.5 or 5 times a power of
// ten), at least `fewest` of them, the first at or below low and the last at or above high.
std::vector<double> NiceTicks(double low, double high, int fewest = 5);
// A tick value as text: as few decimals as the step needs.
std::string TickText(double value, double step);

struct PlotRect {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    bool Contains(double x, double y) const { return x >= left && x <= left + width && y >= top && y <= top + height; }
};

// Where a plot goes inside an area: the box of the axes (square for a shared range) and
// the ticks, with the range widened to the outer ticks so that every point lies inside.
struct PlotFrame {
    PlotRect box;
    PlotRange range;
    std::vector<double> xTicks;
    std::vector<double> yTicks;
    double MapX(double x) const { return box.left + box.width * (x - range.xMin) / (range.xMax - range.xMin); }
    double MapY(double y) const { return box.top + box.height - box.height * (y - range.yMin) / (range.yMax - range.yMin); }
};

// Margins in the area's units: room for the tick labels and the axis titles.
struct PlotMargins {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};

PlotFrame MakePlotFrame(const PlotData& plot, const PlotRect& area, const PlotMargins& margins);

// The point nearest (x, y) within `reach` in the frame's units, or -1.
int NearestPoint(const PlotFrame& frame, const PlotData& plot, double x, double y, double reach);
