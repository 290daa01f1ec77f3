/*
 * Turns a mutation scan into a heat map: cells grouped by column, the geometry of the grid, the
 * cell under a point, its colour and its description. The map supplies the column count for the
 * frame, and hit testing needs that same frame and map together. The map points into the scan's
 * rows, so the scan must outlive it unchanged.
 */
#include "results/MutationHeatMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kAminoAcids = 20;
constexpr Rgb kLoss{33, 102, 172};
constexpr Rgb kNone{247, 247, 247};
constexpr Rgb kGain{178, 24, 43};

int Blend(int from, int to, double t) { return static_cast<int>(std::lround(from + (to - from) * t)); }

} // namespace

MutationHeatMap MakeMutationHeatMap(const MutationScan& scan)
{
    MutationHeatMap map;
    for (const ScanRow& row : scan.rows) {
        // Only the previous column is compared, so rows of one column must be adjacent in the
        // scan; a column that came back later would be listed twice.
        if (map.columns.empty() || map.columns.back() != row.column) {
            map.columns.push_back(row.column);
            map.ownResidues.push_back(row.residue);
        }
        map.cells.push_back(&row);
        if (std::isfinite(row.delta)) map.deltaLimit = std::max(map.deltaLimit, std::fabs(row.delta));
    }
    return map;
}

HeatMapFrame MakeHeatMapFrame(const MutationHeatMap& map, const PlotRect& area, const PlotMargins& margins,
                              double labelWidth)
{
    HeatMapFrame frame;
    // Counting at least one column avoids dividing by zero for an empty map.
    const int columns = std::max<int>(1, static_cast<int>(map.columns.size()));
    frame.grid = {area.left + margins.left, area.top + margins.top,
                  std::max(0.0, area.width - margins.left - margins.right),
                  std::max(0.0, area.height - margins.top - margins.bottom)};
    frame.cellWidth = frame.grid.width / columns;
    frame.cellHeight = frame.grid.height / kAminoAcids;
    if (frame.cellWidth > 0 && labelWidth > frame.cellWidth)
        frame.labelEvery = static_cast<int>(std::ceil(labelWidth / frame.cellWidth));
    return frame;
}

int HeatMapCellAt(const HeatMapFrame& frame, const MutationHeatMap& map, double x, double y)
{
    if (!frame.grid.Contains(x, y) || frame.cellWidth <= 0 || frame.cellHeight <= 0) return -1;
    // Clamping keeps a point on the far edge in the last column. With no columns the result is -1,
    // which the final test rejects.
    const int column = std::min(static_cast<int>((x - frame.grid.left) / frame.cellWidth),
                                static_cast<int>(map.columns.size()) - 1);
    const int aminoAcid = std::min(static_cast<int>((y - frame.grid.top) / frame.cellHeight), kAminoAcids - 1);
    const int cell = map.CellIndex(column, aminoAcid);
    return column >= 0 && cell < static_cast<int>(map.cells.size()) ? cell : -1;
}

Rgb DeltaColour(double delta, double limit)
{
    // Written as a negated comparison so that a NaN limit is caught along with zero and negative
    // ones.
    if (!(limit > 0) || !std::isfinite(delta)) return kNone;
    // Changes beyond the limit get the full end colour. A delta of -1 with limit 2 gives t = 0.5,
    // halfway to kLoss: 140, 175, 210.
    const double t = std::min(1.0, std::fabs(delta) / limit);
    const Rgb& end = delta < 0 ? kLoss : kGain;
    return {Blend(kNone.red, end.red, t), Blend(kNone.green, end.green, t), Blend(kNone.blue, end.blue, t)};
}

std::string HeatMapCellText(const ScanRow& row)
{
    char head[64];
    std::snprintf(head, sizeof head, "column %d, %c \u2192 %c: ", row.column + 1, row.residue, row.variant);
    std::string text = head;
    // Without a prediction the reason replaces the numbers, and the text ends here.
    if (!row.prediction.predicted) {
        text += "no prediction: ";
        text += row.prediction.reason;
        return text;
    }
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "predicted %.4g [%.4g; %.4g]", row.prediction.value, row.prediction.lower,
                  row.prediction.upper);
    text += numbers;
    if (std::isfinite(row.delta)) {
        std::snprintf(numbers, sizeof numbers, ", change %+.4g", row.delta);
        text += numbers;
    }
    std::snprintf(numbers, sizeof numbers, ", leverage %.3g", row.prediction.leverage);
    text += numbers;
    if (!row.prediction.inDomain) text += ", outside the applicability domain";
    return text;
}
