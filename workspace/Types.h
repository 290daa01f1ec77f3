#pragma once
// Records held by the workspace.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "workspace/Limits.h"

// Colours as 0x00BBGGRR.
using ColorRef = std::uint32_t;

// The fields of a font as the settings file stores them; every other font field is 0.
struct LogFont {
    int height = 0;
    int width = 0;
    int weight = 0;
    int italic = 0;
    int charSet = 0;
    int pitchAndFamily = 0;
    std::string faceName;
    bool operator==(const LogFont&) const = default;
};

struct SequenceRecord {
    std::string name;    // at most 79 characters
    double activity = 0.0;
    std::string aligned; // alignLength characters; '-' gap, '.' only while the differ display is on
    int group = 0;       // 1 active, 0 grayed
    int fileOrder = 0;   // position when read: the "as in file" sort key
};

struct Site {
    int begin = 0; // first column
    int end = 0;   // one past the last column
    bool operator==(const Site&) const = default;
};

struct FactorSet {
    std::array<int, kMaxSetFunctions> function{};
    int functionCount = 0;
    std::vector<int> property; // propertyCount entries
    int propertyCount = 0;
    int site = 0;
    int siteBegin = 0;
    int siteEnd = 0;
    int maxFrame = 0;
    int minFrame = 0;
    int ready = 0;
    bool operator==(const FactorSet&) const = default;
};

struct TextColours {
    int fg = 0;
    int bg = 0;
    bool operator==(const TextColours&) const = default;
};

struct Style3D {
    ColorRef colour = 0;
    int size = 0;
    bool operator==(const Style3D&) const = default;
};

// Colour run kinds of the alignment columns.
// kResultFrameColumn marks the frames of the result selected in the results viewer.
enum SegmentKind {
    kPlainColumn = 1,
    kSiteColumn = 2,
    kCurrentSiteColumn = 3,
    kNeighbourColumn = 4,
    kResultFrameColumn = 5
};

struct Segment {
    int start = 0;
    int kind = kPlainColumn;
    bool operator==(const Segment&) const = default;
};
