// Reading a Protein Data Bank file into the structure model of the workspace.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>

#include "struct3d/PdbLine.h"
#include "struct3d/ResidueTypes.h"
#include "struct3d/StructureSource.h"
#include "workspace/DataCommon.h"

namespace {

constexpr int kMaxResidueLines = 60;   // atom lines kept per residue; later ones are ignored
constexpr int kResidueLineLength = 60; // characters kept of each of them
constexpr double kLinkDistance = 4.5;  // CA-CA distance below which two residues are chained

struct Point {
    double x = 0, y = 0, z = 0;
};

double SquaredDistance(const Point& a, const Point& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
}

// x, y, z of an atom line; nothing when a coordinate field holds no plain decimal number.
std::optional<Point> AtomPosition(const std::string& line)
{
    const auto x = PdbCoordinate(line, 31);
    const auto y = PdbCoordinate(line, 39);
    const auto z = PdbCoordinate(line, 47);
    if (!x || !y || !z) return std::nullopt;
    return Point{*x, *y, *z};
}

// What the first pass learns about a file.
struct FileSurvey {
    int caLines = 0;
    int otherAtoms = 0;
    int atomRoom = 0; // atom slots of all CA lines' residue types
    // Per run of atom lines with one chain identifier: its subunit, or -1 without a CA line.
    std::vector<int> runSubunit;
    std::vector<StructureSubunit> subunits;
};

class StructureReader {
public:
    StructureReader(DataCommon& dc, int interactive) : dc(dc), interactive(interactive) {}

    // 1 on success; otherwise `failure` holds the text for the user.
    int Read();
    std::string failure;

private:
    bool Survey(std::istream& in);
    void ChooseSubunits();
    void Fill(std::istream& in);
    void FlushResidue();
    bool FillArrays(int residue);
    void FillAtomSlots(char letter, const Point& ca);
    void CentreAndScale();

    DataCommon& dc;
    const int interactive;
    FileSurvey survey;
    bool allAtoms = false;
    // The residue being collected by the fill pass.
    std::vector<std::string> held;
    int heldSubunit = -1;
    int stored = 0;
    Point sum;
};

int StructureReader::Read()
{
    const std::string& path = dc.structureFile;
    const std::filesystem::path file = dc.StructurePath();
    const std::unique_ptr<std::istream> source = OpenStructureFile(file);
    if (!source) {
        failure = "Invalid path " + path;
        return 0;
    }
    std::istream& in = *source;
    dc.structName = StructureName(path);

    if (!Survey(in)) return 0;
    if (survey.caLines == 0) {
        failure = "Invalid 3D Structure " + path;
        return 0;
    }
    if (survey.otherAtoms < survey.caLines) {
        dc.readResidues = 0;
        dc.showAtoms = 1;
    }
    allAtoms = dc.readResidues == 1;
    if (interactive && survey.subunits.size() > 1) ChooseSubunits();

    const std::size_t n = survey.caLines;
    dc.caX.assign(n, 0.0);
    dc.caXStereo.assign(n, 0.0);
    dc.caY.assign(n, 0.0);
    dc.caZ.assign(n, 0.0);
    dc.residueLetter.assign(n, ' ');
    dc.residueLabel.assign(n, std::string());
    dc.linkedToPrevious.assign(n, 0);
    dc.drawOrder.assign(n, 0);
    if (allAtoms) {
        dc.firstAtom.assign(n + 1, 0);
        dc.atomX.reserve(survey.atomRoom);
        dc.atomY.reserve(survey.atomRoom);
        dc.atomZ.reserve(survey.atomRoom);
    }

    in.clear();
    in.seekg(0);
    Fill(in);
    if (stored == 0) {
        failure = "Invalid 3D Structure " + path;
        return 0;
    }
    dc.residueCount = stored;
    for (auto* column : {&dc.caX, &dc.caXStereo, &dc.caY, &dc.caZ}) column->resize(stored);
    dc.residueLetter.resize(stored);
    dc.residueLabel.resize(stored);
    dc.linkedToPrevious.resize(stored);
    dc.drawOrder.resize(stored);
    if (allAtoms) {
        dc.atomCount = static_cast<int>(dc.atomX.size());
        dc.firstAtom.resize(stored + 1);
        dc.firstAtom[stored] = dc.atomCount;
        dc.atomXStereo.assign(dc.atomX.size(), 0.0);
    }
    // The row of a family file must hold the stored residues in order; one that does not
    // (the structure file changed since) starts again ungapped from column 0.
    std::string rowResidues = dc.structSeq;
    std::erase(rowResidues, '-');
    const bool rowMatches = rowResidues == dc.residueLetter;
    if (interactive || !rowMatches) dc.structSeq = dc.residueLetter;
    if (!interactive && !rowMatches) dc.CompleteSeq();
    dc.subunits = std::move(survey.subunits);

    CentreAndScale();
    dc.SortCA();
    dc.rebuildView = 1;
    return 1;
}

bool StructureReader::Survey(std::istream& in)
{
    std::string line;
    bool anyAtom = false;
    char runChain = 0;
    while (ReadPdbLine(in, line)) {
        if (!IsAtomLine(line)) continue;
        const char chain = PdbColumn(line, 22);
        if (!anyAtom || chain != runChain) {
            survey.runSubunit.push_back(-1);
            runChain = chain;
            anyAtom = true;
        }
        if (!IsCALine(line)) {
            ++survey.otherAtoms;
            continue;
        }
        if (survey.caLines == kMaxStructureResidues) {
            failure = "Too big structure";
            return false;
        }
        int& subunit = survey.runSubunit.back();
        if (subunit < 0) {
            subunit = static_cast<int>(survey.subunits.size());
            survey.subunits.push_back({chain, {}, 0, 0});
        }
        const char letter = TypeLetter(GetType(PdbColumns(line, 18, 20)));
        survey.subunits[subunit].sequence += letter;
        ++survey.caLines;
        survey.atomRoom += static_cast<int>(AtomSlots(letter).size());
    }
    return true;
}

void StructureReader::ChooseSubunits()
{
    std::vector<std::string> entries;
    for (std::size_t k = 0; k < survey.subunits.size(); ++k) {
        const std::size_t entry = SubunitChoice(static_cast<int>(k));
        if (entry == entries.size()) entries.emplace_back();
        entries[entry] += survey.subunits[k].sequence;
    }
    const std::vector<bool> checked =
        dc.ui.chooseSubunits(dc.structureFile, static_cast<int>(survey.subunits.size()), entries);
    bool any = false;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        dc.branchFlags[k] = (k < checked.size() && checked[k]) ? 1 : 0;
        any = any || dc.branchFlags[k];
    }
    if (!any) dc.branchFlags[0] = 1;
}

void StructureReader::Fill(std::istream& in)
{
    std::string line;
    std::string heldId;
    int run = -1;
    char runChain = 0;
    while (ReadPdbLine(in, line)) {
        if (!IsAtomLine(line)) continue;
        const char chain = PdbColumn(line, 22);
        if (run < 0 || chain != runChain) {
            ++run;
            runChain = chain;
        }
        const int subunit = survey.runSubunit[run];
        if (subunit < 0 || dc.branchFlags[SubunitChoice(subunit)] == 0) continue;
        const std::string id = PdbColumns(line, 22, 28);
        if (id != heldId || subunit != heldSubunit) {
            FlushResidue();
            heldId = id;
            heldSubunit = subunit;
        }
        if ((allAtoms || IsCALine(line)) && held.size() < kMaxResidueLines)
            held.push_back(line.substr(0, kResidueLineLength));
    }
    FlushResidue();
}

void StructureReader::FlushResidue()
{
    if (held.empty()) return;
    if (FillArrays(stored)) {
        if (stored > 0) {
            const Point here{dc.caX[stored], dc.caY[stored], dc.caZ[stored]};
            const Point before{dc.caX[stored - 1], dc.caY[stored - 1], dc.caZ[stored - 1]};
            dc.linkedToPrevious[stored] = SquaredDistance(here, before) < kLinkDistance * kLinkDistance;
        }
        StructureSubunit& subunit = survey.subunits[heldSubunit];
        if (subunit.residueCount == 0) subunit.firstResidue = stored;
        ++subunit.residueCount;
        ++stored;
    }
    held.clear();
}

// Stores the held lines as residue `residue`; false when it has no known type or no usable CA.
bool StructureReader::FillArrays(int residue)
{
    const int type = GetType(PdbColumns(held.front(), 18, 20));
    if (type == kUnknownResidueType) return false;
    const auto caLine = std::find_if(held.begin(), held.end(), IsCALine);
    if (caLine == held.end()) return false;
    const auto ca = AtomPosition(*caLine);
    if (!ca) return false;

    const char letter = TypeLetter(type);
    dc.residueLetter[residue] = letter;
    dc.residueLabel[residue] = PdbColumns(held.front(), 22, 28);
    dc.drawOrder[residue] = residue;
    dc.caX[residue] = ca->x;
    dc.caY[residue] = ca->y;
    dc.caZ[residue] = ca->z;
    sum.x += ca->x;
    sum.y += ca->y;
    sum.z += ca->z;
    if (allAtoms) {
        dc.firstAtom[residue] = static_cast<int>(dc.atomX.size());
        FillAtomSlots(letter, *ca);
    }
    return true;
}

// Every slot of the residue gets a position: its atom's, or that of the slot it hangs on.
void StructureReader::FillAtomSlots(char letter, const Point& ca)
{
    const std::size_t first = dc.atomX.size();
    for (const AtomSlot& slot : AtomSlots(letter)) {
        std::optional<Point> position;
        for (const std::string& line : held) {
            if (PdbColumns(line, 14, 13 + static_cast<int>(slot.key.size())) != slot.key) continue;
            position = AtomPosition(line);
            break;
        }
        if (!position) {
            position = slot.parent == kAtCA
                           ? ca
                           : Point{dc.atomX[first + slot.parent], dc.atomY[first + slot.parent],
                                   dc.atomZ[first + slot.parent]};
        }
        dc.atomX.push_back(position->x);
        dc.atomY.push_back(position->y);
        dc.atomZ.push_back(position->z);
    }
}

// Moves the mean CA position to the origin and fits the CA atoms into a circle of
// radius viewCentre / sqrt(1.1) view units.
void StructureReader::CentreAndScale()
{
    const Point mean{sum.x / stored, sum.y / stored, sum.z / stored};
    double radiusSquared = 0.0;
    for (int i = 0; i < stored; ++i)
        radiusSquared = std::max(radiusSquared, SquaredDistance({dc.caX[i], dc.caY[i], dc.caZ[i]}, mean));
    // All CA atoms at one point (a single residue): the farthest atom sets the size, else 1 Å.
    if (radiusSquared == 0.0)
        for (std::size_t a = 0; a < dc.atomX.size(); ++a)
            radiusSquared = std::max(radiusSquared, SquaredDistance({dc.atomX[a], dc.atomY[a], dc.atomZ[a]}, mean));
    if (radiusSquared == 0.0) radiusSquared = 1.0;
    radiusSquared += radiusSquared / 10;
    // Without a display size (headless use) one view unit is one ångström.
    const double centre = dc.viewCentre > 0 ? dc.viewCentre : 1.0;
    dc.viewScale = centre / std::sqrt(radiusSquared);

    for (int i = 0; i < stored; ++i) {
        dc.caX[i] = (dc.caX[i] - mean.x) * dc.viewScale;
        dc.caY[i] = (dc.caY[i] - mean.y) * dc.viewScale;
        dc.caZ[i] = (dc.caZ[i] - mean.z) * dc.viewScale;
    }
    for (std::size_t a = 0; a < dc.atomX.size(); ++a) {
        dc.atomX[a] = (dc.atomX[a] - mean.x) * dc.viewScale;
        dc.atomY[a] = (dc.atomY[a] - mean.y) * dc.viewScale;
        dc.atomZ[a] = (dc.atomZ[a] - mean.z) * dc.viewScale;
    }
    dc.SetDistanceBounds();
}

} // namespace

int DataCommon::StructInMemory(int interactive)
{
    if (interactive) branchFlags.fill(1);
    Free3DBuf();

    StructureReader reader(*this, interactive);
    int ok = 0;
    try {
        ok = reader.Read();
    } catch (const std::bad_alloc&) {
        reader.failure = "Memory error";
    } catch (const std::ios_base::failure&) {
        reader.failure = "Invalid 3D Structure " + structureFile;
    } catch (const StructureFormatError&) {
        reader.failure = "Invalid 3D Structure " + structureFile;
    }
    if (ok) return 1;

    if (interactive) ui.messageBox("Error", reader.failure, MsgIcon::Warning, MsgButtons::Ok);
    Free3DBuf();
    structureFile.clear();
    structName.clear();
    structSeq.clear();
    return 0;
}

void DataCommon::Free3DBuf()
{
    for (auto* column : {&caX, &caXStereo, &caY, &caZ, &atomX, &atomXStereo, &atomY, &atomZ}) {
        column->clear();
        column->shrink_to_fit();
    }
    residueLetter.clear();
    residueLabel.clear();
    firstAtom.clear();
    linkedToPrevious.clear();
    drawOrder.clear();
    subunits.clear();
    residueCount = 0;
    atomCount = 0;
}

int DataCommon::Lock3D() const
{
    const std::size_t n = residueCount > 0 ? static_cast<std::size_t>(residueCount) : 0;
    return n > 0 && caX.size() == n && caXStereo.size() == n && caY.size() == n && caZ.size() == n &&
           drawOrder.size() == n;
}

void DataCommon::SortCA()
{
    const int n = std::min<int>(residueCount, static_cast<int>(drawOrder.size()));
    for (int i = 1; i < n; ++i) {
        const int entry = drawOrder[i];
        int j = i - 1;
        while (j >= 0 && caZ[drawOrder[j]] >= caZ[entry]) {
            drawOrder[j + 1] = drawOrder[j];
            --j;
        }
        drawOrder[j + 1] = entry;
    }
}

void DataCommon::SetDistanceBounds()
{
    cutoffSquared = std::pow(cutoffRadius * viewScale, 2);
    contactSquared = std::pow(kContactDistance * viewScale, 2);
}
