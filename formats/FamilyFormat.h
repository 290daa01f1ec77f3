#pragma once
// Layout of the native family file shared by its reader and its writer.

#include <algorithm>
#include <array>
#include <string>
#include <limits>
#include <string_view>

// Lines are read whole, however long: the alignment is bounded by memory only.
constexpr std::size_t kFamilyLineLimit = std::numeric_limits<std::size_t>::max();

// The first line of every family file; readers compare only its first characters.
constexpr std::string_view kFamilyMarker = "//Kelmor data format";
constexpr std::size_t kFamilyMarkerCompared = 14;

// The comment header the writer puts before the data, the marker first.
constexpr std::array<std::string_view, 13> kFamilyHeader = {
    kFamilyMarker,
    "//  1 string - 3D-structure in wich the family was stretched",
    "//  2 string - used branches (empty string if structure is absent) ",
    "//  3 string one-letter codes of structure ",
    "//  \t  (empty string if structure is absent) ",
    "//Below is situated the family of protein.",
    "//Each sequence is discribed by 3 strokes:",
    "//  1.Name(max length is 80);",
    "//  2.Aligned sequence;",
    "//  3.Activity.",
    "//  4.Number of group.",
    "//All sequences must has equal length.",
    "//  From '//'is beginning the comment.",
};

// The difference display marks residues equal to the first protein's with '.', so a '.'
// read from any file is stored as the gap it stands for.
inline void DotsToGaps(std::string& residues)
{
    std::replace(residues.begin(), residues.end(), '.', '-');
}

// A name that begins like a comment is written after one blank, which the reader takes
// off again, so that it reads back as the same name.
inline std::string NameLine(const std::string& name)
{
    return name.starts_with("//") ? " " + name : name;
}
inline std::string NameFromLine(const std::string& line)
{
    return line.starts_with(" //") ? line.substr(1) : line;
}
