#pragma once
// What the structure picture is drawn on. The program paints with Qt; tests record the strokes.
// Coordinates are whole pixels relative to the origin last set.

#include "workspace/Types.h"

// Display classes of the residues (residueClass): each has its own pens and CA brush.
enum ResidueClass { kProteinClass = 0, kSiteClass = 1, kCurrentSiteClass = 2, kNeighbourClass = 3 };
constexpr int kResidueClasses = 4;

// One atom on the screen: x, y in pixels, z the depth (larger is nearer to the viewer).
struct AtomPoint {
    int x = 0;
    int y = 0;
    int z = 0;
    bool operator==(const AtomPoint&) const = default;
};

class PictureCanvas {
public:
    virtual ~PictureCanvas() = default;

    // Where (0, 0) of the following strokes lies on the picture.
    virtual void SetOrigin(int x, int y) = 0;
    // The backbone pen and the CA brush of a display class.
    virtual void SelectBackbone(int residueClass) = 0;
    // The side-chain pen of a display class; the brush stays.
    virtual void SelectSideChain(int residueClass) = 0;
    // The thin grey pen of the CA trace shown while the structure is dragged.
    virtual void SelectTrace() = 0;
    virtual void MoveTo(int x, int y) = 0;
    // A line from the pen position to the point, which becomes the pen position.
    virtual void LineTo(int x, int y) = 0;
    // A circle filled with the brush and outlined with the pen; the pen position stays.
    virtual void Circle(int x, int y, int radius) = 0;
};
