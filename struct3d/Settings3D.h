#pragma once
// Settings of the 3D view that its dialogs share with the rest of the program.

#include <optional>
#include <string>

class DataCommon;

// "Default settings": black background; protein silver, site green, current site lime and
// neighbours blue; every line one pixel wide and no CA circles; drawing only while active, no
// neighbours, cutoff 6 Å, CA atoms only, mono. The stereo angle and distance and the read
// mode are kept. The pens are made again.
void PutDefault3DSettings(DataCommon& dc);

// Degrees per turn of the palette as typed: a whole number from 1 to 359.
std::optional<int> ParseTurnStep(const std::string& text);
// Magnification per zoom step as typed (its first 8 characters): above 1, at most 3.
std::optional<double> ParseScaleStep(const std::string& text);
