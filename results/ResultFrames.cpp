#include "results/ResultFrames.h"

#include "workspace/DataCommon.h"

std::vector<Site> ResultFrames(const ResultRecord& result)
{
    std::vector<Site> frames;
    for (int j = 0; j <= result.lastFactor && j < kMaxFactors; ++j)
        frames.push_back({result.slot[j].frameBegin, result.slot[j].frameBegin + result.slot[j].frameSize});
    return frames;
}

void ShowResultFrames(DataCommon& common, std::vector<Site> frames)
{
    if (frames == common.results().highlightedFrames) return;
    common.SetHighlightedFrames(std::move(frames));
    // The 3D picture is redrawn even while the viewer, not the 3D window, has the focus.
    if (common.structure().residueCount > 0) {
        common.MakeInterTmp();
        common.stale3D = 1;
        common.ui.redraw3D();
    }
    common.InvalidateAll();
}
