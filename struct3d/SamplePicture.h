#pragma once
// The example of the 3D settings dialog: seven fixed residues drawn with the current pens,
// and where each drawing element can be seen in it.

#include <array>

#include "struct3d/PictureCanvas.h"

class DataCommon;

// Draws the seven sample residues, in pixel coordinates of the example.
void DrawSamplePicture(const DataCommon& dc, PictureCanvas& canvas);

struct PointerTip {
    int x = 0;
    int y = 0;
};
// The two places the pointers mark for drawing element k (0..11): a bond, atom or circle of
// that element. Both are the same point where the example shows the element once.
std::array<PointerTip, 2> SamplePointers(int element);
