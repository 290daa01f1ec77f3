#pragma once
// The parts of the workspace that only some changes touch, copied whole: the structure model
// and the property table. A change names the parts it touches, so that the edit history copies
// a structure only for the changes that load or close one.

#include <array>
#include <string>
#include <vector>

#include "struct3d/StructureModel.h"
#include "workspace/Types.h"

class DataCommon;

enum class WorkspacePart : unsigned {
    None = 0,
    Structure = 1, // the structure model, its file and name (the structure row belongs to the family)
    Properties = 2, // the property table and its file
};
constexpr WorkspacePart operator|(WorkspacePart a, WorkspacePart b)
{
    return static_cast<WorkspacePart>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Touches(WorkspacePart parts, WorkspacePart part)
{
    return (static_cast<unsigned>(parts) & static_cast<unsigned>(part)) != 0;
}

// The structure model as read, in view units.
struct StructurePart {
    std::string file, name;
    int residueCount = 0;
    int atomCount = 0;
    std::vector<double> caX, caXStereo, caY, caZ;
    std::vector<double> atomX, atomXStereo, atomY, atomZ;
    std::string residueLetter;
    std::vector<int> firstAtom;
    std::vector<std::string> residueLabel;
    std::vector<int> linkedToPrevious;
    std::vector<int> drawOrder;
    std::vector<StructureSubunit> subunits;
    std::array<int, 8> branchFlags{};
    double viewScale = 1.0;

    static StructurePart Capture(const DataCommon& dc);
    void Apply(DataCommon& dc) const;
    std::size_t Bytes() const;
    bool operator==(const StructurePart&) const = default;
};

struct PropertyTablePart {
    std::string file;
    std::vector<std::string> names;
    std::vector<std::array<double, kPropertyColumns>> values;
    int count = 0;

    static PropertyTablePart Capture(const DataCommon& dc);
    void Apply(DataCommon& dc) const;
    std::size_t Bytes() const;
    bool operator==(const PropertyTablePart&) const = default;
};
