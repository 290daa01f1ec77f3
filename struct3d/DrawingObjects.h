#pragma once
// The pens and brushes of the 3D picture as the workspace describes them (DataCommon::BrPen);
// the window turns them into its toolkit's objects.

#include <array>

#include "struct3d/PictureCanvas.h"
#include "workspace/Types.h"

struct PenStyle {
    ColorRef colour = 0;
    int width = 0; // pixels; 0 draws nothing
    bool operator==(const PenStyle&) const = default;
};

struct ClassStyle {
    ColorRef caColour = 0; // fill of the CA circle
    int caRadius = 0;      // pixels; 0 draws no circle
    PenStyle backbone;
    PenStyle sideChain;
    bool operator==(const ClassStyle&) const = default;
};

struct DrawingObjects {
    bool made = false;
    ColorRef background = 0;
    std::array<ClassStyle, kResidueClasses> classes{};
    bool operator==(const DrawingObjects&) const = default;
};

// Elements of style3D: per display class c, 3c backbone, 3c + 1 side chain, 3c + 2 CA atom.
constexpr int kBackboneElement = 0;
constexpr int kSideChainElement = 1;
constexpr int kCAElement = 2;
constexpr int kElementsPerClass = 3;
// The list of the settings dialog also offers the background, after the twelve styles.
constexpr int kBackgroundElement = 12;
