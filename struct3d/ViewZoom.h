#pragma once
// Zoom level and scroll positions of the 3D view. The window owns one; the magnification
// itself lives in the coordinates (DataCommon::Multi).

class DataCommon;

class ViewZoom {
public:
    enum Step { kZoomIn = 1, kZoomReset = 2, kZoomOut = 3 };

    // 1 + (zoom-in steps - zoom-out steps) * (scaleStep - 1).
    double Level(double scaleStep) const;
    // The data changed: level 1 and no scrolling; the coordinates are left as they are.
    void Reset();
    // One zoom step: in, back to level 1, or out (refused once the level would drop to 0 or below).
    void Zoom(DataCommon& dc, int step);
    // Both scroll bars run from 0 to this; 0 hides them.
    int ScrollMax(const DataCommon& dc) const;
    // A scroll-bar action with the codes of scroll(); true when the picture moved.
    bool Scroll(DataCommon& dc, bool horizontal, int code, int thumb);

    int scrollX = 0;
    int scrollY = 0;

private:
    // Counting whole steps keeps the way back to level 1 exact: a sum of (scaleStep - 1)
    // terms could be left just above 1 by rounding and take one step too many.
    int steps = 0;
};
