#pragma once
// Parts of the workspace, each held by DataCommon, read through its const accessor and changed
// only by DataCommon's own methods. The structure model and the property table are the parts
// only some changes touch: a change names them, so that the edit history copies a structure
// only for the changes that load or close one.

#include <array>
#include <string>
#include <vector>

#include "struct3d/StructureModel.h"
#include "workspace/Types.h"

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

// The aligned family: its proteins with their activities and groups, the alignment's size, the
// file it came from and whether it changed since. The structure row lives here, not with the
// structure model: every gap edit changes it, and the edit history must not copy a structure
// for each keystroke.
struct FamilyPart {
    // seqCount records in use; the readers size it, with a spare record after the last.
    std::vector<SequenceRecord> seq;
    int alignLength = 0;
    int seqCount = 0;
    int activeCount = 0; // the first activeCount proteins count as active
    std::string file;
    int changed = 0; // 1 when the family differs from its file
    // The structure's residues laid on the alignment ('-' gap); empty without a structure.
    std::string structSeq;
};

// The sites marked on the alignment; current == count when none is current.
struct SitesPart {
    std::array<Site, kMaxSites> list{};
    int count = 0;
    int current = 0;
    bool operator==(const SitesPart&) const = default;
};

using FactorSetsPart = std::array<FactorSet, kFactorSets>;

// The structure model as read, with its file and name (the structure row belongs to the
// family). Coordinates are in view units: ångströms minus the structure's centre, times viewScale.
struct StructurePart {
    std::string file, name;
    int residueCount = 0;
    int atomCount = 0;
    // Per stored residue (residueCount entries); caXStereo is x as the second eye of the
    // stereo pair sees it.
    std::vector<double> caX, caXStereo, caY, caZ;
    // Per stored atom other than CA (atomCount entries, all-atom reading only), in slot order.
    std::vector<double> atomX, atomXStereo, atomY, atomZ;
    std::string residueLetter;             // one-letter code of each stored residue
    std::vector<int> firstAtom;            // residueCount + 1 entries when all atoms are read
    std::vector<std::string> residueLabel; // columns 22-28 of the residue's first atom line
    std::vector<int> linkedToPrevious;     // 1 when residue i is chained to residue i - 1
    std::vector<int> drawOrder;            // residue indexes by ascending caZ
    std::vector<StructureSubunit> subunits; // subunits of the file last read
    std::array<int, kSubunitChoices> branchFlags{}; // the subunits chosen, by choice entry
    double viewScale = 1.0; // view units per ångström

    std::size_t Bytes() const;
    bool operator==(const StructurePart&) const = default;
};

// The amino-acid property scales of a property file: count names, and count rows of values
// by residue column (A C D E F G H I K L M N P Q R S T V W Y B Z).
struct PropertyTablePart {
    std::string file;
    std::vector<std::string> names;
    std::vector<std::array<double, kPropertyColumns>> values;
    int count = 0;

    std::size_t Bytes() const;
    bool operator==(const PropertyTablePart&) const = default;
};
