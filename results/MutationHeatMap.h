#pragma once
// What the heat map of a mutation scan shows and where: one cell per scanned column and
// amino acid, coloured by the change of the predicted activity on a diverging scale
// centred on 0, laid out in a box of any size (screen, picture file).

#include <array>
#include <string>
#include <vector>

#include "analysis/MutationScan.h"
#include "results/PlotGeometry.h"

struct MutationHeatMap {
    std::vector<int> columns;         // scanned alignment columns, 0-based, ascending
    std::vector<char> ownResidues;    // the protein's letter at each of them
    std::vector<const ScanRow*> cells; // column-major: cell (c, a) at c * 20 + a, a in ACDEFGHIKLMNPQRSTVWY
    double deltaLimit = 0.0;          // the largest |delta|: the ends of the colour scale
    int CellIndex(int columnIndex, int aminoAcid) const { return columnIndex * 20 + aminoAcid; }
};

// The scan's rows as cells; the scan must outlive the map.
MutationHeatMap MakeMutationHeatMap(const MutationScan& scan);

// Where the grid of cells goes inside an area: columns across, the twenty amino acids down.
struct HeatMapFrame {
    PlotRect grid;
    double cellWidth = 0.0;
    double cellHeight = 0.0;
    // Every how many columns a label fits under the grid.
    int labelEvery = 1;
};

// margins.bottom holds the column labels and the colour scale, margins.left the letters.
HeatMapFrame MakeHeatMapFrame(const MutationHeatMap& map, const PlotRect& area, const PlotMargins& margins,
                              double labelWidth);

// The cell under (x, y), or -1.
int HeatMapCellAt(const HeatMapFrame& frame, const MutationHeatMap& map, double x, double y);

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The colour of a change on the diverging scale: blue for a loss, white for none, red for a
// gain, full at ±limit and beyond.
Rgb DeltaColour(double delta, double limit);
// Cells without a prediction.
inline constexpr Rgb kNoPredictionColour{190, 190, 190};

// What hovering a cell shows: "column 5, K → A: predicted 2.31, change −0.42, outside the
// applicability domain".
std::string HeatMapCellText(const ScanRow& row);
