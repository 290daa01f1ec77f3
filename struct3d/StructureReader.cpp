// Reading a structure file into the structure model of the workspace.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>

#include "struct3d/ResidueTypes.h"
#include "struct3d/StructureSource.h"
#include "workspace/DataCommon.h"

namespace {

constexpr double kLinkDistance = 4.5; // CA-CA distance below which two residues are chained

double SquaredDistance(const AtomPosition& a, const AtomPosition& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

class StructureReader {
public:
    StructureReader(DataCommon& dc, StructurePart& model, int interactive) : dc(dc), model(model), interactive(interactive) {}

    // 1 on success, kStructureDeclined when the user kept the family's row; otherwise 0 and
    // `failure` holds the text for the user.
    int Read();
    std::string failure;

private:
    const StructureAtom* CAOf(const StructureResidue& residue) const;
    void PlanSubunits(const StructureFileContent& content);
    void ChooseSubunits();
    void Store(const StructureResidue& residue, const AtomPosition& ca);
    void FillAtomSlots(const StructureResidue& residue, char letter, const AtomPosition& ca);
    bool RowMayBeLaid(const std::vector<const StructureResidue*>& chosen, StructureReadNotes& notes);
    void PlaceRow();
    void CentreAndScale();

    DataCommon& dc;
    StructurePart& model; // the workspace's, filled as the file is read
    const int interactive;
    bool allAtoms = false;
    std::vector<StructureSubunit> fileSubunits;
    std::vector<int> residueSubunit; // per residue of the file: its subunit, -1 when not stored
    int stored = 0;
    AtomPosition sum;
};

int StructureReader::Read()
{
    const std::string& path = model.file;
    std::optional<StructureFileContent> content = ReadStructureFile(dc.StructurePath());
    if (!content) {
        failure = "Invalid path " + path;
        return 0;
    }
    if (content->caAtoms == 0) {
        failure = "Invalid 3D Structure " + path;
        return 0;
    }
    const bool caOnlyFile = content->otherAtoms < content->caAtoms;
    allAtoms = dc.settings().readResidues == 1 && !caOnlyFile;
    PlanSubunits(*content);
    if (interactive && fileSubunits.size() > 1) ChooseSubunits();

    std::vector<const StructureResidue*> chosen;
    StructureReadNotes notes;
    notes.modelsLeftOut = content->modelsLeftOut;
    for (std::size_t i = 0; i < content->residues.size(); ++i) {
        const StructureResidue& residue = content->residues[i];
        const StructureAtom* ca = CAOf(residue);
        if (ca && !ca->position && notes.unusableResidues++ == 0) notes.firstUnusable = Trimmed(residue.label);
        if (residueSubunit[i] >= 0 && model.branchFlags[SubunitChoice(residueSubunit[i])] != 0) chosen.push_back(&residue);
    }
    // Up to here the workspace is untouched: a user who keeps the family's row keeps it all.
    if (!interactive && !RowMayBeLaid(chosen, notes)) return kStructureDeclined;

    dc.Free3DBuf();
    model.name = StructureName(path);
    if (caOnlyFile) {
        dc.SetReadResidues(0);
        dc.SetShowAtoms(1);
    }
    const std::size_t n = chosen.size();
    model.caX.reserve(n);
    model.caY.reserve(n);
    model.caZ.reserve(n);
    model.residueLetter.reserve(n);
    model.residueLabel.reserve(n);
    model.linkedToPrevious.reserve(n);
    for (std::size_t i = 0; i < content->residues.size(); ++i) {
        const int subunit = residueSubunit[i];
        if (subunit < 0 || model.branchFlags[SubunitChoice(subunit)] == 0) continue;
        StructureSubunit& part = fileSubunits[subunit];
        if (part.residueCount++ == 0) part.firstResidue = stored;
        Store(content->residues[i], *CAOf(content->residues[i])->position);
    }
    chosen.clear();
    content.reset();
    if (stored == 0) {
        failure = "Invalid 3D Structure " + path;
        return 0;
    }
    model.residueCount = stored;
    model.caXStereo.assign(stored, 0.0);
    model.drawOrder.resize(stored);
    for (int r = 0; r < stored; ++r) model.drawOrder[r] = r;
    if (allAtoms) {
        model.atomCount = static_cast<int>(model.atomX.size());
        model.firstAtom.push_back(model.atomCount);
        model.atomXStereo.assign(model.atomX.size(), 0.0);
    }
    model.subunits = std::move(fileSubunits);
    dc.structureNotes = notes;
    PlaceRow();

    CentreAndScale();
    dc.SortCA();
    dc.RequestViewRebuild();
    return 1;
}

// The CA the residue is stored by: with all atoms read, one among its first atoms.
const StructureAtom* StructureReader::CAOf(const StructureResidue& residue) const
{
    if (residue.type == kUnknownResidueType) return nullptr;
    if (!allAtoms) return residue.firstCA ? &*residue.firstCA : nullptr;
    const auto ca = std::find_if(residue.atoms.begin(), residue.atoms.end(), [](const StructureAtom& atom) {
        return atom.isCA();
    });
    return ca == residue.atoms.end() ? nullptr : &*ca;
}

// A run of residues with one chain name is a subunit when it holds a residue that can be stored.
void StructureReader::PlanSubunits(const StructureFileContent& content)
{
    residueSubunit.assign(content.residues.size(), -1);
    int run = -1;
    char runChain = 0;
    for (std::size_t i = 0; i < content.residues.size(); ++i) {
        const StructureResidue& residue = content.residues[i];
        if (i == 0 || residue.chain != runChain) {
            runChain = residue.chain;
            run = -1;
        }
        const StructureAtom* ca = CAOf(residue);
        if (!ca || !ca->position) continue;
        if (run < 0) {
            run = static_cast<int>(fileSubunits.size());
            fileSubunits.push_back({residue.chain, {}, 0, 0});
        }
        residueSubunit[i] = run;
        fileSubunits[run].sequence += TypeLetter(residue.type);
    }
}

void StructureReader::ChooseSubunits()
{
    std::vector<std::string> entries;
    for (std::size_t k = 0; k < fileSubunits.size(); ++k) {
        const std::size_t entry = SubunitChoice(static_cast<int>(k));
        if (entry == entries.size()) entries.emplace_back();
        entries[entry] += fileSubunits[k].sequence;
    }
    const std::vector<bool> checked =
        dc.ui.chooseSubunits(model.file, static_cast<int>(fileSubunits.size()), entries);
    bool any = false;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        model.branchFlags[k] = (k < checked.size() && checked[k]) ? 1 : 0;
        any = any || model.branchFlags[k];
    }
    if (!any) model.branchFlags[0] = 1;
}

void StructureReader::Store(const StructureResidue& residue, const AtomPosition& ca)
{
    const char letter = TypeLetter(residue.type);
    int linked = 0;
    if (stored > 0) {
        const AtomPosition before{model.caX.back(), model.caY.back(), model.caZ.back()};
        linked = SquaredDistance(ca, before) < kLinkDistance * kLinkDistance;
    }
    model.residueLetter.push_back(letter);
    model.residueLabel.push_back(residue.label);
    model.linkedToPrevious.push_back(linked);
    model.caX.push_back(ca.x);
    model.caY.push_back(ca.y);
    model.caZ.push_back(ca.z);
    sum.x += ca.x;
    sum.y += ca.y;
    sum.z += ca.z;
    if (allAtoms) {
        model.firstAtom.push_back(static_cast<int>(model.atomX.size()));
        FillAtomSlots(residue, letter, ca);
    }
    ++stored;
}

// Every slot of the residue gets a position: its atom's, or that of the slot it hangs on.
void StructureReader::FillAtomSlots(const StructureResidue& residue, char letter, const AtomPosition& ca)
{
    const std::size_t first = model.atomX.size();
    for (const AtomSlot& slot : AtomSlots(letter)) {
        std::optional<AtomPosition> position;
        for (const StructureAtom& atom : residue.atoms) {
            if (std::string_view(atom.name.data() + 1, slot.key.size()) != slot.key) continue;
            position = atom.position;
            break;
        }
        if (!position) {
            position = slot.parent == kAtCA
                           ? ca
                           : AtomPosition{model.atomX[first + slot.parent], model.atomY[first + slot.parent],
                                          model.atomZ[first + slot.parent]};
        }
        model.atomX.push_back(position->x);
        model.atomY.push_back(position->y);
        model.atomZ.push_back(position->z);
    }
}

// A family's row that no longer holds the residues to be stored (the structure file changed
// since) is laid again from column 0 only once the user agrees; false when the user declines.
bool StructureReader::RowMayBeLaid(const std::vector<const StructureResidue*>& chosen, StructureReadNotes& notes)
{
    std::string rowResidues = dc.family().structSeq;
    std::erase(rowResidues, '-');
    std::string letters;
    for (const StructureResidue* residue : chosen) letters += TypeLetter(residue->type);
    // A family without a row has no alignment to lose.
    if (rowResidues == letters || rowResidues.empty()) return true;
    const auto [inFile, inRow] = std::mismatch(letters.begin(), letters.end(), rowResidues.begin(), rowResidues.end());
    const std::size_t r = static_cast<std::size_t>(inFile - letters.begin());
    const std::string fileHolds =
        inFile == letters.end() ? std::string("no residue")
                                : std::string(TypeName(*inFile)) + " " + Trimmed(chosen[r]->label);
    const std::string rowHolds = inRow == rowResidues.end() ? std::string("no residue") : std::string(1, *inRow);
    notes.rowLaidAgain = "The structure " + model.file +
                         " no longer matches the structure row stored in the family: residue " + std::to_string(r + 1) +
                         " of the file is " + fileHolds + ", the row holds " + rowHolds +
                         ". The row is laid again from column 0; Cancel leaves the family as it was.";
    return dc.ui.messageBox("Structure changed", notes.rowLaidAgain, MsgIcon::Warning, MsgButtons::OkCancel) ==
           MsgAnswer::Ok;
}

// The row of a family file is kept while it holds the stored residues in order.
void StructureReader::PlaceRow()
{
    std::string rowResidues = dc.family().structSeq;
    std::erase(rowResidues, '-');
    if (!interactive && rowResidues == model.residueLetter) return;
    dc.SetStructureRow(model.residueLetter);
    if (!interactive) dc.CompleteSeq();
}

// Moves the mean CA position to the origin and fits the CA atoms into a circle of
// radius viewCentre / sqrt(1.1) view units.
void StructureReader::CentreAndScale()
{
    const AtomPosition mean{sum.x / stored, sum.y / stored, sum.z / stored};
    double radiusSquared = 0.0;
    for (int i = 0; i < stored; ++i)
        radiusSquared = std::max(radiusSquared, SquaredDistance({model.caX[i], model.caY[i], model.caZ[i]}, mean));
    // All CA atoms at one point (a single residue): the farthest atom sets the size, else 1 Å.
    if (radiusSquared == 0.0)
        for (std::size_t a = 0; a < model.atomX.size(); ++a)
            radiusSquared = std::max(radiusSquared, SquaredDistance({model.atomX[a], model.atomY[a], model.atomZ[a]}, mean));
    if (radiusSquared == 0.0) radiusSquared = 1.0;
    radiusSquared += radiusSquared / 10;
    // Without a display size (headless use) one view unit is one ångström.
    const double centre = dc.view().viewCentre > 0 ? dc.view().viewCentre : 1.0;
    model.viewScale = centre / std::sqrt(radiusSquared);

    for (int i = 0; i < stored; ++i) {
        model.caX[i] = (model.caX[i] - mean.x) * model.viewScale;
        model.caY[i] = (model.caY[i] - mean.y) * model.viewScale;
        model.caZ[i] = (model.caZ[i] - mean.z) * model.viewScale;
    }
    for (std::size_t a = 0; a < model.atomX.size(); ++a) {
        model.atomX[a] = (model.atomX[a] - mean.x) * model.viewScale;
        model.atomY[a] = (model.atomY[a] - mean.y) * model.viewScale;
        model.atomZ[a] = (model.atomZ[a] - mean.z) * model.viewScale;
    }
    dc.SetDistanceBounds();
}

} // namespace

std::string StructureNotesText(const StructureReadNotes& notes)
{
    std::string text;
    if (notes.modelsLeftOut > 0)
        text += "first model read, " + std::to_string(notes.modelsLeftOut) + " further model" +
                (notes.modelsLeftOut == 1 ? "" : "s") + " left out";
    if (notes.unusableResidues > 0)
        text += (text.empty() ? "" : "; ") + std::to_string(notes.unusableResidues) + " residue" +
                (notes.unusableResidues == 1 ? "" : "s") + " without usable coordinates left out, the first " +
                notes.firstUnusable;
    return text;
}

int DataCommon::StructInMemory(int interactive)
{
    if (interactive) structure_.branchFlags.fill(1);

    StructureReader reader(*this, structure_, interactive);
    int ok = 0;
    try {
        ok = reader.Read();
    } catch (const std::bad_alloc&) {
        reader.failure = "Memory error " + structure_.file;
    } catch (const std::exception& error) {
        // Damaged or unreadable content; the reason is said after the file.
        reader.failure = "Invalid 3D Structure " + structure_.file + "\n" + error.what();
    }
    if (ok == 1) return 1;
    if (ok == kStructureDeclined) return kStructureDeclined;

    if (interactive) ui.messageBox("Error", reader.failure, MsgIcon::Warning, MsgButtons::Ok);
    Free3DBuf();
    structure_.file.clear();
    structure_.name.clear();
    family_.structSeq.clear();
    return 0;
}

void DataCommon::Free3DBuf()
{
    for (auto* column : {&structure_.caX, &structure_.caXStereo, &structure_.caY, &structure_.caZ, &structure_.atomX, &structure_.atomXStereo, &structure_.atomY, &structure_.atomZ}) {
        column->clear();
        column->shrink_to_fit();
    }
    structure_.residueLetter.clear();
    structure_.residueLabel.clear();
    structure_.firstAtom.clear();
    structure_.linkedToPrevious.clear();
    structure_.drawOrder.clear();
    structure_.subunits.clear();
    structureNotes = {};
    structure_.residueCount = 0;
    structure_.atomCount = 0;
}

void DataCommon::PutStructure(StructurePart model)
{
    structure_ = std::move(model);
    SetDistanceBounds();
    view_.stale3D = 1;
}

int DataCommon::Lock3D() const
{
    const std::size_t n = structure_.residueCount > 0 ? static_cast<std::size_t>(structure_.residueCount) : 0;
    return n > 0 && structure_.caX.size() == n && structure_.caXStereo.size() == n && structure_.caY.size() == n && structure_.caZ.size() == n &&
           structure_.drawOrder.size() == n;
}

void DataCommon::SortCA()
{
    // As an insertion sort that moves each entry before every earlier one at its depth or
    // deeper: ascending depth, entries of equal depth in the reverse of their previous order.
    const std::size_t n = std::min<std::size_t>(std::max(structure_.residueCount, 0), structure_.drawOrder.size());
    std::reverse(structure_.drawOrder.begin(), structure_.drawOrder.begin() + n);
    std::stable_sort(structure_.drawOrder.begin(), structure_.drawOrder.begin() + n, [this](int a, int b) { return structure_.caZ[a] < structure_.caZ[b]; });
}

void DataCommon::SetDistanceBounds()
{
    cutoffSquared = std::pow(settings_.cutoffRadius * structure_.viewScale, 2);
    contactSquared = std::pow(kContactDistance * structure_.viewScale, 2);
}
