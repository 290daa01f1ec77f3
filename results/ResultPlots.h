#pragma once
// The plots of the result that Prepare1Res set up, with their titles, as the plot dialog
// shows them and as they are exported and printed.

#include <string>
#include <vector>

#include "results/PlotGeometry.h"

class DataCommon;

// Mode 1: activity against each factor; mode 0: measured against calculated activity.
std::vector<PlotData> MakeResultPlots(const DataCommon& common, int mode);

// Lines that name what a sheet of plots shows: the project, the result's number (1-based)
// and its factors.
std::vector<std::string> ResultSheetTitle(const DataCommon& common, int result);
