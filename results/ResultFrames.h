#pragma once
// The frames of the result selected in the results viewer, shown apart from the sites.

#include <vector>

#include "analysis/ResultTable.h"
#include "workspace/Types.h"

class DataCommon;

// One frame per factor: its first column and one past its last.
std::vector<Site> ResultFrames(const ResultRecord& result);

// Colours the frames in the sequence window and, with a structure, in the 3D window;
// no frames take the colouring away.
void ShowResultFrames(DataCommon& common, std::vector<Site> frames);
