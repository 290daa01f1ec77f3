/*
 * Builds the plots of the result in hand and the title lines of a sheet of them. MakeResultPlots
 * takes points from GetPerA or GetPerF, adds the predicted ones and then sets the titles.
 * FitSummary serves both the corner of the measured-calculated plot and the sheet title, so the
 * two show the same figures.
 */
#include "results/ResultPlots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "analysis/ResultStatistics.h"
#include "results/ResultTexts.h"
#include "workspace/DataCommon.h"

namespace {

const char* const kMeasured = "measured activity";
const char* const kCalculated = "calculated activity";

std::string FitSummary(const DataCommon& common)
{
    // Q² is NaN when there is none to show, and its line is then left out.
    const double q2 = StatisticsOfFitInHand(common).q2;
    char buffer[96];
    if (std::isnan(q2)) std::snprintf(buffer, sizeof buffer, "R\u00b2 = %.3f", common.CorrelationValue());
    else std::snprintf(buffer, sizeof buffer, "R\u00b2 = %.3f\nQ\u00b2 = %.3f", common.CorrelationValue(), q2);
    return buffer;
}

std::string ProjectName(const DataCommon& common)
{
    // The first path that is not empty gives the name, without directory and extension:
    // "data/set1.txt" becomes "set1".
    for (const std::string& path : {common.family().file, common.configPath})
        if (!path.empty()) return std::filesystem::path(path).stem().string();
    return "Kelmor";
}

} // namespace

std::vector<PlotData> MakeResultPlots(const DataCommon& common, int mode)
{
    std::vector<PlotData> plots;
    if (mode == 0) {
        PlotData plot = GetPerA(common);
        // The slot −1 puts the predicted points at their calculated activity, matching the X axis
        // of GetPerA.
        AddPredictedPoints(common, -1, plot);
        plot.xTitle = kCalculated;
        plot.yTitle = kMeasured;
        plot.cornerText = FitSummary(common);
        plots.push_back(std::move(plot));
        return plots;
    }
    // iCurNumberFactor is the last slot's index, so a value of 2 gives three plots.
    for (int s = 0; s <= common.iCurNumberFactor && s < kMaxFactors; ++s) {
        PlotData plot = GetPerF(common, s);
        AddPredictedPoints(common, s, plot);
        plot.xTitle = FactorFullText(common.slotSet[s], common.factorSlot[s], common.properties().names);
        plot.yTitle = kMeasured;
        plots.push_back(std::move(plot));
    }
    return plots;
}

std::vector<std::string> ResultSheetTitle(const DataCommon& common, int result)
{
    std::vector<std::string> lines{ProjectName(common) + " \u2014 result " + std::to_string(result + 1)};
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "F = %.4g, confidence %.3f, %d proteins, ", common.dFisher, common.dTrust,
                  common.rowCount);
    std::string summary = FitSummary(common);
    // The plot's corner has R² and Q² on separate lines; in the title they share one.
    std::replace(summary.begin(), summary.end(), '\n', ' ');
    lines.push_back(buffer + summary);
    for (int s = 0; s <= common.iCurNumberFactor && s < kMaxFactors; ++s)
        lines.push_back(std::string("X").append(std::to_string(s + 1)).append(" = set ").append(
            FactorFullText(common.slotSet[s], common.factorSlot[s], common.properties().names)));
    return lines;
}
