// The atom records of a Protein Data Bank text.

#include "struct3d/PdbLine.h"
#include "struct3d/StructureSource.h"

namespace {

bool StartsWith(const std::string& line, std::string_view record)
{
    return line.compare(0, record.size(), record) == 0;
}

std::optional<AtomPosition> PositionOf(const std::string& line)
{
    const auto x = PdbCoordinate(line, 31);
    const auto y = PdbCoordinate(line, 39);
    const auto z = PdbCoordinate(line, 47);
    if (!x || !y || !z) return std::nullopt;
    return UsablePosition(*x, *y, *z);
}

} // namespace

StructureFileContent ReadPdbText(std::istream& in)
{
    StructureFileContent content;
    std::string line;
    std::string heldId;
    int models = 0;
    bool inFirstModel = true;
    while (ReadPdbLine(in, line)) {
        // Every model of an ensemble opens with MODEL; the first ends at ENDMDL or the next MODEL.
        if (StartsWith(line, "MODEL ") || line == "MODEL") {
            if (++models > 1) inFirstModel = false;
            continue;
        }
        if (!inFirstModel) continue;
        if (StartsWith(line, "ENDMDL")) {
            inFirstModel = false;
            continue;
        }
        const bool het = StartsWith(line, "HETATM");
        if (!(StartsWith(line, "ATOM ") || het) || PdbColumn(line, 14) == 'H') continue;
        const std::string residueName = PdbColumns(line, 18, 20);
        // Of the other groups only modified amino acids belong to the chain; not water, not ligands.
        if (het && !IsModifiedAminoAcid(residueName)) continue;
        const int type = ResidueType(residueName);

        std::string id = PdbColumns(line, 22, 28);
        if (content.residues.empty() || id != heldId) {
            heldId = id;
            content.residues.push_back({PdbColumn(line, 22), std::move(id), type, {}, {}});
        }
        StructureResidue& residue = content.residues.back();
        if (residue.type == kUnknownResidueType) continue;
        StructureAtom atom;
        for (int c = 0; c < 4; ++c) atom.name[c] = PdbColumn(line, 13 + c);
        atom.position = PositionOf(line);
        AddAtom(content, residue, atom);
    }
    content.modelsLeftOut = std::max(models - 1, 0);
    return content;
}
