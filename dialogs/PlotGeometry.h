#pragma once
// What the result plots show and where it goes: the points and ranges of one plot, the
// projection line clipped to the activity range, the screen layout of a plot box and the
// page layout of a printed sheet of plots.

#include <array>
#include <string>
#include <utility>
#include <vector>

class DataCommon;

struct PlotPoint {
    double x = 0.0;
    double y = 0.0;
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
};

// Over the rows of the result that Prepare1Res set up. The measured-calculated plot puts
// both activities on one range, so a perfect prediction lies on the diagonal.
PlotData GetPerA(const DataCommon& common);
// Activity against the factor of one slot, with the regression projected on that factor.
PlotData GetPerF(const DataCommon& common, int slot);

// The projection line between X = xMin and X = xMax; an end outside the activity range is
// moved along the line to where it meets the range.
std::pair<PlotPoint, PlotPoint> ClippedProjection(const PlotRange& range, double b0, double b1);

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelLine {
    PixelPoint from;
    PixelPoint to;
};

struct PlotLabel {
    PixelPoint at; // top-left corner of the text
    std::string text;
};

// A plot on screen in a box whose right and bottom edges are `right` and `bottom`.
struct ScreenPlotLayout {
    int right = 0;
    int bottom = 0;
    std::vector<PixelLine> axes; // the two axes, then three ticks on each
    std::vector<PlotLabel> labels;
    PixelPoint Map(const PlotRange& range, PlotPoint p) const;
};

ScreenPlotLayout ScreenLayout(int right, int bottom, const PlotRange& range);

// A printed sheet: plots of side `side` in up to six places on a 3 x 2 grid.
struct PrintPageLayout {
    int side = 0;
    int margin = 0;
    int lineCapacity = 0; // characters of one text line beside a plot
    std::array<PixelPoint, 6> place{};
};

PrintPageLayout PrintLayout(int horizontalResolution, int verticalResolution, int charWidth);

// Factor plots on one printed sheet for a result of `factors` factors.
int PrintedFactorPlots(int factors);

// Splits a text that does not fit in `capacity` characters at the last blank or comma that
// does; the second part starts with that character and is at most one line long.
std::pair<std::string, std::string> SplitPrintedLine(const std::string& text, int capacity);

// A value as the plots label it: one decimal, right-aligned in `width` characters.
std::string AxisValue(double value, int width);
