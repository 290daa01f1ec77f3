#pragma once
// Drawing the result plots: one plot box on screen (or into a picture file), and a printed
// sheet of plots.

#include <string>
#include <vector>

#include "dialogs/PlotGeometry.h"

class QPainter;

// One plot filling the box (0, 0)-(right, bottom): light green, red axes with their ticks
// and values, a small circle per row and, for a factor plot, the projection line.
void DrawScreenPlot(QPainter& painter, int right, int bottom, const PlotData& plot);

struct SheetPlot {
    PlotData data;
    std::string factorText; // the factor's description (factor plots only)
};

// What a printed sheet shows: the factor plots of a result (mode 1), or its
// measured-calculated plot (mode 0).
struct GraphSheet {
    int mode = 1;
    std::vector<SheetPlot> plots;
};

// Paints the sheet on a page of width x height device pixels with the painter's font.
void PaintGraphSheet(QPainter& painter, int width, int height, const GraphSheet& sheet);
