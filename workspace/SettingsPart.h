#pragma once
// The settings of the workspace: what the settings file keeps (fonts, colours, the 3D
// picture's styles, the analysis limits, the display modes) and the few choices of a
// session the windows share with them (the palette, the 3D window's steps).

#include <array>

#include "workspace/Limits.h"
#include "workspace/Types.h"

struct SettingsPart {
    LogFont seqFont;
    LogFont nameFont;
    std::array<TextColours, kTextElements> textColours{};
    std::array<ColorRef, kPaletteSize> palette{};
    std::array<Style3D, kStyles3D> style3D{};
    ColorRef background3D = 0;
    int classicPlots = 0;   // 1: result plots in the first light green and red instead of white
    int nameWidth = 10;
    int activityWidth = 5;
    int statusProperty = 0;
    int differMode = 0;     // 1 = differ display (residues equal to row 0 shown as '.'); SequMode sets it
    int sortOrder = 2;      // 0 increasing activity, 1 decreasing, 2 as in file
    int gapMode = 0;        // 0 sequences with gaps are analysed, 1 ignored
    int minFactors = 1;
    int maxFactors = 1;
    int maxResults = kDefaultMaxResults; // results an analysis keeps
    int showAtoms = 1;      // 0 all atoms, 1 CA atoms, 2 CA and CB atoms
    int cutoffRadius = 5;
    int readResidues = 0;
    int drawNonActive3D = 0;
    int stereo = 0;
    int stereoAngle = 3;
    int stereoDistance = 10;
    int turnStep = 10;
    double scaleStep = 1.3;
};
