#pragma once
// Drawing the loaded structure onto a canvas: the CA trace while it is dragged, the CA
// picture, and the full backbone with side chains, each optionally as a stereo pair.

#include <vector>

#include "struct3d/PictureCanvas.h"

class DataCommon;

class StructurePicture {
public:
    StructurePicture(const DataCommon& dc, PictureCanvas& canvas) : dc(dc), canvas(canvas) {}

    // The CA trace in stored order with the grey pen; no circles.
    void DrawSimple(const std::vector<double>& x, int origin);
    // CA circles and CA-CA bonds in depth order, coloured by display class.
    void Draw(const std::vector<double>& x, int origin);
    // Backbone, peptide bonds and side chains in depth order, coloured by display class.
    void DrawAll(const std::vector<double>& residueXs, const std::vector<double>& atomXs, int origin);
    // A whole picture as the settings ask for it: the trace while dragging, else all atoms
    // when they were read and are to be shown, else the CA picture; with the second eye's
    // picture beside it in stereo mode.
    void DrawFrame(bool dragging);

    // Left edge of the second picture of the stereo pair.
    static int StereoOrigin(const DataCommon& dc);
    // True when every residue has its atom slots, so the all-atom picture can be drawn.
    static bool HasAtoms(const DataCommon& dc);

private:
    const DataCommon& dc;
    PictureCanvas& canvas;
};
