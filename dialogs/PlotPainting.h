#pragma once
// Drawing the result plots into any box: on screen, into a picture file and on a printed
// page, with one look for all of them.

#include <string>
#include <vector>

#include <QColor>
#include <QRectF>

#include "results/PlotGeometry.h"

class QPainter;

struct PlotLook {
    QColor background;
    QColor axes;
    QColor grid;
    QColor text;
    QColor fitted;    // proteins in the fit
    QColor predicted; // grayed proteins, predicted
    QColor line;      // regression line and y = x
    bool showGrid = true;
};

// White with a light grid: what reads best on screen, in papers and on paper.
PlotLook PlainLook();
// Light green with red axes and points, as the program first drew its plots.
PlotLook ClassicLook();

// Paints one plot into the area with the painter's font and returns where it went, so
// that the caller can find a point under the mouse. Line widths follow the device's
// resolution, so a 300 dpi picture looks like the screen.
PlotFrame PaintPlot(QPainter& painter, const QRectF& area, const PlotData& plot, const PlotLook& look);

// What a sheet shows: title lines above the plots of one result.
struct GraphSheet {
    std::vector<std::string> title;
    std::vector<PlotData> plots;
};

// Plots side by side up to three, then in two rows.
int SheetColumns(int plots);

// Paints the sheet over a page of width x height device pixels: the title on top, the
// plots filling the rest in a grid.
void PaintGraphSheet(QPainter& painter, int width, int height, const GraphSheet& sheet, const PlotLook& look);
