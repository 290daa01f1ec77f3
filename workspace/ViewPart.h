#pragma once
// What the windows show of the workspace right now: never saved, never part of a change the
// edit history keeps.

#include <string>

struct ViewPart {
    int activeView = 1;     // 1 the sequence window, 3 the 3D window
    int changeAllowed = 0;  // residues may be overtyped
    int showNeighbours = 0; // the current site's spatial neighbours are marked
    std::string findPattern;
    // The cell of the sequence window, from its font.
    int lineHeight = 0;
    int charWidth = 0;
    int charHeight = 0;
    // The 3D picture: drawn again at the next paint, its view rebuilt, its centre.
    int stale3D = 0;
    int rebuildView = 0;
    int viewCentre = 0; // pixel offset of the picture centre
    // Pending turn of the view, applied at the next paint.
    int pendingTurnX = 0;
    int pendingTurnY = 0;
    int pendingTurnZ = 0;
};
