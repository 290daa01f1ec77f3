/*
 * Keeps a step count and two scroll positions in agreement with coordinates that are themselves
 * scaled and shifted. Zoom recentres the picture, rescales it and restarts both positions at the
 * centred offset, from which Scroll shifts the coordinates. Level grows linearly with the steps,
 * the coordinates by a factor each.
 */
#include "struct3d/ViewZoom.h"

#include <cmath>

#include "workspace/DataCommon.h"

namespace {

// Offset of the centred picture from the scroll origin at a level.
double CentreOffset(const DataCommon& dc, double level)
{
    return dc.view().viewCentre * (level - 1);
}

} // namespace

double ViewZoom::Level(double scaleStep) const
{
    return 1 + steps * (scaleStep - 1);
}

void ViewZoom::Reset()
{
    steps = 0;
    scrollX = scrollY = 0;
}

void ViewZoom::Zoom(DataCommon& dc, int step)
{
    const double scaleStep = dc.settings().scaleStep;
    // Undo the scrolling: the positions started at the centred offset, and every scroll
    // moved the picture by the change of position. Below level 1 nothing scrolls.
    if (steps > 0) {
        // With viewCentre 300 and scaleStep 1.5, one step in centres at 150; a scrollX of 180 had
        // shifted the picture by -30, so it moves back 30. This comes before Multi, which would
        // scale the shift too.
        const int centred = static_cast<int>(CentreOffset(dc, Level(scaleStep)));
        dc.Smesh(scrollX - centred, scrollY - centred);
    }
    switch (step) {
    case kZoomIn:
        ++steps;
        dc.Multi(scaleStep);
        break;
    case kZoomReset:
        if (steps != 0) dc.Multi(std::pow(scaleStep, -steps));
        steps = 0;
        break;
    case kZoomOut:
        // At scaleStep 1.5 the first step out gives level 0.5; a second would give 0 and is
        // refused.
        if (1 + (steps - 1) * (scaleStep - 1) > 1e-9) {
            --steps;
            dc.Multi(1 / scaleStep);
        }
        break;
    default: break;
    }
    const double level = Level(scaleStep);
    scrollX = scrollY = level <= 1 ? 0 : static_cast<int>(CentreOffset(dc, level));
    dc.MarkPictureStale();
}

int ViewZoom::ScrollMax(const DataCommon& dc) const
{
    const double level = Level(dc.settings().scaleStep);
    // Twice the centred offset, so the centred picture sits mid-range.
    return level <= 1 ? 0 : static_cast<int>(dc.view().viewCentre * ((level - 1) * 2));
}

bool ViewZoom::Scroll(DataCommon& dc, bool horizontal, int code, int thumb)
{
    const int page = static_cast<int>(CentreOffset(dc, Level(dc.settings().scaleStep)) / 10);
    int& position = horizontal ? scrollX : scrollY;
    const int moved = scroll(code, thumb, position, ScrollMax(dc), page);
    if (moved == position) return false;
    // A growing position moves the picture left or up.
    if (horizontal) dc.Smesh(position - moved, 0);
    else dc.Smesh(0, position - moved);
    position = moved;
    dc.MarkPictureStale();
    dc.Invalidate3D();
    return true;
}
